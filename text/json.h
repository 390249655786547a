#pragma once

// JSON strings, for what the programs print as JSON (orvanta --games --json, orvanta-sim's
// lines): valid JSON whatever the bytes, and safe to print on a terminal.

#include <string>
#include <string_view>

namespace text {

// `text` as a JSON string, in its quotes. Every control character (C0, DEL and C1) is
// escaped, \n, \t and \r by name and the others as \u00XX; a stray byte is \ufffd. All
// else stays UTF-8 as it is, for people to read.
std::string jsonString(std::string_view text);

} // namespace text
