/*
 * Paints a form of the model into a device context with GDI at a given DPI: the background colour,
 * the form's picture, then each visible control from the back of the list to its front, each but a
 * line clipped to its own rectangle. Logical pixels become device pixels through deviceOf, a
 * MulDiv by dpi/96, so 10 logical pixels at 144 DPI are 15. Bitmaps and fonts are made on first
 * use and kept in function-local maps for the run. Text boxes, combo boxes and buttons are drawn
 * to look like the system's controls from the model's state, and caretOffset and caretAt measure
 * text with the same runs the painter draws, so a click and the caret agree.
 */
#include "platform/win32/gdi_painter.h"

#include "platform/control.h"
#include "platform/form.h"
#include "platform/picture.h"
#include "platform/win32/text_runs.h"
#include "platform/win32/win32_fonts.h"
#include "text/utf16.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace platform {

namespace {

// --- Pictures ------------------------------------------------------------------------

// The pixels kept as a top-down 32-bit DIB with premultiplied alpha, as AlphaBlend takes
// them: of a picture of one colour, one pixel, which AlphaBlend stretches over the picture.
HBITMAP premultipliedBitmap(const Pixels& pixels)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.dataWidth();
    info.bmiHeader.biHeight = -pixels.dataHeight(); // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // A failed DIB comes back as null: bitmapFor keeps it, and drawPicture then skips the picture.
    if (!bitmap)
        return nullptr;
    auto* out = static_cast<std::uint32_t*>(bits);
    const std::size_t count = static_cast<std::size_t>(pixels.dataWidth()) * pixels.dataHeight();
    // Each pixel is read as alpha in the high byte and three channels below it; each channel is
    // scaled by alpha/255, rounded to nearest, and keeps its place: with alpha 128 a channel of
    // 255 becomes (255*128+127)/255 = 128.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels.data()[i];
        const std::uint32_t a = p >> 24;
        const auto times = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        out[i] =
            a << 24 | times((p >> 16) & 0xFF) << 16 | times((p >> 8) & 0xFF) << 8 | times(p & 0xFF);
    }
    return bitmap;
}

struct PictureBitmap {
    HBITMAP bitmap = nullptr;
    int width = 0, height = 0;
};

// Made once each, kept for the run.
const PictureBitmap& bitmapFor(const Picture& picture, int dpi)
{
    // Keyed by the name of the picture forScale gives for dpi/96 (1.5 at 144 DPI), not by the DPI
    // itself, so scales that give the same name share one bitmap; none is ever deleted.
    static std::map<std::string, PictureBitmap> bitmaps;
    const Picture drawn = picture.forScale(dpi / 96.0);
    auto [slot, added] = bitmaps.try_emplace(drawn.name());
    // A failed bitmap is kept too, as a null handle, so that name is not tried again.
    if (added)
        slot->second = {premultipliedBitmap(drawn.pixels()), drawn.pixels().dataWidth(),
                        drawn.pixels().dataHeight()};
    return slot->second;
}

void drawPicture(HDC dc, const Picture& picture, int x, int y, int dpi)
{
    if (picture.isNull())
        return;
    const PictureBitmap& source = bitmapFor(picture, dpi);
    if (!source.bitmap)
        return;
    HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(memory, source.bitmap);
    // AC_SRC_ALPHA with a constant alpha of 255 lets each pixel's own alpha decide, which is why
    // premultipliedBitmap multiplied the channels by it first.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Pixel art: stretched (a picture without its double) by whole pixels, never smoothed.
    SetStretchBltMode(dc, COLORONCOLOR);
    // The destination is the picture's logical size at `dpi`, the source the bitmap's own data
    // size, so a smaller bitmap is stretched over the whole picture.
    AlphaBlend(dc, x, y, deviceOf(picture.width(), dpi), deviceOf(picture.height(), dpi), memory, 0,
               0, source.width, source.height, blend);
    // The memory DC gets its old bitmap back before it is deleted, so the cached bitmap can be
    // selected again at the next paint.
    SelectObject(memory, old);
    DeleteDC(memory);
}

// --- Simple drawing ------------------------------------------------------------------

void fill(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void frame(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &rect, brush);
    DeleteObject(brush);
}

// Text in the control's rectangle, clipped to it: in the model's font, and what that lacks
// in the system's.
void drawText(HDC dc, const std::wstring& text, RECT area, UINT format, const Font& font, int dpi,
              COLORREF colour)
{
    // TRANSPARENT lets the fill behind, the control's or the selection's, show between the glyphs.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    drawTextRuns(dc, text, area, format, TextFont{fontFor(font, dpi), font, dpi});
}

