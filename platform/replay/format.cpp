/*
 * Turns replay files into Replay values, and events back into lines. Both directions follow the
 * syntaxes table, which gives each EventKind its verb and the fields after it. readReplayBytes
 * loads a file within a byte limit, unpacking gzip. readReplay then cuts it into lines with Lines
 * and checks the first with readHeader. Each later line is split by wordsOf and read by an
 * EventReader, which turns window and item names into Vocabulary indices and appends typed texts
 * and monitor layouts to the replay's texts. For writing, lineOf walks the same table through a
 * LineWriter, and eventLine maps a read Event's indices back to names for lineOf.
 */
#include "platform/replay/format.h"
#include "platform/replay/file_open.h"

#include "platform/replay/gzip.h"
#include "platform/screen_areas.h"
#include "text/utf8.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform::replay {

namespace {

// A word of a stranger's file, as a message shows it: in quotes, cut when long, and every
// byte that is not plain printable ASCII (an escape sequence, a NUL) written as \xHH, so
// that the file cannot speak to the terminal.
std::string quoted(std::string_view word)
{
    // Words longer than this show their first 40 bytes and then '...' inside the closing quote, so
    // a 50-byte word becomes a quote, 40 bytes, '...' and a quote.
    constexpr std::size_t kept = 40;
    constexpr char digits[] = "0123456789abcdef";
    std::string shown = "'";
    for (const char c : word.substr(0, kept)) {
        const auto byte = static_cast<unsigned char>(c);
        // The space and the backslash are escaped too, so a word holding a space or a literal \x41
        // cannot be confused with what this function writes; 'a b' is shown as 'a\x20b'.
        if (byte > 0x20 && byte < 0x7F && byte != '\\') {
            shown += c;
        } else {
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 0xF];
        }
    }
    return shown + (word.size() > kept ? "...'" : "'");
}

// What follows the verb on each kind of line, in order. One table for reading and writing.
enum class Field : std::uint8_t {
    Window,
    Timer,
    TextBox,
    List,
    Button,
    X,
    Y,
    Buttons,
    Shift,
    Code,
    Letter,
    Text,
    ListIndex,
    Result,
    Status,
    Width,  // a screen's, in pixels, held in x
    Height, // held in y
    Layout, // the monitors' work areas, one word, held as a text
};

// A line of this kind holds 2 + fields.size() words: the time, the verb, then one word for each
// field.
struct Syntax {
    std::string_view verb;
    std::vector<Field> fields;
    const char* usage; // for a line with another number of words
};

// Indexed by EventKind.
const std::array<Syntax, 14> syntaxes{{
    {"tick", {Field::Window, Field::Timer}, "a window and its timer"},
    {"move",
     {Field::Window, Field::X, Field::Y, Field::Buttons, Field::Shift},
     "a window, x and y in twips, the buttons and the shift keys"},
    {"click", {Field::Window, Field::X, Field::Y}, "a window, x and y in twips"},
    {"key", {Field::Window, Field::Code}, "a window and a character code"},
    {"access", {Field::Window, Field::Letter}, "a window and a letter"},
    {"close", {Field::Window}, "a window"},
    {"type", {Field::Window, Field::TextBox, Field::Text}, "a window, its text box and =text"},
    {"pick", {Field::Window, Field::List, Field::ListIndex}, "a window, its list and an index"},
    {"press", {Field::Window, Field::Button}, "a window and its button"},
    {"answer", {Field::Result}, "a result code"},
    {"signal", {}, "nothing more"},
    {"exit", {Field::Status}, "a status"},
    {"screen", {Field::Width, Field::Height}, "a width and a height in pixels"},
    {"monitors", {Field::Layout}, "the monitors' work areas, WIDTHxHEIGHT+X+Y,..."},
}};

// Relies on EventKind's values following the rows of syntaxes in order, since read() also turns a
// row's index back into an EventKind.
const Syntax& syntaxOf(EventKind kind) { return syntaxes[static_cast<std::size_t>(kind)]; }

// The bytes that a typed text keeps as they are when written; all others, the space included,
// become \xHH, so that a text stays one word of its line.
bool isPlain(unsigned char byte) { return byte > 0x20 && byte < 0x7F && byte != '\\'; }

