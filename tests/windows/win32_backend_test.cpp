// The Win32 backend on a real (Wine's) desktop: windows where and as the model has them,
// message boxes inside handlers while the timers go on, and the program's end.

#include "platform/control.h"
#include "platform/form.h"
#include "platform/msgbox.h"
#include "platform/program.h"
#include "platform/region.h"
#include "platform/runtime_error.h"
#include "platform/timer.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_window.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform;

class TestForm : public Form {
public:
    TestForm(int widthPixels, int heightPixels)
        : Form("TestForm", widthPixels * twipsPerPixel, heightPixels * twipsPerPixel)
    {
    }
};

HWND windowOf(const Form& form) { return dynamic_cast<Win32Window&>(*form.peer()).handle(); }

// The desktop's scale (tests/windows/at_scale.sh sets it; Wine gives every monitor one).
int desktopDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// A length of the model's pixels on a monitor of `dpi`.
int atScale(int logical, int dpi) { return MulDiv(logical, dpi, 96); }

// A shape as a window drawn at `dpi` is cut to.
std::vector<Rect> atScale(const Region& shape, int dpi)
{
    std::vector<Rect> rects = shape.rects();
    for (Rect& r : rects)
        r = {atScale(r.left, dpi), atScale(r.top, dpi), atScale(r.right, dpi),
             atScale(r.bottom, dpi)};
    return rects;
}

POINT workAreaCorner()
{
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return {area.left, area.top};
}

// The window's region as rectangles, in the order Windows keeps them.
std::vector<Rect> windowRegion(HWND window)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    std::vector<Rect> rects;
    if (GetWindowRgn(window, region) != ERROR) {
        const DWORD size = GetRegionData(region, 0, nullptr);
        std::vector<unsigned char> data(size);
        auto* header = reinterpret_cast<RGNDATA*>(data.data());
        GetRegionData(region, size, header);
        const auto* r = reinterpret_cast<const RECT*>(header->Buffer);
        for (DWORD i = 0; i < header->rdh.nCount; ++i)
            rects.push_back({r[i].left, r[i].top, r[i].right, r[i].bottom});
    }
    DeleteObject(region);
    return rects;
}

// A disc of radius r, as the ball's shape is one: a band for every row.
Region disc(int r)
{
    Region region;
    for (int y = 0; y < 2 * r; ++y) {
        const double dy = y + 0.5 - r;
        const int half = static_cast<int>(std::sqrt(r * r - dy * dy));
        region = region.united(Region::rectangle({r - half, y, r + half, y + 1}));
    }
    return region;
}

// Each test is one program on the backend, as the game runs on it.
class Win32BackendTest : public ::testing::Test {
protected:
    Win32Backend backend{GetModuleHandleW(nullptr)};
    Program program{backend};
};

struct PlaceCase {
    const char* what;
    int left, top, width, height; // logical pixels, from the work area's corner
    Region shape;
};

TEST_F(Win32BackendTest, WindowsStandWhereTheModelHasThemCutToItsShape)
{
    const std::vector<PlaceCase> cases{
        {"a rectangle", 100, 120, 64, 48, Region::rectangle({0, 0, 64, 48})},
        {"a disc of many bands", 300, 200, 64, 64, disc(32)},
        {"two runs in a band", 10, 10, 40, 20,
         Region::rectangle({0, 0, 10, 20}).united(Region::rectangle({30, 0, 40, 20}))},
        // Windows lets a pop-up stand past the screen's edge: the ball above the top.
        {"partly above the top edge", 200, -40, 64, 64, disc(32)},
        {"nothing left of it", 50, 50, 30, 30, Region()},
    };
    const POINT corner = workAreaCorner();
    const int dpi = desktopDpi();
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(dpi) + " dpi");
        TestForm form(c.width, c.height);
        form.Left = static_cast<float>(c.left) * twipsPerPixel;
        form.Top = static_cast<float>(c.top) * twipsPerPixel;
        form.keptOnScreen = false;
        program.dispatch([&] {
            form.Show();
            form.setShape(c.shape);
        });
        backend.settle();
        const HWND window = windowOf(form);
        RECT placed{};
        GetWindowRect(window, &placed);
        EXPECT_EQ(placed.left, corner.x + atScale(c.left, dpi));
        EXPECT_EQ(placed.top, corner.y + atScale(c.top, dpi));
        EXPECT_EQ(placed.right - placed.left, atScale(c.width, dpi));
        EXPECT_EQ(placed.bottom - placed.top, atScale(c.height, dpi));
        EXPECT_EQ(windowRegion(window), atScale(c.shape, dpi));
        EXPECT_TRUE(IsWindowVisible(window));
        program.dispatch([&] { form.Hide(); });
    }
}

