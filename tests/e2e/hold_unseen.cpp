// Holds a window the way weston once held the game's: still mapped, but a child of an
// unmapped window of this client's, so that X shows nothing of it. Ends after the given
// seconds; the window is in this client's save-set, so X gives it back to the root then
// rather than destroy it with the holder. Prints "held" once the window is held.
// usage: hold_unseen <window id> <seconds>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: hold_unseen <window id> <seconds>\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const int seconds = std::atoi(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "hold_unseen: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const Window holder = XCreateSimpleWindow(display, root, 0, 0, 1024, 768, 0, 0, 0);
    XAddToSaveSet(display, window);
    XReparentWindow(display, window, holder, 0, 0);
    XSync(display, False);
    std::printf("held\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    XCloseDisplay(display);
    return 0;
}
