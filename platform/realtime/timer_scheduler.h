#pragma once

#include "platform/backend_guard.h"

#include "platform/realtime/wake_up.h"
#include "platform/timer_schedule.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// The model's timer schedule on the real clock, with one precise wake-up: the program
// wakes once for all the ticks due together, at the instant they are due.
//
// For the timers, time stands still within a round of events, as it does on the headless
// backend's virtual clock: timers started in one round (the game's windows loading one
// after another when the player starts a game, which takes a few milliseconds) share their
// phase, and their ticks come in one wake-up instead of one each.
class TimerScheduler {
public:
    TimerScheduler(const WakeUp::Make& makeWakeUp, TimerListener* listener);
    TimerScheduler(const TimerScheduler&) = delete;
    TimerScheduler& operator=(const TimerScheduler&) = delete;

    std::unique_ptr<TimerPeer> createPeer(Timer& timer) { return schedule_.createPeer(timer); }
    // A replay's ticks: see TimerSchedule::drive.
    void drive() { schedule_.drive(); }
    bool canTick(const Timer& timer) const { return schedule_.canTick(timer); }
    void tick(Timer& timer) { schedule_.tick(timer); }
    // At the end of every round of events, and before the thread waits inside a handler
    // (a message box, a modal window): the ticks scheduled so far in this round get their
    // wake-up, so that they come meanwhile; the next round has a time of its own.
    void settle();

    // After every round of ticks fired, before the thread waits again.
    std::function<void()> onRoundEnd;

private:
    std::int64_t roundMs();
    void scheduled();
    void rearm();
    void fireDue();

    std::optional<std::int64_t> roundMs_; // the time of this round, once asked
    std::unique_ptr<WakeUp> wake_;
    TimerSchedule schedule_;
    std::int64_t armedFor_ = -1; // the due time the wake-up is set for, if any
    int firing_ = 0;             // fireDue calls under way (a handler's box nests one)
    bool rearmPending_ = false;
};

} // namespace platform
