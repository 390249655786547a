// The fonts the windows name, as every backend draws them: the named face where it is
// installed, else a free look-alike at the size and weight the table gives.

#include "platform/font_substitutions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Font;
using platform::fontLook;
using platform::fontSubstitutionFor;

TEST(FontLook, ALookAlikeTakesItsRowsWeightAndSize)
{
    const struct {
        Font font;
        double points;
        int weight;
    } cases[] = {
        {Font::of("Ravie", 18), 18 * 0.8, 400},
        {Font::of("MS Sans Serif", 18, 700), 18 * 0.95, 700},
        {Font{}, 8 * 0.95, 400},
        {Font::of("Rockwell Extra Bold", 12, 400), 12, 800}, // only comes heavy
        {Font::of("Monotype Corsiva", 48, 700, true), 48, 700},
    };
    for (const auto& c : cases) {
        const platform::FontLook look = fontLook(c.font, fontSubstitutionFor(c.font.Name));
        EXPECT_DOUBLE_EQ(look.points, c.points) << c.font.Name;
        EXPECT_EQ(look.weight, c.weight) << c.font.Name;
    }
}

TEST(FontLook, TheNamedFaceKeepsTheModelsSizeAndWeight)
{
    const struct {
        Font font;
        double points;
        int weight;
    } cases[] = {
        {Font::of("Ravie", 18), 18, 400},
        {Font::of("Rockwell Extra Bold", 12, 400), 12, 400},
        {Font::of("Arial", 0), 8, 400},                        // no size: the default 8 points
        {Font{"Arial", 10, true, false, false, 400}, 10, 700}, // Bold makes it at least bold
        {Font{"Arial", 10, false, false, false, 1000}, 10, 900},
        {Font{"Arial", 10, false, false, false, 0}, 10, 100},
    };
    for (const auto& c : cases) {
        const platform::FontLook look = fontLook(c.font, nullptr);
        EXPECT_DOUBLE_EQ(look.points, c.points) << c.font.Name << " " << c.font.Weight;
        EXPECT_EQ(look.weight, c.weight) << c.font.Name << " " << c.font.Weight;
    }
}

TEST(FontLook, EveryReplacedFamilyEndsInDejaVu)
{
    for (const platform::FontSubstitution& s : platform::fontSubstitutions()) {
        EXPECT_EQ(fontSubstitutionFor(s.family), &s);
        EXPECT_TRUE(s.lookAlikes.back().starts_with("DejaVu ")) << s.family;
    }
    EXPECT_EQ(fontSubstitutionFor("Arial"), nullptr);
}

} // namespace
