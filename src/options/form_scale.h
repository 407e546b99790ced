#pragma once

class QWidget;

namespace quillane {

// Gives a form built for 96 dpi the pixel sizes it needs at `scale` times that: its layouts'
// spacings and margins, its buttons' pictures, and its fixed-size pictures. Texts follow the
// font already; what is set here in pixels would otherwise stay at its 96-dpi size.
void ScaleFormPixels(QWidget* form, double scale);

} // namespace quillane
