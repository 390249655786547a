// The ball on every monitor: the field's floors and walls on layouts of monitors, and
// games played on them through the real windows.

#include "platform/field.h"
#include "platform/screen_areas.h"
#include "tests/sim_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Field;
using platform::ScreenLayout;
using platform::WindowBox;

// Positions and lines are written in pixels but compared in twips. For example, 1024 - 64 pixels
// is 14400 twips. Every value here is a whole number times 15, so the float comparisons below are
// exact.
constexpr float px = 15; // twips to a pixel
// The ball is 64 pixels square, which is why every expected floor and right wall is a monitor edge
// less 64: a line is where the ball's corner may go.
constexpr float ball = 64 * px;

// Throws with the parser's message on error, so a mistyped layout stops the test at once. 100000
// is the same limit under which the ScreenAreas test sees 200000x10 refused.
ScreenLayout layout(const std::string& text)
{
    platform::ParsedAreas parsed = platform::parseAreas(text, 100000);
    if (!parsed.error.empty())
        throw std::invalid_argument(parsed.error);
    return ScreenLayout::ofAreas(std::move(parsed.areas));
}

// For example, ballAt(300, 200) gives a box at 4500, 3000 twips, 960 twips wide and high.
WindowBox ballAt(float leftPixels, float topPixels)
{
    return {leftPixels * px, topPixels * px, ball, ball};
}

// Where the ball is, in pixels from the primary's corner, and the lines it meets there.
struct Lines {
    const char* what;
    // The first monitor listed is the one the lines count from. In the case with it at +1280 and
    // another at +0, the left wall comes out at -1280.
    const char* monitors;
    float left, top;                  // the ball's corner
    float floor, leftWall, rightWall; // its corner's line at each, in pixels
};

// Lets gtest name a failing case by its description instead of printing the struct's bytes.
void PrintTo(const Lines& lines, std::ostream* out) { *out << lines.what; }

class FieldLines : public ::testing::TestWithParam<Lines> {};

TEST_P(FieldLines, AreTheEdgesWhereNoMonitorGoesOn)
{
    const Lines& c = GetParam();
    const Field field(layout(c.monitors));
    // The overshoot case puts the ball at 965, its right side at 1029 in the gap, and still
    // expects the primary's wall at 960.
    const WindowBox at = ballAt(c.left, c.top);
    EXPECT_EQ(field.floorLine(at), c.floor * px);
    EXPECT_EQ(field.leftLine(at), c.leftWall * px);
    EXPECT_EQ(field.rightLine(at), c.rightWall * px);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Layouts, FieldLines, ::testing::Values(
    Lines{"one monitor: its own edges", "1024x768+0+0", 300, 200, 768 - 64, 0, 1024 - 64},
    Lines{"side by side: across both", "1024x768+0+0,1024x768+1024+0", 1000, 200,
          768 - 64, 0, 2048 - 64},
    Lines{"the second shorter: low down, its wall stands", "1920x1080+0+0,1280x1024+1920+0",
          1800, 1000, 1080 - 64, 0, 1920 - 64},
    Lines{"the second shorter: higher up, across", "1920x1080+0+0,1280x1024+1920+0", 1800, 500,
          1080 - 64, 0, 3200 - 64},
    Lines{"on the shorter one, its own floor", "1920x1080+0+0,1280x1024+1920+0", 2500, 500,
          1024 - 64, 0, 3200 - 64},
    Lines{"stacked: the floor of the lower", "1024x768+0+0,1024x768+0+768", 300, 200,
          1536 - 64, 0, 1024 - 64},
    Lines{"L: over the corner where none is, the upper floor", "1920x1080+0+0,1280x1024+0+1080",
          1500, 200, 1080 - 64, 0, 1920 - 64},
    Lines{"L: over the lower one, down to its floor", "1920x1080+0+0,1280x1024+0+1080", 500,
          200, 2104 - 64, 0, 1920 - 64},
    Lines{"L: in the lower one, its wall", "1920x1080+0+0,1280x1024+0+1080", 500, 1500,
          2104 - 64, 0, 1280 - 64},
    Lines{"a gap between: the primary's wall", "1024x768+0+0,1024x768+1124+0", 500, 200,
          768 - 64, 0, 1024 - 64},
    Lines{"a gap between: the second's wall", "1024x768+0+0,1024x768+1124+0", 1500, 200,
          768 - 64, 1124, 2148 - 64},
    Lines{"a gap below: the primary's floor", "1024x768+0+0,1024x768+0+868", 300, 200,
          768 - 64, 0, 1024 - 64},
    Lines{"a monitor left of the primary", "1024x768+1280+0,1280x1024+0+0", 300, 200,
          768 - 64, -1280, 1024 - 64},
    Lines{"the sky over a lower monitor is open", "1920x1080+0+0,1280x1024+1920+300", 1800,
          -200, 1080 - 64, 0, 3200 - 64},
    Lines{"overshooting a wall: judged where it came from", "1024x768+0+0,1024x768+1124+0",
          965, 200, 768 - 64, 0, 1024 - 64}));
