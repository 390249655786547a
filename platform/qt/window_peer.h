#pragma once

#include "platform/backend_guard.h"

#include "platform/backend.h"
#include "platform/form.h"
#include "platform/qt/control_painter.h"
#include "platform/qt/placement_refusal.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/round_end.h"
#include "platform/qt/sharp_pictures.h"
#include "platform/qt/sway_work_area.h"
#include "platform/qt/window_common.h"
#include "platform/qt/x11_mover.h"
#include "platform/qt/x11_window_state.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform {

// The few calls in which a top-level widget and a plain window differ.
namespace window_api {
inline void setLook(QWidget& w, const Form& form)
{
    w.setWindowFlags(windowFlagsFor(form));
    w.setWindowTitle(QString::fromStdString(form.Caption));
}
inline void setLook(QWindow& w, const Form& form)
{
    w.setFlags(windowFlagsFor(form));
    w.setTitle(QString::fromStdString(form.Caption));
}
inline void setIcon(QWidget& w, const QIcon& icon) { w.setWindowIcon(icon); }
inline void setIcon(QWindow& w, const QIcon& icon) { w.setIcon(icon); }
inline Qt::WindowModality modalityOf(const QWidget& w) { return w.windowModality(); }
inline Qt::WindowModality modalityOf(const QWindow& w) { return w.modality(); }
inline void setModality(QWidget& w, Qt::WindowModality m) { w.setWindowModality(m); }
inline void setModality(QWindow& w, Qt::WindowModality m) { w.setModality(m); }
inline void activate(QWidget& w) { w.activateWindow(); }
inline void activate(QWindow& w) { w.requestActivate(); }
inline bool isActive(const QWidget& w) { return w.isActiveWindow(); }
inline bool isActive(const QWindow& w) { return w.isActive(); }
inline bool isExposed(const QWidget& w)
{
    return w.windowHandle() && w.windowHandle()->isExposed();
}
inline bool isExposed(const QWindow& w) { return w.isExposed(); }
inline void setFixedSize(QWidget& w, const QSize& size) { w.setFixedSize(size); }
inline void setFixedSize(QWindow& w, const QSize& size)
{
    w.setMinimumSize(size);
    w.setMaximumSize(size);
    w.resize(size);
}
// A widget keeps its place in Qt's books (its pop-ups open from it); a plain window is
// moved by the program only, straight to X while it is shown.
inline void moveTo(QWidget& w, const QPoint& place, X11Mover&) { w.move(place); }
inline void moveTo(QWindow& w, const QPoint& place, X11Mover& mover) { mover.moveTo(w, place); }
// Before Qt hides, maps or resizes the window itself; or, if its X window is gone, forgets it.
inline void handBackToQt(QWidget&, X11Mover&) {}
inline void handBackToQt(QWindow& w, X11Mover& mover) { mover.release(w); }
inline void forgetNative(QWidget&, X11Mover&) {}
inline void forgetNative(QWindow&, X11Mover& mover) { mover.forget(); }
// The window's place waits while a move of it is on its way (see X11Mover).
inline bool moveOnItsWay(const QWidget&, X11Mover&) { return false; }
inline bool moveOnItsWay(const QWindow&, X11Mover& mover) { return mover.busy(); }
// Draws the invalid part now, to reach X with the shape sent in the same round.
inline void paintNow(QWidget& w) { w.repaint(); }
inline void paintNow(QWindow& w)
{
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&w, &request);
}
inline WId nativeIdOf(const QWidget& w) { return w.internalWinId(); }
inline WId nativeIdOf(const QWindow& w) { return w.handle() ? w.winId() : 0; }
// Where Qt last learnt the window stands (for a frameless one, its client area).
inline QPoint positionOf(const QWidget& w) { return w.pos(); }
inline QPoint positionOf(const QWindow& w) { return w.position(); }
} // namespace window_api

