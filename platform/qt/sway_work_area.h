#pragma once

#include "platform/backend_guard.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <optional>

namespace platform {

// sway keeps its bar's room out of the workspaces it lays out on an output, and tells so
// only through its IPC socket ($SWAYSOCK): an X client hears of no work area. These give
// the area of a monitor that the bar leaves free, in the server's pixels, as sway has it.

// Asks the sway at $SWAYSOCK (GET_OUTPUTS, GET_WORKSPACES); nothing where there is no sway
// or it does not answer within a moment, or names no output at `monitor`.
std::optional<QRect> swayWorkArea(const QRect& monitor);

// From sway's answers to GET_OUTPUTS and GET_WORKSPACES: the rectangle of the workspace
// shown on the output that covers `monitor`, within it.
std::optional<QRect> workAreaFromSway(const QByteArray& outputs, const QByteArray& workspaces,
                                      const QRect& monitor);

// sway floats an X window it manages where it likes and ignores the program's moves, but
// moves one at its own command: puts the frame of the X window `x11Window` with its corner
// at `at` (the server's pixels). Whether sway took the command.
bool swayMoveWindow(unsigned long x11Window, QPoint at);

} // namespace platform
