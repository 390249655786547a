/*
 * A simulated backend that runs the program on its own thread while a driver thread and the
 * program take strict turns under one mutex and condition variable. programsTurn_ says who runs:
 * handOverToProgram gives the turn away and waits for it back, and waitForWork does the reverse
 * from the program side. Driver calls queue closures in inputs_ and hand over. The program's loop
 * runs queued input first, then fires virtual timers due before the driver's target time, and
 * hands back when idle. Message boxes are kept in boxes_ and answered from a queue, a policy, the
 * default button or the driver.
 */
#include "platform/sim/sim_backend.h"

#include "platform/control.h"
#include "platform/form.h"
#include "platform/msgbox.h"
#include "platform/program.h"
#include "platform/timer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {
constexpr std::int64_t noDeadline = std::numeric_limits<std::int64_t>::max();

} // namespace

// A form peer that records show, hide, shape and list requests in the backend's log and ignores
// the rest. refuseShape_ makes the next shape request fail, unlogged, and is then cleared.
class SimBackend::SimFormPeer final : public FormPeer {
public:
    SimFormPeer(SimBackend& sim, Form& form) : sim_(sim), form_(form) {}

    void show(bool modal) override
    {
        sim_.log_.push_back("show " + form_.className() + (modal ? " modal" : ""));
    }
    void hide() override { sim_.log_.push_back("hide " + form_.className()); }
    void geometryChanged() override {}
    void controlChanged(Control&, Change) override {}
    bool setShape(const Region&) override
    {
        if (sim_.refuseShape_) {
            sim_.refuseShape_ = false;
            return false;
        }
        sim_.log_.push_back("shape " + form_.className());
        return true;
    }
    void focus() override {}
    void focusControl(Control&) override {}
    void openList(Control& list) override
    {
        sim_.log_.push_back("list " + form_.className() + "." + list.name());
    }

private:
    SimBackend& sim_;
    Form& form_;
};

SimBackend::SimBackend(ScreenLayout screen) : screen_(screen) {}

SimBackend::~SimBackend() { stop(); }

void SimBackend::stop()
{
    // Only while the program thread exists. Given the turn with shutdown_ set, its waitForWork
    // throws ProgramEnded, and waiting for finished_ means the join below finds the thread already
    // past its last wait.
    if (!thread_.joinable())
        return;
    {
        std::unique_lock lock(mutex_);
        shutdown_ = true;
        programsTurn_ = true;
        turnChanged_.notify_all();
        turnChanged_.wait(lock, [this] { return finished_; });
    }
    thread_.join();
}

// --- The hand-over ----------------------------------------------------------------------

void SimBackend::start(Program& program, std::function<void()> startup)
{
    // The thread first waits for its turn, so nothing of the program runs before handOverToProgram
    // below. Its own loop has a condition that never holds, so it ends on quit or through
    // ProgramEnded.
    thread_ = std::thread([this, &program, startup = std::move(startup)] {
        try {
            {
                std::unique_lock lock(mutex_);
                turnChanged_.wait(lock, [this] { return programsTurn_; });
            }
            program.dispatch(startup);
            loop([] { return false; }, noDeadline);
        } catch (const ProgramEnded&) {
        }
        // However the program ended, finished_ gives the turn back for good, so later hand-overs
        // and deliveries return at once.
        std::lock_guard lock(mutex_);
        finished_ = true;
        programsTurn_ = false;
        turnChanged_.notify_all();
    });
    handOverToProgram();
}

void SimBackend::handOverToProgram()
{
    std::unique_lock lock(mutex_);
    // After the program has finished, nobody would hand the turn back.
    if (finished_)
        return;
    programsTurn_ = true;
    turnChanged_.notify_all();
    turnChanged_.wait(lock, [this] { return !programsTurn_; });
}

void SimBackend::waitForWork()
{
    std::unique_lock lock(mutex_);
    programsTurn_ = false;
    turnChanged_.notify_all();
    turnChanged_.wait(lock, [this] { return programsTurn_; });
    // The driver is going away mid-run: end the program as EndProgram would.
    if (shutdown_)
        throw ProgramEnded{0};
}

