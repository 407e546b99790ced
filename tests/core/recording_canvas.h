#pragma once

// A Canvas for tests: it records every call with its arguments, in order, and measures text
// with metrics the test chooses, so that positions derived from text size can be asserted.

#include "core/canvas.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quillane::test {

enum class CanvasOp {
    SetPenColor,
    SetPenWidth,
    SetBrushColor,
    SetFontColor,
    SetOpaqueText,
    Rectangle,
    FillRect,
    MoveTo,
    LineTo,
    TextOut,
    TextWidth,
    TextHeight,
};

inline const char* CanvasOpName(CanvasOp op)
{
    switch (op) {
    case CanvasOp::SetPenColor: return "SetPenColor";
    case CanvasOp::SetPenWidth: return "SetPenWidth";
    case CanvasOp::SetBrushColor: return "SetBrushColor";
    case CanvasOp::SetFontColor: return "SetFontColor";
    case CanvasOp::SetOpaqueText: return "SetOpaqueText";
    case CanvasOp::Rectangle: return "Rectangle";
    case CanvasOp::FillRect: return "FillRect";
    case CanvasOp::MoveTo: return "MoveTo";
    case CanvasOp::LineTo: return "LineTo";
    case CanvasOp::TextOut: return "TextOut";
    case CanvasOp::TextWidth: return "TextWidth";
    case CanvasOp::TextHeight: return "TextHeight";
    }
    return "?";
}

// One call as made. args holds the integer arguments in declaration order (a colour as its
// value, a flag as 0 or 1, a Rect as left, top, right, bottom); for TextWidth and TextHeight it
// holds the result returned. text holds the text argument, if any.
struct CanvasCall {
    CanvasOp op{};
    std::vector<std::int64_t> args;
    std::string text;

    static CanvasCall SetPenColor(TColor c) { return {CanvasOp::SetPenColor, {c}, {}}; }
    static CanvasCall SetPenWidth(int w) { return {CanvasOp::SetPenWidth, {w}, {}}; }
    static CanvasCall SetBrushColor(TColor c) { return {CanvasOp::SetBrushColor, {c}, {}}; }
    static CanvasCall SetFontColor(TColor c) { return {CanvasOp::SetFontColor, {c}, {}}; }
    static CanvasCall SetOpaqueText(bool on) { return {CanvasOp::SetOpaqueText, {on ? 1 : 0}, {}}; }
    static CanvasCall Rectangle(int l, int t, int r, int b) { return {CanvasOp::Rectangle, {l, t, r, b}, {}}; }
    static CanvasCall FillRect(const Rect& r) { return {CanvasOp::FillRect, {r.left, r.top, r.right, r.bottom}, {}}; }
    static CanvasCall MoveTo(int x, int y) { return {CanvasOp::MoveTo, {x, y}, {}}; }
    static CanvasCall LineTo(int x, int y) { return {CanvasOp::LineTo, {x, y}, {}}; }
    static CanvasCall TextOut(int x, int y, std::string t) { return {CanvasOp::TextOut, {x, y}, std::move(t)}; }
    static CanvasCall TextWidth(std::string t, int result) { return {CanvasOp::TextWidth, {result}, std::move(t)}; }
    static CanvasCall TextHeight(std::string t, int result) { return {CanvasOp::TextHeight, {result}, std::move(t)}; }

