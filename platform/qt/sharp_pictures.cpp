#include "platform/qt/sharp_pictures.h"

#include "platform/picture.h"
#include "platform/region.h"

#include <QImage>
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
    return QImage(reinterpret_cast<const uchar*>(pixels.data()), pixels.width(), pixels.height(),
                  static_cast<qsizetype>(pixels.width()) * 4, QImage::Format_ARGB32);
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

const QImage& imageFor(const Picture& picture, double devicePixelRatio)
{
    // Made once each, over the pictures' own pixels, which live as long as the program.
    static std::map<std::string, QImage> images;
    const Picture drawn = picture.forScale(devicePixelRatio);
    auto [slot, added] = images.try_emplace(drawn.name());
    if (added) {
        slot->second = imageOf(drawn.pixels());
        slot->second.setDevicePixelRatio(picture.pixelsPerPixel(drawn));
    }
    return slot->second;
}

} // namespace platform
