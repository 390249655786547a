/*
 * Windows-only helpers that make the replay's file handling read like its Linux side. One takes a
 * non-blocking exclusive lock on one byte far beyond any data. The other turns an error code into
 * C-library wording where an errno counterpart exists, falling back to the system's own message.
 */
#include "platform/replay/windows_text.h"
#include "text/utf16.h"

#if defined(_WIN32)

#include <windows.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace platform::replay {

LockResult lockWholeFile(void* handle, unsigned long& error)
{
    constexpr DWORD farPastTheData = 0x40000000; // the high half of the offset: 2^62
    OVERLAPPED at{};
    at.OffsetHigh = farPastTheData;
    // Exclusive, and failing at once instead of waiting; the range is one byte, at a low offset
    // half of zero and the high half set above.
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return LockResult::taken;
    error = GetLastError();
    // A lock held elsewhere counts as busy rather than failed; in both cases the code is left in
    // `error` for errorText.
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? LockResult::busy
                                                                      : LockResult::failed;
}

std::string errorText(unsigned long error)
{
    // Each listed code is worded as strerror words its errno counterpart, so, for one, a full disk
    // reads the same on both systems.
    static constexpr std::array<std::pair<unsigned long, int>, 14> likeErrno{{
        {ERROR_FILE_NOT_FOUND, ENOENT},
        {ERROR_PATH_NOT_FOUND, ENOENT},
        {ERROR_ACCESS_DENIED, EACCES},
        {ERROR_DISK_FULL, ENOSPC},
        {ERROR_HANDLE_DISK_FULL, ENOSPC},
        {ERROR_WRITE_PROTECT, EROFS},
        {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
        {ERROR_BUFFER_OVERFLOW, ENAMETOOLONG},
        {ERROR_DIRECTORY, ENOTDIR},
        {ERROR_ALREADY_EXISTS, EEXIST},
        {ERROR_FILE_EXISTS, EEXIST},
        {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
        {ERROR_INVALID_NAME, EINVAL},
        {ERROR_FILE_TOO_LARGE, EFBIG},
    }};
    for (const auto& [code, number] : likeErrno)
        if (code == error)
            return std::strerror(number);
    // Sharing and lock violations have no entry in the table and get one fixed phrase.
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
        return "another program is using it";
    wchar_t* words = nullptr;
    // The system allocates the buffer itself, and the wide text is converted to UTF-8 using
    // exactly the returned length.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&words),
        0, nullptr);
    std::string text = length > 0 ? text::utf8Of({words, length}) : "";
    LocalFree(words);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
        text.pop_back(); // one line, worded as the C library's are
    // Falls back to the bare code when the system gives no message for it.
    return text.empty() ? "Windows error " + std::to_string(error) : text;
}

} // namespace platform::replay

#endif
