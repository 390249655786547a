/*
 * Loads PNG pictures compiled into the program through one process-wide cache keyed by name, so
 * each asset is decoded once and every Picture of that name shares its pixels. forScale then swaps
 * in the name@2x companion when the scale is above 1 and the companion's size matches.
 */
#include "platform/picture.h"

#include "platform/embedded_files.h"

#include <map>

namespace platform {

Picture Picture::load(const std::string& name)
{
    // Pictures are immutable and shared: a window that shows one holds a reference.
    static std::map<std::string, std::shared_ptr<const Pixels>> cache;
    auto& slot = cache[name];
    if (!slot) {
        Pixels pixels = Pixels::fromPng(embeddedFile(name));
        // A failed decode leaves the cache slot empty, so a later load of the same name tries
        // again.
        if (pixels.isNull())
            return {};
        slot = std::make_shared<const Pixels>(std::move(pixels));
    }
    Picture picture;
    picture.pixels_ = slot;
    picture.name_ = name;
    return picture;
}

namespace {

// "ball.png" -> "ball@2x.png"
std::string doubleSizeName(const std::string& name)
{
    const std::string::size_type dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string suffix = dot == std::string::npos ? "" : name.substr(dot);
    return stem + "@2x" + suffix;
}

} // namespace

Picture Picture::forScale(double scale) const
{
    if (scale <= 1.0 || isNull())
        return *this;
    Picture large = load(doubleSizeName(name_));
    // The larger version is taken only if it is exactly twice as wide and twice as high: a 40x30
    // picture needs an 80x60 one.
    if (large.isNull() || large.width() != width() * 2 || large.height() != height() * 2)
        return *this;
    return large;
}

int Picture::pixelsPerPixel(const Picture& drawn) const
{
    return width() > 0 && drawn.width() == width() * 2 ? 2 : 1;
}

} // namespace platform
