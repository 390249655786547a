#pragma once

#include "platform/backend_guard.h"

class QImage;
class QPainter;
class QPoint;
class QRegion;

namespace platform {

class Picture;
class Pixels;
class Region;

// The model's pixels as a QImage that shows them in place (they must outlive it): of a
// picture of one colour, that one pixel.
QImage imageOf(const Pixels& pixels);
// The model's region as Qt's.
QRegion qtRegion(const Region& region);

// Draws the picture with its top-left corner at `at`, at its logical size. On a screen with
// more than one device pixel to a logical one: its twice-as-large version (name@2x.png)
// where one ships, so that it shows with no blow-up.
void drawPicture(QPainter& painter, QPoint at, const Picture& picture);

} // namespace platform
