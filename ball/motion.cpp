#include "ball/clock.h"
#include "core/modafs.h"
#include "platform/program.h"

namespace orvanta {

// The ball's edges where it is: on the screen alone its bottom and its left and right
// edges; on all monitors the floor below it and the walls beside it where no monitor
// goes on. Each is a single-precision value, compared as it is.
platform::WindowBox clock::box() const { return {Left, Top, Width, Height}; }

float clock::floorLine() const { return platform::currentField().floorLine(box()); }

float clock::leftLine() const { return platform::currentField().leftLine(box()); }

float clock::rightLine() const { return platform::currentField().rightLine(box()); }

void clock::Timer1_Timer()
{
    modAFS& afs = AFS();
    Left = Left + afs.BallSpeedX.value();
    Top = Top + afs.BallSpeedY.value();
}

void clock::Timer3_Timer()
{
    modAFS& afs = AFS();
    // Each rule reads the position afresh and sees what the rules before it changed.
    if (floorLine() < Top) { // sunk below the bottom: bounce, losing speed
        afs.BallSpeedY = Integer::fromReal(-(afs.BallSpeedY.value() / 1.2));
        Top = floorLine();
    }
    if (floorLine() > Top) // above the floor: gravity; exactly on it: none
        afs.BallSpeedY = afs.BallSpeedY + 5;
    if (Left < leftLine())
        afs.BallSpeedX = 100;
    if (rightLine() < Left)
        afs.BallSpeedX = -100;
}

} // namespace orvanta
