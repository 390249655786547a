/*
 * Turns the store's table of games into text and back. tableText writes a header line, one
 * tab-separated row of seven fields per game and an "end N" line counting the rows. readTable
 * takes a text only if it ends in a newline, begins with the header, closes with a correct count
 * and every row parses; otherwise it fails whole with a one-line reason. Player names are escaped
 * so a row never holds a raw tab, newline or control byte, and replay names must be plain file
 * names with a recording or packed suffix. Two rows naming one game, compressed or not, make the
 * table unreadable.
 */
#include "keep/table_file.h"

#include "keep/limits.h"
#include "text/utf8.h"

#include <array>
#include <charconv>

namespace orvanta::keep {

namespace {

constexpr std::size_t fieldCount = 7;
constexpr std::size_t maxReplayNameBytes = 255; // NAME_MAX on the usual file systems
constexpr char hexDigits[] = "0123456789abcdef";

// Empty parts are kept, so "a\t\tb" gives three parts, and an empty text gives one empty part: the
// result is never empty, which readTable's lines.front() relies on.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, from)) {
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(text.substr(from));
    return parts;
}

// A whole number in [low, high], digits only: no sign, no spaces, no leading zeros.
template <class Number>
bool readNumber(std::string_view text, Number low, Number high, Number& value)
{
    // The first-character test shuts out a sign that from_chars would take for a signed type, and
    // the leading-zero rule gives each value one spelling: "0" passes, "07" fails. A value too
    // large for Number makes from_chars fail, so "99999999999999999999" fails too.
    if (text.empty() || (text.size() > 1 && text[0] == '0') || text[0] < '0' || text[0] > '9')
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value >= low &&
           value <= high;
}

// Lower-case digits only, as escapedPlayer writes them; "\x1F" is refused.
int hexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

// Fields run: state, end time, player, minutes, seconds, baskets, replay. The checks go in that
// order and the first failure gives why. `why` must be empty on entry. On failure the numbers and
// player may already be written into `game`; state and replay are set only once every check has
// passed.
bool readRow(std::string_view line, Game& game, std::string& why)
{
    const auto fields = split(line, '\t');
    if (fields.size() != fieldCount) {
        why = "has " + std::to_string(fields.size()) + " fields, not " + std::to_string(fieldCount);
        return false;
    }
    const auto state = stateNamed(fields[0]);
    constexpr std::int64_t latestTime = 253'402'300'799; // 9999-12-31
    if (!state)
        why = "has no state of a game";
    else if (!readNumber<std::int64_t>(fields[1], 0, latestTime, game.endTime))
        why = "has no time";
    else if (!unescapePlayer(fields[2], game.player))
        why = "has a player name that is not short UTF-8 text";
    else if (!readNumber(fields[3], 0, maxGameMinutes, game.minutes) ||
             !readNumber(fields[4], 0, maxSecondsPlayed, game.seconds) ||
             !readNumber(fields[5], 0, maxBaskets, game.baskets))
        why = "has a number out of its range";
    else if (!isReplayName(fields[6]))
        why = "names a file that is not a replay in this folder";
    if (!why.empty())
        return false;
    game.state = *state;
    game.replay = fields[6];
    return true;
}

// Each new row is checked against every earlier one by stem, so a recording and its compressed
// form count as one game.
bool namesTheSameGame(const std::vector<Game>& games, std::string_view replay)
{
    for (const Game& game : games)
        if (recordingStem(game.replay) == recordingStem(replay))
            return true;
    return false;
}

// The count is bounded by `rows` before it is compared, so "end 5" over three rows fails, and so
// does "end 03".
bool readEnd(std::string_view line, std::size_t rows)
{
    std::size_t count = 0;
    return line.starts_with("end ") && readNumber<std::size_t>(line.substr(4), 0, rows, count) &&
           count == rows;
}

} // namespace

// The backslash itself is escaped, so every backslash in a field starts an escape. Other control
// bytes become \x and two lower-case hex digits: byte 0x1B becomes "\x1b". Bytes of 0x80 and above
// pass unchanged, so UTF-8 stays as it is.
std::string escapedPlayer(std::string_view player)
{
    std::string field;
    for (const char byte : player) {
        const auto code = static_cast<unsigned char>(byte);
        switch (byte) {
        case '\\': field += "\\\\"; break;
        case '\t': field += "\\t"; break;
        case '\n': field += "\\n"; break;
        case '\r': field += "\\r"; break;
        default:
            if (code < 0x20 || code == 0x7F) {
                field += "\\x";
                field += hexDigits[code >> 4];
                field += hexDigits[code & 0xF];
            } else {
                field += byte;
            }
        }
    }
    return field;
}

