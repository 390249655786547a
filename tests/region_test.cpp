// Regions: the drawing calls' answers, and the regions themselves checked pixel by pixel
// against plain bitmaps through long runs of random operations.

#include "platform/picture.h"
#include "platform/placement.h"
#include "platform/gdi.h"
#include "platform/region.h"
#include "sim_fixture.h"

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <utility>

using namespace platform;

namespace {

// The fixture gives the test startProgram and the program's region table; the Region tests below
// use neither.
class Regions : public SimTest {};

// Which of the 8 x 8 pixels from (0, 0) a region holds.
std::array<bool, 64> pixelsOf(const Region& region)
{
    // Pixels are stored row by row: pixel (x, y) is at y * 8 + x, so (3, 2) is at 19. Every entry
    // starts false.
    std::array<bool, 64> pixels{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels[static_cast<std::size_t>(y * 8 + x)] = region.contains(x, y);
    return pixels;
}

std::array<bool, 64> rectanglePixels(const Rect& rect) { return pixelsOf(Region::rectangle(rect)); }

TEST_F(Regions, CombineRgnAnswersAsTheDrawingCallsDo)
{
    // a and b overlap on the 2 by 2 square from (2, 2). Each holds 16 pixels, so both holds 4,
    // either 28, one 24 and onlyA 12. far meets neither of them.
    const Rect a{0, 0, 4, 4}, b{2, 2, 6, 6}, far{6, 6, 8, 8};
    std::array<bool, 64> onlyA = rectanglePixels(a), both{}, either{}, one{};
    const std::array<bool, 64> inA = rectanglePixels(a), inB = rectanglePixels(b);
    for (std::size_t at = 0; at < 64; ++at) {
        onlyA[at] = inA[at] && !inB[at];
        both[at] = inA[at] && inB[at];
        either[at] = inA[at] || inB[at];
        one[at] = inA[at] != inB[at];
    }
    const struct {
        int mode;
        Rect second;
        int answer;
        std::array<bool, 64> pixels;
    } cases[] = {
        {RGN_AND, b, SIMPLEREGION, both},
        {RGN_OR, b, COMPLEXREGION, either},
        {RGN_XOR, b, COMPLEXREGION, one},
        {RGN_DIFF, b, COMPLEXREGION, onlyA},
        {RGN_COPY, b, SIMPLEREGION, inA},
        {RGN_AND, far, NULLREGION, {}},
        {RGN_DIFF, a, NULLREGION, {}},
        {RGN_OR, {0, 4, 4, 8}, SIMPLEREGION, rectanglePixels({0, 0, 4, 8})},
        {99, b, REGION_ERROR, inA},
    };
    // Handles are looked up in the program's RegionTable, so the program is started before the
    // first CreateRectRgn.
    startProgram();
    for (const auto& c : cases) {
        // The target is both the destination and the first source, so each case combines a with
        // the second rectangle in place.
        const RegionHandle target = CreateRectRgn(a.left, a.top, a.right, a.bottom);
        const RegionHandle second =
            CreateRectRgn(c.second.left, c.second.top, c.second.right, c.second.bottom);
        // One rectangle answers SIMPLEREGION, several answer COMPLEXREGION, and nothing answers
        // NULLREGION. a united with the square below it is one 4 by 8 rectangle, so it is simple.
        // The unknown mode 99 answers REGION_ERROR and leaves a as it was.
        EXPECT_EQ(CombineRgn(target, target, second, c.mode), c.answer) << c.mode;
        EXPECT_EQ(pixelsOf(*program.single<RegionTable>().find(target)), c.pixels) << c.mode;
        EXPECT_TRUE(DeleteObject(target));
        EXPECT_TRUE(DeleteObject(second));
    }
    // Handles that were never created give REGION_ERROR and a false DeleteObject.
    EXPECT_EQ(CombineRgn(12345, 12345, 12346, RGN_OR), REGION_ERROR);
    EXPECT_FALSE(DeleteObject(12345));
    // An empty table shows that both regions of each case were deleted and that nothing else was
    // left in it.
    EXPECT_EQ(program.single<RegionTable>().size(), 0u);
}

// A rectangle drawn backwards, or flat, is empty.
TEST(Region, ARectangleWithNoAreaIsEmpty)
{
    // The three rectangles are backwards (left past right), flat (no height), and a single point
    // with neither width nor height.
    for (const Rect& rect : {Rect{4, 4, 2, 6}, Rect{0, 0, 5, 0}, Rect{3, 3, 3, 3}})
        EXPECT_TRUE(Region::rectangle(rect).isEmpty());
}

// Random rectangles combined at random, each step checked against bitmaps: every pixel,
// the bounds, and the banded form (rectangles in order, bands that touch differ, equal
// sets of pixels equal regions).
TEST(Region, AgreesWithBitmapsThroughRandomCombinations)
{
    // Coordinates run from 0 to 12 inclusive, so a random rectangle may be empty, backwards, or
    // reach the bitmap's far edge.
    constexpr int side = 12;
    using Bitmap = std::array<bool, side * side>;
    const auto bitmapOf = [](const Region& region) {
        Bitmap bits{};
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                bits[static_cast<std::size_t>(y * side + x)] = region.contains(x, y);
        return bits;
    };
    // A fixed seed replays the same 4000 steps on every run, so a reported step number can be
    // followed again.
    std::mt19937 random(31);
    const auto coordinate = [&] { return static_cast<int>(random() % (side + 1)); };
    Region region;
    Bitmap expected{};
    for (int step = 0; step < 4000; ++step) {
        const Rect rect{coordinate(), coordinate(), coordinate(), coordinate()};
        const Region other = Region::rectangle(rect);
        const Bitmap in = bitmapOf(other);
        // 0 unites, 1 intersects, 2 subtracts and 3 xors, applied alike to the bitmap and to the
        // region below.
        const int operation = static_cast<int>(random() % 4);
        for (std::size_t at = 0; at < expected.size(); ++at)
            expected[at] = operation == 0   ? expected[at] || in[at]
                           : operation == 1 ? expected[at] && in[at]
                           : operation == 2 ? expected[at] && !in[at]
                                            : expected[at] != in[at];
        region = operation == 0   ? region.united(other)
                 : operation == 1 ? region.intersected(other)
                 : operation == 2 ? region.subtracted(other)
                                  : region.xored(other);
        // ASSERT stops at the first step that differs, since every later step builds on it.
        ASSERT_EQ(bitmapOf(region), expected) << "step " << step;

        Region rebuilt;
        int pixels = 0;
        Rect before{};
        // Each piece must be non-empty and come after the one before it: either on a lower top, or
        // on the same top and right of the previous piece's right edge. before starts as an empty
        // rectangle at the origin, which any first piece inside the square passes.
        for (const Rect& piece : region.rects()) {
            ASSERT_TRUE(piece.width() > 0 && piece.height() > 0);
            ASSERT_TRUE(piece.top > before.top ||
                        (piece.top == before.top && piece.left >= before.right))
                << "step " << step;
            pixels += piece.width() * piece.height();
            rebuilt = rebuilt.united(Region::rectangle(piece));
            before = piece;
        }
        // The pieces' areas add up to exactly the set pixels, and they unite to the region, so no
        // two pieces overlap.
        ASSERT_EQ(pixels, static_cast<int>(std::count(expected.begin(), expected.end(), true)));
        // A region rebuilt from the same pixels in another order must compare equal, which holds
        // only if each set of pixels has one banded form.
        ASSERT_EQ(rebuilt, region) << "step " << step;
        // Moving by (3, -2) and back must give the identical region.
        ASSERT_EQ(region.translated(3, -2).translated(-3, 2), region);
        // Bounds are checked only on a region that has pixels.
        if (region.isEmpty())
            continue;
        const Rect bounds = region.bounds();
        // Every set pixel must lie inside the bounds.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (expected[static_cast<std::size_t>(y * side + x)]) {
                    ASSERT_TRUE(x >= bounds.left && x < bounds.right && y >= bounds.top &&
                                y < bounds.bottom);
                }
    }
}

} // namespace

