#pragma once

#include "platform/pixels.h"

#include <memory>
#include <string>

namespace platform {

// A picture that ships with the game, drawn at its own size.
class Picture {
public:
    Picture() = default;
    // Loads assets/<name>, compiled into the program; an unknown name gives an empty picture.
    static Picture load(const std::string& name);

    bool isNull() const { return !pixels_; }
    const std::string& name() const { return name_; }
    int width() const { return pixels_ ? pixels_->width() : 0; }   // pixels
    int height() const { return pixels_ ? pixels_->height() : 0; } // pixels
    // Loaded once and kept for the program's life: a backend may show them in place.
    const Pixels& pixels() const { return *pixels_; }

    // The picture to draw where a logical pixel is `scale` device pixels: above 1, its
    // twice-as-large version (name@2x.png) where one ships, which drawn at this picture's
    // size stays sharp; else this one.
    Picture forScale(double scale) const;
    // How many of the drawn picture's pixels make one of this picture's: 1 or 2.
    int pixelsPerPixel(const Picture& drawn) const;

private:
    std::shared_ptr<const Pixels> pixels_;
    std::string name_;
};

} // namespace platform
