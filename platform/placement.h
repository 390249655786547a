#pragma once

#include <algorithm>
#include <cstdint>

namespace platform {

// A rectangle of the desktop in its own pixels, right and bottom exclusive.
struct DesktopRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool isEmpty() const { return right <= left || bottom <= top; }
};
struct DesktopPoint {
    int x = 0, y = 0;
};
struct DesktopSize {
    int width = 0, height = 0;
};

// The nearest place at which a window of `size` lies on `area`: its top-left part, where
// it is larger. An empty area keeps the place.
inline DesktopPoint keptOn(DesktopPoint at, DesktopSize size, const DesktopRect& area)
{
    if (area.isEmpty())
        return at;
    return {std::max(area.left, std::min(at.x, area.right - size.width)),
            std::max(area.top, std::min(at.y, area.bottom - size.height))};
}

// Where a window goes on the desktop, the same on every platform: where the model has it,
// counted from the work area's corner. But placed for the first time since the monitors or
// the work area changed, a window that no monitor would show there is brought onto the
// work area, as a window manager brings a window it would lose; after that, moves are the
// game's. A backend counts the changes; `placedIn` keeps the change a window was last
// placed in, and `shownByAMonitor(at)` asks the desktop.
template <class ShownByAMonitor>
DesktopPoint placeOnDesktop(DesktopPoint model, DesktopSize size, const DesktopRect& workArea,
                            std::uint64_t change, std::uint64_t& placedIn,
                            const ShownByAMonitor& shownByAMonitor)
{
    const DesktopPoint at{workArea.left + model.x, workArea.top + model.y};
    const bool firstSinceChange = placedIn != change;
    placedIn = change;
    if (!firstSinceChange || workArea.isEmpty() || shownByAMonitor(at))
        return at;
    return keptOn(at, size, workArea);
}

} // namespace platform