TEST(Pictures, AboveScaleOneTheDoubleSizePictureIsDrawnWhereOneShips)
{
    const Picture ball = Picture::load("ball.png");
    const Picture icon = Picture::load("icon-16.png"); // ships at one size only
    const struct {
        const Picture& picture;
        double scale;
        const char* drawn;
        int pixelsPerPixel;
    } cases[] = {{ball, 1.0, "ball.png", 1}, {ball, 1.25, "ball@2x.png", 2},
                 {ball, 2.0, "ball@2x.png", 2}, {icon, 2.0, "icon-16.png", 1}};
    // Both 1.25 and 2 take the double-size picture, and then each pixel drawn is 2 of the
    // picture's. The icon has no double-size picture, so at scale 2 it is drawn at 1.
    for (const auto& c : cases) {
        const Picture drawn = c.picture.forScale(c.scale);
        EXPECT_EQ(drawn.name(), c.drawn) << c.scale;
        EXPECT_EQ(c.picture.pixelsPerPixel(drawn), c.pixelsPerPixel) << c.drawn;
    }
}

// The entry screen's white ground is kept as one pixel, and draws as the whole picture.
TEST(Pictures, APictureOfOneColourKeepsOnePixelAndDrawsWhole)
{
    // The surface is filled with this ground, so any pixel the draw leaves alone reads back as it.
    constexpr std::uint32_t ground = 0xFF123456u;
    const struct {
        const char* name;
        std::optional<std::uint32_t> colour; // of a picture of one colour
    } cases[] = {{"white.png", 0xFFFFFFFFu}, {"white@2x.png", 0xFFFFFFFFu},
                 {"hoop-back.png", 0xFF000000u}, {"ball.png", std::nullopt},
                 {"loading.png", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Pixels& pixels = Picture::load(c.name).pixels();
        ASSERT_FALSE(pixels.isNull());
        // A picture of one colour reports uniform() and keeps a single data pixel, while width()
        // and height() stay the full size. So dataWidth * dataHeight is 1 for it and the full area
        // for any other picture.
        EXPECT_EQ(pixels.uniform(), c.colour.has_value());
        EXPECT_EQ(pixels.dataWidth() * pixels.dataHeight(),
                  c.colour ? 1 : pixels.width() * pixels.height());
        // Drawn inside a margin of another colour: the picture's corners and middle land
        // as they are (where opaque), and nothing past them.
        Pixels surface(pixels.width() + 2, pixels.height() + 2, ground);
        surface.draw(pixels, 1, 1);
        const int right = pixels.width() - 1, bottom = pixels.height() - 1;
        // The samples are two corners and an inner point at a half and a third of the way. For a
        // one-colour picture, each must read back as its colour even though only one pixel is
        // kept.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{right / 2, bottom / 3},
                                   std::pair{right, bottom}}) {
            const std::uint32_t picture = pixels.pixel(x, y);
            if (c.colour) {
                EXPECT_EQ(picture, *c.colour);
            }
            // Only opaque pixels are expected to land on the surface unchanged.
            if (alphaOf(picture) == 0xFF) {
                EXPECT_EQ(surface.pixel(x + 1, y + 1), picture) << x << "," << y;
            }
        }
        // The margin past the bottom-right corner must keep the ground.
        EXPECT_EQ(surface.pixel(right + 2, bottom + 2), ground);
    }
}

