#pragma once

#include "core/axis_calibration.h"
#include "core/box_distances.h"
#include "core/label_layout.h"
#include "core/measurement.h"
#include "core/ruler_types.h"
#include "core/window_geometry.h"
#include "measure/measure_layout.h"
#include "measure/pinned_layer.h"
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
#include <utility>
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

    // The top-level windows the screen showed when the picture was taken, bottom to top: what
    // the window tool outlines. Without them the window tool says that it sees no windows.
    void setWindows(const std::vector<TopLevelWindow>& bottomToTop);
    bool windowsKnown() const { return windows_.has_value(); }

    MeasureTool tool() const { return tool_; }
    void setTool(MeasureTool tool);
    int gapTolerance() const { return gapTolerance_; }
    const std::vector<Measurement>& pinned() const { return pinned_; }
    // The pinned measurement Tab chose, which Delete removes and Ctrl+C copies.
    std::optional<std::size_t> selected() const { return selected_; }
    GapArms gapArms() const { return gapArms_; }
    // What the pointer measures now: the line or box being dragged, or the gaps around it.
    const std::optional<Measurement>& current() const { return current_; }
    // The pointer in screen coordinates, as the overlay last saw it.
    QPoint pointer() const { return pointer_; }
    // A message for the user in the legend (the cap on pinned measurements), empty when none.
    QString notice() const { return notice_; }
    // L folds the legend to the one line that says so, and unfolds it; the overlays opened later
    // in this run of the program keep the choice, the next run starts unfolded.
    bool legendFolded() const { return legendFolded_; }
    // The legend's lines as shown now.
    QStringList legendLines() const { return legend().lines; }
    // The text the clipboard receives on Ctrl+C; empty when there is nothing to copy.
    QString textToCopy() const;
    // On Ctrl+Shift+C: every pinned measurement, one a line, in the order they were pinned.
    QString pinnedTextToCopy() const;
    // On C: the colour under the loupe, "#RRGGBB"; empty when the pointer is off the picture.
    QString colourToCopy() const;
    // The unit every label reads in; F3 and Shift+F3 step it as the ruler does.
    RulerUnit unit() const { return unit_; }
    // The pinned measurement under the pointer (the last pinned where several meet), whose
    // distances to its nearest pinned neighbours show.
    std::optional<std::size_t> hovered() const { return hover_ ? std::optional(hover_->index) : std::nullopt; }
    const BoxDistances& hoveredDistances() const { return hover_ ? hover_->distances : noDistances_; }
    // The words of measurement texts in the interface language.
    static MeasureWords TranslatedWords();
    // Monitors came or went: the overlay shrinks to those left, or closes when none is.
    void monitorsChanged();
    // The pointer's place is not known until it moves over the overlay (under XWayland the last
    // place X saw may be far from the real one): no loupe and no live measurement until then.
    void waitForPointer() { pointerKnown_ = false; }
    bool pointerKnown() const { return pointerKnown_; }

    // Where things are drawn now, in screen coordinates; empty where there is none.
    struct Layout {
        QRect loupe;
        QRect caption; // the loupe's caption, within it
        QRect legend;
        QRect liveLabel;
        std::vector<QRect> pinnedLabels;
        // The legend's tool entries, a click on one chooses it.
        std::vector<std::pair<MeasureTool, QRect>> legendTools;
        std::vector<QRect> distanceLabels; // of the hovered measurement
    };
    Layout layout() const;
    // The font text is drawn in at a point of the screen: it follows that monitor's dpi.
    QFont textFont(QPoint onScreen) const;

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
    bool focusNextPrevChild(bool next) override;

