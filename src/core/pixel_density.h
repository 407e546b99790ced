#pragma once

namespace quillane {

// A calibration the user may type, as the settings record stores it: whole pixels per inch.
inline constexpr int kTypedCalibrationMin = 20;
inline constexpr int kTypedCalibrationMax = 2000;

// Densities that real monitors have; anything outside is a wrong size or a wrong length.
inline constexpr int kPlausibleDensityMin = 50;
inline constexpr int kPlausibleDensityMax = 600;

inline constexpr double kMillimetresPerInch = 25.4;
// A bank card's long side (ISO/IEC 7810 ID-1), a length almost everyone has at hand.
inline constexpr double kBankCardMillimetres = 85.60;

enum class DensityRefusal {
    None,
    NoSize,       // nothing, zero or a negative size
    Placeholder,  // an aspect ratio in centimetres or the pixel count in millimetres
    TooSmall,     // a side under 100 mm: no desktop monitor is that small
    OutOfRange,   // a density outside 50..600 on either axis
    Mismatched,   // square pixels, yet the two axes differ by more than 15%
};

struct Density {
    int x = 0;
    int y = 0;
    DensityRefusal refusal = DensityRefusal::None;
    bool accepted() const { return refusal == DensityRefusal::None; }
};

// Pixels per inch of both axes from a monitor's size in pixels and in millimetres, as the window
// system reports them; a size that cannot be the monitor's real one is refused with its reason
// (the densities it gives kept for the message when there are any, else 0). Pixels are taken to
// be square, as on every X11 desktop.
Density DensityFromPhysicalSize(int widthPixels, int heightPixels, double widthMillimetres,
                                double heightMillimetres);

// The calibration a monitor has before the user sets one (a first start, Defaults, Reset): its
// reported size where that is believable, else the desktop's logical dots per inch (192 on a
// desktop at 200%), else 96. Always accepted, and within what the settings may hold.
Density DisplayCalibration(int widthPixels, int heightPixels, double widthMillimetres, double heightMillimetres,
                           int logicalDpiX, int logicalDpiY);

enum class LengthUnit { Millimetre, Centimetre, Inch };

// Pixels per inch along one axis from a length in pixels that the user says is `length` units
// long: refused as NoSize when either is not positive, as OutOfRange when the density is not
// plausible (with that density kept for the message). The result is in `x` and `y` alike.
Density DensityFromKnownLength(int lengthPixels, double length, LengthUnit unit);

} // namespace quillane
