#include "platform/qt/replay_player.h"

#include "platform/qt/plain_window.h"
#include "platform/qt/qt_backend.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace platform {

ReplayPlayer::ReplayPlayer(QtBackend& backend, const replay::Replay& replay,
                           const replay::Vocabulary& vocabulary, const std::string& path)
    : paced_(backend, replay, vocabulary, path)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool ReplayPlayer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            interrupt();
        return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu: return event->spontaneous();
    case QEvent::Close:
        // A close box or a window manager's close. Qt closes a dialog through its window
        // too, and spontaneously there: the window system's close is told apart at the
        // widget, the only place where it alone is spontaneous, and at the game's own
        // plain windows, which have no widget. Refused, the close leaves the window open.
        // The recording's own close requests go straight to the model.
        if ((watched->isWidgetType() || dynamic_cast<PlainWindow*>(watched)) &&
            event->spontaneous()) {
            event->ignore();
            return true;
        }
        return false;
    default: return QObject::eventFilter(watched, event);
    }
}

} // namespace platform
