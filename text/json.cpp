/*
 * Builds a quoted JSON string one UTF-8 character at a time, using characterLength and
 * codePointOf, escaping quotes, backslashes and controls and turning each stray byte into an
 * escaped U+FFFD.
 */
#include "text/json.h"

#include "text/utf8.h"

#include <algorithm>

namespace text {

std::string jsonString(std::string_view text)
{
    constexpr char digits[] = "0123456789abcdef";
    std::string json = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = characterLength(text, at);
        const std::string_view character = text.substr(at, std::max<std::size_t>(length, 1));
        at += character.size();
        const char32_t code = length > 0 ? codePointOf(character) : U'\uFFFD';
        switch (code) {
        case U'"': json += "\\\""; break;
        case U'\\': json += "\\\\"; break;
        case U'\n': json += "\\n"; break;
        case U'\t': json += "\\t"; break;
        case U'\r': json += "\\r"; break;
        default:
            if (length > 0 && code >= 0x20 && (code < 0x7F || code > 0x9F)) {
                json += character;
                break;
            }
            json += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                json += digits[(code >> shift) & 0xF];
        }
    }
    return json + "\"";
}

} // namespace text
