#pragma once

#include <cmath>

namespace platform {

// The model's unit: a twip, 1/1440 of an inch, 15 to a logical pixel. Every place and
// size of the model is in twips; the backends meet pixels only through these.
constexpr float twipsPerPixel = 15;

// A place or length of the model in whole logical pixels, as every backend shows it.
inline int toPixels(float twips) { return static_cast<int>(std::lround(twips / twipsPerPixel)); }
// The logical pixel that a point of the model falls in.
inline int pixelAt(float twips) { return static_cast<int>(std::floor(twips / twipsPerPixel)); }
// A point the pointer gave in logical pixels (with fractions where device pixels are
// finer), as the model's twips.
inline float toTwips(double pixels) { return static_cast<float>(pixels) * twipsPerPixel; }

} // namespace platform
