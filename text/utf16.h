#pragma once

// UTF-16, as text boxes count and edit characters and as Windows' calls take text. The
// program's strings are UTF-8; they meet UTF-16 only here.

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// Bytes that are not UTF-8 become U+FFFD, one each.
std::u16string utf16Of(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string utf8Of(std::u16string_view utf16);
// The UTF-16 units of a UTF-8 text, a stray byte counting as one.
std::size_t utf16Length(std::string_view utf8);

// Whether a unit starts or ends a surrogate pair.
constexpr bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

#if defined(_WIN32)
// Windows' wide strings are UTF-16.
static_assert(sizeof(wchar_t) == sizeof(char16_t));
inline std::wstring wideOf(std::string_view utf8)
{
    const std::u16string units = utf16Of(utf8);
    return {units.begin(), units.end()};
}
inline std::string utf8Of(std::wstring_view wide)
{
    return utf8Of(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}
#endif

} // namespace text
