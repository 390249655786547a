#include "platform/win32/desktop.h"

#include "platform/placement.h"

#include <algorithm>

namespace platform {

int primaryMonitorDpi()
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
        const HMONITOR primary = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
        if (SUCCEEDED(getDpiForMonitor(primary, effectiveDpi, &x, &y)) && x > 0)
            return static_cast<int>(x);
    }
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

// The primary monitor's work area. Windows keeps SPI_GETWORKAREA and the monitor's own
// work area the same; Wine 8 updates the one at a change of resolution and the other at a
// change of the work area, so the part they share is what is free of the taskbar on the
// screen as it is now.
RECT primaryWorkArea()
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    const HMONITOR primary = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (GetMonitorInfoW(primary, &monitor) && !IsRectEmpty(&monitor.rcWork))
        area = monitor.rcWork;
    RECT system{}, shared{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &system, 0) &&
        IntersectRect(&shared, &area, &system))
        area = shared;
    return area;
}

bool Win32Desktop::refresh()
{
    const RECT area = primaryWorkArea();
    const int dpi = primaryMonitorDpi();
    const bool changed = !EqualRect(&area, &area_) || dpi != dpi_;
    area_ = area;
    dpi_ = dpi;
    if (changed)
        ++generation_;
    return changed;
}

std::vector<ScreenArea> Win32Desktop::monitorAreas() const
{
    const SIZE primarySize = workAreaSize();
    struct Search {
        const Win32Desktop& desktop;
        HMONITOR primary;
        std::vector<ScreenArea> areas;
    } search{*this, MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), {}};
    search.areas.push_back({toLogical(area_.left), toLogical(area_.top),
                            static_cast<int>(primarySize.cx), static_cast<int>(primarySize.cy)});
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            MONITORINFO info{};
            info.cbSize = sizeof info;
            if (monitor == s.primary || !GetMonitorInfoW(monitor, &info) ||
                IsRectEmpty(&info.rcWork))
                return TRUE;
            // Edges, not sizes, scaled: monitors that meet still meet.
            const RECT& work = info.rcWork;
            const int left = s.desktop.toLogical(work.left), top = s.desktop.toLogical(work.top);
            s.areas.push_back({left, top, s.desktop.toLogical(work.right) - left,
                               s.desktop.toLogical(work.bottom) - top});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.areas;
}

POINT Win32Desktop::place(POINT model, SIZE size, std::uint64_t& placedIn) const
{
    const DesktopPoint at =
        placeOnDesktop({toDevice(model.x), toDevice(model.y)}, {size.cx, size.cy},
                       {area_.left, area_.top, area_.right, area_.bottom}, generation_, placedIn,
                       [&](DesktopPoint at) {
                           const RECT window{at.x, at.y, at.x + size.cx, at.y + size.cy};
                           return MonitorFromRect(&window, MONITOR_DEFAULTTONULL) != nullptr;
                       });
    return {at.x, at.y};
}

} // namespace platform
