#include "platform/win32/win32_window.h"

#include "platform/control.h"
#include "platform/form.h"
#include "platform/program.h"
#include "platform/tick_statistics.h"
#include "platform/win32/popups.h"
#include "platform/win32/region_data.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_backend.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace platform {

namespace {

constexpr wchar_t windowClass[] = L"OrvantaWindow";
constexpr UINT_PTR hintTimer = 1;
constexpr UINT hintDelayMs = 500;

void registerWindowClass(HINSTANCE instance, WNDPROC procedure, HICON large, HICON small)
{
    static const bool registered = [&] {
        WNDCLASSEXW definition{};
        definition.cbSize = sizeof definition;
        definition.lpfnWndProc = procedure;
        definition.hInstance = instance;
        definition.hIcon = large;
        definition.hIconSm = small;
        definition.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        definition.lpszClassName = windowClass;
        return RegisterClassExW(&definition) != 0;
    }();
    (void)registered;
}

// A dialog has a caption and nothing else in it; every other window is a frameless pop-up.
DWORD styleFor(const Form& form)
{
    if (form.border == FormBorder::FixedDialog)
        return WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
    return WS_POPUP | WS_CLIPCHILDREN;
}

// Only the ball's window is on the taskbar; the others are owned by a hidden window,
// which keeps them off it (and above no one else's windows).
DWORD extendedStyleFor(const Form& form) { return form.ShowInTaskbar ? WS_EX_APPWINDOW : 0; }

// The frame around a client area of `client` at `dpi`, on Windows 10 1607 and later;
// before, the system's metrics.
SIZE windowSizeFor(SIZE client, DWORD style, DWORD extendedStyle, int dpi)
{
    using Adjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = reinterpret_cast<Adjust>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    RECT rect{0, 0, client.cx, client.cy};
    if (adjustForDpi)
        adjustForDpi(&rect, style, FALSE, extendedStyle, static_cast<UINT>(dpi));
    else
        AdjustWindowRectEx(&rect, style, FALSE, extendedStyle);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

int buttonsOf(WPARAM w)
{
    return (w & MK_LBUTTON ? 1 : 0) | (w & MK_RBUTTON ? 2 : 0) | (w & MK_MBUTTON ? 4 : 0);
}

int shiftState()
{
    return (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
           (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

// The keys that give no character, as the model tells them apart; Other for the rest,
// whose characters come in WM_CHAR.
Key keyOf(WPARAM key)
{
    switch (key) {
    case VK_RETURN: return Key::Return;
    case VK_ESCAPE: return Key::Escape;
    case VK_TAB: return Key::Tab;
    case VK_BACK: return Key::Backspace;
    case VK_UP: return Key::Up;
    case VK_DOWN: return Key::Down;
    case VK_LEFT: return Key::Left;
    case VK_RIGHT: return Key::Right;
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_DELETE:
    case VK_INSERT: return Key::Navigation;
    default: return Key::Other;
    }
}

int asciiOf(Key key)
{
    switch (key) {
    case Key::Return: return 13;
    case Key::Escape: return 27;
    case Key::Tab: return 9;
    case Key::Backspace: return 8;
    default: return 0;
    }
}

bool isLetterKey(WPARAM key) { return key >= 'A' && key <= 'Z'; }

} // namespace

Win32Window::Win32Window(Form& form, Win32Backend& backend) : form_(form), backend_(backend)
{
    registerWindowClass(backend.instance(), &Win32Window::windowProcedure, backend.icon(false),
                        backend.icon(true));
    const std::wstring caption = wideOf(form.Caption);
    window_ = CreateWindowExW(extendedStyleFor(form), windowClass, caption.c_str(), styleFor(form),
                              0, 0, 1, 1, form.ShowInTaskbar ? nullptr : backend.owner(), nullptr,
                              backend.instance(), this);
    if (form.icon == FormIcon::Information) {
        const auto icon = reinterpret_cast<LPARAM>(LoadIconW(nullptr, IDI_INFORMATION));
        SendMessageW(window_, WM_SETICON, ICON_BIG, icon);
        SendMessageW(window_, WM_SETICON, ICON_SMALL, icon);
    }
    hint_ = std::make_unique<HoverHint>(window_);
    backend_.windowCreated(*this);
    applyGeometry(true);
}

Win32Window::~Win32Window()
{
    backend_.windowDestroyed(*this);
    dropDown_.reset();
    hint_.reset();
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    if (bufferDc_) {
        SelectObject(bufferDc_, bufferDefault_);
        DeleteDC(bufferDc_);
        DeleteObject(buffer_);
    }
}

int Win32Window::dpi() const { return backend_.desktop().dpi(); }

// --- Following the model ----------------------------------------------------------------

void Win32Window::show(bool modal)
{
    if (backend_.hasQuit())
        return;
    applyGeometry(); // shown where the model has it
    if (!visible()) {
        applyShape();
        ShowWindow(window_, SW_SHOW);
    }
    SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (modal)
        SetForegroundWindow(window_);
    backend_.windowShown(*this);
}

void Win32Window::hide()
{
    pressed_ = false;
    pressedButton_ = nullptr;
    dropDown_.reset();
    hint_->hide();
    if (GetCapture() == window_)
        ReleaseCapture();
    ShowWindow(window_, SW_HIDE);
}

void Win32Window::controlChanged(Control& control, Change change)
{
    if (change == Change::Visibility && !control.Visible && hovered_ == &control) {
        hovered_ = nullptr;
        hint_->hide();
    }
    invalidate();
}

bool Win32Window::setShape(const Region& pixels)
{
    shape_ = pixels;
    applyShape();
    return true;
}

void Win32Window::focus()
{
    // A window asked for the focus while a box is open (the ball takes it a moment after
    // each knock) leaves the keyboard with the box, as Windows activates the box when the
    // player clicks the window behind it: taken away, it would go to a disabled window.
    if (const HWND box = Win32Backend::openBox()) {
        SetForegroundWindow(box);
        return;
    }
    SetForegroundWindow(window_);
    SetFocus(window_);
}

void Win32Window::focusControl(Control&) { invalidate(); }

void Win32Window::applyGeometry(bool evenIfUnchanged)
{
    geometryPending_ = false;
    const Desktop& desktop = backend_.desktop();
    const POINT model{static_cast<LONG>(std::lround(form_.Left / twipsPerPixel)),
                      static_cast<LONG>(std::lround(form_.Top / twipsPerPixel))};
    SIZE size{desktop.toDevice(form_.pixelWidth()), desktop.toDevice(form_.pixelHeight())};
    if (form_.border == FormBorder::FixedDialog)
        size = windowSizeFor(size, styleFor(form_), extendedStyleFor(form_), dpi());
    const bool modelMoved =
        !modelCorner_ || modelCorner_->x != model.x || modelCorner_->y != model.y;
    const bool resized = !sized_ || sized_->cx != size.cx || sized_->cy != size.cy;
    if (!modelMoved && !resized && !evenIfUnchanged)
        return;
    modelCorner_ = model;
    const POINT place = desktop.place(model, size, placedIn_);
    const bool moved = !placed_ || placed_->x != place.x || placed_->y != place.y;
    if (!moved && !resized && !evenIfUnchanged)
        return;
    placed_ = place;
    sized_ = size;
    SetWindowPos(window_, nullptr, place.x, place.y, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | (resized || evenIfUnchanged ? 0 : SWP_NOSIZE));
    if (TickStatistics* statistics = TickStatistics::instance(); statistics && visible())
        statistics->moved(form_.className());
    if (resized)
        invalidate();
}

void Win32Window::displayChanged()
{
    applyGeometry(true);
    applyShape();
    invalidate();
}

// --- Looks -------------------------------------------------------------------------------

void Win32Window::invalidate()
{
    dirty_ = true;
    InvalidateRect(window_, nullptr, FALSE);
}

void Win32Window::applyShape()
{
    if (!shape_)
        return;
    // Windows takes the region over; a window's own corner is its region's origin.
    SetWindowRgn(window_, windowsRegion(*shape_, dpi()), visible());
}

void Win32Window::ensureBuffer()
{
    RECT client{};
    GetClientRect(window_, &client);
    const SIZE size{std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom)};
    if (bufferDc_ && size.cx == bufferSize_.cx && size.cy == bufferSize_.cy)
        return;
    if (!bufferDc_) {
        HDC screen = GetDC(window_);
        bufferDc_ = CreateCompatibleDC(screen);
        ReleaseDC(window_, screen);
    } else {
        SelectObject(bufferDc_, bufferDefault_);
        DeleteObject(buffer_);
    }
    // A top-down 32-bit DIB: the pictures' own layout, blended into it by AlphaBlend.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    buffer_ = CreateDIBSection(bufferDc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bufferDefault_ = SelectObject(bufferDc_, buffer_);
    bufferSize_ = size;
    dirty_ = true;
}

void Win32Window::paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    ensureBuffer();
    if (dirty_) {
        dirty_ = false;
        WidgetLook look;
        look.windowFocused = GetFocus() == window_;
        look.pressed = pressedButton_;
        if (const FocusableControl* focused = form_.focusedControl())
            look.caret = caretOf(*focused);
        paintForm(bufferDc_, form_, dpi(), look);
    }
    BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
           ps.rcPaint.bottom - ps.rcPaint.top, bufferDc_, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    EndPaint(window_, &ps);
}

// --- Input -------------------------------------------------------------------------------

bool Win32Window::acceptsInput() const
{
    return !backend_.hasQuit() && Program::exists() && Program::current().acceptsInput(form_);
}

POINT Win32Window::logicalPoint(LPARAM l) const
{
    const Desktop& desktop = backend_.desktop();
    return {desktop.toLogical(GET_X_LPARAM(l)), desktop.toLogical(GET_Y_LPARAM(l))};
}

// While the window holds the pointer (a button down) the moves come from anywhere; the
// form hears of them only over the window, as with no button held.
bool Win32Window::onWindow(POINT at) const
{
    if (at.x < 0 || at.y < 0 || at.x >= form_.pixelWidth() || at.y >= form_.pixelHeight())
        return false;
    return !shape_ || shape_->contains(at.x, at.y);
}

FocusableControl* Win32Window::widgetAt(POINT at) const
{
    const float x = static_cast<float>(at.x) * twipsPerPixel;
    const float y = static_cast<float>(at.y) * twipsPerPixel;
    for (Control* control : form_.controls())
        if (control->isWidget() && control->Visible && control->contains(x, y))
            return static_cast<FocusableControl*>(control);
    return nullptr;
}

void Win32Window::mouseMoved(LPARAM l, WPARAM w)
{
    const POINT at = logicalPoint(l);
    // The widget under the pointer shows its hint after a moment, as Windows' tips do.
    const FocusableControl* widget = onWindow(at) ? widgetAt(at) : nullptr;
    if (widget != hovered_) {
        hovered_ = widget;
        hint_->hide();
        if (widget && !widget->ToolTipText.empty())
            SetTimer(window_, hintTimer, hintDelayMs, nullptr);
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window_, 0};
        TrackMouseEvent(&track);
    }
    if (widget || !onWindow(at) || !acceptsInput())
        return;
    // Device pixels may be finer than logical ones: the form gets the exact place.
    const double scale = backend_.desktop().scale();
    form_.mouseMoved(static_cast<float>(GET_X_LPARAM(l) / scale) * twipsPerPixel,
                     static_cast<float>(GET_Y_LPARAM(l) / scale) * twipsPerPixel, buttonsOf(w),
                     shiftState());
}

void Win32Window::mousePressed(LPARAM l)
{
    KillTimer(window_, hintTimer);
    hint_->hide();
    const POINT at = logicalPoint(l);
    if (FocusableControl* widget = widgetAt(at)) {
        if (acceptsInput())
            pressWidget(*widget, at);
        return;
    }
    // A click is a press and a release both on the window, not dragged off.
    pressed_ = true;
    SetCapture(window_);
}

void Win32Window::pressWidget(FocusableControl& widget, POINT at)
{
    SetFocus(window_);
    if (form_.focusedControl() != &widget)
        form_.focusControl(&widget);
    switch (widget.kind()) {
    case ControlKind::CommandButton:
        pressedButton_ = &widget;
        SetCapture(window_);
        break;
    case ControlKind::TextBox: {
        HDC dc = GetDC(window_);
        caretOf(widget) = caretAt(dc, widget, backend_.desktop().toDevice(at.x), dpi());
        ReleaseDC(window_, dc);
        break;
    }
    case ControlKind::ComboBox: openList(static_cast<ComboBox&>(widget)); break;
    default: break;
    }
    invalidate();
}

void Win32Window::mouseReleased(LPARAM l)
{
    const POINT at = logicalPoint(l);
    // Taken before the capture goes: losing it forgets the press.
    const Control* button = std::exchange(pressedButton_, nullptr);
    const bool pressed = std::exchange(pressed_, false);
    if (GetCapture() == window_)
        ReleaseCapture();
    if (button) {
        invalidate();
        if (widgetAt(at) == button && acceptsInput())
            static_cast<CommandButton&>(const_cast<Control&>(*button)).press();
        return;
    }
    if (pressed && onWindow(at) && acceptsInput())
        form_.clicked(static_cast<float>(at.x) * twipsPerPixel,
                      static_cast<float>(at.y) * twipsPerPixel);
}

void Win32Window::openList(ComboBox& list)
{
    RECT area = deviceRect(list, dpi());
    MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&area), 2);
    std::vector<std::wstring> items;
    for (const std::string& item : list.items())
        items.push_back(wideOf(item));
    dropDown_ = std::make_unique<DropDownList>(window_, area, std::move(items), list.ListIndex(),
                                               fontFor(Font{}, dpi()), [this, &list](int picked) {
                                                   if (picked >= 0 && acceptsInput())
                                                       list.pick(picked);
                                                   invalidate();
                                               });
}

