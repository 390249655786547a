// The program's command line: the game's options, and a toolkit's passed on only where the
// program's main names them.

#include "program/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using orvanta::PassedOnOptions;

// A toolkit's options as the Qt program's main names them, in a few.
constexpr std::array<std::string_view, 2> withValue{"platform", "display"};
// Toolkit options here in two kinds: those that take a value (platform, display) and those that
// take none (sync).
constexpr std::array<std::string_view, 1> flags{"sync"};
// The third field is the line that --help adds to the usage. none has no options and no such line.
constexpr PassedOnOptions toolkit{withValue, flags, "The toolkit's options pass on."};
constexpr PassedOnOptions none{};

// The parsed line together with everything written to the two streams.
struct Read {
    orvanta::CommandLine line;
    std::string out;
    std::string err;
};

Read read(std::vector<std::string> args, const PassedOnOptions& passedOn)
{
    // Adds the program name as argv[0].
    args.insert(args.begin(), "orvanta");
    // argv points into the strings of args, which is held by value and outlives the call.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    std::ostringstream out;
    std::ostringstream err;
    orvanta::CommandLine line =
        orvanta::readCommandLine(static_cast<int>(argv.size()), argv.data(), passedOn, out, err);
    return {std::move(line), out.str(), err.str()};
}

// The exact stderr text for a line that is refused.
std::string refusal(const std::string& message)
{
    return "orvanta: " + message + "\nTry 'orvanta --help' for more information.\n";
}

TEST(CommandLine, PassesOnOnlyTheOptionsItsProgramNames)
{
    const struct {
        std::vector<std::string> args;
        // Refers to toolkit or none, which are namespace constants and so outlive the table.
        const PassedOnOptions& passedOn;
        std::string err; // empty: the game plays
    } cases[] = {
        {{"-platform", "x"}, toolkit, ""},
        {{"--display", ":1", "--no-keep"}, toolkit, ""},
        {{"-sync"}, toolkit, ""},
        {{"-display"}, toolkit, refusal("-display needs a value")},
        {{"-platform", "x"}, none, refusal("unknown option '-platform'")},
        {{"--sync"}, none, refusal("unknown option '--sync'")},
        {{"platform"}, toolkit, refusal("the game takes no arguments, not 'platform'")},
        {{"-"}, toolkit, refusal("unknown option '-'")},
    };
    for (const auto& c : cases) {
        const Read r = read(c.args, c.passedOn);
        const std::string args = testing::PrintToString(c.args);
        EXPECT_EQ(r.err, c.err) << args;
        // A refused line ends with status 2. No status means the game goes on to play.
        EXPECT_EQ(r.line.exitStatus, c.err.empty() ? std::nullopt : std::optional(2)) << args;
        // Neither accepting nor refusing a line writes to stdout.
        EXPECT_EQ(r.out, "") << args;
    }
}

TEST(CommandLine, TakesAValueAfterAnEqualsSignOrAsTheNextWord)
{
    const struct {
        std::vector<std::string> args;
        std::string record; // the value read, where the line is taken
        std::string err;    // empty: the game plays
    } cases[] = {
        {{"--record=a.replay"}, "a.replay", ""},
        {{"--record", "a.replay"}, "a.replay", ""},
        {{"--record=a=b c"}, "a=b c", ""}, // the first equals sign ends the name
        {{"--record=--no-keep"}, "--no-keep", ""},
        {{"--record="}, "", refusal("--record needs a value")},
        {{"--record", ""}, "", refusal("--record needs a value")},
        {{"--record=a", "--record=b"}, "", refusal("--record given twice")},
        {{"--no-keep=yes"}, "", refusal("--no-keep takes no value")},
        {{"--games="}, "", refusal("--games takes no value")},
        {{"--fast=1"}, "", refusal("unknown option '--fast=1'")},
        {{"-platform=x"}, "", refusal("unknown option '-platform=x'")}, // Qt's take no '='
    };
    for (const auto& c : cases) {
        const Read r = read(c.args, toolkit);
        const std::string args = testing::PrintToString(c.args);
        EXPECT_EQ(r.err, c.err) << args;
        EXPECT_EQ(r.line.record, c.record) << args;
    }
}

TEST(CommandLine, AllMonitorsIsForAGameToPlay)
{
    // --all-monitors is taken beside --record, where a game is played.
    EXPECT_TRUE(read({"--all-monitors", "--record", "a.replay"}, none).line.allMonitors);
    EXPECT_FALSE(read({"--record", "a.replay"}, none).line.allMonitors);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--all-monitors", "--replay", "a.replay"},
          std::vector<std::string>{"--games", "--all-monitors"},
          std::vector<std::string>{"--all-monitors=yes"}}) {
        const Read r = read(args, none);
        EXPECT_EQ(r.line.exitStatus, 2) << testing::PrintToString(args);
        EXPECT_NE(r.err, "") << testing::PrintToString(args);
    }
}

TEST(CommandLine, TheUsageEndsWithTheToolkitsLineWhereThereIsOne)
{
    // --help exits with 0 and writes the usage to stdout.
    const Read withToolkit = read({"--help"}, toolkit);
    const Read alone = read({"--help"}, none);
    EXPECT_EQ(withToolkit.line.exitStatus, 0);
    EXPECT_EQ(alone.line.exitStatus, 0);
    EXPECT_TRUE(alone.out.starts_with("usage: orvanta [OPTION]...\n")) << alone.out;
    EXPECT_TRUE(alone.out.ends_with("(the hoop and the board stay on it)\n")) << alone.out;
    // The toolkit's line comes after a blank line, at the very end.
    EXPECT_EQ(withToolkit.out, alone.out + "\nThe toolkit's options pass on.\n");
}

} // namespace
