// The ruler and the user around the screenshot portal in a Wayland session: what the ruler
// reports and that it stays, GNOME's question before the first picture and Ask Again after a Deny,
// and an overlay that waits for a modal dialog to close and for the pointer to move over it. The
// portal is a fake one on a private bus that the test starts.
#include "fakes.h"
#include "portal_fixture.h"
#include "ruler_fixture.h"

#include <QClipboard>
#include <QDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

using namespace quillane;
using namespace quillane::testing;

namespace {

// Counts the answers the ruler has been given, so that a test knows it has seen the last.
class CountingCapture final : public ScreenCapture {
public:
    explicit CountingCapture(ScreenCapture& inner) : inner_(inner) {}
    int answered = 0;
    void capture(const CaptureRequest& request, QObject* context, Done done, Waiting waiting) override
    {
        inner_.capture(request, context,
                       [this, done](const CaptureResult& result) {
                           done(result);
                           ++answered;
                       },
                       waiting);
    }

private:
    ScreenCapture& inner_;
};

int OpenOverlayCount()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<MeasureOverlay*>(widget) && widget->isVisible()) ++count;
    return count;
}

} // namespace

class TestPortalRuler : public PortalFixture {
    Q_OBJECT

private slots:
    // The ruler shows the portal's message and stays; a cancel says nothing, except on KDE, whose
    // portal answers so when it could not save the picture.
    void theRulerReportsAndStays_data()
    {
        QTest::addColumn<uint>("code");
        QTest::addColumn<QByteArray>("desktop"); // XDG_CURRENT_DESKTOP
        QTest::addColumn<QString>("message");    // a word of it; empty: none
        QTest::newRow("refused") << 2u << QByteArray("GNOME") << QStringLiteral("refused");
        QTest::newRow("cancelled") << 1u << QByteArray("GNOME") << QString();
        QTest::newRow("cancelled, no desktop named") << 1u << QByteArray() << QString();
        QTest::newRow("cancelled on a desktop named like KDE") << 1u << QByteArray("KDEish") << QString();
        QTest::newRow("no picture on KDE") << 1u << QByteArray("KDE") << QStringLiteral("~/Pictures");
        QTest::newRow("no picture on KDE, second in the list") << 1u << QByteArray("X-Custom:KDE")
                                                               << QStringLiteral("XDG_PICTURES_DIR");
        QTest::newRow("refused on KDE") << 2u << QByteArray("KDE") << QStringLiteral("refused");
    }
    void theRulerReportsAndStays()
    {
        QFETCH(uint, code);
        QFETCH(QByteArray, desktop);
        QFETCH(QString, message);
        const auto restore = qScopeGuard([] { qunsetenv("XDG_CURRENT_DESKTOP"); });
        qputenv("XDG_CURRENT_DESKTOP", desktop);
        FakeScreenshot screenshot(*portalBus_);
        screenshot.code = code;
        offer(screenshot, false);
        PortalScreenCapture portal(*client_, std::chrono::milliseconds(1500));
        CountingCapture capture(portal);
        quillane::testing::FakeServices fakes;
        PlatformServices services = fakes.services();
        services.capture = &capture;
        TForm1 form(services);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect before = form.geometry();
        form.FormKeyDown(Qt::Key_M, Qt::NoModifier);
        // A second M while the picture is on its way asks no second time.
        form.FormKeyDown(Qt::Key_M, Qt::NoModifier);
        QTRY_COMPARE(capture.answered, 1);
        QCOMPARE(screenshot.calls, 1);
        QCOMPARE(screenshot.parentWindow, QStringLiteral("x11:%1").arg(quintptr(form.winId()), 0, 16));
        auto* box = form.findChild<QMessageBox*>(QStringLiteral("MeasureProblem"));
        QCOMPARE(box != nullptr, !message.isEmpty());
        if (box) {
            QVERIFY2(box->text().contains(message), qPrintable(box->text()));
            // Nothing the user could do about it from here.
            QVERIFY(!box->findChild<QPushButton*>(QStringLiteral("AskAgain")));
            box->accept();
        }
        QCOMPARE(form.geometry(), before);
        QVERIFY(form.isVisible());
        // Once answered, M asks again.
        form.FormKeyDown(Qt::Key_M, Qt::NoModifier);
        QTRY_COMPARE(capture.answered, 2);
        QCOMPARE(screenshot.calls, 2);
        portal.settle(std::chrono::milliseconds(0));
    }

