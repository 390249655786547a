// The file system on POSIX: descriptors, flock, fsync.

#include "keep/files.h"

#include "platform/replay/write_signals.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace orvanta::keep::files {

namespace fs = std::filesystem;

namespace {

// Stores the message for `error` in `why` and returns false, so callers can end with `return
// failed(why, errno)` or `ok || failed(why, errno)`.
bool failed(std::string& why, int error)
{
    why = reason(error);
    return false;
}

bool failed(std::string& why, const std::error_code& error)
{
    why = error.message();
    return false;
}

// The handle is kept as a `std::intptr_t`; on this platform it holds a descriptor, narrowed back
// to `int` here.
int fd(std::intptr_t handle) { return static_cast<int>(handle); }

int openFile(const std::string& path, int flags)
{
    // `open` is retried while a signal interrupts it (EINTR). O_CLOEXEC keeps the descriptor out
    // of programs started by exec, and O_NOCTTY stops a terminal device from becoming the
    // controlling terminal. Mode 0600 applies only when O_CREAT makes the file, and the umask can
    // narrow it further.
    int fd = 0;
    do
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0600);
    while (fd < 0 && errno == EINTR);
    return fd;
}

Facts factsFrom(const struct stat& status)
{
    return {true, S_ISREG(status.st_mode), static_cast<std::uint64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtime), S_ISDIR(status.st_mode)};
}

} // namespace

// POSIX opens have no share modes, so no other process can hold a file shut against this one, and
// the answer is always false.
bool isHeldByAnother(const std::string&) { return false; }

Facts factsOf(const std::string& path)
{
    struct stat status {};
    // `lstat` describes a symbolic link as itself rather than its target. On any failure the
    // result is a default-constructed Facts.
    if (::lstat(path.c_str(), &status) != 0)
        return {};
    return factsFrom(status);
}

File File::forReading(const std::string& path, std::string& why)
{
    // O_NONBLOCK stops opening a FIFO from waiting for a writer before the regular-file check
    // rejects it. O_NOFOLLOW makes a symbolic link fail with ELOOP.
    File file(openFile(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW));
    if (!file) {
        why = errno == ELOOP ? "it is a symbolic link" : reason(errno);
        return {};
    }
    // `fstat` runs on the open descriptor, so the file checked is the one that will be read, even
    // if the path is replaced meanwhile.
    if (const Facts facts = file.facts(); !facts.regular) {
        why = notARegularFile(facts);
        return {};
    }
    ::fcntl(fd(file.handle_), F_SETFL, ::fcntl(fd(file.handle_), F_GETFL) & ~O_NONBLOCK);
    return file;
}

File File::forWriting(const std::string& path, std::string& why)
{
    // O_TRUNC empties an existing file, and O_NOFOLLOW refuses to write through a link.
    File file(openFile(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW));
    if (!file)
        why = reason(errno);
    return file;
}

File File::forLocking(const std::string& path, std::string& why)
{
    // There is no O_TRUNC, so an existing lock file keeps its contents.
    File file(openFile(path, O_RDWR | O_CREAT | O_NOFOLLOW));
    if (!file)
        why = reason(errno);
    return file;
}

File File::forLockingIfThere(const std::string& path, std::string& why)
{
    // Without O_CREAT, a missing file fails here and `why` says so.
    File file(openFile(path, O_RDONLY | O_NOFOLLOW));
    if (!file)
        why = reason(errno);
    return file;
}

bool File::read(char* into, std::size_t size, std::size_t& got, std::string& why)
{
    ssize_t n = 0;
    do
        n = ::read(fd(handle_), into, size);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return failed(why, errno);
    // A count of 0 means end of file, and `packWholeLines` stops on it.
    got = static_cast<std::size_t>(n);
    return true;
}

bool File::writeAll(std::string_view bytes, std::string& why)
{
    while (!bytes.empty()) {
        const ssize_t n = platform::replay::withoutWriteSignals(
            [&] { return ::write(fd(handle_), bytes.data(), bytes.size()); });
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write returns no errno, so it is reported as ENOSPC. A short write just
        // shortens `bytes`, and the loop sends the rest.
        if (n <= 0)
            return failed(why, n < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool File::sync(std::string& why) { return ::fsync(fd(handle_)) == 0 || failed(why, errno); }

bool File::close(std::string& why)
{
    if (handle_ < 0)
        return true;
    // Linux closes the descriptor even when close fails, EINTR included: never retried.
    const int result = ::close(static_cast<int>(std::exchange(handle_, closed)));
    return result == 0 || errno == EINTR || failed(why, errno);
}

File::Locking File::tryLock(std::string& why)
{
    // The exclusive `flock` belongs to the open file and ends when the descriptor is closed.
    // LOCK_NB makes it fail at once instead of waiting.
    if (::flock(fd(handle_), LOCK_EX | LOCK_NB) == 0)
        return Locking::taken;
    // EINTR counts as busy together with a held lock, so the caller can simply try again.
    if (errno == EWOULDBLOCK || errno == EINTR)
        return Locking::busy;
    why = reason(errno);
    return Locking::failed;
}

Facts File::facts() const
{
    struct stat status {};
    if (::fstat(fd(handle_), &status) != 0)
        return {};
    return factsFrom(status);
}

bool makeFolder(const std::string& path, std::string& why)
{
    fs::path made;
    // Each prefix is made in turn: "/a/b" gives "/", "/a" and "/a/b". EEXIST is tolerated, and
    // 0700 gives only the owner access.
    for (const fs::path& part : fs::path(path)) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            return failed(why, errno);
    }
    struct stat status {};
    // EEXIST also arises when a file that is not a folder has the name, which this final check
    // turns into ENOTDIR.
    if (::stat(path.c_str(), &status) != 0)
        return failed(why, errno);
    if (!S_ISDIR(status.st_mode))
        return failed(why, ENOTDIR);
    return true;
}

bool isWritableFolder(const std::string& path, std::string& why)
{
    // `access` checks with the real user id. Write and search rights are both needed to create
    // entries in the folder.
    return ::access(path.c_str(), W_OK | X_OK) == 0 || failed(why, errno);
}

bool isOwnFolder(const std::string& path, std::string& why)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return failed(why, errno);
    if (status.st_uid == ::geteuid())
        return true;
    why = "it belongs to another user";
    return false;
}

bool syncFolder(const std::string& folder, std::string& why)
{
    // A new name made by a rename persists only after the folder's own entries are synced. The
    // descriptor is closed whether or not fsync succeeds.
    const int fd = openFile(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return failed(why, errno);
    const bool synced = ::fsync(fd) == 0 || failed(why, errno);
    ::close(fd);
    return synced;
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // An error opening or advancing the iterator quietly ends the list with the names gathered so
    // far; "." and ".." never appear.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        names.push_back(entry->path().filename().string());
    return names;
}

bool removeFile(const std::string& path, std::string& why)
{
    std::error_code error;
    // Removing a path that does not exist sets no error, so it counts as success.
    fs::remove(path, error);
    return !error || failed(why, error);
}

bool renameFile(const std::string& from, const std::string& to, std::string& why)
{
    std::error_code error;
    fs::rename(from, to, error);
    return !error || failed(why, error);
}

} // namespace orvanta::keep::files