// The pointer over a window drawn at the desktop's scale reaches the model in its pixels.
TEST_F(Win32BackendTest, ThePointerReachesTheModelInItsOwnPixels)
{
    const int dpi = desktopDpi();
    TestForm form(80, 60);
    Image picture(form, "Picture", 0, 0, 80 * twipsPerPixel, 60 * twipsPerPixel);
    std::vector<std::pair<float, float>> heard;
    picture.onMouseMove = [&](int, int, float x, float y) { heard.emplace_back(x, y); };
    program.dispatch([&] { form.Show(); });
    backend.settle();
    const int x = atScale(30, dpi), y = atScale(20, dpi);
    SendMessageW(windowOf(form), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    backend.settle();
    ASSERT_FALSE(heard.empty());
    EXPECT_FLOAT_EQ(heard.back().first, 30 * twipsPerPixel) << dpi << " dpi";
    EXPECT_FLOAT_EQ(heard.back().second, 20 * twipsPerPixel) << dpi << " dpi";
}

// A window that no monitor would show where it first stands (after the monitors changed,
// its place may lie on one that has gone) is brought onto the work area; moved off later
// by the game, it goes where the game has it.
TEST_F(Win32BackendTest, AWindowFirstPlacedOffEveryMonitorIsBroughtOntoTheWorkArea)
{
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const int farAway = 20000;
    TestForm form(40, 30);
    form.keptOnScreen = false;
    form.Left = static_cast<float>(farAway) * twipsPerPixel;
    form.Top = static_cast<float>(farAway) * twipsPerPixel;
    program.dispatch([&] { form.Show(); });
    backend.settle();
    RECT placed{};
    GetWindowRect(windowOf(form), &placed);
    EXPECT_EQ(placed.left, area.right - 40);
    EXPECT_EQ(placed.top, area.bottom - 30);

    program.dispatch([&] { form.Left = static_cast<float>(farAway + 1) * twipsPerPixel; });
    backend.settle();
    GetWindowRect(windowOf(form), &placed);
    EXPECT_EQ(placed.left, area.left + farAway + 1);
}

TEST_F(Win32BackendTest, AMoveInAHandlerReachesTheWindowOnceTheRoundIsOver)
{
    TestForm form(20, 20);
    form.keptOnScreen = false;
    program.dispatch([&] {
        form.Show();
        for (int step = 1; step <= 5; ++step)
            form.Left = static_cast<float>(step * 10) * twipsPerPixel;
    });
    backend.settle();
    RECT placed{};
    GetWindowRect(windowOf(form), &placed);
    EXPECT_EQ(placed.left, workAreaCorner().x + 50);
}

// A window with a name to type and a button to press, as the entry screen has.
class EntryForm : public TestForm {
public:
    EntryForm() : TestForm(200, 100)
    {
        nameLabel.accessKeyTarget = &name;
        name.TabIndex = 0;
        name.MaxLength = 10;
        play.TabIndex = 1;
        play.onClick = [this] { ++presses; };
    }

    Label nameLabel{*this, "Label1", 0, 0, 600, 300, "&Name"};
    TextBox name{*this, "Text1", 0, 300, 1500, 300};
    CommandButton play{*this, "Command1", 0, 900, 1500, 450, "Play"};
    int presses = 0;
};

struct Message {
    UINT message;
    WPARAM w;
    LPARAM l = 0;
};
constexpr LPARAM altHeld = 1 << 29; // a system key's context code

Message typed(wchar_t unit) { return {WM_CHAR, unit}; }
Message key(WPARAM key) { return {WM_KEYDOWN, key}; }
// Not a message: a shift key held down (or let go) for the messages after it.
Message hold(BYTE shiftKey, bool down = true) { return {WM_NULL, shiftKey, down}; }
std::vector<Message> typedText(const wchar_t* text)
{
    std::vector<Message> messages;
    for (; *text; ++text)
        messages.push_back(typed(*text));
    return messages;
}
std::vector<Message> operator+(std::vector<Message> a, const std::vector<Message>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void holdKey(BYTE shiftKey, bool down)
{
    BYTE state[256];
    GetKeyboardState(state);
    state[shiftKey] = down ? 0x80 : 0;
    SetKeyboardState(state);
}

struct KeyCase {
    const char* what;
    std::vector<Message> messages;
    std::string text;
    const char* focused;
    int presses;
};

// The keys as Windows sends them to the window that has the keyboard, through the model:
// its decisions (Tab, Return on a button, access keys) and the text box's editing.
TEST_F(Win32BackendTest, KeysReachTheModelAndTheFocusedTextBox)
{
    const std::vector<KeyCase> cases{
        {"typing", {typed('A'), typed('n'), typed('n')}, "Ann", "Text1", 0},
        {"Backspace", {typed('A'), typed('b'), key(VK_BACK)}, "A", "Text1", 0},
        {"the caret moves", {typed('a'), typed('c'), key(VK_LEFT), typed('b')}, "abc", "Text1", 0},
        {"Home and Delete",
         {typed('x'), typed('a'), key(VK_HOME), key(VK_DELETE)},
         "a",
         "Text1",
         0},
        {"beyond Latin-1, a surrogate pair",
         {typed(0x00E9), typed(0xD83C), typed(0xDFC0)},
         "\xC3\xA9\xF0\x9F\x8F\x80",
         "Text1",
         0},
        {"Tab, then Return on the button", {key(VK_TAB), key(VK_RETURN)}, "", "Command1", 1},
        {"Space on the button", {key(VK_TAB), typed(' ')}, "", "Command1", 1},
        {"an access key takes the focus back",
         {key(VK_TAB), {WM_SYSKEYDOWN, 'N', altHeld}, typed('z')},
         "z",
         "Text1",
         0},
        {"a full box refuses a keystroke at its start",
         typedText(L"ABCDEFGHIJ") + std::vector{key(VK_HOME), typed('z'), typed('z')}, "ABCDEFGHIJ",
         "Text1", 0},
        {"Shift+Home selects, a character replaces the selection",
         typedText(L"Ann Lee") +
             std::vector{hold(VK_SHIFT), key(VK_HOME), hold(VK_SHIFT, false), typed('B')},
         "B", "Text1", 0},
        {"Ctrl+A and Ctrl+C copy, Ctrl+V pastes, Ctrl+Z undoes the paste",
         typedText(L"Ann") + std::vector{hold(VK_CONTROL), key('A'), key('C'), key(VK_END),
                                         key('V'), key('V'), key('Z'), hold(VK_CONTROL, false)},
         "AnnAnn", "Text1", 0},
        {"Shift+Delete cuts, Shift+Insert pastes",
         typedText(L"Ann") + std::vector{hold(VK_SHIFT), key(VK_LEFT), key(VK_DELETE),
                                         hold(VK_SHIFT, false), key(VK_HOME), hold(VK_SHIFT),
                                         key(VK_INSERT), hold(VK_SHIFT, false)},
         "nAn", "Text1", 0},
    };
    EntryForm form;
    program.dispatch([&] { form.Show(); });
    const HWND window = windowOf(form);
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        program.dispatch([&] {
            form.name.Text = "";
            form.focusControl(&form.name);
        });
        form.presses = 0;
        for (const Message& m : c.messages) {
            if (m.message == WM_NULL) {
                holdKey(static_cast<BYTE>(m.w), m.l != 0);
                continue;
            }
            PostMessageW(window, m.message, m.w, m.l);
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        EXPECT_EQ(form.name.Text.get(), c.text);
        ASSERT_NE(form.focusedControl(), nullptr);
        EXPECT_EQ(form.focusedControl()->name(), c.focused);
        EXPECT_EQ(form.presses, c.presses);
    }
}

struct BoxCase {
    const char* what;
    int style;
    UINT message; // what the answering timer sends the box
    WPARAM key;
    int answer;
};

// A handler asks; a timer of the same program answers the box once another timer has
// ticked twenty times meanwhile, so the answer proves that the ticks went on.
TEST_F(Win32BackendTest, AMessageBoxLetsTheTimersTickAndGivesTheAnswer)
{
    const std::vector<BoxCase> cases{
        {"OK with Return", msgbox::okOnly, WM_KEYDOWN, VK_RETURN, msgbox::ok},
        // Windows answers OK; Wine 8 answers Cancel, a button the box does not have.
        {"OK with Escape", msgbox::okOnly, WM_KEYDOWN, VK_ESCAPE, msgbox::ok},
        {"Yes by default", msgbox::yesNo, WM_KEYDOWN, VK_RETURN, msgbox::yes},
        {"No by default", msgbox::yesNo + msgbox::exclamation + msgbox::defaultButton2, WM_KEYDOWN,
         VK_RETURN, msgbox::no},
    };
    TestForm form(10, 10);
    Timer counter(form, "counter", 10, false);
    Timer answerer(form, "answerer", 10, false);
    int ticks = 0;
    const BoxCase* asked = nullptr;
    counter.onTimer = [&] { ++ticks; };
    answerer.onTimer = [&] {
        const HWND box = Win32Backend::openBox();
        if (ticks >= 20 && box && asked)
            PostMessageW(box, asked->message, asked->key, 0);
    };
    program.dispatch([&] { form.Load(); });
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        ticks = 0;
        asked = &c;
        int answer = -1;
        program.dispatch([&] {
            counter.Enabled = true;
            answerer.Enabled = true;
            answer = MsgBox("A question", c.style, "Test");
            counter.Enabled = false;
            answerer.Enabled = false;
        });
        EXPECT_EQ(answer, c.answer);
        EXPECT_GE(ticks, 20);
        EXPECT_EQ(Win32Backend::openBox(), nullptr);
    }
}

// The ball takes the focus a moment after each knock: a question open meanwhile keeps the
// keyboard, or the player's answer would go to the window it disables.
TEST_F(Win32BackendTest, AWindowAskingForTheFocusLeavesTheOpenBoxTheKeyboard)
{
    TestForm form(40, 40);
    Timer taker(form, "taker", 10, false);
    int ticks = 0;
    HWND box = nullptr;
    HWND foreground = nullptr;
    bool keyboardOnTheBox = false;
    taker.onTimer = [&] {
        box = Win32Backend::openBox();
        if (!box)
            return;
        if (++ticks == 3)
            form.SetFocus();
        if (ticks == 6) {
            foreground = GetForegroundWindow();
            const HWND focused = GetFocus();
            keyboardOnTheBox = focused == box || IsChild(box, focused);
            PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
        }
    };
    program.dispatch([&] {
        form.Show();
        form.SetFocus();
        taker.Enabled = true;
        MsgBox("A question", msgbox::okOnly, "Test");
        taker.Enabled = false;
    });
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(foreground, box);
    EXPECT_TRUE(keyboardOnTheBox);
}

TEST_F(Win32BackendTest, TheProgramsEndClosesTheOpenBox)
{
    TestForm form(10, 10);
    Timer ender(form, "ender", 50, true);
    ender.onTimer = [&] {
        if (Win32Backend::openBox())
            Program::current().end(3);
    };
    bool returned = false;
    program.dispatch([&] {
        form.Load();
        MsgBox("Never answered", msgbox::yesNo, "Test");
        returned = true; // the box's end leaves the handler instead
    });
    EXPECT_FALSE(returned);
    EXPECT_TRUE(program.ended());
    EXPECT_EQ(program.exitStatus(), 3);
    EXPECT_TRUE(backend.hasQuit());
    EXPECT_EQ(Win32Backend::openBox(), nullptr);
}

// A run-time error stops every timer, so the box is answered from another thread, as the
// player would.
TEST_F(Win32BackendTest, ARunTimeErrorShowsItsBoxAndEndsWithStatusOne)
{
    std::wstring shown;
    std::thread player([&shown] {
        for (int tries = 0; tries < 1000; ++tries) {
            if (const HWND box = FindWindowW(L"#32770", L"Orvanta Basketball")) {
                wchar_t text[256] = {};
                GetDlgItemTextW(box, 0xFFFF, text, 256); // the box's prompt
                shown = text;
                PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
                return;
            }
            Sleep(10);
        }
    });
    program.dispatch([] { throw overflowError(); });
    player.join();
    EXPECT_EQ(shown, L"Run-time error '6':\n\nOverflow");
    EXPECT_TRUE(program.ended());
    EXPECT_EQ(program.exitStatus(), 1);
    EXPECT_TRUE(backend.hasQuit());
}

// --- The desktop changing under the game ---------------------------------------------------
// Run in a Wine virtual desktop (tests/windows/virtual_desktop.sh), whose resolution a
// program may change as on Windows; Wine does not announce an X screen resized under it.

RECT systemWorkArea()
{
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// Lets Windows deliver what the change sent or posted, then the round end's moves.
void deliverMessages(Win32Backend& backend)
{
    MSG message;
    for (int round = 0; round < 10; ++round) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
    backend.settle();
}

bool setResolution(int width, int height)
{
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    return ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr) == DISP_CHANGE_SUCCESSFUL;
}

// As a taskbar's owner does. SPIF_SENDCHANGE broadcasts WM_SETTINGCHANGE on Windows; Wine 8
// sends nothing, so the test sends what Windows would.
bool setWorkArea(RECT area)
{
    if (!SystemParametersInfoW(SPI_SETWORKAREA, 0, &area, SPIF_SENDCHANGE))
        return false;
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0, SMTO_ABORTIFHUNG,
                        1000, &ignored);
    return true;
}

