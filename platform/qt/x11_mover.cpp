#include "platform/qt/x11_mover.h"

#include "platform/qt/x11_connection.h"
#include "platform/qt/x11_quiet_connection.h"
#include "platform/qt/x11_window_state.h"

#include <QScreen>
#include <QWindow>

#ifdef ORVANTA_HAVE_XCB
#include "platform/qt/x11_replies.h"

#include <string>
#endif

namespace platform {

using namespace std::chrono;

X11Mover::X11Mover()
{
    idle_.setInterval(1000);
    idle_.setTimerType(Qt::CoarseTimer);
    QObject::connect(&idle_, &QTimer::timeout, &idle_, [this] {
        if (holding_ && window_->isVisible() && unmappedOnServer(id_) && unmapped_) {
            QTimer::singleShot(0, &idle_, unmapped_);
            return;
        }
        if (holding_ && !movedSinceLook_)
            release(*window_);
        movedSinceLook_ = false;
    });
    answerWait_.setSingleShot(true);
    answerWait_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&answerWait_, &QTimer::timeout, &answerWait_, [this] { answered(); });
}

X11Mover::~X11Mover() { stopListening(); }

void X11Mover::moveTo(QWindow& window, QPoint place)
{
    // A hidden window is left to Qt: it must hear of a map that it did not ask for.
    if (holding_ || (window.isVisible() && hold(window))) {
        sendMove(place);
        movedSinceLook_ = true;
    } else {
        window.setPosition(place);
    }
}

void X11Mover::forget()
{
    stopListening();
    holding_ = false;
    idle_.stop();
    answered(); // by Qt, from now on
}

void X11Mover::answered()
{
    awaitingAnswer_ = false;
    answerWait_.stop();
}

bool X11Mover::busy()
{
    if (!awaitingAnswer_)
        return false;
    if (X11QuietConnection* quiet = X11QuietConnection::get())
        quiet->read();
    if (awaitingAnswer_ && steady_clock::now() - sentAt_ >= milliseconds(answerWaitMs))
        answered();
    return awaitingAnswer_;
}

void X11Mover::wakeWhenAnswered()
{
    if (!busy())
        return;
    if (X11QuietConnection* quiet = X11QuietConnection::get())
        quiet->wakeOnNextEvent();
    if (!answerWait_.isActive()) {
        const auto waited = duration_cast<milliseconds>(steady_clock::now() - sentAt_);
        answerWait_.start(
            static_cast<int>(std::max<milliseconds::rep>(0, answerWaitMs - waited.count())));
    }
}

void X11Mover::stopListening()
{
    if (!listening_)
        return;
    listening_ = false;
    if (X11QuietConnection* quiet = X11QuietConnection::get())
        quiet->stopListening(id_);
}

#ifdef ORVANTA_HAVE_XCB
namespace {

// What the mover needs to know of a window it takes: asked together, one wait for all.
struct WindowFacts {
    std::uint32_t qtEventMask = 0;
    // A window manager takes the window's moves as requests (it selects the redirection of
    // its parent's children), unless the window is override-redirect.
    bool redirected = false;
    // A compositing manager holds the window's screen, as EWMH has it announce itself: by
    // owning the selection _NET_WM_CM_S<screen number>.
    bool composited = false;
};

std::string compositingSelectionOf(xcb_connection_t* connection, xcb_window_t root)
{
    int number = 0;
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
         screens.rem > 0 && screens.data->root != root; xcb_screen_next(&screens))
        ++number;
    return "_NET_WM_CM_S" + std::to_string(number);
}

std::optional<WindowFacts> factsOf(xcb_connection_t* connection, xcb_window_t window)
{
    const auto attributesAsked = xcb_get_window_attributes(connection, window);
    const auto treeAsked = xcb_query_tree(connection, window);
    const auto attributes =
        owned(xcb_get_window_attributes_reply(connection, attributesAsked, nullptr));
    const auto tree = owned(xcb_query_tree_reply(connection, treeAsked, nullptr));
    if (!attributes || !tree)
        return std::nullopt;
    const std::string selection = compositingSelectionOf(connection, tree->root);
    const auto parentAsked = xcb_get_window_attributes(connection, tree->parent);
    const auto atomAsked = xcb_intern_atom(
        connection, 0, static_cast<std::uint16_t>(selection.size()), selection.data());
    const auto parent = owned(xcb_get_window_attributes_reply(connection, parentAsked, nullptr));
    const auto atom = owned(xcb_intern_atom_reply(connection, atomAsked, nullptr));
    const auto owner =
        owned(atom ? xcb_get_selection_owner_reply(
                         connection, xcb_get_selection_owner(connection, atom->atom), nullptr)
                   : nullptr);
    WindowFacts facts;
    facts.qtEventMask = attributes->your_event_mask;
    facts.redirected = !attributes->override_redirect && parent &&
                       (parent->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
    facts.composited = owner && owner->owner != XCB_NONE;
    return facts;
}

void selectEvents(xcb_connection_t* connection, xcb_window_t window, std::uint32_t mask)
{
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
}

} // namespace

