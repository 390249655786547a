#pragma once

#include "platform/backend_guard.h"

#include <windows.h>

namespace platform {

class Region;

// The model's region (logical pixels) as a Windows region in device pixels at `dpi`, made
// in one call from its rectangles; the caller owns it (SetWindowRgn takes it over).
HRGN windowsRegion(const Region& region, int dpi);

} // namespace platform
