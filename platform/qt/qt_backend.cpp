#include "platform/qt/qt_backend.h"

#include "platform/control.h"
#include "platform/form.h"
#include "platform/msgbox.h"
#include "platform/program.h"
#include "platform/qt/form_window.h"
#include "platform/qt/plain_window.h"
#include "platform/qt/precise_wake.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/replay_input_refusal.h"
#include "platform/qt/round_end.h"
#include "platform/qt/session.h"
#include "platform/qt/sway_work_area.h"
#include "platform/qt/x11_connection.h"
#include "platform/qt/x11_window_state.h"
#include "platform/tick_statistics.h"
#include "platform/timer.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QMoveEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <utility>

namespace platform {

namespace {

// Each button of a box knows the answer it gives, for a replay to press it.
constexpr const char* resultProperty = "orvantaResult";

QMessageBox::Icon iconOf(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Critical: return QMessageBox::Critical;
    case BoxIcon::Question: return QMessageBox::Question;
    case BoxIcon::Warning: return QMessageBox::Warning;
    case BoxIcon::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Adds the buttons in the model's order and returns them, parallel to its list. One role
// for all keeps that order on every desktop.
std::vector<QPushButton*> addButtons(QMessageBox& box, const MessageBoxRequest& request)
{
    std::vector<QPushButton*> buttons;
    for (const BoxButton& button : request.buttons) {
        buttons.push_back(
            box.addButton(QString::fromStdString(button.caption), QMessageBox::AcceptRole));
        buttons.back()->setProperty(resultProperty, button.result);
    }
    box.setDefaultButton(buttons.at(request.defaultButton));
    if (request.escapeButton)
        box.setEscapeButton(buttons.at(*request.escapeButton));
    return buttons;
}

// A message box as the game shows it. It opens centred on the primary monitor, where the
// model's screen is: a box with no parent window would open on the monitor under the
// pointer. Its size is known only once its own show event has laid it out, which is still
// before it is mapped. A close of its window (not a button, not Escape) ends it with no
// button clicked, whatever its buttons; the caller answers it with msgbox::closeAnswer.
// Qt would ignore that close on a box with no Cancel, and a box destroyed from outside
// would keep its modal loop running for ever.
class GameMessageBox final : public QMessageBox {
public:
    GameMessageBox(Icon icon, const QString& title, const QString& text, const QtDesktop& desktop)
        : QMessageBox(icon, title, text, QMessageBox::NoButton), desktop_(desktop)
    {
    }

    // Closed with its window destroyed from outside: Qt's side of it goes too, and the
    // next show makes a new one.
    void forgetWindow() { destroy(); }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        shownAt_ = std::chrono::steady_clock::now();
        centre();
    }

    // A busy machine may lay a box out only after sway has mapped it, which keeps its
    // corner where it stands: it is centred again at its new size. (Where X frames the box,
    // its geometry is in flux while the manager reparents it: its own show centres it.)
    void resizeEvent(QResizeEvent* event) override
    {
        QMessageBox::resizeEvent(event);
        if (desktop_.underSway() && testAttribute(Qt::WA_Mapped) && placing())
            centre();
    }

    // A manager that places a new window as it likes (awesome, sway) is asked again, once
    // it has mapped it: the box belongs in the middle. Later moves are the player's.
    void moveEvent(QMoveEvent* event) override
    {
        QMessageBox::moveEvent(event);
        if (!centring_ && pos() != centred_ && placing())
            putInTheMiddle();
    }

    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        if (isVisible())
            reject();
    }

private:
    bool placing() const { return std::chrono::steady_clock::now() - shownAt_ < placementSpell; }
    void centre()
    {
        centring_ = true; // its own move is no news
        desktop_.centre(*this);
        centring_ = false;
        centred_ = pos();
        if (desktop_.underSway() && testAttribute(Qt::WA_Mapped))
            putInTheMiddle();
    }
    // sway ignores the move, but takes its own command to the same end (once it has the
    // window), once a place.
    void putInTheMiddle()
    {
        if (!desktop_.underSway())
            move(centred_);
        else if (swayAsked_ != centred_ && windowHandle() &&
                 swayMoveWindow(winId(), nativePlace(*windowHandle(), centred_)))
            swayAsked_ = centred_;
    }

    static constexpr std::chrono::seconds placementSpell{2};
    const QtDesktop& desktop_;
    QPoint centred_;
    std::optional<QPoint> swayAsked_; // where sway was last told to put it
    bool centring_ = false;
    std::chrono::steady_clock::time_point shownAt_;
};

} // namespace

