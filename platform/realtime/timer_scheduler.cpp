#include "platform/realtime/timer_scheduler.h"

#include <chrono>
#include <type_traits>

namespace platform {

using namespace std::chrono;

// The schedule keeps the steady clock's ms, the clock the wake-up is set on.
static_assert(std::is_same_v<WakeUp::Clock, steady_clock>);

TimerScheduler::TimerScheduler(const WakeUp::Make& makeWakeUp, TimerListener* listener)
    : wake_(makeWakeUp([this] { fireDue(); })), schedule_([this] { return roundMs(); }, listener)
{
    schedule_.onScheduled = [this] { scheduled(); };
}

std::int64_t TimerScheduler::roundMs()
{
    if (!roundMs_)
        roundMs_ = TimerSchedule::steadyClockMs();
    return *roundMs_;
}

// Each tick fired schedules its timer's next: the wake-up is set once, after the round,
// not once per timer.
void TimerScheduler::scheduled()
{
    if (firing_ > 0)
        rearmPending_ = true;
    else
        rearm();
}

void TimerScheduler::settle()
{
    roundMs_.reset();
    if (rearmPending_)
        rearm();
}

void TimerScheduler::rearm()
{
    rearmPending_ = false;
    const std::optional<std::int64_t> due = schedule_.nextDue();
    if (!due) {
        if (armedFor_ >= 0)
            wake_->cancel();
        armedFor_ = -1;
        return;
    }
    if (*due == armedFor_)
        return;
    armedFor_ = *due;
    wake_->wakeAt(WakeUp::Clock::time_point(milliseconds(*due)));
}

void TimerScheduler::fireDue()
{
    armedFor_ = -1; // spent
    roundMs_.reset(); // a wake-up begins a round
    ++firing_;
    const std::int64_t now = schedule_.nowMs();
    for (auto due = schedule_.nextDue(); due && *due <= now; due = schedule_.nextDue())
        schedule_.fireNext();
    --firing_;
    rearm();
    if (onRoundEnd)
        onRoundEnd();
}

} // namespace platform
