#pragma once

#include "platform/backend.h"
#include "platform/replay/format.h"
#include "platform/taken_events.h"
#include "program/command_line.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace orvanta {

// What one run of the desktop program does with its game, worked out from the command line
// before any window shows, the same on every backend. A game is recorded to the file the
// player names, or kept among the kept games, or neither (--no-keep); a replay records
// nothing. Every message is one line on stderr.
class GameRun {
public:
    enum class Mode { play, record, keep, replay };

    // Reads the command line and does what needs no window (--help, --version, --games, a
    // refusal in one line): the run to play, or the exit status to end with at once.
    static std::variant<GameRun, int> fromCommandLine(int argc, char* argv[],
                                                      const PassedOnOptions& passedOn);

    // The run the command line asks for (after --help, --version and --games, which end
    // it); nullopt, with one line said, if its replay cannot be found or read.
    static std::optional<GameRun> plan(const CommandLine& line);

    ~GameRun();
    GameRun(GameRun&&) noexcept;
    GameRun& operator=(GameRun&&) noexcept;

    Mode mode() const { return mode_; }
    // The game to replay, in Mode::replay; else null.
    const platform::replay::Replay* replay() const { return replay_ ? &*replay_ : nullptr; }
    const std::string& replayPath() const { return replayPath_; }
    // Whether the ball flies over every monitor (--all-monitors).
    bool allMonitors() const { return allMonitors_; }

    // Opens the file the game goes to, still before anything shows. False, with one line
    // said, if the player's --record file cannot be written. A game that cannot be kept is
    // played unkept, after one line.
    bool openFiles();

    // What listens to the program on a screen of that size: the recorder, or the kept game
    // that records and files it; null when the game is written nowhere. Once.
    std::unique_ptr<platform::EventListener> listener(const platform::ScreenLayout& screen);

private:
    struct Files;

    GameRun();

    Mode mode_ = Mode::play;
    std::string recordPath_;
    bool allMonitors_ = false;
    std::optional<platform::replay::Replay> replay_;
    std::string replayPath_;
    std::unique_ptr<Files> files_; // opened by openFiles()
};

// orvanta --games [--json]: the kept games, best first, on stdout; the run's exit status.
int listKeptGames(bool json);

} // namespace orvanta
