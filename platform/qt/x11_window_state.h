#pragma once

#include "platform/backend_guard.h"

#include <QPoint>
#include <QtGui/qwindowdefs.h>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWindow;

namespace platform {

// Keeps a top-level window off the taskbar and the pager. Call it while the window is
// unmapped (before each show): a window manager reads the state when it maps the window
// and drops it when the window is withdrawn. Does nothing off X11.
void keepOffTaskbar(WId window);

// Asks a compositing manager to draw no shadow round a frameless window: mutter and
// muffin cast one round every opaque window without a frame, a halo round the ball's
// shape. _GTK_FRAME_EXTENTS says the window draws its own frame, here none at all. Call
// it while the window is unmapped. Does nothing off X11.
void castNoShadow(WId window);

// Where the X server has the corner of `window`, a shown top-level one, on the desktop
// (in Qt's pixels), asked with a round trip: nothing off X11 or if the server does not say.
std::optional<QPoint> placeOnScreen(QWindow& window);

// Where a desktop place of Qt's (`place`, on the screen of `window`) is in the server's
// pixels: the reverse of placeOnScreen's scaling.
QPoint nativePlace(const QWindow& window, QPoint place);

// Whether a window manager has put a frame round `window` (its _NET_FRAME_EXTENTS are
// not all 0), asked with a round trip: false off X11, or where the manager does not say.
bool framedByManager(QWindow& window);

// The name the running window manager gives itself (_NET_WM_NAME of its
// _NET_SUPPORTING_WM_CHECK window, which must point at itself): empty off X11, with no
// manager, or where it does not say.
std::string windowManagerName();

// What other clients do to the application's X windows while Qt holds them, which Qt
// goes on as if they had not: `destroyed` gets the id of each window destroyed
// (`xdotool windowclose`, xkill's cousins), learnt from its DestroyNotify or from a
// request that found it gone: possibly more than once, and for ids Qt has let go of
// itself; `unmapped` the id of each window X unmapped (by Qt's hide, or by another client
// while Qt has it shown: `xdotool windowunmap`), which Qt does not tell apart. Empty functions stop
// the watch. Does nothing off X11.
struct ForeignChanges {
    std::function<void(WId)> destroyed;
    std::function<void(WId)> unmapped;
};
void watchForeignChanges(ForeignChanges changes);

// Whether the X server has `window` unmapped, asked with a round trip: false off X11, or
// if the server does not say.
bool unmappedOnServer(WId window);

// Maps `window` again, as it stands: for one that Qt takes as shown.
void mapAgain(WId window);

// The windows among `windows` that X has mapped but does not show, because a window that
// holds them is unmapped: a manager's frame it no longer shows, or another client's
// window they were put in. One round trip; none off X11.
std::vector<WId> unviewableOnServer(const std::vector<WId>& windows);

// Makes `window` a child of the root again, where it stands on the screen: out of a
// window that no longer shows it. Does nothing off X11.
void backToRoot(WId window);

} // namespace platform
