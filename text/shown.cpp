#include "text/shown.h"

#include "text/utf8.h"

#include <algorithm>

namespace text {

namespace {

// Characters that a terminal obeys or that change how the text around them reads: C0, DEL
// and C1 controls, and the format characters that reorder a line (bidi marks, embeddings,
// overrides and isolates, and the separators that end them) or hide letters (zero-width
// spaces and joiners, invisible operators, the byte order mark, interlinear annotations,
// tags). The soft hyphen stays: it shows as a hyphen or not at all, and reorders nothing.
struct Range {
    char32_t first, last;
};
constexpr Range escapedRanges[] = {
    {0x0000, 0x001F}, {0x007F, 0x009F}, {0x061C, 0x061C}, {0x180E, 0x180E}, {0x200B, 0x200F},
    {0x2028, 0x202E}, {0x2060, 0x206F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xE0000, 0xE007F},
};

bool escapedWhenShown(char32_t code)
{
    for (const Range& range : escapedRanges)
        if (code <= range.last)
            return code >= range.first;
    return false;
}

} // namespace

std::string shown(std::string_view text)
{
    constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = characterLength(text, at);
        const std::string_view character = text.substr(at, length > 0 ? length : 1);
        at += character.size();
        if (length > 0 && !escapedWhenShown(codePointOf(character))) {
            out += character;
            continue;
        }
        for (const char c : character) {
            const auto byte = static_cast<unsigned char>(c);
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 0xF];
        }
    }
    return out;
}

std::string shown(std::string_view text, std::size_t bytes)
{
    std::size_t kept = 0;
    while (kept < text.size()) {
        const std::size_t length = std::max<std::size_t>(characterLength(text, kept), 1);
        if (kept + length > bytes)
            break;
        kept += length;
    }
    return shown(text.substr(0, kept)) + (kept < text.size() ? "..." : "");
}

std::string shownFileName(std::string_view path)
{
    // A player looks for the file by its whole path, wherever it lies; only a path longer
    // than anyone types or a folder nests (a flood of bytes) is cut, to its end, which
    // names the file best.
    std::size_t from = 0;
    if (path.size() > maxShownPathBytes) {
        from = path.size() - maxShownPathBytes;
        while (from < path.size() && (static_cast<unsigned char>(path[from]) & 0xC0) == 0x80)
            ++from; // not inside a character
    }
    return (from > 0 ? "..." : "") + shown(path.substr(from));
}

} // namespace text
