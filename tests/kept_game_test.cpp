// A game kept as it is played, on the headless backend: its row made when the player
// starts it, its baskets as they fall, and at the end its recording compressed and filed.

#include "ball/clock.h"
#include "hoop/frmsplash.h"
#include "keep/files.h"
#include "keep/store.h"
#include "program/game_run.h"
#include "program/kept_game.h"
#include "program/replay_vocabulary.h"
#include "screens/frmend.h"
#include "screens/frmsplash1.h"
#include "sim_fixture.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

using namespace platform;
using namespace orvanta;
using BallWindow = orvanta::clock;

namespace {

// Sets or, with null, removes an environment variable.
void setVariable(const char* name, const char* value)
{
#if defined(_WIN32)
    ASSERT_EQ(_putenv_s(name, value ? value : ""), 0); // "" removes it
#else
    ASSERT_EQ(value ? setenv(name, value, 1) : unsetenv(name), 0);
#endif
}

// A new folder of its own under the system's temp folder; empty if none can be made.
std::string freshFolder(const std::string& prefix)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto path =
            std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(path, error))
            return path.string();
    }
    return {};
}

class KeptGameTest : public SimTest {
protected:
    void SetUp() override
    {
        folder = freshFolder("orvanta-kept");
        ASSERT_FALSE(folder.empty());
        std::string why;
        keep::Options options = keptGameOptions();
        options.lockPatience = std::chrono::milliseconds(100);
        auto store = keep::Store::open(folder, why, options);
        ASSERT_TRUE(store && store->begin(recording, why)) << why;
        auto output = replay::Output::open(recording, why);
        ASSERT_TRUE(output) << why;
        kept.emplace(
            std::move(store), recording,
            std::make_unique<replay::Recorder>(std::move(output), recording, "kept_game_test",
                                               replay::Header{{1024, 768}, programVersion()},
                                               [this] { return sim.now(); }));
        program.listen(&*kept);
    }
    void TearDown() override
    {
        sim.stop();
        program.listen(nullptr);
        kept.reset();
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(folder + "-killed");
    }

    // The kept games as another program sees them.
    std::vector<keep::Game> games(const std::string& in = {})
    {
        std::string why;
        const auto store = keep::Store::open(in.empty() ? folder : in, why, keptGameOptions());
        EXPECT_TRUE(store && store->recover(why)) << why;
        std::vector<keep::Game> rows;
        EXPECT_TRUE(store && store->rows(rows, why)) << why;
        return rows;
    }

    // The row of the game being played as the table file has it: state, player, minutes
    // and baskets.
    std::string playingRow() const
    {
        std::ifstream table(folder + "/games");
        for (std::string line; std::getline(table, line);) {
            std::vector<std::string> fields;
            std::istringstream words(line);
            for (std::string field; std::getline(words, field, '\t');)
                fields.push_back(field);
            if (fields.size() == 7 && fields[0] == "playing")
                return fields[0] + '\t' + fields[2] + '\t' + fields[3] + '\t' + fields[5];
        }
        return {};
    }

    void startTheGame(const std::string& name)
    {
        startProgram();
        sim.advanceTo(4500);
        frmSplash1& entry = form<frmSplash1>();
        ASSERT_TRUE(sim.type(entry.text1, name));
        ASSERT_TRUE(sim.pick(entry.Combo1, 1)); // two minutes
        ASSERT_TRUE(sim.click(entry.Command1));
        sim.answer(msgbox::ok);
    }

    std::string folder;
    std::string recording;
    std::optional<KeptGame> kept;
};