// Keys that give no character go to the model here; the rest wait for their character.
bool Win32Window::keyDown(WPARAM key, bool system, bool altHeld)
{
    KillTimer(window_, hintTimer);
    hint_->hide();
    lastLetter_ = isLetterKey(key) ? static_cast<char>(key) : 0;
    if (dropDown_ && dropDown_->isOpen() && dropDown_->key(key))
        return true;
    int shift = shiftState();
    if (system) {
        // The message says whether Alt was down as it was sent (the context code).
        if (altHeld)
            shift |= 4;
        // Alt and a letter: an access key of the window, never a character.
        if (!isLetterKey(key) || !(shift & 4))
            return false;
        KeyPress press = KeyPress::ofAscii(std::towlower(static_cast<wint_t>(key)));
        press.shift = shift;
        toModel(press, key, {});
        return true;
    }
    const Key kind = keyOf(key);
    if (kind == Key::Other && key != VK_F4)
        return false;
    KeyPress press;
    press.key = kind;
    press.keyAscii = asciiOf(kind);
    press.shift = shift;
    toModel(press, key, {});
    return true;
}

void Win32Window::character(wchar_t unit)
{
    // The characters of Return, Escape, Tab and Backspace went with their keys.
    if (unit < 32 || unit == 127)
        return;
    std::wstring typed(1, unit);
    if (IS_HIGH_SURROGATE(unit)) {
        highSurrogate_ = unit;
        return;
    }
    if (IS_LOW_SURROGATE(unit)) {
        if (!highSurrogate_)
            return;
        typed.insert(typed.begin(), std::exchange(highSurrogate_, 0));
    }
    KeyPress press;
    press.shift = shiftState();
    press.letter = std::exchange(lastLetter_, 0);
    // A character beyond Latin-1 has no code for the form, as on the other platforms.
    if (typed.size() == 1 && unit <= 0xFF) {
        press.key = Key::Character;
        press.keyAscii = unit;
    }
    toModel(press, 0, typed);
}