TEST(Placement, OnlyTheFirstPlacementSinceAChangeBringsAWindowNoMonitorShowsOntoTheWorkArea)
{
    const DesktopRect workArea{100, 0, 1124, 740}; // a panel on the left, one at the bottom
    const struct {
        const char* what;
        DesktopPoint model;
        DesktopSize size;
        std::uint64_t placedIn; // the change is 3
        bool shown;
        DesktopPoint expected;
    } cases[] = {
        {"shown: where the model has it", {10, 20}, {64, 64}, 2, true, {110, 20}},
        {"lost: the nearest place on the work area", {2000, -500}, {64, 64}, 2, false, {1060, 0}},
        {"larger than the work area: its top-left part", {-50, 30}, {2000, 900}, 2, false, {100, 0}},
        {"placed since the change: the game's place, lost or not", {2000, 20}, {64, 64}, 3, false,
         {2100, 20}},
    };
    // With the work area at (100, 0), the model's (10, 20) is drawn at (110, 20). A lost 64-pixel
    // window at (2100, -500) is pulled to x 1124 - 64 = 1060 and y 0. A window larger than the
    // area keeps its top-left corner at the area's corner. One already placed since change 3 stays
    // at (2100, 20) even though no monitor shows it.
    for (const auto& c : cases) {
        // Passed by reference, and expected to read 3 afterwards whatever it held before.
        std::uint64_t placedIn = c.placedIn;
        // The callback tells whether a monitor shows the window; here it answers the case's flag
        // for any point.
        const DesktopPoint at = placeOnDesktop(c.model, c.size, workArea, 3, placedIn,
                                               [&](DesktopPoint) { return c.shown; });
        EXPECT_EQ(at.x, c.expected.x) << c.what;
        EXPECT_EQ(at.y, c.expected.y) << c.what;
        EXPECT_EQ(placedIn, 3u) << c.what;
    }
}
