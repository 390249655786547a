/*
 * Owns one run of the program: it registers itself as current and sends every handler through
 * dispatch, which turns ProgramEnded into finish and any other exception into the run-time error
 * box, then finish(1). When destroyed it frees the single-instance objects, newest first. Nested
 * waits and message boxes rethrow ProgramEnded if the program ended while they ran.
 */
#include "platform/program.h"

#include "platform/message_box.h"
#include "platform/screen_areas.h"

#include <algorithm>
#include <cassert>

namespace platform {

namespace detail {
std::size_t newSingleSlot()
{
    // Each type takes its slot once, through singleSlot<T>'s static, so slots are counted up from
    // 0 across the process.
    static std::size_t next = 0;
    return next++;
}
} // namespace detail

Program::Program(Backend& backend) : backend_(backend)
{
    assert(!current_ && "one program at a time");
    current_ = this;
}

Program::~Program()
{
    // Windows go in the reverse order of their creation.
    std::vector<Single*> order;
    for (auto& single : singles_)
        if (single.object)
            order.push_back(&single);
    // order is creationCount_ at creation, so sorting it in descending order destroys the newest
    // single first.
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->order > b->order; });
    for (Single* single : order)
        single->destroy(single->object);
    current_ = nullptr;
}

void Program::dispatch(const std::function<void()>& handler) noexcept
{
    // Once the program has ended or the error box is up, further handlers are dropped.
    if (ended_ || failing_)
        return;
    try {
        handler();
    } catch (const ProgramEnded& end) {
        finish(end.status);
    } catch (const RuntimeError& error) {
        fail(error);
    } catch (const std::bad_alloc&) {
        fail({7, "Out of memory"});
    } catch (...) {
        fail({51, "Internal error"});
    }
}

void Program::waitUntil(const std::function<bool()>& done)
{
    // ended_ is checked inside the loop, so an end reached by a handler run during the wait stops
    // the wait too.
    backend_.runUntil([&] { return ended_ || done(); });
    if (ended_)
        throw ProgramEnded{exitStatus_};
}

int Program::messageBox(const MessageBoxRequest& request)
{
    ++openBoxes_;
    const int result = backend_.messageBox(request);
    --openBoxes_;
    if (ended_)
        throw ProgramEnded{exitStatus_};
    tookAnswer(result);
    return result;
}

void Program::end(int status) { throw ProgramEnded{status}; }

bool Program::acceptsInput(const Form& form) const
{
    if (ended_ || failing_ || openBoxes_ > 0)
        return false;
    return modal_.empty() || modal_.back() == &form;
}

void Program::stopTimers()
{
    for (LoadedWindow* window : loaded_)
        window->stopTimers();
}

void Program::fail(const RuntimeError& error)
{
    // Nothing else runs while the error box is up, then the program ends.
    failing_ = true;
    error_ = error;
    stopTimers();
    ++openBoxes_;
    // The backend may throw ProgramEnded while going away; the count is still lowered and finish
    // still runs after it.
    try {
        const int answer = backend_.messageBox(describeMessageBox(
            "Run-time error '" + std::to_string(error.number) + "':\n\n" + error.description,
            msgbox::critical, "Orvanta Basketball"));
        if (!ended_)
            tookAnswer(answer);
    } catch (const ProgramEnded&) { // the backend itself is going away
    }
    --openBoxes_;
    finish(1);
}

void Program::finish(int status)
{
    // Only the first call records the status, tells the listener and quits the backend; later
    // calls return here.
    if (ended_)
        return;
    ended_ = true;
    exitStatus_ = status;
    took(TakenEvent::of(EventKind::Exit).with(status));
    stopTimers();
    backend_.quit(status);
}

void Program::tookAnswer(int result)
{
    // A box closed by the program's end has no answer.
    if (result != 0)
        took(TakenEvent::of(EventKind::Answer).with(result));
}

void Program::screenChanged(const ScreenLayout& layout)
{
    if (layout.areas.empty()) {
        took(TakenEvent::of(EventKind::Screen)
                 .at(static_cast<float>(layout.width), static_cast<float>(layout.height)));
    } else {
        const std::string areas = areasText(layout.areas);
        took(TakenEvent::of(EventKind::Monitors).typed(areas));
    }
    // Windows are told only when the field depends on the monitors, and through dispatch, so an
    // error they raise gets the error box.
    if (field().ofMonitors())
        dispatch([this] {
            for (LoadedWindow* window : loaded_)
                window->screenChanged();
        });
}

const Field& Program::field() const
{
    const ScreenLayout& layout = backend_.screenLayout();
    // The field is rebuilt only when the backend's layout differs from the cached one.
    if (!field_ || field_->first != layout)
        field_.emplace(layout, Field(layout));
    return field_->second;
}

void Program::signalled()
{
    took(TakenEvent::of(EventKind::Signal));
    // end throws ProgramEnded, which dispatch catches and turns into finish(0); a program already
    // failing or ended ignores the signal.
    dispatch([this] { end(0); });
}

} // namespace platform
