#pragma once

#include <QIcon>
#include <QPixmap>

namespace quillane {

// The options dialog's own pictures, drawn at run time like the ruler's icons, sharp at any size.

// The pictures of the pages' header strips, drawn for 52 x 52 pixels at 96 dpi.
inline constexpr int kHeaderPictureSide = 52;
enum class PagePicture { Appearance, Calibrate, Update, Language, Licence };
QPixmap HeaderPicture(PagePicture page, int side = kHeaderPictureSide);

// The colour buttons' pictures, drawn for 16 x 16 pixels at 96 dpi: a face, a frame, ticks and a letter.
enum class ColourRole { Background, Border, Tick, Font };
QIcon ColourGlyph(ColourRole role);

// The large buttons' pictures, drawn for 32 x 32 pixels at 96 dpi.
QIcon DefaultsGlyph();
QIcon SkeletonGlyph();
QIcon OpaqueGlyph();
QIcon CalibrationResetGlyph();

} // namespace quillane
