#pragma once

#include "platform/backend_guard.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The open list of a drop-down list box: a pop-up under the box that holds the pointer
// until an item is picked or the player clicks elsewhere, as Windows' own list does. The
// keyboard stays with the form's window, which hands the list's keys here.
class DropDownList {
public:
    // `done` gets the item picked, or -1 when the list closes without one; it runs last.
    DropDownList(HWND owner, const RECT& screenArea, std::vector<std::wstring> items, int current,
                 HFONT font, std::function<void(int)> done);
    ~DropDownList();
    DropDownList(const DropDownList&) = delete;
    DropDownList& operator=(const DropDownList&) = delete;

    bool isOpen() const { return open_; }
    // Up, Down, Home, End move; Return picks; Escape, Tab and Alt+Up close. False for
    // any other key.
    bool key(WPARAM key);
    void close(int picked = -1);

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT handle(UINT message, WPARAM w, LPARAM l);
    void paint();
    int itemAt(LPARAM l) const;
    void highlight(int item);

    HWND window_ = nullptr;
    std::vector<std::wstring> items_;
    int highlighted_;
    HFONT font_;
    int itemHeight_ = 16;
    std::function<void(int)> done_;
    bool open_ = true;
};

// A hover hint (tool-tip): a small pop-up with one line of text near the pointer.
class HoverHint {
public:
    explicit HoverHint(HWND owner);
    ~HoverHint();
    HoverHint(const HoverHint&) = delete;
    HoverHint& operator=(const HoverHint&) = delete;

    void show(const std::wstring& text, POINT screenPoint, HFONT font);
    void hide();
    bool isShown() const { return IsWindowVisible(window_) != FALSE; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);

    HWND window_ = nullptr;
    std::wstring text_;
    HFONT font_ = nullptr;
};

} // namespace platform