// --- Drawn controls --------------------------------------------------------------------

void paintLabel(HDC dc, const Label& label, int dpi)
{
    const RECT area = deviceRect(label, dpi);
    if (label.backStyle == BackStyle::Opaque)
        fill(dc, area, label.BackColor.get());
    RECT textArea = area;
    // FrameRect draws one device pixel on each side, so the text is inset by one to stay off the
    // border.
    if (label.borderStyle == BorderStyle::FixedSingle) {
        frame(dc, area, colours::windowText);
        InflateRect(&textArea, -1, -1);
    }
    // '&' marks the access key, underlined, as the model reads it.
    UINT format = DT_TOP;
    switch (label.alignment) {
    case Alignment::Left: format |= DT_LEFT; break;
    case Alignment::Right: format |= DT_RIGHT; break;
    case Alignment::Center: format |= DT_CENTER; break;
    }
    // DT_WORDBREAK wraps at words within the text area's width; without it the caption is one
    // line, cut at the clip paintForm set.
    if (label.wordWrap)
        format |= DT_WORDBREAK;
    drawText(dc, text::wideOf(label.Caption.get()), textArea, format, label.font, dpi,
             label.ForeColor.get());
}

void paintImage(HDC dc, const Image& image, int dpi)
{
    const RECT area = deviceRect(image, dpi);
    drawPicture(dc, image.picture, area.left, area.top, dpi);
}

HRGN outline(ShapeKind kind, const RECT& r)
{
    return kind == ShapeKind::Circle ? CreateEllipticRgn(r.left, r.top, r.right + 1, r.bottom + 1)
                                     : CreateRectRgn(r.left, r.top, r.right, r.bottom);
}

void paintShape(HDC dc, const Shape& shape, int dpi)
{
    // The border lies inside the rectangle, as wide as asked, whatever the shape.
    const RECT outer = deviceRect(shape, dpi);
    // A negative width counts as 0; at 144 DPI a width of 3 is 4.5, which MulDiv rounds to 5.
    const int border = deviceOf(std::max(0, shape.BorderWidth), dpi);
    RECT inner = outer;
    InflateRect(&inner, -border, -border);
    // When the border takes the whole rectangle, as a width of 5 does in a box 10 wide, the inner
    // region is empty: nothing is filled and the ring below is the whole outline.
    HRGN innerRegion =
        IsRectEmpty(&inner) ? CreateRectRgn(0, 0, 0, 0) : outline(shape.shape, inner);
    if (shape.backStyle == BackStyle::Opaque) {
        HBRUSH brush = CreateSolidBrush(shape.BackColor);
        FillRgn(dc, innerRegion, brush);
        DeleteObject(brush);
    }
    if (border > 0) {
        HRGN ring = outline(shape.shape, outer);
        // The ring is the outer outline less the inner region, so fill and border never overlap
        // and a circle's border follows its curve.
        CombineRgn(ring, ring, innerRegion, RGN_DIFF);
        HBRUSH brush = CreateSolidBrush(shape.BorderColor);
        FillRgn(dc, ring, brush);
        DeleteObject(brush);
        DeleteObject(ring);
    }
    DeleteObject(innerRegion);
}

void paintLine(HDC dc, const Line& line, int dpi)
{
    // A BorderWidth below 1 still draws a line one logical pixel wide, scaled by `dpi`.
    HPEN pen = CreatePen(PS_SOLID, deviceOf(std::max(1, line.BorderWidth), dpi), line.BorderColor);
    const HGDIOBJ old = SelectObject(dc, pen);
    // The ends are in the model's units: toPixels gives logical pixels, deviceOf device pixels.
    const int x2 = deviceOf(toPixels(line.X2), dpi), y2 = deviceOf(toPixels(line.Y2), dpi);
    MoveToEx(dc, deviceOf(toPixels(line.X1), dpi), deviceOf(toPixels(line.Y1), dpi), nullptr);
    LineTo(dc, x2, y2);
    LineTo(dc, x2 + 1, y2); // GDI leaves the end point out; the model's line has it
    SelectObject(dc, old);
    DeleteObject(pen);
}

// --- Focusable controls, drawn as Windows draws its own ----------------------------------

constexpr int textMargin = 2; // logical pixels between a box's edge and its text

