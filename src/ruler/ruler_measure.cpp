// Opening the measuring overlay from the ruler.
#include "ruler_window.h"

#include "measure/measure_launcher.h"
#include "measure/measure_overlay.h"
#include "platform/monitor_calibration_file.h"
#include "platform/screen_capture.h"
#include "platform/translation.h"

#include <QMessageBox>
#include <QPushButton>

namespace quillane {

void TForm1::MeasureOnScreen()
{
    // A held key repeats: one overlay at a time.
    if (measureOverlay_ || measurePending_) return;
    followStoredCalibration();
    // The ruler's own monitor measures with the calibration in force; another monitor with one of
    // its own measures with that, as the ruler would if it were moved there.
    const QRect here = RulerMonitor().geometry;
    const auto stored = [this, here](const Monitor& monitor) -> std::optional<MonitorCalibration> {
        if (monitor.geometry == here) return std::nullopt;
        return monitorCalibrations().find(monitor);
    };
    measurePending_ = true;
    const QString parentWindow = QStringLiteral("x11:%1").arg(quintptr(winId()), 0, 16);
    OpenMeasureOverlay(
        services_, Units, Calibration(), stored, this, parentWindow,
        [this](MeasureOverlay* overlay, const MeasureProblem& problem) {
            measurePending_ = false;
            MeasureOpened(overlay, problem);
        },
        [this](const QString& notice) { MeasureWaits(notice); });
}

void TForm1::MeasureWaits(const QString& notice)
{
    // Modeless: it must not stand between the user and the overlay that follows the answer.
    auto* box = new QMessageBox(QMessageBox::Information, windowTitle(), notice, QMessageBox::Close, this);
    box->setObjectName(QStringLiteral("MeasureWaiting"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void TForm1::MeasureOpened(MeasureOverlay* overlay, const MeasureProblem& problem)
{
    // The desktop's question has been answered.
    for (QMessageBox* waiting : findChildren<QMessageBox*>(QStringLiteral("MeasureWaiting"))) delete waiting;
    if (!overlay) {
        // The user cancelled the desktop's screenshot: nothing to say.
        if (problem.text.isEmpty()) return;
        auto* message = new QMessageBox(QMessageBox::Warning, windowTitle(), problem.text, QMessageBox::Ok, this);
        message->setObjectName(QStringLiteral("MeasureProblem"));
        message->setAttribute(Qt::WA_DeleteOnClose);
        if (problem.refusalKept) {
            // Only on the user's word does the desktop forget the refusal; it then asks again.
            QPushButton* again = message->addButton(_("&Ask Again"), QMessageBox::AcceptRole);
            again->setObjectName(QStringLiteral("AskAgain"));
            connect(again, &QPushButton::clicked, this, [this, text = problem.text] {
                services_.capture->forgetRefusal(this, [this, text](bool forgotten) {
                    if (forgotten) MeasureOnScreen();
                    else MeasureOpened(nullptr, {text});
                });
            });
        }
        message->open();
        return;
    }
    measureOverlay_ = overlay;
    // The keys come back to the ruler, which has not moved meanwhile.
    connect(overlay, &MeasureOverlay::closed, this, [this] {
        activateWindow();
        setFocus(Qt::OtherFocusReason);
    });
}

} // namespace quillane
