#include "measure_overlay.h"

#include "platform/translation.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

namespace quillane {
namespace {

PixelPoint ToPixel(QPoint point)
{
    return {point.x(), point.y()};
}

std::vector<QRect> MonitorGeometries(const Desktop& desktop)
{
    std::vector<QRect> rects;
    for (const Monitor& monitor : desktop.monitors())
        if (!monitor.geometry.isEmpty()) rects.push_back(monitor.geometry);
    return rects;
}

std::int64_t DistanceOutside(const QRect& rect, QPoint point)
{
    const std::int64_t dx = point.x() < rect.left() ? rect.left() - point.x()
                          : point.x() > rect.right() ? point.x() - rect.right() : 0;
    const std::int64_t dy = point.y() < rect.top() ? rect.top() - point.y()
                          : point.y() > rect.bottom() ? point.y() - rect.bottom() : 0;
    return dx * dx + dy * dy;
}

} // namespace

MeasureOverlay::MeasureOverlay(const Desktop& desktop, QImage picture, QPoint pictureOrigin, RulerUnit unit,
                               AxisCalibration calibration, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint),
      desktop_(desktop), monitors_(MonitorGeometries(desktop)),
      picture_(picture.convertToFormat(QImage::Format_RGB32)), pictureOrigin_(pictureOrigin),
      unit_(WrapUnits(unit)), calibration_(calibration), words_(TranslatedWords())
{
    setObjectName(QStringLiteral("MeasureOverlay"));
    setWindowTitle(QStringLiteral("Quillane"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    if (monitors_.empty()) monitors_.push_back(QRect(pictureOrigin_, picture_.size()));
    setGeometry(coveredArea());

    pointer_ = QCursor::pos();
    if (!coveredArea().contains(pointer_)) pointer_ = coveredArea().center();
    // A monitor unplugged while measuring shrinks the overlay; the measurements stay.
    connect(qApp, &QGuiApplication::screenRemoved, this, &MeasureOverlay::monitorsChanged, Qt::QueuedConnection);
    connect(qApp, &QGuiApplication::screenAdded, this, &MeasureOverlay::monitorsChanged, Qt::QueuedConnection);
    for (QScreen* screen : QGuiApplication::screens())
        connect(screen, &QScreen::geometryChanged, this, &MeasureOverlay::monitorsChanged, Qt::QueuedConnection);
}

MeasureOverlay::~MeasureOverlay() = default;

MeasureWords MeasureOverlay::TranslatedWords()
{
    MeasureWords words;
    words.line = _("Line").toStdString();
    words.box = _("Box").toStdString();
    words.gaps = _("Gaps").toStdString();
    words.length = _("length").toStdString();
    words.angle = _("angle").toStdString();
    words.width = _("width").toStdString();
    words.height = _("height").toStdString();
    words.numbers = CurrentNumberStyle();
    return words;
}

// The picture and the monitors that are still there, whichever is smaller.
QRect MeasureOverlay::coveredArea() const
{
    QRect monitors;
    for (const QRect& monitor : monitors_) monitors |= monitor;
    return monitors.intersected(QRect(pictureOrigin_, picture_.size()));
}

QRect MeasureOverlay::monitorAt(QPoint onScreen) const
{
    const QRect* nearest = &monitors_.front();
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const QRect& monitor : monitors_) {
        const std::int64_t distance = DistanceOutside(monitor, onScreen);
        if (distance < best) {
            best = distance;
            nearest = &monitor;
        }
    }
    return *nearest;
}

void MeasureOverlay::monitorsChanged()
{
    std::vector<QRect> now = MonitorGeometries(desktop_);
    // Only monitors the picture shows can be measured on.
    const QRect pictured(pictureOrigin_, picture_.size());
    std::erase_if(now, [&](const QRect& monitor) { return !monitor.intersects(pictured); });
    if (now.empty()) {
        close();
        return;
    }
    monitors_ = std::move(now);
    // Labels keep to their monitor: where they go may have changed.
    pinnedAreas_.clear();
    for (const Measurement& measurement : pinned_) pinnedAreas_.push_back(measurementArea(measurement));
    setGeometry(coveredArea());
    update();
}

void MeasureOverlay::setTool(MeasureTool tool)
{
    if (dragging_) return;
    tool_ = tool;
    current_.reset();
    if (tool_ == MeasureTool::Gaps) measureGaps();
    update();
}

Measurement MeasureOverlay::startAt(MeasureTool tool, QPoint onScreen) const
{
    const QRect monitor = monitorAt(onScreen);
    Measurement m;
    m.tool = tool;
    m.a = m.b = m.pointer = ToPixel(onScreen);
    m.origin = ToPixel(monitor.topLeft());
    m.unit = unit_;
    m.calibration = calibration_;
    for (const OwnCalibration& own : ownCalibrations_) {
        if (own.monitor != monitor) continue;
        m.calibration.pixelsPerInchX = own.pixelsPerInchX;
        m.calibration.pixelsPerInchY = own.pixelsPerInchY;
    }
    m.calibration.pixelsPerPercentX = monitor.width() * 0.01;
    m.calibration.pixelsPerPercentY = monitor.height() * 0.01;
    return m;
}

void MeasureOverlay::measureGaps()
{
    const QPoint inPicture = pointer_ - pictureOrigin_;
    const PixelView view{reinterpret_cast<const std::uint32_t*>(picture_.constBits()), picture_.width(),
                         picture_.height(), picture_.bytesPerLine() / 4};
    const std::optional<GapSpans> spans = FindGaps(view, ToPixel(inPicture), gapTolerance_);
    if (!spans) {
        current_.reset();
        return;
    }
    Measurement m = startAt(MeasureTool::Gaps, pointer_);
    m.a = {spans->left + pictureOrigin_.x(), spans->top + pictureOrigin_.y()};
    m.b = {spans->right + pictureOrigin_.x(), spans->bottom + pictureOrigin_.y()};
    current_ = m;
}

void MeasureOverlay::pointerMoved(QPoint onScreen, bool constrain)
{
    // Only what the move changes is drawn again, not the whole frozen picture.
    const QRegion before = movingParts();
    const QRect legendBefore = legendBox();
    const QRect area = coveredArea();
    pointer_ = QPoint(std::clamp(onScreen.x(), area.left(), area.right()),
                      std::clamp(onScreen.y(), area.top(), area.bottom()));
    if (dragging_ && current_) {
        PixelPoint end = ToPixel(pointer_);
        if (constrain && current_->tool == MeasureTool::Line) end = ConstrainLineEnd(current_->a, end);
        current_->b = end;
    } else if (tool_ == MeasureTool::Gaps) {
        measureGaps();
    }
    QRegion changed = before.united(movingParts());
    // The legend's words stay; it is drawn again only when it moves to the other corner.
    if (const QRect legend = legendBox(); legend != legendBefore)
        changed = changed.united(QRegion(legend).united(legendBefore).translated(-geometry().topLeft()));
    update(changed);
}

void MeasureOverlay::pin(const Measurement& measurement)
{
    if (pinned_.size() >= kMaxPinnedMeasurements) {
        notice_ = _("At most %1 measurements stay pinned; Backspace removes the last.")
                      .arg(static_cast<qulonglong>(kMaxPinnedMeasurements));
        return;
    }
    pinned_.push_back(measurement);
    pinnedAreas_.push_back(measurementArea(measurement));
}

QString MeasureOverlay::textToCopy() const
{
    if (current_ && (dragging_ || current_->tool == MeasureTool::Gaps))
        return QString::fromStdString(MeasurementText(*current_, words_));
    if (!pinned_.empty()) return QString::fromStdString(MeasurementText(pinned_.back(), words_));
    if (current_) return QString::fromStdString(MeasurementText(*current_, words_));
    return {};
}

void MeasureOverlay::copyToClipboard()
{
    const QString text = textToCopy();
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

// ---- Input -------------------------------------------------------------------------------

void MeasureOverlay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    pointerMoved(event->globalPosition().toPoint(), false);
    if (tool_ == MeasureTool::Gaps) return;
    current_ = startAt(tool_, pointer_);
    dragging_ = true;
    update();
}

void MeasureOverlay::mouseMoveEvent(QMouseEvent* event)
{
    pointerMoved(event->globalPosition().toPoint(), event->modifiers().testFlag(Qt::ShiftModifier));
}

void MeasureOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    pointerMoved(event->globalPosition().toPoint(), event->modifiers().testFlag(Qt::ShiftModifier));
    if (tool_ == MeasureTool::Gaps) {
        if (current_) pin(*current_);
    } else if (dragging_ && current_) {
        dragging_ = false;
        // A click without travel draws no line; a box of one pixel is still a box.
        if (current_->tool != MeasureTool::Line || !(current_->a == current_->b)) pin(*current_);
        current_.reset();
    }
    dragging_ = false;
    update();
}

void MeasureOverlay::wheelEvent(QWheelEvent* event)
{
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0) return;
    gapTolerance_ = std::clamp(gapTolerance_ + notches, 0, kLargestGapTolerance);
    if (tool_ == MeasureTool::Gaps) measureGaps();
    update();
}

