#pragma once

#include "platform/backend_guard.h"

#include "platform/backend.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QScreen;
class QWidget;

namespace platform {

// The model's screen is the primary monitor's work area (what the desktop's panels leave
// free of it), wherever it stands on the desktop: every position of the model counts from
// its top-left corner, and its size is the model's Screen. A window manager keeps the
// windows it manages out of the panels, so a model that counted them in would put the
// board and the ball's floor where X shows neither. The one place that maps model pixels
// to desktop pixels. Under sway, which tells X clients of no work area, it is what sway
// says its bar leaves free of the output (see sway_work_area.h); under a manager that
// publishes none, what the struts of the docks and panels leave free (see x11_struts.h).
class QtDesktop final : public QObject {
public:
    // `monitorsChanged` runs after the primary monitor moved, changed size or was
    // replaced, a monitor came or went, or a panel came, went or changed size: the
    // windows are to be placed anew.
    explicit QtDesktop(std::function<void()> monitorsChanged);
    ~QtDesktop() override;
    QtDesktop(const QtDesktop&) = delete;
    QtDesktop& operator=(const QtDesktop&) = delete;

    QSize workAreaSize() const;
    // Every monitor's work area in the desktop's pixels, the primary's first (as above).
    // Other monitors' panels are those Qt knows of.
    std::vector<ScreenArea> monitorAreas() const;
    // sway answers on its socket for the primary monitor: it floats and centres every X
    // window it manages, and refuses their moves.
    bool underSway() const { return swayArea_.has_value(); }
    // Where a window whose model corner is `model` stands on the desktop. A window that
    // has not been placed since the monitors last changed (`placedIn` says when it was)
    // and that no monitor would show any part of is moved into the work area;
    // between changes windows go exactly where the model puts them, off-screen or not.
    QPoint place(QPoint model, QSize size, std::uint64_t& placedIn) const;
    // Where a window of `size` whose corner is to be at `at` stands so as to lie wholly
    // in the work area (its top-left part, if it is larger).
    QPoint keptInside(QPoint at, QSize size) const;
    // The same for a window that flies over every monitor of the model's `screen` (its
    // areas counted from the work area's corner, as the model counts): within all of them.
    QPoint keptInsideTheField(QPoint at, QSize size, const ScreenLayout& screen) const;
    // Where a window of `size` whose corner is to be at `at` stands so that X can place it:
    // X holds a position in 16 bits, and one past that range wraps round to the other
    // side of the screen. A window wholly off the desktop (a replay's, recorded on a
    // larger screen) stands just past its edge instead, where as little of it shows.
    QPoint withinReach(QPoint at, QSize size) const;
    // Reads the docks' and panels' struts again where the manager publishes no work area
    // (a panel may have come since), and follows a change: before a window shows.
    void recheckStruts();
    // Centres a top-level window in the work area (Qt would pick the pointer's monitor).
    void centre(QWidget& window) const;
    // Centres it there if no monitor shows any part of it (one it stood on went away).
    void centreIfUnseen(QWidget& window) const;

private:
    QRect workArea() const;
    void watch(QScreen* screen);
    void changed();
    void askSway();
    void askStruts();

    std::function<void()> monitorsChanged_;
    std::uint64_t generation_ = 1; // counts monitor changes; 0 is "never placed"
    // A work area that Qt does not know of, for the primary monitor as it was when asked.
    struct AskedArea {
        QRect monitor;
        QRect free;
    };
    // The primary monitor's free part as `freeOf` finds it in the server's pixels, in Qt's.
    static std::optional<AskedArea> askPrimary(std::optional<QRect> (*freeOf)(const QRect&));
    std::optional<AskedArea> swayArea_;
    std::optional<AskedArea> strutArea_; // where the manager publishes no work area
};

} // namespace platform
