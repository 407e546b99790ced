/*
 * Builds measuring overlays for Qt Test cases and drives them with keys and pointer events given
 * in screen coordinates. open() sizes the picture to the union of the desktop's monitors and shows
 * the overlay, which the caller then owns. pinOne and pinAll script the drawing of measurements in
 * a fixed order. cleanup() deletes any overlay still visible before the ruler fixture tidies up
 * its own state.
 */
#pragma once

// The measuring overlay on a fake 1920 x 1080 desktop whose picture is white with a black box
// from (500, 400) to (799, 599), both included; and the ruler that opens it.
#include "ruler_fixture.h"
#include "measure/measure_launcher.h"
#include "measure/measure_overlay.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QtTest>

#include <memory>

namespace quillane::testing {

inline QImage WhiteWithBlackBox(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // QRect(QPoint, QPoint) includes both corners, so the box is 300 x 200 pixels.
    QPainter(&picture).fillRect(QRect(QPoint(500, 400), QPoint(799, 599)), Qt::black);
    return picture;
}

// A pointer event at an exact place of the screen (Qt Test reads (0, 0) as the widget's centre).
inline void Send(QWidget* widget, QEvent::Type type, QPoint onScreen, Qt::MouseButton button = Qt::NoButton)
{
    // Only a press reports its button as held; a move or a release reports no button held, as just
    // after a release.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons();
    // The local position is the screen point less the widget's top-left, e.g. (600, 350) on an
    // overlay placed at (-1280, 0) becomes (1880, 350).
    QMouseEvent event(type, QPointF(onScreen - widget->geometry().topLeft()), QPointF(onScreen), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline QList<MeasureOverlay*> OpenOverlays()
{
    QList<MeasureOverlay*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* overlay = qobject_cast<MeasureOverlay*>(widget); overlay && overlay->isVisible()) found << overlay;
    return found;
}

class MeasureOverlayFixture : public RulerFixture {
    Q_OBJECT

protected:
    std::unique_ptr<MeasureOverlay> open(RulerUnit unit = ruPixel, FakeDesktop* desktop = nullptr)
    {
        const FakeDesktop& on = desktop ? *desktop : fakes_->desktop;
        QRect area;
        // The union of every monitor's geometry, so a monitor left of the primary gives a negative
        // top-left and a wider picture.
        for (const Monitor& m : on.monitors()) area |= m.geometry;
        auto overlay = std::make_unique<MeasureOverlay>(on, WhiteWithBlackBox(area.size()), area.topLeft(), unit,
                                                        AxisCalibration{96, 48, 0.0, 0.0});
        // The unique_ptr owns the overlay, so closing it must not delete it as well.
        overlay->setAttribute(Qt::WA_DeleteOnClose, false);
        overlay->show();
        // A null result means the window was never exposed; callers must check it before use.
        if (!QTest::qWaitForWindowExposed(overlay.get())) return nullptr;
        return overlay;
    }

    // A line, a box and gaps that cross one another, pinned in that order.
    static void pinOne(MeasureOverlay* overlay, int which)
    {
        // Each case picks its kind with a number key and then drags; the third is a press and
        // release at one place.
        switch (which) {
        case 0:
            QTest::keyClick(overlay, Qt::Key_1);
            Send(overlay, QEvent::MouseButtonPress, QPoint(200, 300), Qt::LeftButton);
            Send(overlay, QEvent::MouseMove, QPoint(1400, 700));
            Send(overlay, QEvent::MouseButtonRelease, QPoint(1400, 700), Qt::LeftButton);
            break;
        case 1:
            QTest::keyClick(overlay, Qt::Key_2);
            Send(overlay, QEvent::MouseButtonPress, QPoint(600, 350), Qt::LeftButton);
            Send(overlay, QEvent::MouseMove, QPoint(900, 650));
            Send(overlay, QEvent::MouseButtonRelease, QPoint(900, 650), Qt::LeftButton);
            break;
        default:
            QTest::keyClick(overlay, Qt::Key_3);
            Send(overlay, QEvent::MouseButtonPress, QPoint(1000, 500), Qt::LeftButton);
            Send(overlay, QEvent::MouseButtonRelease, QPoint(1000, 500), Qt::LeftButton);
            break;
        }
    }
    static void pinAll(MeasureOverlay* overlay, int leaveOut = -1)
    {
        for (int which : {0, 1, 2})
            if (which != leaveOut) pinOne(overlay, which);
        // Leaves the overlay in the first mode with the pointer at (1500, 800), away from
        // everything pinned.
        QTest::keyClick(overlay, Qt::Key_1);
        Send(overlay, QEvent::MouseMove, QPoint(1500, 800));
    }

protected slots:
    void cleanup()
    {
        // WA_DeleteOnClose is off, so overlays a test released or left open are deleted here.
        for (MeasureOverlay* overlay : OpenOverlays()) delete overlay;
        RulerFixture::cleanup();
    }
};

} // namespace quillane::testing
