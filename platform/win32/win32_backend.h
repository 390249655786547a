#pragma once

#include "platform/backend_guard.h"

#include "platform/backend.h"
#include "platform/realtime/paced_replay.h"
#include "platform/realtime/timer_scheduler.h"
#include "platform/win32/desktop.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <vector>

namespace platform {

class Win32Window;

// The backend that puts the windows on a Windows desktop with plain Win32 and GDI. One per
// program, on the thread that runs it; it must outlive the Program that uses it.
class Win32Backend final : public Backend, public ReplayHost {
public:
    explicit Win32Backend(HINSTANCE instance);
    ~Win32Backend() override;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    std::unique_ptr<FormPeer> createFormPeer(Form& form) override;
    std::unique_ptr<TimerPeer> createTimerPeer(Timer& timer) override;
    void runUntil(const std::function<bool()>& done) override;
    void conditionsChanged() override {} // every wait looks again after each message
    int messageBox(const MessageBoxRequest& request) override;
    void beep() override;
    std::string clipboardText() const override;
    void setClipboardText(const std::string& text) override;
    const ScreenLayout& screenLayout() const override;
    void quit(int status) override;

    // The main loop: until the program ends; its exit status.
    int exec();
    // ReplayHost
    bool hasQuit() const override { return quit_; }
    TimerScheduler& timers() override { return timers_; }
    bool answerOpenBox(int result) override;
    ScreenLayout workAreaSize() const override;
    void replayScreenChanged(ScreenLayout size) override { replayScreen_ = size; }
    std::unique_ptr<WakeUp> wakeUp(std::function<void()> onWake) override;
    void replayRoundPlayed() override { settle(); }

    HINSTANCE instance() const { return instance_; }
    const Win32Desktop& desktop() const { return desktop_; }
    // The hidden window that owns every game window kept off the taskbar.
    HWND owner() const { return owner_; }
    // The game's icon (resource 1), or null where the program has none.
    HICON icon(bool small) const { return small ? smallIcon_ : largeIcon_; }

    // Replays: the timers tick only when the player makes them, the model's screen is the
    // recorded one, the player's own input is refused but Escape, which calls `onEscape`.
    void replayOn(ScreenLayout recordedScreen, std::function<void()> onEscape);
    // The ball flies over every monitor: the model's screen holds their work areas.
    // Call before the program starts.
    void playOnAllMonitors();
    bool replaying() const { return replayScreen_.has_value(); }
    void escapeInReplay() const;
    // The innermost open message box, or null.
    static HWND openBox();

    // For the windows: those to take down at the end, to place anew when the screen changes.
    void windowCreated(Win32Window& window);
    void windowDestroyed(Win32Window& window);
    void windowShown(Win32Window& window);
    // Before the thread waits: windows moved in this round go to the screen once, where
    // they ended up, and the timers' next wake-up is set.
    void settle();
    // The work area or the monitors' scale changed: every window is placed anew.
    void displayChanged();
    // Ctrl+C or Ctrl+Break in the console, or the session ending: `stop` runs in the
    // message loop, where ending is safe (the program ends as EndProgram, or a replay stops).
    void onTermination(std::function<void()> stop);
    // Windows ends the process soon after the session's end has been told: what must
    // still be done (the kept game filed) goes here, after the program's end.
    std::function<void()> onSessionEnd;

private:
    // The model's screen follows the work area, told to the program between two events.
    void followTheScreen();
    // The desktop as the model is to have it: the primary's work area, and every
    // monitor's where the ball flies over all of them.
    ScreenLayout desktopScreen() const;
    static LRESULT CALLBACK ownerProcedure(HWND window, UINT message, WPARAM w, LPARAM l);
    HWND ownerForBox() const;

    HINSTANCE instance_;
    Win32Desktop desktop_;
    TimerScheduler timers_;
    HWND owner_ = nullptr;
    HICON largeIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    std::vector<Win32Window*> windows_; // the last shown last
    int openBoxes_ = 0;
    bool answeredByReplay_ = false;
    bool quit_ = false;
    int status_ = 0;
    std::optional<ScreenLayout> replayScreen_;
    ScreenLayout screen_; // the model's, as last told to the program
    bool allMonitors_ = false;
    std::function<void()> onEscape_;
    std::function<void()> onTermination_;
};

// Per-monitor DPI awareness (v2), should the program's manifest not have given it: on
// Windows before 10 1703, or a build without the manifest. Harmless when it has.
void becomePerMonitorAware();

} // namespace platform
