#pragma once

// Text as a message or the terminal shows it: a name, an argument, a path or a word of a
// stranger's file can neither speak to the terminal nor pass for other text.

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// Control characters (C1's too), the format characters that reorder or hide text (bidi
// controls, zero-width spaces) and bytes that are not UTF-8 as \xHH, a byte each.
std::string shown(std::string_view text);
// The same for a word that may be a flood (an argument, a variable): only its first
// `bytes` bytes of whole characters, then "..." if there is more.
std::string shown(std::string_view text, std::size_t bytes);

// A file name as a message shows it: as shown() shows it; whole, unless it is longer
// than maxShownPathBytes, when it is cut to its end.
inline constexpr std::size_t maxShownPathBytes = 1024;
std::string shownFileName(std::string_view path);

} // namespace text
