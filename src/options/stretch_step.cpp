// The Calibrate page's stretch step. The dialog is modal, so the ruler cannot take the pointer
// itself while the page is open: the dialog holds the pointer and the keys for it (a grab for
// what the window system sends, a filter for what reaches any of our widgets), hands the ruler
// what happens over it, and gives them back on Enter or a click on the page.
#include "options_dialog.h"

#include "platform/translation.h"
#include "ruler/ruler_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace quillane {

void TPagesDlg::startStretch(const QString& instructions)
{
    if (stretching_) return;
    stretching_ = true;
    draggingRuler_ = false;
    stretchStart_ = Form1.geometry();
    StretchBtn->setDown(true);
    showCalibrationMessage(instructions);
    grabMouse();
    grabKeyboard();
    qApp->installEventFilter(this);
}

void TPagesDlg::endStretch(bool keep)
{
    if (!stretching_) return;
    stretching_ = false;
    draggingRuler_ = false;
    qApp->removeEventFilter(this);
    releaseMouse();
    releaseKeyboard();
    unsetCursor();
    StretchBtn->setDown(false);
    if (!keep) Form1.setGeometry(stretchStart_);
    showRulerLength();
    const int length = Form1.Orientation == roHorizontal ? Form1.Width() : Form1.Height();
    showCalibrationMessage(keep ? _("The ruler is %1 pixels long now. %2 calibrates from it.")
                                      .arg(QString::number(length), ShownLabel("&Set"))
                                : _("The ruler is back to %1 pixels.").arg(length));
    if (keep && KnownLengthSetBtn->isEnabled()) KnownLengthSetBtn->setFocus();
}

bool TPagesDlg::stretchEvent(QObject* watched, QEvent* event)
{
    // What we hand the ruler passes; a window's event reaches its widgets after it.
    if (forwarding_ || !watched->isWidgetType()) return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int step = key->modifiers().testFlag(Qt::ShiftModifier) ? 10 : 1;
        const bool horizontal = Form1.Orientation == roHorizontal;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            endStretch(true);
            break;
        case Qt::Key_Escape:
            endStretch(false);
            break;
        // A pixel at a time where a drag cannot be that exact; the start end stays put.
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down: {
            const bool longer = key->key() == Qt::Key_Right || key->key() == Qt::Key_Down;
            if (horizontal) Form1.SetWidth(Form1.Width() + (longer ? step : -step));
            else Form1.SetHeight(Form1.Height() + (longer ? step : -step));
            showRulerLength();
            break;
        }
        default:
            break;
        }
        return true;
    }
    case QEvent::ShortcutOverride:
        // Taken as a key, so that no Alt+letter of the page acts.
        event->accept();
        return true;
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        if (press && !draggingRuler_ && rect().contains(mapFromGlobal(global))) {
            endStretch(true);
            return true;
        }
        const bool overRuler = Form1.geometry().contains(global);
        if (press) draggingRuler_ = overRuler;
        if (!overRuler && !draggingRuler_) {
            unsetCursor();
            return true;
        }
        QMouseEvent forwarded(event->type(), QPointF(Form1.mapFromGlobal(global)), mouse->globalPosition(),
                              mouse->button(), mouse->buttons(), mouse->modifiers());
        forwarding_ = true;
        QCoreApplication::sendEvent(&Form1, &forwarded);
        forwarding_ = false;
        if (event->type() == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton) draggingRuler_ = false;
        // The pointer is ours while the ruler's ends say where they can be taken.
        setCursor(Form1.cursor());
        showRulerLength();
        return true;
    }
    default:
        return false;
    }
}

void TPagesDlg::StretchBtnClick()
{
    startStretch(_("Drag the ruler's ends until it spans the known length, or press the arrow keys for a pixel at a "
                   "time; then press Enter or click this page. Esc puts the ruler back."));
}

} // namespace quillane
