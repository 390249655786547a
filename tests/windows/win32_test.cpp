// The Windows plumbing, run under Wine here: the shipped fonts stand in for the ones the
// windows name, at the table's size, and the command line reaches the program in UTF-8.

#include "platform/control.h"
#include "platform/font_substitutions.h"
#include "platform/form.h"
#include "platform/win32/gdi_painter.h"
#include "platform/win32/text_runs.h"
#include "platform/replay/windows_text.h"
#include "platform/win32/console.h"
#include "platform/win32/win32_fonts.h"
#include "text/utf16.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::Font;

// Set in a child that the arguments test starts: it writes its UTF-8 arguments there.
constexpr wchar_t echoVariable[] = L"ORVANTA_ECHO_ARGUMENTS";

bool installed(const std::string& family)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    const std::wstring name = text::wideOf(family);
    name.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
            *reinterpret_cast<bool*>(found) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

struct Drawn {
    std::string face;
    int emPixels; // the height of the em square: what a point size sets
    int weight;   // as the face has it
};

Drawn drawnWith(const Font& font, int dpi)
{
    HFONT created = platform::createFont(font, dpi);
    LOGFONTW asked{};
    GetObjectW(created, sizeof asked, &asked);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ before = SelectObject(dc, created);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, before);
    DeleteDC(dc);
    DeleteObject(created);
    return {text::utf8Of(face), static_cast<int>(-asked.lfHeight), static_cast<int>(metrics.tmWeight)};
}

TEST(ShippedFonts, EachFaceOfTheGameIsDrawnInItsLookAlikeAtTheTablesSize)
{
    // Named faces present before the shipped fonts load: Windows has some of them.
    const struct {
        Font font;
        int dpi;
        std::string lookAlike; // as GDI names the shipped face
        int lookAlikeEm;       // with the table's size factor
        int namedEm;
        // The face's own weight: Roboto Slab's bold for extra bold, Bebas Neue's bold file
        // as it is, TeX Gyre Chorus's medium emboldened (as fontconfig does it on Linux).
        int lookAlikeWeight;
    } cases[] = {
        {Font::of("Rockwell Extra Bold", 14.25F, 800), 96, "Roboto Slab", 19, 19, 700},
        {Font::of("Showcard Gothic", 48, 700, false, true), 96, "Bebas Neue Bold", 64, 64, 400},
        {Font::of("Monotype Corsiva", 48, 700, true), 96, "TeXGyreChorus", 64, 64, 700},
        {Font::of("Ravie", 18), 96, "Leckerli One", 19, 24, 400},
        {Font::of("Ravie", 18), 144, "Leckerli One", 29, 36, 400},
        {Font::of("Times New Roman", 12), 96, "Liberation Serif", 16, 16, 400},
        {Font::of("MS Sans Serif", 18, 700), 96, "Liberation Sans", 23, 24, 700},
        {Font{}, 96, "Liberation Sans", 10, 11, 400},
    };
    std::vector<bool> namedInstalled;
    for (const auto& c : cases)
        namedInstalled.push_back(installed(c.font.Name));
    platform::loadShippedFonts();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const Drawn drawn = drawnWith(c.font, c.dpi);
        const std::string what = c.font.Name + " at " + std::to_string(c.dpi) + " dpi";
        EXPECT_EQ(drawn.face, namedInstalled[i] ? c.font.Name : c.lookAlike) << what;
        EXPECT_EQ(drawn.emPixels, namedInstalled[i] ? c.namedEm : c.lookAlikeEm) << what;
        if (!namedInstalled[i]) {
            EXPECT_EQ(drawn.weight, c.lookAlikeWeight) << what;
        }
    }
}

TEST(ShippedFonts, TheLastLookAlikesShipToo)
{
    platform::loadShippedFonts();
    for (const platform::FontSubstitution& s : platform::fontSubstitutions())
        EXPECT_TRUE(installed(std::string(s.lookAlikes.back()))) << s.family;
}

// Starts this program again on `commandLine` and returns the arguments it read; `failure`
// says why there are none.
std::vector<std::string> argumentsOfChild(const std::wstring& commandLine, std::string& failure)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    wchar_t file[MAX_PATH];
    GetTempFileNameW(folder, L"arg", 0, file);
    SetEnvironmentVariableW(echoVariable, file);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    std::wstring writable = commandLine;
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const bool started = CreateProcessW(self, writable.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &startup, &child);
    SetEnvironmentVariableW(echoVariable, nullptr);
    std::vector<std::string> lines;
    if (!started)
        failure = "CreateProcessW failed: error " + std::to_string(GetLastError());
    if (started) {
        WaitForSingleObject(child.hProcess, INFINITE);
        DWORD status = 0;
        GetExitCodeProcess(child.hProcess, &status);
        failure = "the child ended with status " + std::to_string(status);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
        std::ifstream echoed(file, std::ios::binary);
        for (std::string line; std::getline(echoed, line);)
            lines.push_back(line);
    }
    DeleteFileW(file);
    return lines;
}

