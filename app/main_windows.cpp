// The game on a Windows desktop: what the command line asks, the Win32 backend, the
// message loop.

#include "app/desktop_game.h"
#include "platform/win32/console.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_fonts.h"
#include "program/game_run.h"

#include <windows.h>

#include <string>
#include <variant>
#include <vector>

int main()
{
    // Held until the program ends, whatever it was asked: the installer and the uninstaller
    // will not replace or remove a program that runs. Windows closes it with the process.
    CreateMutexW(nullptr, FALSE, ORVANTA_RUNNING_MUTEX);

    // Everything the command line decides, before any window shows. Windows passes no
    // options on to a toolkit; the arguments are read in UTF-8 from the UTF-16 command
    // line, and the messages reach the console the program was started from.
    platform::useParentConsole();
    platform::writeUnicodeToConsoles();
    std::vector<std::string> arguments = platform::utf8Arguments();
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::variant<orvanta::GameRun, int> start =
        orvanta::GameRun::fromCommandLine(static_cast<int>(arguments.size()), argv.data(), {});
    if (const int* status = std::get_if<int>(&start))
        return *status;
    orvanta::GameRun& run = std::get<orvanta::GameRun>(start);
    if (!run.openFiles())
        return 2;

    // The window system.
    platform::becomePerMonitorAware();
    platform::loadShippedFonts();
    platform::Win32Backend backend(GetModuleHandleW(nullptr));

    // The game, played, recorded or kept, or replayed.
    return orvanta::playOnTheDesktop(run, backend);
}
