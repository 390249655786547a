/*
 * Opens a second xcb connection to the display Qt already uses, one per process, and hands
 * ConfigureNotify events for chosen windows to callbacks on the main thread. get() creates it on
 * first call and registers a post routine that destroys it with the application. listen() selects
 * structure events on a window through this connection, then makes a round trip so the selection
 * holds before later requests on Qt's connection. The socket notifier stays off unless
 * wakeOnNextEvent() arms it, so events otherwise wait in the socket until read() drains them and
 * dispatches them by window.
 */
#include "platform/qt/x11_quiet_connection.h"

#include "platform/qt/x11_connection.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <algorithm>

#ifdef ORVANTA_HAVE_XCB
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace platform {

#ifdef ORVANTA_HAVE_XCB

namespace {

// A function-local static, so get() and the post routine reach the same pointer.
std::unique_ptr<X11QuietConnection>& theConnection()
{
    static std::unique_ptr<X11QuietConnection> connection;
    return connection;
}

// Closed with the application, while its event dispatcher is still there.
void closeTheConnection() { theConnection().reset(); }

} // namespace

X11QuietConnection* X11QuietConnection::get()
{
    // Only one attempt per process: after a failure get() keeps returning null without
    // reconnecting, and after closeTheConnection it returns the reset, null pointer.
    static bool tried = false;
    if (tried)
        return theConnection().get();
    tried = true;
    // Without Qt's own X connection there is no server to join.
    if (!x11Connection())
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return nullptr;
    // DisplayString gives the display name Xlib opened, so this connection reaches the same server
    // as Qt's.
    xcb_connection_t* connection = xcb_connect(DisplayString(display), nullptr);
    // xcb_connect returns a connection object even when it fails, and that object must still be
    // disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    theConnection().reset(new X11QuietConnection(connection));
    // Post routines run while QCoreApplication is being destroyed, before the notifier's event
    // dispatcher goes away.
    qAddPostRoutine(closeTheConnection);
    return theConnection().get();
}

X11QuietConnection::X11QuietConnection(xcb_connection_t* connection)
    : connection_(connection),
      notifier_(std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection),
                                                  QSocketNotifier::Read))
{
    // Starts off, so arriving events only wait in the socket until someone reads.
    notifier_->setEnabled(false);
    // The notifier is the context object, so the lambda is dropped with it; disabling before
    // read() makes each arming fire once.
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
        notifier_->setEnabled(false);
        read();
    });
}

X11QuietConnection::~X11QuietConnection()
{
    // The notifier goes before the disconnect closes the descriptor it watches.
    notifier_.reset();
    xcb_disconnect(connection_);
}

void X11QuietConnection::selectStructureEvents(std::uint32_t window, bool on)
{
    // Event masks are kept per client, so this replaces only this connection's mask and leaves
    // Qt's selection alone.
    const std::uint32_t mask = on ? XCB_EVENT_MASK_STRUCTURE_NOTIFY : XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
}

void X11QuietConnection::listen(std::uint32_t window, Listener listener)
{
    // Stopping first keeps at most one listener per window: a second listen replaces the first.
    stopListening(window);
    listeners_.emplace_back(window, std::move(listener));
    selectStructureEvents(window, true);
    // The selection holds before anything the caller then sends on Qt's connection: the
    // server serves its clients in no order of theirs.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void X11QuietConnection::stopListening(std::uint32_t window)
{
    const auto heard = std::find_if(listeners_.begin(), listeners_.end(),
                                    [window](const auto& entry) { return entry.first == window; });
    if (heard == listeners_.end())
        return;
    listeners_.erase(heard);
    // A window already destroyed answers with an error, which read() passes over.
    selectStructureEvents(window, false);
}

void X11QuietConnection::read()
{
    // One read of the socket, then what it brought.
    for (xcb_generic_event_t* event = xcb_poll_for_event(connection_); event;
         event = xcb_poll_for_queued_event(connection_)) {
        // Masking off the high bit that marks a sent event lets a window manager's synthetic
        // ConfigureNotify count like the server's.
        if ((event->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY) {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            // By index: a listener may stop listening.
            for (std::size_t i = 0; i < listeners_.size(); ++i)
                if (listeners_[i].first == configure->window && configure->event == configure->window)
                    listeners_[i].second(*configure);
        }
        // xcb allocates each event with malloc and leaves freeing it to the caller.
        std::free(event);
    }
}

void X11QuietConnection::wakeOnNextEvent()
{
    // Whatever came before is read first: the notifier sees the socket, not xcb's queue.
    read();
    // On a broken connection no event can come, so the notifier is left off.
    if (!xcb_connection_has_error(connection_))
        notifier_->setEnabled(true);
}

#else

X11QuietConnection* X11QuietConnection::get() { return nullptr; }
X11QuietConnection::X11QuietConnection(xcb_connection_t* connection) : connection_(connection) {}
X11QuietConnection::~X11QuietConnection() = default;
void X11QuietConnection::listen(std::uint32_t, Listener) {}
void X11QuietConnection::stopListening(std::uint32_t) {}
void X11QuietConnection::read() {}
void X11QuietConnection::wakeOnNextEvent() {}

#endif

} // namespace platform
