// The ruler's face: its fill and frame, and the drawing settings it leaves for the scale.
#include "core/scale_painter.h"
#include "recording_canvas.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace quillane {
namespace {

using test::CanvasCall;
using test::CanvasOp;
using test::RecordingCanvas;

// The four colours are all distinct, so each pen, brush and font setting can be traced to the one
// style field it came from.
TEST(PaintFace, FillsAndFramesThenLeavesTheSettingsTheScaleAndReadoutUse)
{
    const FaceStyle style{RgbColour(250, 240, 200), RgbColour(10, 20, 30), RgbColour(1, 2, 3), RgbColour(4, 5, 6), 3};
    RecordingCanvas canvas;
    PaintFace(canvas, 622, 42, style);

    ASSERT_EQ(canvas.fills().size(), 1u);
    EXPECT_EQ(canvas.fills()[0].rect, (Rect{0, 0, 622, 42}));
    EXPECT_EQ(canvas.fills()[0].brushColour, style.backgroundColor);
    EXPECT_TRUE(canvas.fills()[0].outlined);
    // The frame is drawn with the border pen; what follows with the tick pen.
    const std::vector<CanvasCall>& calls = canvas.calls();
    // Finds the first Rectangle call; replaying the pen colour and width set before it gives the
    // pen the frame was drawn with, whatever else the painter does first.
    std::size_t rectangle = 0;
    while (rectangle < calls.size() && calls[rectangle].op != CanvasOp::Rectangle) ++rectangle;
    test::CanvasState atFrame;
    for (std::size_t k = 0; k < rectangle; ++k) {
        if (calls[k].op == CanvasOp::SetPenColor) atFrame.penColour = static_cast<TColor>(calls[k].args[0]);
        if (calls[k].op == CanvasOp::SetPenWidth) atFrame.penWidth = static_cast<int>(calls[k].args[0]);
    }
    EXPECT_EQ(atFrame.penColour, style.borderColor);
    EXPECT_EQ(atFrame.penWidth, 3);

    // After PaintFace the canvas must already hold what later drawing relies on: the tick pen at
    // width 1, the background brush, the font colour and opaque text.
    EXPECT_EQ(canvas.state().penColour, style.tickColor);
    EXPECT_EQ(canvas.state().penWidth, 1);
    EXPECT_EQ(canvas.state().brushColour, style.backgroundColor);
    EXPECT_EQ(canvas.state().fontColour, style.fontColor);
    EXPECT_TRUE(canvas.state().opaqueText);
}

TEST(PaintFace, FramePenWidthZeroIsPassedOnForAOnePixelFrame)
{
    RecordingCanvas canvas;
    PaintFace(canvas, 622, 42, FaceStyle{clWhite, clBlack, clBlack, clBlack, 0});
    ASSERT_GE(canvas.calls().size(), 4u);
    // Positions 1 and 3 pin the call order, and a frame width of 0 reaches SetPenWidth unchanged
    // rather than being raised to 1.
    EXPECT_EQ(canvas.calls()[1], CanvasCall::SetPenWidth(0));
    EXPECT_EQ(canvas.calls()[3], CanvasCall::Rectangle(0, 0, 622, 42));
}

// A zero width skips the rectangle, but the settings are still set, so drawing that follows sees
// the same state as with a real face.
TEST(PaintFace, NoRectangleWithoutAreaButTheSettingsStillHold)
{
    const FaceStyle style{RgbColour(9, 9, 9), clBlack, RgbColour(1, 1, 1), RgbColour(2, 2, 2), 1};
    RecordingCanvas canvas;
    PaintFace(canvas, 0, 42, style);
    EXPECT_EQ(canvas.count(CanvasOp::Rectangle), 0u);
    EXPECT_EQ(canvas.state().penColour, style.tickColor);
    EXPECT_EQ(canvas.state().brushColour, style.backgroundColor);
    EXPECT_EQ(canvas.state().fontColour, style.fontColor);
    EXPECT_TRUE(canvas.state().opaqueText);
}

} // namespace
} // namespace quillane
