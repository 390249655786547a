/*
 * Two owned pop-up windows that never take activation: a drop-down list opened under a rectangle
 * on the screen, and a hint shown under the pointer. Each object registers its window class when
 * made, keeps a pointer to itself in its window's GWLP_USERDATA, and a static window procedure
 * reads that pointer back to reach it. The list holds the mouse capture from the start, follows
 * the highlighted item through mouse moves and key(), and ends through close, which hides it and
 * calls `done` once. The hint only paints its text: show sizes and shows it, hide hides it.
 */
#include "platform/win32/popups.h"

#include <windowsx.h>

#include <algorithm>

namespace platform {

namespace {

constexpr wchar_t listClass[] = L"OrvantaDropDownList";
constexpr wchar_t hintClass[] = L"OrvantaHoverHint";

void registerClass(const wchar_t* name, WNDPROC procedure, UINT style)
{
    WNDCLASSEXW definition{};
    definition.cbSize = sizeof definition;
    definition.style = style;
    definition.lpfnWndProc = procedure;
    definition.hInstance = GetModuleHandleW(nullptr);
    definition.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    definition.lpszClassName = name;
    RegisterClassExW(&definition); // once; a second registration fails harmlessly
}

HWND createPopup(const wchar_t* name, HWND owner, void* self, DWORD style)
{
    // WS_EX_NOACTIVATE and WS_EX_TOOLWINDOW keep the pop-up from taking the owner's focus or
    // showing on the taskbar; it is made hidden and 1 by 1, and SetWindowPos places it later.
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, name, L"",
                                  WS_POPUP | style, 0, 0, 1, 1, owner, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    // The pointer is set only once CreateWindowExW returns: messages sent during creation find
    // none, and both procedures pass them to DefWindowProcW.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    return window;
}

int textHeight(HFONT font)
{
    HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    // The font's full line height, measured on the screen's DC since the pop-up has no text yet.
    return metrics.tmHeight;
}

} // namespace

// --- The open list ----------------------------------------------------------------------

DropDownList::DropDownList(HWND owner, const RECT& screenArea, std::vector<std::wstring> items,
                           int current, HFONT font, std::function<void(int)> done)
    : items_(std::move(items)), highlighted_(current), font_(font), done_(std::move(done))
{
    registerClass(listClass, &DropDownList::procedure, CS_DROPSHADOW);
    window_ = createPopup(listClass, owner, this, WS_BORDER);
    itemHeight_ = textHeight(font) + 2;
    // At least one row even for an empty list, so the window keeps a height: 3 items in rows of 16
    // pixels are 48, plus the border twice.
    const int rows = std::max<int>(1, static_cast<int>(items_.size()));
    const int height = rows * itemHeight_ + 2 * GetSystemMetrics(SM_CYBORDER);
    // Just below the given rectangle and as wide as it.
    SetWindowPos(window_, HWND_TOPMOST, screenArea.left, screenArea.bottom,
                 screenArea.right - screenArea.left, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // With the capture the list gets the press outside it that closes it.
    SetCapture(window_);
}

DropDownList::~DropDownList()
{
    // open_ goes false first, so the WM_CAPTURECHANGED that ReleaseCapture sends finds close doing
    // nothing and `done` is not called from the destructor.
    open_ = false;
    if (GetCapture() == window_)
        ReleaseCapture();
    DestroyWindow(window_);
}

void DropDownList::close(int picked)
{
    // Acts once: a later call, such as the one from WM_CAPTURECHANGED after the capture is
    // released below, ends here.
    if (!open_)
        return;
    open_ = false;
    if (GetCapture() == window_)
        ReleaseCapture();
    ShowWindow(window_, SW_HIDE);
    done_(picked); // last: it may end the list's owner
}

bool DropDownList::key(WPARAM key)
{
    const int last = static_cast<int>(items_.size()) - 1;
    switch (key) {
    // True tells the caller the list used the key.
    case VK_UP: highlight(std::max(0, highlighted_ - 1)); return true;
    case VK_DOWN: highlight(std::min(last, highlighted_ + 1)); return true;
    case VK_HOME: highlight(0); return true;
    case VK_END: highlight(last); return true;
    case VK_RETURN: close(highlighted_); return true;
    case VK_ESCAPE:
    case VK_TAB: close(); return true;
    default: return false;
    }
}

void DropDownList::highlight(int item)
{
    if (item == highlighted_)
        return;
    highlighted_ = item;
    // FALSE skips the erase: paint fills the whole client area itself.
    InvalidateRect(window_, nullptr, FALSE);
}

int DropDownList::itemAt(LPARAM l) const
{
    const POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    RECT client{};
    GetClientRect(window_, &client);
    // With the capture, presses and moves outside the window arrive too, in client coordinates, so
    // a point outside the client is outside the list.
    if (!PtInRect(&client, at))
        return -1;
    // min keeps a point below the last row on the last item.
    return std::min<int>(static_cast<int>(items_.size()) - 1, at.y / itemHeight_);
}

void DropDownList::paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    RECT client{};
    GetClientRect(window_, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    const HGDIOBJ old = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        RECT row{0, i * itemHeight_, client.right, (i + 1) * itemHeight_};
        const bool current = i == highlighted_;
        if (current)
            FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(current ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        // The text stands 2 pixels in from the row's left edge.
        row.left += 2;
        DrawTextW(dc, items_[static_cast<std::size_t>(i)].c_str(), -1, &row,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, old);
    EndPaint(window_, &ps);
}

LRESULT DropDownList::handle(UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_PAINT: paint(); return 0;
    // A click does not activate the list, so the owner keeps the keyboard.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
        if (const int item = itemAt(l); item >= 0)
            highlight(item);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // A press outside the list closes it, as Windows' own list does.
        if (itemAt(l) < 0)
            close();
        return 0;
    case WM_LBUTTONUP:
        if (const int item = itemAt(l); item >= 0)
            close(item);
        return 0;
    case WM_CAPTURECHANGED:
        // `l` is the window taking the capture: when another window takes it the list closes.
        if (reinterpret_cast<HWND>(l) != window_)
            close();
        return 0;
    default: return DefWindowProcW(window_, message, w, l);
    }
}

LRESULT CALLBACK DropDownList::procedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    auto* list = reinterpret_cast<DropDownList*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages before the pointer is set, or to a window it does not own, go to the default
    // procedure.
    if (!list || list->window_ != window)
        return DefWindowProcW(window, message, w, l);
    return list->handle(message, w, l);
}

// --- The hover hint -----------------------------------------------------------------------

HoverHint::HoverHint(HWND owner)
{
    registerClass(hintClass, &HoverHint::procedure, CS_DROPSHADOW);
    window_ = createPopup(hintClass, owner, this, WS_BORDER);
}

HoverHint::~HoverHint() { DestroyWindow(window_); }

void HoverHint::show(const std::wstring& text, POINT screenPoint, HFONT font)
{
    text_ = text;
    font_ = font;
    HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, font);
    RECT extent{0, 0, 0, 0};
    // DT_CALCRECT draws nothing: it widens `extent` to the text's size in this font.
    DrawTextW(screen, text.c_str(), -1, &extent, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    const int margin = 3;
    // Below the pointer's arrow, as Windows places its own tips.
    SetWindowPos(
        window_, HWND_TOPMOST, screenPoint.x, screenPoint.y + GetSystemMetrics(SM_CYCURSOR) / 2 + 4,
        extent.right + 2 * margin + 2, extent.bottom + 2 * margin, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Repainted even when the size is unchanged, so the new text shows.
    InvalidateRect(window_, nullptr, TRUE);
}

void HoverHint::hide() { ShowWindow(window_, SW_HIDE); }

LRESULT CALLBACK HoverHint::procedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    auto* hint = reinterpret_cast<HoverHint*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Checked before the pointer, so even a click during creation does not activate the hint.
    if (message == WM_MOUSEACTIVATE)
        return MA_NOACTIVATE;
    if (message != WM_PAINT || !hint)
        return DefWindowProcW(window, message, w, l);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
    const HGDIOBJ old = SelectObject(dc, hint->font_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    DrawTextW(dc, hint->text_.c_str(), -1, &client,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    EndPaint(window, &ps);
    return 0;
}

} // namespace platform
