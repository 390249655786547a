// The ball window: its shape, its motion and the player's touch.

#include "ball/clock.h"
#include "platform/gdi.h"
#include "sim_fixture.h"

using namespace platform;
using BallWindow = orvanta::clock;

namespace {

// Screen height at 15 units per pixel (768 × 15 = 11520) less 960, the 64-pixel window at the same
// scale, so a ball whose Top equals this sits on the floor; the start table below uses the same
// 15-per-pixel scale.
constexpr float floorLine = 11520 - 960; // a 1024 x 768 screen
// The same for the width: 1024 × 15 = 15360, less the window's 960, is the Left past which the
// right edge turns the ball.
constexpr float rightLine = 15360 - 960;

// Each test starts from a running game, so the ball window already exists, is shaped and shown,
// and its timers run.
class Ball : public SimTest {
protected:
    void SetUp() override { startGame(); }
    BallWindow& ball() { return form<BallWindow>(); }
    // The speeds are read from afs(), the state that Timer3_Timer and the mouse handler both
    // write.
    int speedX() { return afs().BallSpeedX.value(); }
    int speedY() { return afs().BallSpeedY.value(); }
};

// Sums the areas of the region's rectangles, which gives the pixel count only if no two rectangles
// overlap.
int pixelCount(const Region& region)
{
    int count = 0;
    for (const Rect& r : region.rects())
        count += r.width() * r.height();
    return count;
}

TEST_F(Ball, IsCutToTheBallBeforeItIsFirstShown)
{
    const Region* shape = ball().shape();
    ASSERT_NE(shape, nullptr);
    // 4096 − 1055 = 3041 pixels stay in the shape.
    EXPECT_EQ(pixelCount(*shape), 64 * 64 - 1055);
    EXPECT_FALSE(shape->contains(0, 0));   // a magenta corner
    EXPECT_FALSE(shape->contains(32, 63)); // the row the picture leaves uncovered
    EXPECT_TRUE(shape->contains(32, 32));
    // Checks that the program is left holding no region once the shape has been set.
    EXPECT_EQ(program.single<RegionTable>().size(), 0u); // every region handed on or released
    const auto& log = sim.log();
    const auto shaped = std::find(log.begin(), log.end(), "shape clock");
    // The shape must be set before the modal show, so the window is never seen square.
    EXPECT_LT(shaped, std::find(log.begin(), log.end(), "show clock modal"));
}

class RefusedShape : public SimTest {};

TEST_F(RefusedShape, ARegionTheWindowRefusesIsReleasedAndTheWindowStaysSquare)
{
    // Makes the next shaping call fail, so the game must release the region itself and carry on
    // with no shape.
    sim.refuseNextShape();
    startGame();
    EXPECT_EQ(form<BallWindow>().shape(), nullptr);
    EXPECT_EQ(program.single<RegionTable>().size(), 0u);
    // With no shape the whole square takes the pointer, and a touch there does not end the
    // program.
    EXPECT_TRUE(sim.moveMouse(form<BallWindow>(), 0, 0)); // the corner is the ball's now
    EXPECT_FALSE(program.ended());
}

// The ball's place is the game's: no screen moves its start, not even one too short for
// it, where the first physics tick then puts it on the floor as it would any ball below.
struct Start {
    ScreenLayout screen;
    // Expected Top after one physics tick: on a tall enough screen the start, otherwise that
    // screen's floor.
    float topAfterFirstTick;
    int speedAfterFirstTick;
};

void PrintTo(const Start& start, std::ostream* out)
{
    *out << start.screen.width << " x " << start.screen.height;
}

class BallStart : public SimTest, public ::testing::WithParamInterface<Start> {};

TEST_P(BallStart, IsWhereItIsDefinedOnEveryScreen)
{
    sim.setScreenSize(GetParam().screen);
    startGame();
    const BallWindow& ball = form<BallWindow>();
    EXPECT_EQ(ball.Left, 7185);
    EXPECT_EQ(ball.Top, 9255);
    sim.advance(10);
    // One 10 ms advance is one physics tick, as FallsFromRestGainingFiveEachTick also counts.
    EXPECT_EQ(ball.Top, GetParam().topAfterFirstTick);
    EXPECT_EQ(afs().BallSpeedY.value(), GetParam().speedAfterFirstTick);
}

// On 1024 × 768 the floor is 10560, below the start at 9255, so the ball only gains speed 5. On
// 800 × 600 it is 8040 and on 640 × 480 it is 6240, both above the start, so the ball is put on
// that floor with speed 0.
INSTANTIATE_TEST_SUITE_P(Screens, BallStart,
                         ::testing::Values(Start{{1024, 768}, 9255, 5},
                                           Start{{800, 600}, 600 * 15 - 960, 0},
                                           Start{{640, 480}, 480 * 15 - 960, 0}));

TEST_F(Ball, FloorBounceLosesASixthOfTheSpeed)
{
    const struct {
        int before;
        int after;
    } bounces[] = {{300, -250}, {240, -200}, {100, -83}, {50, -42},
                   {5, -4},     {1, -1},     {0, 0},     {-30, 25}};
    for (const auto& b : bounces) {
        sim.invoke([&] {
            // 45 below the floor, so the tick must snap the ball back as well as turn it.
            ball().Top = floorLine + 45;
            // BallSpeedY takes a 16-bit value, whose limit GravityPastTheSpeedLimitIsARunTimeError
            // reaches.
            afs().BallSpeedY = static_cast<std::int16_t>(b.before);
            ball().Timer3_Timer();
        });
        EXPECT_EQ(speedY(), b.after) << b.before;
        EXPECT_EQ(ball().Top, floorLine) << b.before; // and no gravity on the floor
    }
}

TEST_F(Ball, EdgesTurnTheBallBackOnlyPastThem)
{
    // clang-format off
    const struct {
        float left;
        int speedBefore;
        int speedAfter;
    } cases[] = {{0, 250, 250},          {-1, 250, 100},        {-1, -250, 100},
                 {rightLine, 40, 40},    {rightLine + 1, 40, -100}, {rightLine + 1, -250, -100},
                 {5000, -7, -7}};
    // clang-format on
    for (const auto& c : cases) {
        sim.invoke([&] {
            ball().Left = c.left;
            ball().Top = floorLine;
            afs().BallSpeedX = static_cast<std::int16_t>(c.speedBefore);
            ball().Timer3_Timer();
        });
        EXPECT_EQ(speedX(), c.speedAfter) << c.left << " " << c.speedBefore;
        EXPECT_EQ(ball().Left, c.left); // the edges move nothing
    }
}

TEST_F(Ball, FallsFromRestGainingFiveEachTick)
{
    const float top = ball().Top;
    for (int tick = 1; tick <= 20; ++tick) {
        sim.advance(10);
        EXPECT_EQ(speedY(), 5 * tick);
        // The ball moves by its speed before gravity adds 5: by tick 3 it has moved 0 + 5 + 10 =
        // 15 and its speed is 15.
        EXPECT_EQ(ball().Top, top + 5.0F * (tick - 1) * tick / 2);
    }
    EXPECT_EQ(speedX(), 0);
    EXPECT_EQ(ball().Left, 7185);
}

TEST_F(Ball, RestingOnTheFloorStaysThere)
{
    sim.invoke([&] {
        ball().Top = floorLine;
        afs().BallSpeedY = 0;
    });
    // 2000 ms is 200 ticks with no change.
    sim.advance(2000);
    EXPECT_EQ(ball().Top, floorLine);
    EXPECT_EQ(speedY(), 0);
}

TEST_F(Ball, GravityPastTheSpeedLimitIsARunTimeError)
{
    sim.invoke([&] {
        ball().Top = 0;
        // 32763 + 5 = 32768, one past the 16-bit limit, so the gravity step overflows.
        afs().BallSpeedY = 32763;
        ball().Timer3_Timer();
    });
    ASSERT_TRUE(sim.boxOpen());
    EXPECT_EQ(sim.openBox()->prompt, "Run-time error '6':\n\nOverflow");
    sim.answer(msgbox::ok);
    EXPECT_TRUE(program.ended());
    EXPECT_EQ(program.exitStatus(), 1);
}

TEST_F(Ball, ATouchKnocksItAwayFromThePointTouched)
{
    const struct {
        float at;
        int fromX; // BallSpeedX for a touch at (at, 480)
        int fromY; // BallSpeedY for a touch at (480, at)
    } touches[] = {{0, 96, 240}, {15, 93, 232}, {45, 87, 218},    {465, 3, 8},
                   {480, 0, 0},  {495, -3, -8}, {915, -87, -218}, {945, -93, -232}};
    for (const auto& t : touches) {
        // Waits out the cool-down, so each touch is taken.
        sim.advance(500); // the cool-down ends
        sim.invoke([&] { ball().Image1_MouseMove(0, 0, t.at, 480); });
        EXPECT_EQ(speedX(), t.fromX) << t.at;
        EXPECT_EQ(speedY(), 0) << t.at;
        sim.advance(500);
        sim.invoke([&] { ball().Image1_MouseMove(0, 0, 480, t.at); });
        EXPECT_EQ(speedX(), 0) << t.at;
        EXPECT_EQ(speedY(), t.fromY) << t.at;
    }
}

TEST_F(Ball, OnlyThePixelsOfTheBallFeelThePointer)
{
    EXPECT_FALSE(sim.moveMouse(ball(), 0, 0));     // a cut-away corner
    // 950 / 15 is pixel column 63, which is see-through.
    EXPECT_FALSE(sim.moveMouse(ball(), 950, 480)); // the last column is magenta
    EXPECT_FALSE(sim.moveMouse(ball(), 965, 480)); // Image1 reaches past the window
    EXPECT_EQ(speedX(), 0);
    EXPECT_EQ(speedY(), 0);
    EXPECT_TRUE(sim.moveMouse(ball(), 600, 480, mouse::leftButton)); // a held button counts
    // (480 − 600) / 5 = −24.
    EXPECT_EQ(speedX(), -24);
    EXPECT_EQ(speedY(), 0);
}

TEST_F(Ball, TakesOneTouchPerCoolDown)
{
    // The first touch is taken only after tmrhit's first tick.
    sim.advance(600); // after the first tick of tmrhit
    ASSERT_TRUE(sim.moveMouse(ball(), 300, 480));
    // (480 − 300) / 5 = 36.
    EXPECT_EQ(speedX(), 36);
    sim.advance(200);
    ASSERT_TRUE(sim.moveMouse(ball(), 700, 480));
    EXPECT_EQ(speedX(), 36); // ignored: still cooling
    EXPECT_TRUE(ball().HitLock);
    sim.advance(300); // 500 ms after the touch
    EXPECT_FALSE(ball().HitLock);
    EXPECT_FALSE(ball().tmrhit.Enabled);
    ASSERT_TRUE(sim.moveMouse(ball(), 700, 480));
    // (480 − 700) / 5 = −44, now that the lock is off.
    EXPECT_EQ(speedX(), -44);
}

TEST_F(Ball, AClickEndsTheProgramAtOnceEvenWhileCooling)
{
    ASSERT_TRUE(sim.moveMouse(ball(), 480, 480));
    // The move has just set the cool-down, yet the click still ends the program at once, with no
    // box.
    ASSERT_TRUE(sim.click(ball(), 480, 480));
    EXPECT_TRUE(program.ended());
    EXPECT_EQ(program.exitStatus(), 0);
    EXPECT_TRUE(sim.boxes().empty());
}

TEST_F(Ball, EscapeAsksNamingThePlayerAndNoOtherKeyDoes)
{
    // Keys reach the ball only once it has the focus.
    sim.advance(500); // tmrhit gives the ball the focus
    for (int key : {int{'a'}, int{'Q'}, 13, 32, 9})
        EXPECT_TRUE(sim.pressKey(key));
    EXPECT_TRUE(sim.boxes().empty());

    ASSERT_TRUE(sim.pressKey(27));
    ASSERT_TRUE(sim.boxOpen());
    EXPECT_EQ(sim.openBox()->prompt, "Are you sure you want to Exit, Ann?");
    EXPECT_EQ(sim.openBox()->title, "Exit");
    EXPECT_EQ(sim.openBox()->style, 308);
    const float top = ball().Top;
    // Timers keep running while the question is open.
    sim.advance(100); // the ball keeps moving while the question is open
    EXPECT_NE(ball().Top, top);
    sim.answer(msgbox::no);
    EXPECT_FALSE(program.ended());

    ASSERT_TRUE(sim.pressKey(27));
    sim.answer(msgbox::yes);
    EXPECT_TRUE(program.ended());
    EXPECT_EQ(program.exitStatus(), 0);
}

// Closing the box is taken as "no", and the same question can be asked again.
TEST_F(Ball, TheEscapeQuestionClosedByTheWindowSystemAnswersNoAndAsksAgain)
{
    sim.advance(500);
    for (int time = 0; time < 2; ++time) {
        ASSERT_TRUE(sim.pressKey(27));
        ASSERT_EQ(openBoxTitle(), "Exit");
        ASSERT_TRUE(sim.closeBox());
        EXPECT_EQ(sim.boxes().back().answer, msgbox::no);
        EXPECT_FALSE(program.ended());
        // A "no" answer leaves the ball shown and the game running.
        EXPECT_TRUE(ball().Visible());
        sim.advance(100);
    }
}

} // namespace
