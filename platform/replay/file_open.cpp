#include "platform/replay/file_open.h"

#include <cerrno>
#include <cstring>
#include <utility>

#if defined(_WIN32)
#include "platform/replay/windows_text.h"
#include "text/utf16.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform::replay {

namespace {
constexpr const char* aFolder = "is a folder";
constexpr const char* aDevice = "is a device, not a file";
} // namespace

#if defined(_WIN32)

std::FILE* openFile(const std::string& path, const char* mode)
{
    return _wfopen(text::wideOf(path).c_str(), text::wideOf(mode).c_str());
}

namespace {

bool isFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// COM1, NUL, CON, LPT1 (with any folder or extension before them: C:\x\com1.txt is COM1
// too) name devices, not files: Windows makes their full path \\.\COM1. Told before
// anything opens them, since opening a serial port may wait for the line.
bool namesADevice(const std::wstring& path)
{
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return false;
    const std::wstring_view shown(full, length);
    return shown.starts_with(L"\\\\.\\") && shown.find(L'\\', 4) == std::wstring_view::npos;
}

} // namespace

std::FILE* openToReadWhole(const std::string& path, std::string& why)
{
    const std::wstring wide = text::wideOf(path);
    if (namesADevice(wide)) {
        why = aDevice;
        return nullptr;
    }
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        why = isFolder(wide) ? aFolder : errorText(error);
        return nullptr;
    }
    // A pipe has its server, which writes into it; a device may never end.
    if (const DWORD type = GetFileType(handle); type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE) {
        CloseHandle(handle);
        why = aDevice;
        return nullptr;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY);
    if (descriptor < 0) {
        CloseHandle(handle);
        why = std::strerror(errno);
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "rb");
    if (!file) {
        why = std::strerror(errno);
        _close(descriptor);
    }
    return file;
}

std::string whyNotOpened(const std::string& path, std::string reason)
{
    return isFolder(text::wideOf(path)) ? aFolder : std::move(reason);
}

#else

std::FILE* openFile(const std::string& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

namespace {

constexpr const char* aPipeWithNoWriter = "is a pipe that no program writes into";

// A program about to write into a named pipe may open it just after us
// (mkfifo f; zcat game.gz > f & orvanta --replay f): it is given a moment to, and then
// the pipe is read as any file. Linux reports no hang-up on a pipe that has had no writer
// since it was opened, so poll() waits for the first one to write or to go.
constexpr int writerPatienceMs = 1000;

bool aProgramWritesInto(int descriptor)
{
    pollfd readable{descriptor, POLLIN, 0};
    int ready = 0;
    do
        ready = ::poll(&readable, 1, writerPatienceMs);
    while (ready < 0 && errno == EINTR);
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return ready > 0;
}

} // namespace

std::FILE* openToReadWhole(const std::string& path, std::string& why)
{
    // Without waiting: a pipe with no writer, or a serial line, would hold open() up.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    const char* refused = nullptr;
    if (::fstat(descriptor, &status) != 0)
        refused = std::strerror(errno);
    else if (S_ISDIR(status.st_mode))
        refused = aFolder;
    else if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode))
        refused = aDevice; // a terminal, a serial port, /dev/zero, a socket
    std::FILE* file = refused ? nullptr : ::fdopen(descriptor, "rb");
    if (!file) {
        why = refused ? refused : std::strerror(errno);
        ::close(descriptor);
        return nullptr;
    }
    if (S_ISFIFO(status.st_mode) && !aProgramWritesInto(descriptor)) {
        std::fclose(file);
        why = aPipeWithNoWriter;
        return nullptr;
    }
    return file;
}

std::string whyNotOpened(const std::string& path, std::string reason)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? aFolder
                                                                          : std::move(reason);
}

#endif

} // namespace platform::replay
