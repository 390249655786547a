/*
 * Plays a recording through the running program on the real clock. start() sets ms 0 and the first
 * wake-up; each wake-up runs playDue, which plays the events whose ms has come and arms the next
 * wake-up. The player reaches the host through the Stage methods. stop() records the status that
 * finish() reports; without it, finish checks that the recording ended with the program.
 */
#include "platform/realtime/paced_replay.h"

#include "platform/program.h"
#include "platform/realtime/timer_scheduler.h"
#include "platform/replay/format.h"
#include "text/shown.h"

#include <cstdio>

namespace platform {

using replay::EventKind;
using namespace std::chrono;

PacedReplay::PacedReplay(ReplayHost& host, const replay::Replay& replay,
                         const replay::Vocabulary& vocabulary, const std::string& path)
    : host_(host), header_(replay.header), path_(path), player_(*this, replay, vocabulary, path),
      wake_(host.wakeUp([this] { playDue(); }))
{
}

void PacedReplay::start()
{
    // The model's screen is the recorded one: on a smaller screen some windows may stand
    // off this one, and the player should know why.
    const ScreenLayout here = host_.workAreaSize();
    // Only a warning: the replay goes on.
    if (header_.screen.width > here.width || header_.screen.height > here.height)
        std::fprintf(stderr,
                     "orvanta: %s: recorded on a %dx%d screen, larger than this one (%dx%d): "
                     "windows past its edges do not show\n",
                     text::shownFileName(path_).c_str(), header_.screen.width,
                     header_.screen.height, here.width, here.height);
    // The origin of every event's ms, for both elapsedMs and armNext.
    started_ = WakeUp::Clock::now();
    wake_->wakeAt(started_);
}

void PacedReplay::interrupt()
{
    if (!host_.hasQuit())
        stop(0);
}

int PacedReplay::finish()
{
    // Set by stop, whether from interrupt, a divergence or the recording's end; only when it is
    // unset is the program's own end checked against the recording.
    if (stoppedWith_)
        return *stoppedWith_;
    // The replayed program ended by itself: the recording must end there too.
    if (!player_.agreesWithEnd()) {
        diverged();
        return replay::Player::divergedStatus;
    }
    return Program::current().exitStatus();
}

void PacedReplay::diverged()
{
    std::fprintf(stderr, "orvanta: %s\n", player_.divergence().c_str());
}

std::int64_t PacedReplay::elapsedMs() const
{
    return duration_cast<milliseconds>(WakeUp::Clock::now() - started_).count();
}

void PacedReplay::playDue()
{
    const std::int64_t now = elapsedMs();
    bool first = true;
    while (!player_.done() && !host_.hasQuit()) {
        const replay::Event& event = player_.next();
        const bool tick = event.kind == EventKind::Tick;
        // With ticks at 100 and 100 and a key at 105: at now 102 both ticks play and the key
        // waits; at now 110 the ticks play, and the key still waits for the next wake-up because
        // it is not first.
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
    // Past the last event the program ends with status 0, unless it has already quit.
    if (player_.done() && !host_.hasQuit()) {
        stop(0); // the recording ends here
        return;
    }
    armNext();
    host_.replayRoundPlayed();
}

void PacedReplay::armNext()
{
    if (host_.hasQuit() || player_.done())
        return;
    // An event whose ms has already passed wakes the loop at once.
    wake_->wakeAt(started_ + milliseconds(player_.next().ms));
}

bool PacedReplay::deliver(std::function<bool()> accepts, std::function<void()> act)
{
    if (host_.hasQuit() || !accepts())
        return false;
    act();
    return true;
}

bool PacedReplay::tick(Timer& timer)
{
    TimerScheduler& timers = host_.timers();
    if (!timers.canTick(timer))
        return false;
    timers.tick(timer);
    return true;
}

bool PacedReplay::answerBox(int result) { return host_.answerOpenBox(result); }

void PacedReplay::stop(int status)
{
    stoppedWith_ = status;
    wake_->cancel();
    Program& program = Program::current();
    // The end is queued on the program, and only if it has not already ended.
    if (!program.ended())
        program.dispatch([status] { Program::current().end(status); });
}

} // namespace platform
