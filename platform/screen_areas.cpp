/*
 * Writes and reads the comma-joined layout word of monitor areas. Parsing splits at each comma and
 * reads each piece with a strict scanner of digits and signs. It stops at the first bad piece or
 * at one piece too many, and then returns no areas, only the reason.
 */
#include "platform/screen_areas.h"

#include <charconv>

namespace platform {

namespace {

// to_string already gives a negative its minus sign; zero and positive values get a plus, so 0
// becomes +0.
std::string signedText(int value) { return (value < 0 ? "" : "+") + std::to_string(value); }

// Reads digits from `text` at `at` into `value`; false if there are none or too many.
bool digits(std::string_view text, std::size_t& at, int& value, int most)
{
    const char* begin = text.data() + at;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    // from_chars would accept a leading minus for an int, so signs are refused here and read only
    // by offset. The error test comes first, so begin is not read when at is already at the end.
    if (error != std::errc() || end == begin || *begin == '-' || *begin == '+' || value > most)
        return false;
    at += static_cast<std::size_t>(end - begin);
    return true;
}

// The magnitude is capped by `most` just as a size is, and the sign is applied after the digits
// are read.
bool offset(std::string_view text, std::size_t& at, int& value, int most)
{
    if (at >= text.size() || (text[at] != '+' && text[at] != '-'))
        return false;
    const bool negative = text[at++] == '-';
    if (!digits(text, at, value, most))
        return false;
    value = negative ? -value : value;
    return true;
}

// The whole piece must be used. 1280x1024-1280+0 gives width 1280, height 1024, x -1280 and y 0; a
// trailing character or a zero size refuses it.
bool area(std::string_view text, ScreenArea& area, int most)
{
    std::size_t at = 0;
    if (!digits(text, at, area.width, most) || at >= text.size() || text[at++] != 'x' ||
        !digits(text, at, area.height, most) || !offset(text, at, area.x, most) ||
        !offset(text, at, area.y, most))
        return false;
    return at == text.size() && area.width > 0 && area.height > 0;
}

} // namespace

std::string areasText(const std::vector<ScreenArea>& areas)
{
    std::string text;
    for (const ScreenArea& area : areas) {
        if (!text.empty())
            text += ',';
        text += std::to_string(area.width) + 'x' + std::to_string(area.height) +
                signedText(area.x) + signedText(area.y);
    }
    return text;
}

ParsedAreas parseAreas(std::string_view text, int maxPixels)
{
    ParsedAreas parsed;
    // Clears what was read before the refusal, so a failure never returns a partial layout.
    const auto refuse = [&](std::string why) {
        parsed.areas.clear();
        parsed.error = std::move(why);
        return parsed;
    };
    while (true) {
        const std::size_t comma = text.find(',');
        ScreenArea next;
        // With no comma, substr takes the rest; an empty text, or the empty piece after a trailing
        // comma, fails here.
        if (!area(text.substr(0, comma), next, maxPixels))
            return refuse("each monitor must be WIDTHxHEIGHT+X+Y in pixels (such as "
                          "1920x1080+0+0,1280x1024+1920+56), sizes from 1 to " +
                          std::to_string(maxPixels));
        // Checked before adding, so a piece beyond maxScreenAreas is read and then refused.
        if (parsed.areas.size() == maxScreenAreas)
            return refuse("at most " + std::to_string(maxScreenAreas) + " monitors");
        parsed.areas.push_back(next);
        if (comma == std::string_view::npos)
            return parsed;
        text.remove_prefix(comma + 1);
    }
}

} // namespace platform
