#pragma once

#include "platform/backend_guard.h"

#include <string>
#include <vector>

namespace platform {

// The program's arguments in UTF-8, argv[0] too, read from the UTF-16 command line: the
// narrow argv that main gets holds only what the ANSI code page can spell.
std::vector<std::string> utf8Arguments();
// The same for a given command line, split as CommandLineToArgvW splits it.
std::vector<std::string> utf8Arguments(const wchar_t* commandLine);

// A GUI program (-mwindows) has no console of its own: this makes the standard streams
// that have nowhere to go (C's and C++'s alike) write to the console it was started from,
// if any. A stream already redirected to a file or a pipe stays there, so that
// `orvanta --games > list.txt` and `orvanta --games | more` work.
void useParentConsole();

// A console shows text in its code page (437 on many), and the program's messages and
// lists are UTF-8: std::cout, std::cerr and std::clog that lead to a console write to it
// in UTF-16 (WriteConsoleW), so that every name shows as it is. Those that lead to a file
// or a pipe keep writing UTF-8. After useParentConsole.
void writeUnicodeToConsoles();

} // namespace platform
