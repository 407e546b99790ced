#include "platform_services.h"

#include "platform/ruler_slots.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace quillane {

namespace {
QScreen* primary() { return QGuiApplication::primaryScreen(); }
} // namespace

std::vector<Monitor> QtDesktop::monitors() const
{
    std::vector<Monitor> result;
    QScreen* first = primary();
    for (QScreen* s : QGuiApplication::screens()) {
        Monitor m{s->geometry(), s->availableGeometry(), qRound(s->logicalDotsPerInchX()),
                  qRound(s->logicalDotsPerInchY()), s->physicalSize(), s->manufacturer(), s->model(),
                  s->serialNumber(), s->name()};
        if (s == first) result.insert(result.begin(), m);
        else result.push_back(m);
    }
    return result;
}

bool QtProcessLauncher::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool QtProcessLauncher::startDetachedIn(const QString& workingDirectory, const QString& program,
                                        const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments, workingDirectory);
}

QString QtFileLocations::programFolder() const
{
    QString folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

QString QtFileLocations::programFile() const
{
    return QCoreApplication::applicationFilePath();
}

QString QtFileLocations::dataFolder() const
{
    const QString folder = programFolder();
    // Probe by creating a file: directory permission bits do not tell the whole story.
    QTemporaryFile probe(folder + QStringLiteral(".quillane-probe-XXXXXX"));
    if (probe.open()) return folder;
    QString user = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(user);
    if (!user.endsWith(QLatin1Char('/'))) user += QLatin1Char('/');
    return user;
}

QString FileLocations::rulerSlotsFolder() const
{
    return RulerSlots::DefaultFolder();
}

QString FileLocations::findData(const QString& relative) const
{
    const QString folder = programFolder();
    for (const QString& candidate : {folder + relative, folder + QStringLiteral("../share/quillane/") + relative}) {
        if (QFileInfo::exists(candidate)) return QDir::cleanPath(candidate);
    }
    return QString();
}

PlatformServices PlatformServices::Real()
{
    static QtDesktop desktop;
    static QtProcessLauncher processes;
    static QtFileLocations files;
    static QtNetworkPresence network;
    return PlatformServices{&desktop, &processes, &files, &network};
}

} // namespace quillane
