#pragma once

#include "platform/backend_guard.h"

#include "platform/realtime/wake_up.h"

#include <functional>
#include <memory>

namespace platform {

// Wakes the event loop at an instant of the steady clock, to the microsecond. Qt's own
// timers round every wait to whole milliseconds, so a 10 ms tick would come up to a
// millisecond late at random and the intervals between ticks would vary by twice that.
// On Linux a timerfd on the monotonic clock; elsewhere a precise QTimer.
class QtPreciseWake final : public WakeUp {
public:
    explicit QtPreciseWake(std::function<void()> onWake);
    ~QtPreciseWake() override;
    QtPreciseWake(const QtPreciseWake&) = delete;
    QtPreciseWake& operator=(const QtPreciseWake&) = delete;

    void wakeAt(Clock::time_point when) override;
    void cancel() override;

private:
    class Source;
    std::unique_ptr<Source> source_;
};

} // namespace platform
