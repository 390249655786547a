/*
 * Draws and measures text whose characters the model's font may lack. fontRuns splits a UTF-16
 * text into runs, each in the model's font or in a fallback font made for the face that has the
 * missing character. drawTextRuns hands text wholly in the model's font to DrawTextW; otherwise it
 * strips the '&' prefixes, breaks the shown text into lines, takes each line's height from the
 * fonts it uses, draws every run on the line's one baseline and underlines the access key.
 * textRunsWidth measures with the same runs on one line. Fallback fonts stay for the program's
 * life in a static map that all calls share.
 */
#include "platform/win32/text_runs.h"

#include "platform/win32/win32_fonts.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace platform {

namespace {

// The "no position" value; it equals what find returns on failure, so linesOf compares against it
// directly.
constexpr std::size_t none = std::wstring_view::npos;

HFONT fallbackFont(const TextFont& font, const std::wstring& face)
{
    // Keyed by the model's handle and the face, so each size and style of the model's font gets
    // its own fallback, made once on first use.
    static std::map<std::pair<HFONT, std::wstring>, HFONT> made;
    auto [slot, added] = made.try_emplace({font.own, face});
    if (added)
        slot->second = createFont(font.font, font.dpi, face);
    return slot->second;
}

// Empty text also yields one run in the model's font (see fontRuns), so it takes DrawTextW's path.
bool inModelFont(const std::vector<FontRun>& runs, const TextFont& font)
{
    return runs.size() == 1 && runs.front().font == font.own;
}

// Width of the units [begin, end), each run measured in its font.
int widthOf(HDC dc, std::wstring_view text, const std::vector<FontRun>& runs, std::size_t begin,
            std::size_t end)
{
    int width = 0;
    for (const FontRun& run : runs) {
        // Only the overlap of the run and [begin, end) counts: runs [0,3) and [3,8) with begin 2,
        // end 5 measure unit 2 in the first font and units 3–4 in the second.
        const std::size_t from = std::max(begin, run.begin), to = std::min(end, run.end);
        if (from >= to)
            continue;
        const HGDIOBJ before = SelectObject(dc, run.font);
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.data() + from, static_cast<int>(to - from), &extent);
        SelectObject(dc, before);
        width += extent.cx;
    }
    return width;
}

// The text as shown, without the '&'s that mark the access key (whose unit it gives) and
// with "&&" as one '&'.
struct Shown {
    std::wstring text;
    std::size_t accessKey = none;
};

// "a&&b&c" becomes "a&bc" with accessKey 3, the 'c'; a lone '&' at the end is dropped and gives no
// key.
Shown shownOf(std::wstring_view text, UINT format)
{
    if (format & DT_NOPREFIX)
        return {std::wstring(text)};
    Shown shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'&') {
            shown.text += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == L'&') {
            shown.text += L'&';
            ++i;
        } else if (i + 1 < text.size()) {
            shown.accessKey = shown.text.size();
        }
    }
    return shown;
}

struct Line {
    std::size_t begin, end;
};

// Where a line may break before unit i: after a space, or beside a character of the
// scripts written without spaces (Chinese, Japanese; Korean's syllables as well).
bool breaksBefore(std::wstring_view text, std::size_t i)
{
    constexpr wchar_t firstWide = 0x2E80;
    // Needs i ≥ 1; breakParagraph starts at begin + 1. A unit at or past firstWide allows a break
    // on either side of it.
    return text[i - 1] == L' ' || text[i] >= firstWide || text[i - 1] >= firstWide;
}

// One paragraph [begin, end) broken greedily onto lines no wider than `width`, as
// DT_WORDBREAK breaks; a word wider than a line stands alone on its own.
void breakParagraph(HDC dc, std::wstring_view text, const std::vector<FontRun>& runs,
                    Line paragraph, int width, std::vector<Line>& lines)
{
    std::size_t start = paragraph.begin;
    std::size_t lastBreak = none;
    // Starting one past `start` means a line never breaks before its first unit. With "ab cd"
    // where "ab c" is too wide: at i = 3 lastBreak becomes 3, the line is [0,2) once its space is
    // trimmed, and the next starts at 3.
    for (std::size_t i = start + 1; i < paragraph.end; ++i) {
        if (breaksBefore(text, i))
            lastBreak = i;
        if (widthOf(dc, text, runs, start, i + 1) <= width || lastBreak == none ||
            lastBreak <= start)
            continue;
        std::size_t end = lastBreak;
        // Trailing spaces are left off the line's end but not counted into the next, which starts
        // at the break.
        while (end > start && text[end - 1] == L' ')
            --end;
        lines.push_back({start, end});
        start = lastBreak;
        lastBreak = none;
    }
    lines.push_back({start, paragraph.end});
}

std::vector<Line> linesOf(HDC dc, std::wstring_view text, const std::vector<FontRun>& runs,
                          UINT format, int width)
{
    // The whole text is one line; any '\n' in it is drawn as it stands.
    if (format & DT_SINGLELINE)
        return {{0, text.size()}};
    std::vector<Line> lines;
    std::size_t begin = 0;
    for (;;) {
        std::size_t end = text.find(L'\n', begin);
        const std::size_t next = end == none ? none : end + 1;
        end = end == none ? text.size() : end;
        // A '\r' before the '\n' is dropped so CRLF text shows no extra character.
        const std::size_t shownEnd = end > begin && text[end - 1] == L'\r' ? end - 1 : end;
        if (format & DT_WORDBREAK)
            breakParagraph(dc, text, runs, {begin, shownEnd}, width, lines);
        else
            lines.push_back({begin, shownEnd});
        if (next == none)
            return lines;
        begin = next;
    }
}

struct Metrics {
    int ascent = 0, descent = 0;
};