void Win32Window::toModel(const KeyPress& press, WPARAM key, const std::wstring& typed)
{
    if (!acceptsInput())
        return;
    if (form_.keyDown(press) != KeyRoute::ToControl)
        return;
    FocusableControl* focused = form_.focusedControl();
    if (!focused)
        return;
    if (focused->kind() == ControlKind::TextBox)
        editText(static_cast<TextBox&>(*focused), key, typed);
    else if (focused->kind() == ControlKind::ComboBox)
        moveInList(static_cast<ComboBox&>(*focused), key, typed);
}

// What a single-line edit control does with a key: the text goes to the model as the
// player made it, and the model keeps what it allows.
void Win32Window::editText(TextBox& box, WPARAM key, const std::wstring& typed)
{
    std::wstring text = wideOf(box.Text);
    std::size_t& caret = caretOf(box);
    caret = std::min(caret, text.size());
    const auto step = [&](std::size_t at, bool forward) {
        if (forward)
            return at < text.size() ? at + (IS_HIGH_SURROGATE(text[at]) ? 2 : 1) : at;
        return at > 0 ? at - (at > 1 && IS_LOW_SURROGATE(text[at - 1]) ? 2 : 1) : at;
    };
    bool edited = false;
    switch (key) {
    case VK_LEFT: caret = step(caret, false); break;
    case VK_RIGHT: caret = step(caret, true); break;
    case VK_HOME: caret = 0; break;
    case VK_END: caret = text.size(); break;
    case VK_BACK:
        if (caret > 0) {
            const std::size_t from = step(caret, false);
            text.erase(from, caret - from);
            caret = from;
            edited = true;
        }
        break;
    case VK_DELETE:
        if (caret < text.size()) {
            text.erase(caret, step(caret, true) - caret);
            edited = true;
        }
        break;
    case 0:
        text.insert(caret, typed);
        caret += typed.size();
        edited = true;
        break;
    default: break;
    }
    if (edited && !box.Locked)
        box.typed(utf8Of(text));
    caret = std::min(caret, wideOf(box.Text).size());
    invalidate();
}

