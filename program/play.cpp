#include "program/play.h"

#include "ball/clock.h"
#include "board/form1.h"
#include "core/modafs.h"
#include "core/number_text.h"
#include "hoop/frmsplash.h"
#include "platform/program.h"
#include "screens/frmend.h"
#include "screens/frmsplash1.h"

#include <algorithm>
#include <cmath>

namespace orvanta {

bool isPlayTimer(const platform::Timer& timer)
{
    const platform::Program& program = platform::Program::current();
    const clock* ball = program.find<clock>();
    const frmSplash* hoop = program.find<frmSplash>();
    const Form1* board = program.find<Form1>();
    return (ball && (&timer == &ball->Timer1 || &timer == &ball->Timer3)) ||
           (hoop && &timer == &hoop->Timer1) || (board && &timer.form() == board);
}

namespace {

// The end screen, once the game has ended. The game is then what it shows: the hidden
// ball's and rim's timers run on, and a ball that something moves through the rim then
// (a change of the screen) counts in the model for nothing.
const frmend* endShown()
{
    const frmend* end = platform::Program::current().find<frmend>();
    return end && end->isLoaded() ? end : nullptr;
}

int shownNumber(const platform::TextBox& box)
{
    return static_cast<int>(std::lround(numericValue(box.Text)));
}

} // namespace

bool gameStarted()
{
    const modAFS* afs = platform::Program::current().find<modAFS>();
    return afs && !afs->PlayerName.empty();
}

int basketsCounted()
{
    if (const frmend* end = endShown())
        return shownNumber(end->Text3);
    const modAFS* afs = platform::Program::current().find<modAFS>();
    return afs ? afs->BasketCount.value() : 0;
}

GameProgress gameProgress()
{
    const platform::Program& program = platform::Program::current();
    const modAFS* afs = program.find<modAFS>();
    const frmSplash1* entry = program.find<frmSplash1>();
    if (!afs || afs->PlayerName.empty() || !entry)
        return {};
    const int minutes = static_cast<int>(std::lround(numericValue(entry->Combo1.Text())));
    if (const frmend* end = endShown())
        return {afs->PlayerName, minutes, shownNumber(end->Text3), shownNumber(end->Text2)};
    const int secondsLeft = std::max(0, static_cast<int>(afs->SecondsLeft.value()));
    return {afs->PlayerName, minutes, afs->BasketCount.value(),
            std::max(0, minutes * 60 - secondsLeft)};
}

} // namespace orvanta
