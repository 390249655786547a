#include "platform/qt/replay_input_refusal.h"

#include "platform/qt/plain_window.h"
#include "platform/realtime/paced_replay.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace platform {

ReplayInputRefusal::ReplayInputRefusal(std::function<void()> onEscape)
    : onEscape_(std::move(onEscape))
{
    QCoreApplication::instance()->installEventFilter(this);
}

namespace {

// Which of the player's input a Qt event is. Only what comes from the window system
// (spontaneous) is the player's.
PlayersInput playersInputOf(const QObject* watched, const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
        return static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape
                   ? PlayersInput::Escape
                   : PlayersInput::OtherKey;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod: return PlayersInput::OtherKey; // a replay types by its recording
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return event.spontaneous() ? PlayersInput::Pointer : PlayersInput::Other;
    case QEvent::Close:
        // A close box or a window manager's close. Qt closes a dialog through its window
        // too, and spontaneously there: the window system's close is told apart at the
        // widget, the only place where it alone is spontaneous, and at the game's own
        // plain windows, which have no widget. The recording's own close requests go
        // straight to the model.
        return (watched->isWidgetType() || dynamic_cast<const PlainWindow*>(watched)) &&
                       event.spontaneous()
                   ? PlayersInput::CloseRequest
                   : PlayersInput::Other;
    default: return PlayersInput::Other;
    }
}

} // namespace

bool ReplayInputRefusal::eventFilter(QObject* watched, QEvent* event)
{
    switch (duringReplay(playersInputOf(watched, *event))) {
    case InReplay::Stop:
        if (onEscape_)
            onEscape_();
        return true;
    case InReplay::Refuse:
        event->ignore(); // a refused close leaves the window open
        return true;
    case InReplay::PassOn: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
