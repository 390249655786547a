/*
 * Keeps played games in one folder: one recording file per game, and one table file with a row per
 * game; it files, trims and recovers them. Every write goes through change. It takes the folder's
 * lock file, waits for the table to be free and loads it, setting a damaged one aside. Then it
 * runs an edit on the in-memory Table, saves the table only if the edit marked it changed, and
 * last removes the files the edit queued in leaving. A game goes through begin, then started, then
 * scored any number of times, then ended, which compresses its recording and files it; recover,
 * run at start, files games left playing by a program that died. Reads go through look, which
 * locks only if it can and changes nothing but setting a damaged table aside.
 */
#include "keep/store.h"

#include "keep/files.h"
#include "keep/keeping.h"
#include "keep/packing.h"
#include "keep/selector.h"
#include "keep/table_file.h"
#include "text/shown.h"
#include "text/utf8.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <limits>
#include <sstream>
#include <thread>
#include <tuple>

#if defined(_WIN32)
#include "platform/replay/windows_text.h"
#include "text/utf16.h"

#include <process.h>
#else
#include <unistd.h>
#endif

namespace orvanta::keep {

// One loaded copy of the table for a single change or look; it lives only for that call, so
// nothing in it is shared between calls.
struct Store::Table {
    std::vector<Game> games;          // in the order they were filed
    std::vector<std::string> leaving; // files to remove once a table without them is saved
    // Set by any edit that alters games and by dropUnreadableRows; change writes the table only
    // when it is true, while the files in leaving are removed either way.
    bool changed = false;
};

namespace {

// Start times above it are refused, and recovery clamps a cut game's end time to it.
constexpr std::int64_t latestTime = 253'402'300'799; // 9999-12-31
// keepEndNote writes this line first, and endNoteOf reads a note only if its first line equals it
// exactly.
constexpr std::string_view endNoteHeader = "orvanta-end 1"; // then: baskets seconds end-time
// How many bytes of an unknown selector find echoes back in its error, after repairing it as
// UTF-8.
constexpr std::size_t shownSelectorBytes = 40;

// Part of each recording's name, so two programs that begin in the same second get different
// names.
int processId()
{
#if defined(_WIN32)
    return _getpid();
#else
    return static_cast<int>(getpid());
#endif
}

// YYYYMMDD-HHMMSS in local time, for file names.
std::string localStamp(std::int64_t unixTime)
{
    // Each platform's thread-safe variant fills this local tm rather than a shared one.
    const auto time = static_cast<std::time_t>(unixTime);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &time);
#else
    localtime_r(&time, &local);
#endif
    char stamp[32] = "";
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

// The default for Options::say: each message goes to stderr on its own line, prefixed with the
// program's name, and is flushed.
void sayOnStderr(const std::string& line) { std::cerr << "orvanta: " << line << std::endl; }

// Stores the reason and returns false, so a failing check reads as one return statement.
bool refuse(std::string& why, std::string reason)
{
    why = std::move(reason);
    return false;
}

// The row of the game recorded at `name`, before or after its compression.
Game* gameOf(std::vector<Game>& games, std::string_view name)
{
    // Both sides go through recordingStem; the first matching row wins, and a name with no row
    // gives nullptr.
    const auto at = std::find_if(games.begin(), games.end(), [&](const Game& game) {
        return recordingStem(game.replay) == recordingStem(name);
    });
    return at == games.end() ? nullptr : &*at;
}

// The row of a recording whose game has not started yet: no length is chosen.
bool isBegun(const Game& game) { return game.state == State::playing && game.minutes == 0; }

// Unlike gameOf, a name must equal a row's replay exactly, so a row already naming the compressed
// file is not matched by its plain name.
void removeRows(std::vector<Game>& games, const std::vector<std::string>& names)
{
    std::erase_if(games, [&](const Game& game) {
        return std::find(names.begin(), names.end(), game.replay) != names.end();
    });
}

// The row of a game just filed goes last: the table keeps the order of filing.
void fileLast(std::vector<Game>& games, std::string_view name)
{
    // Rows not named keep their relative order and the named one moves to the end: rows a, b, c
    // with name a become b, c, a.
    std::stable_partition(games.begin(), games.end(),
                          [&](const Game& game) { return game.replay != name; });
}

// How many of the whole lines of a recording are `event` after their time.
int countEvents(std::string_view lines, std::string_view event)
{
    // Each line is a time, a space, then the event: the text after the first space must equal
    // event in full, so with event "second" the line "12 second" counts and "12 seconds" does not.
    // A last line without a newline counts too, and a trailing CR is dropped.
    int count = 0;
    for (std::size_t from = 0; from < lines.size();) {
        std::size_t end = lines.find('\n', from);
        if (end == std::string_view::npos)
            end = lines.size();
        std::string_view line = lines.substr(from, end - from);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::size_t space = line.find(' ');
        count += space != std::string_view::npos && line.substr(space + 1) == event;
        // After the last line, from passes the end of lines, which ends the loop.
        from = end + 1;
    }
    return count;
}

// Strips trailing separators but never the last character, so "/" stays "/" and "games//" becomes
// "games"; an empty name stays empty, and both openers refuse it.
std::string trimmedFolder(const std::string& folder)
{
    std::string trimmed = folder;
    while (trimmed.size() > 1 && files::separators.find(trimmed.back()) != std::string_view::npos)
        trimmed.pop_back();
    return trimmed;
}

// The bounds for scored and ended, checked before any lock is taken.
bool checkProgress(int baskets, int seconds, std::string& why)
{
    if (baskets < 0 || baskets > maxBaskets)
        return refuse(why, std::to_string(baskets) + " baskets cannot be kept: from 0 to " +
                               std::to_string(maxBaskets));
    if (seconds < 0 || seconds > maxSecondsPlayed)
        return refuse(why, std::to_string(seconds) + " seconds played cannot be kept: from 0 to " +
                               std::to_string(maxSecondsPlayed));
    return true;
}

} // namespace

// --- Opening ------------------------------------------------------------------------------

Store::Store(std::string folder, Options options, bool mayChange)
    : folder_(std::move(folder)), options_(std::move(options)), mayChange_(mayChange)
{
    // Options may bring their own clock and message sink; otherwise the system time in whole
    // seconds and stderr are used.
    if (!options_.clock)
        options_.clock = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    if (!options_.say)
        options_.say = sayOnStderr;
}

// The store that may change the folder: the folder is made if missing, must be the user's own and
// writable, and the lock file must be creatable; the lock is not held here, because each change
// takes it anew.
std::unique_ptr<Store> Store::open(const std::string& folder, std::string& why, Options options)
{
    std::string trimmed = trimmedFolder(folder);
    if (trimmed.empty()) {
        why = "no folder is named to keep games in";
        return nullptr;
    }
    std::string reason;
    if (!files::makeFolder(trimmed, reason) || !files::isOwnFolder(trimmed, reason) ||
        !files::isWritableFolder(trimmed, reason) ||
        !files::File::forLocking(files::pathIn(trimmed, lockName), reason)) {
        why = "cannot keep games in " + text::shown(trimmed) + ": " + reason;
        return nullptr;
    }
    return std::unique_ptr<Store>(new Store(std::move(trimmed), std::move(options), true));
}

// A missing folder is no error: load then finds no table, and every query gives an empty list.
std::unique_ptr<Store> Store::openToRead(const std::string& folder, std::string& why,
                                         Options options)
{
    std::string trimmed = trimmedFolder(folder);
    if (trimmed.empty()) {
        why = "no folder is named to keep games in";
        return nullptr;
    }
    std::string reason;
    const bool exists = files::factsOf(trimmed).exists;
    if (exists && !files::isOwnFolder(trimmed, reason)) {
        why = text::shown(trimmed) + ": " + reason;
        return nullptr;
    }
    // Recovery and setting a damaged table aside change the folder: only where a game has
    // been kept, and where it can be written.
    const bool mayChange = exists &&
                           files::factsOf(files::pathIn(trimmed, tableName)).exists &&
                           files::isWritableFolder(trimmed, reason);
    return std::unique_ptr<Store>(new Store(std::move(trimmed), std::move(options), mayChange));
}

// Empty when the environment names no usable folder; noDefaultFolder gives the message for that
// case.
std::string Store::defaultFolder()
{
#if defined(_WIN32)
    // A player's data that is theirs on this machine alone, as Windows programs keep it.
    if (const wchar_t* local = _wgetenv(L"LOCALAPPDATA"); local && *local)
        return text::utf8Of(local) + "\\Orvanta";
    return {};
#else
    // Only absolute paths count, so a relative XDG_DATA_HOME falls back to HOME.
    const auto absolute = [](const char* path) { return path && path[0] == '/'; };
    if (const char* data = std::getenv("XDG_DATA_HOME"); absolute(data))
        return std::string(data) + "/orvanta";
    if (const char* home = std::getenv("HOME"); absolute(home))
        return std::string(home) + "/.local/share/orvanta";
    return {};
#endif
}

std::string_view Store::noDefaultFolder()
{
#if defined(_WIN32)
    return "LOCALAPPDATA names no folder";
#else
    return "neither XDG_DATA_HOME nor HOME names a folder";
#endif
}

std::string Store::pathOf(std::string_view name) const { return files::pathIn(folder_, name); }

std::string Store::shown(std::string_view name) const { return text::shown(pathOf(name)); }

std::int64_t Store::now() const { return options_.clock(); }

// Tries game-<stamp>-<pid>, then adds -2, -3 and so on, and takes the first name that is free both
// as a plain recording and as its .gz, since a filed game keeps the name with .gz added. begin
// calls it under the lock.
std::string Store::newRecording() const
{
    const std::string base = "game-" + localStamp(now()) + "-" + std::to_string(processId());
    std::string name;
    for (int copy = 1; copy < 10000; ++copy) {
        name = base + (copy > 1 ? "-" + std::to_string(copy) : "") + std::string(recordingSuffix);
        if (!files::factsOf(pathOf(name)).exists && !files::factsOf(pathOf(name + ".gz")).exists)
            break;
    }
    return pathOf(name);
}

// The path must be exactly pathOf of its last component, so a recording in another folder, or this
// folder spelled differently, is refused; name receives the bare file name.
bool Store::recordingName(const std::string& recording, std::string& name, std::string& why) const
{
    name = recording.substr(files::lastNameAt(recording));
    if (isReplayName(name) && name.ends_with(recordingSuffix) && pathOf(name) == recording)
        return true;
    return refuse(why, text::shown(recording) + " is not a recording in " + text::shown(folder_));
}

// --- The table, read and written ----------------------------------------------------------

// The edit's problem, if it has one, is the cause of the failure: it comes before a
// table that could not be written for the same reason (a full disk).
bool Store::change(const std::function<std::string(Table&)>& edit, std::string& why, bool* held)
{
    // A store from openToRead without a table, or without write access to the folder, refuses
    // every change.
    if (!mayChange_)
        return refuse(why, "the kept games in " + text::shown(folder_) + " are open to read only");
    std::string reason;
    // The folder's lock is taken anew for each change, waiting at most options_.lockPatience for
    // another holder.
    files::File lock = files::File::forLocking(pathOf(lockName), reason);
    if (!lock || lock.lock(options_.lockPatience, reason) != files::File::Locking::taken)
        return refuse(why, "cannot lock " + shown(lockName) + ": " + reason);
    // held tells progress that the table, not the lock, was in the way, so an ended game can leave
    // an end note instead.
    if (!waitForTheTable()) {
        if (held)
            *held = true;
        return refuse(why, "another program holds " + shown(tableName) + " open");
    }
    Table table;
    // A failed load returns before the edit runs, so no file is removed.
    if (!load(table, why))
        return false;
    const std::string problem = edit(table);
    std::string unsaved;
    // A table the edit left unchanged is not rewritten; a failed save clears leaving, so the
    // removals below are skipped.
    const bool saved = !table.changed || save(table, unsaved);
    // Removal comes after the save, so a saved table never names a file already gone; the reason
    // for a failed removal is ignored.
    for (const std::string& name : table.leaving)
        files::removeFile(pathOf(name), reason); // one left behind goes at a later start
    // The edit's problem is returned even when the table was saved, so what the edit did is kept
    // while the caller still hears of the failure.
    if (!problem.empty())
        return refuse(why, problem);
    return saved || refuse(why, unsaved);
}

// A program that opened the table for itself alone (a backup tool, an editor; Windows lets
// one) usually lets it go within moments.
bool Store::waitForTheTable() const
{
    // Polls every 50 ms until options_.tablePatience has passed since the first check.
    const auto giveUp = std::chrono::steady_clock::now() + options_.tablePatience;
    while (files::isHeldByAnother(pathOf(tableName))) {
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool Store::look(Table& table, std::string& why)
{
    // A reader that cannot lock still sees a whole table: each is renamed into place.
    std::string ignored;
    // forLockingIfThere makes no lock file, so reading a folder never creates one; whether the
    // lock is taken does not matter here.
    files::File lock = files::File::forLockingIfThere(pathOf(lockName), ignored);
    if (lock)
        lock.lock(options_.lockPatience, ignored);
    return load(table, why);
}

bool Store::load(Table& table, std::string& why)
{
    // No table file means no games yet: table stays empty and load succeeds.
    const std::string path = pathOf(tableName);
    const files::Facts facts = files::factsOf(path);
    if (!facts.exists)
        return true;
    // Each kind of damage found here goes to setAside, which on success lets load succeed so that
    // a new table can be begun.
    if (!facts.regular)
        return setAside(files::notARegularFile(facts), why);
    std::string text, reason;
    switch (files::readSmallFile(path, maxTableBytes, text, reason)) {
    case files::ReadResult::missing: return true;
    case files::ReadResult::failed:
        return refuse(why, "cannot read " + shown(tableName) + ": " + reason);
    case files::ReadResult::tooLarge:
        // maxTableBytes >> 10 shows the cap in whole KiB.
        return setAside("it is larger than " + std::to_string(maxTableBytes >> 10) + " KiB", why);
    case files::ReadResult::read: break;
    }
    if (!readTable(text, table.games, reason))
        return setAside(reason, why);
    // Rows are checked against the folder after parsing, so a table that parsed cleanly may still
    // be marked changed here.
    dropUnreadableRows(table);
    return true;
}

// A damaged table is renamed, never removed: the player may want to look at it.
bool Store::setAside(const std::string& damage, std::string& why)
{
    if (!mayChange_)
        return refuse(why,
                      "the table of games " + shown(tableName) + " is damaged (" + damage + ")");
    // Named <table>.damaged-<stamp>, then with -2, -3 and so on while a name is taken, so an
    // earlier damaged table is never overwritten.
    const std::string base = std::string(tableName) + ".damaged-" + localStamp(now());
    std::string name = base;
    for (int copy = 2; files::factsOf(pathOf(name)).exists && copy < 10000; ++copy)
        name = base + "-" + std::to_string(copy);
    const std::string what =
        "the table of games " + shown(tableName) + " is damaged (" + damage + ")";
    std::string reason;
    if (!files::renameFile(pathOf(tableName), pathOf(name), reason))
        return refuse(why, what + " and cannot be set aside: " + reason);
    // Said once; load then goes on without the damaged rows.
    options_.say(what + "; it is set aside as " + shown(name) + " and a new table is begun");
    return true;
}

// A row whose replay is gone, or is no regular file, goes. A game that was compressed
// just before its program died, before it could say so in the table, is kept as cut; a
// kept replay that the player unpacked stays the game's replay.
void Store::dropUnreadableRows(Table& table) const
{
    // First repairs rows whose file is missing but whose other form exists, then drops each row
    // whose replay is not a regular file; for example, a playing row whose plain recording is gone
    // but whose .gz is a regular file becomes cut and names the .gz.
    for (Game& game : table.games) {
        if (files::factsOf(pathOf(game.replay)).exists)
            continue;
        const std::string plain =
            std::string(recordingStem(game.replay)) + std::string(recordingSuffix);
        const std::string packed = plain + ".gz";
        if (game.state == State::playing && game.replay == plain &&
            files::factsOf(pathOf(packed)).regular) {
            game.replay = packed;
            game.state = State::cut;
            table.changed = true;
        } else if (game.state != State::playing && game.replay == packed &&
                   files::factsOf(pathOf(plain)).regular) {
            game.replay = plain;
            table.changed = true;
        }
    }
    // Counted so that dropping rows, not only renaming them, marks the table changed.
    const auto before = table.games.size();
    std::erase_if(table.games,
                  [&](const Game& game) { return !files::factsOf(pathOf(game.replay)).regular; });
    table.changed |= table.games.size() != before;
}

// replaceFile writes the whole table anew from the rows given, so the file never holds a mix of
// old and new rows.
bool Store::save(Table& table, std::string& why)
{
    std::string reason;
    if (files::replaceFile(folder_, std::string(tableName), tableText(table.games), reason))
        return true;
    table.leaving.clear(); // the old table still names them
    return refuse(why, "cannot write " + shown(tableName) + ": " + reason);
}

// The kept games within the caps. Compressed replays that no row names count in the byte
// cap too, and go first, the oldest first.
void Store::keepTheBest(Table& table) const
{
    std::vector<FiledGame> kept;
    for (const Game& game : table.games)
        kept.push_back({game, files::factsOf(pathOf(game.replay)).bytes});
    // The first pass ranks with the byte cap lifted, to learn which rows the other caps alone
    // would keep; only the bytes of those rows whose games have ended count against the cap.
    Limits limits = options_.limits;
    limits.keptBytes = std::numeric_limits<std::uint64_t>::max();
    const std::vector<bool> ranked = gamesToKeep(kept, limits);
    std::uint64_t rowBytes = 0;
    for (std::size_t index = 0; index < kept.size(); ++index)
        rowBytes +=
            ranked[index] && kept[index].game.state != State::playing ? kept[index].bytes : 0;
    std::uint64_t strayBytes = 0;
    const std::vector<Stray> strays = strayReplays(table);
    for (const Stray& stray : strays)
        strayBytes += stray.bytes;
    // Strays go oldest first until rows and remaining strays fit: with a cap of 100, ranked rows
    // of 70 and strays of 20 and 20, the total of 110 is over, so the oldest goes, 90 fits, and
    // the other stray stays.
    for (const Stray& stray : strays) {
        if (rowBytes + strayBytes <= options_.limits.keptBytes)
            break;
        strayBytes -= stray.bytes;
        table.leaving.push_back(stray.name);
    }
    // The second pass gets the cap less the strays that stay, 80 in that example; std::min keeps
    // the subtraction from wrapping below zero.
    limits.keptBytes = options_.limits.keptBytes - std::min(options_.limits.keptBytes, strayBytes);
    // keep is indexed like table.games, because kept was built from it in the same order.
    const std::vector<bool> keep = gamesToKeep(kept, limits);
    std::vector<Game> staying;
    // Rows not kept leave the table, and their replays are queued for removal after the save.
    for (std::size_t index = 0; index < table.games.size(); ++index) {
        if (keep[index])
            staying.push_back(std::move(table.games[index]));
        else
            table.leaving.push_back(table.games[index].replay);
    }
    table.changed |= staying.size() != table.games.size();
    table.games = std::move(staying);
}

std::vector<Store::Stray> Store::strayReplays(const Table& table) const
{
    std::vector<Stray> strays;
    for (std::string& name : files::namesIn(folder_)) {
        // Only regular files named game-… that end in packedSuffix, pass isReplayName and share no
        // stem with any row count as strays.
        if (!name.starts_with("game-") || !name.ends_with(packedSuffix) || !isReplayName(name) ||
            std::any_of(table.games.begin(), table.games.end(), [&](const Game& game) {
                return recordingStem(game.replay) == recordingStem(name);
            }))
            continue;
        const files::Facts facts = files::factsOf(pathOf(name));
        if (facts.regular)
            strays.push_back({std::move(name), facts.bytes, facts.modified});
    }
    // Sorted by modification time, with ties broken by name, so keepTheBest drops the oldest
    // first.
    std::sort(strays.begin(), strays.end(), [](const Stray& a, const Stray& b) {
        return std::tie(a.modified, a.name) < std::tie(b.modified, b.name);
    });
    return strays;
}

// --- Recordings compressed ----------------------------------------------------------------

Store::Packed Store::pack(Game& game, Table& table, std::string& problem, const LinesRead& read)
{
    std::string reason;
    const std::string plain = game.replay;
    files::File recording = files::File::forReading(pathOf(plain), reason);
    if (!recording) {
        problem = "cannot read " + shown(plain) + ": " + reason;
        return Packed::failed;
    }
    // The recording is locked without waiting: busy means a recorder still holds it, and the
    // caller leaves the game for later.
    switch (recording.lock({}, reason)) {
    case files::File::Locking::taken: break;
    case files::File::Locking::busy:
        problem = shown(plain) + " is still being recorded";
        return Packed::busy;
    case files::File::Locking::failed:
        problem = "cannot lock " + shown(plain) + ": " + reason;
        return Packed::failed;
    }
    // The compressed file takes the plain name plus .gz, the form dropUnreadableRows and
    // strayReplays look for.
    const std::string packed = plain + ".gz";
    switch (packRecording(recording, pathOf(packed), options_.limits.replayBytes, reason, read)) {
    // The row names the .gz from now on, and the plain recording is removed only after the table
    // naming the .gz is saved.
    case Packing::packed:
        game.replay = packed;
        table.leaving.push_back(plain);
        table.changed = true;
        return Packed::done;
    // packRecording leaves no .gz behind here; game.replay still names the plain file, which the
    // caller uses to drop the row.
    case Packing::tooLarge:
        table.leaving.push_back(plain);
        problem = "the replay " + shown(plain) + " is not kept: compressed, it takes more than " +
                  std::to_string(options_.limits.replayBytes >> 10) + " KiB";
        return Packed::tooLarge;
    case Packing::failed: break;
    }
    problem = "cannot write " + shown(packed) + ": " + reason;
    return Packed::failed;
}

// --- At the start -------------------------------------------------------------------------

// False only when the table cannot be had; what went wrong with single games is said in
// one line, and the games stay for a later start.
bool Store::recover(std::string& why)
{
    // A store that may not change the folder has nothing to recover, so it succeeds.
    if (!mayChange_)
        return true;
    return change(
        [&](Table& table) {
            const std::string problems = recoverGames(table);
            removeLeftovers(table);
            keepTheBest(table);
            if (!problems.empty())
                options_.say("cannot file the games cut short: " + problems);
            return std::string();
        },
        why);
}

std::string Store::recoverGames(Table& table)
{
    std::string problems;
    int moreProblems = 0;
    std::vector<std::string> notKept, unfiled, filed;
    for (Game& game : table.games) {
        // Only games that started and were never filed: begun rows are left to removeLeftovers,
        // and ended rows are settled.
        if (game.state != State::playing || isBegun(game))
            continue;
        // Read before packing: the time the recorder last wrote the recording.
        const std::int64_t lastWritten = files::factsOf(pathOf(game.replay)).modified;
        int secondsRecorded = 0;
        const auto countSeconds = [&](std::string_view lines) {
            secondsRecorded += countEvents(lines, options_.secondPlayed);
        };
        std::string problem;
        const std::string note = game.replay + std::string(endNoteSuffix);
        // An end note means the game ended, but another program held the table when its end was
        // reported.
        const std::optional<EndNote> ended = endNoteOf(game);
        // Seconds are counted from the recording's lines only when an event name is set and there
        // is no end note to trust.
        const LinesRead read = options_.secondPlayed.empty() || ended ? LinesRead{} : countSeconds;
        switch (pack(game, table, problem, read)) {
        case Packed::done:
            if (ended) {
                game.state = State::finished;
                game.baskets = ended->baskets;
                game.seconds = ended->seconds;
                game.endTime = ended->endTime;
                table.leaving.push_back(note);
            } else {
                game.state = State::cut;
                // Without a note the game is cut: its end time is at least the row's and at most
                // latestTime.
                game.endTime = std::clamp(lastWritten, game.endTime, latestTime);
                // Seconds are at least the row's and at most the game's length, unless the row
                // already says more: with 3 minutes and a row of 100, counting 250 gives 180 and
                // counting 50 gives 100.
                game.seconds = std::clamp(secondsRecorded, game.seconds,
                                          std::max(game.seconds, game.minutes * 60));
            }
            // Filed games are moved last after the loop, in the order met here.
            filed.push_back(game.replay);
            continue;
        case Packed::busy: continue; // another program plays it now
        case Packed::tooLarge: notKept.push_back(game.replay); break;
        case Packed::failed: unfiled.push_back(game.replay); break;
        }
        // Only the first problem's text is kept; the rest are counted into "(and N more)".
        if (problems.empty())
            problems = problem;
        else
            ++moreProblems;
    }
    if (moreProblems > 0)
        problems += " (and " + std::to_string(moreProblems) + " more)";
    // notKept holds plain names, which the rows still carry because pack changes replay only on
    // success.
    removeRows(table.games, notKept);
    table.changed |= !notKept.empty();
    for (const std::string& name : filed)
        fileLast(table.games, name);
    problems += capUnfiled(table, unfiled);
    return problems;
}

// Recordings that could not be filed stay for a later start, within their caps; past
// them the first begun go.
std::string Store::capUnfiled(Table& table, const std::vector<std::string>& unfiled)
{
    std::uint64_t bytes = 0;
    for (const std::string& name : unfiled)
        bytes += files::factsOf(pathOf(name)).bytes;
    std::vector<std::string> removed;
    // Removes from the front, the earliest begun in table order, until both the count cap and the
    // byte cap hold: with a cap of 2 and three unfiled a, b, c within the byte cap, a goes and two
    // are left.
    for (const std::string& name : unfiled) {
        if (unfiled.size() - removed.size() <= options_.limits.unfiled &&
            bytes <= options_.limits.unfiledBytes)
            break;
        bytes -= files::factsOf(pathOf(name)).bytes;
        removed.push_back(name);
    }
    if (removed.empty())
        return {};
    removeRows(table.games, removed);
    table.leaving.insert(table.leaving.end(), removed.begin(), removed.end());
    table.changed = true;
    // unfiledBytes >> 20 shows the byte cap in whole MiB; the text starts with "; " because it
    // follows recoverGames' problems.
    return "; past " + std::to_string(options_.limits.unfiled) + " recordings or " +
           std::to_string(options_.limits.unfiledBytes >> 20) +
           " MiB that cannot be filed, the oldest go: " + std::to_string(removed.size()) +
           (removed.size() == 1 ? " is" : " are") + " removed";
}

// What a crash left: temp files (all are written under the table's lock, which is held
// now) and recordings of games that never started, once no one writes them.
void Store::removeLeftovers(Table& table)
{
    std::string ignored;
    for (const std::string& name : files::namesIn(folder_)) {
        // target is the name without the temp suffix; only temp copies of the table or of a replay
        // are removed, and other temp files stay.
        const std::string_view target =
            std::string_view(name).substr(0, name.size() - files::tempSuffix.size());
        if (files::isTempName(name) && (target == tableName || isReplayName(target)))
            files::removeFile(pathOf(name), ignored);
    }
    std::vector<std::string> neverStarted;
    for (const Game& game : table.games) {
        // A begun row goes only when its recording is older than orphanAgeSeconds and can be
        // locked without waiting, so a program still preparing its game keeps it.
        if (!isBegun(game) ||
            files::factsOf(pathOf(game.replay)).modified > now() - orphanAgeSeconds)
            continue;
        files::File recording = files::File::forReading(pathOf(game.replay), ignored);
        if (recording && recording.lock({}, ignored) == files::File::Locking::taken)
            neverStarted.push_back(game.replay);
    }
    removeRows(table.games, neverStarted);
    table.leaving.insert(table.leaving.end(), neverStarted.begin(), neverStarted.end());
    table.changed |= !neverStarted.empty();
}

// --- A game's life ------------------------------------------------------------------------

bool Store::begin(std::string& recording, std::string& why)
{
    // Cleared so that, after a failed change, a non-empty path means a name was chosen and its
    // file may exist.
    recording.clear();
    std::string name;
    const bool begun = change(
        [&](Table& table) -> std::string {
            // Named under the lock: two programs (or two stores of one) never take one name.
            recording = newRecording();
            // The bare name, since pathOf joins the folder and a name with one separator.
            name = recording.substr(folder_.size() + 1);
            std::string reason;
            // The longest name the game's filing will need must fit (a deep folder).
            const std::string probe = files::tempName(name + ".gz");
            if (!files::File::forWriting(pathOf(probe), reason))
                return "cannot write " + shown(probe) + ": " + reason;
            files::removeFile(pathOf(probe), reason);
            if (!files::File::forWriting(recording, reason))
                return "cannot write " + shown(name) + ": " + reason;
            // A begun row: playing with 0 minutes and no player, naming the recording.
            table.games.push_back({State::playing, now(), "", 0, 0, 0, name});
            table.changed = true;
            return {};
        },
        why);
    std::string ignored;
    // The recording is removed when the table could not be saved with its row, so no new file is
    // left without a row.
    if (!begun && !recording.empty())
        files::removeFile(recording, ignored);
    return begun;
}

bool Store::started(const std::string& recording, std::string_view player, int minutes,
                    std::int64_t unixTime, std::string& why)
{
    std::string name;
    if (!recordingName(recording, name, why))
        return false;
    // These checks come before the lock, so bad input never waits on it.
    if (minutes < 1 || minutes > maxGameMinutes)
        return refuse(why, "a game of " + std::to_string(minutes) +
                               " minutes cannot be kept: from 1 to " +
                               std::to_string(maxGameMinutes));
    if (unixTime < 0 || unixTime > latestTime)
        return refuse(why, "the game's start time " + std::to_string(unixTime) +
                               " is not a date the table can keep");
    if (!files::factsOf(recording).regular)
        return refuse(why, "there is no recording at " + text::shown(recording));
    // The player's name is repaired as UTF-8 and cut to maxPlayerBytes.
    const Game game{
        State::playing, unixTime, text::repairedUtf8(player, maxPlayerBytes), minutes, 0, 0, name};
    return change(
        [&](Table& table) -> std::string {
            Game* row = gameOf(table.games, name);
            // Only a begun row may be replaced; a row that has started already means a second
            // start.
            if (row && !isBegun(*row))
                return shown(name) + " is in the table of games already";
            if (row)
                *row = game;
            else
                table.games.push_back(game); // its begun row lost (a damaged table set aside)
            table.changed = true;
            return {};
        },
        why);
}

// The row of the game recorded at `recording` takes its baskets and seconds so far; at its
// end, the game is filed in the same change. A basket counts only in a game going on; the
// end may come to a game another program's start has filed as cut.
bool Store::progress(const std::string& recording, Step step, int baskets, int secondsPlayed,
                     std::string& why)
{
    std::string name;
    if (!recordingName(recording, name, why) || !checkProgress(baskets, secondsPlayed, why))
        return false;
    bool held = false;
    const bool changed = change(
        [&](Table& table) -> std::string {
            Game* game = gameOf(table.games, name);
            if (!game)
                return shown(name) + " is not in the table of games";
            // A basket is refused on a cut or finished game, but an end is taken even on a cut
            // game, whose recording another start has already compressed.
            if (step == Step::basket && game->state != State::playing)
                return shown(name) + " is a game that has ended";
            if (isBegun(*game))
                return shown(name) + " is a game that has not started";
            game->baskets = baskets;
            game->seconds = secondsPlayed;
            // endTime is the time of the last report, so a later recovery never gives a cut game
            // an earlier end.
            game->endTime = now();
            table.changed = true;
            return step == Step::end ? fileGame(table, *game, name) : std::string();
        },
        why, &held);
    // Only an end blocked by the table being held open elsewhere falls back to an end note; other
    // failures are returned as they are.
    if (changed || step != Step::end || !held)
        return changed;
    return keepEndNote(name, baskets, secondsPlayed, why);
}

// The end of the game recorded at `name`, kept beside it for the next start.
bool Store::keepEndNote(const std::string& name, int baskets, int secondsPlayed, std::string& why)
{
    const std::string note = name + std::string(endNoteSuffix);
    // Two lines: the header, then baskets, seconds and the time now, such as 12 baskets after 340
    // seconds giving "12 340 " followed by the time.
    const std::string text = std::string(endNoteHeader) + "\n" + std::to_string(baskets) + " " +
                             std::to_string(secondsPlayed) + " " + std::to_string(now()) + "\n";
    std::string reason;
    // why already holds change's reason, so the message gives both why the table could not be
    // written and the note's outcome.
    if (!files::replaceFile(folder_, note, text, reason))
        return refuse(why, why + "; cannot keep the game's result beside it: " + reason);
    // The note was kept, so ended reports success, and the message says where the result waits.
    options_.say(why + ": this game's result waits in " + shown(note) +
                 ", and the next start files it");
    return true;
}

// The end noted beside a playing game's recording, if there is one that reads right.
std::optional<Store::EndNote> Store::endNoteOf(const Game& game) const
{
    const std::string note = game.replay + std::string(endNoteSuffix);
    std::string text, ignored;
    // Anything but a file read whole within 256 bytes counts as no note.
    if (files::readSmallFile(pathOf(note), 256, text, ignored) != files::ReadResult::read)
        return std::nullopt;
    std::istringstream lines(text);
    std::string header;
    EndNote end;
    // A note is trusted only if it does not go back from the row: baskets at least the row's, an
    // end time not before the row's, and seconds from 0 to the game's length, so a 5-minute game
    // allows at most 300.
    if (!std::getline(lines, header) || header != endNoteHeader ||
        !(lines >> end.baskets >> end.seconds >> end.endTime) || end.baskets < game.baskets ||
        end.seconds < 0 || end.seconds > game.minutes * 60 || end.endTime < game.endTime)
        return std::nullopt;
    return end;
}

// The game recorded at `name` has ended: compressed, finished, filed last. The problem it
// meets, if any.
std::string Store::fileGame(Table& table, Game& game, const std::string& name)
{
    std::string problem;
    // Already compressed if another program's start found it unwritten first.
    const Packed packed = game.state == State::playing ? pack(game, table, problem) : Packed::done;
    // name is the plain name, which the row still carries after tooLarge.
    if (packed == Packed::tooLarge)
        std::erase_if(table.games, [&](const Game& row) { return row.replay == name; });
    if (packed != Packed::done)
        return problem; // a game left playing is compressed at the next start
    game.state = State::finished;
    // The name is copied before fileLast moves rows, since game refers into table.games.
    const std::string filed = game.replay;
    fileLast(table.games, filed);
    // The caps are applied with the new game counted among the kept ones.
    keepTheBest(table);
    return {};
}

bool Store::scored(const std::string& recording, int baskets, int secondsPlayed, std::string& why)
{
    // A basket scored: it updates the row and is refused once the game has ended.
    return progress(recording, Step::basket, baskets, secondsPlayed, why);
}

bool Store::ended(const std::string& recording, int baskets, int secondsPlayed, std::string& why)
{
    // The game's last report: it files the game, or leaves an end note if the table is held open
    // elsewhere.
    return progress(recording, Step::end, baskets, secondsPlayed, why);
}

bool Store::discard(const std::string& recording, std::string& why)
{
    std::string name;
    if (!recordingName(recording, name, why))
        return false;
    return change(
        [&](Table& table) -> std::string {
            const Game* row = gameOf(table.games, name);
            // Only a recording with no row, or whose game never started, may be discarded.
            if (row && !isBegun(*row))
                return shown(name) + " is a game that has started: it is kept";
            std::string reason;
            files::File file = files::File::forReading(recording, reason);
            // A file that cannot be opened is still queued for removal; only a recorder that still
            // holds it stops the discard.
            if (file && file.lock({}, reason) == files::File::Locking::busy)
                return shown(name) + " is still being recorded";
            if (row) {
                removeRows(table.games, {name});
                table.changed = true;
            }
            // The file is removed after the save, through leaving, by its bare name.
            table.leaving.push_back(name);
            return {};
        },
        why);
}

// --- Queries ------------------------------------------------------------------------------

// The games that have ended, in the order they were filed.
bool Store::settledGames(std::vector<Game>& games, std::string& why)
{
    games.clear();
    Table table;
    if (!look(table, why))
        return false;
    // Playing rows, begun or going on, are never listed.
    std::copy_if(table.games.begin(), table.games.end(), std::back_inserter(games),
                 [](const Game& game) { return game.state != State::playing; });
    return true;
}

bool Store::rows(std::vector<Game>& games, std::string& why)
{
    if (!settledGames(games, why))
        return false;
    // rows sorts by isBetter, while settledGames keeps the filing order.
    std::sort(games.begin(), games.end(), isBetter);
    return true;
}

bool Store::find(std::string_view selector, std::string& path, std::string& why)
{
    const auto selected = parseSelector(selector);
    if (!selected)
        return refuse(why, "\"" + text::shown(text::repairedUtf8(selector, shownSelectorBytes)) +
                               "\" names no kept game: say best, best:N, last or last:N");
    std::vector<Game> games;
    // last uses the filing order, reversed below so that last:1 is the most recently filed game;
    // best uses the sorted rows.
    if (!(selected->order == Selector::Order::last ? settledGames(games, why) : rows(games, why)))
        return false;
    if (selected->order == Selector::Order::last)
        std::reverse(games.begin(), games.end());
    if (selected->rank > games.size())
        return refuse(
            why, "there is no kept game " + std::string(selector) +
                     (games.empty() ? ": no game is kept yet" : "; orvanta --games lists them"));
    // rank counts from one: best:1 is games[0].
    path = pathOf(games[selected->rank - 1].replay);
    return true;
}

} // namespace orvanta::keep