// What both kinds of window peer do alike for their form, on a top-level QWidget or a
// QWindow: show it where the model has it, follow its moves (coalesced), cut it to its
// shape, draw it, and pass the player's mouse and close requests on to the form.
template <class QtWindow>
class WindowPeer : public QtWindow, public NativeWindowPeer {
public:
    WindowPeer(Form& form, QtBackend& backend)
        : form_(form), backend_(backend), core_(form, backend)
    {
        window_api::setLook(*this, form);
        if constexpr (cutAtTheEdges) {
            if (backend_.underCompositorsOwnManager())
                seeThroughOutsideTheShape();
        }
        applyGeometry();
        placeLook_.setSingleShot(true);
        QObject::connect(&placeLook_, &QTimer::timeout, &placeLook_,
                         [this] { lookWhereItStands(); });
        mover_.whenUnmapped([this] { showAgain(); });
        onEveryRoundEnd(*this, [this] {
            if (offsetAfterTheMove_ && !window_api::moveOnItsWay(*this, mover_))
                setContentOffset(*std::exchange(offsetAfterTheMove_, std::nullopt));
            if (geometryPending_)
                applyGeometry();
            if (geometryPending_ || offsetAfterTheMove_)
                mover_.wakeWhenAnswered();
        });
        backend_.windowCreated(*this);
    }
    ~WindowPeer() override { backend_.windowDestroyed(*this); }

    void show(bool modal) override
    {
        if (backend_.hasQuit())
            return;
        const Qt::WindowModality modality = modal ? Qt::ApplicationModal : Qt::NonModal;
        // Qt applies a window's modality when it maps it.
        if (QtWindow::isVisible() && window_api::modalityOf(*this) != modality) {
            window_api::handBackToQt(*this, mover_);
            withdraw();
        }
        if (!QtWindow::isVisible()) {
            mappedAt_ = std::chrono::steady_clock::now();
            swayPlaced_ = false;
            backend_.recheckWorkArea();
            if (standsUnmanaged())
                becomeUnmanaged();
            applyGeometry(); // mapped where the model has it, not one round later
            applyShape();
            window_api::setModality(*this, modality);
            describeToTheManager();
            placeCheckPending_ = form_.border == FormBorder::None;
            QtWindow::show();
            if (keptInSight())
                backend_.keepInSight();
        }
        QtWindow::raise();
        // A question open from before (the exit question when time ran out) holds the
        // game until answered: it stays above whatever shows meanwhile.
        backend_.raiseOpenBoxes();
        if (modal)
            window_api::activate(*this);
        shown();
    }

    void hide() override
    {
        core_.forgetPress();
        window_api::handBackToQt(*this, mover_);
        withdraw();
    }

    void geometryChanged() override
    {
        // Several handlers may move the ball in one round of ticks (the move tick, then the
        // floor putting it back): X gets only where it ends up, once, after that round.
        geometryPending_ = true;
    }

    bool setShape(const Region& pixels) override
    {
        shape_ = qtRegion(pixels);
        applyShape();
        return true;
    }

    WId nativeId() const override { return window_api::nativeIdOf(*this); }

    void placesRefused() override
    {
        if constexpr (cutAtTheEdges) {
            if (!standsUnmanaged() || !QtWindow::isVisible() ||
                (QtWindow::flags() & Qt::BypassWindowManagerHint))
                return;
            // Mapped anew, unmanaged, where the model has it; with the keyboard if it had it.
            const bool modal = QtWindow::modality() == Qt::ApplicationModal;
            const bool hadKeyboard = QtWindow::isActive();
            window_api::handBackToQt(*this, mover_);
            withdraw();
            show(modal);
            if (hadKeyboard)
                focus();
        }
    }

    bool keptInSight() const override
    {
        return cutAtTheEdges && form_.border == FormBorder::None && QtWindow::isVisible() &&
               window_api::nativeIdOf(*this) != 0;
    }

