#pragma once

#include <QIcon>

namespace quillane {

// The program's own pictures: its icon from the drawing in data/, the menu images drawn here.
QIcon AppIcon();
QIcon OptionsIcon();
QIcon HelpIcon();
QIcon MeasureIcon();
QIcon ExitIcon();

} // namespace quillane
