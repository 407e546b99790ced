// After the ruler's length changes (a stretch by its ends or by the keys, the stretch step put
// back with Esc), its readout shows where the pointer is on the ruler as it is now, never a
// distance beyond its end.
#include "ruler_fixture.h"
#include "options/options_dialog.h"
#include "ruler/ruler_window.h"

#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

using namespace quillane;
using namespace Qt::StringLiterals;
using quillane::testing::RulerFixture;

class TestStretchReadout : public RulerFixture {
    Q_OBJECT

private:
    std::unique_ptr<TPagesDlg> dlg_;

    // The faces a ruler of this length shows with the pointer at `along` on it: as the move
    // leaves it, and painted whole (the move's erase box may take the ends of ticks with it).
    QList<QImage> facesWithPointerAt(int length, int along)
    {
        TForm1 reference(fakes_->services());
        reference.SetOrientation(form_->Orientation);
        if (form_->Orientation == roHorizontal) reference.SetWidth(length);
        else reference.SetHeight(length);
        reference.FormMouseMove(Qt::NoButton, form_->Orientation == roHorizontal ? along : 20,
                                form_->Orientation == roHorizontal ? 20 : along);
        const QImage moved = reference.FaceImage();
        reference.Repaint();
        return {moved, reference.FaceImage()};
    }

    // Drags the ruler's far end by `by` pixels along it: through the dialog in the stretch step,
    // which holds the pointer then, or on the ruler itself.
    void dragRulerEnd(QWidget* target, int by)
    {
        const bool horizontal = form_->Orientation == roHorizontal;
        const QPoint end = form_->geometry().topLeft()
                           + (horizontal ? QPoint(form_->width() - 2, form_->height() / 2)
                                         : QPoint(form_->width() / 2, form_->height() - 2));
        const QPoint to = end + (horizontal ? QPoint(by, 0) : QPoint(0, by));
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFromGlobal(end));
        QTest::mouseMove(target, target->mapFromGlobal((end + to) / 2));
        QTest::mouseMove(target, target->mapFromGlobal(to));
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFromGlobal(to));
    }

private slots:
    void init()
    {
        RulerFixture::init();
        dlg_ = std::make_unique<TPagesDlg>(*form_);
    }
    void cleanup()
    {
        dlg_.reset();
        RulerFixture::cleanup();
    }

    void theReadoutFollowsTheNewLength_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("inTheStretchStep");
        QTest::addColumn<int>("dragBy");
        QTest::addColumn<int>("arrows");
        QTest::addColumn<bool>("putBack");
        QTest::addColumn<int>("length");
        // Where the readout then reads, along the ruler.
        QTest::addColumn<int>("reads");
        // The pointer last seen at 580 of 622; 22 Shift+Left leave 402 pixels: the readout reads
        // the ruler's end, not 580.
        QTest::newRow("keys shorter") << int(roHorizontal) << true << 0 << -220 << false << 402 << 402;
        // Dragged by its end: the readout reads where the pointer let go.
        QTest::newRow("drag shorter") << int(roHorizontal) << true << -262 << 0 << false << 360 << 358;
        QTest::newRow("drag longer") << int(roHorizontal) << true << 200 << 0 << false << 822 << 820;
        QTest::newRow("drag longer, put back") << int(roHorizontal) << true << 200 << 0 << true << 622 << 622;
        QTest::newRow("vertical, drag shorter") << int(roVertical) << true << -300 << 0 << false << 322 << 320;
        QTest::newRow("vertical, keys shorter") << int(roVertical) << true << 0 << -300 << false << 322 << 322;
        QTest::newRow("drag on the ruler itself") << int(roHorizontal) << false << -262 << 0 << false << 360 << 358;
    }
    void theReadoutFollowsTheNewLength()
    {
        QFETCH(int, orientation);
        QFETCH(bool, inTheStretchStep);
        QFETCH(int, dragBy);
        QFETCH(int, arrows);
        QFETCH(bool, putBack);
        QFETCH(int, length);
        QFETCH(int, reads);
        const bool vertical = orientation == roVertical;
        form_->SetOrientation(static_cast<RulerOrientation>(orientation));
        form_->FormMouseMove(Qt::NoButton, vertical ? 20 : 580, vertical ? 580 : 20);
        if (inTheStretchStep) {
            dlg_->show();
            dlg_->PageControl1->setCurrentWidget(dlg_->TabSheet3);
            dlg_->StretchBtn->click();
            QVERIFY(dlg_->Stretching());
        }
        if (dragBy) dragRulerEnd(inTheStretchStep ? static_cast<QWidget*>(dlg_.get()) : form_.get(), dragBy);
        for (int i = 0; i < std::abs(arrows) / 10; ++i)
            QTest::keyClick(dlg_.get(), arrows > 0 ? (vertical ? Qt::Key_Down : Qt::Key_Right) : (vertical ? Qt::Key_Up : Qt::Key_Left),
                            Qt::ShiftModifier);
        if (inTheStretchStep) QTest::keyClick(dlg_.get(), putBack ? Qt::Key_Escape : Qt::Key_Return);
        QCOMPARE(vertical ? form_->Height() : form_->Width(), length);
        QVERIFY(facesWithPointerAt(length, reads).contains(form_->FaceImage()));
    }
};

QTEST_MAIN(TestStretchReadout)
#include "tst_stretch_readout.moc"
