// The replay file read back, plain or gzip-compressed as a kept game is: every event as
// written, and a stranger's file refused at the line that is wrong, with nothing read past it.

#include "gzipped.h"
#include "platform/replay/format.h"
#include "program/replay_vocabulary.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__unix__)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace platform::replay;

const std::string header = "orvanta-replay 1 screen 1024x768 program 1.0.0\n";

// Reading with the program's vocabulary is what refuses the unknown window, timer, button and
// text-box names below.
Replay read(const std::string& text) { return readReplay(text, orvanta::replayVocabulary()); }

std::string pathFor(const std::string& name)
{
    // Named apart from other test programs' files, which may run at the same time.
    const std::string path = ::testing::TempDir() + "replay-file-" + name;
    // Removing a leftover from an earlier run keeps the missing-file case missing. It also lets
    // mkfifo and symlink succeed, since both fail on a path that already exists.
    std::remove(path.c_str());
    return path;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // Binary mode writes zero and gzip bytes unchanged. The stream is a temporary, closed at the
    // end of the statement, so the file is whole before it is read. For a FIFO, the open waits
    // until a reader opens the other end.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file's bytes as the programs read them for --replay, or why they cannot be.
struct BytesRead {
    // On success, reads is true and text holds the bytes; otherwise why holds the reader's
    // message.
    bool reads = false;
    std::string text;
    std::string why;
};

BytesRead readBytes(const std::string& path, std::size_t maxBytes)
{
    try {
        return {true, readReplayBytes(path, maxBytes), ""};
    } catch (const ReadError& error) {
        EXPECT_EQ(error.line, 0) << path << ": " << error.message;
        return {false, "", error.message};
    }
}

TEST(ReplayFile, EveryKindOfEventReadsBackAsWritten)
{
    // There is one line per event kind. In type events, the text after '=' uses \x escapes for its
    // bytes.
    const std::string events =
        "500 tick frmloading Timer1\n"
        "4510 move frmSplash1 600 600.5 1 5\n"
        "4520 access frmSplash1 P\n"
        "4530 type frmSplash1 text1 =Zo\\xc3\\xab\\x20\\xf0\\x9f\\x8f\\x80\\x5c\n"
        "4530 type frmSplash1 text1 =\n"
        "4540 pick frmSplash1 Combo1 -1\n"
        "4550 press frmSplash1 Command1\n"
        "4560 answer 1\n"
        "5000 click clock -7.25 480\n"
        "5000 key clock 27\n"
        "5001 close Form1\n"
        "5001 screen 1280 984\n"
        "5001 monitors 1280x984+0+0,1024x768-1024+100\n"
        "5002 signal\n"
        "5002 exit 0\n";
    const Replay replay = read(header + events);
    EXPECT_EQ(replay.header.screen.width, 1024);
    EXPECT_EQ(replay.header.screen.height, 768);
    EXPECT_EQ(replay.header.programVersion, "1.0.0");
    ASSERT_EQ(replay.texts.size(), 3u);
    // The escapes decode to the UTF-8 of the expected text, with \x5c giving its trailing
    // backslash.
    EXPECT_EQ(replay.texts[0], "Zo\u00eb \U0001F3C0\\");
    // Writing the header and each event back, with texts looked up in replay.texts, must give the
    // input byte for byte, escapes included.
    std::string written = headerLine(replay.header);
    for (const Event& event : replay.events)
        written += eventLine(event, orvanta::replayVocabulary(), replay.texts);
    EXPECT_EQ(written, header + events);

    // A game on all monitors names their layout after the screen, the primary's area.
    const std::string onMonitors = "orvanta-replay 1 screen 1920x1050 monitors "
                                   "1920x1050+0+30,1280x1024+1920+0 program 1.0.0\n";
    // With monitors in the header, screen is the first monitor's work area and screen.areas holds
    // every monitor. The second reads as left 1920, top 0, 1280 by 1024.
    const Replay all = read(onMonitors + "10 signal\n");
    ASSERT_EQ(all.header.screen.areas.size(), 2u);
    EXPECT_EQ(all.header.screen.areas[1], (platform::ScreenArea{1920, 0, 1280, 1024}));
    EXPECT_EQ(headerLine(all.header), onMonitors);
}

// A recording cut short may end in a part of a line, and in the zero bytes of the space
// that the recorder made for what was to come.
TEST(ReplayFile, ALastLineCutWhileItWasWrittenIsLeftOut)
{
    const std::string tick = "10 tick frmloading Timer1\n";
    // A partial line, a run of zero bytes, or both after the last whole line are dropped, leaving
    // the one tick.
    for (const std::string& tail : {std::string("20 tick frmlo"), std::string(1000, '\0'),
                                    "20 tick frmlo" + std::string(1000, '\0')})
        EXPECT_EQ(read(header + tick + tail).events.size(), 1u) << tail.substr(0, 20);
    // Zero bytes followed by more lines are not a cut end, so the read fails.
    EXPECT_THROW(read(header + tick + std::string(3, '\0') + "\n" + tick), ReadError);
}

TEST(ReplayFile, RefusesABadFileAtTheLineThatIsWrong)
{
    const std::string tick = "10 tick frmloading Timer1\n";
    // clang-format off
    const struct {
        std::string text;
        int line;
        const char* message;
    } cases[] = {
        {"", 0, "empty"},
        {"10 move 1 2\n", 1, "not a replay"},
        {"orvanta-replay 2 screen 1024x768 program 1.0.0\n", 1, "another format version"},
        {"orvanta-replay 1 screen 0x768 program 1.0.0\n", 1, "the screen must be"},
        {"orvanta-replay 1 screen 99999999999x768 program 1.0.0\n", 1, "the screen must be"},
        {"orvanta-replay 1 screen 1024x768\n", 1, "the first line must read"},
        {"orvanta-replay 1 screen 1024x768 monitors 1024x768 program 1.0.0\n", 1,
         "a layout of monitors: each monitor must be"},
        {"orvanta-replay 1 screen 1024x768 monitors 800x600+0+0 program 1.0.0\n", 1,
         "the screen must be the first monitor's work area"},
        {"orvanta-replay 1 screen 1024x768 screens 1024x768+0+0 program 1.0.0\n", 1,
         "the first line must read"},
        {header + tick + "20 tick nowhere Timer1\n", 3, "no window of the program is named 'nowhere'"},
        {header + "20 tick clock Timer2\n", 2, "has no timer named 'Timer2'"},
        {header + "20 press clock Command1\n", 2, "has no button named 'Command1'"},
        {header + "20 type frmSplash1 Combo1 =x\n", 2, "has no text box named 'Combo1'"},
        {header + "20 tick\n", 2, "tick needs a window"},
        {header + "20 jump clock\n", 2, "unknown event 'jump'"},
        {header + std::string("20 a\0b\n", 7), 2, "unknown event 'a\\x00b'"},
        {header + "20 tick \x1b[2J Timer1\n", 2, "no window of the program is named '\\x1b[2J'"},
        {header + "20 " + std::string(50, 'x') + "\n", 2, "unknown event 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'"},
        {header + "20 tick clock Timer1\n10 tick clock Timer1\n", 3, "in time order"},
        {header + "99999999999999999999 signal\n", 2, "the time in ms must be"},
        {header + "-1 signal\n", 2, "the time in ms must be"},
        {header + "20 move clock nan 0 0 0\n", 2, "a position must be"},
        {header + "20 move clock 1e30 0 0 0\n", 2, "a position must be"},
        {header + "20 move clock 1 2\n", 2, "move takes"},
        {header + "20 move clock 1 2 8 0\n", 2, "the buttons must be"},
        {header + "20 key clock 65536\n", 2, "a character code must be"},
        {header + "20 access clock p\n", 2, "a letter from A to Z"},
        {header + "20 pick frmSplash1 Combo1 10000\n", 2, "a list index must be"},
        {header + "20 answer 0\n", 2, "a result code must be"},
        {header + "20 exit 256\n", 2, "a status must be"},
        {header + "20 screen 0 768\n", 2, "a screen's width must be"},
        {header + "20 screen 1024 100001\n", 2, "a screen's height must be"},
        {header + "20 screen 1024x768\n", 2, "screen takes a width and a height"},
        {header + "20 monitors 1024x768+0+0,\n", 2, "a layout of monitors: each monitor"},
        {header + "20 monitors 1024 768\n", 2, "monitors takes the monitors' work areas"},
        {header + "20 type frmSplash1 text1 Ann\n", 2, "must start with '='"},
        {header + "20 type frmSplash1 text1 =\\x4\n", 2, "two hex digits"},
        {header + "20 type frmSplash1 text1 =\\xff\n", 2, "not UTF-8"},
        {header + "20 type frmSplash1 text1 =\\xed\\xa0\\x80\n", 2, "not UTF-8"},
        {header + "20 type frmSplash1 text1 =" + std::string(1025, 'x') + "\n", 2, "longer than 1024"},
        {header + "20  signal\n", 2, "one space"},
        {header + "\n", 2, "empty line"},
        {header + "20 signal\n30 exit 0\n40 signal\n", 4, "nothing may follow"},
        {header + tick + std::string(9000, '1') + "\n" + tick, 3, "longer than 8192 bytes"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Every case must throw. A read that succeeds is a failure, reported with the text's first
        // 200 characters.
        try {
            read(c.text);
            ADD_FAILURE() << "read: " << c.text.substr(0, 200);
        } catch (const ReadError& error) {
            EXPECT_EQ(error.line, c.line) << c.text.substr(0, 200);
            EXPECT_NE(error.message.find(c.message), std::string::npos)
                << c.text.substr(0, 200) << " said: " << error.message;
            // The file's own NUL and ESC bytes must come back escaped, as the expected '\x00' and
            // '\x1b' show. The 50-character event name comes back cut short, ending in '...'.
            EXPECT_EQ(error.message.find_first_of(std::string("\0\x1b", 2)), std::string::npos)
                << "the file's own control bytes in: " << error.message;
        }
    }
}

#if defined(__unix__)
// A device that never ends is refused unopened (below); a pipe may be a replay
// (--replay <(zcat ...)), and one that never ends is read no further than the limit.
TEST(ReplayFile, APipeThatNeverEndsIsRefusedUnreadPastTheLimit)
{
    // Without this, the writer's write after the reader closes would raise SIGPIPE, whose default
    // action ends the test program. With it ignored, write fails and the loop stops.
    std::signal(SIGPIPE, SIG_IGN); // the writer learns of the reader's going from write()
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // Writes 64 KiB of zeros at a time until a write fails.
    std::thread writer([in = ends[1]] {
        const std::string zeros(1 << 16, '\0');
        while (write(in, zeros.data(), zeros.size()) > 0) {
        }
        close(in);
    });
    try {
        // The pipe's read end is opened by path through /dev/fd, the kind of path a shell's <(...)
        // gives.
        readReplayFile("/dev/fd/" + std::to_string(ends[0]), orvanta::replayVocabulary());
        ADD_FAILURE() << "an endless pipe read as a replay";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.line, 0);
        EXPECT_NE(error.message.find("larger than 64 MiB"), std::string::npos) << error.message;
    }
    // The read end is closed before join, because only then does the writer's write fail and its
    // thread end; joining first would wait for ever.
    close(ends[0]);
    writer.join();
}
#endif

// A kept game's replay is gzip-compressed: read as it is, within the limit, or refused with
// a reason.
TEST(ReplayFile, ReadsPlainOrGzipWithinTheLimitOrSaysWhy)
{
    // The text is the header and twenty tick lines, 10 ms apart.
    std::string text = header;
    for (int tick = 1; tick <= 20; ++tick)
        text += std::to_string(tick * 10) + " tick clock Timer1\n";
    const std::string packed = gzipped(text);
    std::string damaged = packed;
    // A gzip member ends in the CRC-32 and the length of its unpacked data, 4 bytes each, so size
    // - 8 is the first byte of the check sum.
    damaged[packed.size() - 8] ^= 0x55; // in the check sum of what it unpacks to
    // The over-the-limit cases use a limit one byte under the text's size, and the message names
    // that limit.
    const std::string tooLarge =
        "is larger than " + std::to_string(text.size() - 1) + " bytes, more than a replay can be";
    struct Case {
        std::string name;
        std::string content;
        std::size_t maxBytes;
        std::string expected; // the text, or a part of the reason
        bool reads;
    };
    // The limit applies to the unpacked text. The gzip case reads with exactly text.size(), and
    // one byte less refuses both forms. Two members read as one text. Six bytes cut off ends
    // early, and bytes after the last member count as damage.
    const std::vector<Case> cases{
        {"plain", text, text.size(), text, true},
        {"gzip", packed, text.size(), text, true},
        {"two gzip members", packed + gzipped("more\n"), text.size() + 5, text + "more\n", true},
        {"plain over the limit", text, text.size() - 1, tooLarge, false},
        {"gzip over the limit", packed, text.size() - 1, tooLarge, false},
        {"gzip cut short", packed.substr(0, packed.size() - 6), text.size(), "ends early", false},
        {"gzip damaged", damaged, text.size(), "damaged compressed data", false},
        {"gzip then garbage", packed + "junk", text.size() + 4, "damaged compressed data", false},
    };
    // Each case writes its own file and reads it back within the case's limit.
    for (const Case& c : cases) {
        const std::string path = pathFor(c.name);
        writeFile(path, c.content);
        const BytesRead read = readBytes(path, c.maxBytes);
        EXPECT_EQ(read.reads, c.reads) << c.name << ": " << read.why;
        EXPECT_TRUE(c.reads ? read.text == c.expected
                            : read.why.find(c.expected) != std::string::npos)
            << c.name << ": " << read.why;
    }

    // Refused at once, what would keep the reader waiting or reading for ever among them.
    std::vector<std::pair<std::string, std::string>> unreadable
    {
        {pathFor("missing"), "cannot be read: No such file or directory"},
            {::testing::TempDir(), "cannot be read: is a folder"},
#if defined(_WIN32)
            {"COM1", "cannot be read: is a device, not a file"},
            {"NUL", "cannot be read: is a device, not a file"},
#else
            {"/dev/null", "cannot be read: is a device, not a file"},
            {"/dev/zero", "cannot be read: is a device, not a file"},
#endif
    };
#if defined(__unix__)
    // Opening a FIFO that no program writes into would wait for a writer, so it is expected to be
    // refused instead.
    const std::string lonelyFifo = pathFor("no-writer");
    ASSERT_EQ(mkfifo(lonelyFifo.c_str(), 0600), 0);
    unreadable.emplace_back(lonelyFifo, "cannot be read: is a pipe that no program writes into");
#endif
    // Each refusal must begin with its reason.
    for (const auto& [path, reason] : unreadable) {
        const BytesRead read = readBytes(path, text.size());
        EXPECT_FALSE(read.reads) << path;
        EXPECT_TRUE(read.why.starts_with(reason)) << path << ": " << read.why;
    }
#if defined(__unix__)
    // A player's own link is followed, and a pipe read to its end (--replay <(zcat ...)).
    const std::string target = pathFor("target");
    writeFile(target, text);
    const std::string link = pathFor("link");
    // The link points at the file holding the plain text, and reading through it must give that
    // text.
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    const std::string fifo = pathFor("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO to write waits for a reader, so the writer runs on its own thread while
    // readBytes opens the other end.
    std::thread writer([&] { writeFile(fifo, packed); });
    const BytesRead fromPipe = readBytes(fifo, text.size());
    // Joined after the read, once all of the packed bytes have gone through the pipe.
    writer.join();
    // Both the link and the pipe, whose bytes are gzip-compressed, must read back as the plain
    // text.
    for (const BytesRead& read : {readBytes(link, text.size()), fromPipe}) {
        EXPECT_TRUE(read.reads) << read.why;
        EXPECT_EQ(read.text, text);
    }
#endif
}

TEST(ReplayFile, TheWriterCutsTextAtWholeCodePoints)
{
    // 300 of these make 1200 bytes, more than the 1024 a text may hold.
    const std::string ball = "\U0001F3C0"; // four bytes
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += ball;
    // The written line starts with "0 type ", 7 characters. substr(7) drops them so the text field
    // can follow a window and a text box.
    const std::string line = LineWriter(0, "type").text(text).finish();
    const Replay replay = read(header + "0 type frmSplash1 text1 " + line.substr(7));
    ASSERT_EQ(replay.texts.size(), 1u);
    // 1024 bytes is 256 whole four-byte code points.
    EXPECT_EQ(replay.texts[0].size(), 1024u);
}

} // namespace
