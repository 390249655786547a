#pragma once

#include "platform/backend_guard.h"

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

// Wakes the program's event loop at an instant of the steady clock, as precisely as its
// window system allows: each backend has its own.
class WakeUp {
public:
    using Clock = std::chrono::steady_clock;
    // A backend's wake-up that calls `onWake` on the event loop's thread.
    using Make = std::function<std::unique_ptr<WakeUp>(std::function<void()> onWake)>;

    virtual ~WakeUp() = default;
    // Replaces any wake-up asked before; one in the past wakes at once.
    virtual void wakeAt(Clock::time_point when) = 0;
    virtual void cancel() = 0;
};

} // namespace platform