// The value of one hex digit in either case, or -1 for any other character; upper-case digits are
// read even though LineWriter::text writes lower case.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the lines of one file, refusing any longer than maxLineBytes.
class Lines {
public:
    // Holds a view into the text, which must outlive the reader.
    explicit Lines(std::string_view text) : text_(text) {}

    // Hands out the next line without its newline or a trailing \r, counting lines from 1 for
    // errors. Returns false once the text is used up, so a file ending in a newline yields no
    // empty last line.
    bool next(std::string_view& line)
    {
        if (at_ >= text_.size())
            return false;
        ++number_;
        const std::size_t end = text_.find('\n', at_);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
        // The length is measured before the \r is dropped, so a CRLF line may carry at most
        // maxLineBytes - 1 bytes of its own.
        if (stop - at_ > maxLineBytes)
            throw ReadError{number_,
                            "the line is longer than " + std::to_string(maxLineBytes) + " bytes"};
        line = text_.substr(at_, stop - at_);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        at_ = end == std::string_view::npos ? text_.size() : end + 1;
        // A last line without its newline was cut off while it was written.
        whole_ = end != std::string_view::npos;
        return true;
    }
    int number() const { return number_; }
    bool whole() const { return whole_; }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    int number_ = 0;
    bool whole_ = true;
};

// Splits a line at single spaces. A leading, trailing or doubled space would make an empty word
// and is refused, and more than 8 words are refused before the syntax is known.
std::vector<std::string_view> wordsOf(std::string_view line, int number)
{
    std::vector<std::string_view> words;
    if (line.empty())
        throw ReadError{number, "an empty line is not an event"};
    std::size_t at = 0;
    // Looping while at equals the size catches a trailing space. For '5 close ' the last pass has
    // at = end = 8 and fails; for '5 close' at becomes 8, past the size 7, and the loop ends.
    while (at <= line.size()) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (end == at)
            throw ReadError{number, "words must be separated by one space"};
        words.push_back(line.substr(at, end - at));
        if (words.size() > 8)
            throw ReadError{number, "too many words"};
        at = end + 1;
    }
    return words;
}

// Reads the words of one event line.
class EventReader {
public:
    // Keeps references to the words, the vocabulary and the replay's texts, which must outlive it;
    // reading a typed text or a layout appends to those texts.
    EventReader(const std::vector<std::string_view>& words, int line, const Vocabulary& vocabulary,
                std::vector<std::string>& texts)
        : words_(words), line_(line), vocabulary_(vocabulary), texts_(texts)
    {
    }

    Event read(std::int64_t notBefore);

private:
    [[noreturn]] void fail(const std::string& message) const { throw ReadError{line_, message}; }

    // Parses the whole word as a base-10 Number from low to high inclusive. A leading '+',
    // trailing bytes, overflow or a value out of range all end in one message that names the
    // allowed range.
    template <class Number>
    Number integer(std::size_t index, Number low, Number high, const char* what) const
    {
        const std::string_view word = words_[index];
        Number value{};
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error != std::errc{} || end != word.data() + word.size() || value < low || value > high)
            fail(std::string(what) + " must be a whole number from " + std::to_string(low) +
                 " to " + std::to_string(high) + ", not " + quoted(word));
        return value;
    }
    float twips(std::size_t index) const;
    std::uint8_t window(std::size_t index) const;
    std::uint8_t item(std::size_t index, const std::vector<std::string>& names,
                      const char* what) const;
    std::string text(std::size_t index) const;
    void readField(Field field, std::size_t index, Event& event) const;
    std::string_view verb() const { return words_[1]; }

    const std::vector<std::string_view>& words_;
    int line_;
    const Vocabulary& vocabulary_;
    std::vector<std::string>& texts_;
    std::uint8_t window_ = 0; // the event's window, once read
};

// from_chars also reads 'inf' and 'nan', which isfinite refuses; the bound is maxTwips on either
// side of zero.
float EventReader::twips(std::size_t index) const
{
    const std::string_view word = words_[index];
    float value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size() || !std::isfinite(value) ||
        std::fabs(value) > maxTwips)
        fail("a position must be a number of twips within 10000000, not " + quoted(word));
    return value;
}