    // A window that X has mapped but does not show, held in a window that is unmapped: a
    // manager's frame that it no longer shows (weston's, some seconds into a game), or
    // another client's window. The game would play on unseen: the window goes back to the
    // root and shows anew. Held so once more, the game's frameless windows stand unmanaged
    // from then on, where no manager's frame holds them.
    void windowUnseen() override
    {
        if (!QtWindow::isVisible() || backend_.hasQuit())
            return;
        backToRoot(QtWindow::winId());
        if (++timesUnseen_ > 1 && !backend_.managerRefusesPlaces()) {
            backend_.placesRefused();
            return;
        }
        showAgain(Unmapped::No);
    }

    void windowUnmapped() override
    {
        // The news of an unmap of the game's own may come once the window shows again.
        if (ownUnmaps_ > 0) {
            --ownUnmaps_;
            return;
        }
        showAgain();
    }

    void windowLost() override
    {
        core_.forgetPress();
        const bool visible = QtWindow::isVisible();
        window_api::forgetNative(*this, mover_);
        if constexpr (std::is_base_of_v<QWidget, QtWindow>)
            QtWindow::hide();
        QtWindow::destroy(); // Qt's side of the window the X server no longer has
        if (visible && !backend_.hasQuit()) {
            describeToTheManager();
            // Where the model has it now: Qt's idea of the place is stale while the mover
            // held the window.
            requestedPlace_.reset();
            applyGeometry();
            applyShape(true); // onto the new X window
            QtWindow::show();
            restoreFocus();
        }
        // In a replay the recording says what the program is asked.
        if (!backend_.replaying())
            core_.closeRequested();
    }

protected:
    // A drawn control changed: repaint only where it was and is.
    void repaint(const Control& control)
    {
        QtWindow::update(core_.repaintRegion(control).translated(contentOffset_));
    }

    // After every show, for the window to put the focus where the model has it.
    virtual void shown() {}
    // The window was made anew: the keyboard goes back where the model has it.
    virtual void restoreFocus() {}

