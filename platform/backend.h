#pragma once

#include "platform/message_box.h"
#include "platform/property.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Control;
class Region;
class Form;
class Timer;
class TimerPeer;

// What a backend does to show a window: follow the model's changes.
class FormPeer {
public:
    virtual ~FormPeer() = default;
    virtual void show(bool modal) = 0;
    virtual void hide() = 0;
    virtual void geometryChanged() = 0;
    virtual void controlChanged(Control& control, Change change) = 0;
    virtual bool setShape(const Region& pixels) = 0; // false if the window refuses it
    virtual void focus() = 0;
    virtual void focusControl(Control& control) = 0;
    // The drop-down list of a list box opens for the player to pick from.
    virtual void openList(Control& list) = 0;
};

struct ScreenSize {
    int width = 0; // logical pixels
    int height = 0;
    bool operator==(const ScreenSize&) const = default;
};

// The primitives a backend supplies. platform/ builds the event model on them.
class Backend {
public:
    virtual ~Backend() = default;

    virtual std::unique_ptr<FormPeer> createFormPeer(Form& form) = 0;
    virtual std::unique_ptr<TimerPeer> createTimerPeer(Timer& timer) = 0;

    // Dispatches events (timer ticks, input) until done() holds or the program has ended.
    virtual void runUntil(const std::function<bool()>& done) = 0;
    // Something that a waiting runUntil may be waiting for has happened.
    virtual void conditionsChanged() = 0;
    // Shows a modal message box and dispatches other events while it is open; returns the
    // result code, or 0 if the program ended while it was open.
    virtual int messageBox(const MessageBoxRequest& request) = 0;
    virtual void beep() = 0;
    // The system clipboard's text, UTF-8 (empty if it holds none), and setting it.
    virtual std::string clipboardText() const = 0;
    virtual void setClipboardText(const std::string& text) = 0;
    virtual ScreenSize screenSize() const = 0;
    // The program has ended: every window goes, every loop and box is left.
    virtual void quit(int status) = 0;
};

} // namespace platform