// A linear search by name: the first window with that name wins, and its index in the vocabulary
// becomes the event's window.
std::uint8_t EventReader::window(std::size_t index) const
{
    for (std::size_t i = 0; i < vocabulary_.size(); ++i)
        if (vocabulary_[i].name == words_[index])
            return static_cast<std::uint8_t>(i);
    fail("no window of the program is named " + quoted(words_[index]));
}

// The message names the window at window_, so read() must set it before any item is looked up.
std::uint8_t EventReader::item(std::size_t index, const std::vector<std::string>& names,
                               const char* what) const
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == words_[index])
            return static_cast<std::uint8_t>(i);
    fail("the window " + vocabulary_[window_].name + " has no " + what + " named " +
         quoted(words_[index]));
}

// Decodes a word of the form =TEXT, in which a backslash must open \xHH, so '=a\x20b' gives 'a b'.
// A bare '=' gives the empty text.
std::string EventReader::text(std::size_t index) const
{
    const std::string_view word = words_[index];
    if (word.empty() || word.front() != '=')
        fail("typed text must start with '='");
    std::string text;
    for (std::size_t i = 1; i < word.size(); ++i) {
        if (word[i] != '\\') {
            text += word[i];
            continue;
        }
        // The test i + 3 < size makes sure both hex digits exist; a missing x, a short tail or a
        // bad digit leaves low at -1.
        const int high = i + 3 < word.size() && word[i + 1] == 'x' ? hexValue(word[i + 2]) : -1;
        const int low = high >= 0 ? hexValue(word[i + 3]) : -1;
        if (low < 0)
            fail("a '\\' in typed text must start \\x and two hex digits");
        text += static_cast<char>(high * 16 + low);
        i += 3;
    }
    // The limit and the UTF-8 check apply to the decoded bytes, since escapes may build one
    // character from several bytes, as \xc3\xa9 does.
    if (text.size() > maxTextBytes)
        fail("typed text is longer than " + std::to_string(maxTextBytes) + " bytes");
    if (!text::isValidUtf8(text))
        fail("typed text is not UTF-8");
    return text;
}

// Words 0 and 1 hold the time and the verb. notBefore is the previous event's time, so an equal
// time passes but a step back fails.
Event EventReader::read(std::int64_t notBefore)
{
    Event event;
    if (words_.size() < 2)
        fail("an event is missing after the time");
    event.ms = integer<std::int64_t>(0, 0, maxMs, "the time in ms");
    if (event.ms < notBefore)
        fail("the events must come in time order");
    std::size_t kind = 0;
    while (kind < syntaxes.size() && syntaxes[kind].verb != verb())
        ++kind;
    if (kind == syntaxes.size())
        fail("unknown event " + quoted(verb()));
    event.kind = static_cast<EventKind>(kind);

    // The window comes first, so that its items can be looked up.
    const std::vector<Field>& fields = syntaxes[kind].fields;
    // The window is resolved before the word count is checked, so an unknown window name is
    // reported ahead of a wrong number of words.
    const bool ofWindow = !fields.empty() && fields.front() == Field::Window;
    if (ofWindow) {
        if (words_.size() < 3)
            fail(std::string(verb()) + " needs a window");
        window_ = event.window = window(2);
    }
    if (words_.size() != 2 + fields.size())
        fail(std::string(verb()) + " takes " + syntaxes[kind].usage);
    // Fields are read in table order from word 2 on, skipping the window already read; '120 move
    // main 10.5 20 1 0' fills window, x, y, value and shift.
    for (std::size_t i = ofWindow ? 1 : 0; i < fields.size(); ++i)
        readField(fields[i], 2 + i, event);
    return event;
}

