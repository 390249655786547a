/*
 * Keeps the primary monitor's work area up to date and maps model positions onto the desktop. The
 * constructor watches every screen and the application's screen signals. Each change asks sway and
 * the X struts again, bumps generation_ and runs monitorsChanged_. workArea prefers sway's answer,
 * then the struts', then Qt's available geometry, and it trusts each asked answer only while its
 * recorded monitor matches the primary's current geometry. The placement methods hand that
 * rectangle to the shared placement helpers, and withinReach clamps to the virtual desktop
 * instead.
 */
#include "platform/qt/desktop.h"

#include "platform/placement.h"
#include "platform/qt/sway_work_area.h"
#include "platform/qt/x11_struts.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform {

namespace {

// This holds if any part of the rectangle overlaps a screen's geometry, and is false when there
// are no screens.
bool shownByAnyMonitor(const QRect& window)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&](const QScreen* screen) {
        return screen->geometry().intersects(window);
    });
}

DesktopRect desktopRect(const QRect& rect)
{
    // The result uses exclusive right and bottom edges, unlike QRect::right(): a 1920×1080
    // rectangle at (0,0) becomes {0, 0, 1920, 1080}.
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace

QtDesktop::QtDesktop(std::function<void()> monitorsChanged)
    : monitorsChanged_(std::move(monitorsChanged))
{
    auto* application = qGuiApp;
    // Screens present now are watched here, and later ones in the screenAdded handler.
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(application, &QGuiApplication::primaryScreenChanged, this, &QtDesktop::changed);
    connect(application, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        changed();
    });
    connect(application, &QGuiApplication::screenRemoved, this, &QtDesktop::changed);
    // Asking once up front makes workArea right before any change arrives. The destructor hands
    // watchStruts nullptr so that its callback stops before this object goes.
    askSway();
    askStruts();
    watchStruts([this] { changed(); });
}

QtDesktop::~QtDesktop() { watchStruts(nullptr); }

void QtDesktop::recheckStruts()
{
    const std::optional<AskedArea> before = strutArea_;
    askStruts();
    const auto freeOf = [](const std::optional<AskedArea>& area) {
        return area ? std::optional<QRect>(area->free) : std::nullopt;
    };
    // Only the free rectangle (or its absence) is compared, so a strut answer that appears,
    // disappears or changes size triggers changed, while a changed monitor alone does not.
    if (freeOf(before) != freeOf(strutArea_))
        changed();
}

void QtDesktop::askStruts() { strutArea_ = askPrimary(strutWorkArea); }

void QtDesktop::askSway() { swayArea_ = askPrimary(swayWorkArea); }

// sway and the struts count in the server's pixels; Qt scales a screen's part of the
// desktop about its corner.
std::optional<QtDesktop::AskedArea>
QtDesktop::askPrimary(std::optional<QRect> (*freeOf)(const QRect&))
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    const QRect monitor = screen->geometry();
    const qreal ratio = screen->devicePixelRatio();
    // With a monitor at (1920,0) of 1280×720 and ratio 2, freeOf sees 2560×1440 at (1920,0). A
    // free part of 2560×1380 at (1920,60) comes back as 1280×690 at (1920,30).
    const std::optional<QRect> free = freeOf(QRect(monitor.topLeft(), monitor.size() * ratio));
    if (!free)
        return std::nullopt;
    const QPoint corner = monitor.topLeft() + (free->topLeft() - monitor.topLeft()) / ratio;
    return AskedArea{monitor, QRect(corner, free->size() / ratio)};
}

void QtDesktop::watch(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &QtDesktop::changed);
    connect(screen, &QScreen::availableGeometryChanged, this, &QtDesktop::changed);
}

void QtDesktop::changed()
{
    askSway();
    askStruts();
    // A new generation makes place treat every window placed before this change as not placed
    // since.
    ++generation_;
    if (monitorsChanged_)
        monitorsChanged_();
}

