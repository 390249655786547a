#pragma once

#include "platform/backend.h"
#include "platform/placement.h"

#include <cstddef>
#include <vector>

namespace platform {

// A monitor as the system gives it: its bounds and work area in the desktop's device
// pixels, and its scale as a DPI (96 is 100%).
struct ScaledMonitor {
    DesktopRect bounds;
    DesktopRect workArea;
    int dpi = 96;
    bool operator==(const ScaledMonitor&) const = default;
};

// Monitors of different scales as one plane of logical pixels, where a window is as large
// on every monitor as its scale makes it there. Each monitor's logical size is its device
// size at its own scale; the primary's edges are its device edges at its scale, and every
// other monitor is laid beside the nearest monitor already laid, as far from it as on the
// device (at that monitor's scale): monitors that meet still meet, in whatever order and
// however their scales differ. With one scale it is the desktop's device plane at that scale.
class MonitorScales {
public:
    // `monitors`, the primary's first; none means a single monitor of 96 DPI at 0,0.
    explicit MonitorScales(std::vector<ScaledMonitor> monitors = {});

    std::size_t count() const { return monitors_.size(); }
    int dpi(std::size_t monitor) const { return monitors_[monitor].device.dpi; }
    // A monitor's bounds and work area in logical pixels.
    const DesktopRect& logicalBounds(std::size_t monitor) const { return monitors_[monitor].bounds; }
    const DesktopRect& logicalWorkArea(std::size_t monitor) const
    {
        return monitors_[monitor].workArea;
    }
    const DesktopRect& deviceWorkArea(std::size_t monitor) const
    {
        return monitors_[monitor].device.workArea;
    }
    // Every monitor's work area in logical pixels, the primary's first: the model's layout.
    std::vector<ScreenArea> workAreas() const;

    // The monitor a window of logical `rect` is drawn at the scale of: the one under its
    // centre (the first, where monitors overlap), or the nearest. A window has one size:
    // crossing between two scales, it takes the new one whole when its centre crosses.
    std::size_t monitorFor(const DesktopRect& rect) const;
    // A logical point on `monitor`'s scale in device pixels, and back; a length likewise.
    DesktopPoint toDevice(std::size_t monitor, DesktopPoint logical) const;
    DesktopPoint toLogical(std::size_t monitor, DesktopPoint device) const;
    int toDevice(std::size_t monitor, int length) const;
    int toLogical(std::size_t monitor, int length) const;

    bool operator==(const MonitorScales&) const = default;

private:
    struct Laid {
        ScaledMonitor device;
        DesktopRect bounds;   // logical
        DesktopRect workArea; // logical
        bool operator==(const Laid&) const = default;
    };
    void lay(std::size_t monitor, std::size_t beside);

    std::vector<Laid> monitors_;
};

} // namespace platform
