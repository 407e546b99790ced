#pragma once

#include "core/axis_calibration.h"
#include "core/measurement.h"
#include "core/ruler_types.h"
#include "platform/platform_services.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;

namespace quillane {

// A frozen picture of every monitor, covered by a frameless window on top that takes the
// keyboard: lines, boxes and gaps measured on it in the ruler's unit, with a loupe at the pointer.
class MeasureOverlay final : public QWidget {
    Q_OBJECT

public:
    // `picture` shows the screen from `pictureOrigin` (screen coordinates of its top-left pixel).
    // The calibration's percent fields are ignored: percent follows each measurement's monitor.
    MeasureOverlay(const Desktop& desktop, QImage picture, QPoint pictureOrigin, RulerUnit unit,
                   AxisCalibration calibration, QWidget* parent = nullptr);
    ~MeasureOverlay() override;

    // A monitor with a calibration of its own, by its place on the screen: measurements that
    // start on it use its pixels per inch instead of the one given at construction.
    struct OwnCalibration {
        QRect monitor;
        int pixelsPerInchX = 0;
        int pixelsPerInchY = 0;
    };
    void setOwnCalibrations(std::vector<OwnCalibration> calibrations) { ownCalibrations_ = std::move(calibrations); }

    MeasureTool tool() const { return tool_; }
    void setTool(MeasureTool tool);
    int gapTolerance() const { return gapTolerance_; }
    const std::vector<Measurement>& pinned() const { return pinned_; }
    // What the pointer measures now: the line or box being dragged, or the gaps around it.
    const std::optional<Measurement>& current() const { return current_; }
    // The pointer in screen coordinates, as the overlay last saw it.
    QPoint pointer() const { return pointer_; }
    // A message for the user in the legend (the cap on pinned measurements), empty when none.
    QString notice() const { return notice_; }
    // The text the clipboard receives on Ctrl+C; empty when there is nothing to copy.
    QString textToCopy() const;
    // The words of measurement texts in the interface language.
    static MeasureWords TranslatedWords();
    // Monitors came or went: the overlay shrinks to those left, or closes when none is.
    void monitorsChanged();
    // The pointer's place is not known until it moves over the overlay (under XWayland the last
    // place X saw may be far from the real one): no loupe and no live measurement until then.
    void waitForPointer() { pointerKnown_ = false; }
    bool pointerKnown() const { return pointerKnown_; }

signals:
    // The overlay has closed; it deletes itself afterwards.
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void pointerMoved(QPoint onScreen, bool constrain);
    void pointerArrived();
    void pin(const Measurement& measurement);
    void copyToClipboard();
    Measurement startAt(MeasureTool tool, QPoint onScreen) const;
    void measureGaps();
    // The monitor that holds a point of the screen, else the nearest one.
    QRect monitorAt(QPoint onScreen) const;
    QRect coveredArea() const;

    // What a pointer move changes, in the overlay's own coordinates: the live measurement with
    // its label, and the loupe. A move repaints this before and after it (and the legend, when
    // it changes corners).
    QRegion movingParts() const;
    // What a measurement draws, with its label, in screen coordinates.
    QRegion measurementArea(const Measurement& measurement) const;
    QRect labelBox(QPoint anchor, const QString& text, const QRect& monitor) const;
    // The legend's words and the size of its panel.
    struct Legend {
        MeasureTool tool = MeasureTool::Line;
        int tolerance = 0;
        QString notice;
        QStringList lines;
        QSize size;
    };
    const Legend& legend() const;
    QRect legendBox() const;
    QRect loupeBox() const;

    void paintMeasurement(QPainter& painter, const Measurement& measurement, bool live) const;
    void paintLegend(QPainter& painter) const;
    void paintLoupe(QPainter& painter) const;
    void paintLabel(QPainter& painter, QPoint anchor, const QString& text, const QRect& monitor) const;

    const Desktop& desktop_;
    std::vector<QRect> monitors_;
    QImage picture_;
    QPoint pictureOrigin_;
    RulerUnit unit_;
    AxisCalibration calibration_;
    std::vector<OwnCalibration> ownCalibrations_;
    MeasureWords words_;

    MeasureTool tool_ = MeasureTool::Line;
    int gapTolerance_ = kDefaultGapTolerance;
    std::vector<Measurement> pinned_;
    std::vector<QRegion> pinnedAreas_; // measurementArea() of each pinned one, for partial repaints
    std::optional<Measurement> current_;
    bool dragging_ = false;
    QPoint pointer_;
    QString notice_;
    mutable Legend legend_; // made by legend() when what it shows changes
    bool keyboardTaken_ = false;
    bool pointerKnown_ = true;
};

} // namespace quillane