// Inset by the sunken edge's width from the system metrics plus textMargin across, by the edge
// alone down; caretAt measures clicks from this area's left.
RECT textArea(const Control& box, int dpi)
{
    RECT area = deviceRect(box, dpi);
    InflateRect(&area, -(GetSystemMetrics(SM_CXEDGE) + deviceOf(textMargin, dpi)),
                -GetSystemMetrics(SM_CYEDGE));
    return area;
}

// The text box as the model has it: its text, and where it has the keyboard, its
// selection and (unless read-only) its caret.
void paintTextBox(HDC dc, const TextBox& box, bool focused, int dpi)
{
    RECT area = deviceRect(box, dpi);
    // A locked box shows the button face instead of the window colour.
    fill(dc, area, GetSysColor(box.Locked ? COLOR_BTNFACE : COLOR_WINDOW));
    DrawEdge(dc, &area, EDGE_SUNKEN, BF_RECT);
    const RECT text = textArea(box, dpi);
    const std::wstring shown = text::wideOf(box.Text.get());
    constexpr UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    // The text, selection and caret are clipped to the text area so that a long text never covers
    // the sunken edge; SelectClipRgn takes a copy, and the region is deleted once the clip is
    // cleared.
    const HRGN clip = CreateRectRgnIndirect(&text);
    SelectClipRgn(dc, clip);
    drawText(dc, shown, text, format, box.font, dpi, GetSysColor(COLOR_WINDOWTEXT));
    // The text is drawn twice: again in the highlight colour, clipped to the span between anchor
    // and caret in either order, so that only the selected glyphs change colour; anchor 5 and
    // caret 2 select the span from the offset of 2 units to that of 5.
    if (focused && box.anchor() != box.caret()) {
        RECT selected = text;
        selected.left = text.left + caretOffset(dc, box, std::min(box.anchor(), box.caret()), dpi);
        selected.right = text.left + caretOffset(dc, box, std::max(box.anchor(), box.caret()), dpi);
        const HRGN selection = CreateRectRgnIndirect(&selected);
        SelectClipRgn(dc, selection);
        fill(dc, selected, GetSysColor(COLOR_HIGHLIGHT));
        drawText(dc, shown, text, format, box.font, dpi, GetSysColor(COLOR_HIGHLIGHTTEXT));
        // The clip goes back to the text area so that the caret below is not cut to the selection.
        SelectClipRgn(dc, clip);
        DeleteObject(selection);
    }
    if (focused && box.showsCaret()) {
        const int x = text.left + caretOffset(dc, box, box.caret(), dpi);
        // The caret is at least one device pixel wide and stops 2 pixels short of the text area's
        // top and bottom.
        RECT caret{x, text.top + 2, x + std::max(1, deviceOf(1, dpi)), text.bottom - 2};
        fill(dc, caret, GetSysColor(COLOR_WINDOWTEXT));
    }
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
}