// --- The program's loops ----------------------------------------------------------------

std::int64_t SimBackend::deadline() const
{
    // The innermost timed message-box wait pushes its deadline here and pops it afterwards;
    // runUntil waits no later than it.
    return deadlines_.empty() ? noDeadline : deadlines_.back();
}

bool SimBackend::step(std::int64_t limit)
{
    // Queued input always runs before any timer and counts as a change, so loop asks its condition
    // again.
    if (!inputs_.empty()) {
        auto input = std::move(inputs_.front());
        inputs_.pop_front();
        input();
        ++changes_;
        return true;
    }
    const std::optional<std::int64_t> due = timers_.nextDue();
    // Only a timer due strictly before the limit fires here, and the clock jumps to its due time.
    if (!due || *due >= limit)
        return false;
    now_ = *due;
    const Timer& ticked = timers_.fireNext();
    if (observer)
        observer(ticked);
    return true;
}

void SimBackend::loop(const std::function<bool()>& done, std::int64_t until)
{
    // The condition is asked again only when something that may change it has happened:
    // most ticks only move the ball.
    std::uint64_t seen = changes_;
    // quit_ ends every loop at once; otherwise done() is asked only when changes_ has moved since
    // the last ask.
    const auto finished = [&] {
        if (quit_)
            return true;
        if (seen == changes_)
            return false;
        seen = changes_;
        return done();
    };
    // Asked once up front, before anything has happened to move changes_.
    if (done())
        return;
    while (!finished()) {
        // until + 1 lets a timer due exactly at the wait's deadline fire; noDeadline is left as
        // is, so the sum cannot overflow.
        const std::int64_t limit = std::min(target_, until == noDeadline ? noDeadline : until + 1);
        if (step(limit)) {
            if (pause_) {
                // The driver's call ends here: what it does next starts from this clock.
                pause_ = false;
                // Pinning both to now_ keeps the program from running ahead while the driver
                // decides its next step.
                target_ = stopAt_ = now_;
                waitForWork();
            }
            continue;
        }
        // Nothing left to fire before the limit: the clock stands at the driver's time,
        // or at this wait's deadline if that comes first.
        now_ = std::max(now_, std::min(stopAt_, until));
        ++changes_; // time has passed
        if (finished())
            break;
        waitForWork();
        ++changes_; // the driver may have answered, or let time pass
    }
}

void SimBackend::runUntil(const std::function<bool()>& done) { loop(done, deadline()); }

void SimBackend::quit(int)
{
    quit_ = true;
    ++changes_;
}

// --- Time ---------------------------------------------------------------------------------

void SimBackend::advanceTo(std::int64_t time)
{
    if (time < now_)
        return;
    // Worked: advanceTo(100) sets the limit to 101, so a timer due at 100 fires and the clock ends
    // at 100.
    target_ = time == noDeadline ? time : time + 1;
    stopAt_ = time;
    handOverToProgram();
}

void SimBackend::advanceToJustBefore(std::int64_t time)
{
    if (time < now_)
        return;
    // Here the limit is the time itself: a timer due at 100 stays unfired, while the clock still
    // ends at 100.
    target_ = time;
    stopAt_ = time;
    handOverToProgram();
}

// --- Input ------------------------------------------------------------------------------

bool SimBackend::deliver(std::function<bool()> accepts, std::function<void()> act)
{
    // Once the program has finished there is no thread left to run the input.
    if (finished_)
        return false;
    bool delivered = false;
    // The driver waits only until the program is idle again, which may be inside a modal
    // show or a message box that this input opened: the closure must not touch the
    // driver's stack after it has decided whether the input was taken.
    inputs_.push_back([this, &delivered, accepts = std::move(accepts), act = std::move(act)] {
        // Runs on the program's thread at the input's turn, after every input queued earlier;
        // delivered is set before act, so an act that stays in a modal window still reports as
        // taken.
        if (!accepts())
            return;
        delivered = true;
        act();
    });
    handOverToProgram();
    // Read once the hand-over returns, when the program is idle again and has run or refused the
    // closure.
    return delivered;
}

