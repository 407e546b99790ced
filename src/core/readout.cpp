/*
 * Formats and paints the ruler's pointer readout: the pointer's position in the current unit,
 * written as number and unit on one line for a horizontal ruler, or as a number line over a unit
 * line for a vertical one. PaintReadout erases the box stored in ReadoutBoxes by its previous
 * call, draws the new text and stores the new box, so every call for one ruler must share one
 * ReadoutBoxes. ReadoutCell measures, without drawing, the largest box the readout can take, using
 * the same margins and centring as painting.
 */
#include "readout.h"

#include "ruler_sizes.h"
#include "text_extent.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace quillane {
namespace {

struct UnitText {
    int decimals;
    const char* unit; // the horizontal suffix after a blank, and the vertical unit line
};

// Indexed through WrapUnits, so the order must match ruInch to ruPica (0 to 4); a unit out of
// range reads as inch or pica, never past the table.
constexpr UnitText kUnitTexts[kUnitCount] = {
    {3, "in"}, {2, "cm"}, {0, "px"}, {2, "%"}, {2, "Pi"},
};

// Sizes in pixels at 96 dpi, scaled by the input's textScale through ScaledPixels: at 1.5 the
// horizontal text starts at 9 and the vertical lines at 15 and 30.
constexpr int kHorizontalTextLeft = 6;
constexpr int kVerticalNumberTop = 10;
constexpr int kVerticalUnitTop = 20;

} // namespace

int ReadoutDecimals(RulerUnit units)
{
    return kUnitTexts[WrapUnits(units)].decimals;
}

const char* ReadoutUnitText(RulerUnit units)
{
    return kUnitTexts[WrapUnits(units)].unit;
}

namespace {

// Returns a reference, so the blank is a static that outlives each call; a percent takes what the
// number style puts before it instead.
const std::string& GapBefore(RulerUnit units, const NumberStyle& numbers)
{
    static const std::string blank(1, ' ');
    return WrapUnits(units) == ruPercent ? numbers.beforePercent : blank;
}

} // namespace

std::string ValueWithUnit(double value, RulerUnit units, const NumberStyle& numbers)
{
    std::string text = FormatFixed(value, ReadoutDecimals(units), numbers);
    text += GapBefore(units, numbers);
    text += ReadoutUnitText(units);
    return text;
}

