// Opening the measuring overlay from the ruler.
#include "ruler_window.h"

#include "measure/measure_launcher.h"
#include "measure/measure_overlay.h"

#include <QMessageBox>

namespace quillane {

void TForm1::MeasureOnScreen()
{
    // A held key repeats: one overlay at a time.
    if (measureOverlay_) return;
    QString problem;
    MeasureOverlay* overlay = OpenMeasureOverlay(*services_.desktop, Units, Calibration(), problem);
    if (!overlay) {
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
