#pragma once

// UTF-8 as the game reads it: one rule of what a character is, for names, typed text,
// paths and arguments alike.

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// The length of the well-formed character at `at`, or 0 for a stray byte: overlong forms,
// surrogates and code points past U+10FFFF are not characters.
std::size_t characterLength(std::string_view utf8, std::size_t at);
// The code point of one well-formed character, as characterLength measures it.
char32_t codePointOf(std::string_view character);
// Whether every byte belongs to a well-formed character.
bool isValidUtf8(std::string_view utf8);

// The start of `utf8` in whole characters, at most `bytes` long; it ends at a stray byte.
std::string_view wholeCharacters(std::string_view utf8, std::size_t bytes);
// `text` with each stray byte as U+FFFD, cut to at most `bytes` bytes of whole characters.
std::string repairedUtf8(std::string_view text, std::size_t bytes);

// The columns a terminal gives the text: none for a combining mark, two for an East
// Asian wide or fullwidth character, one for any other (a stray byte too).
std::size_t displayColumns(std::string_view text);
// Whether a code point is drawn over the character before it (a combining mark, a
// variation selector): a caret never stands between the two.
bool isCombiningMark(char32_t code);

} // namespace text
