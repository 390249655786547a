#include "platform/font_substitutions.h"

#include <algorithm>

namespace platform {

namespace {

// DejaVu comes last everywhere, so a text never falls to a font that the system picks at
// random.
constexpr std::array substitutions{
    FontSubstitution{"Rockwell Extra Bold", {"Roboto Slab", "DejaVu Serif"}, 800, 1},
    FontSubstitution{"Showcard Gothic", {"Bebas Neue", "DejaVu Sans"}, 400, 1},
    FontSubstitution{"Monotype Corsiva", {"TeX Gyre Chorus", "DejaVu Serif"}, 400, 1},
    // Leckerli One's tall loops would be cut off in the 33-pixel name box.
    FontSubstitution{"Ravie", {"Leckerli One", "DejaVu Sans"}, 400, 0.8},
    FontSubstitution{"Times New Roman", {"Liberation Serif", "DejaVu Serif"}, 400, 1},
    // The original is a narrow bitmap face: at full size Liberation Sans would wrap the
    // end screen's rate line in its 209-pixel box.
    FontSubstitution{"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}, 400, 0.95},
};

constexpr int boldWeight = 700;
constexpr float defaultPoints = 8;

int weightOf(const Font& font)
{
    const int weight = std::clamp(font.Weight, 100, 900);
    return font.Bold ? std::max(weight, boldWeight) : weight;
}

} // namespace

std::span<const FontSubstitution> fontSubstitutions() { return substitutions; }

const FontSubstitution* fontSubstitutionFor(std::string_view family)
{
    const auto found = std::find_if(substitutions.begin(), substitutions.end(),
                                    [&](const FontSubstitution& s) { return family == s.family; });
    return found == substitutions.end() ? nullptr : &*found;
}

FontLook fontLook(const Font& font, const FontSubstitution* substitution)
{
    FontLook look{font.Size > 0 ? font.Size : defaultPoints, weightOf(font)};
    if (substitution) {
        look.weight = std::max(look.weight, substitution->lightestWeight);
        look.points *= substitution->sizeFactor;
    }
    return look;
}

} // namespace platform
