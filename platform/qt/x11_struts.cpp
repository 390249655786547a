/*
 * Works out what part of a monitor the docks and panels leave free when the window manager
 * publishes no work area, and watches the windows that reserve space so the caller can ask again.
 * strutWorkArea gathers the root's children and the manager's client list, reads each one's strut
 * properties and map state in batched requests, and stores the strut holders in a shared list. It
 * also selects property and structure events on newly found holders through Qt's connection.
 * freeOfStruts then shrinks the monitor edge by edge, and StrutWatch, installed by watchStruts,
 * reads Qt's event stream and calls back when a listed window changes its strut, maps, unmaps or
 * is destroyed.
 */
#include "platform/qt/x11_struts.h"

#include "platform/qt/x11_connection.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <algorithm>

#ifdef ORVANTA_HAVE_XCB
#include "platform/qt/x11_replies.h"
#endif

namespace platform {

// Example: monitor (1920,0,1920,1080) on a 3840x1080 screen with a strut r=30 spanning rows
// 0..1079 gives right = 3840-30 = 3810, so the result is (1920,0,1890,1080).
QRect freeOfStruts(const QRect& monitor, const QSize& screen, const std::vector<Strut>& struts)
{
    // Right and bottom exclusive, as the struts count.
    int left = monitor.left(), top = monitor.top();
    int right = monitor.left() + monitor.width(), bottom = monitor.top() + monitor.height();
    // Whether a strip's inclusive span [start,end] meets the monitor's half-open rows
    // [top,bottom): a span ending at row 1079 meets a monitor starting at 0.
    const auto alongY = [&](std::uint32_t start, std::uint32_t end) {
        return static_cast<int>(start) < bottom && static_cast<int>(end) >= top;
    };
    // The same test for top and bottom strips, over the monitor's columns.
    const auto alongX = [&](std::uint32_t start, std::uint32_t end) {
        return static_cast<int>(start) < right && static_cast<int>(end) >= left;
    };
    for (const Strut& strut : struts) {
        const auto [l, r, t, b, lStart, lEnd, rStart, rEnd, tStart, tEnd, bStart, bEnd] = strut;
        // A left width is counted from the screen's left edge, so it moves the monitor's left edge
        // only when it reaches past it. It is clamped to right so the width never goes negative:
        // l=40 on a monitor starting at 0 gives left=40.
        if (l > 0 && alongY(lStart, lEnd) && static_cast<int>(l) > left)
            left = std::min(static_cast<int>(l), right);
        // A right width is counted from the screen's right edge, which is why the whole screen's
        // width is needed; it is clamped to left.
        if (r > 0 && alongY(rStart, rEnd) && screen.width() - static_cast<int>(r) < right)
            right = std::max(screen.width() - static_cast<int>(r), left);
        // Top and bottom strips work the same way, against the screen's height.
        if (t > 0 && alongX(tStart, tEnd) && static_cast<int>(t) > top)
            top = std::min(static_cast<int>(t), bottom);
        if (b > 0 && alongX(bStart, bEnd) && screen.height() - static_cast<int>(b) < bottom)
            bottom = std::max(screen.height() - static_cast<int>(b), top);
    }
    // A strut that meets the monitor nowhere leaves it as it came.
    return {left, top, right - left, bottom - top};
}

#ifdef ORVANTA_HAVE_XCB
namespace {

struct Atoms {
    xcb_atom_t workArea, clientList, strutPartial, strut;
};

const Atoms& atomsOf(xcb_connection_t* connection)
{
    // Interned once for the run, with whatever connection the first caller passes; all four are
    // asked in one wait.
    static const Atoms atoms = [connection] {
        const auto found = internAtoms<4>(connection, {"_NET_WORKAREA", "_NET_CLIENT_LIST",
                                                       "_NET_WM_STRUT_PARTIAL", "_NET_WM_STRUT"});
        return Atoms{found[0], found[1], found[2], found[3]};
    }();
    return atoms;
}

// The windows whose struts were read last, watched for a change of them.
std::vector<xcb_window_t>& watchedWindows()
{
    // Written by strutWorkArea and read by StrutWatch on every event Qt receives.
    static std::vector<xcb_window_t> windows;
    return windows;
}

std::vector<std::uint32_t> cardinals(xcb_connection_t* connection, xcb_get_property_cookie_t cookie)
{
    // A missing property, or one not in 32-bit format, yields no values. The value length is in
    // bytes, hence the division by four.
    const auto reply = owned(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// The screen's top-level windows (panels that the manager leaves unframed) and the
// clients it lists (its own panels among them, framed or not).
std::vector<xcb_window_t> candidates(xcb_connection_t* connection, xcb_window_t root,
                                     const Atoms& atoms)
{
    // Both requests go out before either reply is awaited, so the two answers cost one wait.
    const auto treeAsked = xcb_query_tree(connection, root);
    const auto listAsked =
        xcb_get_property(connection, 0, root, atoms.clientList, XCB_ATOM_WINDOW, 0, 4096);
    std::vector<xcb_window_t> windows;
    if (const auto tree = owned(xcb_query_tree_reply(connection, treeAsked, nullptr))) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
    }
    // Clients that are also root children are added only once.
    for (std::uint32_t client : cardinals(connection, listAsked))
        if (std::find(windows.begin(), windows.end(), client) == windows.end())
            windows.push_back(client);
    return windows;
}

// The strut of each window that has one, else none; for the map state, as a panel that is
// hidden reserves nothing.
std::vector<Strut> strutsOf(xcb_connection_t* connection, const std::vector<xcb_window_t>& windows,
                            const Atoms& atoms, std::vector<xcb_window_t>& holders)
{
    struct Asked {
        xcb_get_property_cookie_t partial, whole;
        xcb_get_window_attributes_cookie_t attributes;
    };
    std::vector<Asked> asked;
    // Three requests per window, all sent before any reply is read, so the whole scan costs one
    // round trip instead of three per window.
    for (xcb_window_t window : windows)
        asked.push_back(
            {xcb_get_property(connection, 0, window, atoms.strutPartial, XCB_ATOM_CARDINAL, 0, 12),
             xcb_get_property(connection, 0, window, atoms.strut, XCB_ATOM_CARDINAL, 0, 4),
             xcb_get_window_attributes(connection, window)});
    std::vector<Strut> struts;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const std::vector<std::uint32_t> partial = cardinals(connection, asked[i].partial);
        const std::vector<std::uint32_t> whole = cardinals(connection, asked[i].whole);
        const auto attributes =
            owned(xcb_get_window_attributes_reply(connection, asked[i].attributes, nullptr));
        // A window with neither a full partial strut nor a full plain strut reserves nothing and
        // is not watched.
        if (partial.size() < 12 && whole.size() < 4)
            continue;
        // Recorded as a holder even while unmapped, so that mapping it later is heard.
        holders.push_back(windows[i]);
        // Only a viewable window's strut counts; an unmapped or unviewable panel reserves nothing.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        Strut strut{0, 0, 0, 0, 0, UINT32_MAX, 0, UINT32_MAX, 0, UINT32_MAX, 0, UINT32_MAX};
        // The twelve-value partial strut wins when present; a plain strut fills only the four
        // widths.
        if (partial.size() >= 12)
            std::copy_n(partial.begin(), 12, strut.begin());
        else
            std::copy_n(whole.begin(), 4, strut.begin());
        struts.push_back(strut);
    }
    return struts;
}

class StrutWatch final : public QAbstractNativeEventFilter {
public:
    explicit StrutWatch(std::function<void()> changed) : changed_(std::move(changed)) {}

