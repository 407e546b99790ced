#pragma once

class QWidget;

namespace quillane {

// A control's room after its text in pixels at 96 dpi, as the form gives it (a dynamic property).
inline constexpr char kTrailingRoom[] = "quillaneTrailingRoom";

// Gives a form built for 96 dpi the pixel sizes it needs at `scale` times that: its layouts'
// spacings and margins, its buttons' pictures, its controls' and groups' least and fixed sizes,
// and its controls' trailing room. Texts follow the font already; what is set here in pixels would otherwise stay
// at its 96-dpi size.
void ScaleFormPixels(QWidget* form, double scale);

} // namespace quillane