TEST_F(KeptGameTest, AGameLeftWithEscapeIsKeptWithItsBasketsAndReplaysToThem)
{
    startTheGame("Ann");
    for (int basket = 0; basket < 3; ++basket) {
        sim.advance(5000);
        dropThroughTheHoop();
    }
    ASSERT_EQ(afs().BasketCount.value(), 3);
    const int secondsPlayed = 120 - afs().SecondsLeft.value();
    EXPECT_TRUE(games().empty()); // a game still being played is not listed
    // but its row is up to date in the table, for the start after a crash to find
    kept->waitForTheTable();
    EXPECT_EQ(playingRow(), "playing\tAnn\t2\t3");
    ASSERT_TRUE(sim.pressKey(form<BallWindow>(), 27));
    sim.answer(msgbox::yes);
    ASSERT_TRUE(program.ended());
    kept->finish();

    const std::vector<keep::Game> rows = games();
    ASSERT_EQ(rows.size(), 1u);
    const keep::Game& game = rows.front();
    EXPECT_EQ(game.state, keep::State::finished);
    EXPECT_EQ(game.player, "Ann");
    EXPECT_EQ(game.minutes, 2);
    EXPECT_EQ(game.baskets, 3);
    EXPECT_EQ(game.seconds, secondsPlayed);           // as the board counts them
    EXPECT_FALSE(std::filesystem::exists(recording)); // compressed in its place
    const replay::Replay replay = readGameReplay(folder + "/" + game.replay);
    ASSERT_FALSE(replay.events.empty());
    EXPECT_EQ(replay.events.back().kind, replay::EventKind::Exit);
}

// Once time is up the hidden ball's and rim's timers run on: a ball moved through the
// rim then (a change of the screen did it) counts in the model, but the game is what its
// end screen shows, and so is its row.
TEST_F(KeptGameTest, TheRowFiledIsTheResultTheEndScreenShows)
{
    startTheGame("Ann");
    sim.advance(5000);
    dropThroughTheHoop();
    ASSERT_EQ(afs().BasketCount.value(), 1);
    sim.advance(120 * 1000);
    ASSERT_EQ(openBoxTitle(), "Whats the score?");
    sim.answer(msgbox::ok);
    frmend& end = form<frmend>();
    ASSERT_TRUE(end.Visible());
    ASSERT_EQ(std::string(end.Text3.Text), "1");
    dropThroughTheHoop();
    ASSERT_EQ(afs().BasketCount.value(), 2); // the model's count, behind the end screen
    ASSERT_TRUE(sim.click(end.Command2));
    sim.answer(msgbox::yes);
    ASSERT_TRUE(program.ended());
    kept->finish();

    const std::vector<keep::Game> rows = games();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().state, keep::State::finished);
    EXPECT_EQ(rows.front().baskets, 1);
    EXPECT_EQ(rows.front().seconds, 120);
}

TEST_F(KeptGameTest, AProgramLeftAtTheEntryScreenKeepsNothing)
{
    startProgram();
    sim.advanceTo(4500);
    ASSERT_TRUE(sim.click(form<frmSplash1>().Command2));
    sim.answer(msgbox::yes);
    ASSERT_TRUE(program.ended());
    kept->finish();
    EXPECT_TRUE(games().empty());
    EXPECT_FALSE(std::filesystem::exists(recording));
}

// Another program holding the table's lock does not hold up the game (the table is
// written on a thread of its own) nor lose it: what could not be written goes with the
// next basket, and at the end the game is filed as it ended.
TEST_F(KeptGameTest, ALockHeldByAnotherProgramLosesNothing)
{
    std::string why;
    keep::files::File other = keep::files::File::forLocking(folder + "/games.lock", why);
    ASSERT_EQ(other.lock({}, why), keep::files::File::Locking::taken) << why;
    startTheGame("Ann");
    sim.advance(5000);
    dropThroughTheHoop();
    kept->waitForTheTable();
    EXPECT_EQ(playingRow(), "playing\t\t0\t0"); // as begun: it could not be written
    other.close(why);
    sim.advance(5000);
    dropThroughTheHoop();
    kept->waitForTheTable();
    EXPECT_EQ(playingRow(), "playing\tAnn\t2\t2");
    sim.advance(3000);
    ASSERT_TRUE(sim.pressKey(form<BallWindow>(), 27));
    sim.answer(msgbox::yes);
    const int secondsPlayed = 120 - afs().SecondsLeft.value();
    kept->finish();
    const std::vector<keep::Game> rows = games();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].state, keep::State::finished);
    EXPECT_EQ(rows[0].baskets, 2);
    EXPECT_EQ(rows[0].seconds, secondsPlayed);
}