TEST(Utf8Arguments, ANonAsciiCommandLineRoundTrips)
{
    std::string failure;
    const std::vector<std::string> arguments =
        argumentsOfChild(L"\"C:\\Spiele\\Zo\u00eb\\orvanta.exe\" --name \"Zo\u00eb \u674e\" "
                         L"--record C:\\tmp\\\U0001F3C0.replay \u00e9t\u00e9",
                         failure);
    const std::vector<std::string> expected{"C:\\Spiele\\Zo\xc3\xab\\orvanta.exe",
                                            "--name",
                                            "Zo\xc3\xab \xe6\x9d\x8e",
                                            "--record",
                                            "C:\\tmp\\\xf0\x9f\x8f\x80.replay",
                                            "\xc3\xa9t\xc3\xa9"};
    EXPECT_EQ(arguments, expected) << failure;
}

TEST(Utf8Arguments, SplitAsWindowsSplitsACommandLine)
{
    const struct {
        const wchar_t* commandLine;
        std::vector<std::string> arguments;
    } cases[] = {
        {L"orvanta.exe", {"orvanta.exe"}},
        {L"orvanta.exe \"a b\" c", {"orvanta.exe", "a b", "c"}},
        {L"orvanta.exe a\\\"b \"\"", {"orvanta.exe", "a\"b", ""}},
        {L"orvanta.exe \u00df", {"orvanta.exe", "\xc3\x9f"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::utf8Arguments(c.commandLine), c.arguments) << text::utf8Of(c.commandLine);
}

// --- A name the game's fonts cannot show ------------------------------------------------

// The board's name label and the end screen's name box, in their fonts.
class NameForm : public platform::Form {
public:
    static constexpr int width = 266, height = 80; // pixels

    NameForm() : Form("NameForm", width * platform::twipsPerPixel, height * platform::twipsPerPixel)
    {
        label.font = Font::of("Rockwell Extra Bold", 12, 800);
        box.font = Font::of("Rockwell Extra Bold", 12, 800);
    }
    platform::Label label{*this, "label", 0, 0, width * platform::twipsPerPixel,
                          height / 2 * platform::twipsPerPixel};
    platform::TextBox box{*this, "box", 0, height / 2 * platform::twipsPerPixel,
                          width * platform::twipsPerPixel, height / 2 * platform::twipsPerPixel};
};

// The form's pixels, painted at 96 dpi.
std::vector<std::uint32_t> painted(const platform::Form& form, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ before = SelectObject(dc, bitmap);
    platform::paintForm(dc, form, 96, {});
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> pixels(first, first + static_cast<std::size_t>(width) * height);
    SelectObject(dc, before);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

// Pixels of the rows [top, bottom) that differ between two paintings.
int differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
              int width, int top, int bottom)
{
    int count = 0;
    for (std::size_t i = static_cast<std::size_t>(top) * width;
         i < static_cast<std::size_t>(bottom) * width; ++i)
        count += a[i] != b[i];
    return count;
}

std::vector<std::uint32_t> paintedWithName(NameForm& form, const std::string& name)
{
    form.label.Caption = name;
    form.box.Text = name;
    return painted(form, NameForm::width, NameForm::height);
}

// Run in a prefix that has a CJK font among the system's, as a player's Windows has.
TEST(FallbackFonts, WhatTheGamesFontsLackOfANameIsDrawnInASystemFaceThatHasIt)
{
    platform::loadShippedFonts();
    NameForm form;
    const platform::TextFont font{platform::fontFor(form.label.font, 96), form.label.font, 96};
    const int width = NameForm::width, half = NameForm::height / 2;
    HDC dc = CreateCompatibleDC(nullptr);
    const struct {
        std::string name;       // its last character is the one looked at
        std::size_t fellBack;   // runs in a face of the system's
    } cases[] = {
        {"Ann", 0},
        {"\xc3\x98rjan Zo\xc3\xab", 0},         // Latin letters the game's font has
        {"\xe5\xae\x89\xe5\xa8\x9c", 1},        // a Chinese name
        {"Ann \xe5\xae\x89", 1},                // Latin and Chinese: the Latin stays
        {"\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89", 1}, // Japanese kana
    };
    for (const auto& c : cases) {
        const std::wstring name = text::wideOf(c.name);
        const std::vector<platform::FontRun> runs = platform::fontRuns(dc, font, name);
        EXPECT_EQ(std::ranges::count_if(runs, [&](const auto& run) { return run.font != font.own; }),
                  c.fellBack)
            << c.name;
        // The last character leaves ink of its own on the label and in the box.
        const std::vector<std::uint32_t> whole = paintedWithName(form, c.name);
        const std::vector<std::uint32_t> cut =
            paintedWithName(form, text::utf8Of(name.substr(0, name.size() - 1)));
        EXPECT_GT(differing(whole, cut, width, 0, half), 15) << c.name << " on the label";
        EXPECT_GT(differing(whole, cut, width, half, 2 * half), 15) << c.name << " in the box";
        // The caret steps over each character, as wide as it is drawn.
        form.box.Text = c.name;
        for (std::size_t i = 1; i <= name.size(); ++i)
            EXPECT_GT(platform::caretOffset(dc, form.box, i, 96),
                      platform::caretOffset(dc, form.box, i - 1, 96))
                << c.name << " before unit " << i;
    }
    DeleteDC(dc);
}
} // namespace

int main(int argc, char* argv[])
{
    if (wchar_t file[MAX_PATH]; GetEnvironmentVariableW(echoVariable, file, MAX_PATH) > 0) {
        std::ofstream echoed(file, std::ios::binary);
        for (const std::string& argument : platform::utf8Arguments())
            echoed << argument << '\n';
        return echoed ? 0 : 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
