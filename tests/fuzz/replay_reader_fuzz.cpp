// readReplay on any text: it either returns events within the format's limits, which
// read back the same when written out again, or throws ReadError naming a line of the
// text (0 for the whole). Any other exception or crash is a fault.

#include "platform/replay/format.h"
#include "tests/fuzz/check.h"
#include "text/utf8.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace platform::replay;

// The game's windows, as far as a replay may name them.
const Vocabulary vocabulary{
    {"frmloading", {"Timer1"}, {}, {}, {}},
    {"frmSplash1", {}, {"text1"}, {"Combo1"}, {"Command2", "Command1"}},
    {"clock", {"Timer1", "Timer3", "tmrhit"}, {}, {}, {}},
    {"frmSplash", {"Timer1", "Timer2"}, {}, {}, {}},
    {"Form1", {"Timer1", "Timer2"}, {}, {}, {}},
    {"frmend", {"Timer1"}, {"Text3", "Text2", "Text1"}, {}, {"Command2", "Command1"}},
    {"Form2", {}, {}, {}, {"Command1"}},
};

// Type events hold an index into their own replay's texts, so the two strings they name are
// compared rather than the indices; .at throws on an index outside texts, which would escape as a
// crash.
bool same(const Event& a, const Event& b, const Replay& ra, const Replay& rb)
{
    if (a.ms != b.ms || a.kind != b.kind || a.window != b.window || a.item != b.item ||
        a.shift != b.shift || a.x != b.x || a.y != b.y)
        return false;
    if (a.kind == EventKind::Type)
        return ra.texts.at(static_cast<std::size_t>(a.value)) ==
               rb.texts.at(static_cast<std::size_t>(b.value));
    return a.value == b.value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Newlines plus one, an upper bound for any line an error or event can name.
    const long lines = std::count(text.begin(), text.end(), '\n') + 1;
    Replay replay;
    try {
        // Only ReadError is caught; anything else thrown is a fault the fuzzer reports.
        replay = readReplay(text, vocabulary);
    } catch (const ReadError& error) {
        // Unlike event lines, 0 is accepted here.
        FUZZ_CHECK(error.line >= 0 && error.line <= lines, "the error names no line of the text");
        FUZZ_CHECK(!error.message.empty(), "the error says nothing");
        return 0;
    }

    const Header& header = replay.header;
    FUZZ_CHECK(header.screen.width >= 1 && header.screen.width <= maxScreenPixels &&
                   header.screen.height >= 1 && header.screen.height <= maxScreenPixels,
               "a screen size out of range");
    // The header takes one line and each event needs a line of its own, so there are fewer events
    // than lines: "h\ne\n" counts 3 lines and can hold at most 2 events.
    FUZZ_CHECK(static_cast<long>(replay.events.size()) < lines, "more events than lines");
    for (std::size_t i = 0; i < replay.events.size(); ++i) {
        const Event& e = replay.events[i];
        FUZZ_CHECK(e.ms >= 0 && e.ms <= maxMs, "a time out of range");
        FUZZ_CHECK(i == 0 || e.ms >= replay.events[i - 1].ms, "the events are out of time order");
        FUZZ_CHECK(e.window < vocabulary.size(), "a window out of the vocabulary");
        FUZZ_CHECK(std::isfinite(e.x) && std::isfinite(e.y) && std::fabs(e.x) <= maxTwips &&
                       std::fabs(e.y) <= maxTwips,
                   "a position beyond the limit");
        // An Exit event may only be the last one.
        FUZZ_CHECK(e.kind != EventKind::Exit || i + 1 == replay.events.size(),
                   "an event after the exit");
    }
    for (const std::string& typed : replay.texts)
        FUZZ_CHECK(typed.size() <= maxTextBytes && text::isValidUtf8(typed),
                   "typed text too long or not UTF-8");

    // The replay is rebuilt from the header and event lines with the same vocabulary and texts;
    // the second readReplay is outside the try, so a ReadError there also counts as a fault.
    std::string written = headerLine(header);
    for (const Event& event : replay.events)
        written += eventLine(event, vocabulary, replay.texts);
    const Replay again = readReplay(written, vocabulary);
    FUZZ_CHECK(again.events.size() == replay.events.size(),
               "written back, the replay has another length");
    for (std::size_t i = 0; i < replay.events.size(); ++i)
        FUZZ_CHECK(same(again.events[i], replay.events[i], again, replay),
                   "written back, an event reads differently");
    return 0;
}
