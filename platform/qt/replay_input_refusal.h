#pragma once

#include "platform/backend_guard.h"

#include <QObject>
#include <functional>

namespace platform {

// While a recording plays in Qt's windows, the player's own input is refused, close
// requests from the window system included, but for Escape, which stops the replay at once
// (`onEscape`). The recording's own input reaches the model directly.
class ReplayInputRefusal final : public QObject {
public:
    explicit ReplayInputRefusal(std::function<void()> onEscape);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> onEscape_;
};

} // namespace platform