namespace {

// Sums and differences of two ints are formed in 64 bits and narrowed here, so a cell near the int
// limits is held at the limit rather than overflowing.
int ClampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// The cell a text occupies when drawn at (x, y), as opaque text fills it.
Rect TextCell(int x, int y, int width, int height)
{
    return {x, y, ClampToInt(std::int64_t{x} + width), ClampToInt(std::int64_t{y} + height)};
}

// An empty cell adds nothing, rather than stretching the union out to its corner.
Rect Union(const Rect& a, const Rect& b)
{
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

Rect CentredLineCell(Canvas& canvas, const std::string& text, int rulerWidth, int top)
{
    const int width = canvas.TextWidth(text);
    const int height = canvas.TextHeight(text);
    // Truncated toward zero: on a 42-pixel ruler a 30-pixel line starts at 6, and a 50-pixel line,
    // wider than the ruler, starts at -4 and overhangs both edges alike.
    const int left = static_cast<int>((std::int64_t{rulerWidth} - width) / 2);
    return TextCell(left, top, width, height);
}

Rect DrawCentredLine(Canvas& canvas, const std::string& text, int rulerWidth, int top)
{
    const Rect cell = CentredLineCell(canvas, text, rulerWidth, top);
    canvas.TextOut(cell.left, top, text);
    return cell;
}

// The horizontal readout's box: the text and one pixel more to the left and above.
Rect HorizontalCell(int textLeft, int top, int width, int height)
{
    Rect cell = TextCell(textLeft, top, width, height);
    cell.left = ClampToInt(std::int64_t{textLeft} - 1);
    cell.top = ClampToInt(std::int64_t{top} - 1);
    return cell;
}

int VerticalCentre(int rulerHeight, int textHeight)
{
    return static_cast<int>((std::int64_t{rulerHeight} - textHeight) / 2);
}

} // namespace

float ReadoutValue(const ReadoutInput& input)
{
    // Any orientation byte other than roHorizontal reads along y; the last argument to ToUnits is
    // true for a vertical ruler.
    const bool horizontal = input.orientation == roHorizontal;
    const double distance = horizontal ? input.pointerX : input.pointerY;
    return static_cast<float>(input.calibration.ToUnits(distance, input.units, !horizontal));
}

ReadoutTexts FormatReadout(RulerUnit units, RulerOrientation orientation, float value, const NumberStyle& numbers)
{
    const UnitText& unit = kUnitTexts[WrapUnits(units)];
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on a literal prepended to a temporary.
    std::string number(1, ' ');
    // Both forms open with a blank; the vertical number also ends with one and takes its unit on a
    // separate line: for inches, horizontal " 2.083 in", vertical " 2.083 " over "in".
    if (orientation == roHorizontal) {
        number += ValueWithUnit(static_cast<double>(value), units, numbers);
        return {number, {}};
    }
    number += FormatFixed(static_cast<double>(value), unit.decimals, numbers);
    number += ' ';
    return {number, unit.unit};
}

void PaintReadout(Canvas& canvas, const ReadoutInput& input, ReadoutBoxes& boxes)
{
    const ReadoutTexts texts = FormatReadout(input.units, input.orientation, ReadoutValue(input), input.numbers);

    if (input.orientation == roHorizontal) {
        // The previous horizontal box is erased with the current brush, then replaced by the new
        // text's cell widened one pixel left and up, so the next call erases exactly this text.
        canvas.FillRect(boxes.ReadoutRect);
        const int height = canvas.TextHeight(texts.numberText);
        const int width = canvas.TextWidth(texts.numberText);
        const int top = VerticalCentre(input.height, height);
        const int left = ScaledPixels(kHorizontalTextLeft, input.textScale);
        canvas.TextOut(left, top, texts.numberText);
        boxes.ReadoutRect = HorizontalCell(left, top, width, height);
        return;
    }

    // Erased first: a shorter number would otherwise leave the ends of a longer one beside it.
    canvas.FillRect(boxes.verticalRect);
    const Rect numberCell = DrawCentredLine(canvas, texts.numberText, input.width,
                                            ScaledPixels(kVerticalNumberTop, input.textScale));
    const Rect unitCell = DrawCentredLine(canvas, texts.unitText, input.width,
                                          ScaledPixels(kVerticalUnitTop, input.textScale));
    // Both lines' cells in one box, so the next call erases them together.
    boxes.verticalRect = Union(numberCell, unitCell);
}

Rect ReadoutCell(Canvas& canvas, const ReadoutInput& input)
{
    // The value only grows along the ruler, so its text has the most digits at the far end; the
    // widest digit in each place then covers every reading before it.
    ReadoutInput farEnd = input;
    const bool horizontal = input.orientation == roHorizontal;
    if (horizontal) farEnd.pointerX = input.width;
    else farEnd.pointerY = input.height;
    const ReadoutTexts texts = FormatReadout(input.units, input.orientation, ReadoutValue(farEnd));
    const std::string widest = WithWidestDigits(canvas, texts.numberText);

    if (horizontal) {
        const int height = canvas.TextHeight(widest);
        const int width = canvas.TextWidth(widest);
        // Same margin and centring as PaintReadout's horizontal branch, so the measured box covers
        // where text is drawn; the canvas needs the font it paints with.
        return HorizontalCell(ScaledPixels(kHorizontalTextLeft, input.textScale), VerticalCentre(input.height, height),
                              width, height);
    }
    return Union(CentredLineCell(canvas, widest, input.width, ScaledPixels(kVerticalNumberTop, input.textScale)),
                 CentredLineCell(canvas, texts.unitText, input.width, ScaledPixels(kVerticalUnitTop, input.textScale)));
}

} // namespace quillane
