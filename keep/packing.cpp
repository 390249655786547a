/*
 * Compresses a plain recording into a deflate-stream file at `path`. `packRecording` writes to a
 * temporary name beside it. `packWholeLines` reads the recording in chunks and hands only complete
 * lines to a Deflater, which streams zlib output into the file while counting bytes against a cap.
 * Only a finished, synced and closed temporary is renamed over `path`; any other outcome removes
 * it and reports tooLarge or failed.
 */
#include "keep/packing.h"

#include "keep/limits.h"
#include "platform/replay/gzip.h"

#include <string_view>
#include <zlib.h>

namespace orvanta::keep {

namespace {

using platform::replay::gzipChunkBytes;
using platform::replay::gzipWindowBits;
constexpr int memoryLevel = 8;

Bytef* bytes(const char* text) { return reinterpret_cast<Bytef*>(const_cast<char*>(text)); }

// A deflate stream into a file, refusing to grow past a size.
class Deflater {
public:
    Deflater(files::File& out, std::uint64_t maxBytes) : out_(out), maxBytes_(maxBytes)
    {
        // A failed init leaves `ready_` false, and `add` reports it on first use instead of the
        // constructor failing.
        ready_ = deflateInit2(&stream_, compressionLevel, Z_DEFLATED, gzipWindowBits, memoryLevel,
                              Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater() { deflateEnd(&stream_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    Packing add(std::string_view text, bool last, std::string& why)
    {
        if (!ready_) {
            why = "cannot start compressing: out of memory";
            return Packing::failed;
        }
        stream_.next_in = bytes(text.data());
        stream_.avail_in = static_cast<uInt>(text.size());
        char buffer[gzipChunkBytes];
        // A completely filled buffer means deflate may have more output waiting, so the loop
        // repeats until a call leaves room.
        do {
            stream_.next_out = reinterpret_cast<Bytef*>(buffer);
            stream_.avail_out = sizeof buffer;
            deflate(&stream_, last ? Z_FINISH : Z_NO_FLUSH);
            const std::size_t made = sizeof buffer - stream_.avail_out;
            // The cap is checked before the chunk is written, so output stops at the first chunk
            // that would cross it.
            if ((written_ += made) > maxBytes_)
                return Packing::tooLarge;
            if (!out_.writeAll({buffer, made}, why))
                return Packing::failed;
        } while (stream_.avail_out == 0);
        return Packing::packed;
    }

private:
    files::File& out_;
    std::uint64_t maxBytes_;
    std::uint64_t written_ = 0;
    z_stream stream_{};
    bool ready_ = false;
};

// Feeds the deflater whole lines only; what follows the last line break is left out.
Packing packWholeLines(files::File& recording, Deflater& deflater, std::string& why,
                       const LinesRead& linesRead)
{
    std::string pending;
    std::uint64_t read = 0;
    char buffer[gzipChunkBytes];
    // `got` starts at 1 only to enter the loop. Reading ends at end of file or once
    // `maxRecordingBytes` have been read, and any partial last line left in `pending` is dropped.
    for (std::size_t got = 1; got > 0 && read < maxRecordingBytes; read += got) {
        if (!recording.read(buffer, sizeof buffer, got, why))
            return Packing::failed;
        pending.append(buffer, got);
        // Everything up to the last newline goes out in one call. For example, "a\nb\nc" feeds
        // "a\nb\n" and keeps "c" for the next chunk.
        const std::size_t lineEnd = pending.rfind('\n');
        if (lineEnd == std::string::npos)
            continue;
        if (linesRead)
            linesRead({pending.data(), lineEnd + 1});
        if (const Packing packed = deflater.add({pending.data(), lineEnd + 1}, false, why);
            packed != Packing::packed)
            return packed;
        pending.erase(0, lineEnd + 1);
    }
    // The empty call with Z_FINISH flushes what deflate still holds and ends the stream.
    return deflater.add({}, true, why);
}

} // namespace

Packing packRecording(files::File& recording, const std::string& path, std::uint64_t maxPackedBytes,
                      std::string& why, const LinesRead& read)
{
    const std::size_t name = files::lastNameAt(path);
    const std::string temp = path.substr(0, name) + files::tempName(path.substr(name));
    Packing packing = Packing::failed;
    {
        files::File out = files::File::forWriting(temp, why);
        if (out) {
            Deflater deflater(out, maxPackedBytes);
            packing = packWholeLines(recording, deflater, why, read);
        }
        // Syncing comes before closing, and closing before renaming, so the renamed file's
        // contents are already on disk. The first step that fails stops the chain with `why` set.
        if (packing == Packing::packed && out.sync(why) && out.close(why) &&
            files::renameFile(temp, path, why))
            return Packing::packed;
    }
    // Removal errors are ignored so `why` keeps the reason for the first failure.
    std::string ignored;
    files::removeFile(temp, ignored);
    return packing == Packing::tooLarge ? Packing::tooLarge : Packing::failed;
}

} // namespace orvanta::keep
