#include "measure_launcher.h"

#include "core/defaults_table.h"
#include "core/settings_record.h"
#include "measure/measure_overlay.h"
#include "platform/monitor_calibration_file.h"
#include "platform/translation.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace quillane {
namespace {

std::function<QImage(const QRect&)>& PictureSourceForTesting()
{
    static std::function<QImage(const QRect&)> grab;
    return grab;
}

// Each monitor's part of the screen, placed where it lies in `area`.
QImage GrabScreens(const QRect& area)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // One monitor, the usual case: its grab is the picture, without a copy.
    if (screens.size() == 1 && screens.front()->geometry() == area) return screens.front()->grabWindow(0).toImage();
    QImage picture(area.size(), QImage::Format_RGB32);
    if (picture.isNull()) return {};
    // Where no monitor lies (monitors of different sizes) the picture is black.
    picture.fill(Qt::black);
    QPainter painter(&picture);
    bool any = false;
    for (QScreen* screen : screens) {
        const QPixmap part = screen->grabWindow(0);
        if (part.isNull()) continue;
        painter.drawPixmap(screen->geometry().topLeft() - area.topLeft(), part);
        any = true;
    }
    painter.end();
    return any ? picture : QImage();
}

} // namespace

MeasureSettings ReadMeasureSettings(const FileLocations& files)
{
    const RulerSettings defaults = DefaultSettings(StringTable::Builtin());
    RulerSettings settings = defaults;
    const QString path = files.dataFolder() + QStringLiteral("dat");
    if (const std::optional<SettingsRecord> record = ReadSettingsFile(path.toStdString()))
        settings = RepairLoadedSettings(DecodeSettings(*record), defaults);
    MeasureSettings result;
    result.unit = WrapUnits(settings.Units);
    result.calibration.pixelsPerInchX = settings.PixelsPerInchX;
    result.calibration.pixelsPerInchY = settings.PixelsPerInchY;
    result.languageCode = QString::fromLatin1(settings.LanguageCode.data(),
                                              static_cast<qsizetype>(settings.LanguageCode.size()));
    result.monitorCalibrations =
        ReadMonitorCalibrationFile((files.dataFolder() + QStringLiteral("monitors")).toStdString());
    return result;
}

MeasureOverlay* OpenMeasureOverlay(const Desktop& desktop, RulerUnit unit, const AxisCalibration& calibration,
                                   QString& problem, const StoredCalibration& stored)
{
    QRect area;
    for (const Monitor& monitor : desktop.monitors()) area |= monitor.geometry;
    QImage picture;
    if (!area.isEmpty())
        picture = PictureSourceForTesting() ? PictureSourceForTesting()(area) : GrabScreens(area);
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) {
        problem = _("The screen could not be captured, so there is nothing to measure.");
        return nullptr;
    }
    auto* overlay = new MeasureOverlay(desktop, std::move(picture), area.topLeft(), unit, calibration);
    if (stored) {
        std::vector<MeasureOverlay::OwnCalibration> own;
        for (const Monitor& monitor : desktop.monitors())
            if (const std::optional<MonitorCalibration> c = stored(monitor)) own.push_back({monitor.geometry, c->x, c->y});
        overlay->setOwnCalibrations(std::move(own));
    }
    overlay->show();
    overlay->raise();
    return overlay;
}

void SetScreenPictureForTesting(std::function<QImage(const QRect&)> grab)
{
    PictureSourceForTesting() = std::move(grab);
}

} // namespace quillane
