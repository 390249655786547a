/*
 * Small X11 operations on Qt's windows, sent on Qt's own xcb connection: setting window
 * properties, reading where a window sits on the root and whether a manager frames it, naming the
 * running window manager, and mapping, withdrawing, reparenting or reading map state.
 * watchForeignChanges installs a native event filter that passes destroy and unmap notices, and
 * bad-window errors, to the caller's callbacks. The same filter withdraws again a hidden Qt window
 * that something else mapped. Functions that talk to the server return nothing, false or an empty
 * value when Qt has no X connection, and every function is a stub without xcb.
 */
#include "platform/qt/x11_window_state.h"

#include "platform/qt/x11_connection.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#ifdef ORVANTA_HAVE_XCB
#include "platform/qt/x11_replies.h"

#include <algorithm>
#endif

namespace platform {

#ifdef ORVANTA_HAVE_XCB
namespace {

// Defaults to XCB_ATOM_NONE, which the callers test to tell whether interning worked.
struct NetWmAtoms {
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t skipPager = XCB_ATOM_NONE;
};

NetWmAtoms netWmAtoms(xcb_connection_t* connection)
{
    const auto atoms = internAtoms<3>(
        connection, {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    return {atoms[0], atoms[1], atoms[2]};
}

// The first screen's root, the one Qt's windows live under.
xcb_window_t rootOf(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

} // namespace

void keepOffTaskbar(WId window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    // One application talks to one X server: the atoms are fixed for the run.
    static const NetWmAtoms atoms = netWmAtoms(connection);
    // internAtoms yields XCB_ATOM_NONE for an atom the server did not answer, and then nothing is
    // set.
    if (atoms.state == XCB_ATOM_NONE)
        return;
    const std::array<xcb_atom_t, 2> states{atoms.skipTaskbar, atoms.skipPager};
    // Qt merges its own states (modal, above) into this property when it maps the window.
    const auto id = static_cast<xcb_window_t>(window);
    // Replace mode writes exactly these two states, dropping any others already on the window.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atoms.state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
    xcb_flush(connection);
}

void castNoShadow(WId window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    // Interned once per run with the first connection seen.
    static const xcb_atom_t extentsAtom = internAtoms<1>(connection, {"_GTK_FRAME_EXTENTS"})[0];
    if (extentsAtom == XCB_ATOM_NONE)
        return;
    // All four extents zero: no part of the window is a margin around its content.
    const std::array<std::uint32_t, 4> none{}; // left, right, top, bottom
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                        extentsAtom, XCB_ATOM_CARDINAL, 32, static_cast<std::uint32_t>(none.size()),
                        none.data());
    xcb_flush(connection);
}

std::optional<QPoint> placeOnScreen(QWindow& window)
{
    // A QWindow without a platform window has no X id yet; calling winId() would create one.
    xcb_connection_t* connection = window.handle() ? x11Connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Translating (0,0) of the window to the root gives its top-left corner in root coordinates,
    // through any frame the manager placed around it.
    const auto corner = owned(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, rootOf(connection), 0, 0), nullptr));
    if (!corner)
        return std::nullopt;
    const QPoint native(corner->dst_x, corner->dst_y);
    // Qt scales each screen's part of the desktop about that screen's corner.
    const QScreen* screen = window.screen();
    const qreal ratio = window.devicePixelRatio();
    // Example: screen corner (1920,0), ratio 2, native (2920,100) gives (1000,100)/2 + (1920,0) =
    // (2420,50).
    if (!screen || ratio == 1)
        return native;
    const QPoint screenCorner = screen->geometry().topLeft();
    return (native - screenCorner) / ratio + screenCorner;
}

// The inverse of placeOnScreen's scaling: (2420,50) on that screen gives (500,50)*2 + (1920,0) =
// (2920,100).
QPoint nativePlace(const QWindow& window, QPoint place)
{
    const QScreen* screen = window.screen();
    const qreal ratio = window.devicePixelRatio();
    if (!screen || ratio == 1)
        return place;
    const QPoint corner = screen->geometry().topLeft();
    return (place - corner) * ratio + corner;
}

bool framedByManager(QWindow& window)
{
    xcb_connection_t* connection = window.handle() ? x11Connection() : nullptr;
    if (!connection)
        return false;
    static const xcb_atom_t extentsAtom = internAtoms<1>(connection, {"_NET_FRAME_EXTENTS"})[0];
    if (extentsAtom == XCB_ATOM_NONE)
        return false;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, extentsAtom, XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    // Anything but exactly four 32-bit values counts as unframed.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return false;
    const auto* extents = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // Any non-zero side means the manager drew a frame.
    return std::any_of(extents, extents + 4, [](std::uint32_t side) { return side != 0; });
}

namespace {

std::optional<xcb_window_t> windowProperty(xcb_connection_t* connection, xcb_window_t window,
                                           xcb_atom_t property)
{
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    // Exactly one 32-bit value, the window id, or nothing.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4)
        return std::nullopt;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

} // namespace

std::string windowManagerName()
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return {};
    // All three atoms are asked in one wait.
    const auto [check, name, utf8] =
        internAtoms<3>(connection, {"_NET_SUPPORTING_WM_CHECK", "_NET_WM_NAME", "UTF8_STRING"});
    if (check == XCB_ATOM_NONE || name == XCB_ATOM_NONE)
        return {};
    // A manager that went leaves its window id on the root: its window must say it too.
    const std::optional<xcb_window_t> manager =
        windowProperty(connection, rootOf(connection), check);
    // When the second read fails, the empty optional compares unequal, so a missing check window
    // also yields an empty name.
    if (!manager || windowProperty(connection, *manager, check) != manager)
        return {};
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, *manager, name, utf8, 0, 64), nullptr));
    if (!reply || reply->format != 8)
        return {};
    // Property strings are not null-terminated, so the value length bounds the copy.
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
}

