#include "platform/win32/win32_fonts.h"

#include "platform/font_substitutions.h"
#include "platform/replay/windows_text.h"
#include "text/utf16.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cwchar>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace {

// Asked for every text drawn: the answer holds for the run, once the shipped fonts are in.
std::map<std::wstring, bool>& knownFamilies()
{
    static std::map<std::wstring, bool> known;
    return known;
}

int CALLBACK stopAtFirst(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool installed(const std::wstring& family)
{
    if (family.empty() || family.size() >= LF_FACESIZE)
        return false;
    auto& known = knownFamilies();
    if (const auto cached = known.find(family); cached != known.end())
        return cached->second;
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(wanted.lfFaceName, family.c_str(), LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, stopAtFirst, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return known.emplace(family, found).first->second;
}

// GDI knows a face by the family in its file's Windows names, which for two shipped files
// is not the family fontconfig reads: Bebas Neue's bold is a family of its own there (drawn
// as it is, never emboldened again), and TeX Gyre Chorus is spelt without spaces.
struct GdiFace {
    std::string_view family;
    std::string_view face;
    int weight; // the weight to ask for, or 0 for the one the model asks
};
constexpr std::array gdiFaces{
    GdiFace{"Bebas Neue", "Bebas Neue Bold", 400},
    GdiFace{"TeX Gyre Chorus", "TeXGyreChorus", 0},
};

GdiFace gdiFaceOf(std::string_view family)
{
    for (const GdiFace& known : gdiFaces)
        if (known.family == family)
            return known;
    return {family, family, 0};
}

// The face a text is drawn in: the first look-alike installed; the last (DejaVu) even when
// none is, so that GDI never picks one at random.
GdiFace lookAlikeFor(const FontSubstitution& substitution)
{
    for (std::string_view lookAlike : substitution.lookAlikes)
        if (const GdiFace face = gdiFaceOf(lookAlike); installed(text::wideOf(face.face)))
            return face;
    return gdiFaceOf(substitution.lookAlikes.back());
}

// The folder of the running program, whatever the current folder.
std::wstring programFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return L".";
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2); // a long path, cut short: ask again with more room
    }
    return path.substr(0, path.find_last_of(L"\\/"));
}

bool hasFontExtension(const std::wstring& name)
{
    const auto dot = name.rfind(L'.');
    if (dot == std::wstring::npos)
        return false;
    const wchar_t* extension = name.c_str() + dot;
    return _wcsicmp(extension, L".ttf") == 0 || _wcsicmp(extension, L".otf") == 0;
}

// The model's font as GDI asks for it, in `face` at `points` and `weight`.
LOGFONTW logFontOf(const Font& font, int dpi, float points, int weight, const std::wstring& face)
{
    LOGFONTW wanted{};
    // Negative: the em height, as a point size means; -MulDiv(points, dpi, 72) with
    // fractional points.
    wanted.lfHeight = -static_cast<LONG>(std::lround(points * dpi / 72.0));
    wanted.lfWeight = weight;
    wanted.lfItalic = font.Italic;
    wanted.lfUnderline = font.Underline;
    wanted.lfCharSet = DEFAULT_CHARSET;
    wanted.lfOutPrecision = OUT_TT_PRECIS;
    wanted.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    wanted.lfQuality = CLEARTYPE_QUALITY; // antialiased where ClearType is off
    wanted.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    std::wcsncpy(wanted.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return wanted;
}

// --- Characters the game's fonts lack --------------------------------------------------

// GDI maps one UTF-16 unit at a time, so a character beyond the first plane (two units) is
// left to the font as it is; so are controls.
bool askable(wchar_t c) { return c >= 0x20 && (c < 0xD800 || c > 0xDFFF); }

bool faceHas(const std::wstring& face, wchar_t character)
{
    const LOGFONTW wanted = logFontOf(Font{}, 96, 12, FW_NORMAL, face);
    HFONT font = CreateFontIndirectW(&wanted);
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ before = SelectObject(dc, font);
    WORD glyph = 0xFFFF;
    const bool has = GetGlyphIndicesW(dc, &character, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) !=
                         GDI_ERROR &&
                     glyph != 0xFFFF;
    SelectObject(dc, before);
    DeleteDC(dc);
    DeleteObject(font);
    return has;
}

int CALLBACK collectFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM faces)
{
    auto& collected = *reinterpret_cast<std::vector<std::wstring>*>(faces);
    const std::wstring family = font->lfFaceName;
    // '@' names the same family laid out for vertical text.
    if (!family.empty() && family.front() != L'@' &&
        std::ranges::find(collected, family) == collected.end())
        collected.push_back(family);
    return 1;
}

