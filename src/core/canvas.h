#pragma once

#include "colour.h"
#include "rect.h"

#include <string>

namespace quillane {

// The drawing surface the ruler paints on. Semantics follow the classic device canvas:
// LineTo draws from the current position and leaves out its end point; Rectangle fills with the
// brush and outlines with the pen inside (0, 0, right, bottom); a pen width of 0 draws one pixel;
// with opaque text on, TextOut fills the text's whole cell (TextWidth x TextHeight) with the brush
// colour before drawing the glyphs. Texts are UTF-8.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void SetPenColor(TColor colour) = 0;
    virtual void SetPenWidth(int width) = 0;
    virtual void SetBrushColor(TColor colour) = 0;
    virtual void SetFontColor(TColor colour) = 0;
    virtual void SetOpaqueText(bool opaque) = 0;

    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual void FillRect(const Rect& rect) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    virtual int TextWidth(const std::string& text) = 0;
    virtual int TextHeight(const std::string& text) = 0;
};

} // namespace quillane
