#pragma once

#include "canvas.h"

#include <string>

namespace quillane {

// The text with each of its digits replaced by the widest digit of the canvas's font: as wide as
// any number with as many digits can be drawn, whatever the font's digits are like.
std::string WithWidestDigits(Canvas& canvas, std::string text);

} // namespace quillane
