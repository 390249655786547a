/*
 * Turns the command line into a GameRun, or into an exit status when the run ends there: after
 * --help or --version, a refusal, the list of kept games, or a replay that cannot be found or
 * read. A planned run then has its files opened with openFiles, and listener hands them over once,
 * as the listener that records the game: a plain recorder for --record, or a KeptGame around a
 * recording begun in the store. A game that cannot be kept is still played, with one line said on
 * stderr; openFiles reports false only when the --record file cannot be opened.
 */
#include "program/game_run.h"

#include "keep/listing.h"
#include "keep/selector.h"
#include "keep/store.h"
#include "platform/replay/output.h"
#include "platform/replay/recorder.h"
#include "program/kept_game.h"
#include "program/replay_vocabulary.h"
#include "text/shown.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

namespace orvanta {

namespace {

void say(const std::string& line) { std::cerr << "orvanta: " << line << std::endl; }

enum class StoreUse { keep, read };

// The store of kept games in the player's data folder; null, with one line said, if it
// cannot be had. Reading it creates nothing and needs no right to write.
std::unique_ptr<keep::Store> openStore(StoreUse use, const char* purpose)
{
    using keep::Store;
    const std::string folder = Store::defaultFolder();
    // Starts as the store's reason for having no default folder, so an empty folder still has a
    // line to say.
    std::string why(Store::noDefaultFolder());
    std::unique_ptr<Store> store;
    if (!folder.empty())
        store = use == StoreUse::keep ? Store::open(folder, why, keptGameOptions())
                                      : Store::openToRead(folder, why, keptGameOptions());
    if (!store)
        say(std::string(purpose) + ": " + why);
    return store;
}

// --replay best, last, best:N or last:N names a kept game's file (./best for a file of
// that name); anything else is a file's name.
bool resolveKeptReplay(std::string& replay)
{
    // The prefixes also send words like "best:x" to the store, whatever parseSelector makes of
    // them, so they are never taken as file names.
    const bool selects =
        keep::parseSelector(replay) || replay.starts_with("best:") || replay.starts_with("last:");
    if (!selects)
        return true;
    const auto store = openStore(StoreUse::read, "cannot find the kept games");
    std::string path, why;
    // When the store cannot be opened, openStore has already said why; only a failed find is said
    // here.
    if (!store || !store->find(replay, path, why)) {
        if (store)
            say(why);
        return false;
    }
    replay = path;
    return true;
}

GameRun::Mode modeOf(const CommandLine& line)
{
    if (!line.replay.empty())
        return GameRun::Mode::replay;
    if (!line.record.empty())
        return GameRun::Mode::record;
    // Replay comes first, though readCommandLine never lets --record and --replay through
    // together; --no-keep with neither gives plain play.
    return line.keep ? GameRun::Mode::keep : GameRun::Mode::play;
}

// The store, with the recording it has begun for this game, open for writing.
struct Keeping {
    std::unique_ptr<keep::Store> store;
    std::string recording;
    std::unique_ptr<platform::replay::Output> output;
};

// Null, with one line said, if the game cannot be kept.
std::unique_ptr<Keeping> startKeeping()
{
    auto keeping = std::make_unique<Keeping>();
    keeping->store = openStore(StoreUse::keep, "this game is not kept");
    if (!keeping->store)
        return nullptr;
    std::string why;
    // recover is called before begin; either failing leaves the game unkept.
    if (!keeping->store->recover(why) || !keeping->store->begin(keeping->recording, why)) {
        say("this game is not kept: " + why);
        return nullptr;
    }
    keeping->output = platform::replay::Output::open(keeping->recording, why);
    if (!keeping->output) {
        say("this game is not kept: cannot write " + text::shownFileName(keeping->recording) +
            ": " + why);
        std::string ignored;
        // The recording begun in the store is discarded; a failure to discard is ignored, as the
        // game is already not kept.
        keeping->store->discard(keeping->recording, ignored);
        return nullptr;
    }
    return keeping;
}

} // namespace

struct GameRun::Files {
    std::unique_ptr<platform::replay::Output> recording; // Mode::record
    std::unique_ptr<Keeping> keeping;                    // Mode::keep, if it can be kept
};

// Defaulted here, where Files is complete, since the run holds it through a unique_ptr.
GameRun::GameRun() = default;
GameRun::~GameRun() = default;
GameRun::GameRun(GameRun&&) noexcept = default;
GameRun& GameRun::operator=(GameRun&&) noexcept = default;

std::variant<GameRun, int> GameRun::fromCommandLine(int argc, char* argv[],
                                                    const PassedOnOptions& passedOn)
{
    const CommandLine line = readCommandLine(argc, argv, passedOn, std::cout, std::cerr);
    if (line.exitStatus) {
        // Flushing first lets a failed write of the usage or version turn the status into 1.
        std::cout.flush();
        return std::cout ? *line.exitStatus : 1;
    }
    if (line.listGames)
        return listKeptGames(line.json);
    std::optional<GameRun> run = plan(line);
    if (!run)
        return 2;
    return std::move(*run);
}

std::optional<GameRun> GameRun::plan(const CommandLine& line)
{
    GameRun run;
    run.mode_ = modeOf(line);
    run.recordPath_ = line.record;
    run.allMonitors_ = line.allMonitors;
    if (run.mode_ != Mode::replay)
        return run;
    run.replayPath_ = line.replay;
    // The kept game is resolved and the whole replay read now, so a missing or bad file ends the
    // run with status 2 before play begins.
    if (!resolveKeptReplay(run.replayPath_))
        return std::nullopt;
    try {
        run.replay_ = readGameReplay(run.replayPath_);
    } catch (const platform::replay::ReadError& error) {
        say(badReplayMessage(run.replayPath_, error));
        return std::nullopt;
    }
    return run;
}

bool GameRun::openFiles()
{
    // Made in every mode, so listener can tell whether openFiles ran; in play mode it holds
    // nothing and listener returns null.
    files_ = std::make_unique<Files>();
    if (mode_ == Mode::keep)
        files_->keeping = startKeeping();
    if (mode_ != Mode::record)
        return true;
    std::string why;
    files_->recording = platform::replay::Output::open(recordPath_, why);
    if (!files_->recording)
        say("cannot write " + text::shownFileName(recordPath_) + ": " + why);
    return files_->recording != nullptr;
}

std::unique_ptr<platform::EventListener> GameRun::listener(const platform::ScreenLayout& screen)
{
    if (!files_)
        return nullptr;
    const platform::replay::Header header{screen, programVersion()};
    // Files is moved out, so a second call returns null; whatever it still holds goes when this
    // call ends.
    const auto files = std::move(files_);
    // Only one of the two can be set, since openFiles fills each in its own mode.
    if (files->recording)
        return std::make_unique<platform::replay::Recorder>(std::move(files->recording),
                                                            recordPath_, "orvanta", header);
    if (Keeping* keeping = files->keeping.get())
        return std::make_unique<KeptGame>(
            std::move(keeping->store), keeping->recording,
            std::make_unique<platform::replay::Recorder>(std::move(keeping->output),
                                                         keeping->recording, "orvanta", header));
    return nullptr;
}

int listKeptGames(bool json)
{
    const auto store = openStore(StoreUse::read, "cannot list the kept games");
    if (!store)
        return 1;
    std::string unrecovered;
    const bool recovered = store->recover(unrecovered);
    std::vector<keep::Game> games;
    if (std::string why; !store->rows(games, why)) {
        say("cannot list the kept games: " + why);
        return 1;
    }
    if (!recovered)
        say("cannot file the games cut short: " + unrecovered);
    // Cleared so that a stale error is not reported for a failed write below.
    errno = 0;
    std::cout << (json ? keep::jsonOfGames(games, store->folder()) : keep::tableOfGames(games));
    std::cout.flush();
    if (std::cout)
        return 0;
    say(std::string("cannot write the list of kept games: ") +
        (errno != 0 ? std::strerror(errno) : "the output refuses it"));
    return 1;
}

} // namespace orvanta
