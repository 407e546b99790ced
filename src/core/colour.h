#pragma once

#include <cstdint>

namespace quillane {

// Red in the low byte, green in the next, blue in the third; the top byte is 0.
using TColor = std::uint32_t;

constexpr TColor RgbColour(int red, int green, int blue)
{
    return static_cast<TColor>(red & 0xFF) | (static_cast<TColor>(green & 0xFF) << 8)
           | (static_cast<TColor>(blue & 0xFF) << 16);
}
constexpr int RedOf(TColor c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(TColor c) { return static_cast<int>((c >> 16) & 0xFF); }

// Each of red, green and blue replaced by 255 minus itself.
constexpr TColor ComplementColour(TColor c) { return (~c) & 0x00FFFFFF; }

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = RgbColour(192, 220, 192);

} // namespace quillane
