#pragma once

#include "platform/backend.h"

#include <vector>

namespace platform {

// A window's outer rectangle in the model's twips.
struct WindowBox {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

// Where a window may fly: the screen, or in a game on all monitors every monitor's work
// area, in twips from the primary's top-left corner. Above the topmost area of each column
// of the desktop the field is open sky, as it always was above the screen's top edge; a
// gap or a corner where no monitor is belongs to no part of it.
//
// The lines it gives for a window are the edges it bounces off, taken where the window
// lies wholly in the field nearest to where it is, so that a window overshooting an edge
// is judged by the part of the field it came from. On the screen alone they are its
// edges, computed exactly as ever.
class Field {
public:
    explicit Field(const ScreenLayout& layout);

    // Whether the field is the monitors' of a game on all of them, not the screen alone.
    bool ofMonitors() const { return ofMonitors_; }

    // The Top at which the window lies on the floor below it.
    float floorLine(const WindowBox& box) const;
    // The Left at which it touches the wall on its left, and on its right.
    float leftLine(const WindowBox& box) const;
    float rightLine(const WindowBox& box) const;
    // Whether any part of the window is over the field (a monitor or the sky above).
    bool touches(const WindowBox& box) const;
    // The place nearest to the window's where it lies wholly in the field.
    WindowBox nearestPlace(const WindowBox& box) const;

    // A rectangle of twips; top may be minus infinity (the sky).
    struct Rect {
        double left, top, right, bottom;
    };

private:
    // Where the window's top-left corner may be in one of the field's largest rectangles.
    struct Range {
        float left, top, right, bottom;
        bool holds(float x, float y) const
        {
            return left <= x && x <= right && top <= y && y <= bottom;
        }
    };
    enum class Edge { floor, left, right };
    float lineOf(const WindowBox& box, Edge edge) const;
    const std::vector<Range>& ranges(const WindowBox& box) const;
    WindowBox nearestIn(const std::vector<Range>& ranges, const WindowBox& box) const;

    bool ofMonitors_ = false;
    Rect primary_;                      // the primary monitor's work area and the sky above it
    std::vector<Rect> largest_;         // every largest rectangle that the field holds
    mutable std::vector<Range> ranges_; // for a window of rangesFor_'s size
    mutable WindowBox rangesFor_;
};

} // namespace platform
