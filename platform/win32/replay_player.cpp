#include "platform/win32/replay_player.h"

#include "platform/program.h"
#include "platform/replay/format.h"
#include "platform/win32/win32_backend.h"
#include "text/shown.h"

#include <algorithm>
#include <cstdio>

namespace platform {

using replay::EventKind;
using namespace std::chrono;

ReplayPlayer::ReplayPlayer(Win32Backend& backend, const replay::Replay& replay,
                           const replay::Vocabulary& vocabulary, const std::string& path)
    : backend_(backend), header_(replay.header), path_(path),
      player_(*this, replay, vocabulary, path), wake_([this] { playDue(); })
{
}

void ReplayPlayer::start()
{
    // The model's screen is the recorded one: on a smaller screen some windows may stand
    // off this one, and the player should know why.
    const SIZE here = backend_.desktop().workAreaSize();
    if (header_.screenWidth > here.cx || header_.screenHeight > here.cy)
        std::fprintf(stderr,
                     "orvanta: %s: recorded on a %dx%d screen, larger than this one (%dx%d): "
                     "windows past its edges do not show\n",
                     text::shownFileName(path_).c_str(), header_.screenWidth, header_.screenHeight,
                     static_cast<int>(here.cx), static_cast<int>(here.cy));
    started_ = PreciseWake::Clock::now();
    wake_.wakeAt(started_);
}

void ReplayPlayer::interrupt()
{
    if (!backend_.hasQuit())
        stop(0);
}

int ReplayPlayer::finish()
{
    if (stoppedWith_)
        return *stoppedWith_;
    // The replayed program ended by itself: the recording must end there too.
    if (!player_.agreesWithEnd()) {
        diverged();
        return replay::Player::divergedStatus;
    }
    return Program::current().exitStatus();
}

void ReplayPlayer::diverged()
{
    std::fprintf(stderr, "orvanta: %s\n", player_.divergence().c_str());
}

std::int64_t ReplayPlayer::elapsedMs() const
{
    return duration_cast<milliseconds>(PreciseWake::Clock::now() - started_).count();
}

// The ticks of one round go in one wake-up, as the backend fires them; anything else
// goes alone, with the message loop between, as it came from the window system.
void ReplayPlayer::playDue()
{
    const std::int64_t now = elapsedMs();
    bool first = true;
    while (!player_.done() && !backend_.hasQuit()) {
        const replay::Event& event = player_.next();
        const bool tick = event.kind == EventKind::Tick;
        if (event.ms > now || (!first && !tick))
            break;
        if (!player_.playNext([this] { armNext(); })) {
            diverged();
            stop(replay::Player::divergedStatus);
            return;
        }
        if (!tick)
            break;
        first = false;
    }
    if (player_.done() && !backend_.hasQuit()) {
        stop(0); // the recording ends here
        return;
    }
    armNext();
    backend_.settle();
}

void ReplayPlayer::armNext()
{
    if (backend_.hasQuit() || player_.done())
        return;
    wake_.wakeAt(started_ + milliseconds(player_.next().ms));
}

bool ReplayPlayer::deliver(std::function<bool()> accepts, std::function<void()> act)
{
    if (backend_.hasQuit() || !accepts())
        return false;
    act();
    return true;
}

bool ReplayPlayer::tick(Timer& timer)
{
    TimerScheduler& timers = backend_.timers();
    if (!timers.canTick(timer))
        return false;
    timers.tick(timer);
    return true;
}

bool ReplayPlayer::answerBox(int result) { return backend_.answerOpenBox(result); }

void ReplayPlayer::stop(int status)
{
    stoppedWith_ = status;
    wake_.cancel();
    Program& program = Program::current();
    if (!program.ended())
        program.dispatch([status] { Program::current().end(status); });
}

} // namespace platform
