#include "platform/win32/win32_window.h"

#include "platform/control.h"
#include "platform/form.h"
#include "platform/program.h"
#include "platform/realtime/paced_replay.h"
#include "platform/tick_statistics.h"
#include "platform/win32/popups.h"
#include "platform/win32/region_data.h"
#include "platform/win32/win32_backend.h"
#include "text/utf16.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <utility>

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
        definition.style = CS_DBLCLKS; // a double click in a text box takes a word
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
    case VK_HOME: return Key::Home;
    case VK_END: return Key::End;
    case VK_PRIOR: return Key::PageUp;
    case VK_NEXT: return Key::PageDown;
    case VK_INSERT: return Key::Insert;
    case VK_DELETE: return Key::Delete;
    case VK_F4: return Key::F4;
    default: return Key::Other;
    }
}

bool isLetterKey(WPARAM key) { return key >= 'A' && key <= 'Z'; }

} // namespace

Win32Window::Win32Window(Form& form, Win32Backend& backend) : form_(form), backend_(backend)
{
    registerWindowClass(backend.instance(), &Win32Window::windowProcedure, backend.icon(false),
                        backend.icon(true));
    const std::wstring caption = text::wideOf(form.Caption);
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

int Win32Window::toDevice(int logical) const { return MulDiv(logical, dpi_, 96); }
int Win32Window::toLogical(int device) const { return MulDiv(device, 96, dpi_); }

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

void Win32Window::openList(Control& list)
{
    if (list.kind() == ControlKind::ComboBox)
        openComboList(static_cast<ComboBox&>(list));
}

void Win32Window::applyGeometry(bool evenIfUnchanged)
{
    geometryPending_ = false;
    const Win32Desktop& desktop = backend_.desktop();
    const POINT model{toPixels(form_.Left), toPixels(form_.Top)};
    const SIZE logical{form_.pixelWidth(), form_.pixelHeight()};
    const std::size_t monitor = desktop.monitorFor(model, logical);
    const int dpi = desktop.dpi(monitor);
    SIZE size{desktop.toDevice(monitor, logical.cx), desktop.toDevice(monitor, logical.cy)};
    if (form_.border == FormBorder::FixedDialog)
        size = windowSizeFor(size, styleFor(form_), extendedStyleFor(form_), dpi);
    const bool modelMoved =
        !modelCorner_ || modelCorner_->x != model.x || modelCorner_->y != model.y;
    const bool resized = !sized_ || sized_->cx != size.cx || sized_->cy != size.cy;
    if (!modelMoved && !resized && !evenIfUnchanged)
        return;
    modelCorner_ = model;
    const bool rescaled = dpi != dpi_;
    dpi_ = dpi;
    const POINT place = desktop.place(monitor, model, size, placedIn_);
    const bool moved = !placed_ || placed_->x != place.x || placed_->y != place.y;
    if (!moved && !resized && !evenIfUnchanged)
        return;
    placed_ = place;
    sized_ = size;
    // Crossed onto a monitor of another scale: cut at its scale, shown so by the move
    // itself, which redraws the window at its new size.
    if (rescaled)
        applyShape(false);
    SetWindowPos(window_, nullptr, place.x, place.y, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | (resized || evenIfUnchanged ? 0 : SWP_NOSIZE));
    if (TickStatistics* statistics = TickStatistics::instance(); statistics && visible())
        statistics->moved(form_.className());
    if (resized || rescaled)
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

void Win32Window::applyShape(bool redraw)
{
    if (!shape_)
        return;
    // Windows takes the region over; a window's own corner is its region's origin.
    SetWindowRgn(window_, windowsRegion(*shape_, dpi()), redraw && visible());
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
        paintForm(bufferDc_, form_, dpi(), look);
    }
    BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
           ps.rcPaint.bottom - ps.rcPaint.top, bufferDc_, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    EndPaint(window_, &ps);
}

// --- Input -------------------------------------------------------------------------------

bool Win32Window::acceptsInput() const
{
    return !backend_.hasQuit() && Program::exists() && form_.takesInput();
}

POINT Win32Window::logicalPoint(LPARAM l) const
{
    return {toLogical(GET_X_LPARAM(l)), toLogical(GET_Y_LPARAM(l))};
}

// While the window holds the pointer (a button down) the moves come from anywhere; the
// form hears of them only over itself, as with no button held.
bool Win32Window::onForm(POINT at) const { return form_.covers(toTwips(at.x), toTwips(at.y)); }

FocusableControl* Win32Window::widgetAt(POINT at) const
{
    const float x = toTwips(at.x);
    const float y = toTwips(at.y);
    for (Control* control : form_.controls())
        if (control->isWidget() && control->Visible && control->contains(x, y))
            return static_cast<FocusableControl*>(control);
    return nullptr;
}

void Win32Window::mouseMoved(LPARAM l, WPARAM w)
{
    const POINT at = logicalPoint(l);
    // The widget under the pointer shows its hint after a moment, as Windows' tips do.
    const FocusableControl* widget = onForm(at) ? widgetAt(at) : nullptr;
    if (widget != hovered_) {
        hovered_ = widget;
        hint_->hide();
        if (widget && !widget->ToolTipText.empty())
            SetTimer(window_, hintTimer, hintDelayMs, nullptr);
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window_, 0};
        TrackMouseEvent(&track);
    }
    if (selectingIn_ && (w & MK_LBUTTON) && acceptsInput())
        selectingIn_->pointerDragged(characterAt(*selectingIn_, at));
    if (widget || !onForm(at) || !acceptsInput())
        return;
    // Device pixels may be finer than logical ones: the form gets the exact place.
    const double scale = dpi_ / 96.0;
    form_.mouseMoved(toTwips(GET_X_LPARAM(l) / scale), toTwips(GET_Y_LPARAM(l) / scale),
                     buttonsOf(w), shiftState());
}