QtBackend::QtBackend()
    : timers_([this](std::function<void()> onWake) { return wakeUp(std::move(onWake)); },
              TickStatistics::instance()),
      desktop_([this] {
          // The model sees a new screen between two events, where a recording has it:
          // this may run inside a handler (a window shown reads the panels again).
          QTimer::singleShot(0, &posted_, [this] { followTheScreen(); });
          // Model positions count from the primary monitor's corner: follow it.
          for (FormPeer* window : windows_)
              window->geometryChanged();
          // An open question holds the game until answered: it never stays where no
          // monitor shows it.
          for (QMessageBox* box : openBoxes_)
              desktop_.centreIfUnseen(*box);
      }),
      underWeston_(windowManagerName() == "Weston WM")
{
    // The program decides when it ends, not the last window that goes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // A handler that waits in a message box runs the box's event loop: the timers get
    // their wake-up there, so that the others tick meanwhile.
    onEveryRoundEnd(roundEnd_, [this] { timers_.settle(); });
    watchForeignChanges({[this](WId id) { nativeWindowDestroyed(id); },
                         [this](WId id) { nativeWindowUnmapped(id); }});
    screen_ = desktopScreen();
    sightCheck_.setInterval(1000);
    sightCheck_.setTimerType(Qt::CoarseTimer);
    QObject::connect(&sightCheck_, &QTimer::timeout, &posted_, [this] { lookForUnseenWindows(); });
}

void QtBackend::followTheScreen() { followScreen(screen_, desktopScreen(), replaying()); }

void QtBackend::playOnAllMonitors()
{
    allMonitors_ = true;
    screen_ = desktopScreen();
}

ScreenLayout QtBackend::desktopScreen() const
{
    return allMonitors_ ? ScreenLayout::ofAreas(desktop_.monitorAreas()) : workAreaSize();
}

void QtBackend::keepInSight()
{
    // Nothing tells a client that a window holding its own was unmapped: the server is
    // asked, once a second, with one round trip for all the windows, while any is shown.
    if (x11Connection() && !sightCheck_.isActive())
        sightCheck_.start();
}

void QtBackend::lookForUnseenWindows()
{
    std::vector<WId> kept;
    for (const NativeWindowPeer* window : windows_)
        if (window->keptInSight())
            kept.push_back(window->nativeId());
    if (kept.empty()) {
        sightCheck_.stop();
        return;
    }
    for (const WId id : unviewableOnServer(kept))
        tellFromTheEventLoop(id, &NativeWindowPeer::windowUnseen);
}

QtBackend::~QtBackend()
{
    watchForeignChanges({});
    if (const TickStatistics* statistics = TickStatistics::instance())
        statistics->report();
}

std::unique_ptr<FormPeer> QtBackend::createFormPeer(Form& form)
{
    // Real widgets need a widget to live in; a window of drawn controls is lighter plain.
    const auto& controls = form.controls();
    if (std::any_of(controls.begin(), controls.end(), [](auto* c) { return c->isWidget(); }))
        return std::make_unique<FormWindow>(form, *this);
    return std::make_unique<PlainWindow>(form, *this);
}

std::unique_ptr<TimerPeer> QtBackend::createTimerPeer(Timer& timer)
{
    return timers_.createPeer(timer);
}

void QtBackend::runUntil(const std::function<bool()>& done)
{
    QEventLoop loop;
    Wait wait{loop, done};
    waits_.push_back(&wait);
    // An outer loop told to quit while an inner one runs leaves only when the inner one
    // returns; by then its condition may have changed again, so look once more. A loop
    // that the application itself left (QCoreApplication::exit) is not entered again:
    // it would return at once, for ever.
    bool enter = !quit_ && !done();
    while (enter) {
        wait.released = false;
        loop.exec();
        enter = wait.released && !quit_ && !done();
    }
    waits_.pop_back();
}

void QtBackend::conditionsChanged()
{
    for (Wait* wait : waits_) {
        if (!wait->released && wait->done()) {
            wait->released = true;
            wait->loop.quit();
        }
    }
}

int QtBackend::messageBox(const MessageBoxRequest& request)
{
    if (quit_)
        return 0;
    GameMessageBox box(iconOf(request.icon), QString::fromStdString(request.title),
                       QString::fromStdString(request.prompt), desktop_);
    box.setWindowModality(Qt::ApplicationModal);
    const std::vector<QPushButton*> buttons = addButtons(box, request);

    const QPointer<QWindow> focusBefore = QGuiApplication::focusWindow();
    openBoxes_.push_back(&box);
    box.exec(); // other timers go on ticking in the box's own event loop
    // A replayed box is answered by its recording alone (the player refuses the rest of
    // what could close it): one closed with its window destroyed shows again.
    while (replaying() && !quit_ && !box.clickedButton()) {
        box.forgetWindow();
        box.exec();
    }
    std::erase(openBoxes_, &box);
    if (quit_)
        return 0;

    const auto clicked = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    // A box destroyed from outside leaves the keyboard with no window, and no manager
    // gives it back to an unmanaged one: the game does.
    if (focusBefore &&
        (clicked == buttons.end() || (focusBefore->flags() & Qt::BypassWindowManagerHint)))
        focusBefore->requestActivate();
    if (clicked == buttons.end())
        return msgbox::closeAnswer(request.style);
    return request.buttons[static_cast<std::size_t>(clicked - buttons.begin())].result;
}

