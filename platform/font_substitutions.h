#pragma once

#include "platform/font.h"

#include <array>
#include <span>
#include <string_view>

namespace platform {

// The windows name fonts that a free desktop rarely has, nor a fresh Windows: where the
// named one is missing, each backend draws a free look-alike in its place, by these rules.
struct FontSubstitution {
    std::string_view family;                    // as the windows name it
    std::array<std::string_view, 2> lookAlikes; // free fonts, best first, DejaVu last
    int lightestWeight;                         // 100-900: a display face that only comes heavy
    double sizeFactor;                          // a look-alike that runs taller than the original
};

std::span<const FontSubstitution> fontSubstitutions();

// The row for a family as the windows name it, or null where the family is not replaced.
const FontSubstitution* fontSubstitutionFor(std::string_view family);

// What a font is drawn at: its size in points and its weight (100-900).
struct FontLook {
    double points;
    int weight;
};

// The size and weight of the model's font, drawn in the look-alikes of `substitution`
// (the named face is not installed) or, with null, in the named face.
FontLook fontLook(const Font& font, const FontSubstitution* substitution);

} // namespace platform
