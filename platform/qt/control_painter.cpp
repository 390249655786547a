/*
 * Draws a form's drawn controls (labels, images, shapes and lines) with a QPainter, and maps a
 * control's Left, Top, Width and Height to client pixels through toPixels. paintControl picks one
 * painter per control kind, and any other kind draws nothing. Label and image painting save the
 * painter, clip to the control and restore, but paintShape and paintLine leave their brush or pen
 * settings on the painter. paintedRect widens a line's rectangle so that a repaint covers its pen.
 */
#include "platform/qt/control_painter.h"

#include "platform/control.h"
#include "platform/form.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/sharp_pictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

void paintLabel(QPainter& painter, const Label& label)
{
    const QRect area = pixelRect(label);
    // Saving here and restoring at the end keeps the clip, pen and font from leaking into the
    // controls painted after this one.
    painter.save();
    painter.setClipRect(area);
    if (label.backStyle == BackStyle::Opaque)
        painter.fillRect(area, toQColor(label.BackColor));
    QRect textArea = area;
    if (label.borderStyle == BorderStyle::FixedSingle) {
        painter.setPen(toQColor(colours::windowText));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen outlines a QRect one pixel past its right and bottom edges, so shrinking
        // by one keeps the border inside the label: a 100×20 area at (0,0) is outlined from (0,0)
        // to (99,19), and its text goes in (1,1)–(98,18).
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        textArea = area.adjusted(1, 1, -1, -1);
    }
    // With TextShowMnemonic an & in the caption underlines the next character instead of showing,
    // and && shows one ampersand.
    int flags = Qt::AlignTop | Qt::TextShowMnemonic;
    switch (label.alignment) {
    case Alignment::Left: flags |= Qt::AlignLeft; break;
    case Alignment::Right: flags |= Qt::AlignRight; break;
    case Alignment::Center: flags |= Qt::AlignHCenter; break;
    }
    if (label.wordWrap)
        flags |= Qt::TextWordWrap;
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(toQFont(label.font));
    painter.setPen(toQColor(label.ForeColor));
    painter.drawText(textArea, flags, QString::fromStdString(label.Caption));
    painter.restore();
}

void paintImage(QPainter& painter, const Image& image)
{
    // A null picture returns before the painter is touched.
    if (image.picture.isNull())
        return;
    const QRect area = pixelRect(image);
    painter.save();
    painter.setClipRect(area);
    // The clip crops whatever drawPicture draws past the control's rectangle.
    drawPicture(painter, area.topLeft(), image.picture);
    painter.restore();
}

QPainterPath outline(ShapeKind kind, const QRectF& area)
{
    QPainterPath path;
    if (kind == ShapeKind::Circle)
        path.addEllipse(area);
    else
        path.addRect(area);
    return path;
}

void paintShape(QPainter& painter, const Shape& shape)
{
    // The border lies inside the rectangle, as wide as asked, whatever the shape.
    const QRectF outer = pixelRect(shape);
    // A negative BorderWidth counts as no border.
    const int border = std::max(0, shape.BorderWidth);
    const QRectF inner = outer.adjusted(border, border, -border, -border);
    // A 40×40 shape with border 3 fills 34×34 from (3,3). A border of half the width or more
    // leaves inner empty, so nothing is filled and the whole outline takes the border colour.
    const QPainterPath innerPath = inner.isEmpty() ? QPainterPath{} : outline(shape.shape, inner);
    if (shape.backStyle == BackStyle::Opaque)
        painter.fillPath(innerPath, toQColor(shape.BackColor));
    // The border is the outer outline minus the inner one, which is a ring for a circle and a
    // frame for a rectangle.
    if (border > 0)
        painter.fillPath(outline(shape.shape, outer).subtracted(innerPath),
                         toQColor(shape.BorderColor));
}

void paintLine(QPainter& painter, const Line& line)
{
    QPen pen(toQColor(line.BorderColor));
    // A zero or negative BorderWidth still draws a one-pixel line.
    pen.setWidth(std::max(1, line.BorderWidth));
    painter.setPen(pen);
    painter.drawLine(toPixels(line.X1), toPixels(line.Y1), toPixels(line.X2), toPixels(line.Y2));
}

} // namespace

// QColor built from three channels is fully opaque.
QColor toQColor(Colour colour) { return QColor(redOf(colour), greenOf(colour), blueOf(colour)); }

QRect pixelRect(const Control& control)
{
    return {toPixels(control.Left), toPixels(control.Top), toPixels(control.Width),
            toPixels(control.Height)};
}

bool isDrawn(const Control& control) { return !control.isWidget(); }

QRect paintedRect(const Control& control)
{
    // A line's pen reaches past its end points and may lie on an empty rectangle.
    if (control.kind() == ControlKind::Line) {
        // For a width-3 line whose rectangle is (10,10) 40×0, the result is (7,7) 47×7: three
        // pixels more on each side and one more on the right and bottom.
        const int reach = std::max(1, static_cast<const Line&>(control).BorderWidth);
        return pixelRect(control).adjusted(-reach, -reach, reach + 1, reach + 1);
    }
    return pixelRect(control);
}

void paintControl(QPainter& painter, const Control& control)
{
    switch (control.kind()) {
    case ControlKind::Label: paintLabel(painter, static_cast<const Label&>(control)); break;
    case ControlKind::Image: paintImage(painter, static_cast<const Image&>(control)); break;
    case ControlKind::Shape: paintShape(painter, static_cast<const Shape&>(control)); break;
    case ControlKind::Line: paintLine(painter, static_cast<const Line&>(control)); break;
    // Widgets paint themselves, so other kinds draw nothing here.
    default: break;
    }
}

} // namespace platform
