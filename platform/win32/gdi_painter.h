#pragma once

#include "platform/backend_guard.h"

#include <windows.h>

#include <cstddef>

namespace platform {

class Control;
class Form;
struct Font;

// How the window shows its focusable controls, which it draws itself: the model keeps
// their focus, keys, text, caret and selection, the window only what is held down.
struct WidgetLook {
    bool windowFocused = false;       // the window has the keyboard: focus, caret, selection
    const Control* pressed = nullptr; // a button held down under the pointer
};

// Device pixels at `dpi` for the model's logical ones.
int deviceOf(int logical, int dpi);
// The control's rectangle in client device pixels, rounded as the form's own size is.
RECT deviceRect(const Control& control, int dpi);

// Paints the whole form into `dc` (its client area, in device pixels at `dpi`): the
// background, the picture and every visible control, back to front.
void paintForm(HDC dc, const Form& form, int dpi, const WidgetLook& look);

// The font for a text of the model at `dpi`, made once and kept for the run.
HFONT fontFor(const Font& font, int dpi);
// Where the caret stands after `length` UTF-16 units of a text box's text, in client
// device pixels from the box's left edge; and the other way, the units before `x`.
int caretOffset(HDC dc, const Control& textBox, std::size_t length, int dpi);
std::size_t caretAt(HDC dc, const Control& textBox, int x, int dpi);

} // namespace platform