    // GNOME asks the user first, and the request waits however long the answer takes: past the
    // time-out the overlay still opens on Allow, with the portal's file removed; Deny is told
    // with the way to be asked again.
    void gnomeAsksFirst_data()
    {
        QTest::addColumn<bool>("allow");
        QTest::newRow("Allow") << true;
        QTest::newRow("Deny") << false;
    }
    void gnomeAsksFirst()
    {
        QFETCH(bool, allow);
        FakeScreenshot screenshot(*portalBus_);
        screenshot.respond = false;
        offer(screenshot, true);
        const QString made = madeOnAnswer(screenshot);
        FakeDesktop desktop;
        QObject context;
        Opened opened;
        open(opened, desktop, context, std::chrono::milliseconds(1));
        QTRY_COMPARE(opened.notices.size(), 1);
        QVERIFY2(opened.notices.constFirst().contains(QStringLiteral("answer its dialog")),
                 qPrintable(opened.notices.constFirst()));
        QVERIFY(!opened.done);
        QVERIFY(capture_->awaitingAnswers());

        if (allow) {
            store_.answer = QStringLiteral("yes");
        } else {
            store_.answer = QStringLiteral("no");
            screenshot.code = 2;
            screenshot.fileBytes.clear();
        }
        screenshot.answer();
        QTRY_VERIFY(opened.done);
        QCOMPARE(opened.overlay != nullptr, allow);
        QVERIFY(!QFileInfo::exists(made));
        QTRY_VERIFY(!capture_->awaitingAnswers());
        if (allow) {
            QVERIFY(QTest::qWaitForWindowExposed(opened.overlay));
            delete opened.overlay;
            return;
        }
        QVERIFY(opened.problem.refusalKept);
        QVERIFY2(opened.problem.text.contains(QStringLiteral("Deny")), qPrintable(opened.problem.text));
        QVERIFY2(opened.problem.text.contains(
                     QStringLiteral("--dest org.freedesktop.impl.portal.PermissionStore --object-path "
                                    "/org/freedesktop/impl/portal/PermissionStore --method "
                                    "org.freedesktop.impl.portal.PermissionStore.DeletePermission screenshot "
                                    "screenshot ''")),
                 qPrintable(opened.problem.text));
        QVERIFY(!opened.problem.text.contains(QStringLiteral(" M ")));
    }

