// Ctrl+N: another ruler, this one as it is but turned the other way, standing beside this one.
#include "ruler_window.h"

#include "core/companion_place.h"
#include "core/monitor_layout.h"
#include "platform/qt_canvas.h"
#include "platform/ruler_slots.h"
#include "ruler/window_geometry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>

namespace quillane {

namespace {

// The property of the application that carries what the command line said, until the ruler
// takes it at start-up.
constexpr char kCompanionProperty[] = "companionStart";

Rect ToRect(const QRect& r) { return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

} // namespace

QString CompanionOption() { return QStringLiteral("companion"); }

void HandCompanionStart(const QString& given)
{
    qApp->setProperty(kCompanionProperty, given);
}

Rect TForm1::readoutCellAs(RulerOrientation orientation, QSize size) const
{
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    QtCanvas canvas(painter, rulerFont());
    ReadoutInput input = readoutInput();
    input.orientation = orientation;
    input.width = size.width();
    input.height = size.height();
    return ReadoutCell(canvas, input);
}

void TForm1::StartSecondRuler()
{
    ProgramPath = services_.files->programFolder() + QStringLiteral("quillane");
    // A missing program file is silent, and so is the limit on rulers running at once; the ruler
    // turns all the same.
    const bool starts =
        QFileInfo(ProgramPath).isFile() && RulerSlots(services_.files->rulerSlotsFolder()).promiseForNewRuler();
    // The new ruler reads the settings as every start does: they are this ruler's as it is now,
    // its calibrations included, not those of the last ruler closed.
    if (starts) SaveSettings();
    const RulerOrientation was = Orientation;
    const QSize wasSize = size();
    SetOrientation(Orientation == roHorizontal ? roVertical : roHorizontal);
    if (!starts) return;

    // This ruler turned about its top-left corner; the new one keeps the orientation it had.
    const QSize turned = wasSize.transposed();
    CompanionRequest request;
    request.first = ToRect(QRect(pos(), turned));
    request.firstOrientation = Orientation;
    request.firstReadout = readoutCellAs(Orientation, turned);
    request.secondReadout = readoutCellAs(was, wasSize);
    request.length = was == roHorizontal ? wasSize.width() : wasSize.height();
    request.thickness = was == roHorizontal ? wasSize.height() : wasSize.width();
    request.workArea = ToRect(RulerMonitor().workArea);
    const CompanionStart start{was, CompanionPlace(request)};
    services_.processes->startDetached(
        ProgramPath, {QStringLiteral("--%1=%2").arg(CompanionOption(), QString::fromStdString(CompanionStartText(start)))});
}

void TForm1::takeCompanionStart()
{
    const QString given = qApp->property(kCompanionProperty).toString();
    // Once, at the first start: a later reload of the settings is no new ruler.
    qApp->setProperty(kCompanionProperty, QVariant());
    if (given.isEmpty()) return;
    const std::optional<CompanionStart> start = ParseCompanionStart(given.toStdString());
    // A place no monitor shows would lose the ruler: the settings' own place stands then.
    if (!start || !ShowsOnSomeMonitor(start->window, MonitorRects(services_.desktop->monitors()))) return;
    SetOrientation(start->orientation);
    SetWidth(start->window.width());
    SetHeight(start->window.height());
    SetLeft(start->window.left);
    SetTop(start->window.top);
}

} // namespace quillane