void paintComboBox(HDC dc, const ComboBox& list, bool focused, int dpi)
{
    RECT area = deviceRect(list, dpi);
    fill(dc, area, GetSysColor(COLOR_WINDOW));
    DrawEdge(dc, &area, EDGE_SUNKEN, BF_RECT);
    InflateRect(&area, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    RECT button = area;
    // The drop button is as wide as a vertical scroll bar at the right, but never starts left of
    // the area, so a very narrow box is all button.
    button.left = std::max(area.left, area.right - GetSystemMetrics(SM_CXVSCROLL));
    DrawFrameControl(dc, &button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
    RECT text = area;
    text.right = button.left;
    InflateRect(&text, -1, -1);
    COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
    if (focused) {
        fill(dc, text, GetSysColor(COLOR_HIGHLIGHT));
        colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
        DrawFocusRect(dc, &text);
    }
    text.left += deviceOf(textMargin, dpi);
    // In the default Font{}, not one of the model's, as the button's caption is.
    drawText(dc, text::wideOf(list.Text()), text,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, Font{}, dpi, colour);
}

void paintButton(HDC dc, const CommandButton& button, bool focused, bool pressed, int dpi)
{
    RECT area = deviceRect(button, dpi);
    DrawFrameControl(dc, &area, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    RECT text = area;
    // A pressed button's caption moves one pixel right and down with the pushed frame.
    if (pressed)
        OffsetRect(&text, 1, 1);
    drawText(dc, text::wideOf(button.Caption), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
             Font{}, dpi, GetSysColor(COLOR_BTNTEXT));
    if (focused) {
        InflateRect(&area, -deviceOf(4, dpi), -deviceOf(4, dpi));
        DrawFocusRect(dc, &area);
    }
}

// Each cast follows control.kind(), which must name the control's real class.
void paintControl(HDC dc, const Control& control, const WidgetLook& look, bool focused, int dpi)
{
    switch (control.kind()) {
    case ControlKind::Label: paintLabel(dc, static_cast<const Label&>(control), dpi); break;
    case ControlKind::Image: paintImage(dc, static_cast<const Image&>(control), dpi); break;
    case ControlKind::Shape: paintShape(dc, static_cast<const Shape&>(control), dpi); break;
    case ControlKind::Line: paintLine(dc, static_cast<const Line&>(control), dpi); break;
    case ControlKind::TextBox:
        paintTextBox(dc, static_cast<const TextBox&>(control), focused, dpi);
        break;
    case ControlKind::ComboBox:
        paintComboBox(dc, static_cast<const ComboBox&>(control), focused, dpi);
        break;
    case ControlKind::CommandButton:
        paintButton(dc, static_cast<const CommandButton&>(control), focused,
                    look.pressed == &control, dpi);
        break;
    }
}

} // namespace

// MulDiv rounds to nearest: 10 logical pixels at 120 DPI are 12.5, so 13.
int deviceOf(int logical, int dpi) { return MulDiv(logical, dpi, 96); }

// Each edge is scaled on its own rather than the width, so controls that share an edge meet at one
// device pixel: at 144 DPI, left 1 and width 1 give 2 to 3, where a scaled width would give 2 to
// 4.
RECT deviceRect(const Control& control, int dpi)
{
    const int left = toPixels(control.Left), top = toPixels(control.Top);
    return {deviceOf(left, dpi), deviceOf(top, dpi), deviceOf(left + toPixels(control.Width), dpi),
            deviceOf(top + toPixels(control.Height), dpi)};
}

void paintForm(HDC dc, const Form& form, int dpi, const WidgetLook& look)
{
    const RECT all{0, 0, deviceOf(form.pixelWidth(), dpi), deviceOf(form.pixelHeight(), dpi)};
    fill(dc, all, form.BackColor);
    drawPicture(dc, form.picture, 0, 0, dpi);
    // Without the keyboard no control is painted focused, so no caret, selection or focus
    // rectangle shows.
    const Control* focused = look.windowFocused ? form.focusedControl() : nullptr;
    const std::vector<Control*>& controls = form.controls(); // front to back
    // The list runs front to back, so it is walked backwards and the front controls paint last, on
    // top.
    for (auto control = controls.rbegin(); control != controls.rend(); ++control) {
        const Control& c = **control;
        if (!c.Visible)
            continue;
        // SaveDC and RestoreDC undo each control's clip and whatever its painter left selected, so
        // the next control starts from the form's own state.
        const int saved = SaveDC(dc);
        if (c.kind() != ControlKind::Line) {
            const RECT area = deviceRect(c, dpi);
            IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
        }
        paintControl(dc, c, look, focused == &c, dpi);
        RestoreDC(dc, saved);
    }
}

HFONT fontFor(const Font& font, int dpi)
{
    using Key = std::tuple<std::string, float, int, bool, bool, bool, int>;
    // One HFONT per font and DPI, never deleted; the key compares the float Size exactly.
    static std::map<Key, HFONT> fonts;
    const Key key{font.Name, font.Size, font.Weight, font.Bold, font.Italic, font.Underline, dpi};
    auto [slot, added] = fonts.try_emplace(key);
    if (added)
        slot->second = createFont(font, dpi);
    return slot->second;
}

int caretOffset(HDC dc, const Control& textBox, std::size_t length, int dpi)
{
    const auto& box = static_cast<const TextBox&>(textBox);
    const std::wstring text = text::wideOf(box.Text.get());
    // A length past the text's end counts as its end.
    length = std::min(length, text.size());
    return textRunsWidth(dc, text, length, TextFont{fontFor(box.font, dpi), box.font, dpi});
}

std::size_t caretAt(HDC dc, const Control& textBox, int x, int dpi)
{
    const auto& box = static_cast<const TextBox&>(textBox);
    const std::size_t length = text::wideOf(box.Text.get()).size();
    const int offset = x - textArea(textBox, dpi).left;
    // The boundary nearest the point.
    std::size_t best = 0;
    int bestDistance = std::abs(offset);
    for (std::size_t i = 1; i <= length; ++i) {
        const int distance = std::abs(caretOffset(dc, textBox, i, dpi) - offset);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace platform
