#include "platform/field.h"

#include "platform/twips.h"

#include <algorithm>
#include <limits>

namespace platform {

namespace {

constexpr double sky = -std::numeric_limits<double>::infinity();

using Rect = Field::Rect;

// An edge of the desktop in twips from the primary's corner, as the model's Screen gives
// the primary's own size: a float product of whole pixels.
double twipsOf(int pixels) { return static_cast<float>(pixels) * twipsPerPixel; }

std::vector<Rect> areasInTwips(const ScreenLayout& layout)
{
    const ScreenArea& primary = layout.areas.front();
    std::vector<Rect> rects;
    for (const ScreenArea& area : layout.areas) {
        if (area.width <= 0 || area.height <= 0)
            continue;
        const int x = area.x - primary.x;
        const int y = area.y - primary.y;
        rects.push_back(
            {twipsOf(x), twipsOf(y), twipsOf(x + area.width), twipsOf(y + area.height)});
    }
    return rects;
}

std::vector<double> sortedUnique(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

bool covers(const Rect& rect, double left, double top, double right, double bottom)
{
    return rect.left <= left && right <= rect.right && rect.top <= top && bottom <= rect.bottom;
}

// The sky over each column of the desktop: everything above the topmost area there.
std::vector<Rect> skyOver(const std::vector<Rect>& areas)
{
    std::vector<double> xs;
    for (const Rect& area : areas) {
        xs.push_back(area.left);
        xs.push_back(area.right);
    }
    xs = sortedUnique(std::move(xs));
    std::vector<Rect> skies;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        double top = std::numeric_limits<double>::infinity();
        for (const Rect& area : areas)
            if (area.left <= xs[i] && xs[i + 1] <= area.right)
                top = std::min(top, area.top);
        if (top != std::numeric_limits<double>::infinity())
            skies.push_back({xs[i], sky, xs[i + 1], top});
    }
    return skies;
}

// Every rectangle that the union of `parts` holds and that no larger one it holds
// contains: on the grid of the parts' edges, the covered blocks of cells that cannot
// grow by a row or a column in any direction. A window lies wholly in the union exactly
// when it lies in one of them.
std::vector<Rect> largestRectangles(const std::vector<Rect>& parts)
{
    std::vector<double> xs, ys;
    for (const Rect& part : parts) {
        xs.insert(xs.end(), {part.left, part.right});
        ys.insert(ys.end(), {part.top, part.bottom});
    }
    xs = sortedUnique(std::move(xs));
    ys = sortedUnique(std::move(ys));
    const std::size_t columns = xs.size() - 1, rows = ys.size() - 1;
    // covered cells counted from the top-left, so that any block is checked at once
    std::vector<std::vector<int>> sum(columns + 1, std::vector<int>(rows + 1, 0));
    for (std::size_t i = 0; i < columns; ++i)
        for (std::size_t j = 0; j < rows; ++j) {
            const bool covered = std::any_of(parts.begin(), parts.end(), [&](const Rect& part) {
                return covers(part, xs[i], ys[j], xs[i + 1], ys[j + 1]);
            });
            sum[i + 1][j + 1] = int(covered) + sum[i][j + 1] + sum[i + 1][j] - sum[i][j];
        }
    const auto full = [&](std::size_t i0, std::size_t j0, std::size_t i1, std::size_t j1) {
        const int count = sum[i1][j1] - sum[i0][j1] - sum[i1][j0] + sum[i0][j0];
        return count == static_cast<int>((i1 - i0) * (j1 - j0));
    };
    std::vector<Rect> largest;
    for (std::size_t i0 = 0; i0 < columns; ++i0)
        for (std::size_t j0 = 0; j0 < rows; ++j0)
            for (std::size_t i1 = i0 + 1; i1 <= columns; ++i1)
                for (std::size_t j1 = j0 + 1; j1 <= rows; ++j1) {
                    if (!full(i0, j0, i1, j1))
                        continue;
                    const bool grows = (i0 > 0 && full(i0 - 1, j0, i1, j1)) ||
                                       (j0 > 0 && full(i0, j0 - 1, i1, j1)) ||
                                       (i1 < columns && full(i0, j0, i1 + 1, j1)) ||
                                       (j1 < rows && full(i0, j0, i1, j1 + 1));
                    if (!grows)
                        largest.push_back({xs[i0], ys[j0], xs[i1], ys[j1]});
                }
    return largest;
}

} // namespace

Field::Field(const ScreenLayout& layout) : ofMonitors_(!layout.areas.empty())
{
    if (layout.areas.size() > 1) {
        std::vector<Rect> parts = areasInTwips(layout);
        if (!parts.empty()) {
            const std::vector<Rect> skies = skyOver(parts);
            parts.insert(parts.end(), skies.begin(), skies.end());
            largest_ = largestRectangles(parts);
        }
    }
    // The screen alone: a monitor with the open sky above it.
    primary_ = {0, sky, twipsOf(layout.width), twipsOf(layout.height)};
    if (largest_.empty())
        largest_.push_back(primary_);
}

// Where the window's corner may be in each largest rectangle, each edge rounded to single
// precision as the model's own comparisons round it. Where no rectangle holds the window
// (every monitor is smaller than it), the screen's edges stand as they are. Kept for the
// size last asked about: the ball asks several times a tick, at one size.
const std::vector<Field::Range>& Field::ranges(const WindowBox& box) const
{
    if (!ranges_.empty() && box.width == rangesFor_.width && box.height == rangesFor_.height)
        return ranges_;
    const auto rangeIn = [&](const Rect& rect) {
        return Range{static_cast<float>(rect.left), static_cast<float>(rect.top),
                     static_cast<float>(rect.right - static_cast<double>(box.width)),
                     static_cast<float>(rect.bottom - static_cast<double>(box.height))};
    };
    ranges_.clear();
    for (const Rect& rect : largest_) {
        const Range range = rangeIn(rect);
        if (range.left <= range.right && range.top <= range.bottom)
            ranges_.push_back(range);
    }
    if (ranges_.empty())
        ranges_.push_back(rangeIn(primary_));
    rangesFor_ = box;
    return ranges_;
}

WindowBox Field::nearestIn(const std::vector<Range>& ranges, const WindowBox& box) const
{
    if (ranges.size() == 1) // the screen's edges, even where it is smaller than the window
        return box;
    WindowBox nearest = box;
    double shortest = std::numeric_limits<double>::infinity();
    for (const Range& range : ranges) {
        const float x = std::max(range.left, std::min(box.left, range.right));
        const float y = std::max(range.top, std::min(box.top, range.bottom));
        const double dx = double(x) - box.left, dy = double(y) - box.top;
        if (dx * dx + dy * dy < shortest) {
            shortest = dx * dx + dy * dy;
            nearest.left = x;
            nearest.top = y;
        }
    }
    return nearest;
}

// From the place nearest the window where it lies wholly in the field, on through every
// rectangle that holds the line it goes along, to the edge where none goes further.
float Field::lineOf(const WindowBox& box, Edge edge) const
{
    const std::vector<Range>& all = ranges(box);
    const auto edgeOf = [edge](const Range& range) {
        return edge == Edge::floor ? range.bottom : edge == Edge::left ? range.left : range.right;
    };
    if (all.size() == 1) // the screen alone
        return edgeOf(all.front());
    const WindowBox at = nearestIn(all, box);
    float line = edge == Edge::floor ? at.top : at.left;
    for (bool further = true; further;) {
        further = false;
        for (const Range& range : all) {
            const bool holds =
                edge == Edge::floor ? range.holds(at.left, line) : range.holds(line, at.top);
            const bool beyond = edge == Edge::left ? edgeOf(range) < line : edgeOf(range) > line;
            if (holds && beyond) {
                line = edgeOf(range);
                further = true;
            }
        }
    }
    return line;
}

float Field::floorLine(const WindowBox& box) const { return lineOf(box, Edge::floor); }

float Field::leftLine(const WindowBox& box) const { return lineOf(box, Edge::left); }

float Field::rightLine(const WindowBox& box) const { return lineOf(box, Edge::right); }

bool Field::touches(const WindowBox& box) const
{
    const double right = double(box.left) + box.width, bottom = double(box.top) + box.height;
    return std::any_of(largest_.begin(), largest_.end(), [&](const Rect& rect) {
        return box.left < rect.right && rect.left < right && box.top < rect.bottom &&
               rect.top < bottom;
    });
}

WindowBox Field::nearestPlace(const WindowBox& box) const
{
    const std::vector<Range>& all = ranges(box);
    if (all.size() > 1)
        return nearestIn(all, box);
    const Range& screen = all.front(); // its edges may cross where the window is larger
    WindowBox place = box;
    place.left = std::max(screen.left, std::min(box.left, screen.right));
    place.top = std::min(box.top, screen.bottom);
    return place;
}

} // namespace platform