// The inverse of escapedPlayer. It also takes \x escapes of printable bytes ("\x41" gives "A"),
// which the writer never makes. Length and UTF-8 are checked on the decoded name, so an escape
// cannot bring in bytes the check would refuse.
bool unescapePlayer(std::string_view field, std::string& player)
{
    player.clear();
    for (std::size_t at = 0; at < field.size(); ++at) {
        const auto code = static_cast<unsigned char>(field[at]);
        if (code < 0x20 || code == 0x7F)
            return false; // the writer escapes every one
        if (field[at] != '\\') {
            player += field[at];
            continue;
        }
        // A lone backslash at the end of the field is refused.
        if (++at == field.size())
            return false;
        switch (field[at]) {
        case '\\': player += '\\'; break;
        case 't': player += '\t'; break;
        case 'n': player += '\n'; break;
        case 'r': player += '\r'; break;
        case 'x': {
            // Two more characters must follow the 'x'. For "a\x1b", 'x' is at 2 and 4 < 5, so both
            // digits are read. The low digit is read only when the high one is valid.
            const int high = at + 2 < field.size() ? hexValue(field[at + 1]) : -1;
            const int low = high >= 0 ? hexValue(field[at + 2]) : -1;
            if (low < 0)
                return false;
            player += static_cast<char>(high * 16 + low);
            at += 2;
            break;
        }
        default: return false;
        }
    }
    return player.size() <= maxPlayerBytes && text::isValidUtf8(player);
}

// The 255-byte cap, the refused leading dot (hidden names, "." and "..") and the refused
// separators and drive colon keep the name a single entry of the folder.
bool isReplayName(std::string_view name)
{
    if (name.size() > maxReplayNameBytes || name.starts_with('.') ||
        !(name.ends_with(recordingSuffix) || name.ends_with(packedSuffix)))
        return false;
    for (const char byte : name) {
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '/' || byte == '\\' || byte == ':' || code < 0x20 || code == 0x7F)
            return false;
    }
    return true;
}

// The packed suffix is tried first. A name with neither suffix comes back whole.
std::string_view recordingStem(std::string_view name)
{
    for (const std::string_view suffix : {packedSuffix, recordingSuffix})
        if (name.ends_with(suffix))
            return name.substr(0, name.size() - suffix.size());
    return name;
}

// Fields go in readRow's order. Only the player is escaped: the rest are numbers, or replay names
// that rows read back have passed isReplayName, so they hold no tab or newline. No games gives the
// header and "end 0".
std::string tableText(const std::vector<Game>& games)
{
    std::string text = std::string(tableHeader) + "\n";
    for (const Game& game : games) {
        text += stateName(game.state);
        for (const std::string& field : {std::to_string(game.endTime), escapedPlayer(game.player),
                                         std::to_string(game.minutes), std::to_string(game.seconds),
                                         std::to_string(game.baskets), game.replay}) {
            text += '\t';
            text += field;
        }
        text += '\n';
    }
    text += "end " + std::to_string(games.size()) + "\n";
    return text;
}

// On failure `games` may still hold the rows read before the bad line, so only the result tells
// whether it is the table.
bool readTable(std::string_view text, std::vector<Game>& games, std::string& why)
{
    games.clear();
    // A missing final newline shows a write cut short mid-line; an empty text fails here too.
    if (!text.ends_with('\n')) {
        why = text.empty() ? "it is empty" : "it ends inside a line";
        return false;
    }
    const auto lines = split(text.substr(0, text.size() - 1), '\n');
    if (lines.front() != tableHeader) {
        why = "it does not begin with \"" + std::string(tableHeader) + "\"";
        return false;
    }
    // Fewer than two lines is a header with no end line. A header, two rows and "end 2" make four
    // lines, so rows = 2.
    if (lines.size() < 2 || !readEnd(lines.back(), lines.size() - 2)) {
        why = "it is cut short: its end line is missing or does not count its rows";
        return false;
    }
    for (std::size_t index = 1; index + 1 < lines.size(); ++index) {
        Game game;
        std::string rowWhy;
        if (!readRow(lines[index], game, rowWhy)) {
            why = "line " + std::to_string(index + 1) + " " + rowWhy;
            return false;
        }
        if (namesTheSameGame(games, game.replay)) {
            why = "line " + std::to_string(index + 1) + " names the replay of another row";
            return false;
        }
        games.push_back(std::move(game));
    }
    return true;
}

} // namespace orvanta::keep
