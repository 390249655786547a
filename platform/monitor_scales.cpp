#include "platform/monitor_scales.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace platform {

namespace {

// `value` * `numerator` / `denominator`, rounded half away from zero, as Windows' MulDiv.
int scaled(int value, int numerator, int denominator)
{
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    const std::int64_t half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : -((-product + half) / denominator));
}

int toLogicalAt(int dpi, int device) { return scaled(device, 96, dpi); }

// How far apart two rectangles are on the device: 0 where they meet or overlap.
std::int64_t gapBetween(const DesktopRect& a, const DesktopRect& b)
{
    const std::int64_t across = std::max({a.left - b.right, b.left - a.right, 0});
    const std::int64_t down = std::max({a.top - b.bottom, b.top - a.bottom, 0});
    return across * across + down * down;
}

// Where a monitor's logical span of `length` starts on one axis, beside a laid monitor
// whose device span is [near, far) and logical span [logicalNear, logicalFar): its device
// distance from that monitor's nearer edge, at that monitor's scale.
int startBeside(int start, int end, int near, int far, int logicalNear, int logicalFar, int length,
                int besideDpi)
{
    if (start >= far)
        return logicalFar + toLogicalAt(besideDpi, start - far);
    if (end <= near)
        return logicalNear - toLogicalAt(besideDpi, near - end) - length;
    return logicalNear + toLogicalAt(besideDpi, start - near);
}

} // namespace

MonitorScales::MonitorScales(std::vector<ScaledMonitor> monitors)
{
    if (monitors.empty())
        monitors.push_back({});
    for (ScaledMonitor& monitor : monitors) {
        if (monitor.dpi <= 0)
            monitor.dpi = 96;
        monitors_.push_back({monitor, {}, {}});
    }
    const ScaledMonitor& primary = monitors_.front().device;
    const int dpi = primary.dpi;
    monitors_.front().bounds = {toLogicalAt(dpi, primary.bounds.left),
                                toLogicalAt(dpi, primary.bounds.top),
                                toLogicalAt(dpi, primary.bounds.right),
                                toLogicalAt(dpi, primary.bounds.bottom)};
    std::vector<bool> laid(monitors_.size(), false);
    laid.front() = true;
    lay(0, 0);
    // Nearest first: each monitor beside the laid one it is nearest on the device.
    for (std::size_t round = 1; round < monitors_.size(); ++round) {
        std::size_t next = 0, beside = 0;
        std::int64_t best = std::numeric_limits<std::int64_t>::max();
        for (std::size_t m = 0; m < monitors_.size(); ++m)
            for (std::size_t n = 0; n < monitors_.size() && !laid[m]; ++n)
                if (laid[n]) {
                    const std::int64_t gap =
                        gapBetween(monitors_[m].device.bounds, monitors_[n].device.bounds);
                    if (gap < best) {
                        best = gap;
                        next = m;
                        beside = n;
                    }
                }
        laid[next] = true;
        lay(next, beside);
    }
}

// Lays `monitor` beside `beside` (itself for the primary, already laid) and its work area
// within it, at its own scale.
void MonitorScales::lay(std::size_t monitor, std::size_t beside)
{
    Laid& laying = monitors_[monitor];
    const ScaledMonitor& device = laying.device;
    const int dpi = device.dpi;
    if (monitor != beside) {
        const Laid& other = monitors_[beside];
        const DesktopRect& near = other.device.bounds;
        const int width = toLogicalAt(dpi, device.bounds.right - device.bounds.left);
        const int height = toLogicalAt(dpi, device.bounds.bottom - device.bounds.top);
        const int left =
            startBeside(device.bounds.left, device.bounds.right, near.left, near.right,
                        other.bounds.left, other.bounds.right, width, other.device.dpi);
        const int top =
            startBeside(device.bounds.top, device.bounds.bottom, near.top, near.bottom,
                        other.bounds.top, other.bounds.bottom, height, other.device.dpi);
        laying.bounds = {left, top, left + width, top + height};
    }
    const DesktopRect& work = device.workArea;
    const int left = laying.bounds.left + toLogicalAt(dpi, work.left - device.bounds.left);
    const int top = laying.bounds.top + toLogicalAt(dpi, work.top - device.bounds.top);
    laying.workArea = {left, top, left + toLogicalAt(dpi, work.right - work.left),
                       top + toLogicalAt(dpi, work.bottom - work.top)};
}

std::vector<ScreenArea> MonitorScales::workAreas() const
{
    std::vector<ScreenArea> areas;
    for (const Laid& monitor : monitors_) {
        const DesktopRect& work = monitor.workArea;
        if (areas.empty() || !work.isEmpty()) // the primary's, even empty: the model's screen
            areas.push_back({work.left, work.top, work.right - work.left, work.bottom - work.top});
    }
    return areas;
}

std::size_t MonitorScales::monitorFor(const DesktopRect& rect) const
{
    // Doubled, so that the centre of an odd size stays whole.
    const std::int64_t x = static_cast<std::int64_t>(rect.left) + rect.right;
    const std::int64_t y = static_cast<std::int64_t>(rect.top) + rect.bottom;
    std::size_t nearest = 0;
    std::int64_t nearestGap = std::numeric_limits<std::int64_t>::max();
    for (std::size_t m = 0; m < monitors_.size(); ++m) {
        const DesktopRect& b = monitors_[m].bounds;
        const std::int64_t left = b.left, right = b.right, top = b.top, bottom = b.bottom;
        const std::int64_t across = std::max<std::int64_t>({2 * left - x, x - 2 * right + 1, 0});
        const std::int64_t down = std::max<std::int64_t>({2 * top - y, y - 2 * bottom + 1, 0});
        const std::int64_t gap = across * across + down * down;
        if (gap == 0)
            return m;
        if (gap < nearestGap) {
            nearestGap = gap;
            nearest = m;
        }
    }
    return nearest;
}

// Counted from the monitor's work area, whose corner is where the two planes are tied.
DesktopPoint MonitorScales::toDevice(std::size_t monitor, DesktopPoint logical) const
{
    const Laid& m = monitors_[monitor];
    return {m.device.workArea.left + toDevice(monitor, logical.x - m.workArea.left),
            m.device.workArea.top + toDevice(monitor, logical.y - m.workArea.top)};
}

DesktopPoint MonitorScales::toLogical(std::size_t monitor, DesktopPoint device) const
{
    const Laid& m = monitors_[monitor];
    return {m.workArea.left + toLogical(monitor, device.x - m.device.workArea.left),
            m.workArea.top + toLogical(monitor, device.y - m.device.workArea.top)};
}

int MonitorScales::toDevice(std::size_t monitor, int length) const
{
    return scaled(length, dpi(monitor), 96);
}

int MonitorScales::toLogical(std::size_t monitor, int length) const
{
    return toLogicalAt(dpi(monitor), length);
}

} // namespace platform
