#include "platform/win32/console.h"

#include "platform/replay/windows_text.h"
#include "text/utf16.h"

#include <windows.h>

#include <shellapi.h>

#include <array>
#include <cstdio>
#include <io.h>
#include <iostream>

namespace platform {

namespace {

// A standard handle that leads somewhere: a file, a pipe or a console. A GUI program
// started without redirection gets none (or one that leads nowhere).
bool leadsSomewhere(HANDLE handle)
{
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

struct StandardStream {
    DWORD id;
    FILE* file;
    const char* device;
    const char* mode;
};

// The C stream on the console, and the Windows handle with it, for those who ask
// GetStdHandle.
void reopenOnConsole(const StandardStream& stream)
{
    if (!std::freopen(stream.device, stream.mode, stream.file))
        return;
    if (stream.file == stderr)
        std::setvbuf(stderr, nullptr, _IONBF, 0);
    const intptr_t handle = _get_osfhandle(_fileno(stream.file));
    if (handle != -1)
        SetStdHandle(stream.id, reinterpret_cast<HANDLE>(handle));
}

} // namespace

std::vector<std::string> utf8Arguments(const wchar_t* commandLine)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
    if (!arguments)
        return {};
    std::vector<std::string> utf8;
    for (int i = 0; i < count; ++i)
        utf8.push_back(text::utf8Of(arguments[i]));
    LocalFree(arguments);
    return utf8;
}

std::vector<std::string> utf8Arguments() { return utf8Arguments(GetCommandLineW()); }

void useParentConsole()
{
    const std::array<StandardStream, 3> streams{{
        {STD_INPUT_HANDLE, stdin, "CONIN$", "r"},
        {STD_OUTPUT_HANDLE, stdout, "CONOUT$", "w"},
        {STD_ERROR_HANDLE, stderr, "CONOUT$", "w"},
    }};
    std::array<HANDLE, 3> before{};
    bool anyNowhere = false;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        before[i] = GetStdHandle(streams[i].id);
        anyNowhere = anyNowhere || !leadsSomewhere(before[i]);
    }
    if (!anyNowhere || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        if (leadsSomewhere(before[i]))
            SetStdHandle(streams[i].id, before[i]); // attaching may have taken it over
        else
            reopenOnConsole(streams[i]);
    }
    // The C++ streams write through C's; one used before it had a place may have failed.
    for (std::ios* stream :
         std::initializer_list<std::ios*>{&std::cin, &std::cout, &std::cerr, &std::clog})
        stream->clear();
}

} // namespace platform