    // From the ruler: while GNOME asks, the ruler says so beside its dialog; after a Deny kept
    // by GNOME, Ask Again forgets it and asks, and Allow then opens the overlay.
    void theRulerAsksAgainAfterDeny()
    {
        FakeScreenshot screenshot(*portalBus_);
        screenshot.code = 2;
        offer(screenshot, true);
        store_.answer = QStringLiteral("no");
        PortalScreenCapture portal(*client_, std::chrono::milliseconds(60000));
        quillane::testing::FakeServices fakes;
        PlatformServices services = fakes.services();
        services.capture = &portal;
        TForm1 form(services);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.FormKeyDown(Qt::Key_M, Qt::NoModifier);
        QTRY_VERIFY(form.findChild<QMessageBox*>(QStringLiteral("MeasureProblem")));
        auto* box = form.findChild<QMessageBox*>(QStringLiteral("MeasureProblem"));
        QVERIFY2(box->text().contains(QStringLiteral("DeletePermission")), qPrintable(box->text()));
        auto* again = box->findChild<QPushButton*>(QStringLiteral("AskAgain"));
        QVERIFY(again);
        QCOMPARE(store_.forgotten, 0);

        screenshot.respond = false;
        screenshot.code = 0;
        const QString made = madeOnAnswer(screenshot);
        again->click();
        QTRY_COMPARE(screenshot.calls, 2);
        QCOMPARE(store_.forgotten, 1);
        QTRY_VERIFY(form.findChild<QMessageBox*>(QStringLiteral("MeasureWaiting")));
        auto* waiting = form.findChild<QMessageBox*>(QStringLiteral("MeasureWaiting"));
        QVERIFY(waiting->isVisible());
        QVERIFY(!waiting->isModal());
        QVERIFY(!QApplication::activeModalWidget());

        store_.answer = QStringLiteral("yes");
        screenshot.answer();
        QTRY_VERIFY(OpenOverlayCount() == 1);
        QVERIFY(!form.findChild<QMessageBox*>(QStringLiteral("MeasureWaiting")));
        QTRY_VERIFY(!QFileInfo::exists(made));
        portal.settle(std::chrono::milliseconds(0));
    }

    // A picture that arrives while a modal dialog is open is not shown over it, where the overlay
    // could get no input: once the dialog closes, a fresh one opens the overlay.
    void anAnswerDuringAModalDialogWaitsForIt()
    {
        quillane::testing::FakeServices fakes;
        fakes.capture.later = true;
        TForm1 form(fakes.services());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.FormKeyDown(Qt::Key_M, Qt::NoModifier);
        QCOMPARE(fakes.capture.requests, 1);
        QDialog dialog(&form);
        dialog.setModal(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(QApplication::activeModalWidget(), &dialog);
        QVERIFY(fakes.capture.answer());
        QCOMPARE(OpenOverlayCount(), 0);
        QCOMPARE(fakes.capture.requests, 1);

        dialog.reject();
        QTRY_COMPARE(fakes.capture.requests, 2);
        QVERIFY(fakes.capture.answer());
        QCOMPARE(OpenOverlayCount(), 1);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Under XWayland the overlay learns where the pointer is only when it moves over it: keys
    // that measure, move or copy at the pointer do nothing until then.
    void keysWaitForThePointer()
    {
        FakeDesktop desktop;
        QCursor::setPos(960, 700);
        // The offscreen platform follows with a move event of its own; delivered now, while no
        // window is there, it cannot reach the overlay as if the user had moved the pointer.
        QCoreApplication::processEvents();
        QImage picture(1920, 1080, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter(&picture).fillRect(QRect(500, 400, 300, 200), Qt::black);
        MeasureOverlay overlay(desktop, picture, QPoint(0, 0), ruPixel, AxisCalibration{96, 96, 0.0, 0.0});
        overlay.setAttribute(Qt::WA_DeleteOnClose, false);
        overlay.waitForPointer();
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        const QPoint before = overlay.pointer();
        for (const Qt::Key key : {Qt::Key_3, Qt::Key_Return, Qt::Key_Space, Qt::Key_Space, Qt::Key_Enter, Qt::Key_Right})
            QTest::keyClick(&overlay, key);
        QTest::keyClick(&overlay, Qt::Key_C);
        QTest::keyClick(&overlay, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(overlay.pinned().empty());
        QCOMPARE(overlay.pointer(), before);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

        // The gaps are measured where the user sees the pointer.
        QTest::mouseMove(&overlay, QPoint(900, 650));
        QTest::keyClick(&overlay, Qt::Key_Return);
        QCOMPARE(overlay.pinned().size(), std::size_t(1));
        QCOMPARE(overlay.pinned().front().pointer, (PixelPoint{900, 650}));
    }
};

QTEST_MAIN(TestPortalRuler)
#include "tst_portal_ruler.moc"
