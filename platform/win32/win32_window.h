#pragma once

#include "platform/backend_guard.h"

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/region.h"
#include "platform/win32/gdi_painter.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace platform {

class ComboBox;
class Control;
class FocusableControl;
class Form;
class TextBox;
class Win32Backend;
class DropDownList;
class HoverHint;

// A loaded form on the screen: a frameless pop-up (or, for a dialog, one with a caption)
// that stands where the model has it, cut to its shape, painted from a buffer of its own.
// It draws every control itself, the text box, list and buttons too: the model keeps
// their focus, keys, text, caret and selection, and the window passes the player's mouse
// and keys on to it as the model's events, measured in characters where a text box needs.
class Win32Window final : public FormPeer {
public:
    Win32Window(Form& form, Win32Backend& backend);
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // FormPeer
    void show(bool modal) override;
    void hide() override;
    void geometryChanged() override { geometryPending_ = true; }
    void controlChanged(Control& control, Change change) override;
    bool setShape(const Region& pixels) override;
    void focus() override;
    void focusControl(Control& control) override;
    void openList(Control& list) override;

    HWND handle() const { return window_; }
    const Form& form() const { return form_; }
    bool visible() const { return IsWindowVisible(window_) != FALSE; }
    // Moves and resizes the window where the model has it, if it changed since.
    void applyGeometry(bool evenIfUnchanged = false);
    // The screen's scale or work area changed.
    void displayChanged();

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT handle(UINT message, WPARAM w, LPARAM l);

    // Looks
    void invalidate();
    void paint();
    void ensureBuffer();
    void applyShape(bool redraw = true);
    // The scale of the monitor the window was last placed on, and lengths at it.
    int dpi() const { return dpi_; }
    int toDevice(int logical) const;
    int toLogical(int device) const;

    // Input
    bool acceptsInput() const;
    bool refusedInReplay(UINT message, WPARAM w);
    POINT logicalPoint(LPARAM l) const;
    bool onForm(POINT logical) const;
    FocusableControl* widgetAt(POINT logical) const;
    void mouseMoved(LPARAM l, WPARAM w);
    void mousePressed(LPARAM l, int clicks);
    void mouseReleased(LPARAM l);
    void pressWidget(FocusableControl& widget, POINT logical, int clicks);
    std::size_t characterAt(const TextBox& box, POINT logical) const;
    void contextMenu(LPARAM l);
    void showEditMenu(TextBox& box, POINT logical);
    bool keyDown(WPARAM key, bool system, bool altHeld);
    void character(wchar_t unit);
    void toModel(const KeyPress& press);
    void openComboList(ComboBox& list);
    void closeRequested();

    Form& form_;
    Win32Backend& backend_;
    HWND window_ = nullptr;
    HDC bufferDc_ = nullptr;
    HBITMAP buffer_ = nullptr;
    HGDIOBJ bufferDefault_ = nullptr;
    SIZE bufferSize_{};
    bool dirty_ = true;
    bool geometryPending_ = false;
    std::optional<POINT> modelCorner_; // where the model had it at the last placement
    std::optional<POINT> placed_;      // and where that put it on the desktop
    std::optional<SIZE> sized_;
    int dpi_ = 96;
    std::uint64_t placedIn_ = 0;  // the desktop's change it was last placed in
    std::optional<Region> shape_; // the form's, in its own logical pixels
    bool pressed_ = false;        // the left button went down on the window
    const Control* pressedButton_ = nullptr;
    const Control* hovered_ = nullptr;
    TextBox* selectingIn_ = nullptr; // the text box the left button went down in
    char lastLetter_ = 0;            // the letter key whose character comes next
    wchar_t highSurrogate_ = 0;
    std::unique_ptr<DropDownList> dropDown_;
    std::unique_ptr<HoverHint> hint_;
};

} // namespace platform