void MeasureOverlay::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    if (modifiers == Qt::ControlModifier && event->key() == Qt::Key_C) {
        copyToClipboard();
        return;
    }
    const int step = shift ? 20 : 1;
    QPoint move;
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_1:
        setTool(MeasureTool::Line);
        return;
    case Qt::Key_2:
        setTool(MeasureTool::Box);
        return;
    case Qt::Key_3:
        setTool(MeasureTool::Gaps);
        return;
    case Qt::Key_Backspace:
        if (!pinned_.empty()) {
            pinned_.pop_back();
            pinnedAreas_.pop_back();
        }
        notice_.clear();
        update();
        return;
    case Qt::Key_Shift:
        // Holding Shift mid-drag straightens the line at once, without waiting for a move.
        pointerMoved(pointer_, true);
        return;
    case Qt::Key_Left:
        move = {-step, 0};
        break;
    case Qt::Key_Right:
        move = {step, 0};
        break;
    case Qt::Key_Up:
        move = {0, -step};
        break;
    case Qt::Key_Down:
        move = {0, step};
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // The pointer follows, so that the next press lands on the pixel the keys chose.
    pointerMoved(pointer_ + move, false);
    QCursor::setPos(pointer_);
}

void MeasureOverlay::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift) pointerMoved(pointer_, false);
    QWidget::keyReleaseEvent(event);
}

void MeasureOverlay::closeEvent(QCloseEvent* event)
{
    releaseKeyboard();
    emit closed();
    event->accept();
}

} // namespace quillane