    // Always returns false, so Qt still handles every event the filter sees.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const auto& watched = watchedWindows();
        const auto isWatched = [&](xcb_window_t window) {
            return std::find(watched.begin(), watched.end(), window) != watched.end();
        };
        // The high bit marks a sent event; masking it lets synthetic notices match too.
        switch (event->response_type & 0x7F) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
            // atomsOf has already interned its atoms by now, so the connection here only matters
            // if this is the first call.
            xcb_connection_t* connection = x11Connection();
            const Atoms& atoms = atomsOf(connection);
            if (isWatched(property->window) &&
                (property->atom == atoms.strutPartial || property->atom == atoms.strut))
                changed_();
            break;
        }
        case XCB_UNMAP_NOTIFY:
            if (isWatched(static_cast<const xcb_unmap_notify_event_t*>(message)->window))
                changed_();
            break;
        case XCB_MAP_NOTIFY:
            if (isWatched(static_cast<const xcb_map_notify_event_t*>(message)->window))
                changed_();
            break;
        case XCB_DESTROY_NOTIFY:
            if (isWatched(static_cast<const xcb_destroy_notify_event_t*>(message)->window))
                changed_();
            break;
        }
        return false;
    }

private:
    std::function<void()> changed_;
};

} // namespace

std::optional<QRect> strutWorkArea(const QRect& monitor)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return std::nullopt;
    const Atoms& atoms = atomsOf(connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const auto published = owned(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, screen->root, atoms.workArea, XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    // A published work area of four values (16 bytes) means the manager has done the work and Qt
    // takes it; a failed read also returns nothing.
    if (!published || xcb_get_property_value_length(published.get()) >= 16)
        return std::nullopt; // the manager says: Qt has it
    std::vector<xcb_window_t> holders;
    const std::vector<Strut> struts =
        strutsOf(connection, candidates(connection, screen->root, atoms), atoms, holders);
    // Hear of each holder's changes on Qt's connection (a mask of this client's own, which
    // leaves the panel's and the manager's as they are).
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Only holders not already watched get the mask. Masks are per client, so the panel's own
    // selections stay as they were.
    for (xcb_window_t holder : holders)
        if (std::find(watchedWindows().begin(), watchedWindows().end(), holder) ==
            watchedWindows().end())
            xcb_change_window_attributes(connection, holder, XCB_CW_EVENT_MASK, &mask);
    // The list is replaced outright, so a window that no longer holds a strut stops being matched
    // by StrutWatch.
    watchedWindows() = holders;
    xcb_flush(connection);
    // No viewable strut anywhere: the caller keeps the monitor as Qt reports it.
    if (struts.empty())
        return std::nullopt;
    // The screen size comes from the first root, in server pixels, as the strut widths are.
    return freeOfStruts(monitor, QSize(screen->width_in_pixels, screen->height_in_pixels), struts);
}

void watchStruts(std::function<void()> changed)
{
    // On any other platform there are no X events to filter.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // One filter at a time: each call removes and deletes the previous one before installing the
    // next.
    static StrutWatch* watch = nullptr;
    if (watch)
        qApp->removeNativeEventFilter(watch);
    delete watch;
    watch = nullptr;
    // An empty function only removes the old filter.
    if (!changed)
        return;
    watch = new StrutWatch(std::move(changed));
    qApp->installNativeEventFilter(watch);
}

#else

std::optional<QRect> strutWorkArea(const QRect&) { return std::nullopt; }
void watchStruts(std::function<void()>) {}

#endif

} // namespace platform