// Qt scales each screen's part of the desktop about that screen's corner.
QPoint X11Mover::nativeOf(QPoint place) const
{
    if (ratio_ == 1)
        return place;
    return (place - screenCorner_) * ratio_ + screenCorner_;
}

bool X11Mover::hold(QWindow& window)
{
    xcb_connection_t* connection = window.handle() ? x11Connection() : nullptr;
    // Exposed: Qt has seen the window mapped (and reparented, under a window manager), so
    // it needs no structure event of this window until it hides it.
    if (!connection || !window.isExposed())
        return false;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const std::optional<WindowFacts> facts = factsOf(connection, id);
    X11QuietConnection* quiet = X11QuietConnection::get();
    // Without a way to hear a manager's answers, Qt moves the window.
    if (!facts || (facts->redirected && !quiet))
        return false;
    window_ = &window;
    connection_ = connection;
    id_ = id;
    ratio_ = window.devicePixelRatio();
    screenCorner_ = window.screen() ? window.screen()->geometry().topLeft() : QPoint();
    qtEventMask_ = facts->qtEventMask;
    redirected_ = facts->redirected;
    composited_ = facts->composited;
    managerSays_.reset();
    if (redirected_) {
        quiet->listen(id_,
                      [this](const xcb_configure_notify_event_t& configure) { heard(configure); });
        listening_ = true;
    }
    selectEvents(connection_, id_, qtEventMask_ & ~XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    holding_ = true;
    idle_.start();
    return true;
}

void X11Mover::sendMove(QPoint place)
{
    const QPoint native = nativeOf(place);
    const std::uint32_t values[] = {static_cast<std::uint32_t>(native.x()),
                                    static_cast<std::uint32_t>(native.y())};
    xcb_configure_window(connection_, id_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    place_ = place;
    if (redirected_) {
        awaitingAnswer_ = true;
        sentAt_ = steady_clock::now();
    }
}

void X11Mover::flush()
{
    if (holding_)
        xcb_flush(connection_);
}

void X11Mover::heard(const xcb_configure_notify_event_t& configure)
{
    const QPoint at(configure.x, configure.y);
    // A window manager's word (sent, not made by X) is where the window stands on the
    // screen; X's own notice of a framed window gives its place in the frame.
    if (configure.response_type & 0x80)
        managerSays_ = at;
    // A manager that does not frame the window makes X tell of the move as well as the
    // manager itself: only news of the place last sent is the answer to it.
    if (at == nativeOf(place_))
        answered();
}

// Where the server has the held window, unframed: where the last move put it, unless
// another client moved it since (a second's news that Qt, deaf to the window, never had).
QPoint X11Mover::placeOnServer() const
{
    const auto geometry =
        owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, id_), nullptr));
    return geometry ? QPoint(geometry->x, geometry->y) : nativeOf(place_);
}

void X11Mover::release(QWindow& window)
{
    if (!holding_)
        return;
    const std::optional<QPoint> managerSays = managerSays_;
    forget();
    // Qt hears of the window again, first where it stands, the way a window manager tells
    // it: with a synthetic ConfigureNotify, whose place Qt takes as given. The manager's
    // answer to a move still on its way comes after it.
    selectEvents(connection_, id_, qtEventMask_);
    const QPoint native = managerSays.value_or(redirected_ ? nativeOf(place_) : placeOnServer());
    const QSize size = window.size() * ratio_;
    xcb_configure_notify_event_t event{};
    event.response_type = XCB_CONFIGURE_NOTIFY;
    event.event = id_;
    event.window = id_;
    event.above_sibling = XCB_NONE;
    event.x = static_cast<std::int16_t>(native.x());
    event.y = static_cast<std::int16_t>(native.y());
    event.width = static_cast<std::uint16_t>(size.width());
    event.height = static_cast<std::uint16_t>(size.height());
    xcb_send_event(connection_, 0, id_, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
}

#else

QPoint X11Mover::nativeOf(QPoint place) const { return place; }
QPoint X11Mover::placeOnServer() const { return place_; }
bool X11Mover::hold(QWindow&) { return false; }
void X11Mover::sendMove(QPoint) {}
void X11Mover::heard(const xcb_configure_notify_event_t&) {}
void X11Mover::release(QWindow&) {}
void X11Mover::flush() {}

#endif

} // namespace platform