private:
    // A monitor the overlay covers, with the sizes of the text drawn on it.
    struct Screen {
        QRect rect;
        TextLook look;
    };
    // What a measurement draws besides its lines, laid out once: a pinned one when it is pinned,
    // the live one when it changes.
    struct Drawing {
        QString text;
        QRect label;
        QRegion area; // lines and label, in screen coordinates
        QRegion lines;
        std::size_t screen = 0;
        Obstacles strokes; // its lines, which labels keep clear of
    };
    // What a repaint compares against: the moving parts and the legend as they were drawn.
    struct Drawn {
        QRegion parts;
        QPoint pointer;
        QString liveText;
        QRect legend;
        MeasureTool tool = MeasureTool::Line;
        int tolerance = 0;
        QString notice;
        QRegion liveArea; // screen coordinates
    };

    void pointerMoved(QPoint onScreen, bool constrain);
    void pinCurrent();
    void removeLastPinned();
    void removePinned(std::size_t index);
    // Draws the pins over `area` (screen coordinates) into their tiles again, as they are now.
    void redrawPinned(const QRegion& area);
    void select(std::optional<std::size_t> index);
    void selectNext(bool forward);
    void finishDrag();
    void markWithKeyboard();
    bool waitsForPointer(const QKeyEvent& event) const;
    void pinWithKeyboard();
    void setGapArms(GapArms arms);
    // Chooses the tool of the legend's entry at that point; false where there is none.
    bool chooseToolInLegend(QPoint onScreen);
    void setNotice(const QString& notice);
    void pointerArrived();
    void copyToClipboard();
    // The frozen screen with the pins on it, saved to the pictures folder; the legend says where.
    void savePicture();
    QImage pictureWithPins() const;
    Measurement startAt(MeasureTool tool, QPoint onScreen) const;
    void measureGaps();
    void measureWindow();
    // Tools that measure what lies under the pointer, without a drag: a click pins it.
    bool measuresUnderPointer() const { return tool_ == MeasureTool::Gaps || tool_ == MeasureTool::Window; }
    void takeMonitors();
    // The monitor that holds a point of the screen, else the nearest one.
    std::size_t screenAt(QPoint onScreen) const;
    QRect monitorAt(QPoint onScreen) const { return screens_[screenAt(onScreen)].rect; }
    // The part of that monitor the overlay shows.
    QRect boundsOf(std::size_t screen) const;
    QRect coveredArea() const;

    // A measurement's text and area, its label not yet placed.
    Drawing drawingOf(const Measurement& measurement) const;
    // The live measurement's label keeps clear of the pins' labels and lines, of the distances
    // shown, of its own lines, the loupe and the legend, where there is room. It has none where a
    // pin reads the same: that pin's label already says it.
    Drawing liveDrawingOf(const Measurement& measurement) const;
    // What a pin's label asks for: its place beside its anchor, clear of `own` too.
    LabelWish wishOf(const Measurement& measurement, const Drawing& drawing, std::vector<Rect> own) const;
    // Lays the pinned labels again in pin order, each clear of the labels before it, of every
    // pin's lines and of the loupe and legend where it was pinned, after lines were added or
    // removed. Returns where labels moved, both where they were and where they are.
    QRegion layOutPinnedAgain(const Obstacles& added, const Obstacles& removed);
    // The panels labels keep clear of besides the pins': the loupe, the legend, the distances shown.
    Obstacles panelsInTheWay() const;
    void refreshLive();
    // What a pointer move changes, in the overlay's own coordinates: the live measurement with
    // its label, and the loupe.
    QRegion movingParts() const;
    Drawn drawn() const;
    // Repaints what changed since `before`: the moving parts, and the legend when it moved or
    // its words changed.
    void repaintSince(const Drawn& before, QRegion alsoOnScreen = {});
    // The legend's words and the size of its panel.
    struct Legend {
        MeasureTool tool = MeasureTool::Line;
        int tolerance = 0;
        QString notice;
        std::size_t screen = 0;
        bool folded = false;
        QStringList lines;
        QSize size;
        std::vector<std::pair<MeasureTool, QRect>> tools; // within the legend
    };
    const Legend& legend() const;
    QRect legendBox() const;
    QRect loupeAt(QPoint onScreen) const;
    QRect loupeBox() const { return loupeAt(pointer_); }
    QRect captionBox(const QRect& loupe) const;

    // Lines first, then labels, so that no pin's line crosses another pin's label.
    enum class Part { Lines, Label, Both };
    void paintPinned(QPainter& painter, std::size_t index, Part part = Part::Both) const;
    // Draws the pins whose area meets `area` (screen coordinates) into their tiles.
    void drawPinnedInto(const QRegion& area);
    void paintMeasurement(QPainter& painter, const Measurement& measurement, const Drawing& drawing,
                          const QColor& colour, Part part = Part::Both) const;
    void paintLegend(QPainter& painter) const;
    void paintLoupe(QPainter& painter) const;

    void stepUnit(int step);
    void foldLegend(bool folded);
    // Lays out every pinned label again and redraws the pins: their texts or monitors changed.
    void relayOutPinned();
    void copyText(const QString& text);

    // The distances shown while the pointer rests on a pinned measurement.
    struct DistanceMark {
        QLine line; // from pixel to pixel, both drawn
        GapMark drawn; // how the line and its ticks are drawn
        QLine extension; // along the neighbour's edge where it does not face the hovered one; may be null
        QRect label;
        QString text;
    };
    struct Hover {
        std::size_t index = 0;
        BoxDistances distances;
        std::vector<DistanceMark> marks;
        QRegion area; // screen coordinates
    };
    std::optional<std::size_t> pinnedAt(QPoint onScreen) const;
    // Follows the pointer; `again` lays the hovered one out anew (the pins or the unit changed).
    void updateHover(bool again = false);
    Hover hoverOf(std::size_t index) const;
    QString hoveredText() const;
    void paintHover(QPainter& painter) const;

    const Desktop& desktop_;
    std::vector<Screen> screens_;
    QImage picture_;
    QPoint pictureOrigin_;
    RulerUnit unit_;
    AxisCalibration calibration_;
    std::vector<OwnCalibration> ownCalibrations_;
    std::optional<std::vector<WindowOutline>> windows_; // bottom to top
    MeasureWords words_;

    MeasureTool tool_ = MeasureTool::Line;
    int gapTolerance_ = kDefaultGapTolerance;
    // Wheel travel short of a whole notch, kept for the next event; wide, as the travel is the sender's.
    std::int64_t wheelDelta_ = 0;
    std::vector<Measurement> pinned_;
    std::vector<Drawing> pinnedDrawings_; // one for each pinned measurement
    std::vector<LabelWish> pinnedWishes_;
    std::vector<LaidLabel> pinnedLaid_;
    Obstacles pinnedStrokes_; // every pin's lines
    Obstacles pinnedObstacles_; // their lines and labels, for the live label
    Obstacles pinnedLabels_;
    // The pin a click just made under the pointer, copied by Ctrl+C until the pointer shows
    // something else: it is what the user looked at when clicking.
    bool freshPin_ = false;
    QPoint freshPinAt_;
    std::optional<std::size_t> selected_;
    GapArms gapArms_ = GapArms::Both;
    bool legendClicked_ = false; // the button went down on the legend: its release pins nothing
    PinnedLayer pinnedLayer_;
    std::optional<Measurement> current_;
    Drawing live_; // of current_, when there is one
    bool dragging_ = false;
    QPoint pointer_;
    QString notice_;
    mutable Legend legend_; // made by legend() when what it shows changes
    static inline bool legendFolded_ = false;
    bool keyboardTaken_ = false;
    bool pointerKnown_ = true;
    std::optional<Hover> hover_;
    static inline const BoxDistances noDistances_{};
};

} // namespace quillane
