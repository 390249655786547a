#include "platform/win32/desktop.h"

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

bool Desktop::refresh()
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

POINT Desktop::place(POINT model, SIZE size, std::uint64_t& placedIn) const
{
    const POINT at{area_.left + toDevice(model.x), area_.top + toDevice(model.y)};
    const bool firstSinceChange = placedIn != generation_;
    placedIn = generation_;
    const RECT window{at.x, at.y, at.x + size.cx, at.y + size.cy};
    if (!firstSinceChange || MonitorFromRect(&window, MONITOR_DEFAULTTONULL))
        return at;
    // The nearest place on the work area (its top-left part for a larger window).
    return {std::max(area_.left, std::min(at.x, area_.right - size.cx)),
            std::max(area_.top, std::min(at.y, area_.bottom - size.cy))};
}

} // namespace platform
