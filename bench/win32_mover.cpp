// A bare Win32 program: one 64 x 64 frameless pop-up window, named "Win32 mover", moved a
// given number of times a second, bouncing around the screen. The floor for the game on
// Windows (bench/windows_game.sh): it is woken the way the game's timers wake it, by a
// helper thread that waits on a high-resolution waitable timer and posts one message to a
// window of the UI thread (platform/win32/precise_wake), so that the floor pays what the
// game pays for a tick and nothing more. SetTimer would be cheaper per tick, but it rounds
// to the system tick unless the resolution is raised, and it is not what the game does.
// At exit it prints its tick statistics to stderr as the game does (ORVANTA_TICK_STATS).
// usage: win32_mover [--rate N] [--seconds S]
//   --rate N      moves a second (100)
//   --seconds S   how long to run; 0 (the default) runs until its window is closed

#include <windows.h>

#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

// Debian 12's mingw-w64 headers predate it.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr UINT wakeMessage = WM_APP + 1;
constexpr int size = 64;

struct Mover {
    HWND window = nullptr;
    HANDLE timer = nullptr;
    HANDLE stop = nullptr;
    std::atomic<bool> posted{false};
    Clock::duration period{};
    Clock::time_point start, next, end;
    bool endless = true;
    int x = 0, y = 0, dx = 7, dy = 5, width = 0, height = 0;
    std::vector<long long> intervalsUs;
    Clock::time_point lastTick;
    bool ticked = false;
};

Mover mover;

// As the game's wake-up: the high-resolution kind where Windows has it; else an ordinary
// timer with the system tick raised to one millisecond.
HANDLE createTimer()
{
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
    if (timer)
        return timer;
    timeBeginPeriod(1);
    return CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
}

void wakeAt(Clock::time_point when)
{
    const auto wait =
        std::chrono::duration_cast<std::chrono::nanoseconds>(when - Clock::now()).count();
    LARGE_INTEGER due;
    due.QuadPart = -std::max<long long>(1, wait / 100);
    SetWaitableTimer(mover.timer, &due, 0, nullptr, nullptr, FALSE);
}

void waitForTimer()
{
    const HANDLE handles[] = {mover.stop, mover.timer};
    while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        if (!mover.posted.exchange(true))
            PostMessageW(mover.window, wakeMessage, 0, 0);
    }
}

void step()
{
    mover.x += mover.dx;
    mover.y += mover.dy;
    if (mover.x < 0 || mover.x > mover.width - size)
        mover.dx = -mover.dx, mover.x += 2 * mover.dx;
    if (mover.y < 0 || mover.y > mover.height - size)
        mover.dy = -mover.dy, mover.y += 2 * mover.dy;
    SetWindowPos(mover.window, nullptr, mover.x, mover.y, 0, 0,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
}

// A late tick keeps the phase: the ticks missed meanwhile are dropped, as the game's are.
void tick()
{
    const Clock::time_point now = Clock::now();
    if (mover.ticked)
        mover.intervalsUs.push_back(
            std::chrono::duration_cast<std::chrono::microseconds>(now - mover.lastTick).count());
    mover.lastTick = now;
    mover.ticked = true;
    step();
    if (!mover.endless && now >= mover.end) {
        DestroyWindow(mover.window);
        return;
    }
    do
        mover.next += mover.period;
    while (mover.next <= now);
    wakeAt(mover.next);
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case wakeMessage:
        mover.posted = false;
        tick();
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, w, l);
    }
}

void report()
{
    using namespace std::chrono;
    std::vector<long long> sorted = mover.intervalsUs;
    std::sort(sorted.begin(), sorted.end());
    const double running = duration<double>(mover.lastTick - mover.start).count();
    const double nominal = running / duration<double>(mover.period).count();
    const long long ticks = static_cast<long long>(sorted.size()) + (mover.ticked ? 1 : 0);
    const double p99 = sorted.empty() ? 0 : sorted[(sorted.size() - 1) * 99 / 100] / 1e3;
    std::fprintf(stderr,
                 "tick-stats timer win32_mover interval_ms=%lld ticks=%lld nominal=%.0f "
                 "fidelity=%.2f%% p99_ms=%.2f max_ms=%.2f\n",
                 static_cast<long long>(duration_cast<milliseconds>(mover.period).count()), ticks,
                 nominal, nominal > 0 ? 100.0 * ticks / nominal : 0.0, p99,
                 sorted.empty() ? 0.0 : sorted.back() / 1e3);
}

bool readArguments(int argc, char* argv[], double& rate, double& seconds)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rate") && i + 1 < argc)
            rate = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else
            return false;
    }
    return rate > 0 && seconds >= 0;
}

} // namespace

int main(int argc, char* argv[])
{
    double rate = 100, seconds = 0;
    if (!readArguments(argc, argv, rate, seconds)) {
        std::fprintf(stderr, "usage: win32_mover [--rate N] [--seconds S]\n");
        return 2;
    }
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW definition{};
    definition.cbSize = sizeof definition;
    definition.lpfnWndProc = windowProcedure;
    definition.hInstance = instance;
    definition.hbrBackground = CreateSolidBrush(RGB(0xe0, 0x70, 0x20)); // orange
    definition.lpszClassName = L"Win32Mover";
    RegisterClassExW(&definition);
    mover.width = GetSystemMetrics(SM_CXSCREEN);
    mover.height = GetSystemMetrics(SM_CYSCREEN);
    mover.x = mover.width / 3;
    mover.y = mover.height / 3;
    mover.window = CreateWindowExW(0, L"Win32Mover", L"Win32 mover", WS_POPUP | WS_VISIBLE, mover.x,
                                   mover.y, size, size, nullptr, nullptr, instance, nullptr);
    if (!mover.window) {
        std::fprintf(stderr, "win32_mover: cannot create the window\n");
        return 1;
    }
    mover.timer = createTimer();
    mover.stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    mover.period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / rate));
    mover.endless = seconds <= 0;
    mover.start = mover.next = Clock::now();
    mover.end = mover.start +
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::thread waiter(waitForTimer);
    mover.next += mover.period;
    wakeAt(mover.next);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    SetEvent(mover.stop);
    waiter.join();
    report();
    return 0;
}
