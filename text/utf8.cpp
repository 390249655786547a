/*
 * Defines one rule for a well-formed UTF-8 character and builds on it: characterLength validates a
 * character, codePointOf decodes what it accepted, and the cutting, repairing and column-counting
 * functions step through text with characterLength, treating a result of 0 as one stray byte.
 * Column widths come from a sorted table searched by binary search.
 */
#include "text/utf8.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace text {

std::size_t characterLength(std::string_view utf8, std::size_t at)
{
    // Reads without bounds checks: the caller must pass an at below the size, and bytes after the
    // lead are read only once the length check below passes.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned int low = 0x80, high = 0xBF; // the range of the second byte
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 the second byte must be A0 or more, rejecting overlong forms such as E0 80 80;
        // after ED it stops at 9F, rejecting surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + length > utf8.size() || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

char32_t codePointOf(std::string_view character)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(character[i]); };
    if (character.size() < 2)
        return character.empty() ? 0 : byte(0);
    // The lead's payload mask shrinks with length and is 0x1F for two bytes: C3 A9 gives 0xC3 &
    // 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t code = byte(0) & (0x7F >> character.size());
    for (std::size_t i = 1; i < character.size(); ++i)
        code = (code << 6) | (byte(i) & 0x3F);
    return code;
}

bool isValidUtf8(std::string_view utf8)
{
    return wholeCharacters(utf8, utf8.size()).size() == utf8.size();
}

std::string_view wholeCharacters(std::string_view utf8, std::size_t bytes)
{
    std::size_t kept = 0;
    while (kept < utf8.size()) {
        const std::size_t length = characterLength(utf8, kept);
        // Stops at the first stray byte or before a character that would cross bytes, so no
        // character is ever split.
        if (length == 0 || kept + length > bytes)
            break;
        kept += length;
    }
    return utf8.substr(0, kept);
}

std::string repairedUtf8(std::string_view text, std::size_t bytes)
{
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string kept;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = characterLength(text, at);
        // A stray byte becomes the three-byte U+FFFD, so the budget counts output bytes: with
        // bytes 3, one stray byte fits but two do not.
        const std::string_view character = length > 0 ? text.substr(at, length) : replacement;
        if (kept.size() + character.size() > bytes)
            break;
        kept += character;
        at += length > 0 ? length : 1;
    }
    return kept;
}

namespace {

// The characters a terminal gives other than one column: combining marks, drawn over the
// character before them, and East Asian wide and fullwidth characters. The main ranges,
// sorted, with no locale, so that the table lines up alike on every system.
struct Span {
    char32_t first, last;
    std::uint8_t columns;
};
constexpr Span spans[] = {
    {0x0300, 0x036F, 0},   {0x0483, 0x0489, 0},   {0x0591, 0x05BD, 0},   {0x0610, 0x061A, 0},
    {0x064B, 0x065F, 0},   {0x0670, 0x0670, 0},   {0x06D6, 0x06DC, 0},   {0x06DF, 0x06E4, 0},
    {0x06E7, 0x06E8, 0},   {0x06EA, 0x06ED, 0},   {0x0E31, 0x0E31, 0},   {0x0E34, 0x0E3A, 0},
    {0x0E47, 0x0E4E, 0},   {0x1100, 0x115F, 2},   {0x1AB0, 0x1AFF, 0},   {0x1DC0, 0x1DFF, 0},
    {0x20D0, 0x20FF, 0},   {0x231A, 0x231B, 2},   {0x2329, 0x232A, 2},   {0x2E80, 0x303E, 2},
    {0x3041, 0x33FF, 2},   {0x3400, 0x4DBF, 2},   {0x4E00, 0x9FFF, 2},   {0xA000, 0xA4CF, 2},
    {0xAC00, 0xD7A3, 2},   {0xF900, 0xFAFF, 2},   {0xFE00, 0xFE0F, 0},   {0xFE20, 0xFE2F, 0},
    {0xFE30, 0xFE4F, 2},   {0xFF00, 0xFF60, 2},   {0xFFE0, 0xFFE6, 2},   {0x1F300, 0x1F64F, 2},
    {0x1F900, 0x1F9FF, 2}, {0x20000, 0x2FFFD, 2}, {0x30000, 0x3FFFD, 2}, {0xE0100, 0xE01EF, 0},
};
static_assert(std::ranges::is_sorted(spans, {}, &Span::first));

std::size_t columnsOf(char32_t code)
{
    // The span before the first one starting past code is the only one that can hold it: U+4E2D
    // lands in 0x4E00 to 0x9FFF, two columns; U+00E9 precedes every span, so it gets one.
    const auto after = std::ranges::upper_bound(spans, code, {}, &Span::first);
    if (after == std::begin(spans) || code > std::prev(after)->last)
        return 1;
    return std::prev(after)->columns;
}

} // namespace

bool isCombiningMark(char32_t code) { return columnsOf(code) == 0; }

std::size_t displayColumns(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = characterLength(text, at);
        count += length > 0 ? columnsOf(codePointOf(text.substr(at, length))) : 1;
        at += length > 0 ? length : 1;
    }
    return count;
}

} // namespace text
