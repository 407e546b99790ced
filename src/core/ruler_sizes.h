#pragma once

namespace quillane {

// The logical dpi the ruler's sizes in pixels were drawn for.
inline constexpr int kDrawnForDpi = 96;
// The thickness of the ruler the tick lengths were drawn for.
inline constexpr int kDrawnForThickness = 42;

// How much larger than at 96 dpi the desktop draws its text. A monitor that reports no dpi counts
// as 96; the scale stays within 0.5 to 8, as no desktop sets a text size outside that.
double TextScale(int logicalDpi);

// A size in pixels drawn for 96 dpi, at the given scale: rounded to the nearest pixel, never
// below 1 when it was at least 1, and held within the int range.
int ScaledPixels(int pixels, double scale);

// Tick lengths grow with the text, but only as far as the thickness has room for them in the
// proportions of the 42-pixel ruler: a stored thin ruler keeps today's ticks on a denser desktop
// rather than have the two edges' ticks meet over its numbers.
double TickScale(double textScale, int thickness);

} // namespace quillane
