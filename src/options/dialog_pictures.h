#pragma once

#include <QIcon>
#include <QPixmap>

namespace quillane {

// The options dialog's own pictures, drawn at run time like the ruler's icons.

// The 52 x 52 pictures of the pages' header strips.
enum class PagePicture { Appearance, Calibrate, Update, Language, Licence };
QPixmap HeaderPicture(PagePicture page);

// The colour buttons' pictures: a face, a frame, ticks and a letter.
enum class ColourRole { Background, Border, Tick, Font };
QIcon ColourGlyph(ColourRole role);

// The 32 x 32 pictures of the large buttons.
QIcon DefaultsGlyph();
QIcon SkeletonGlyph();
QIcon OpaqueGlyph();
QIcon CalibrationResetGlyph();

} // namespace quillane