// What a closed drop-down list does with a key: the arrows pick the next or previous
// item, a character the next item it begins, F4 and Alt+Down open the list.
void Win32Window::moveInList(ComboBox& list, WPARAM key, const std::wstring& typed)
{
    const int count = static_cast<int>(list.items().size());
    if (count == 0)
        return;
    const int at = list.ListIndex();
    int pick = at;
    switch (key) {
    case VK_UP:
    case VK_LEFT: pick = std::max(0, at - 1); break;
    case VK_DOWN:
        if (GetKeyState(VK_MENU) < 0) {
            openList(list);
            return;
        }
        [[fallthrough]];
    case VK_RIGHT: pick = std::min(count - 1, at + 1); break;
    case VK_HOME:
    case VK_PRIOR: pick = 0; break;
    case VK_END:
    case VK_NEXT: pick = count - 1; break;
    case VK_F4: openList(list); return;
    case 0:
        for (int i = 1; i <= count; ++i) {
            const int candidate = (at + i) % count;
            const std::wstring item = wideOf(list.items()[static_cast<std::size_t>(candidate)]);
            if (!item.empty() && !typed.empty() &&
                std::towupper(static_cast<wint_t>(item[0])) ==
                    std::towupper(static_cast<wint_t>(typed[0]))) {
                pick = candidate;
                break;
            }
        }
        break;
    default: break;
    }
    if (pick != at)
        list.pick(pick);
    invalidate();
}