// The faces a character is looked for in: first those Windows itself falls back to for the
// scripts players' names are written in, where installed, then every installed family.
// Asked once, when a text first needs one: the shipped fonts are in by then.
const std::vector<std::wstring>& fallbackCandidates()
{
    static const std::vector<std::wstring> candidates = [] {
        constexpr std::array preferred{
            L"Segoe UI",      L"Microsoft YaHei UI", L"Yu Gothic UI",    L"Malgun Gothic",
            L"Microsoft JhengHei UI", L"Nirmala UI", L"Leelawadee UI",   L"Ebrima",
            L"Segoe UI Historic",     L"Segoe UI Symbol",
        };
        std::vector<std::wstring> faces;
        for (const wchar_t* face : preferred)
            if (installed(face))
                faces.emplace_back(face);
        LOGFONTW every{};
        every.lfCharSet = DEFAULT_CHARSET;
        HDC screen = GetDC(nullptr);
        EnumFontFamiliesExW(screen, &every, collectFamily, reinterpret_cast<LPARAM>(&faces), 0);
        ReleaseDC(nullptr, screen);
        return faces;
    }();
    return candidates;
}

} // namespace

void loadShippedFonts()
{
    const std::wstring folder = programFolder() + L"\\fonts\\";
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            hasFontExtension(entry.cFileName))
            AddFontResourceExW((folder + entry.cFileName).c_str(), FR_PRIVATE, nullptr);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    knownFamilies().clear(); // a family missing before may be one of these
}

HFONT createFont(const Font& font, int dpi)
{
    const std::wstring named = text::wideOf(font.Name);
    const FontSubstitution* substitution = fontSubstitutionFor(font.Name);
    if (substitution && installed(named))
        substitution = nullptr;
    const FontLook look = fontLook(font, substitution);
    LOGFONTW wanted = logFontOf(font, dpi, look.points, look.weight, named);
    if (substitution) {
        const GdiFace lookAlike = lookAlikeFor(*substitution);
        wanted = logFontOf(font, dpi, look.points, lookAlike.weight ? lookAlike.weight : look.weight,
                           text::wideOf(lookAlike.face));
    }
    return CreateFontIndirectW(&wanted);
}

HFONT createFont(const Font& font, int dpi, const std::wstring& face)
{
    const FontLook look = fontLook(font, fontSubstitutionFor(font.Name));
    const LOGFONTW wanted = logFontOf(font, dpi, look.points, look.weight, face);
    return CreateFontIndirectW(&wanted);
}

std::vector<bool> missingGlyphs(HDC dc, std::wstring_view text)
{
    std::vector<bool> missing(text.size(), false);
    // The game's own texts are ASCII, which every font of the game has: they are drawn as
    // they always were, without a question to GDI.
    if (std::ranges::all_of(text, [](wchar_t c) { return c < 0x80; }))
        return missing;
    std::vector<WORD> glyphs(text.size());
    if (GetGlyphIndicesW(dc, text.data(), static_cast<int>(text.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
        return missing; // cannot tell: the font draws what it can
    for (std::size_t i = 0; i < text.size(); ++i)
        missing[i] = glyphs[i] == 0xFFFF && askable(text[i]);
    return missing;
}

const std::wstring& fallbackFaceFor(wchar_t character)
{
    static std::map<wchar_t, std::wstring> chosen;
    if (const auto known = chosen.find(character); known != chosen.end())
        return known->second;
    std::wstring face;
    for (const std::wstring& candidate : fallbackCandidates())
        if (faceHas(candidate, character)) {
            face = candidate;
            break;
        }
    return chosen.emplace(character, face).first->second;
}

} // namespace platform