// clang-format on

TEST(Field, OnTheScreenAloneItsEdgesStandEvenWhereItIsSmallerThanTheBall)
{
    // The second screen is 40 by 30 pixels, smaller than the ball. With one screen the lines must
    // be the same for a ball far above-left, far below-right and inside.
    for (const ScreenLayout& screen : {ScreenLayout(1024, 768), ScreenLayout(40, 30)}) {
        const Field field(screen);
        for (const WindowBox& at : {ballAt(-500, -900), ballAt(5000, 5000), ballAt(3, 4)}) {
            const float width = static_cast<float>(screen.width) * px;
            const float height = static_cast<float>(screen.height) * px;
            // Worked in double, then narrowed to float. For the 30-pixel screen, 450 - 960 gives a
            // floor at -510 twips, a line that stands above the screen's top.
            EXPECT_EQ(field.floorLine(at), static_cast<float>(double(height) - ball));
            EXPECT_EQ(field.leftLine(at), 0);
            EXPECT_EQ(field.rightLine(at), static_cast<float>(double(width) - ball));
        }
    }
}

TEST(Field, ABallNoMonitorShowsComesBackAtTheNearestPlace)
{
    // Two 1024-pixel monitors with a 100-pixel gap between them, from 1024 to 1124.
    const Field field(layout("1024x768+0+0,1024x768+1124+0"));
    const struct {
        WindowBox at;
        bool touches;
        float left, top; // the nearest place, in pixels
    } cases[] = {
        {ballAt(1030, 300), false, 1024 - 64, 300}, // in the gap, nearer the primary
        {ballAt(1050, 300), false, 1124, 300},      // nearer the second
        {ballAt(1500, 900), false, 1500, 768 - 64}, // below the second
        {ballAt(3000, -50), false, 2148 - 64, -50}, // past the last edge, in the sky's row
        {ballAt(1000, 300), true, 1024 - 64, 300},  // partly on the primary
        {ballAt(1500, -900), true, 1500, -900},     // in the sky
    };
    // A ball at 1030 spans 1030..1094, wholly in the gap. It is 70 pixels from 960 and 94 from
    // 1124, so it goes back to the primary; at 1050 the distances are 90 and 74, so it goes to the
    // second. A ball partly on the primary touches yet is still brought wholly inside, while one
    // in the sky touches and stays put.
    for (const auto& c : cases) {
        EXPECT_EQ(field.touches(c.at), c.touches) << c.at.left / px << "," << c.at.top / px;
        const WindowBox place = field.nearestPlace(c.at);
        EXPECT_EQ(place.left, c.left * px) << c.at.left / px;
        EXPECT_EQ(place.top, c.top * px) << c.at.left / px;
    }
}

TEST(ScreenAreas, ReadBackAsWrittenAndRefuseWhatIsNoLayout)
{
    // The second area's negative x survives a read and a write. An area holds left, top, width and
    // height, as the expected ScreenArea shows.
    const std::string text = "1920x1080+0+0,1280x1024-1280+56";
    const platform::ParsedAreas parsed = platform::parseAreas(text, 100000);
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.areas.size(), 2u);
    EXPECT_EQ(parsed.areas[1], (platform::ScreenArea{-1280, 56, 1280, 1024}));
    // Writing the parsed areas gives back the very text, byte for byte.
    EXPECT_EQ(platform::areasText(parsed.areas), text);
    // Refused: empty text, missing offsets, a zero or negative size, a trailing comma or stray
    // character, a doubled sign, a width over the limit, and seventeen monitors that are each well
    // formed.
    for (const char* bad : {"", "1920x1080", "1920x1080+0", "0x10+0+0", "10x10+0+0,", "10x10+0+0x",
                            "10x10++1+0", "10x-10+0+0", "200000x10+0+0",
                            "10x10+0+0,10x10+0+0,10x10+0+0,10x10+0+0,10x10+0+0,10x10+0+0,"
                            "10x10+0+0,10x10+0+0,10x10+0+0,10x10+0+0,10x10+0+0,10x10+0+0,"
                            "10x10+0+0,10x10+0+0,10x10+0+0,10x10+0+0,10x10+0+0"})
        EXPECT_NE(platform::parseAreas(bad, 100000).error, "") << bad;
}

// --- Games on layouts of monitors ------------------------------------------------------