void Win32Window::closeRequested()
{
    if (acceptsInput())
        form_.closeRequested();
}

// In a replay the player's own input is refused, but Escape, which stops it.
bool Win32Window::refusedInReplay(UINT message, WPARAM w)
{
    if (!backend_.replaying())
        return false;
    switch (message) {
    case WM_KEYDOWN:
        if (w == VK_ESCAPE)
            backend_.escapeInReplay();
        return true;
    case WM_SYSKEYDOWN: return w != VK_F4;
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_CLOSE: return true;
    default: return false;
    }
}

LRESULT Win32Window::handle(UINT message, WPARAM w, LPARAM l)
{
    if (refusedInReplay(message, w))
        return 0;
    switch (message) {
    case WM_PAINT: paint(); return 0;
    case WM_ERASEBKGND: return 1; // the buffer covers every pixel
    case WM_MOUSEMOVE: mouseMoved(l, w); return 0;
    case WM_LBUTTONDOWN: mousePressed(l); return 0;
    case WM_LBUTTONUP: mouseReleased(l); return 0;
    case WM_CAPTURECHANGED:
        if (pressedButton_) {
            pressedButton_ = nullptr;
            invalidate();
        }
        pressed_ = false;
        return 0;
    case WM_MOUSELEAVE:
        hovered_ = nullptr;
        KillTimer(window_, hintTimer);
        hint_->hide();
        return 0;
    case WM_TIMER:
        if (w == hintTimer) {
            KillTimer(window_, hintTimer);
            POINT at{};
            GetCursorPos(&at);
            if (hovered_)
                hint_->show(wideOf(static_cast<const FocusableControl*>(hovered_)->ToolTipText), at,
                            fontFor(Font{}, dpi()));
        }
        return 0;
    case WM_KEYDOWN:
        if (keyDown(w, false, false))
            return 0;
        break;
    case WM_SYSKEYDOWN:
        if (keyDown(w, true, (l & (1 << 29)) != 0))
            return 0;
        break; // Alt+F4 becomes a close request
    case WM_CHAR: character(static_cast<wchar_t>(w)); return 0;
    case WM_SYSCHAR: return 0; // the access key went with its key; no beep
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (message == WM_KILLFOCUS && dropDown_)
            dropDown_->close();
        invalidate();
        return 0;
    case WM_CLOSE: closeRequested(); return 0;               // the program decides
    case WM_DPICHANGED: backend_.displayChanged(); return 0; // placed by the model, not here
    default: break;
    }
    return DefWindowProcW(window_, message, w, l);
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || !self->window_)
        return DefWindowProcW(window, message, w, l);
    return self->handle(message, w, l);
}

} // namespace platform
