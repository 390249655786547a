#pragma once

#include "platform/backend_guard.h"

#include "platform/font.h"

#include <windows.h>

namespace platform {

// The font a text of the model is drawn with at `dpi`; the caller deletes it.
HFONT createFont(const Font& font, int dpi);

} // namespace platform