QRect QtDesktop::workArea() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // An answer recorded for a monitor that has since moved or resized is skipped until it is
    // asked again.
    if (swayArea_ && swayArea_->monitor == screen->geometry())
        return swayArea_->free;
    if (strutArea_ && strutArea_->monitor == screen->geometry())
        return strutArea_->free;
    // A work area that leaves nothing of the monitor (an empty _NET_WORKAREA, or one of
    // another screen's) says nothing of its panels: the monitor is free.
    const QRect available = screen->availableGeometry();
    return available.intersects(screen->geometry()) ? available : screen->geometry();
}

QSize QtDesktop::workAreaSize() const { return workArea().size(); }

std::vector<ScreenArea> QtDesktop::monitorAreas() const
{
    const auto areaOf = [](const QRect& rect) {
        return ScreenArea{rect.x(), rect.y(), rect.width(), rect.height()};
    };
    // The primary comes first with the full work-area logic, and every other monitor uses Qt's
    // available geometry with the same fallback to its whole geometry.
    std::vector<ScreenArea> areas{areaOf(workArea())};
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen == primary)
            continue;
        const QRect available = screen->availableGeometry();
        areas.push_back(
            areaOf(available.intersects(screen->geometry()) ? available : screen->geometry()));
    }
    return areas;
}

QPoint QtDesktop::place(QPoint model, QSize size, std::uint64_t& placedIn) const
{
    const DesktopPoint at =
        placeOnDesktop({model.x(), model.y()}, {size.width(), size.height()},
                       desktopRect(workArea()), generation_, placedIn, [&](DesktopPoint at) {
                           // placeOnDesktop uses this test to learn whether a candidate corner
                           // leaves any part of the window on a monitor.
                           return shownByAnyMonitor(QRect({at.x, at.y}, size));
                       });
    return {at.x, at.y};
}

QPoint QtDesktop::keptInside(QPoint at, QSize size) const
{
    const DesktopPoint kept =
        keptOn({at.x(), at.y()}, {size.width(), size.height()}, desktopRect(workArea()));
    return {kept.x, kept.y};
}

QPoint QtDesktop::keptInsideTheField(QPoint at, QSize size, const ScreenLayout& screen) const
{
    if (screen.areas.empty())
        return keptInside(at, size);
    const QPoint corner = workArea().topLeft();
    const ScreenArea& primary = screen.areas.front();
    std::vector<DesktopRect> areas;
    for (const ScreenArea& area : screen.areas) {
        // Model areas count from the first one, which is taken to be the primary, so each is
        // shifted to put that area at the work area's corner. With the corner at (0,30), an area
        // at (1920,0) of 1280×1024 becomes {1920, 30, 3200, 1054}.
        const int left = corner.x() + area.x - primary.x, top = corner.y() + area.y - primary.y;
        areas.push_back({left, top, left + area.width, top + area.height});
    }
    const DesktopPoint kept = keptOnAny({at.x(), at.y()}, {size.width(), size.height()}, areas);
    return {kept.x, kept.y};
}

QPoint QtDesktop::withinReach(QPoint at, QSize size) const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return at;
    const QRect desktop = screen->virtualGeometry();
    // On a desktop spanning x 0–1919, a window 300 wide keeps x within −300 (ending at the left
    // edge) to 1920 (just past the right edge).
    return {std::clamp(at.x(), desktop.left() - size.width(), desktop.right() + 1),
            std::clamp(at.y(), desktop.top() - size.height(), desktop.bottom() + 1)};
}

void QtDesktop::centre(QWidget& window) const
{
    const QRect area = workArea();
    // With no primary screen the area is empty and the window stays where it is.
    if (area.isEmpty())
        return;
    // The frame includes the manager's decorations, so the whole framed window is centred, and
    // move takes the frame's corner.
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    window.move(frame.topLeft());
}

void QtDesktop::centreIfUnseen(QWidget& window) const
{
    if (!shownByAnyMonitor(window.frameGeometry()))
        centre(window);
}

} // namespace platform
