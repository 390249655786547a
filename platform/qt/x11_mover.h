#pragma once

#include "platform/backend_guard.h"

#include <QPoint>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class QWindow;
struct xcb_connection_t;
struct xcb_configure_notify_event_t;

namespace platform {

// Moves a top-level window that only the program moves (the ball, a hundred times a
// second) straight through Qt's X connection: one ConfigureWindow request. Qt would send
// the window's size hints with each move and answer each ConfigureNotify with a round trip
// to ask the server where the window is: most of what a move cost. A window not yet shown,
// or off X11, is moved through Qt.
//
// While the mover holds a shown window, Qt does not select the window's structure events:
// nothing comes back to Qt's connection for a move, whose every event would wake Qt's
// reader thread and then the main thread. Qt learns where the window is when the mover
// hands it back, as a window manager tells it: before Qt hides, maps or resizes the
// window, and after a second without a move.
//
// Where no window manager stands between (none runs, or the window is override-redirect),
// the server moves the window as it reads the request: the shape and picture sent after it
// show with it. A window manager moves a window when it gets to the request (KWin,
// compositing, can take several frames), while a new shape or picture shows at once. So
// there one move is on its way at a time: until the manager has answered it (a
// ConfigureNotify, synthetic or real, with the place asked for, heard on the game's quiet
// connection), the mover says it is busy, and the window's next place, shape and picture
// wait for the answer instead of racing ahead of the place on the screen. A manager that
// never answers, or puts the window elsewhere, is waited for no longer than answerWaitMs.
class X11Mover final {
public:
    static constexpr int answerWaitMs = 200;

    X11Mover();
    ~X11Mover();
    X11Mover(const X11Mover&) = delete;
    X11Mover& operator=(const X11Mover&) = delete;

    // A move sent straight to X is on its way to a window manager that has not answered.
    bool busy();
    // The answer's arrival (or the end of the wait) wakes the event loop: for a round that
    // ends with the window's next place or looks waiting for it.
    void wakeWhenAnswered();
    // A compositing manager paints the screen (as of when the mover took the window), not
    // the X server itself.
    bool composited() const { return composited_; }

    // Puts `window` at `place` (Qt's device-independent desktop pixels). The request waits
    // in Qt's connection, to go with what else the round sends the window: see flush().
    void moveTo(QWindow& window, QPoint place);
    // Sends the move, and the shape and picture sent after it, to X in one write.
    void flush();
    // Gives the window back to Qt, which learns where it is: before Qt hides, maps or
    // resizes it.
    void release(QWindow& window);
    // The window's X window is gone (another client destroyed it): nothing to give back.
    void forget();
    // Runs `unmapped`, from the event loop, when the held window is found unmapped while
    // Qt has it shown: another client unmapped it, and Qt, hearing nothing of the held
    // window, would never know. Looked at once a second, and before Qt gets it back.
    void whenUnmapped(std::function<void()> unmapped) { unmapped_ = std::move(unmapped); }

private:
    bool hold(QWindow& window);
    void sendMove(QPoint place);
    void heard(const xcb_configure_notify_event_t& configure);
    void answered();
    void stopListening();
    QPoint nativeOf(QPoint place) const;
    QPoint placeOnServer() const;

    QWindow* window_ = nullptr;              // the held window
    xcb_connection_t* connection_ = nullptr; // Qt's, while holding
    std::uint32_t id_ = 0;
    bool holding_ = false;
    QPoint place_; // where the held window was last sent
    // Qt's pixels to the server's, for the held window's screen (the model's screen, so
    // the same while the mover holds it).
    qreal ratio_ = 1;
    QPoint screenCorner_;
    std::uint32_t qtEventMask_ = 0; // what Qt selected on the window, given back on release
    bool redirected_ = false;       // a window manager carries the moves out
    bool composited_ = false;
    bool listening_ = false; // on the quiet connection
    std::optional<QPoint> managerSays_; // in the server's pixels, since the mover took the window
    QTimer idle_; // looks once a second whether the held window moved, and is mapped
    std::function<void()> unmapped_;
    bool movedSinceLook_ = false;
    bool awaitingAnswer_ = false;
    std::chrono::steady_clock::time_point sentAt_;
    QTimer answerWait_;
};

} // namespace platform
