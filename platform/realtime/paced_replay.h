#pragma once

#include "platform/backend_guard.h"

#include "platform/backend.h"
#include "platform/realtime/wake_up.h"
#include "platform/replay/player.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class TimerScheduler;

// What a replay needs of the backend whose real windows show it.
class ReplayHost {
public:
    // Once the program has ended no window shows again and no box opens.
    virtual bool hasQuit() const = 0;
    // The replayed timers' ticks.
    virtual TimerScheduler& timers() = 0;
    // Answers the innermost open message box as its button with that result would.
    virtual bool answerOpenBox(int result) = 0;
    // The screen the windows stand on, in the model's pixels.
    virtual ScreenLayout workAreaSize() const = 0;
    // The replayed model's screen is `size` from now on: the recording says it changed.
    virtual void replayScreenChanged(ScreenLayout size) = 0;
    virtual std::unique_ptr<WakeUp> wakeUp(std::function<void()> onWake) = 0;
    // After each round of the recording's events, before the thread waits again.
    virtual void replayRoundPlayed() {}

protected:
    ~ReplayHost() = default;
};

// What a replay in real windows does with the player's own input, as each backend tells
// it from the window system's events: the recording alone plays the game, so the player's
// keys, pointer and close requests are refused, but Escape, which stops the replay.
enum class PlayersInput { Escape, OtherKey, Pointer, CloseRequest, Other };
enum class InReplay { PassOn, Refuse, Stop };
constexpr InReplay duringReplay(PlayersInput input)
{
    switch (input) {
    case PlayersInput::Escape: return InReplay::Stop;
    case PlayersInput::Other: return InReplay::PassOn;
    default: return InReplay::Refuse;
    }
}

// Shows a recording in real windows at its recorded pace: each event played at its ms
// from the start, the ticks of one round together in one wake-up, as the backend fires
// them; anything else alone, with the event loop between, as it came from the window
// system. The backend refuses the player's own input meanwhile. The program ends when the
// recording does.
class PacedReplay final : private replay::Stage {
public:
    PacedReplay(ReplayHost& host, const replay::Replay& replay,
                const replay::Vocabulary& vocabulary, const std::string& path);

    // Call right before the program's start-up: its ms 0.
    void start();
    // Escape, or a termination signal: the replay stops at once, asking nothing, status 0.
    void interrupt();
    // Once the program has ended: its status, or Player::divergedStatus if it went
    // another way than the recording, said on stderr.
    int finish();

private:
    // replay::Stage
    bool deliver(std::function<bool()> accepts, std::function<void()> act) override;
    bool tick(Timer& timer) override;
    bool answerBox(int result) override;
    void setScreen(ScreenLayout size) override { host_.replayScreenChanged(size); }

    std::int64_t elapsedMs() const;
    void playDue();
    void armNext();
    void diverged();
    void stop(int status);

    ReplayHost& host_;
    const replay::Header& header_;
    std::string path_;
    replay::Player player_;
    WakeUp::Clock::time_point started_;
    std::unique_ptr<WakeUp> wake_;
    std::optional<int> stoppedWith_; // the player ended the program, not the replayed one
};

} // namespace platform
