#pragma once

#include <QWidget>

#include <cstdint>

class QToolButton;

namespace quillane {

// The direction an up-down reports for one press of an arrow.
enum TUpDownDirection : std::uint8_t { updNone, updUp, updDown };

// A pair of arrow buttons (left and right, or up and down) stepping a position within a range.
// Each press, and each repeat while an arrow is held, reports its direction before the position
// moves; a press that would take the position past an end reports updNone and leaves it.
class UpDown final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)

public:
    explicit UpDown(QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return orientation_; }
    void setOrientation(Qt::Orientation orientation);

    int Min = 0;
    int Max = 10000;
    int Position = 0;

    // One press of the arrow that counts up (right or upper) or of the one that counts down.
    void Press(bool up);

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void ChangingEx(quillane::TUpDownDirection direction);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutButtons();

    Qt::Orientation orientation_ = Qt::Vertical;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
};

} // namespace quillane
