#pragma once

#include <QIcon>

namespace quillane {

// The program's own pictures, drawn at run time so that every size is sharp.
QIcon AppIcon();
QIcon OptionsIcon();
QIcon HelpIcon();
QIcon ExitIcon();

} // namespace quillane