void EventReader::readField(Field field, std::size_t index, Event& event) const
{
    // Looked up only when an item field is read, after read() has set window_.
    const auto names = [this]() -> const WindowNames& { return vocabulary_[window_]; };
    switch (field) {
    case Field::Window: break; // read first
    case Field::Timer: event.item = item(index, names().timers, "timer"); break;
    case Field::TextBox: event.item = item(index, names().textBoxes, "text box"); break;
    case Field::List: event.item = item(index, names().lists, "list"); break;
    case Field::Button: event.item = item(index, names().buttons, "button"); break;
    case Field::X: event.x = twips(index); break;
    case Field::Y: event.y = twips(index); break;
    case Field::Buttons: event.value = integer(index, 0, 7, "the buttons"); break;
    case Field::Shift:
        event.shift = static_cast<std::uint8_t>(integer(index, 0, 7, "the shift keys"));
        break;
    case Field::Code: event.value = integer(index, 0, 65535, "a character code"); break;
    case Field::Letter:
        // Only A to Z is taken, and the letter's character code is stored in value, so 'K' is
        // stored as 75.
        if (words_[index].size() != 1 || words_[index][0] < 'A' || words_[index][0] > 'Z')
            fail("an access key is a letter from A to Z");
        event.value = words_[index][0];
        break;
    case Field::Text:
        // value is the index that the text will have in texts_, taken before the push.
        event.value = static_cast<std::int32_t>(texts_.size());
        texts_.push_back(text(index));
        break;
    // -1 is taken as well as the indices from 0 to maxListIndex.
    case Field::ListIndex: event.value = integer(index, -1, maxListIndex, "a list index"); break;
    case Field::Result: event.value = integer(index, 1, 7, "a result code"); break;
    case Field::Status: event.value = integer(index, 0, 255, "a status"); break;
    case Field::Width:
        event.x = static_cast<float>(integer(index, 1, maxScreenPixels, "a screen's width"));
        break;
    case Field::Height:
        event.y = static_cast<float>(integer(index, 1, maxScreenPixels, "a screen's height"));
        break;
    case Field::Layout: {
        // The layout is checked here but kept verbatim as a text, indexed by value like typed
        // text, so that it is written back unchanged.
        const ParsedAreas layout = parseAreas(words_[index], maxScreenPixels);
        if (!layout.error.empty())
            fail("a layout of monitors: " + layout.error);
        event.value = static_cast<std::int32_t>(texts_.size());
        texts_.emplace_back(words_[index]);
        break;
    }
    }
}

// Takes 'NAME VERSION screen WxH program V' in 6 words, or in 8 with 'monitors LAYOUT' after the
// size. Words 0 and 1 are checked first, so another kind of file and another version each get
// their own message.
Header readHeader(std::string_view line)
{
    const auto fail = [](const std::string& message) -> Header { throw ReadError{1, message}; };
    std::vector<std::string_view> words;
    try {
        words = wordsOf(line, 1);
    } catch (const ReadError&) {
        // A first line that wordsOf refuses is reported as not being a replay at all, not by
        // wordsOf's own message.
        words.clear();
    }
    if (words.empty() || words[0] != formatName)
        return fail("not a replay of orvanta (the first line must start '" +
                    std::string(formatName) + "')");
    const std::string version = std::to_string(formatVersion);
    if (words.size() < 2 || words[1] != version)
        return fail("a replay of another format version; this program reads version " + version);
    // On all monitors their layout follows the screen, the primary's work area.
    const bool monitors = words.size() == 8 && words[4] == "monitors";
    const std::size_t program = monitors ? 6 : 4;
    // A 7- or 8-word line without 'monitors' fails here; for fewer than 6 words the size test
    // fails before any index past the end is read.
    if ((words.size() != 6 && !monitors) || words[2] != "screen" || words[program] != "program")
        return fail("the first line must read '" + std::string(formatName) + " " + version +
                    " screen WIDTHxHEIGHT [monitors LAYOUT] program VERSION'");
    Header header;
    const std::string_view size = words[3];
    // '1920x1080' splits at the first x into 1920 and 1080. Each part must be a whole number from
    // 1 to maxScreenPixels, so '1920x' and 'x1080' fail.
    const std::size_t x = size.find('x');
    const auto dimension = [&](std::string_view word, int& value) {
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        return error == std::errc{} && end == word.data() + word.size() && value >= 1 &&
               value <= maxScreenPixels;
    };
    if (x == std::string_view::npos || !dimension(size.substr(0, x), header.screen.width) ||
        !dimension(size.substr(x + 1), header.screen.height))
        return fail("the screen must be WIDTHxHEIGHT in pixels, each from 1 to " +
                    std::to_string(maxScreenPixels));
    if (monitors) {
        ParsedAreas layout = parseAreas(words[5], maxScreenPixels);
        if (!layout.error.empty())
            return fail("a layout of monitors: " + layout.error);
        // The header's screen size must equal the size of the first listed work area.
        if (layout.areas.front().width != header.screen.width ||
            layout.areas.front().height != header.screen.height)
            return fail("the screen must be the first monitor's work area");
        header.screen.areas = std::move(layout.areas);
    }
    // The version word is kept as given, up to 64 bytes.
    if (words[program + 1].size() > 64)
        return fail("the program version is too long");
    header.programVersion = words[program + 1];
    return header;
}

} // namespace