namespace {

class ForeignWatch final : public QAbstractNativeEventFilter {
public:
    explicit ForeignWatch(ForeignChanges changes) : changes_(std::move(changes)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // Qt destroys its own windows through its own code; only a window it still holds
        // can be news to it, and the backend checks that against what it holds.
        if ((event->response_type & 0x7F) == XCB_DESTROY_NOTIFY) {
            const auto* destroy = static_cast<const xcb_destroy_notify_event_t*>(message);
            // The window reporting on itself, not a parent hearing of a child through substructure
            // events, so each destruction is passed on once.
            if (destroy->window == destroy->event)
                changes_.destroyed(static_cast<WId>(destroy->window));
        }
        if ((event->response_type & 0x7F) == XCB_UNMAP_NOTIFY) {
            const auto* unmap = static_cast<const xcb_unmap_notify_event_t*>(message);
            // Same test for unmaps: one report per window.
            if (unmap->window == unmap->event)
                changes_.unmapped(static_cast<WId>(unmap->window));
        }
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
            const auto* map = static_cast<const xcb_map_notify_event_t*>(message);
            if (map->window == map->event)
                keepWithdrawnIfHidden(map->window);
        }
        // A move sent straight to a window that another client has just destroyed finds
        // no window: that error is a notice too, whichever comes first.
        if (event->response_type == 0) {
            const auto* error = static_cast<const xcb_generic_error_t*>(message);
            if (error->error_code == XCB_WINDOW)
                changes_.destroyed(static_cast<WId>(error->resource_id));
        }
        return false;
    }

private:
    // A window manager may map a window that the game has hidden again (xfwm4 does, now
    // and then, with the ball at the game's end, when it meets the hide late): Qt goes on
    // taking it for hidden, and the player would see a ball that the game does not have.
    // Such a window is withdrawn again, as ICCCM asks of a client.
    static void keepWithdrawnIfHidden(xcb_window_t id)
    {
        // Matches only a Qt top-level that has a platform window with this X id and that Qt holds
        // hidden; any other window is left alone.
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible() || !window->handle() ||
                static_cast<xcb_window_t>(window->winId()) != id)
                continue;
            xcb_connection_t* connection = x11Connection();
            if (!connection)
                return;
            // Withdrawal is an unmap followed by a synthetic UnmapNotify sent to the root with the
            // substructure masks, so a redirecting manager hears it.
            xcb_unmap_window(connection, id);
            // Zero-initialised, so fields not set here, such as from_configure, are false.
            xcb_unmap_notify_event_t withdraw{};
            withdraw.response_type = XCB_UNMAP_NOTIFY;
            withdraw.event = rootOf(connection);
            withdraw.window = id;
            xcb_send_event(connection, 0, withdraw.event,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&withdraw));
            // Flushed at once so the withdrawal is sent before any other request queued on Qt's
            // connection.
            xcb_flush(connection);
            return;
        }
    }

    ForeignChanges changes_;
};

} // namespace

void watchForeignChanges(ForeignChanges changes)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // Lives as long as the application, which holds it.
    static ForeignWatch* watch = nullptr;
    // One filter at a time: a new call removes and deletes the previous one.
    if (watch)
        qApp->removeNativeEventFilter(watch);
    delete watch;
    watch = nullptr;
    // Both callbacks are needed; an empty one only removes the watch.
    if (!changes.destroyed || !changes.unmapped)
        return;
    watch = new ForeignWatch(std::move(changes));
    qApp->installNativeEventFilter(watch);
}

bool unmappedOnServer(WId window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return false;
    const auto id = static_cast<xcb_window_t>(window);
    const auto attributes = owned(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, id), nullptr));
    // False both for a mapped window and for one whose attributes could not be read, such as a
    // window already destroyed.
    return attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED;
}

void mapAgain(WId window)
{
    if (xcb_connection_t* connection = x11Connection()) {
        xcb_map_window(connection, static_cast<xcb_window_t>(window));
        xcb_flush(connection);
    }
}

// All requests go out before any reply is read: one wait for the whole list.
std::vector<WId> unviewableOnServer(const std::vector<WId>& windows)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return {};
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    asked.reserve(windows.size());
    for (const WId window : windows)
        asked.push_back(xcb_get_window_attributes(connection, static_cast<xcb_window_t>(window)));
    std::vector<WId> unviewable;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const auto attributes =
            owned(xcb_get_window_attributes_reply(connection, asked[i], nullptr));
        // Unviewable means mapped on the server while an ancestor is not, so it cannot be seen.
        if (attributes && attributes->map_state == XCB_MAP_STATE_UNVIEWABLE)
            unviewable.push_back(windows[i]);
    }
    return unviewable;
}

void backToRoot(WId window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window);
    const xcb_window_t root = rootOf(connection);
    // The window's current root position, so reparenting to the root leaves it where it shows; if
    // the window is gone, nothing is sent.
    const auto corner = owned(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr));
    if (!corner)
        return;
    xcb_reparent_window(connection, id, root, corner->dst_x, corner->dst_y);
    xcb_flush(connection);
}

#else

void keepOffTaskbar(WId) {}
void castNoShadow(WId) {}
std::optional<QPoint> placeOnScreen(QWindow&) { return std::nullopt; }
bool framedByManager(QWindow&) { return false; }
std::string windowManagerName() { return {}; }
void watchForeignChanges(ForeignChanges) {}
bool unmappedOnServer(WId) { return false; }
void mapAgain(WId) {}
std::vector<WId> unviewableOnServer(const std::vector<WId>&) { return {}; }
void backToRoot(WId) {}

#endif

} // namespace platform
