/*
 * Converts between UTF-8 and UTF-16 one code point at a time: UTF-8 is decoded with
 * characterLength and codePointOf, while UTF-16 is paired into code points here and encoded back
 * by appendUtf8. utf16Length counts units the way utf16Of emits them, with a stray byte counting
 * as one unit.
 */
#include "text/utf16.h"

#include "text/utf8.h"

namespace text {

namespace {
constexpr char32_t replacementCharacter = 0xFFFD;

// Picks the byte count by range: U+00E9 is below 0x800, so it becomes 0xC0|0x03 = 0xC3, then
// 0x80|0x29 = 0xA9.
void appendUtf8(std::string& utf8, char32_t code)
{
    const auto byte = [&](char32_t bits) { utf8.push_back(static_cast<char>(bits)); };
    if (code < 0x80) {
        byte(code);
    } else if (code < 0x800) {
        byte(0xC0 | code >> 6);
        byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        byte(0xE0 | code >> 12);
        byte(0x80 | (code >> 6 & 0x3F));
        byte(0x80 | (code & 0x3F));
    } else {
        byte(0xF0 | code >> 18);
        byte(0x80 | (code >> 12 & 0x3F));
        byte(0x80 | (code >> 6 & 0x3F));
        byte(0x80 | (code & 0x3F));
    }
}
} // namespace

std::u16string utf16Of(std::string_view utf8)
{
    std::u16string units;
    // A four-byte character yields two units and shorter ones yield one, so the units never
    // outnumber the bytes.
    units.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = characterLength(utf8, at);
        const char32_t code = length > 0 ? codePointOf(utf8.substr(at, length)) : replacementCharacter;
        at += length > 0 ? length : 1;
        if (code < 0x10000) {
            units.push_back(static_cast<char16_t>(code));
        } else {
            // U+1F600 less 0x10000 is 0xF600; its top bits 0x3D give 0xD83D, and its low ten bits
            // 0x200 give 0xDE00.
            units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        }
    }
    return units;
}

std::string utf8Of(std::u16string_view utf16)
{
    std::string utf8;
    utf8.reserve(utf16.size());
    for (std::size_t at = 0; at < utf16.size(); ++at) {
        const char16_t unit = utf16[at];
        char32_t code = unit;
        if (isHighSurrogate(unit) && at + 1 < utf16.size() && isLowSurrogate(utf16[at + 1]))
            code = 0x10000 + ((unit - 0xD800) << 10) + (utf16[++at] - 0xDC00);
        else if (isHighSurrogate(unit) || isLowSurrogate(unit))
            code = replacementCharacter;
        appendUtf8(utf8, code);
    }
    return utf8;
}

std::size_t utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = characterLength(utf8, at);
        units += length == 4 ? 2 : 1;
        at += length > 0 ? length : 1;
    }
    return units;
}

} // namespace text