// Each case changes the desktop from the virtual desktop's whole 1024×768, and puts it back.
struct DesktopChange {
    const char* what;
    std::function<bool()> change;
    RECT workArea;   // after the change
    int boardBottom; // where the board docked at the old bottom stands after it
    std::function<void()> undo;
};

class Win32DesktopChanges : public Win32BackendTest {};

// The model's screen (what the ball bounces in) is the new work area, in logical pixels. A
// window docked at the bottom of the old work area, as the score board is, that no monitor
// shows any more is brought back onto the new one; one that a monitor still shows stays
// where the game has it. Wine 8 leaves SPI_GETWORKAREA as it was at a
// change of resolution, and the monitor's work area as it was at a change of the work area.
TEST_F(Win32DesktopChanges, TheGameFollowsWhatWindowsAnnounces)
{
    const RECT whole{0, 0, 1024, 768};
    const RECT start = systemWorkArea();
    ASSERT_TRUE(EqualRect(&whole, &start)) << "not the virtual desktop expected";
    const std::vector<DesktopChange> cases{
        {"a smaller resolution (WM_DISPLAYCHANGE)",
         [] { return setResolution(800, 600); },
         {0, 0, 800, 600},
         600,
         [] { ChangeDisplaySettingsExW(nullptr, nullptr, nullptr, 0, nullptr); }},
        {"a taskbar 200 pixels high (WM_SETTINGCHANGE, SPI_SETWORKAREA)",
         [] {
             return setWorkArea({0, 0, 1024, 568});
         },
         {0, 0, 1024, 568},
         768,
         [whole] { setWorkArea(whole); }},
    };
    for (const DesktopChange& c : cases) {
        SCOPED_TRACE(c.what);
        const int height = 89;
        TestForm board(281, height);
        board.keptOnScreen = false;
        board.Left = 0;
        board.Top = static_cast<float>(backend.screenLayout().height - height) * twipsPerPixel;
        program.dispatch([&] { board.Show(); });
        backend.settle();

        ASSERT_TRUE(c.change()) << "the desktop refused the change";
        deliverMessages(backend);
        EXPECT_EQ(backend.screenLayout().width, c.workArea.right - c.workArea.left);
        EXPECT_EQ(backend.screenLayout().height, c.workArea.bottom - c.workArea.top);
        RECT placed{};
        GetWindowRect(windowOf(board), &placed);
        EXPECT_EQ(placed.left, c.workArea.left);
        EXPECT_EQ(placed.bottom, c.boardBottom);
        EXPECT_TRUE(IsWindowVisible(windowOf(board)));

        c.undo();
        deliverMessages(backend);
        EXPECT_EQ(backend.screenLayout().height, whole.bottom);
        program.dispatch([&] { board.Hide(); });
    }
}

// On all monitors the model's screen holds every monitor's work area, the primary's
// first, and follows a change of it as the screen does (Wine shows one monitor).
TEST_F(Win32DesktopChanges, OnAllMonitorsTheScreenHoldsEveryMonitorsWorkArea)
{
    backend.playOnAllMonitors();
    const ScreenLayout& screen = backend.screenLayout();
    ASSERT_EQ(screen.areas.size(), static_cast<std::size_t>(GetSystemMetrics(SM_CMONITORS)));
    EXPECT_EQ(screen.areas.front(), (ScreenArea{0, 0, 1024, 768}));
    EXPECT_EQ(screen.width, 1024);

    ASSERT_TRUE(setWorkArea({0, 0, 1024, 568})) << "the desktop refused the change";
    deliverMessages(backend);
    EXPECT_EQ(backend.screenLayout().areas.front(), (ScreenArea{0, 0, 1024, 568}));
    EXPECT_EQ(backend.screenLayout().height, 568);
    setWorkArea({0, 0, 1024, 768});
    deliverMessages(backend);
}

} // namespace
