#pragma once

#include <QIcon>

#include <functional>

class QPainter;

namespace quillane {

// The program's own pictures: its icon from the drawing in data/, the menu images drawn here.
QIcon AppIcon();
QIcon OptionsIcon();
QIcon HelpIcon();
QIcon MeasureIcon();
QIcon ExitIcon();

// A picture drawn on a `design`-pixel square, redrawn at whatever size it is shown, so that it
// keeps its sharpness and its share of a control at any dpi. Disabled and active looks are the
// style's own, as for any other icon.
QIcon DrawnIcon(int design, std::function<void(QPainter&)> draw);

} // namespace quillane