static bool takesInput(const Form& form) { return form.takesInput(); }

bool SimBackend::moveMouse(Form& form, float x, float y, int button)
{
    Form* f = &form;
    // Pointer input needs the window to take input and the point to lie on its shape.
    return deliver([=] { return takesInput(*f) && f->covers(x, y); },
                   [=] { f->mouseMoved(x, y, button, 0); });
}

bool SimBackend::click(Form& form, float x, float y)
{
    Form* f = &form;
    return deliver([=] { return takesInput(*f) && f->covers(x, y); }, [=] { f->clicked(x, y); });
}

bool SimBackend::click(Control& control)
{
    // Clicks the control's centre in its form's coordinates, with the same checks as any click.
    return click(control.form(), control.Left + control.Width / 2,
                 control.Top + control.Height / 2);
}

bool SimBackend::pressKey(int keyAscii) { return pressKey(KeyPress::ofAscii(keyAscii)); }

bool SimBackend::pressKey(const KeyPress& press)
{
    // The active form is looked up on the program's thread when the key comes up, not when it is
    // queued.
    return pressKeyOn([] { return Program::current().activeForm(); }, press);
}

bool SimBackend::pressKey(Form& form, int keyAscii)
{
    return pressKey(form, KeyPress::ofAscii(keyAscii));
}

bool SimBackend::pressKey(Form& form, const KeyPress& press)
{
    Form* f = &form;
    return pressKeyOn([f] { return f; }, press);
}

bool SimBackend::pressKeyOn(std::function<Form*()> target, const KeyPress& press)
{
    // target() is called again for each use, and a null target refuses the key.
    return deliver([=] { return target() && takesInput(*target()); },
                   [=] { target()->keyDown(press); });
}

// Input to a text box reaches it only while it is shown and its window takes input.
static bool textBoxTakesInput(const TextBox& box) { return takesInput(box.form()) && box.Visible; }

bool SimBackend::type(TextBox& box, const std::string& text)
{
    TextBox* b = &box;
    // Only typing checks Locked; pressing, dragging and edit commands below reach a locked box as
    // long as it is shown.
    return deliver([=] { return textBoxTakesInput(*b) && !b->Locked; },
                   [=] {
                       b->form().focusControl(b);
                       b->insertText(text);
                   });
}

bool SimBackend::pressInText(TextBox& box, std::size_t at, int clicks, int shift)
{
    TextBox* b = &box;
    return deliver([=] { return textBoxTakesInput(*b); },
                   [=] {
                       b->form().focusControl(b);
                       b->pointerPressed(at, shift, clicks);
                   });
}

bool SimBackend::dragInText(TextBox& box, std::size_t at)
{
    TextBox* b = &box;
    return deliver([=] { return textBoxTakesInput(*b); }, [=] { b->pointerDragged(at); });
}

bool SimBackend::chooseCommand(TextBox& box, EditCommand command)
{
    TextBox* b = &box;
    return deliver([=] { return textBoxTakesInput(*b); }, [=] { b->command(command); });
}

bool SimBackend::pick(ComboBox& list, int index)
{
    ComboBox* l = &list;
    return deliver([=] { return takesInput(l->form()) && l->Visible.get(); },
                   [=] {
                       l->form().focusControl(l);
                       l->pick(index);
                   });
}

bool SimBackend::pressAccessKey(Form& form, char letter)
{
    Form* f = &form;
    return deliver([=] { return takesInput(*f); },
                   [=] { f->keyDown(KeyPress::accessKey(letter)); });
}

bool SimBackend::requestClose(Form& form)
{
    Form* f = &form;
    return deliver([=] { return takesInput(*f); }, [=] { f->closeRequested(); });
}

