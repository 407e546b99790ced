#include "platform_services.h"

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

QSize QtDesktop::screenSize() const
{
    QScreen* s = primary();
    return s ? s->size() : QSize();
}

int QtDesktop::logicalDpiX() const
{
    QScreen* s = primary();
    return s ? qRound(s->logicalDotsPerInchX()) : 0;
}

int QtDesktop::logicalDpiY() const
{
    QScreen* s = primary();
    return s ? qRound(s->logicalDotsPerInchY()) : 0;
}

QRect QtDesktop::workArea() const
{
    QScreen* s = primary();
    return s ? s->availableGeometry() : QRect();
}

bool QtProcessLauncher::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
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
    return PlatformServices{&desktop, &processes, &files};
}

} // namespace quillane
