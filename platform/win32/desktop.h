#pragma once

#include "platform/backend_guard.h"

#include <windows.h>

#include "platform/backend.h"
#include "platform/monitor_scales.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The model's screen is the primary monitor's work area (what the taskbar leaves free of
// it): every position of the model counts from its top-left corner, and its size is the
// model's Screen, in logical pixels. The one place that maps the model's pixels to the
// desktop's device pixels: a window is drawn at the scale of the monitor under its centre,
// so that it has its size there as the player set it, and one size at a time.
class Win32Desktop {
public:
    Win32Desktop() { refresh(); }

    // Reads the monitors, their work areas and scales again; true if any changed.
    bool refresh();

    // The work area in logical pixels.
    SIZE workAreaSize() const;
    // Every monitor's work area in logical pixels of the desktop, the primary's first: the
    // desktop is one plane to the model.
    std::vector<ScreenArea> monitorAreas() const { return scales_.workAreas(); }

    // The monitor whose scale a window of `size` (logical) at the model's `corner` has.
    std::size_t monitorFor(POINT corner, SIZE size) const;
    int dpi(std::size_t monitor) const { return scales_.dpi(monitor); }
    int toDevice(std::size_t monitor, int logical) const
    {
        return scales_.toDevice(monitor, logical);
    }
    // Where a window of `size` (device pixels) whose model corner is at `corner` stands on
    // the desktop at `monitor`'s scale, in device pixels. Windows lets a pop-up stand past
    // the screen's edges: the ball flying above the top shows cut there, as the model has
    // it. But placed for the first time since the monitors changed (`placedIn` keeps when
    // it last was), a window that no monitor would show is brought onto the work area.
    POINT place(std::size_t monitor, POINT corner, SIZE size, std::uint64_t& placedIn) const;

private:
    // The model's point in the desktop's logical plane.
    DesktopPoint onDesktop(POINT corner) const;

    MonitorScales scales_;
    std::uint64_t generation_ = 0; // counts the changes of the monitors
};

} // namespace platform
