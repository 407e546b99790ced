// Opening the measuring overlay from the ruler.
#include "ruler_window.h"

#include "measure/measure_launcher.h"
#include "measure/measure_overlay.h"
#include "platform/monitor_calibration_file.h"

#include <QMessageBox>

namespace quillane {

void TForm1::MeasureOnScreen()
{
    // A held key repeats: one overlay at a time.
    if (measureOverlay_ || measurePending_) return;
    // The ruler's own monitor measures with the calibration in force; another monitor with one of
    // its own measures with that, as the ruler would if it were moved there.
    const QRect here = RulerMonitor().geometry;
    const auto stored = [this, here](const Monitor& monitor) -> std::optional<MonitorCalibration> {
        if (monitor.geometry == here) return std::nullopt;
        return monitorCalibrations().find(monitor);
    };
    measurePending_ = true;
    const QString parentWindow = QStringLiteral("x11:%1").arg(quintptr(winId()), 0, 16);
    OpenMeasureOverlay(*services_.desktop, Units, Calibration(), stored, this, parentWindow,
                       [this](MeasureOverlay* overlay, const QString& problem) {
                           measurePending_ = false;
                           MeasureOpened(overlay, problem);
                       });
}

void TForm1::MeasureOpened(MeasureOverlay* overlay, const QString& problem)
{
    if (!overlay) {
        // The user cancelled the desktop's screenshot: nothing to say.
        if (problem.isEmpty()) return;
        auto* message = new QMessageBox(QMessageBox::Warning, windowTitle(), problem, QMessageBox::Ok, this);
        message->setObjectName(QStringLiteral("MeasureProblem"));
        message->setAttribute(Qt::WA_DeleteOnClose);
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
