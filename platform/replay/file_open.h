#pragma once

#include <cstdio>
#include <string>

namespace platform::replay {

// std::fopen for a UTF-8 path: Windows takes its names in UTF-16 (its narrow calls would
// read the path in the local code page).
std::FILE* openFile(const std::string& path, const char* mode);

// A file to read to its end: a regular file, or a pipe that a program writes into
// (--replay <(zcat game.replay.gz)). What would leave the reader waiting or reading for
// ever is refused at once, and `why` says what it is: a folder, a device (a serial port,
// a terminal, COM1 or NUL), or a pipe that no program writes into. Null with `why` set
// if it cannot be had.
std::FILE* openToReadWhole(const std::string& path, std::string& why);

// Why `path` could not be opened: "is a folder" where it is one (Windows calls opening a
// folder "Access denied", Linux "Is a directory"), else the system's `reason`.
std::string whyNotOpened(const std::string& path, std::string reason);

} // namespace platform::replay
