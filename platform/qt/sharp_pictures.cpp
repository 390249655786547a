/*
 * Converts the model's pixels and regions into Qt's and draws pictures. A picture of one colour is
 * filled as a rectangle. Any other is drawn from a QImage, which is made once per scaled picture
 * name, kept in a static map, and marked with its device pixel ratio so that it shows at logical
 * size.
 */
#include "platform/qt/sharp_pictures.h"

#include "platform/picture.h"
#include "platform/region.h"

#include <QColor>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <map>
#include <string>
#include <vector>

namespace platform {

QImage imageOf(const Pixels& pixels)
{
    if (pixels.isNull())
        return {};
    // No copy is made: the image reads the pixels in place, four bytes a pixel with no row
    // padding, so they must stay alive and unchanged while it is used.
    return QImage(reinterpret_cast<const uchar*>(pixels.data()), pixels.dataWidth(),
                  pixels.dataHeight(), static_cast<qsizetype>(pixels.dataWidth()) * 4,
                  QImage::Format_ARGB32);
}

QRegion qtRegion(const Region& region)
{
    std::vector<QRect> rects;
    for (const Rect& rect : region.rects())
        rects.emplace_back(rect.left, rect.top, rect.width(), rect.height());
    QRegion qt;
    qt.setRects(rects.data(), static_cast<int>(rects.size()));
    return qt;
}

namespace {

// The picture to draw, marked with its device pixel ratio.
const QImage& imageFor(const Picture& picture, double devicePixelRatio)
{
    // Made once each, over the pictures' own pixels, which live as long as the program.
    static std::map<std::string, QImage> images;
    const Picture drawn = picture.forScale(devicePixelRatio);
    // The cache is keyed by the scaled picture's name, so each scaled version gets its own entry,
    // and a name already seen reuses the first image made for it.
    auto [slot, added] = images.try_emplace(drawn.name());
    if (added) {
        slot->second = imageOf(drawn.pixels());
        slot->second.setDevicePixelRatio(picture.pixelsPerPixel(drawn));
    }
    return slot->second;
}

} // namespace

void drawPicture(QPainter& painter, QPoint at, const Picture& picture)
{
    if (picture.isNull())
        return;
    // A picture of one colour is painted with fillRect at its logical size, using its single
    // pixel's colour, instead of stretching an image.
    if (picture.pixels().uniform()) {
        painter.fillRect(QRect(at, QSize(picture.width(), picture.height())),
                         QColor::fromRgba(picture.pixels().pixel(0, 0)));
        return;
    }
    painter.drawImage(at, imageFor(picture, painter.device()->devicePixelRatioF()));
}

} // namespace platform
