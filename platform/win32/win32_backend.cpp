#include "platform/win32/win32_backend.h"

#include "platform/form.h"
#include "platform/msgbox.h"
#include "platform/program.h"
#include "platform/tick_statistics.h"
#include "platform/win32/precise_wake.h"
#include "platform/win32/win32_window.h"
#include "text/utf16.h"

#include <algorithm>

namespace platform {

namespace {

constexpr wchar_t ownerClass[] = L"OrvantaOwner";
constexpr wchar_t boxClass[] = L"#32770"; // a dialog, as MessageBoxW makes one
constexpr UINT terminationMessage = WM_APP + 2;
// Posted at a change of the displays: the model sees its new screen between two events.
constexpr UINT screenMessage = WM_APP + 3;

HWND terminationTarget = nullptr;

// On the console's own thread: the message loop does the work.
BOOL WINAPI onConsoleControl(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    PostMessageW(terminationTarget, terminationMessage, 0, 0);
    return TRUE;
}

HICON loadIcon(HINSTANCE instance, int size)
{
    // Resource 1, where the build gave the program one.
    return static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

} // namespace

Win32Backend::Win32Backend(HINSTANCE instance)
    : instance_(instance),
      timers_([this](std::function<void()> onWake) { return wakeUp(std::move(onWake)); },
              TickStatistics::instance()),
      largeIcon_(loadIcon(instance, GetSystemMetrics(SM_CXICON))),
      smallIcon_(loadIcon(instance, GetSystemMetrics(SM_CXSMICON)))
{
    WNDCLASSEXW definition{};
    definition.cbSize = sizeof definition;
    definition.lpfnWndProc = &Win32Backend::ownerProcedure;
    definition.hInstance = instance;
    definition.hIcon = largeIcon_;
    definition.hIconSm = smallIcon_;
    definition.lpszClassName = ownerClass;
    RegisterClassExW(&definition);
    // A top-level window, never shown: it owns the windows kept off the taskbar, and
    // hears of the work area and the displays changing, as every top-level window does.
    owner_ = CreateWindowExW(0, ownerClass, L"Orvanta Basketball", WS_POPUP, 0, 0, 0, 0, nullptr,
                             nullptr, instance, this);
    SetWindowLongPtrW(owner_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    timers_.onRoundEnd = [this] { settle(); };
    screen_ = desktopScreen();
}

Win32Backend::~Win32Backend()
{
    if (const TickStatistics* statistics = TickStatistics::instance())
        statistics->report();
    SetWindowLongPtrW(owner_, GWLP_USERDATA, 0);
    DestroyWindow(owner_);
    for (HICON icon : {largeIcon_, smallIcon_})
        if (icon)
            DestroyIcon(icon);
}

std::unique_ptr<FormPeer> Win32Backend::createFormPeer(Form& form)
{
    return std::make_unique<Win32Window>(form, *this);
}

std::unique_ptr<TimerPeer> Win32Backend::createTimerPeer(Timer& timer)
{
    return timers_.createPeer(timer);
}

void Win32Backend::runUntil(const std::function<bool()>& done)
{
    while (!quit_ && !done()) {
        settle();
        MSG message;
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            // Someone posted WM_QUIT: pass it on to the loops outside this one.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int Win32Backend::exec()
{
    runUntil([] { return false; });
    return status_;
}

void Win32Backend::settle()
{
    for (Win32Window* window : windows_)
        window->applyGeometry();
    timers_.settle();
}

// The box belongs to the game's active window, so that it stays above the game and the
// player cannot reach behind it; with no window of the game shown, it stands above all.
HWND Win32Backend::ownerForBox() const
{
    const HWND active = GetActiveWindow();
    for (auto window = windows_.rbegin(); window != windows_.rend(); ++window)
        if ((*window)->handle() == active && (*window)->visible())
            return active;
    for (auto window = windows_.rbegin(); window != windows_.rend(); ++window)
        if ((*window)->visible())
            return (*window)->handle();
    return nullptr;
}

int Win32Backend::messageBox(const MessageBoxRequest& request)
{
    if (quit_)
        return 0;
    settle(); // the ticks go on while the box is open
    const HWND owner = ownerForBox();
    // The style is the platform's own: buttons, icon and default button as the game asks.
    UINT style = static_cast<UINT>(request.style) | MB_SETFOREGROUND;
    if (!owner)
        style |= MB_TOPMOST;
    const std::wstring prompt = text::wideOf(request.prompt);
    const std::wstring title = text::wideOf(request.title);
    ++openBoxes_;
    const bool answeredBefore = std::exchange(answeredByReplay_, false);
    int result = 0;
    // MessageBoxW runs its own loop, which dispatches the ticks' messages to their window.
    // A replayed box is answered by its recording alone: one the player closed shows again.
    do {
        result = MessageBoxW(owner, prompt.c_str(), title.c_str(), style);
    } while (replaying() && !quit_ && !answeredByReplay_ && result != 0);
    answeredByReplay_ = answeredBefore;
    --openBoxes_;
    if (quit_)
        return 0;
    // Windows answers Escape on a box of OK alone as OK (Wine 8 as Cancel, which the box
    // does not have): an answer that no button of the box gives is the close answer.
    const auto given = std::find_if(request.buttons.begin(), request.buttons.end(),
                                    [result](const BoxButton& b) { return b.result == result; });
    return given != request.buttons.end() ? result : msgbox::closeAnswer(request.style);
}

HWND Win32Backend::openBox()
{
    // The innermost box is the topmost of this thread's dialogs: EnumWindows goes from the
    // top of the Z order down.
    struct Search {
        DWORD thread;
        HWND found = nullptr;
    } search{GetCurrentThreadId()};
    EnumWindows(
        [](HWND window, LPARAM l) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(l);
            wchar_t name[16] = {};
            if (GetWindowThreadProcessId(window, nullptr) != s.thread ||
                !GetClassNameW(window, name, 16) || std::wstring_view(name) != boxClass)
                return TRUE;
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

ScreenLayout Win32Backend::workAreaSize() const
{
    const SIZE size = desktop_.workAreaSize();
    return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

std::unique_ptr<WakeUp> Win32Backend::wakeUp(std::function<void()> onWake)
{
    return std::make_unique<Win32PreciseWake>(std::move(onWake));
}

bool Win32Backend::answerOpenBox(int result)
{
    if (openBoxes_ == 0)
        return false;
    const HWND box = openBox();
    const HWND button = box ? GetDlgItem(box, result) : nullptr;
    if (!button)
        return false;
    answeredByReplay_ = true;
    SendMessageW(box, WM_COMMAND, MAKEWPARAM(result, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return true;
}

void Win32Backend::beep() { MessageBeep(MB_OK); }

std::string Win32Backend::clipboardText() const
{
    if (!OpenClipboard(owner_))
        return {};
    std::string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = text::utf8Of(std::wstring_view(units));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void Win32Backend::setClipboardText(const std::string& text)
{
    const std::wstring units = text::wideOf(text);
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (units.size() + 1) * sizeof(wchar_t));
    if (!data)
        return;
    auto* copy = static_cast<wchar_t*>(GlobalLock(data));
    std::copy(units.begin(), units.end(), copy);
    copy[units.size()] = L'\0';
    GlobalUnlock(data);
    // The clipboard owns what it is given; what it refuses is ours to free.
    if (!OpenClipboard(owner_)) {
        GlobalFree(data);
        return;
    }
    EmptyClipboard();
    if (!SetClipboardData(CF_UNICODETEXT, data))
        GlobalFree(data);
    CloseClipboard();
}

const ScreenLayout& Win32Backend::screenLayout() const
{
    return replayScreen_ ? *replayScreen_ : screen_;
}

void Win32Backend::quit(int status)
{
    if (quit_)
        return;
    quit_ = true;
    status_ = status;
    for (Win32Window* window : windows_)
        window->hide();
    // Every open box ends, innermost first: each one's loop returns to its caller.
    for (int boxes = openBoxes_; boxes > 0; --boxes)
        if (const HWND box = openBox())
            EndDialog(box, 0);
    PostMessageW(owner_, WM_NULL, 0, 0); // wakes the loop, which sees the end
}

void Win32Backend::replayOn(ScreenLayout recordedScreen, std::function<void()> onEscape)
{
    replayScreen_ = recordedScreen;
    onEscape_ = std::move(onEscape);
    timers_.drive();
}

void Win32Backend::escapeInReplay() const
{
    if (onEscape_)
        onEscape_();
}

void Win32Backend::windowCreated(Win32Window& window) { windows_.push_back(&window); }

void Win32Backend::windowDestroyed(Win32Window& window) { std::erase(windows_, &window); }

void Win32Backend::windowShown(Win32Window& window)
{
    std::erase(windows_, &window);
    windows_.push_back(&window);
}

void Win32Backend::displayChanged()
{
    if (!desktop_.refresh())
        return;
    // Sent messages may come inside a handler that waits on the system: the model's
    // screen changes between two events, where a recording has it.
    PostMessageW(owner_, screenMessage, 0, 0);
    for (Win32Window* window : windows_)
        window->displayChanged();
}

void Win32Backend::followTheScreen() { followScreen(screen_, desktopScreen(), replaying()); }

void Win32Backend::playOnAllMonitors()
{
    allMonitors_ = true;
    screen_ = desktopScreen();
}

ScreenLayout Win32Backend::desktopScreen() const
{
    return allMonitors_ ? ScreenLayout::ofAreas(desktop_.monitorAreas()) : workAreaSize();
}

void Win32Backend::onTermination(std::function<void()> stop)
{
    onTermination_ = std::move(stop);
    terminationTarget = owner_;
    SetConsoleCtrlHandler(&onConsoleControl, TRUE);
}

LRESULT CALLBACK Win32Backend::ownerProcedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    auto* backend = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!backend)
        return DefWindowProcW(window, message, w, l);
    switch (message) {
    case WM_DISPLAYCHANGE: backend->displayChanged(); break;
    case WM_SETTINGCHANGE:
        if (w == SPI_SETWORKAREA)
            backend->displayChanged();
        break;
    case WM_ENDSESSION:
        // Windows may end the process once this returns: the game is filed before.
        if (w && backend->onTermination_)
            backend->onTermination_();
        if (w && backend->onSessionEnd)
            backend->onSessionEnd();
        return 0;
    case terminationMessage:
        if (backend->onTermination_)
            backend->onTermination_();
        return 0;
    case screenMessage: backend->followTheScreen(); return 0;
    default: break;
    }
    return DefWindowProcW(window, message, w, l);
}

void becomePerMonitorAware()
{
    using SetContext = BOOL(WINAPI*)(HANDLE);
    const auto setContext = reinterpret_cast<SetContext>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2; refused, harmlessly, once the manifest set it.
    if (setContext)
        setContext(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4)));
}

} // namespace platform
