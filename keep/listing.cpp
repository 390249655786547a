/*
 * Renders games for people or for programs, ranking them 1, 2, ... in the order given.
 * `tableOfGames` builds one Line per game after a header, finds each column's widest cell in
 * display columns, then pads every cell to that width. `jsonOfGames` writes one object per line.
 * Both use `secondsPerBasket`'s integer rate, so the table text and the JSON number always agree.
 */
#include "keep/listing.h"

#include "keep/files.h"
#include "text/json.h"
#include "text/shown.h"
#include "text/utf8.h"

#include <array>
#include <cstdint>
#include <ctime>

namespace orvanta::keep {

namespace {

constexpr std::string_view noRate = "\xE2\x80\x93"; // an en dash

// Seconds a basket to a tenth, without floating point (and so without the locale).
std::string secondsPerBasket(const Game& game)
{
    // This gives round(10·seconds/baskets), halves rounded up. For example, 125 s and 10 baskets
    // give (2500+10)/20 = 125, which prints "12.5". Each caller checks that baskets is above zero
    // first.
    const std::int64_t tenths =
        (std::int64_t{game.seconds} * 20 + game.baskets) / (std::int64_t{game.baskets} * 2);
    std::string text = std::to_string(tenths / 10);
    // A zero tenth is left off, so 120 tenths prints "12".
    if (tenths % 10 != 0)
        text += "." + std::to_string(tenths % 10);
    return text;
}

std::string clockTime(int seconds)
{
    // For example, 65 seconds gives "1:05".
    const int rest = seconds % 60;
    return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

std::string lengthText(const Game& game)
{
    return clockTime(game.seconds) + " of " + std::to_string(game.minutes) + " min";
}

std::string localDate(std::int64_t unixTime)
{
    const auto time = static_cast<std::time_t>(unixTime);
    std::tm local{};
#if defined(_WIN32)
    // The reentrant forms differ in argument order and in how they report failure. A time they
    // cannot convert prints as "?".
    const bool known = localtime_s(&local, &time) == 0;
#else
    const bool known = localtime_r(&time, &local) != nullptr;
#endif
    char text[32] = "?";
    if (known)
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// --- The aligned table ------------------------------------------------------------------

enum class Align { left, right };
constexpr std::size_t columnCount = 7;
using Line = std::array<std::string, columnCount>;
constexpr Line header{"rank", "player", "length", "baskets", "rate", "date", "state"};
constexpr std::array<Align, columnCount> alignments{
    Align::right, Align::left, Align::left, Align::right, Align::left, Align::left, Align::left};

Line tableLine(const Game& game, std::size_t rank)
{
    return {std::to_string(rank),
            text::shown(game.player),
            lengthText(game),
            std::to_string(game.baskets),
            rateText(game),
            localDate(game.endTime),
            std::string(stateName(game.state))};
}

std::string alignedLine(const Line& line, const std::array<std::size_t, columnCount>& widths)
{
    std::string text;
    for (std::size_t column = 0; column < columnCount; ++column) {
        // Widths are maxima over every line, this one included, so the subtraction cannot go below
        // zero. It counts display columns rather than bytes, as the widths do.
        const std::string padding(widths[column] - text::displayColumns(line[column]), ' ');
        const bool last = column + 1 == columnCount;
        if (column > 0)
            text += "  ";
        if (alignments[column] == Align::right)
            text += padding + line[column];
        else
            text += last ? line[column] : line[column] + padding;
    }
    return text + "\n";
}

// --- JSON ---------------------------------------------------------------------------------

std::string jsonObject(const Game& game, std::size_t rank, const std::string& folder)
{
    // A game without baskets gets JSON null. The rate is otherwise a bare number and is left
    // unquoted.
    const std::string rate = game.baskets > 0 ? secondsPerBasket(game) : "null";
    return "{\"rank\": " + std::to_string(rank) + ", \"player\": " + text::jsonString(game.player) +
           ", \"minutes\": " + std::to_string(game.minutes) +
           ", \"seconds\": " + std::to_string(game.seconds) +
           ", \"baskets\": " + std::to_string(game.baskets) + ", \"seconds_per_basket\": " + rate +
           ", \"ended\": " + std::to_string(game.endTime) +
           ", \"date\": " + text::jsonString(localDate(game.endTime)) +
           ", \"state\": " + text::jsonString(stateName(game.state)) +
           ", \"replay\": " + text::jsonString(files::pathIn(folder, game.replay)) + "}";
}

} // namespace

std::string rateText(const Game& game)
{
    if (game.baskets == 0)
        return std::string(noRate);
    const std::string seconds = secondsPerBasket(game);
    // Only exactly "1" takes the singular, so "1.5" still reads "seconds".
    return seconds == "1" ? "1 basket every second" : "1 basket every " + seconds + " seconds";
}

std::string tableOfGames(const std::vector<Game>& games)
{
    std::vector<Line> lines{header};
    for (std::size_t index = 0; index < games.size(); ++index)
        lines.push_back(tableLine(games[index], index + 1));
    std::array<std::size_t, columnCount> widths{};
    for (const Line& line : lines)
        for (std::size_t column = 0; column < columnCount; ++column)
            widths[column] = std::max(widths[column], text::displayColumns(line[column]));
    std::string text;
    for (const Line& line : lines)
        text += alignedLine(line, widths);
    return text;
}

std::string jsonOfGames(const std::vector<Game>& games, const std::string& folder)
{
    // An empty list prints on one line instead of as an empty bracketed block.
    if (games.empty())
        return "[]\n";
    std::string json = "[\n";
    for (std::size_t index = 0; index < games.size(); ++index)
        json += "  " + jsonObject(games[index], index + 1, folder) +
                (index + 1 < games.size() ? ",\n" : "\n");
    return json + "]\n";
}

} // namespace orvanta::keep