// A game killed long after its last basket is filed at the next start with the seconds
// its recording reaches, as the board counted them.
TEST_F(KeptGameTest, AGameKilledIsFiledWithTheSecondsItsRecordingReaches)
{
    startTheGame("Ann");
    sim.advance(5000);
    dropThroughTheHoop();
    sim.advance(30000);
    kept->waitForTheTable();
    const int secondsPlayed = 120 - afs().SecondsLeft.value();
    ASSERT_GT(secondsPlayed, 30);
    // What a SIGKILL leaves: the recording as it stands, with no writer, and the table.
    namespace fs = std::filesystem;
    const std::string killed = folder + "-killed";
    fs::create_directory(killed);
    for (const std::string& name : {std::string("games"), fs::path(recording).filename().string()})
        fs::copy_file(folder + "/" + name, killed + "/" + name);
    const std::vector<keep::Game> rows = games(killed);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].state, keep::State::cut);
    EXPECT_EQ(rows[0].baskets, 1);
    EXPECT_EQ(rows[0].seconds, secondsPlayed);
}

// Only a plain run keeps its game, and only its files reach the store's folder: a recorded
// game goes to the player's file alone, a replay and --no-keep write nothing.
TEST(GameRun, OnlyAPlainRunKeepsItsGame)
{
    const std::string data = freshFolder("orvanta-run");
    ASSERT_FALSE(data.empty());
#if defined(_WIN32)
    ASSERT_EQ(_putenv_s("LOCALAPPDATA", data.c_str()), 0);
#else
    ASSERT_EQ(setenv("XDG_DATA_HOME", data.c_str(), 1), 0);
#endif
    const std::string store = keep::Store::defaultFolder(), recorded = data + "/recorded.replay",
                      replayed = data + "/replayed.replay";
    std::ofstream(replayed) << "orvanta-replay 1 screen 800x600 program " << programVersion()
                            << "\n";
    const auto lineOf = [](std::string record, std::string replay, bool keep) {
        CommandLine line;
        line.record = std::move(record);
        line.replay = std::move(replay);
        line.keep = keep;
        return line;
    };
    struct Case {
        CommandLine line;
        GameRun::Mode mode;
        bool listens, keeps, records;
    };
    const Case cases[] = {
        {lineOf("", "", false), GameRun::Mode::play, false, false, false},
        {lineOf(recorded, "", true), GameRun::Mode::record, true, false, true},
        {lineOf("", replayed, true), GameRun::Mode::replay, false, false, false},
        {lineOf("", "", true), GameRun::Mode::keep, true, true, false},
    };
    namespace fs = std::filesystem;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        std::optional<GameRun> run = GameRun::plan(c.line);
        ASSERT_TRUE(run);
        EXPECT_EQ(run->mode(), c.mode);
        EXPECT_EQ(run->replay() != nullptr, c.mode == GameRun::Mode::replay);
        ASSERT_TRUE(run->openFiles());
        EXPECT_EQ(run->listener({800, 600}) != nullptr, c.listens);
        EXPECT_EQ(fs::exists(store), c.keeps);
        EXPECT_EQ(fs::exists(recorded), c.records);
        fs::remove(recorded);
        fs::remove_all(store);
    }
    fs::remove_all(data);
}

// With no data folder to be had, the player is told which of their own system's settings
// names it, and nothing is listed.
TEST(GameRun, WithNoDataFolderTheMessageNamesThePlatformsSetting)
{
#if defined(_WIN32)
    const char* names[] = {"LOCALAPPDATA"};
    const std::string why = "LOCALAPPDATA names no folder";
#else
    const char* names[] = {"XDG_DATA_HOME", "HOME"};
    const std::string why = "neither XDG_DATA_HOME nor HOME names a folder";
#endif
    std::vector<std::optional<std::string>> before;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        before.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        setVariable(name, nullptr);
    }
    std::string arguments[] = {"orvanta", "--games"};
    char* argv[] = {arguments[0].data(), arguments[1].data(), nullptr};
    testing::internal::CaptureStderr();
    const std::variant<GameRun, int> start = GameRun::fromCommandLine(2, argv, {});
    const std::string said = testing::internal::GetCapturedStderr();
    for (std::size_t at = 0; at < before.size(); ++at)
        setVariable(names[at], before[at] ? before[at]->c_str() : nullptr);
    ASSERT_TRUE(std::holds_alternative<int>(start));
    EXPECT_EQ(std::get<int>(start), 1);
    EXPECT_EQ(said, "orvanta: cannot list the kept games: " + why + "\n");
}

} // namespace
