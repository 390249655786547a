#pragma once

#include "platform/backend_guard.h"

#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

// Docks and panels reserve strips along the screen's edges with struts, and a window
// manager publishes what they leave free as the work area (_NET_WORKAREA), which Qt takes.
// Some managers publish none (Enlightenment, awesome): the game then reads the struts
// itself, as a manager would.

// A window's _NET_WM_STRUT_PARTIAL, in the server's pixels: left, right, top and bottom
// widths from the screen's edges, then the start and end of each strip along its edge
// (left_start_y, left_end_y, right_start_y, right_end_y, top_start_x, top_end_x,
// bottom_start_x, bottom_end_x; ends inclusive). A bare _NET_WM_STRUT spans whole edges.
using Strut = std::array<std::uint32_t, 12>;

// The part of `monitor` that the strips of `struts` leave free, on a screen of `screen`
// pixels: each strip that reaches into the monitor moves that edge of it in.
QRect freeOfStruts(const QRect& monitor, const QSize& screen, const std::vector<Strut>& struts);

// What the docks and panels leave free of `monitor` (the server's pixels), read from the
// struts of the screen's top-level windows and of the windows the manager lists: nothing
// where the manager publishes a work area, or off X11.
std::optional<QRect> strutWorkArea(const QRect& monitor);

// Calls `changed` when a window whose strut strutWorkArea read changes it, goes, or is
// unmapped or mapped; strutWorkArea chooses the windows anew each time (a panel that comes
// later is found when it is next asked). An empty function stops it.
void watchStruts(std::function<void()> changed);

} // namespace platform
