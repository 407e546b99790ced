#include "readout.h"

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

constexpr UnitText kUnitTexts[kUnitCount] = {
    {3, "in"}, {2, "cm"}, {0, "px"}, {2, "%"}, {2, "Pi"},
};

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

Rect Union(const Rect& a, const Rect& b)
{
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

Rect DrawCentredLine(Canvas& canvas, const std::string& text, int rulerWidth, int top)
{
    const int width = canvas.TextWidth(text);
    const int height = canvas.TextHeight(text);
    const int left = static_cast<int>((std::int64_t{rulerWidth} - width) / 2);
    canvas.TextOut(left, top, text);
    return TextCell(left, top, width, height);
}

} // namespace

float ReadoutValue(const ReadoutInput& input)
{
    const bool horizontal = input.orientation == roHorizontal;
    const double distance = horizontal ? input.pointerX : input.pointerY;
    return static_cast<float>(input.calibration.ToUnits(distance, input.units, !horizontal));
}

ReadoutTexts FormatReadout(RulerUnit units, RulerOrientation orientation, float value, const NumberStyle& numbers)
{
    const UnitText& unit = kUnitTexts[WrapUnits(units)];
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on a literal prepended to a temporary.
    std::string number(1, ' ');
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
        canvas.FillRect(boxes.ReadoutRect);
        const int height = canvas.TextHeight(texts.numberText);
        const int width = canvas.TextWidth(texts.numberText);
        const int top = static_cast<int>((std::int64_t{input.height} - height) / 2);
        canvas.TextOut(kHorizontalTextLeft, top, texts.numberText);
        // One pixel more to the left and above than the text itself.
        boxes.ReadoutRect = TextCell(kHorizontalTextLeft, top, width, height);
        boxes.ReadoutRect.left -= 1;
        boxes.ReadoutRect.top = ClampToInt(std::int64_t{top} - 1);
        return;
    }

    // Erased first: a shorter number would otherwise leave the ends of a longer one beside it.
    canvas.FillRect(boxes.verticalRect);
    const Rect numberCell = DrawCentredLine(canvas, texts.numberText, input.width, kVerticalNumberTop);
    const Rect unitCell = DrawCentredLine(canvas, texts.unitText, input.width, kVerticalUnitTop);
    boxes.verticalRect = Union(numberCell, unitCell);
}

} // namespace quillane
