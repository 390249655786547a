#pragma once

#include <algorithm>
#include <cstdint>

namespace platform {

// A rectangle of the desktop in its own pixels, right and bottom exclusive.
struct DesktopRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const DesktopRect&) const = default;
};
struct DesktopPoint {
    int x = 0, y = 0;
    bool operator==(const DesktopPoint&) const = default;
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

// The place at which a window of `size` stands on a desktop of several monitors' work
// `areas` (none empty): within their bounds across, so that it may stand over two
// monitors at once, and within the height of the one it covers most (of the nearest, if
// it covers none), so that it never stands above a monitor's top or below its bottom.
template <class Areas>
DesktopPoint keptOnAny(DesktopPoint at, DesktopSize size, const Areas& areas)
{
    DesktopRect bounds = areas.front();
    const DesktopRect* home = &areas.front();
    long long most = -1, nearest = -1;
    for (const DesktopRect& area : areas) {
        bounds = {std::min(bounds.left, area.left), std::min(bounds.top, area.top),
                  std::max(bounds.right, area.right), std::max(bounds.bottom, area.bottom)};
        const long long across =
            std::min(at.x + size.width, area.right) - std::max(at.x, area.left);
        const long long down = std::min(at.y + size.height, area.bottom) - std::max(at.y, area.top);
        const long long covered = across > 0 && down > 0 ? across * down : 0;
        const long long dx = std::max({area.left - at.x - size.width, at.x - area.right, 0});
        const long long dy = std::max({area.top - at.y - size.height, at.y - area.bottom, 0});
        const long long distance = dx * dx + dy * dy;
        if (covered > most || (covered == 0 && most == 0 && distance < nearest)) {
            home = &area;
            most = covered;
            nearest = distance;
        }
    }
    return {keptOn(at, size, {bounds.left, home->top, bounds.right, home->bottom}).x,
            keptOn(at, size, *home).y};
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
