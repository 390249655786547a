#pragma once

#include "platform/backend_guard.h"

#include "platform/backend.h"
#include "platform/qt/desktop.h"
#include "platform/realtime/paced_replay.h"
#include "platform/realtime/timer_scheduler.h"

#include <QObject>
#include <QTimer>
#include <QtGui/qwindowdefs.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QEventLoop;
class QMessageBox;

namespace platform {

class FormWindow;
class ReplayInputRefusal;

// A window peer as the backend sees it: the X window under it may be destroyed by someone
// else (`xdotool windowclose`, a client killing windows), and Qt does not notice.
class NativeWindowPeer : public FormPeer {
public:
    virtual WId nativeId() const = 0;
    // Puts a new native window where the lost one was, then passes the loss on as a close
    // request: the program decides what that means.
    virtual void windowLost() = 0;
    // The window manager has been seen to refuse the places the game gives its windows.
    virtual void placesRefused() = 0;
    // X unmapped the window: at the game's own hide, or at another client's word while the
    // game shows it, when it shows again where the model has it.
    virtual void windowUnmapped() = 0;
    // Whether the game has the window shown, frameless: one that must never stand unseen.
    virtual bool keptInSight() const = 0;
    // X has the window mapped, but held in a window that is unmapped: it is not seen.
    virtual void windowUnseen() = 0;
};

// The backend that puts the windows on a real screen with Qt Widgets. Construct it once
// the QApplication exists; it must outlive the Program that uses it.
class QtBackend final : public Backend, public ReplayHost {
public:
    QtBackend();
    ~QtBackend() override;
    QtBackend(const QtBackend&) = delete;
    QtBackend& operator=(const QtBackend&) = delete;

    std::unique_ptr<FormPeer> createFormPeer(Form& form) override;
    std::unique_ptr<TimerPeer> createTimerPeer(Timer& timer) override;
    void runUntil(const std::function<bool()>& done) override;
    void conditionsChanged() override;
    int messageBox(const MessageBoxRequest& request) override;
    void beep() override;
    std::string clipboardText() const override;
    void setClipboardText(const std::string& text) override;
    const ScreenLayout& screenLayout() const override;
    void quit(int status) override;

    // ReplayHost
    bool hasQuit() const override { return quit_; }
    TimerScheduler& timers() override { return timers_; }
    bool answerOpenBox(int result) override;
    ScreenLayout workAreaSize() const override;
    void replayScreenChanged(ScreenLayout size) override { replayScreen_ = size; }
    std::unique_ptr<WakeUp> wakeUp(std::function<void()> onWake) override;

    // For the window peers: where the model's positions are on the desktop.
    const QtDesktop& desktop() const { return desktop_; }
    // Before a window shows: a panel may have come where the manager publishes no work area.
    void recheckWorkArea() { desktop_.recheckStruts(); }
    // Replays: the timers tick only when the player makes them, the model's screen is the
    // recorded one, and the player's own input is refused but for Escape (`onEscape`).
    // Call before the program starts.
    void replayOn(ScreenLayout recordedScreen, std::function<void()> onEscape);
    bool replaying() const { return replayScreen_.has_value(); }
    // The ball flies over every monitor: the model's screen holds their work areas.
    // Call before the program starts.
    void playOnAllMonitors();

    // The desktop's end of the program: SIGINT, SIGTERM and a hang-up call `stop`, and the
    // session's end `onSessionEnd`, before the program goes; exec() runs the event loop.
    void onTermination(std::function<void()> stop);
    std::function<void()> onSessionEnd;
    int exec();

    // Where the window manager refuses to put a frameless window where the game places it,
    // or frames it, the game's frameless windows stand unmanaged (override-redirect) from
    // then on: X puts them where they ask, as they are. Told by the first window that sees
    // the refusal.
    void placesRefused();
    bool managerRefusesPlaces() const { return placesRefused_; }
    // The X window managers of sway and weston float every window they manage where they
    // like, refusing its moves, and show each X window as its whole rectangle: their
    // XWayland takes a window's shape only for where the pointer reaches it. Known from
    // the start (no news to be found window by window): there the frameless windows stand
    // unmanaged from their first map, and what lies outside a shape is drawn clear.
    // weston takes a window for unmanaged only if it was so when created, and draws one
    // made so later where it was mapped, whatever X does with it after.
    bool underCompositorsOwnManager() const { return desktop_.underSway() || underWeston_; }
    // A window that must never stand unseen is shown: the server is asked after it.
    void keepInSight();
    // Raises the open message boxes, the last opened on top, above every other window.
    void raiseOpenBoxes();

    // For the window peers: the windows to take down when the program ends.
    void windowCreated(NativeWindowPeer& window);
    void windowDestroyed(NativeWindowPeer& window);

private:
    void nativeWindowDestroyed(WId id);
    void nativeWindowUnmapped(WId id);
    QMessageBox* openBox(WId id) const;
    void lookForUnseenWindows();
    void followTheScreen();
    // The desktop as the model is to have it: the primary's work area, and every
    // monitor's where the ball flies over all of them.
    ScreenLayout desktopScreen() const;
    // Calls `tell` on the window whose native window is `id`, from the event loop rather
    // than inside Qt's handling of an X event, if it still has that native window then.
    void tellFromTheEventLoop(WId id, void (NativeWindowPeer::*tell)());

    struct Wait {
        QEventLoop& loop;
        const std::function<bool()>& done;
        bool released = false; // quit by conditionsChanged, not by the application leaving
    };

    TimerScheduler timers_;
    QObject roundEnd_; // for as long as the timers live
    QtDesktop desktop_;
    std::vector<Wait*> waits_; // innermost last
    std::vector<NativeWindowPeer*> windows_;
    std::vector<QMessageBox*> openBoxes_;
    // The context of what the backend posts to itself: what has not run when it goes,
    // goes with it.
    QObject posted_;
    QTimer sightCheck_;
    bool quit_ = false;
    bool placesRefused_ = false;
    bool allMonitors_ = false;
    const bool underWeston_;
    std::optional<ScreenLayout> replayScreen_;
    ScreenLayout screen_; // the model's, as last told to the program
    std::unique_ptr<ReplayInputRefusal> replayInput_;
};

} // namespace platform
