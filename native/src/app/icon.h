#pragma once

#include <array>
#include <cstdint>

namespace quillnest::app {

inline constexpr int kIconSize = 32;

// 8-bit RGBA pixels, row by row from the top left.
struct Icon {
  std::array<std::uint8_t, kIconSize * kIconSize * 4> rgba;
  int width = kIconSize;
  int height = kIconSize;
};

// The program's window icon: a yellow four-pointed emblem on a dark slate rounded tile.
Icon make_window_icon();

}  // namespace quillnest::app