// The header comes first, then events, each no earlier than the one before, with nothing after an
// exit; the first wrong line ends the read with a ReadError.
Replay readReplay(std::string_view text, const Vocabulary& vocabulary)
{
    // A recording cut short ends in the zero bytes of the space made for what was to come.
    while (!text.empty() && text.back() == '\0')
        text.remove_suffix(1);
    Lines lines(text);
    std::string_view line;
    if (!lines.next(line))
        throw ReadError{0, "the file is empty, not a replay"};
    Replay replay;
    replay.header = readHeader(line);
    bool exited = false;
    while (lines.next(line)) {
        // A recording cut short (a crash, the X server gone) ends in a part of a line.
        if (!lines.whole())
            break;
        // Checked before the line is parsed, so anything after the exit is refused, well formed or
        // not; a cut-off last line after it is still dropped first.
        if (exited)
            throw ReadError{lines.number(), "nothing may follow the program's exit"};
        const std::vector<std::string_view> words = wordsOf(line, lines.number());
        // 0 for the first event, so its time must not be negative, which the range check on the
        // time requires anyway.
        const std::int64_t last = replay.events.empty() ? 0 : replay.events.back().ms;
        EventReader reader(words, lines.number(), vocabulary, replay.texts);
        replay.events.push_back(reader.read(last));
        exited = replay.events.back().kind == EventKind::Exit;
    }
    return replay;
}

// Reads at most maxBytes + 1 bytes, so a file of exactly maxBytes passes and one byte more is
// refused; gzip content is then unpacked to the same limit.
std::string readReplayBytes(const std::string& path, std::size_t maxBytes)
{
    const auto cannotRead = [] {
        return ReadError{0, "cannot be read: " + std::string(std::strerror(errno))};
    };
    std::string why;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openToReadWhole(path, why),
                                                               std::fclose);
    if (!file)
        throw ReadError{0, "cannot be read: " + why};
    // The default 64 << 20 divides evenly by 1 MiB and reads '64 MiB'; a limit of 1000 reads '1000
    // bytes'.
    const std::string limit = maxBytes % (1u << 20) == 0 ? std::to_string(maxBytes >> 20) + " MiB"
                                                         : std::to_string(maxBytes) + " bytes";
    const ReadError tooLarge{0, "is larger than " + limit + ", more than a replay can be"};
    // Read at most one byte past the limit: a device or a pipe may never end.
    std::string text(maxBytes + 1, '\0');
    // fread keeps reading until the buffer is full, the file ends or an error occurs, and the
    // string shrinks to what came.
    text.resize(std::fread(text.data(), 1, text.size(), file.get()));
    if (std::ferror(file.get()))
        throw cannotRead();
    if (text.size() > maxBytes)
        throw tooLarge;
    if (isGzip(text)) { // a kept game
        Unpacker unpacker;
        std::string unpacked, why;
        if (!unpacker.add(text, maxBytes, unpacked, why) || !unpacker.finish(why))
            throw unpacked.size() > maxBytes ? tooLarge : ReadError{0, "cannot be read: " + why};
        text = std::move(unpacked);
    }
    return text;
}

Replay readReplayFile(const std::string& path, const Vocabulary& vocabulary)
{
    // The limit applies to the file's bytes and, for a gzip file, again to what it unpacks to.
    return readReplay(readReplayBytes(path, maxFileBytes), vocabulary);
}

// --- Writing -----------------------------------------------------------------------------

std::string headerLine(const Header& header)
{
    // Writes the form that readHeader accepts; the monitors pair appears only when the screen has
    // areas.
    std::string line = std::string(formatName) + ' ' + std::to_string(formatVersion) + " screen " +
                       std::to_string(header.screen.width) + 'x' +
                       std::to_string(header.screen.height);
    if (!header.screen.areas.empty())
        line += " monitors " + areasText(header.screen.areas);
    return line + " program " + header.programVersion + '\n';
}

