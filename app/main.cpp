// The game on the desktop: what the command line asks, the Qt backend, the event loop.

#include "app/desktop_game.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/session.h"
#include "platform/qt/window_system_check.h"
#include "platform/qt/x11_connection.h"
#include "program/game_run.h"

#include <QApplication>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>

namespace {

// Qt's own options, which QApplication reads and takes away; with a value or without.
constexpr std::array<std::string_view, 13> qtOptionsWithValue{
    "platform",    "platformpluginpath", "platformtheme", "plugin", "display", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "geometry",      "title",  "name",    "style",
    "stylesheet"};
constexpr std::array<std::string_view, 5> qtFlags{"reverse", "nograb", "dograb", "sync",
                                                  "widgetcount"};
constexpr orvanta::PassedOnOptions qtOptions{
    qtOptionsWithValue, qtFlags,
    "Qt's own options, such as -platform NAME and -display DISPLAY, are passed on to Qt."};

} // namespace

int main(int argc, char* argv[])
{
    // Everything the command line decides, before any window shows.
    std::variant<orvanta::GameRun, int> start =
        orvanta::GameRun::fromCommandLine(argc, argv, qtOptions);
    if (const int* status = std::get_if<int>(&start))
        return *status;
    orvanta::GameRun& run = std::get<orvanta::GameRun>(start);
    if (std::string why; !platform::windowSystemUsable(argc, argv, why)) {
        std::fprintf(stderr, "orvanta: %s\n", why.c_str());
        return 1;
    }
    if (!run.openFiles())
        return 2;
    if (run.allMonitors())
        if (const std::string said = platform::oneScaleOnEveryMonitor(); !said.empty())
            std::fprintf(stderr, "orvanta: %s\n", said.c_str());

    // The window system.
    platform::preferQtEventLoop();
    platform::catchPlatformFailure();
    QApplication application(argc, argv);
    platform::platformStarted();
    QApplication::setApplicationName("orvanta");
    QApplication::setDesktopFileName("org.example.orvanta");
    platform::endInOneLineWhenTheXServerGoes();

    platform::QtBackend backend;
    // The game, played, recorded or kept, or replayed.
    return orvanta::playOnTheDesktop(run, backend);
}
