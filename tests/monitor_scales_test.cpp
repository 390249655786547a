// Monitors of different scales as the one plane of logical pixels the model plays on: where
// each monitor lies in it, and at which scale a window is drawn where.

#include "platform/monitor_scales.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::DesktopPoint;
using platform::DesktopRect;
using platform::MonitorScales;
using platform::ScaledMonitor;
using platform::ScreenArea;

// A monitor of `width` x `height` device pixels at `left`,`top`, all of it free.
ScaledMonitor monitor(int left, int top, int width, int height, int dpi)
{
    const DesktopRect bounds{left, top, left + width, top + height};
    return {bounds, bounds, dpi};
}

struct Layout {
    const char* what;
    std::vector<ScaledMonitor> monitors;
    std::vector<ScreenArea> logical; // every work area, the primary's first
};

class MonitorScalesLayout : public testing::TestWithParam<Layout> {};

TEST_P(MonitorScalesLayout, LaysEveryMonitorWhereItMeetsItsNeighbour)
{
    const Layout& layout = GetParam();
    EXPECT_EQ(MonitorScales(layout.monitors).workAreas(), layout.logical) << layout.what;
}

const ScaledMonitor taskbarBelow = {{0, 0, 1920, 1080}, {0, 0, 1920, 1020}, 144};

INSTANTIATE_TEST_SUITE_P(
    Layouts, MonitorScalesLayout,
    testing::Values(
        Layout{"one monitor at 100%", {monitor(0, 0, 1920, 1080, 96)}, {{0, 0, 1920, 1080}}},
        Layout{"one monitor at 150%", {monitor(0, 0, 1920, 1080, 144)}, {{0, 0, 1280, 720}}},
        Layout{"a taskbar at 150%", {taskbarBelow}, {{0, 0, 1280, 680}}},
        Layout{"one scale: the device plane at it",
               {monitor(0, 0, 1920, 1080, 144), monitor(1920, 90, 1500, 900, 144)},
               {{0, 0, 1280, 720}, {1280, 60, 1000, 600}}},
        Layout{"a monitor at 200% right of one at 100%",
               {monitor(0, 0, 1920, 1080, 96), monitor(1920, 0, 3840, 2160, 192)},
               {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}}},
        Layout{"a monitor at 200% left of one at 100%",
               {monitor(0, 0, 1920, 1080, 96), monitor(-3840, 0, 3840, 2160, 192)},
               {{0, 0, 1920, 1080}, {-1920, 0, 1920, 1080}}},
        Layout{"a primary at 200% with one at 100% on its right, 400 device pixels lower",
               {monitor(0, 0, 3840, 2160, 192), monitor(3840, 400, 1920, 1080, 96)},
               {{0, 0, 1920, 1080}, {1920, 200, 1920, 1080}}},
        Layout{"stacked, at 200% below one at 100%, offset",
               {monitor(0, 0, 1920, 1080, 96), monitor(100, 1080, 3840, 2160, 192)},
               {{0, 0, 1920, 1080}, {100, 1080, 1920, 1080}}},
        Layout{"a chain: the third meets the second's scaled edge, not its device place",
               {monitor(0, 0, 1920, 1080, 96), monitor(1920, 0, 3840, 2160, 192),
                monitor(5760, 0, 1920, 1080, 96)},
               {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}, {3840, 0, 1920, 1080}}},
        Layout{"listed far one first: laid beside the nearer after it",
               {monitor(0, 0, 1920, 1080, 96), monitor(5760, 0, 1920, 1080, 96),
                monitor(1920, 0, 3840, 2160, 192)},
               {{0, 0, 1920, 1080}, {3840, 0, 1920, 1080}, {1920, 0, 1920, 1080}}},
        Layout{"a gap, as wide as on the device at the primary's scale",
               {monitor(0, 0, 1920, 1080, 144), monitor(2070, 0, 1920, 1080, 96)},
               {{0, 0, 1280, 720}, {1380, 0, 1920, 1080}}},
        Layout{"a work area off its monitor's corner, at the monitor's own scale",
               {monitor(0, 0, 1920, 1080, 96),
                {{1920, 0, 5760, 2160}, {1920, 80, 5760, 2160}, 192}},
               {{0, 0, 1920, 1080}, {1920, 40, 1920, 1040}}},
        Layout{"no monitor at all: one at 100%", {}, {{0, 0, 0, 0}}}),
    [](const testing::TestParamInfo<Layout>& info) { return "case" + std::to_string(info.index); });

// Primary 1920x1080 at 100%, and at 200% a 3840x2160 on its right: logical 1920..3840.
MonitorScales twoScales()
{
    return MonitorScales({monitor(0, 0, 1920, 1080, 96), monitor(1920, 0, 3840, 2160, 192)});
}

TEST(MonitorScales, AWindowTakesTheScaleOfTheMonitorUnderItsCentreWhole)
{
    const MonitorScales scales = twoScales();
    struct Case {
        int left;
        std::size_t monitor;
    };
    for (const Case c : {Case{1000, 0}, Case{1887, 0}, Case{1888, 1}, Case{3000, 1},
                         Case{5000, 1} /* past the right: the nearest */}) {
        const DesktopRect window{c.left, 500, c.left + 64, 564};
        const std::size_t on = scales.monitorFor(window);
        EXPECT_EQ(on, c.monitor) << c.left;
        // One size at a time: the window's, at its monitor's scale.
        EXPECT_EQ(scales.toDevice(on, 64), c.monitor == 0 ? 64 : 128) << c.left;
    }
    // Above the desktop, over the second monitor's column: drawn at its scale.
    EXPECT_EQ(scales.monitorFor({2500, -300, 2564, -236}), 1u);
}

TEST(MonitorScales, TheEdgeTwoMonitorsShareIsOnePlaceOnTheDevice)
{
    const MonitorScales scales = twoScales();
    EXPECT_EQ(scales.toDevice(0, DesktopPoint{1920, 0}), (DesktopPoint{1920, 0}));
    EXPECT_EQ(scales.toDevice(1, DesktopPoint{1920, 0}), (DesktopPoint{1920, 0}));
    // Within the second monitor every logical pixel is two of the device's.
    EXPECT_EQ(scales.toDevice(1, DesktopPoint{2000, 300}), (DesktopPoint{2080, 600}));
    for (const DesktopPoint logical : {DesktopPoint{1920, 0}, DesktopPoint{2500, 700},
                                       DesktopPoint{3839, 1079}})
        EXPECT_EQ(scales.toLogical(1, scales.toDevice(1, logical)), logical);
}

TEST(MonitorScales, ADeviceWorkAreaOffTheOriginIsWhereTheModelCountsFrom)
{
    // A taskbar on the left at 150%: the model's corner is the work area's on both planes.
    const MonitorScales scales({{{0, 0, 1920, 1080}, {62, 0, 1920, 1080}, 144}});
    const DesktopRect& work = scales.logicalWorkArea(0);
    EXPECT_EQ(scales.toDevice(0, DesktopPoint{work.left, work.top}), (DesktopPoint{62, 0}));
    EXPECT_EQ(scales.toDevice(0, DesktopPoint{work.left + 10, work.top + 10}),
              (DesktopPoint{77, 15}));
}

} // namespace