LineWriter::LineWriter(std::int64_t ms, std::string_view verb)
{
    // The time and the verb are the first two words, so every line starts as readReplay expects.
    number(ms);
    word(verb);
}

LineWriter& LineWriter::word(std::string_view name)
{
    // No space goes before the first word and one goes before each later one, matching the single
    // separators that wordsOf demands.
    if (!line_.empty())
        line_ += ' ';
    line_ += name;
    return *this;
}

LineWriter& LineWriter::number(std::int64_t value) { return word(std::to_string(value)); }

LineWriter& LineWriter::number(float value)
{
    std::array<char, 32> buffer{};
    // to_chars without a format gives the shortest text that reads back to the same float, which
    // twips() then parses; 32 bytes hold any float's shortest form.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return word(
        std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

LineWriter& LineWriter::text(std::string_view utf8)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string escaped = "=";
    // Writes '=' and then each kept byte, with the others as \xHH in lower case, which is the form
    // that EventReader::text decodes; 'a b' becomes '=a\x20b'.
    for (const char c : text::wholeCharacters(utf8, maxTextBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (isPlain(byte)) {
            escaped += c;
        } else {
            escaped += "\\x";
            escaped += hex[byte >> 4];
            escaped += hex[byte & 0xF];
        }
    }
    return word(escaped);
}

std::string LineWriter::finish()
{
    line_ += '\n';
    // Moves the line out, so each writer yields one line.
    return std::move(line_);
}

std::string lineOf(std::int64_t ms, const TakenEvent& event)
{
    // Walks the kind's fields in table order, so the words come out where read() expects them;
    // names are written as the TakenEvent holds them.
    const Syntax& syntax = syntaxOf(event.kind);
    LineWriter line(ms, syntax.verb);
    for (const Field field : syntax.fields) {
        switch (field) {
        case Field::Window: line.word(event.window); break;
        case Field::Timer:
        case Field::TextBox:
        case Field::List:
        case Field::Button: line.word(event.item); break;
        case Field::X: line.number(event.x); break;
        case Field::Y: line.number(event.y); break;
        case Field::Shift: line.number(std::int64_t{event.shift}); break;
        // value holds the letter's character code, as read() stores it.
        case Field::Letter: line.word(std::string(1, static_cast<char>(event.value))); break;
        case Field::Text: line.text(event.text); break;
        case Field::Buttons:
        case Field::Code:
        case Field::ListIndex:
        case Field::Result:
        case Field::Status: line.number(std::int64_t{event.value}); break;
        // Width and height are held as floats in x and y and are written as whole numbers.
        case Field::Width: line.number(static_cast<std::int64_t>(event.x)); break;
        case Field::Height: line.number(static_cast<std::int64_t>(event.y)); break;
        case Field::Layout: line.word(event.text); break;
        }
    }
    return line.finish();
}

std::string eventLine(const Event& event, const Vocabulary& vocabulary,
                      const std::vector<std::string>& texts)
{
    // Turns a read event back into names for lineOf. vector::at throws std::out_of_range for a
    // window, item or text index past its table.
    TakenEvent taken = TakenEvent::of(event.kind);
    taken.at(event.x, event.y).with(event.value, event.shift);
    const std::vector<Field>& fields = syntaxOf(event.kind).fields;
    if (!fields.empty() && fields.front() == Field::Window) {
        const WindowNames& names = vocabulary.at(event.window);
        taken.window = names.name;
        const auto itemOf = [&](const std::vector<std::string>& items) -> std::string_view {
            return items.at(event.item);
        };
        // Wherever a syntax starts with a window, any item is its second field; kinds without one
        // fall to default.
        switch (fields.size() > 1 ? fields[1] : Field::Window) {
        case Field::Timer: taken.item = itemOf(names.timers); break;
        case Field::TextBox: taken.item = itemOf(names.textBoxes); break;
        case Field::List: taken.item = itemOf(names.lists); break;
        case Field::Button: taken.item = itemOf(names.buttons); break;
        default: break;
        }
    }
    // Type and Monitors are the kinds whose value indexes texts; the layout is written back
    // verbatim, and the typed text is escaped again.
    if (event.kind == EventKind::Type || event.kind == EventKind::Monitors)
        taken.text = texts.at(static_cast<std::size_t>(event.value));
    return lineOf(event.ms, taken);
}

} // namespace platform::replay
