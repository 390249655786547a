#include "platform/win32/win32_fonts.h"

#include "platform/win32/wide_text.h"

#include <algorithm>
#include <cmath>

namespace platform {

HFONT createFont(const Font& font, int dpi)
{
    const float points = font.Size > 0 ? font.Size : 8;
    int weight = std::clamp(font.Weight, 100, 900);
    if (font.Bold && weight < FW_BOLD)
        weight = FW_BOLD;
    const std::wstring face = wideOf(font.Name);
    return CreateFontW(-static_cast<int>(std::lround(points * dpi / 72.0F)), 0, 0, 0, weight,
                       font.Italic, font.Underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, face.c_str());
}

} // namespace platform
