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

// One monitor's work area, in logical pixels of the desktop.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenArea&) const = default;
};

// The model's screen: the primary monitor's work area, where the windows stand and from
// whose top-left corner the model counts. In a game on all monitors also every monitor's
// work area, where the ball flies.
struct ScreenLayout {
    ScreenLayout() = default;
    ScreenLayout(int screenWidth, int screenHeight) : width(screenWidth), height(screenHeight) {}

    int width = 0; // logical pixels
    int height = 0;
    // Every monitor's work area, the primary's first, in the desktop's pixels; empty in a
    // game on the primary monitor alone.
    std::vector<ScreenArea> areas;
    bool operator==(const ScreenLayout&) const = default;

    // One layout of every monitor: the primary's work area gives the screen's size.
    static ScreenLayout ofAreas(std::vector<ScreenArea> areas)
    {
        ScreenLayout layout(areas.front().width, areas.front().height);
        layout.areas = std::move(areas);
        return layout;
    }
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
    virtual const ScreenLayout& screenLayout() const = 0;
    // The program has ended: every window goes, every loop and box is left.
    virtual void quit(int status) = 0;
};

} // namespace platform