void Win32Window::mousePressed(LPARAM l, int clicks)
{
    KillTimer(window_, hintTimer);
    hint_->hide();
    const POINT at = logicalPoint(l);
    if (FocusableControl* widget = widgetAt(at)) {
        if (acceptsInput())
            pressWidget(*widget, at, clicks);
        return;
    }
    // A click is a press and a release both on the window, not dragged off.
    pressed_ = true;
    SetCapture(window_);
}

void Win32Window::pressWidget(FocusableControl& widget, POINT at, int clicks)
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
        auto& box = static_cast<TextBox&>(widget);
        const int shift = GetKeyState(VK_SHIFT) < 0 ? shiftKey::shift : 0;
        box.pointerPressed(characterAt(box, at), shift, clicks);
        selectingIn_ = &box;
        SetCapture(window_);
        break;
    }
    case ControlKind::ComboBox: openComboList(static_cast<ComboBox&>(widget)); break;
    default: break;
    }
    invalidate();
}

// The character position in a text box nearest a point of the window.
std::size_t Win32Window::characterAt(const TextBox& box, POINT at) const
{
    HDC dc = GetDC(window_);
    const std::size_t position = caretAt(dc, box, toDevice(at.x), dpi());
    ReleaseDC(window_, dc);
    return position;
}

// The text box's context menu: the model's commands, as Windows' own edit control has them.
void Win32Window::showEditMenu(TextBox& box, POINT at)
{
    static constexpr std::pair<EditCommand, const wchar_t*> items[] = {
        {EditCommand::Undo, L"&Undo"},
        {EditCommand::Redo, L"&Redo"},
        {EditCommand::Cut, L"Cu&t"},
        {EditCommand::Copy, L"&Copy"},
        {EditCommand::Paste, L"&Paste"},
        {EditCommand::Delete, L"&Delete"},
        {EditCommand::SelectAll, L"Select &All"},
    };
    HMENU menu = CreatePopupMenu();
    for (const auto& [command, caption] : items) {
        if (command == EditCommand::Cut || command == EditCommand::SelectAll)
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING | (box.canDo(command) ? 0 : MF_GRAYED),
                    static_cast<UINT_PTR>(command) + 1, caption);
    }
    POINT screen{toDevice(at.x), toDevice(at.y)};
    ClientToScreen(window_, &screen);
    const auto chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                                         screen.x, screen.y, 0, window_, nullptr));
    DestroyMenu(menu);
    if (chosen > 0 && acceptsInput())
        box.command(static_cast<EditCommand>(chosen - 1));
    invalidate();
}

void Win32Window::mouseReleased(LPARAM l)
{
    const POINT at = logicalPoint(l);
    // Taken before the capture goes: losing it forgets the press.
    selectingIn_ = nullptr;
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
    if (pressed && onForm(at) && acceptsInput())
        form_.clicked(toTwips(at.x), toTwips(at.y));
}

void Win32Window::openComboList(ComboBox& list)
{
    RECT area = deviceRect(list, dpi());
    MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&area), 2);
    std::vector<std::wstring> items;
    for (const std::string& item : list.items())
        items.push_back(text::wideOf(item));
    dropDown_ = std::make_unique<DropDownList>(window_, area, std::move(items), list.ListIndex(),
                                               fontFor(Font{}, dpi()), [this, &list](int picked) {
                                                   if (picked >= 0 && acceptsInput())
                                                       list.pick(picked);
                                                   invalidate();
                                               });
}

