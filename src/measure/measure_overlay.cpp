#include "measure_overlay.h"

#include "platform/translation.h"
#include "platform/wayland_session.h"
#include "platform/x11_window_type.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace quillane {
namespace {

PixelPoint ToPixel(QPoint point)
{
    return {point.x(), point.y()};
}

// On an X server the overlay bypasses the window manager: it stays above every window,
// override-redirect ones included, and its keyboard grab holds. Through XWayland a compositor
// sends the keyboard only to a window it manages (KWin to no override-redirect one at all); there
// it is an undecorated window as large as every monitor together, which window managers take for
// a full-screen one.
Qt::WindowFlags OverlayFlags(bool waylandSession)
{
    const Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    return waylandSession ? flags : flags | Qt::X11BypassWindowManagerHint;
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
    : QWidget(parent, OverlayFlags(IsWaylandSession(desktop.monitors()))),
      desktop_(desktop), picture_(picture.convertToFormat(QImage::Format_RGB32)), pictureOrigin_(pictureOrigin),
      unit_(WrapUnits(unit)), calibration_(calibration), words_(TranslatedWords()),
      pinnedLayer_(picture_, pictureOrigin_)
{
    setObjectName(QStringLiteral("MeasureOverlay"));
    setWindowTitle(QStringLiteral("Quillane"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    takeMonitors();
    setGeometry(coveredArea());
    // A tiling compositor would tile it beneath the floating ruler: it floats, where it asked to be.
    if (!windowFlags().testFlag(Qt::X11BypassWindowManagerHint)) {
        winId();
        AskToFloat(windowHandle());
    }

    pointer_ = QCursor::pos();
    if (!coveredArea().contains(pointer_)) pointer_ = coveredArea().center();
    // A monitor unplugged while measuring shrinks the overlay; the measurements stay.
    connect(qApp, &QGuiApplication::screenRemoved, this, &MeasureOverlay::monitorsChanged, Qt::QueuedConnection);
    // A monitor plugged in meanwhile is followed like the others, its later resizes too.
    const auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &MeasureOverlay::monitorsChanged, Qt::QueuedConnection);
    };
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        QMetaObject::invokeMethod(this, &MeasureOverlay::monitorsChanged, Qt::QueuedConnection);
    });
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
}

MeasureOverlay::~MeasureOverlay() = default;

MeasureWords MeasureOverlay::TranslatedWords()
{
    MeasureWords words;
    words.line = _("Line").toStdString();
    words.box = _("Box").toStdString();
    words.gaps = _("Gaps").toStdString();
    words.window = _("Window").toStdString();
    words.inside = _("inside").toStdString();
    words.length = _("length").toStdString();
    words.angle = _("angle").toStdString();
    words.width = _("width").toStdString();
    words.height = _("height").toStdString();
    words.ratio = _("ratio").toStdString();
    words.numbers = CurrentNumberStyle();
    return words;
}

// Monitors with a size, and only those the picture shows: nothing else can be measured on.
void MeasureOverlay::takeMonitors()
{
    const QRect pictured(pictureOrigin_, picture_.size());
    std::vector<Monitor> monitors = desktop_.monitors();
    std::erase_if(monitors, [&](const Monitor& m) { return m.geometry.isEmpty() || !m.geometry.intersects(pictured); });
    if (monitors.empty()) monitors.push_back(Monitor{pictured, pictured, 0, 0});
    QRect covered;
    for (const Monitor& monitor : monitors) covered |= monitor.geometry;
    covered &= pictured;
    screens_.clear();
    for (const Monitor& monitor : monitors)
        screens_.push_back(Screen{monitor.geometry, TextLook(font(), logicalDpiY(), monitor.dpiY, monitor.geometry, covered)});
}

// The picture and the monitors that are still there, whichever is smaller.
QRect MeasureOverlay::coveredArea() const
{
    QRect monitors;
    for (const Screen& screen : screens_) monitors |= screen.rect;
    return monitors.intersected(QRect(pictureOrigin_, picture_.size()));
}