// The line's height: the tallest of its fonts above and below the baseline; an empty
// line is as high as the first run's font.
Metrics metricsOf(HDC dc, const std::vector<FontRun>& runs, Line line)
{
    std::vector<HFONT> fonts;
    for (const FontRun& run : runs)
        if (run.begin < line.end && run.end > line.begin)
            fonts.push_back(run.font);
    // A blank line keeps a height, so the lines after it keep their spacing.
    if (fonts.empty())
        fonts.push_back(runs.front().font);
    Metrics metrics;
    for (HFONT font : fonts) {
        const HGDIOBJ before = SelectObject(dc, font);
        TEXTMETRICW measured{};
        GetTextMetricsW(dc, &measured);
        SelectObject(dc, before);
        metrics.ascent = std::max(metrics.ascent, static_cast<int>(measured.tmAscent));
        metrics.descent = std::max(metrics.descent, static_cast<int>(measured.tmDescent));
    }
    return metrics;
}

void drawLine(HDC dc, std::wstring_view text, const std::vector<FontRun>& runs, Line line, int x,
              int baseline)
{
    for (const FontRun& run : runs) {
        const std::size_t from = std::max(line.begin, run.begin), to = std::min(line.end, run.end);
        if (from >= to)
            continue;
        const HGDIOBJ before = SelectObject(dc, run.font);
        // drawTextRuns set TA_BASELINE, so the y here is the baseline; each run then moves x on by
        // its own measured width.
        TextOutW(dc, x, baseline, text.data() + from, static_cast<int>(to - from));
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.data() + from, static_cast<int>(to - from), &extent);
        SelectObject(dc, before);
        x += extent.cx;
    }
}

void underline(HDC dc, int left, int right, int y)
{
    // A one-pixel-high fill in the current text colour, made and deleted on each call.
    HBRUSH brush = CreateSolidBrush(GetTextColor(dc));
    const RECT under{left, y, right, y + 1};
    FillRect(dc, &under, brush);
    DeleteObject(brush);
}

int leftOf(const RECT& area, int width, UINT format)
{
    if (format & DT_CENTER)
        return area.left + (area.right - area.left - width) / 2;
    if (format & DT_RIGHT)
        return area.right - width;
    return area.left;
}

} // namespace

std::vector<FontRun> fontRuns(HDC dc, const TextFont& font, std::wstring_view text)
{
    const HGDIOBJ before = SelectObject(dc, font.own);
    const std::vector<bool> missing = missingGlyphs(dc, text);
    SelectObject(dc, before);
    std::vector<FontRun> runs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        HFONT drawnIn = font.own;
        // A surrogate pair stays in one font, whatever missingGlyphs said of its second half.
        if (IS_LOW_SURROGATE(text[i]) && !runs.empty())
            drawnIn = runs.back().font; // the second half of a character goes with its first
        else if (const std::wstring& face = missing[i] ? fallbackFaceFor(text[i]) : L"";
                 !face.empty())
            drawnIn = fallbackFont(font, face);
        if (!runs.empty() && runs.back().font == drawnIn)
            runs.back().end = i + 1;
        else
            runs.push_back({i, i + 1, drawnIn});
    }
    // Guarantees at least one run, which metricsOf's runs.front() and inModelFont rely on.
    if (runs.empty())
        runs.push_back({0, 0, font.own});
    return runs;
}

void drawTextRuns(HDC dc, std::wstring_view text, RECT area, UINT format, const TextFont& font)
{
    // Checked on the raw text; DrawTextW then does the prefixes, wrapping and alignment itself.
    // Otherwise the runs are made again on the shown text, whose indices shift once the '&'s are
    // gone.
    if (inModelFont(fontRuns(dc, font, text), font)) {
        const HGDIOBJ before = SelectObject(dc, font.own);
        DrawTextW(dc, text.data(), static_cast<int>(text.size()), &area, format);
        SelectObject(dc, before);
        return;
    }
    const Shown shown = shownOf(text, format);
    const std::vector<FontRun> runs = fontRuns(dc, font, shown.text);
    // SaveDC and RestoreDC undo the clip and the text alignment set below.
    const int saved = SaveDC(dc);
    if (!(format & DT_NOCLIP))
        IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    SetTextAlign(dc, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
    int top = area.top;
    const std::vector<Line> lines = linesOf(dc, shown.text, runs, format, area.right - area.left);
    for (const Line& line : lines) {
        const Metrics metrics = metricsOf(dc, runs, line);
        const int height = metrics.ascent + metrics.descent;
        // Vertical centring and bottom alignment apply to a single line only, as with DrawTextW;
        // more lines run down from area.top.
        if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
            top = area.top + (area.bottom - area.top - height) / 2;
        else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
            top = area.bottom - height;
        const int width = widthOf(dc, shown.text, runs, line.begin, line.end);
        const int left = leftOf(area, width, format);
        const int baseline = top + metrics.ascent;
        drawLine(dc, shown.text, runs, line, left, baseline);
        // With no access key, accessKey is none, the largest size_t, which is never below
        // line.end.
        if (shown.accessKey >= line.begin && shown.accessKey < line.end)
            underline(dc, left + widthOf(dc, shown.text, runs, line.begin, shown.accessKey),
                      left + widthOf(dc, shown.text, runs, line.begin, shown.accessKey + 1),
                      baseline + 1);
        top += height;
    }
    RestoreDC(dc, saved);
}

int textRunsWidth(HDC dc, std::wstring_view text, std::size_t units, const TextFont& font)
{
    // Clamped so that asking for more units than the text has measures the whole text.
    units = std::min(units, text.size());
    return widthOf(dc, text, fontRuns(dc, font, text), 0, units);
}

} // namespace platform
