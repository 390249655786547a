#include "platform/win32/desktop.h"

#include "platform/placement.h"

namespace platform {

namespace {

// A monitor's DPI for a per-monitor aware program (the system's before Windows 8.1).
int monitorDpi(HMONITOR monitor)
{
    // shcore's GetDpiForMonitor, looked up: Windows 7 has no such library.
    using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto getDpiForMonitor = [] {
        HMODULE shcore = LoadLibraryW(L"shcore.dll");
        return shcore ? reinterpret_cast<GetDpiForMonitorFunction>(
                            reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                      : nullptr;
    }();
    if (getDpiForMonitor) {
        constexpr int effectiveDpi = 0; // MDT_EFFECTIVE_DPI
        UINT x = 96, y = 96;
        if (SUCCEEDED(getDpiForMonitor(monitor, effectiveDpi, &x, &y)) && x > 0)
            return static_cast<int>(x);
    }
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

DesktopRect desktopRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The primary monitor. Windows keeps SPI_GETWORKAREA and the monitor's own work area the
// same; Wine 8 updates the one at a change of resolution and the other at a change of the
// work area, so the part they share is what is free of the taskbar on the screen as it is
// now.
ScaledMonitor primaryMonitor()
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const HMONITOR primary = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT bounds = area;
    if (GetMonitorInfoW(primary, &info) && !IsRectEmpty(&info.rcWork)) {
        area = info.rcWork;
        bounds = info.rcMonitor;
    }
    RECT system{}, shared{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &system, 0) &&
        IntersectRect(&shared, &area, &system))
        area = shared;
    return {desktopRect(bounds), desktopRect(area), monitorDpi(primary)};
}

// Every monitor, the primary's first; those without a work area left out.
std::vector<ScaledMonitor> monitors()
{
    struct Search {
        HMONITOR primary;
        std::vector<ScaledMonitor> found;
    } search{MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), {primaryMonitor()}};
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            MONITORINFO info{};
            info.cbSize = sizeof info;
            if (monitor != s.primary && GetMonitorInfoW(monitor, &info) &&
                !IsRectEmpty(&info.rcWork))
                s.found.push_back(
                    {desktopRect(info.rcMonitor), desktopRect(info.rcWork), monitorDpi(monitor)});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

bool Win32Desktop::refresh()
{
    MonitorScales scales(monitors());
    if (scales == scales_)
        return false;
    scales_ = std::move(scales);
    ++generation_;
    return true;
}

SIZE Win32Desktop::workAreaSize() const
{
    const DesktopRect& work = scales_.logicalWorkArea(0);
    return {work.right - work.left, work.bottom - work.top};
}

DesktopPoint Win32Desktop::onDesktop(POINT corner) const
{
    const DesktopRect& work = scales_.logicalWorkArea(0);
    return {work.left + corner.x, work.top + corner.y};
}

std::size_t Win32Desktop::monitorFor(POINT corner, SIZE size) const
{
    const DesktopPoint at = onDesktop(corner);
    return scales_.monitorFor({at.x, at.y, at.x + size.cx, at.y + size.cy});
}

POINT Win32Desktop::place(std::size_t monitor, POINT corner, SIZE size,
                          std::uint64_t& placedIn) const
{
    // placeOnDesktop counts from the primary's work area, in device pixels.
    const DesktopRect& work = scales_.deviceWorkArea(0);
    const DesktopPoint device = scales_.toDevice(monitor, onDesktop(corner));
    const DesktopPoint at = placeOnDesktop(
        {device.x - work.left, device.y - work.top}, {size.cx, size.cy}, work, generation_,
        placedIn, [&](DesktopPoint at) {
            const RECT window{at.x, at.y, at.x + size.cx, at.y + size.cy};
            return MonitorFromRect(&window, MONITOR_DEFAULTTONULL) != nullptr;
        });
    return {at.x, at.y};
}

} // namespace platform