ScreenLayout QtBackend::workAreaSize() const
{
    const QSize size = desktop_.workAreaSize();
    return {size.width(), size.height()};
}

std::unique_ptr<WakeUp> QtBackend::wakeUp(std::function<void()> onWake)
{
    return std::make_unique<QtPreciseWake>(std::move(onWake));
}

bool QtBackend::answerOpenBox(int result)
{
    if (openBoxes_.empty())
        return false;
    for (QAbstractButton* button : openBoxes_.back()->buttons()) {
        if (button->property(resultProperty).toInt() == result) {
            button->click();
            return true;
        }
    }
    return false;
}

void QtBackend::replayOn(ScreenLayout recordedScreen, std::function<void()> onEscape)
{
    replayScreen_ = recordedScreen;
    replayInput_ = std::make_unique<ReplayInputRefusal>(std::move(onEscape));
    timers_.drive();
}

void QtBackend::onTermination(std::function<void()> stop)
{
    endProgramOnTerminationSignals(std::move(stop));
    // A session manager asks before the session ends (X11's XSMP).
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [this] {
        if (onSessionEnd)
            onSessionEnd();
    });
}

int QtBackend::exec() { return QApplication::exec(); }

void QtBackend::beep() { QApplication::beep(); }

std::string QtBackend::clipboardText() const
{
    return QGuiApplication::clipboard()->text().toStdString();
}

void QtBackend::setClipboardText(const std::string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

const ScreenLayout& QtBackend::screenLayout() const
{
    return replayScreen_ ? *replayScreen_ : screen_;
}

void QtBackend::quit(int status)
{
    quit_ = true;
    for (FormPeer* window : windows_)
        window->hide();
    for (QMessageBox* box : openBoxes_)
        box->done(0);
    for (Wait* wait : waits_)
        wait->loop.quit();
    QCoreApplication::exit(status);
}

void QtBackend::placesRefused()
{
    if (std::exchange(placesRefused_, true))
        return;
    // A manager may give the keyboard to each unmanaged window it maps (sway does): the
    // window that has the keyboard is mapped anew last.
    const QWindow* keyboard = QGuiApplication::focusWindow();
    const WId keyboardId = keyboard && keyboard->handle() ? keyboard->winId() : 0;
    NativeWindowPeer* last = nullptr;
    for (NativeWindowPeer* window : std::vector(windows_)) {
        if (keyboardId != 0 && window->nativeId() == keyboardId)
            last = window;
        else
            window->placesRefused();
    }
    if (last)
        last->placesRefused();
}

void QtBackend::windowCreated(NativeWindowPeer& window) { windows_.push_back(&window); }

void QtBackend::windowDestroyed(NativeWindowPeer& window) { std::erase(windows_, &window); }

void QtBackend::nativeWindowDestroyed(WId id)
{
    // Called from inside Qt's event processing: the box's answer and the exit question
    // come after it, from the event loop.
    if (QMessageBox* box = openBox(id))
        QMetaObject::invokeMethod(box, &QWidget::close, Qt::QueuedConnection);
    else
        tellFromTheEventLoop(id, &NativeWindowPeer::windowLost);
}

void QtBackend::nativeWindowUnmapped(WId id)
{
    // A question stays in its own event loop, which hiding it would end: X maps it again.
    if (QMessageBox* box = openBox(id)) {
        if (box->isVisible())
            mapAgain(id);
    } else {
        tellFromTheEventLoop(id, &NativeWindowPeer::windowUnmapped);
    }
}

QMessageBox* QtBackend::openBox(WId id) const
{
    const auto box =
        std::find_if(openBoxes_.begin(), openBoxes_.end(),
                     [id](const QMessageBox* open) { return open->internalWinId() == id; });
    return box == openBoxes_.end() ? nullptr : *box;
}

void QtBackend::tellFromTheEventLoop(WId id, void (NativeWindowPeer::*tell)())
{
    const auto found =
        std::find_if(windows_.begin(), windows_.end(),
                     [id](const NativeWindowPeer* window) { return window->nativeId() == id; });
    if (found == windows_.end())
        return;
    // One loss may be told twice (the notice and a move's error): the window made anew by
    // the first has another id, and a window gone meanwhile is told nothing.
    QTimer::singleShot(0, &posted_, [this, window = *found, id, tell] {
        if (std::find(windows_.begin(), windows_.end(), window) != windows_.end() &&
            window->nativeId() == id)
            (window->*tell)();
    });
}

void QtBackend::raiseOpenBoxes()
{
    for (QMessageBox* box : openBoxes_)
        box->raise();
}

} // namespace platform