class Monitors : public SimTest {
protected:
    // The layout is given to the simulation before startGame, so the game starts on it.
    void play(const std::string& monitors)
    {
        sim.setScreenSize(layout(monitors));
        startGame();
    }
    // The ball is the game's orvanta::clock form.
    orvanta::clock& theBall() { return form<orvanta::clock>(); }
    // The ball flies from `leftPixels`, `topPixels` at `speedX` twips a tick, and the
    // test watches each tick for `ms`.
    template <class Watch>
    void fly(float leftPixels, float topPixels, int speedX, int ms, Watch watch)
    {
        // The vertical speed is zeroed so each flight starts level; the falls below show the game
        // still brings the ball down.
        sim.invoke([&] {
            theBall().Left = leftPixels * px;
            theBall().Top = topPixels * px;
            afs().BallSpeedX = static_cast<std::int16_t>(speedX);
            afs().BallSpeedY = 0;
        });
        // There is one watch call per 10 ms step, with the position in pixels, so 3000 ms gives
        // 300 calls.
        for (int t = 0; t < ms; t += 10) {
            sim.advance(10);
            watch(theBall().Left / px, theBall().Top / px);
        }
    }
};

TEST_F(Monitors, TheBallCrossesToTheOtherMonitorAndTurnsAtItsFarEdge)
{
    play("1024x768+0+0,1280x1024+1024+0");
    float farthest = 0;
    // At 100 twips a tick the ball moves about 6.7 pixels, which is where the allowance of 7 past
    // the far wall at 2304 - 64 comes from.
    fly(900, 100, 100, 3000, [&](float left, float) { farthest = std::max(farthest, left); });
    EXPECT_GT(farthest, 2304 - 64 - 1); // reached the far edge of the second monitor
    EXPECT_LT(farthest, 2304 - 64 + 7); // and turned there, within one tick's overshoot
    EXPECT_LT(theBall().Left / px, 2304 - 64);
    // and it came down to the second monitor's floor, below the primary's bottom
    EXPECT_GT(theBall().Top / px, 768);
}

TEST_F(Monitors, TheBallTurnsAtAGapsEdgeAndNeverEntersIt)
{
    play("1024x768+0+0,1024x768+1124+0");
    float farthest = 0;
    // This is the same speed as above, so the same 7-pixel allowance applies past the primary's
    // wall at 960, and the ball must still reach that wall.
    fly(900, 300, 100, 2000, [&](float left, float) { farthest = std::max(farthest, left); });
    EXPECT_LT(farthest, 1024 - 64 + 7);
    EXPECT_GT(farthest, 1024 - 64 - 1);
}

TEST_F(Monitors, TheBallFallsIntoTheLowerMonitorOnlyWhereItGoesOn)
{
    // The lower monitor is 1280 wide under a 1920-wide primary, leaving a corner from 1280 to 1920
    // where no monitor is.
    play("1920x1080+0+0,1280x1024+0+1080");
    float lowest = 0;
    // At 1500 the ball spans 1500..1564, all of it over the empty corner, so it stops on the
    // primary's floor at 1016.
    fly(1500, 500, 0, 3000, [&](float, float top) { lowest = std::max(lowest, top); });
    EXPECT_EQ(lowest, 1080 - 64); // over the corner where no monitor is
    lowest = 0;
    // At 500 the ball is over the lower monitor and falls past 1080, but no lower than that
    // monitor's floor at 2104 - 64.
    fly(500, 500, 0, 4000, [&](float, float top) { lowest = std::max(lowest, top); });
    EXPECT_GT(lowest, 1080);
    EXPECT_LE(lowest, 2104 - 64);
}

TEST_F(Monitors, ABallWhoseMonitorGoesAwayComesBackAtTheNearestPlaceAndPlayGoesOn)
{
    play("1024x768+0+0,1280x1024+1024+0");
    sim.invoke([&] {
        theBall().Left = 2000 * px;
        theBall().Top = 300 * px;
        afs().BallSpeedX = 30;
    });
    const int secondsBefore = afs().SecondsLeft.value();
    // Removing the second monitor leaves the ball at 2000 where no monitor shows it. It must come
    // back to the primary's right wall at 960, with its top kept.
    sim.changeScreen(layout("1024x768+0+0"));
    EXPECT_EQ(theBall().Left, (1024 - 64) * px);
    EXPECT_EQ(theBall().Top, 300 * px);
    sim.advance(2000);
    // The seconds still count down, so play goes on after the change.
    EXPECT_LT(afs().SecondsLeft.value(), secondsBefore);
    // Compared in twips: 14400 plus an allowance of 100 twips past the wall.
    EXPECT_LE(theBall().Left, (1024 - 64) * px + 100);
}

} // namespace
