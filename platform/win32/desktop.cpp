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

bool Win32Desktop::refresh()
{
    RECT area{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) || area.right <= area.left)
        area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const int dpi = primaryMonitorDpi();
    const bool changed = !EqualRect(&area, &area_) || dpi != dpi_;
    area_ = area;
    dpi_ = dpi;
    if (changed)
        ++generation_;
    return changed;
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
