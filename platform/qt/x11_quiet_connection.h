#pragma once

#include "platform/backend_guard.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;
struct xcb_connection_t;
struct xcb_configure_notify_event_t;

namespace platform {

// A connection of the game's own to the X server, on which it hears where windows that it
// moves itself stand (see X11Mover), read on the main thread when the game asks rather
// than when the news comes. Every event on Qt's connection wakes two threads, Qt's reader
// thread and then the main thread: an answer to each move of the ball would cost two
// wake-ups a tick. Here an answer waits in the socket for the next tick, which reads it
// within its own wake-up; only while the game waits for news does its arrival wake the
// event loop.
class X11QuietConnection {
public:
    using Listener = std::function<void(const xcb_configure_notify_event_t&)>;

    // The process's, opened on first use to the server Qt's connection goes to; null off
    // X11, or when the server refuses another connection.
    static X11QuietConnection* get();
    ~X11QuietConnection();
    X11QuietConnection(const X11QuietConnection&) = delete;
    X11QuietConnection& operator=(const X11QuietConnection&) = delete;

    // Hears the ConfigureNotify events of `window`, the server's and a window manager's,
    // from before whatever is sent on Qt's connection after the call, until stopListening.
    void listen(std::uint32_t window, Listener listener);
    void stopListening(std::uint32_t window);
    // Hands the events that have come to their listeners. One system call when none has.
    void read();
    // The next event to come wakes the event loop and is read at once; once.
    void wakeOnNextEvent();

private:
    explicit X11QuietConnection(xcb_connection_t* connection);
    void selectStructureEvents(std::uint32_t window, bool on);

    xcb_connection_t* connection_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<std::pair<std::uint32_t, Listener>> listeners_;
};

} // namespace platform