bool SimBackend::tick(Timer& timer)
{
    Timer* t = &timer;
    // canTick is asked on the program's thread, and the observer hears of this tick as it does of
    // one fired by the clock.
    return deliver([this, t] { return timers_.canTick(*t); },
                   [this, t] {
                       timers_.tick(*t);
                       if (observer)
                           observer(*t);
                   });
}

void SimBackend::invoke(std::function<void()> handler)
{
    // Accepted unconditionally; the handler runs through the program's dispatch.
    deliver([] { return true; },
            [handler = std::move(handler)] { Program::current().dispatch(handler); });
}

void SimBackend::changeScreen(ScreenLayout size)
{
    deliver([] { return true; },
            [this, size] {
                screen_ = size;
                Program::current().screenChanged(size);
            });
}

// --- Message boxes ----------------------------------------------------------------------

const MessageBoxRequest* SimBackend::openBox() const
{
    // The newest open box, since nested boxes close last-opened first.
    return openBoxes_.empty() ? nullptr : &boxes_[openBoxes_.back()].request;
}

bool SimBackend::answer(int result)
{
    if (openBoxes_.empty())
        return false;
    // Checked on both sides: above, to refuse without a hand-over, and in the closure, because the
    // box may have closed before the input's turn.
    return deliver([this] { return !openBoxes_.empty(); },
                   [this, result] { boxes_[openBoxes_.back()].answer = result; });
}

bool SimBackend::closeBox()
{
    const MessageBoxRequest* box = openBox();
    // Answers as the box's style says closing it would.
    return box && answer(msgbox::closeAnswer(box->style));
}

void SimBackend::queueAnswer(int result, std::int64_t afterMs)
{
    queuedAnswers_.push_back({result, afterMs});
}

int SimBackend::defaultAnswer(const MessageBoxRequest& request) const
{
    return request.buttons.at(request.defaultButton).result;
}

int SimBackend::messageBox(const MessageBoxRequest& request)
{
    // Each box keeps its slot in boxes_ after it closes; openBoxes_ holds the indexes of the open
    // ones, newest last.
    const std::size_t index = boxes_.size();
    // An answer of 0 stands for unanswered.
    boxes_.push_back({request, now_, 0});
    openBoxes_.push_back(index);
    log_.push_back("box " + request.title);

    // The answer's source is chosen in order: a queued answer, then answerPolicy, then the default
    // button if autoAnswer_ is set; with none of these, the driver must answer.
    std::optional<QueuedAnswer> queued;
    if (!queuedAnswers_.empty()) {
        queued = queuedAnswers_.front();
        queuedAnswers_.pop_front();
    } else if (const auto answer = answerPolicy ? answerPolicy(request) : std::nullopt) {
        queued = QueuedAnswer{*answer, 0};
    } else if (autoAnswer_) {
        queued = QueuedAnswer{defaultAnswer(request), 0};
    }
    if (queued) {
        if (queued->afterMs > 0) {
            const std::int64_t until = now_ + queued->afterMs;
            deadlines_.push_back(until);
            // The pushed deadline makes nested runUntil calls stop by it, and the wait ends only
            // once queued input has also run.
            loop([&] { return now_ >= until && inputs_.empty(); }, until);
            deadlines_.pop_back();
        }
        // An answer the driver gave during the wait wins over the queued one.
        if (boxes_[index].answer == 0)
            boxes_[index].answer = queued->result;
    } else {
        runUntil([&] { return boxes_[index].answer != 0; });
    }
    openBoxes_.pop_back();
    // A quit while the box was open makes it return 0.
    return quit_ ? 0 : boxes_[index].answer;
}

// --- Peers --------------------------------------------------------------------------------

std::unique_ptr<FormPeer> SimBackend::createFormPeer(Form& form)
{
    return std::make_unique<SimFormPeer>(*this, form);
}

std::unique_ptr<TimerPeer> SimBackend::createTimerPeer(Timer& timer)
{
    return timers_.createPeer(timer);
}

} // namespace platform
