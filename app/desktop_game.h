#pragma once

// One run of the game on a desktop backend, the same on Linux and on Windows once the
// window system is up: played, recorded or kept, or replayed at its pace.

#include "platform/program.h"
#include "platform/realtime/paced_replay.h"
#include "program/game_run.h"
#include "program/replay_vocabulary.h"
#include "program/startup.h"

#include <functional>
#include <memory>
#include <optional>

namespace orvanta {

// `DesktopBackend` is the Qt or the Win32 backend: a Backend and a ReplayHost that also
// takes a replay (replayOn) or lets the ball over every monitor (playOnAllMonitors), ends the
// program on the desktop's signals (onTermination, onSessionEnd) and runs its event loop (exec).
template <class DesktopBackend>
int playOnTheDesktop(GameRun& run, DesktopBackend& backend)
{
    const platform::replay::Replay* replay = run.replay();
    std::optional<platform::PacedReplay> player;
    const std::function<void()> stopReplay = [&player] { player->interrupt(); };
    if (replay)
        backend.replayOn(replay->header.screen, stopReplay);
    else if (run.allMonitors())
        backend.playOnAllMonitors();
    platform::Program program(backend);
    std::unique_ptr<platform::EventListener> listener = run.listener(backend.screenLayout());
    program.listen(listener.get());
    if (replay) {
        player.emplace(backend, *replay, replayVocabulary(), run.replayPath());
        player->start();
    }
    // A kept game is filed while its windows can still say how it ended.
    const auto fileTheGame = [&program, &listener] {
        program.listen(nullptr);
        listener.reset();
    };
    backend.onTermination(replay ? stopReplay : [&program] { program.signalled(); });
    backend.onSessionEnd = fileTheGame;
    program.dispatch(StartProgram);
    const int status = program.ended() ? program.exitStatus() : backend.exec();

    fileTheGame();
    return player ? player->finish() : status;
}

} // namespace orvanta
