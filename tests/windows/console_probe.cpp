// A GUI program (-mwindows) that writes to each standard stream, C's and C++'s, after
// useParentConsole: console_test.sh checks where the lines land. It first says what
// Windows handed it, as GetFileType names them (0 nothing, 1 a file, 2 a console, 3 a pipe).

#include "platform/win32/console.h"

#include <windows.h>

#include <cstdio>
#include <iostream>

int main()
{
    const DWORD out = GetFileType(GetStdHandle(STD_OUTPUT_HANDLE));
    const DWORD err = GetFileType(GetStdHandle(STD_ERROR_HANDLE));
    platform::useParentConsole();
    std::printf("handed stdout=%lu stderr=%lu\n", static_cast<unsigned long>(out),
                static_cast<unsigned long>(err));
    std::printf("C stdout\n");
    std::cout << "C++ stdout" << std::endl;
    std::fprintf(stderr, "C stderr\n");
    std::cerr << "C++ stderr" << std::endl;
    return std::cout && std::cerr ? 0 : 1;
}
