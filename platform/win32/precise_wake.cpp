#include "platform/win32/precise_wake.h"

#include <mmsystem.h>

#include <algorithm>

// Debian 12's mingw-w64 headers predate it.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace platform {

namespace {

constexpr UINT wakeMessage = WM_APP + 1;
constexpr wchar_t windowClass[] = L"OrvantaPreciseWake";

void registerWindowClass(WNDPROC procedure)
{
    static const bool registered = [procedure] {
        WNDCLASSEXW definition{};
        definition.cbSize = sizeof definition;
        definition.lpfnWndProc = procedure;
        definition.hInstance = GetModuleHandleW(nullptr);
        definition.lpszClassName = windowClass;
        return RegisterClassExW(&definition) != 0;
    }();
    (void)registered;
}

// The high-resolution kind where Windows has it; else an ordinary timer, whose waits then
// follow the system tick: one millisecond, once asked for.
HANDLE createTimer(bool& highResolution)
{
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
    highResolution = timer != nullptr;
    if (timer)
        return timer;
    timeBeginPeriod(1);
    return CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
}

} // namespace

Win32PreciseWake::Win32PreciseWake(std::function<void()> onWake) : onWake_(std::move(onWake))
{
    registerWindowClass(&Win32PreciseWake::windowProcedure);
    window_ = CreateWindowExW(0, windowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    timer_ = createTimer(highResolution_);
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    waiter_ = std::thread([this] { waitForTimer(); });
}

Win32PreciseWake::~Win32PreciseWake()
{
    SetEvent(stop_);
    waiter_.join();
    CloseHandle(stop_);
    CloseHandle(timer_);
    if (!highResolution_)
        timeEndPeriod(1);
    DestroyWindow(window_);
}

void Win32PreciseWake::wakeAt(Clock::time_point when)
{
    using namespace std::chrono;
    // A relative due time, in 100 ns units and negative; the steady clock is the
    // performance counter, which the waitable timer does not count on.
    const auto wait = duration_cast<nanoseconds>(when - Clock::now()).count();
    LARGE_INTEGER due;
    due.QuadPart = -std::max<long long>(1, wait / 100);
    SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
}

void Win32PreciseWake::cancel() { CancelWaitableTimer(timer_); }

void Win32PreciseWake::waitForTimer()
{
    const HANDLE handles[] = {stop_, timer_};
    while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        // Coalesced: a UI thread busy in a long handler finds one wake-up, not a pile.
        if (!posted_.exchange(true))
            PostMessageW(window_, wakeMessage, 0, 0);
    }
}

LRESULT CALLBACK Win32PreciseWake::windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message != wakeMessage)
        return DefWindowProcW(window, message, w, l);
    auto* wake = reinterpret_cast<Win32PreciseWake*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (wake) {
        wake->posted_ = false;
        wake->onWake_();
    }
    return 0;
}

} // namespace platform
