#pragma once

#include "core/canvas.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QTextLayout>

#include <optional>
#include <string>

class QPainter;

namespace quillane {

inline QColor ToQColor(TColor c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
inline TColor FromQColor(const QColor& c) { return RgbColour(c.red(), c.green(), c.blue()); }

// The ruler's canvas on a QPainter. It remembers the box of everything it touched, so that a
// partial redraw (the readout after a pointer move) can ask for just that box to be shown.
class QtCanvas final : public Canvas {
public:
    QtCanvas(QPainter& painter, const QFont& font);

    void SetPenColor(TColor colour) override { penColour_ = ToQColor(colour); }
    void SetPenWidth(int width) override { penWidth_ = width; }
    void SetBrushColor(TColor colour) override { brushColour_ = ToQColor(colour); }
    void SetFontColor(TColor colour) override { fontColour_ = ToQColor(colour); }
    void SetOpaqueText(bool opaque) override { opaqueText_ = opaque; }

    void Rectangle(int left, int top, int right, int bottom) override;
    void FillRect(const Rect& rect) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const std::string& text) override;
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;

    QRect touched() const { return touched_; }

private:
    // A text laid out once, with its advance (as measuring it gives) and the ascent of its line.
    struct Shaped {
        Shaped(const std::string& s, const QFont& font, const QPaintDevice* device);
        std::string text;
        QTextLayout layout;
        int width = 0;
        qreal ascent = 0;
    };

    void fill(const QRect& r, const QColor& colour);
    const Shaped& shape(const std::string& text);

    QPainter& painter_;
    QFont font_;
    int lineHeight_ = 0;
    int ascent_ = 0;
    QColor penColour_ = Qt::black;
    QColor brushColour_ = Qt::white;
    QColor fontColour_ = Qt::black;
    int penWidth_ = 1;
    bool opaqueText_ = false;
    int x_ = 0;
    int y_ = 0;
    QRect touched_;
    std::optional<Shaped> shaped_;
};

} // namespace quillane
