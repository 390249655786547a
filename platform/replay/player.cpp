/*
 * Drives a recorded session through a Stage. Each event is looked up against the vocabulary to
 * find the window, timer or control it names among the program's loaded windows. It is then turned
 * into a closure and handed to the stage, together with a check that the stage runs on the
 * program's thread before acting. playNext moves the cursor before playing and keeps the index of
 * a refused event, which divergence later words as one line. Exit events are never delivered; they
 * only compare the program's ended state and status with the recording.
 */
#include "platform/replay/player.h"
#include "platform/screen_areas.h"

#include "platform/control.h"
#include "platform/form.h"
#include "platform/program.h"
#include "platform/timer.h"
#include "text/shown.h"

namespace platform::replay {

namespace {

// Finds the first loaded window whose form's class name equals the vocabulary's name for the
// event's window; null if no such window is loaded now, which callers treat as the event not being
// taken.
Form* formOf(const Event& event, const Vocabulary& vocabulary)
{
    const std::string& name = vocabulary.at(event.window).name;
    for (LoadedWindow* window : Program::current().loadedWindows())
        if (window->form().className() == name)
            return &window->form();
    return nullptr;
}

// Linear search by name: the first match wins, and null comes back when none matches.
template <class Item>
Item* named(const std::vector<Item*>& items, const std::string& name)
{
    for (Item* item : items)
        if (item->name() == name)
            return item;
    return nullptr;
}

// Null both when no control has that name and when the named one is not a C, so a recording that
// names a control of another kind is refused like a missing one.
template <class C>
C* controlOf(const Form& form, const std::string& name)
{
    return dynamic_cast<C*>(named(form.controls(), name));
}

// A recorded input as the model's entry point that took it; empty if the event names no
// control of the window.
std::function<void()> inputOf(Form& form, const Event& e, const Replay& replay,
                              const WindowNames& names)
{
    // The closures run later on the program's thread, so they capture the form pointer and a copy
    // of the event, never references to the arguments.
    Form* f = &form;
    switch (e.kind) {
    case EventKind::Move: return [f, e] { f->mouseMoved(e.x, e.y, e.value, e.shift); };
    case EventKind::Click: return [f, e] { f->clicked(e.x, e.y); };
    case EventKind::Key: return [f, e] { f->keyPressed(e.value); };
    case EventKind::Access: return [f, e] { f->accessKeyPressed(static_cast<char>(e.value)); };
    case EventKind::Close: return [f] { f->closeRequested(); };
    case EventKind::Type: {
        auto* box = controlOf<TextBox>(form, names.textBoxes.at(e.item));
        if (!box)
            return {};
        // The typed text is copied out of the replay's text table now; the event's value is its
        // index there.
        return [f, box, text = replay.texts.at(static_cast<std::size_t>(e.value))] {
            f->focusControl(box);
            box->typed(text);
        };
    }
    case EventKind::Pick: {
        auto* list = controlOf<ComboBox>(form, names.lists.at(e.item));
        if (!list)
            return {};
        return [f, list, e] {
            f->focusControl(list);
            list->pick(e.value);
        };
    }
    case EventKind::Press: {
        auto* button = controlOf<CommandButton>(form, names.buttons.at(e.item));
        if (!button)
            return {};
        return [f, button] {
            f->focusControl(button);
            button->press();
        };
    }
    default: return {};
    }
}

bool isPointer(EventKind kind) { return kind == EventKind::Move || kind == EventKind::Click; }

// True only for an exit event when the program has already ended with exactly the recorded status;
// nothing is delivered for it.
bool exitHolds(const Event& event)
{
    const Program& program = Program::current();
    return event.kind == EventKind::Exit && program.ended() && program.exitStatus() == event.value;
}

} // namespace

// The screen a `screen` or `monitors` line tells of (read and checked with the file).
ScreenLayout Player::layoutOf(const Event& event) const
{
    // A screen event carries its size in x and y; a monitors event carries the index of its layout
    // word in the replay's texts.
    if (event.kind == EventKind::Screen)
        return {static_cast<int>(event.x), static_cast<int>(event.y)};
    const std::string& text = replay_.texts.at(static_cast<std::size_t>(event.value));
    return ScreenLayout::ofAreas(parseAreas(text, maxScreenPixels).areas);
}

Player::Player(Stage& stage, const Replay& replay, const Vocabulary& vocabulary, std::string path)
    : stage_(stage), replay_(replay), vocabulary_(vocabulary), path_(std::move(path))
{
}

bool Player::playNext(const std::function<void()>& movedOn)
{
    // The cursor moves before the event plays, so movedOn and any replay that goes on inside a
    // message box this event opens start from the following event.
    const std::size_t index = next_++;
    if (movedOn)
        movedOn();
    if (play(replay_.events.at(index)))
        return true;
    // Only a refusal is kept, because the cursor has already moved past the refused event;
    // divergence() prefers this index.
    refused_ = index;
    return false;
}

bool Player::play(const Event& event)
{
    switch (event.kind) {
    case EventKind::Tick: {
        // A tick needs both the window and a timer on it with the name that the vocabulary's timer
        // list gives at the event's item; if either is missing, the tick counts as not taken.
        Form* form = formOf(event, vocabulary_);
        Timer* timer =
            form ? named(form->timers(), vocabulary_.at(event.window).timers.at(event.item))
                 : nullptr;
        return timer && stage_.tick(*timer);
    }
    case EventKind::Answer: return stage_.answerBox(event.value);
    case EventKind::Signal:
        // Signals and screen changes accept unconditionally, since no window has to take them;
        // they fail only if the stage refuses the delivery itself.
        return stage_.deliver([] { return true; }, [] { Program::current().signalled(); });
    case EventKind::Exit: return exitHolds(event);
    case EventKind::Screen:
    case EventKind::Monitors: {
        // The layout is worked out on the player's side and copied into the closure that runs on
        // the program's thread.
        const ScreenLayout layout = layoutOf(event);
        return stage_.deliver([] { return true; },
                              [this, layout] {
                                  stage_.setScreen(layout);
                                  Program::current().screenChanged(layout);
                              });
    }
    default: return deliverInput(event);
    }
}

// Input goes where the window system would have taken it: to a window that takes input
// now, and for the pointer only on the window's shape.
bool Player::deliverInput(const Event& event)
{
    Form* form = formOf(event, vocabulary_);
    if (!form)
        return false;
    // An empty closure means the event named a control the window does not have, or is a kind
    // inputOf does not turn into input.
    auto input = inputOf(*form, event, replay_, vocabulary_.at(event.window));
    if (!input)
        return false;
    const bool pointer = isPointer(event.kind);
    return stage_.deliver(
        [form, pointer, x = event.x, y = event.y] {
            return form->takesInput() && (!pointer || form->covers(x, y));
        },
        std::move(input));
}

// A finished recording has no say; otherwise the next recorded event must be an exit with the
// status the program ended with.
bool Player::agreesWithEnd() const { return done() || exitHolds(next()); }

std::string Player::divergence() const
{
    // With no refusal, the program ended on its own before the recording did, and the event it
    // never reached is the one reported.
    const std::size_t index = refused_.value_or(next_);
    const Event& event = replay_.events.at(index);
    const Program& program = Program::current();
    const std::string status = std::to_string(program.exitStatus());
    std::string what;
    if (event.kind == EventKind::Exit && !program.ended())
        what = "the recorded program ended here (exit " + std::to_string(event.value) +
               "), the replayed one did not";
    else if (event.kind == EventKind::Exit)
        what = "the recorded program ended here with status " + std::to_string(event.value) +
               ", the replayed one with status " + status;
    else if (program.ended())
        what = "the replayed program ended (status " + status + ") before '" +
               describe(event, replay_, vocabulary_) + "'";
    else
        what = "the replayed program did not take '" + describe(event, replay_, vocabulary_) + "'";
    return text::shownFileName(path_) + ": line " + std::to_string(index + 2) + ": " + what +
           "; the replay stops there";
}

std::string describe(const Event& event, const Replay& replay, const Vocabulary& vocabulary)
{
    const std::string line = eventLine(event, vocabulary, replay.texts);
    // Drops the line's first field up to and including the first space, and also its last
    // character. With no space, find yields npos and the +1 wraps to 0, so only the last character
    // goes.
    const std::size_t verb = line.find(' ') + 1;
    return line.substr(verb, line.size() - verb - 1);
}

} // namespace platform::replay
