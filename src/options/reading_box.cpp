#include "reading_box.h"

#include <QEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace quillane {

ReadingBox::ReadingBox(QWidget* parent) : QPlainTextEdit(parent)
{
    // Lines then start at the viewport's top, and a scroll step moves by whole lines.
    document()->setDocumentMargin(0);
    // The room around the viewport is painted as the text's own ground, as one flat box.
    setAutoFillBackground(true);
}

int ReadingBox::lineHeight() const
{
    return std::max(1, static_cast<int>(std::ceil(QFontMetricsF(font()).lineSpacing())));
}

int ReadingBox::inset() const
{
    return std::max(2, fontMetrics().height() / 4);
}

int ReadingBox::heightForLines(int lines) const
{
    return lines * lineHeight() + 2 * inset() + 2 * frameWidth();
}

void ReadingBox::resizeEvent(QResizeEvent* event)
{
    snapToLines();
    QPlainTextEdit::resizeEvent(event);
}

void ReadingBox::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) snapToLines();
}

void ReadingBox::snapToLines()
{
    const int room = contentsRect().height() - 2 * inset();
    const int line = lineHeight();
    const int lines = std::max(1, room / line);
    const int spare = std::max(0, room - lines * line);
    setViewportMargins(inset(), inset(), 0, inset() + spare);
}

} // namespace quillane
