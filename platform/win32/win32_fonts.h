#pragma once

#include "platform/backend_guard.h"

#include "platform/font.h"

#include <windows.h>

namespace platform {

// The free look-alikes ship in a fonts folder beside the program, since Windows has none of
// them: this adds each .ttf and .otf there for this process alone, before the first
// createFont.
void loadShippedFonts();

// The GDI font for the model's font at `dpi` (pixels to the inch): the named face where it is
// installed, else its first look-alike that is (DejaVu last), at the look-alike's size and
// weight. The caller deletes it with DeleteObject.
HFONT createFont(const Font& font, int dpi);

} // namespace platform
