#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvanta {

// What the command line asks of the game. The game's own options are GNU style
// (--name); a toolkit's (Qt's -platform NAME, -display DISPLAY ...) pass on to it untouched.
struct CommandLine {
    // Set when the run ends at the command line: 0 after --help or --version, 2 when it
    // is refused.
    std::optional<int> exitStatus;
    std::string record;       // --record FILE: where the game is written as it is played
    std::string replay;       // --replay FILE: the recorded game to show, or a kept game (best:2)
    bool listGames = false;   // --games: print the kept games and exit
    bool json = false;        // --json: --games prints JSON
    bool keep = true;         // --no-keep: this game is not kept
    bool allMonitors = false; // --all-monitors: the ball flies over every monitor
};

// The options of the toolkit under a program, which it reads and takes away itself: each
// program's main names its own (Qt's, or none on Windows). Names without their dashes,
// since a toolkit may take -name and --name alike.
struct PassedOnOptions {
    std::span<const std::string_view> withValue;
    std::span<const std::string_view> flags;
    std::string_view usage; // a line for --help, or empty
};

// A long option as typed: "--record=FILE" is the name "--record" and the value "FILE", as
// getopt_long reads it; "--record" alone has no value here (it may take the next word).
struct OptionWord {
    std::string_view name;
    std::optional<std::string_view> value;
};
OptionWord splitOptionWord(std::string_view word);

// Reads the options; usage and version go to `out`, refusals to `err`.
CommandLine readCommandLine(int argc, char* argv[], const PassedOnOptions& passedOn,
                            std::ostream& out, std::ostream& err);

} // namespace orvanta
