#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// An image in memory: 32-bit pixels 0xAARRGGBB (alpha not premultiplied), row after row
// from the top. On a little-endian machine that is the layout of Qt's ARGB32 images and
// of Windows' top-down 32-bit bitmaps, so either backend shows it without converting.
//
// A picture of one colour all over (the entry screen's white ground, 1.1 MiB decoded, 4.4
// at twice the size) keeps that one pixel: its data() is one pixel wide and high, which a
// backend stretches over the picture's size (see dataWidth, dataHeight).
class Pixels {
public:
    Pixels() = default;
    Pixels(int width, int height, std::uint32_t fill);
    // A PNG decoded; empty if the bytes are not one, or one too large to be ours.
    static Pixels fromPng(std::span<const unsigned char> bytes);

    bool isNull() const { return pixels_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }
    bool valid(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    bool uniform() const { return uniform_; }
    std::uint32_t pixel(int x, int y) const { return uniform_ ? pixels_[0] : pixels_[index(x, y)]; }
    // The pixels kept, dataWidth() by dataHeight(): the picture's own, or its one colour.
    const std::uint32_t* data() const { return pixels_.data(); }
    int dataWidth() const { return uniform_ ? 1 : width_; }
    int dataHeight() const { return uniform_ ? 1 : height_; }

    // `picture` over these pixels with its top-left corner at (x, y), blended by its
    // alpha; what falls outside is left out.
    void draw(const Pixels& picture, int x, int y);

private:
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    bool uniform_ = false;
    std::vector<std::uint32_t> pixels_;
};

constexpr int alphaOf(std::uint32_t argb) { return static_cast<int>(argb >> 24); }
constexpr int redOfPixel(std::uint32_t argb) { return static_cast<int>((argb >> 16) & 0xFF); }
constexpr int greenOfPixel(std::uint32_t argb) { return static_cast<int>((argb >> 8) & 0xFF); }
constexpr int blueOfPixel(std::uint32_t argb) { return static_cast<int>(argb & 0xFF); }

} // namespace platform