    void applyGeometry()
    {
        // Called on every move tick of the ball: no repaint, and a resize only when needed.
        // Never the shape or picture of one tick at the place of another: while a move is
        // on its way to the window manager, the window's next place and looks wait for it.
        geometryPending_ = window_api::moveOnItsWay(*this, mover_);
        if (geometryPending_)
            return;
        const QSize size(form_.pixelWidth(), form_.pixelHeight());
        if (size != QtWindow::size()) {
            window_api::handBackToQt(*this, mover_);
            window_api::setFixedSize(*this, size);
        }
        const QPoint modelPlace = core_.placeOf();
        const QtDesktop& desktop = backend_.desktop();
        const QPoint place = cutAtTheEdges ? keptInside(desktop, modelPlace, size)
                                           : desktop.withinReach(modelPlace, size);
        // A window placed whole shows the whole form, wherever it stands.
        const QPoint offset = cutAtTheEdges ? modelPlace - place : QPoint();
        offsetAfterTheMove_.reset();
        // Compared with the place last asked for, not with Qt's idea of the position: a
        // move sent straight to X reaches Qt only when the server's notice comes back.
        if (place == requestedPlace_) {
            setContentOffset(offset);
            return;
        }
        requestedPlace_ = place;
        window_api::moveTo(*this, place, mover_);
        core_.movedOnScreen(QtWindow::isVisible());
        // Where X shows the windows itself, a shape holds at once and a manager's move when
        // the manager gets to it: the looks for the new place wait for its answer. A
        // compositing manager paints what it has taken in, so there the move, the shape and
        // the picture go in one write, which it takes in one go.
        if (window_api::moveOnItsWay(*this, mover_) && !mover_.composited())
            offsetAfterTheMove_ = offset;
        else
            setContentOffset(offset);
        mover_.flush();
    }

    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        // Qt clears a window with an alpha channel before the paint: what lies outside the
        // shape stays clear.
        if (seeThrough_ && !QtWindow::mask().isEmpty())
            painter.setClipRegion(QtWindow::mask());
        painter.translate(contentOffset_);
        paintForm(painter, form_, event->rect().translated(-contentOffset_));
        keepPlaceAfterTheMap();
        giveIconAfterTheFirstFrame();
    }
    void moveEvent(QMoveEvent* event) override
    {
        QtWindow::moveEvent(event);
        putBackIfMovedElsewhere(window_api::positionOf(*this));
    }
    void mouseMoveEvent(QMouseEvent* event) override { core_.mouseMoved(*event, QtWindow::size()); }
    void mousePressEvent(QMouseEvent* event) override { core_.mousePressed(*event); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        core_.mouseReleased(*event, QtWindow::size());
    }

    bool event(QEvent* event) override
    {
        // Every key goes to keyPressEvent and from there to the model, Tab included: a
        // widget would otherwise move the focus along its own chain first.
        if (event->type() == QEvent::KeyPress) {
            this->keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
        // The window never closes itself: the program decides what a close request means.
        if (event->type() == QEvent::Close) {
            event->ignore();
            core_.closeRequested();
            return true;
        }
        return QtWindow::event(event);
    }

    Form& form_;
    QtBackend& backend_;
    FormWindowCore core_;

private:
    // Window managers keep the windows they manage on the screen, or out of its panels,
    // however a program moves them; so a window of drawn controls alone never asks to
    // stand past the work area's edges. Where the model has part of it past an edge, the
    // window stands at the edge and shows only the part the model has inside, drawn and
    // cut where the model puts it: a ball flying above the top edge shows cut and then
    // not at all, and the pointer touches only what shows. A window of real widgets is
    // placed whole.
    static constexpr bool cutAtTheEdges = !std::is_base_of_v<QWidget, QtWindow>;

    // Where the window stands so as to lie on the work area, or on every monitor's where
    // the model has the window fly over all of them.
    QPoint keptInside(const QtDesktop& desktop, QPoint modelPlace, QSize size) const
    {
        if (form_.fliesOverEveryMonitor)
            return desktop.keptInsideTheField(modelPlace, size, backend_.screenLayout());
        return desktop.keptInside(modelPlace, size);
    }

    // Where the form's corner lies in the window: (0, 0) but at the work area's edges.
    void setContentOffset(QPoint offset)
    {
        if (offset == contentOffset_)
            return;
        contentOffset_ = offset;
        core_.setContentOffset(offset);
        // A hidden window (the ball after the game, still moving) is cut and drawn when
        // it shows again: nothing would show the work, and a withdrawn window is best
        // left alone by its program.
        if (!QtWindow::isVisible())
            return;
        applyShape();
        if (QtWindow::mask() != nothing()) {
            QtWindow::update(); // the picture moved within the window
            window_api::paintNow(*this);
        }
    }

    // The form's shape, and only what of the form lies inside the window. Sent to X only
    // when it changes: a ball wholly out of sight keeps the same empty shape tick after tick.
    void applyShape(bool evenIfUnchanged = false)
    {
        QRegion mask; // none: the whole window
        if (shape_ || !contentOffset_.isNull()) {
            const QRect window(QPoint(0, 0), QtWindow::size());
            mask = shape_ ? shape_->translated(contentOffset_) & window
                          : QRegion(window.translated(contentOffset_)) & window;
            if (mask.isEmpty())
                mask = nothing();
        }
        if (evenIfUnchanged || mask != QtWindow::mask())
            QtWindow::setMask(mask);
    }
    // Where the compositor draws no window's shape (sway's XWayland shows the whole
    // rectangle), the window gets an alpha channel and what lies outside its shape is
    // drawn clear. Only there: elsewhere the shape does it, with no blending at all.
    void seeThroughOutsideTheShape()
    {
        QSurfaceFormat format = QtWindow::format();
        format.setAlphaBufferSize(8);
        QtWindow::setFormat(format);
        seeThrough_ = true;
    }

    // To Qt an empty mask means no mask at all: a window that shows nothing is cut to a
    // pixel outside itself instead.
    static QRegion nothing() { return QRegion(-1, -1, 1, 1); }

    // Another client unmapped the window while the game shows it: shown anew where the
    // model has it, as the game showed it; with the keyboard if it had it. Hidden first,
    // so that Qt maps it (and a manager manages it) again.
    enum class Unmapped { Already, No };
    void showAgain(Unmapped unmapped = Unmapped::Already)
    {
        if (!QtWindow::isVisible() || backend_.hasQuit())
            return;
        const bool modal = window_api::modalityOf(*this) == Qt::ApplicationModal;
        const bool hadKeyboard = window_api::isActive(*this);
        core_.forgetPress();
        window_api::handBackToQt(*this, mover_);
        // Unmapped already, X tells of no unmap of this hide; mapped, it does.
        if (unmapped == Unmapped::Already)
            QtWindow::hide();
        else
            withdraw();
        requestedPlace_.reset();
        show(modal);
        if (hadKeyboard)
            focus();
    }

    // What the window manager reads as it maps the window: whether it is on the taskbar,
    // and that a frameless window has no shadow either.
    void describeToTheManager()
    {
        if (!form_.ShowInTaskbar)
            keepOffTaskbar(QtWindow::winId());
        if (form_.border == FormBorder::None)
            castNoShadow(QtWindow::winId());
    }

    // Hides the window: X tells of the unmap, which is the game's own, if X had it mapped.
    void withdraw()
    {
        if (window_api::isExposed(*this))
            ++ownUnmaps_;
        QtWindow::hide();
    }

    // Frameless windows that the game places stand unmanaged where the manager refuses
    // their places; from their first map where that is known (sway), but for a window in
    // the middle, where the manager puts it too: managed, it gets the keyboard from the
    // manager, which the game can then pass among its windows.
    bool standsUnmanaged() const
    {
        if (!cutAtTheEdges || form_.border != FormBorder::None)
            return false;
        return backend_.managerRefusesPlaces() ||
               (backend_.underCompositorsOwnManager() && !form_.inTheMiddle());
    }

    // Before the map: from then on X puts the window where it asks, with no manager in the
    // way. Qt may take it to stand where it was last asked to, not where the manager left
    // it (the mover keeps the window's structure events from Qt): it learns where it stands
    // first, or the move to the model's place would seem to have nothing to do.
    void becomeUnmanaged()
    {
        if constexpr (cutAtTheEdges) {
            if (QtWindow::flags() & Qt::BypassWindowManagerHint)
                return;
            QtWindow::setFlags(QtWindow::flags() | Qt::BypassWindowManagerHint);
            if (const std::optional<QPoint> at = placeOnScreen(*this))
                QtWindow::setPosition(*at);
            requestedPlace_.reset();
        }
    }

    // A window manager may map a frameless window elsewhere than asked (i3 puts it where
    // the client would be under a title bar and border it then does not draw; KWin at the
    // corner, placing it a moment later), yet follow a move of the mapped window. sway
    // puts it in the middle once it has mapped it, and leaves it there whatever the game
    // asks, answering nothing. So from its first frame on, the X server is asked where the
    // window stands, every little while for some seconds, and while it stands elsewhere it
    // is asked for its place again each time: a window that has stood at one same other
    // place often enough shows that the manager refuses (see PlacementRefusal).
    void keepPlaceAfterTheMap()
    {
        if (!placeCheckPending_)
            return;
        placeCheckPending_ = false;
        refusal_ = {};
        placeLooks_ = 0;
        lookedFor_ = requestedPlace_;
        lookWhereItStands();
    }

    void lookWhereItStands()
    {
        if constexpr (cutAtTheEdges) {
            if (!QtWindow::isVisible() || !requestedPlace_ ||
                (QtWindow::flags() & Qt::BypassWindowManagerHint))
                return;
            // A manager that frames a window the game shows frameless (awesome's title
            // bars) would carry its frame about with the ball: the game's frameless windows
            // stand unmanaged there, as where the manager refuses their places.
            if (framedByManager(*this)) {
                backend_.placesRefused();
                return;
            }
            const std::optional<QPoint> at = placeOnScreen(*this);
            if (!at)
                return;
            refusal_.answered(*requestedPlace_, *at);
            if (refusal_.refused()) {
                backend_.placesRefused();
                return;
            }
            if (++placeLooks_ >= placeLooksAtMost)
                return;
            // A window that the game moves meanwhile (the ball) is asked by the moves.
            if (refusal_.inDoubt() && requestedPlace_ == lookedFor_) {
                window_api::moveTo(*this, *requestedPlace_, mover_);
                mover_.flush();
            }
            lookedFor_ = requestedPlace_;
            placeLook_.start(placeLookMs);
        }
    }

    // Another client (or a window manager's Alt+drag) moved a window that the game places:
    // it goes back where the model has it, since there it counts (the hoop's rim scores
    // there, the ball bounces off the board there). Qt hears of a move only while the
    // mover does not hold the window: the ball, moved every tick, is put back by its ticks.
    // A manager that puts it at one same other place again and again refuses the game's
    // places (see PlacementRefusal). A window with a title bar (the entry and end screens)
    // is the player's to move: it goes back only if the manager placed it elsewhere as it
    // mapped it (awesome's placement takes no account of where a program asks).
    void putBackIfMovedElsewhere(QPoint at)
    {
        if (!QtWindow::isVisible() || !requestedPlace_ || at == *requestedPlace_ ||
            geometryPending_ || window_api::moveOnItsWay(*this, mover_))
            return;
        if constexpr (cutAtTheEdges) {
            refusal_.answered(*requestedPlace_, at);
            if (refusal_.refused()) {
                backend_.placesRefused();
                return;
            }
        } else if (std::chrono::steady_clock::now() - mappedAt_ > mapPlacementSpell) {
            return;
        } else if (backend_.desktop().underSway()) {
            // sway ignores the move, but takes its own command to the same end, once.
            if (!swayPlaced_ && QtWindow::windowHandle())
                swayPlaced_ = swayMoveWindow(
                    QtWindow::winId(), nativePlace(*QtWindow::windowHandle(), *requestedPlace_));
            return;
        }
        requestedPlace_.reset();
        geometryPending_ = true; // sent at the end of this round of events
    }
    static constexpr std::chrono::seconds mapPlacementSpell{2};

    // A manager that honours moves carries one out within the spell. A busy sway may take
    // a few seconds to put a window it has mapped in the middle, the window standing where
    // asked till then: the looks go on for some seconds whatever they see.
    static constexpr int placeLooksAtMost = 12;
    static constexpr int placeLookMs = 500;

    // The icon is no part of the picture, and it is the slow part of a new window: six
    // sizes decoded and then sent to X, up to 256 pixels square. It follows the window's
    // first frame instead of holding the frame back.
    void giveIconAfterTheFirstFrame()
    {
        if (iconGiven_)
            return;
        iconGiven_ = true;
        QTimer::singleShot(0, this, [this] { window_api::setIcon(*this, iconFor(form_.icon)); });
    }

    X11Mover mover_;
    bool geometryPending_ = false; // a move waits for the end of this round of events
    bool iconGiven_ = false;
    bool placeCheckPending_ = false; // mapped, and not yet checked where it landed
    PlacementRefusal refusal_;
    int placeLooks_ = 0;              // since it was last mapped
    std::optional<QPoint> lookedFor_; // the place asked for at the last look
    QTimer placeLook_;
    std::chrono::steady_clock::time_point mappedAt_;
    bool swayPlaced_ = false; // moved by sway's own command since the last map
    bool seeThrough_ = false; // drawn with an alpha channel, clear outside the shape
    int timesUnseen_ = 0;     // held unseen in an unmapped window, in this game
    int ownUnmaps_ = 0;       // hides of the game's own whose unmap X has yet to tell of
    std::optional<QPoint> requestedPlace_;
    std::optional<QPoint> offsetAfterTheMove_; // the looks for the move on its way
    std::optional<QRegion> shape_;             // the form's, in its own pixels
    QPoint contentOffset_;
};

} // namespace platform