std::size_t MeasureOverlay::screenAt(QPoint onScreen) const
{
    std::size_t nearest = 0;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < screens_.size(); ++i) {
        const std::int64_t distance = DistanceOutside(screens_[i].rect, onScreen);
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

QRect MeasureOverlay::boundsOf(std::size_t screen) const
{
    const QRect shown = screens_[screen].rect.intersected(coveredArea());
    return shown.isEmpty() ? screens_[screen].rect : shown;
}

QFont MeasureOverlay::textFont(QPoint onScreen) const
{
    return screens_[screenAt(onScreen)].look.font;
}

void MeasureOverlay::monitorsChanged()
{
    const QRect pictured(pictureOrigin_, picture_.size());
    const std::vector<Monitor> now = desktop_.monitors();
    if (std::none_of(now.begin(), now.end(),
                     [&](const Monitor& m) { return !m.geometry.isEmpty() && m.geometry.intersects(pictured); })) {
        close();
        return;
    }
    takeMonitors();
    // A pointer left on an unplugged monitor comes back to the nearest one left.
    const QRect area = coveredArea();
    pointer_ = QPoint(std::clamp(pointer_.x(), area.left(), area.right()),
                      std::clamp(pointer_.y(), area.top(), area.bottom()));
    // Labels keep to their monitor: where they go may have changed.
    relayOutPinned();
    legend_ = {};
    refreshLive();
    setGeometry(coveredArea());
    update();
}

void MeasureOverlay::setTool(MeasureTool tool)
{
    if (dragging_) return;
    const Drawn before = drawn();
    tool_ = tool;
    freshPin_ = false;
    current_.reset();
    if (tool_ == MeasureTool::Gaps) measureGaps();
    if (tool_ == MeasureTool::Window) measureWindow();
    refreshLive();
    repaintSince(before);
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
    m.arms = gapArms_;
    current_ = m;
}

void MeasureOverlay::pointerMoved(QPoint onScreen, bool constrain)
{
    // Only what the move changes is drawn again, not the whole frozen picture.
    const Drawn before = drawn();
    const QRect area = coveredArea();
    pointer_ = QPoint(std::clamp(onScreen.x(), area.left(), area.right()),
                      std::clamp(onScreen.y(), area.top(), area.bottom()));
    if (dragging_ && current_) {
        PixelPoint end = ToPixel(pointer_);
        if (constrain && current_->tool == MeasureTool::Line) end = ConstrainLineEnd(current_->a, end);
        current_->b = end;
    } else if (tool_ == MeasureTool::Gaps) {
        measureGaps();
    } else if (tool_ == MeasureTool::Window) {
        measureWindow();
    }
    // The distances first: the live label keeps clear of them.
    updateHover();
    refreshLive();
    if (freshPin_ && !pinned_.empty()) {
        // A hand's tremor on the button, or the same values shown again, still means the pin.
        const int slop = screens_[screenAt(freshPinAt_)].look.margin;
        const bool near = std::abs(pointer_.x() - freshPinAt_.x()) <= slop && std::abs(pointer_.y() - freshPinAt_.y()) <= slop;
        const bool same = !current_ || live_.text == pinnedDrawings_.back().text;
        freshPin_ = near || same;
    }
    repaintSince(before);
}

MeasureOverlay::Drawn MeasureOverlay::drawn() const
{
    return Drawn{movingParts(), pointer_, live_.text, legendBox(), tool_, gapTolerance_, notice_,
                 current_ ? live_.area : QRegion()};
}

void MeasureOverlay::repaintSince(const Drawn& before, QRegion alsoOnScreen)
{
    // A pointer that stays where it was, with the same measurement, changes nothing on the
    // screen: a click on one spot draws only what the click itself changes.
    const QRegion parts = movingParts();
    QRegion changed;
    if (before.pointer != pointer_ || before.parts != parts || before.liveText != live_.text)
        changed = before.parts.united(parts);
    // A measurement that stays as it was (the hovered window) is not drawn again where the loupe
    // never was: a large window's outline would cost more than the loupe.
    if (!changed.isEmpty() && current_ && before.liveText == live_.text && before.liveArea == live_.area)
        changed = QRegion(loupeAt(before.pointer).adjusted(-1, -1, 1, 1))
                      .united(loupeBox().adjusted(-1, -1, 1, 1))
                      .translated(-geometry().topLeft());
    // The legend's words stay; it is drawn again only when it moves or what it says changes.
    if (const QRect legend = legendBox(); legend != before.legend || before.tool != tool_
                                          || before.tolerance != gapTolerance_ || before.notice != notice_)
        alsoOnScreen = alsoOnScreen.united(legend).united(before.legend);
    update(changed.united(alsoOnScreen.translated(-geometry().topLeft())));
}

void MeasureOverlay::refreshLive()
{
    live_ = current_ ? liveDrawingOf(*current_) : Drawing{};
}

void MeasureOverlay::pointerArrived()
{
    if (pointerKnown_) return;
    pointerKnown_ = true;
    update();
}

void MeasureOverlay::removeLastPinned()
{
    if (!pinned_.empty()) removePinned(pinned_.size() - 1);
}

void MeasureOverlay::redrawPinned(const QRegion& area)
{
    // Its tiles go back to the bare picture, and the pins that cross them are drawn there again
    // in their order, only there: a pin drawn twice over itself would darken its soft edges.
    const QRegion tiles = pinnedLayer_.tilesOf(area);
    pinnedLayer_.restore(tiles);
    drawPinnedInto(tiles);
    update(area.translated(-geometry().topLeft()));
    updateHover(true);
}

void MeasureOverlay::setNotice(const QString& notice)
{
    if (notice == notice_) return;
    const Drawn before = drawn();
    notice_ = notice;
    repaintSince(before);
}

QString MeasureOverlay::textToCopy() const
{
    // The pin whose distances are shown (the selected one, else the one under the pointer) is
    // copied with them.
    // The pin a click just made under the pointer, while the pointer shows nothing else.
    if (freshPin_ && !selected_ && !dragging_ && !pinned_.empty())
        return QString::fromStdString(MeasurementText(pinned_.back(), words_));
    if (hover_ && !dragging_ && (!selected_ || hover_->index == *selected_)) return hoveredText();
    if (selected_) return QString::fromStdString(MeasurementText(pinned_[*selected_], words_));
    if (current_ && (dragging_ || current_->tool == MeasureTool::Gaps || current_->tool == MeasureTool::Window))
        return QString::fromStdString(MeasurementText(*current_, words_));
    if (!pinned_.empty()) return QString::fromStdString(MeasurementText(pinned_.back(), words_));
    if (current_) return QString::fromStdString(MeasurementText(*current_, words_));
    return {};
}

void MeasureOverlay::copyToClipboard()
{
    copyText(textToCopy());
}

void MeasureOverlay::copyText(const QString& text)
{
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

} // namespace quillane
