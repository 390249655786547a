#pragma once

#include "platform/backend_guard.h"

#include <windows.h>

#include "platform/backend.h"

#include <cstdint>
#include <vector>

namespace platform {

// The model's screen is the primary monitor's work area (what the taskbar leaves free of
// it): every position of the model counts from its top-left corner, and its size is the
// model's Screen, in logical pixels. The one place that maps the model's pixels to the
// desktop's device pixels, at the primary monitor's scale.
class Win32Desktop {
public:
    Win32Desktop() { refresh(); }

    // Reads the work area and the scale again; true if either changed.
    bool refresh();

    int dpi() const { return dpi_; }
    double scale() const { return dpi_ / 96.0; }
    // Logical pixels to device pixels, and back.
    int toDevice(int logical) const { return MulDiv(logical, dpi_, 96); }
    int toLogical(int device) const { return MulDiv(device, 96, dpi_); }
    // The work area in logical pixels.
    SIZE workAreaSize() const { return {toLogical(width(area_)), toLogical(height(area_))}; }
    // Every monitor's work area in logical pixels of the desktop, the primary's first, all
    // at the primary monitor's scale: the desktop is one plane to the model.
    std::vector<ScreenArea> monitorAreas() const;
    // Where a window of `size` (device pixels) whose model corner is at `model` (logical)
    // stands on the desktop, in device pixels. Windows lets a pop-up stand past the
    // screen's edges: the ball flying above the top shows cut there, as the model has it.
    // But placed for the first time since the monitors changed (`placedIn` keeps when it
    // last was), a window that no monitor would show is brought onto the work area.
    POINT place(POINT model, SIZE size, std::uint64_t& placedIn) const;

private:
    static int width(const RECT& r) { return r.right - r.left; }
    static int height(const RECT& r) { return r.bottom - r.top; }

    RECT area_{};
    int dpi_ = 96;
    std::uint64_t generation_ = 0; // counts the changes of the work area and the scale
};

// The primary monitor's DPI for a per-monitor aware program (the system's before
// Windows 8.1).
int primaryMonitorDpi();

} // namespace platform
