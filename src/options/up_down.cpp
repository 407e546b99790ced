#include "up_down.h"

#include <QToolButton>

namespace quillane {

namespace {

QToolButton* arrowButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    // Held down, an arrow keeps stepping, so the ruler follows while the user watches.
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

UpDown::UpDown(QWidget* parent) : QWidget(parent), up_(arrowButton(this)), down_(arrowButton(this))
{
    up_->setObjectName(QStringLiteral("up"));
    down_->setObjectName(QStringLiteral("down"));
    // pressed() comes with the press itself and again with every repeat.
    connect(up_, &QToolButton::pressed, this, [this] { Press(true); });
    connect(down_, &QToolButton::pressed, this, [this] { Press(false); });
    layoutButtons();
}

void UpDown::setOrientation(Qt::Orientation orientation)
{
    orientation_ = orientation;
    layoutButtons();
}

void UpDown::Press(bool up)
{
    const int next = up ? Position + 1 : Position - 1;
    if (next < Min || next > Max) {
        emit ChangingEx(updNone);
        return;
    }
    emit ChangingEx(up ? updUp : updDown);
    Position = next;
}

void UpDown::resizeEvent(QResizeEvent*)
{
    layoutButtons();
}

void UpDown::layoutButtons()
{
    const int w = width();
    const int h = height();
    if (orientation_ == Qt::Horizontal) {
        // Left lowers, right raises.
        down_->setArrowType(Qt::LeftArrow);
        up_->setArrowType(Qt::RightArrow);
        down_->setGeometry(0, 0, w / 2, h);
        up_->setGeometry(w / 2, 0, w - w / 2, h);
    } else {
        up_->setArrowType(Qt::UpArrow);
        down_->setArrowType(Qt::DownArrow);
        up_->setGeometry(0, 0, w, h / 2);
        down_->setGeometry(0, h / 2, w, h - h / 2);
    }
}

} // namespace quillane
