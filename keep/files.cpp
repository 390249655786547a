/*
 * Joins paths and makes temp names, moves and closes a File, waits for a lock, reads a file up to
 * a size limit and replaces a file whole. A File closes itself when destroyed, and its errors are
 * dropped there. A move leaves the source closed.
 */
#include "keep/files.h"

#include <cstring>
#include <thread>
#include <utility>

namespace orvanta::keep::files {

std::string reason(int error) { return std::strerror(error); }

std::string pathIn(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    path += separator;
    path += name;
    return path;
}

std::size_t lastNameAt(std::string_view path)
{
    const std::size_t at = path.find_last_of(separators);
    // With no separator the name starts at 0: "scores" gives 0, "a/b" gives 2.
    return at == std::string_view::npos ? 0 : at + 1;
}

std::string notARegularFile(const Facts& facts)
{
    return facts.folder ? "it is a folder" : "it is not a regular file";
}

std::string tempName(std::string_view name) { return std::string(name) + std::string(tempSuffix); }

bool isTempName(std::string_view name) { return name.ends_with(tempSuffix); }

File::~File()
{
    std::string ignored;
    close(ignored);
}

// The source is left closed, so its destructor closes nothing.
File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, closed)) {}

File& File::operator=(File&& other) noexcept
{
    // Without this check a self-move would close the handle and then take it back.
    if (this != &other) {
        std::string ignored;
        close(ignored);
        handle_ = std::exchange(other.handle_, closed);
    }
    return *this;
}

File::Locking File::lock(std::chrono::milliseconds patience, std::string& why)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // Only busy keeps trying; taken or failed returns at once, with tryLock's words in why.
        if (const Locking locking = tryLock(why); locking != Locking::busy)
            return locking;
        if (std::chrono::steady_clock::now() >= deadline) {
            why = "another program holds it";
            return Locking::busy;
        }
        // The deadline is checked after each try, so even a zero patience tries once.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

ReadResult readSmallFile(const std::string& path, std::size_t maxBytes, std::string& text,
                         std::string& why)
{
    text.clear();
    if (!factsOf(path).exists)
        return ReadResult::missing;
    File file = File::forReading(path, why);
    if (!file)
        return ReadResult::failed;
    char buffer[16 * 1024];
    // got starts at 1 only to enter the loop; a read of 0 bytes ends it.
    for (std::size_t got = 1; got > 0;) {
        if (!file.read(buffer, sizeof buffer, got, why))
            return ReadResult::failed;
        text.append(buffer, got);
        // The size is checked after appending, so a file of exactly maxBytes is read whole.
        if (text.size() > maxBytes)
            return ReadResult::tooLarge;
    }
    return ReadResult::read;
}

bool replaceFile(const std::string& folder, const std::string& name, std::string_view text,
                 std::string& why)
{
    const std::string path = pathIn(folder, name);
    const std::string temp = pathIn(folder, tempName(name));
    File file = File::forWriting(temp, why);
    std::string ignored;
    // Each step runs only if the one before it worked; the first failure's words stay in why.
    if (file && file.writeAll(text, why) && file.sync(why) && file.close(why) &&
        renameFile(temp, path, why)) {
        syncFolder(folder, ignored); // done; this only carries the rename through a power cut
        return true;
    }
    // The cleanup's errors go to ignored, so why still holds the first failure.
    file.close(ignored);
    removeFile(temp, ignored);
    return false;
}

} // namespace orvanta::keep::files