    friend bool operator==(const CanvasCall&, const CanvasCall&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const CanvasCall& call)
{
    out << CanvasOpName(call.op) << '(';
    for (std::size_t i = 0; i < call.args.size(); ++i) out << (i ? ", " : "") << call.args[i];
    if (call.op == CanvasOp::TextOut || call.op == CanvasOp::TextWidth || call.op == CanvasOp::TextHeight)
        out << (call.args.empty() ? "" : ", ") << '"' << call.text << '"';
    return out << ')';
}

inline int Saturate(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// A line as drawn: from the current position to the LineTo point (the end point left out).
struct DrawnLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    TColor colour = 0;
    int penWidth = 0;
    friend bool operator==(const DrawnLine&, const DrawnLine&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const DrawnLine& l)
{
    return out << "line (" << l.x1 << ',' << l.y1 << ")-(" << l.x2 << ',' << l.y2 << ") colour " << l.colour
               << " width " << l.penWidth;
}

// A text as drawn, with its cell measured by the canvas's metrics and the state it was drawn in.
struct DrawnText {
    int x = 0, y = 0;
    std::string text;
    int width = 0, height = 0;
    TColor fontColour = 0;
    TColor brushColour = 0;
    bool opaque = false;

    // Widened, so that tests with extreme metrics can ask for it too.
    Rect cell() const { return {x, y, Saturate(std::int64_t{x} + width), Saturate(std::int64_t{y} + height)}; }
    friend bool operator==(const DrawnText&, const DrawnText&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const DrawnText& t)
{
    return out << "text \"" << t.text << "\" at (" << t.x << ',' << t.y << ") size " << t.width << 'x' << t.height;
}

// A FillRect or Rectangle, with the brush it filled with.
struct DrawnFill {
    Rect rect;
    TColor brushColour = 0;
    bool outlined = false; // Rectangle: also framed with the pen
    friend bool operator==(const DrawnFill&, const DrawnFill&) = default;
};

struct CanvasState {
    TColor penColour = 0;
    int penWidth = 1;
    TColor brushColour = 0;
    TColor fontColour = 0;
    bool opaqueText = false;
    int penX = 0, penY = 0;
    friend bool operator==(const CanvasState&, const CanvasState&) = default;
};

// Width: charWidth per UTF-8 code point; height: the same for every text.
struct TextMetrics {
    int charWidth = 8;
    int height = 13;
};

inline int CodePointCount(const std::string& text)
{
    int count = 0;
    for (unsigned char byte : text)
        if ((byte & 0xC0) != 0x80) ++count;
    return count;
}

class RecordingCanvas : public Canvas {
public:
    using Measure = std::function<int(const std::string&)>;

    explicit RecordingCanvas(TextMetrics metrics = {})
        : widthOf_([w = metrics.charWidth](const std::string& t) { return w * CodePointCount(t); }),
          heightOf_([h = metrics.height](const std::string&) { return h; })
    {
    }
    RecordingCanvas(Measure widthOf, Measure heightOf) : widthOf_(std::move(widthOf)), heightOf_(std::move(heightOf)) {}

    void SetPenColor(TColor colour) override
    {
        state_.penColour = colour;
        calls_.push_back(CanvasCall::SetPenColor(colour));
    }
    void SetPenWidth(int width) override
    {
        state_.penWidth = width;
        calls_.push_back(CanvasCall::SetPenWidth(width));
    }
    void SetBrushColor(TColor colour) override
    {
        state_.brushColour = colour;
        calls_.push_back(CanvasCall::SetBrushColor(colour));
    }
    void SetFontColor(TColor colour) override
    {
        state_.fontColour = colour;
        calls_.push_back(CanvasCall::SetFontColor(colour));
    }
    void SetOpaqueText(bool opaque) override
    {
        state_.opaqueText = opaque;
        calls_.push_back(CanvasCall::SetOpaqueText(opaque));
    }
    void Rectangle(int left, int top, int right, int bottom) override
    {
        fills_.push_back({{left, top, right, bottom}, state_.brushColour, true});
        calls_.push_back(CanvasCall::Rectangle(left, top, right, bottom));
    }
    void FillRect(const Rect& rect) override
    {
        fills_.push_back({rect, state_.brushColour, false});
        calls_.push_back(CanvasCall::FillRect(rect));
    }
    void MoveTo(int x, int y) override
    {
        state_.penX = x;
        state_.penY = y;
        calls_.push_back(CanvasCall::MoveTo(x, y));
    }
    void LineTo(int x, int y) override
    {
        lines_.push_back({state_.penX, state_.penY, x, y, state_.penColour, state_.penWidth});
        state_.penX = x;
        state_.penY = y;
        calls_.push_back(CanvasCall::LineTo(x, y));
    }
    void TextOut(int x, int y, const std::string& text) override
    {
        texts_.push_back({x, y, text, widthOf_(text), heightOf_(text), state_.fontColour, state_.brushColour,
                          state_.opaqueText});
        calls_.push_back(CanvasCall::TextOut(x, y, text));
    }
    int TextWidth(const std::string& text) override
    {
        const int result = widthOf_(text);
        calls_.push_back(CanvasCall::TextWidth(text, result));
        return result;
    }
    int TextHeight(const std::string& text) override
    {
        const int result = heightOf_(text);
        calls_.push_back(CanvasCall::TextHeight(text, result));
        return result;
    }

    const std::vector<CanvasCall>& calls() const { return calls_; }
    const std::vector<DrawnLine>& lines() const { return lines_; }
    const std::vector<DrawnText>& texts() const { return texts_; }
    const std::vector<DrawnFill>& fills() const { return fills_; }
    const CanvasState& state() const { return state_; }

    std::size_t count(CanvasOp op) const
    {
        std::size_t n = 0;
        for (const CanvasCall& call : calls_)
            if (call.op == op) ++n;
        return n;
    }

    // Forgets what was drawn; the canvas state (pen, brush, font, position) stays, as on a real one.
    void clearRecord()
    {
        calls_.clear();
        lines_.clear();
        texts_.clear();
        fills_.clear();
    }

private:
    Measure widthOf_;
    Measure heightOf_;
    CanvasState state_;
    std::vector<CanvasCall> calls_;
    std::vector<DrawnLine> lines_;
    std::vector<DrawnText> texts_;
    std::vector<DrawnFill> fills_;
};

} // namespace quillane::test