// A right click on a text box, or Shift+F10 and the menu key in the focused one.
void Win32Window::contextMenu(LPARAM l)
{
    POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    TextBox* box = nullptr;
    if (l == -1) {
        box = dynamic_cast<TextBox*>(form_.focusedControl());
        if (box)
            at = {toPixels(box->Left), toPixels(box->Top + box->Height)};
    } else {
        ScreenToClient(window_, &at);
        at = {toLogical(at.x), toLogical(at.y)};
        box = dynamic_cast<TextBox*>(widgetAt(at));
    }
    if (box && acceptsInput())
        showEditMenu(*box, at);
}

// Keys that give no character go to the model here, and so does Ctrl with a letter (a
// command, or a control code for the form); the rest wait for their character.
bool Win32Window::keyDown(WPARAM key, bool system, bool altHeld)
{
    KillTimer(window_, hintTimer);
    hint_->hide();
    lastLetter_ = isLetterKey(key) ? static_cast<char>(key) : 0;
    if (dropDown_ && dropDown_->isOpen() && dropDown_->key(key))
        return true;
    int shift = shiftState();
    // The message says whether Alt was down as it was sent (the context code).
    if (system && altHeld)
        shift |= shiftKey::alt;
    const bool ctrlOnly = (shift & shiftKey::ctrl) && !(shift & shiftKey::alt);
    if (isLetterKey(key) && (ctrlOnly || (system && (shift & shiftKey::alt)))) {
        // Alt and a letter: an access key of the window, never a character.
        toModel(KeyPress::of(Key::Other, shift, static_cast<char>(key)));
        return true;
    }
    const Key kind = keyOf(key);
    // Alt with other keys is the system's (Alt+F4 closes), but Alt+Down opens a list.
    if (kind == Key::Other || (system && kind != Key::Down))
        return false;
    toModel(KeyPress::of(kind, shift));
    return true;
}

void Win32Window::character(wchar_t unit)
{
    // The characters of Return, Escape, Tab, Backspace and Ctrl's letters went with their keys.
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
    KeyPress press = KeyPress::ofText(text::utf8Of(typed));
    press.shift = shiftState();
    press.letter = std::exchange(lastLetter_, 0);
    toModel(press);
}

void Win32Window::toModel(const KeyPress& press)
{
    if (acceptsInput())
        form_.keyDown(press);
    invalidate();
}

void Win32Window::closeRequested()
{
    if (acceptsInput())
        form_.closeRequested();
}

namespace {

// Which of the player's input a window message is. Alt+F4 is let through to become the
// close request, which is refused.
PlayersInput playersInputOf(UINT message, WPARAM w)
{
    switch (message) {
    case WM_KEYDOWN: return w == VK_ESCAPE ? PlayersInput::Escape : PlayersInput::OtherKey;
    case WM_SYSKEYDOWN: return w == VK_F4 ? PlayersInput::Other : PlayersInput::OtherKey;
    case WM_CHAR:
    case WM_SYSCHAR: return PlayersInput::OtherKey;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_CONTEXTMENU:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return PlayersInput::Pointer;
    case WM_CLOSE: return PlayersInput::CloseRequest;
    default: return PlayersInput::Other;
    }
}

} // namespace

bool Win32Window::refusedInReplay(UINT message, WPARAM w)
{
    if (!backend_.replaying())
        return false;
    switch (duringReplay(playersInputOf(message, w))) {
    case InReplay::Stop: backend_.escapeInReplay(); return true;
    case InReplay::Refuse: return true;
    case InReplay::PassOn: return false;
    }
    return false;
}

LRESULT Win32Window::handle(UINT message, WPARAM w, LPARAM l)
{
    if (refusedInReplay(message, w))
        return 0;
    switch (message) {
    case WM_PAINT: paint(); return 0;
    case WM_ERASEBKGND: return 1; // the buffer covers every pixel
    case WM_MOUSEMOVE: mouseMoved(l, w); return 0;
    case WM_LBUTTONDOWN: mousePressed(l, 1); return 0;
    case WM_LBUTTONDBLCLK: mousePressed(l, 2); return 0;
    case WM_CONTEXTMENU: contextMenu(l); return 0;
    case WM_LBUTTONUP: mouseReleased(l); return 0;
    case WM_CAPTURECHANGED:
        selectingIn_ = nullptr;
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
                hint_->show(
                    text::wideOf(static_cast<const FocusableControl*>(hovered_)->ToolTipText), at,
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
