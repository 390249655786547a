#pragma once

#include "platform/backend_guard.h"

#include <QPoint>
#include <optional>

namespace platform {

// Whether the window manager puts a window that the game places where the game asks.
// Managers that honour moves answer a move with the place asked for, at most after putting
// a window they have just mapped somewhere of their own (i3, KWin). sway floats an X
// window of fixed size, centres it and answers every later move with that same centre.
// So a window answered several times running with one same place that is not the one
// asked for shows a manager that refuses; anything else clears the doubt.
class PlacementRefusal {
public:
    static constexpr int answersToBelieve = 4;

    // The manager put the window at `got` when the game had asked for `asked`.
    void answered(QPoint asked, QPoint got);
    // Answered with another place, but not yet often enough to tell.
    bool inDoubt() const { return elsewhere_.has_value() && !refused_; }
    bool refused() const { return refused_; }

private:
    std::optional<QPoint> elsewhere_; // the place of the answers running
    int times_ = 0;
    bool refused_ = false;
};

} // namespace platform
