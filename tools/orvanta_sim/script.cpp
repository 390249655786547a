/*
 * Turns a play script's text into timed events. parseScript splits the text into lines and skips
 * blank lines and lines whose first word starts with '#'. It hands each other line's words to
 * parseLine, which reads the time, the verb and that verb's arguments into one ScriptEvent. The
 * first bad line throws ScriptError with its 1-based number. A line whose time is earlier than the
 * previous event's is refused the same way. Messages quote input only through shortened.
 */
#include "tools/orvanta_sim/script.h"

#include "platform/screen_areas.h"
#include "text/shown.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace orvanta::sim {

namespace {

std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> result;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        result.push_back(word);
    return result;
}

template <class Number>
bool parseNumber(const std::string& word, Number& value)
{
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    // from_chars stops at the first byte it cannot read, so "12ms" would yield 12 unless the end
    // pointer is checked; an out-of-range value sets ec instead.
    return ec == std::errc{} && ptr == end;
}

bool parseCoordinate(const std::string& word, float& value)
{
    // "1e30" parses as a float but fails here, as do NaN, infinities and anything beyond ten
    // million twips either way.
    return parseNumber(word, value) && std::isfinite(value) && std::fabs(value) <= 1e7F;
}

constexpr int mostPixels = 100000;

ScriptEvent parseLine(const std::vector<std::string>& w, int line)
{
    // fail always throws, so an event is returned only when every check has passed.
    const auto fail = [line](const std::string& message) { throw ScriptError{line, message}; };
    ScriptEvent event;
    event.line = line;
    if (!parseNumber(w[0], event.time) || event.time < 0)
        fail("the time must be a whole number of milliseconds, 0 or more: " + shortened(w[0]));
    if (w.size() < 2)
        fail("an event is missing after the time");
    const std::string& verb = w[1];
    const std::size_t arguments = w.size() - 2;
    if (verb == "move") {
        event.kind = ScriptEvent::Kind::Move;
        // The argument count is tested first, so w[2] and w[3] are read only when they exist.
        if (arguments != 2 || !parseCoordinate(w[2], event.x) || !parseCoordinate(w[3], event.y))
            fail("move takes two numbers: <x> <y> in twips");
    } else if (verb == "click") {
        event.kind = ScriptEvent::Kind::Click;
        if (arguments != 0)
            fail("click takes nothing more");
    } else if (verb == "key") {
        event.kind = ScriptEvent::Kind::Key;
        if (arguments != 1 || !parseNumber(w[2], event.key) || event.key < 0 || event.key > 65535)
            fail("key takes a character code from 0 to 65535");
    } else if (verb == "answer") {
        event.kind = ScriptEvent::Kind::Answer;
        if (arguments != 1 || (w[2] != "yes" && w[2] != "no"))
            fail("answer takes yes or no");
        event.yes = w[2] == "yes";
    } else if (verb == "screen") {
        event.kind = ScriptEvent::Kind::Screen;
        int width = 0, height = 0;
        if (arguments != 2 || !parseNumber(w[2], width) || !parseNumber(w[3], height) ||
            width < 1 || width > mostPixels || height < 1 || height > mostPixels)
            fail("screen takes a width and a height in pixels, each from 1 to 100000");
        event.screen = {width, height};
    } else if (verb == "monitors") {
        event.kind = ScriptEvent::Kind::Screen;
        platform::ParsedAreas layout =
            platform::parseAreas(arguments == 1 ? w[2] : std::string(), mostPixels);
        if (!layout.error.empty())
            fail("monitors takes one layout: " + layout.error);
        event.screen = platform::ScreenLayout::ofAreas(std::move(layout.areas));
    } else {
        fail("unknown event '" + shortened(verb) +
             "' (move, click, key, answer, screen or monitors)");
    }
    return event;
}

} // namespace

std::string shortened(const std::string& word)
{
    constexpr std::size_t kept = 40;
    const std::string shown = text::shown(word, kept);
    // A 100-byte word comes back as its 40-byte shown form plus " (100 bytes)"; a word of 40 bytes
    // or fewer comes back as shown, with no count.
    return word.size() <= kept ? shown : shown + " (" + std::to_string(word.size()) + " bytes)";
}

std::vector<ScriptEvent> parseScript(const std::string& text)
{
    std::vector<ScriptEvent> events;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        // Strips the carriage return, so a script with CRLF line endings reads like one with LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto w = words(line);
        // The >> in words only keeps words with at least one character, so front() always has a
        // byte.
        if (w.empty() || w[0].front() == '#')
            continue;
        ScriptEvent event = parseLine(w, lineNumber);
        // Equal times pass: 100 then 100 is kept, but 100 then 99 throws with the second line's
        // number.
        if (!events.empty() && event.time < events.back().time)
            throw ScriptError{lineNumber, "events must come in time order"};
        events.push_back(event);
    }
    return events;
}

} // namespace orvanta::sim
