/*
 * Opens the measuring overlay. It reads the few settings the overlay needs, asks the platform's
 * capture service for one picture spanning every monitor, and shows the overlay over that picture.
 * OpenMeasureOverlay drives the flow: it unites the monitor geometries and requests the capture,
 * listing the overlays already shown. On a picture, it hands off to ShowOverlay, which sets up the
 * pointer wait, the windows and the per-monitor calibrations before showing the overlay. If a
 * modal dialog is open when the picture arrives, ModalDialogWatch delays a fresh
 * OpenMeasureOverlay call until no modal dialog remains.
 */
#include "measure_launcher.h"

#include "core/defaults_table.h"
#include "core/settings_record.h"
#include "measure/measure_overlay.h"
#include "platform/monitor_calibration_file.h"
#include "platform/screen_capture.h"
#include "platform/start_settings_reader.h"
#include "platform/translation.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <utility>

namespace quillane {
namespace {

QString NotCaptured()
{
    return _("The screen could not be captured, so there is nothing to measure.");
}

// The overlays showing now: no part of what is measured.
std::vector<std::uint32_t> ShownOverlays()
{
    std::vector<std::uint32_t> overlays;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<MeasureOverlay*>(widget) && widget->internalWinId())
            overlays.push_back(static_cast<std::uint32_t>(widget->internalWinId()));
    return overlays;
}

// Calls `then` once no modal dialog is open, unless `context` goes first: a window shown over a
// modal dialog would get neither the mouse nor the keyboard.
class ModalDialogWatch final : public QObject {
public:
    // With no modal dialog, `then` runs at once, inside this call. Otherwise a watcher parented to
    // `context` waits; it dies with `context`, and `then` is then never called.
    static void Then(QObject* context, std::function<void()> then)
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            then();
            return;
        }
        new ModalDialogWatch(modal, context, std::move(then));
    }

private:
    ModalDialogWatch(QWidget* modal, QObject* context, std::function<void()> then)
        : QObject(context), then_(std::move(then))
    {
        // The dialog may be hidden and kept, or destroyed outright; either one ends the wait.
        modal->installEventFilter(this);
        connect(modal, &QObject::destroyed, this, &ModalDialogWatch::gone);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) gone();
        // Returning false lets the dialog still handle every event itself.
        return false;
    }

    void gone()
    {
        // Both Hide and destroyed can arrive for one dialog; `done_` keeps `then` from being
        // scheduled twice.
        if (done_) return;
        done_ = true;
        // Asked again once the dialog has left the modal stack; another may be open beneath it.
        QTimer::singleShot(0, parent(), [context = parent(), then = then_] { Then(context, then); });
        // The watcher is deleted later, not at once, because gone() runs from within the dialog's
        // event filtering or its destroyed signal.
        deleteLater();
    }

    std::function<void()> then_;
    bool done_ = false;
};

} // namespace

MeasureSettings MeasureSettingsOf(const StartSettings& start)
{
    MeasureSettings result;
    result.unit = WrapUnits(start.settings.Units);
    result.calibration.pixelsPerInchX = start.settings.PixelsPerInchX;
    result.calibration.pixelsPerInchY = start.settings.PixelsPerInchY;
    result.languageCode = StartLanguageOf(start);
    result.monitorCalibrations = start.monitorCalibrations;
    return result;
}

MeasureSettings ReadMeasureSettings(const FileLocations& files, const Desktop* desktop)
{
    return MeasureSettingsOf(ReadStartSettings(files, desktop));
}

namespace {

MeasureOverlay* ShowOverlay(const Desktop& desktop, QImage picture, QPoint origin, RulerUnit unit,
                            const AxisCalibration& calibration, const StoredCalibration& stored,
                            const CaptureResult& capture)
{
    auto* overlay = new MeasureOverlay(desktop, std::move(picture), origin, unit, calibration);
    // Without the pointer's place in the capture, the keys that act at the pointer wait until it
    // moves over the overlay.
    if (!capture.pointerKnown) overlay->waitForPointer();
    if (capture.windows) overlay->setWindows(*capture.windows);
    if (stored) {
        std::vector<MeasureOverlay::OwnCalibration> own;
        // Only monitors for which `stored` returns a calibration are listed; the others measure
        // with `calibration`.
        for (const Monitor& monitor : desktop.monitors())
            if (const std::optional<MonitorCalibration> c = stored(monitor)) own.push_back({monitor.geometry, c->x, c->y});
        overlay->setOwnCalibrations(std::move(own));
    }
    overlay->show();
    overlay->raise();
    return overlay;
}

} // namespace

void OpenMeasureOverlay(const PlatformServices& services, RulerUnit unit, const AxisCalibration& calibration,
                        const StoredCalibration& stored, QObject* context, const QString& parentWindow,
                        MeasureOpened opened, MeasureWaiting waiting)
{
    QRect area;
    // The bounding rectangle of all monitors; with monitors of different sizes it includes gaps
    // that no monitor covers. Its top-left becomes the overlay's origin.
    for (const Monitor& monitor : services.desktop->monitors()) area |= monitor.geometry;
    if (area.isEmpty() || !services.capture) {
        opened(nullptr, {NotCaptured()});
        return;
    }
    const CaptureRequest request{area, parentWindow, ShownOverlays()};
    // Turns null if `context` is destroyed before the capture answers.
    const QPointer<QObject> asker(context);
    services.capture->capture(
        request, context,
        [=](const CaptureResult& result) {
            if (result.outcome != CaptureResult::Outcome::Picture) {
                // A failed or refused capture passes the service's problem text and refusal flag
                // on unchanged.
                opened(nullptr, {result.problem, result.refusalKept});
                return;
            }
            // Each retry takes a new capture. If `asker` is gone, the overlay is shown at once,
            // even over an open modal dialog.
            if (QApplication::activeModalWidget() && asker) {
                // The picture shows the dialog, which will be gone: a new one once it closes.
                ModalDialogWatch::Then(asker, [=] {
                    OpenMeasureOverlay(services, unit, calibration, stored, asker, parentWindow, opened, waiting);
                });
                return;
            }
            opened(ShowOverlay(*services.desktop, result.picture, area.topLeft(), unit, calibration, stored, result),
                   {});
        },
        waiting);
}

} // namespace quillane
