#pragma once

#include <QPlainTextEdit>

namespace quillane {

// A read-only text that scrolls: it shows whole lines only, however tall its place in the page is.
// The room under the last whole line is left blank, outside the text's viewport.
class ReadingBox : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ReadingBox(QWidget* parent = nullptr);

    // The height of one line of its text, in pixels.
    int lineHeight() const;
    // The least height that shows `lines` whole lines.
    int heightForLines(int lines) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void snapToLines();

    // The blank room around the text, which the document's own margin would put inside the
    // viewport, where it shifts the lines off a whole-line grid.
    int inset() const;
};

} // namespace quillane
