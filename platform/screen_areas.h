#pragma once

#include "platform/backend.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The monitors' work areas as one word, as a player writes a layout and a recording keeps
// it: WIDTHxHEIGHT+X+Y for each, the primary's first, joined by commas; an offset is
// signed, so one left of the origin is 1280x1024-1280+0 (X's geometries would count
// that from the right edge; here it is always from the origin).
std::string areasText(const std::vector<ScreenArea>& areas);

constexpr std::size_t maxScreenAreas = 16;

// The areas a layout word gives, or why it gives none: a size from 1 to `maxPixels`,
// offsets within as much either way, at most maxScreenAreas of them.
struct ParsedAreas {
    std::vector<ScreenArea> areas;
    std::string error; // empty if the word is a layout
};
ParsedAreas parseAreas(std::string_view text, int maxPixels);

} // namespace platform
