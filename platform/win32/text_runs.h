#pragma once

#include "platform/backend_guard.h"

#include <windows.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

struct Font;

// The model's font for a text, as the painter made it (`own`), and what it stands for.
struct TextFont {
    HFONT own;
    const Font& font;
    int dpi;
};

// A stretch of a text drawn in one font.
struct FontRun {
    std::size_t begin, end; // UTF-16 units
    HFONT font;
};

// The text in runs: the model's font wherever it has the characters, and where it lacks
// them (a player's name in another script), the system's face that has each, at the same
// size. One run in the model's font when that shows the text whole.
std::vector<FontRun> fontRuns(HDC dc, const TextFont& font, std::wstring_view text);

// Draws the text in `area` as DrawTextW does with `format` (alignment, one line or words
// broken onto lines, '&' marking the access key unless DT_NOPREFIX), each run in its font
// and all on one baseline, in the DC's text colour and background mode.
void drawTextRuns(HDC dc, std::wstring_view text, RECT area, UINT format, const TextFont& font);

// How wide the text's first `units` UTF-16 units are drawn, on one line.
int textRunsWidth(HDC dc, std::wstring_view text, std::size_t units, const TextFont& font);

} // namespace platform
