#pragma once

#include "platform/backend_guard.h"

#include "platform/font.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The free look-alikes ship in a fonts folder beside the program, since Windows has none of
// them: this adds each .ttf and .otf there for this process alone, before the first
// createFont.
void loadShippedFonts();

// The GDI font for the model's font at `dpi` (pixels to the inch): the named face where it is
// installed, else its first look-alike that is (DejaVu last), at the look-alike's size and
// weight. The caller deletes it with DeleteObject.
HFONT createFont(const Font& font, int dpi);

// The same font in `face`, one of the system's, for a text the game's fonts cannot show.
HFONT createFont(const Font& font, int dpi, const std::wstring& face);

// Which of the text's UTF-16 units the font selected into `dc` has no glyph for (GDI maps
// one unit at a time: a character beyond the first plane, two units, counts as had).
std::vector<bool> missingGlyphs(HDC dc, std::wstring_view text);

// The face of the system's to draw a character in that the game's fonts lack: the first, of
// the faces Windows falls back to and then of every installed face, that has it. Empty
// when none has.
const std::wstring& fallbackFaceFor(wchar_t character);

} // namespace platform
