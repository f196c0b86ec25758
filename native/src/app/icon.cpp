#include "app/icon.h"

#include <algorithm>
#include <cmath>

namespace quillnest::app {
namespace {

struct Colour {
  double r, g, b;
};

constexpr Colour kSlate{30, 41, 59};     // tile
constexpr Colour kYellow{250, 204, 21};  // emblem
constexpr int kSamples = 4;              // per axis, for smooth edges

// Inside the tile: a square with rounded corners filling the icon.
bool in_tile(double x, double y) {
  constexpr double radius = 7.0;
  const double cx = std::clamp(x, radius, kIconSize - radius);
  const double cy = std::clamp(y, radius, kIconSize - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// Inside the emblem: a four-pointed star (an astroid) at the centre.
bool in_emblem(double x, double y) {
  constexpr double reach = 12.5;
  const double dx = std::abs(x - kIconSize / 2.0) / reach;
  const double dy = std::abs(y - kIconSize / 2.0) / reach;
  return std::pow(dx, 2.0 / 3.0) + std::pow(dy, 2.0 / 3.0) <= 1.0;
}

}  // namespace

Icon make_window_icon() {
  Icon icon{};
  for (int row = 0; row < kIconSize; ++row) {
    for (int column = 0; column < kIconSize; ++column) {
      int tile = 0;
      int emblem = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double x = column + (sx + 0.5) / kSamples;
          const double y = row + (sy + 0.5) / kSamples;
          if (!in_tile(x, y)) continue;
          ++tile;
          if (in_emblem(x, y)) ++emblem;
        }
      }
      const double coverage = double(tile) / (kSamples * kSamples);
      const double mix = tile ? double(emblem) / tile : 0.0;
      auto* pixel = &icon.rgba[(row * kIconSize + column) * 4];
      pixel[0] = static_cast<std::uint8_t>(std::lround(kSlate.r + (kYellow.r - kSlate.r) * mix));
      pixel[1] = static_cast<std::uint8_t>(std::lround(kSlate.g + (kYellow.g - kSlate.g) * mix));
      pixel[2] = static_cast<std::uint8_t>(std::lround(kSlate.b + (kYellow.b - kSlate.b) * mix));
      pixel[3] = static_cast<std::uint8_t>(std::lround(255 * coverage));
    }
  }
  return icon;
}

}  // namespace quillnest::app
