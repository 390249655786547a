#pragma once

#include "platform/backend_guard.h"

#include "platform/realtime/paced_replay.h"

#include <QObject>
#include <string>

namespace platform {

class QtBackend;

// A recording shown in Qt's windows at its recorded pace (PacedReplay). The player's own
// input is refused, close requests from the window system included, but for Escape, which
// stops the replay at once.
class ReplayPlayer final : public QObject {
public:
    ReplayPlayer(QtBackend& backend, const replay::Replay& replay,
                 const replay::Vocabulary& vocabulary, const std::string& path);

    // See PacedReplay.
    void start() { paced_.start(); }
    void interrupt() { paced_.interrupt(); }
    int finish() { return paced_.finish(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PacedReplay paced_;
};

} // namespace platform
