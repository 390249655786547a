#include "platform/win32/win32_fonts.h"

#include "platform/font_substitutions.h"
#include "platform/replay/windows_text.h"
#include "text/utf16.h"

#include <array>
#include <cmath>
#include <cwchar>
#include <map>
#include <string>
#include <string_view>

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
    std::wstring face = named;
    int weight = look.weight;
    if (substitution) {
        const GdiFace lookAlike = lookAlikeFor(*substitution);
        face = text::wideOf(lookAlike.face);
        weight = lookAlike.weight ? lookAlike.weight : weight;
    }

    LOGFONTW wanted{};
    // Negative: the em height, as a point size means; -MulDiv(points, dpi, 72) with
    // fractional points.
    wanted.lfHeight = -static_cast<LONG>(std::lround(look.points * dpi / 72.0));
    wanted.lfWeight = weight;
    wanted.lfItalic = font.Italic;
    wanted.lfUnderline = font.Underline;
    wanted.lfCharSet = DEFAULT_CHARSET;
    wanted.lfOutPrecision = OUT_TT_PRECIS;
    wanted.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    wanted.lfQuality = CLEARTYPE_QUALITY; // antialiased where ClearType is off
    wanted.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    std::wcsncpy(wanted.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectW(&wanted);
}

} // namespace platform
