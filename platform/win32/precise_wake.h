#pragma once

#include "platform/backend_guard.h"

#include "platform/realtime/wake_up.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

namespace platform {

// Wakes the UI thread at an instant of the steady clock. USER timers (SetTimer) round a
// wait up to the system tick, 15.6 ms unless someone raised the timer resolution, so a
// 10 ms tick would come every other 15.6 ms. A helper thread waits on a high-resolution
// waitable timer instead and posts one message to a window of the UI thread: a window,
// not the thread, so that the modal loops of message boxes and menus dispatch it too. At
// most one such message is ever in the queue.
class Win32PreciseWake final : public WakeUp {
public:
    explicit Win32PreciseWake(std::function<void()> onWake);
    ~Win32PreciseWake() override;
    Win32PreciseWake(const Win32PreciseWake&) = delete;
    Win32PreciseWake& operator=(const Win32PreciseWake&) = delete;

    void wakeAt(Clock::time_point when) override;
    void cancel() override;
    // Whether the timer is of the high-resolution kind (Windows 10 1803 and later).
    bool highResolution() const { return highResolution_; }

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l);
    void waitForTimer();

    std::function<void()> onWake_;
    HWND window_ = nullptr; // message-only, on the UI thread
    HANDLE timer_ = nullptr;
    HANDLE stop_ = nullptr;
    bool highResolution_ = false;
    std::atomic<bool> posted_{false};
    std::thread waiter_;
};

} // namespace platform
