#include "platform_services.h"

#include "core/settings_place.h"
#include "platform/portal_screen_capture.h"
#include "platform/ruler_slots.h"
#include "platform/wayland_session.h"
#include "platform/x11_connection.h"
#include "platform/x11_screen_capture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>

namespace quillane {

namespace {
QScreen* primary() { return QGuiApplication::primaryScreen(); }

// The millimetres the X server gives its whole screen; empty off X.
QSizeF XScreenMillimetres()
{
    const xcb_screen_t* screen = X11FirstScreen(X11Connection());
    if (!screen) return {};
    return QSizeF(screen->width_in_millimeters, screen->height_in_millimeters);
}

bool SameMillimetres(const QSizeF& a, const QSizeF& b)
{
    return qRound(a.width()) == qRound(b.width()) && qRound(a.height()) == qRound(b.height());
}
} // namespace

void ForgetUnknownSizes(std::vector<Monitor>& monitors, const QSizeF& screenMillimetres)
{
    const bool several = monitors.size() > 1;
    for (Monitor& m : monitors) {
        m.reportedPhysicalSize = m.physicalSize;
        const QSizeF size = m.physicalSize;
        const bool none = !(size.width() > 0) || !(size.height() > 0);
        const bool wholeScreen = several && !screenMillimetres.isEmpty() && SameMillimetres(size, screenMillimetres);
        if (none || wholeScreen) m.physicalSize = QSizeF();
    }
}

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
    ForgetUnknownSizes(result, XScreenMillimetres());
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

void QtProcessLauncher::startQuietlyIn(const QString& workingDirectory, const QString& program,
                                       const QStringList& arguments, std::function<void()> failed)
{
    // No parent: deleting a QProcess ends its program, and a browser the user reads in must
    // outlive the window that started it. Each process deletes itself when it ends.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setWorkingDirectory(workingDirectory);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const auto report = [failed = std::move(failed)] {
        // Never from inside start(): the caller may show a window in answer.
        if (failed) QTimer::singleShot(0, failed);
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [process, report](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        report();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, [process, report](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0) report();
        process->deleteLater();
    });
    process->start();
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
    return SettingsFolderFor(programFolder(), QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

bool HoldsOurCatalogues(const QString& programFolder)
{
    const QString folder = programFolder.endsWith(QLatin1Char('/')) ? programFolder : programFolder + QLatin1Char('/');
    // Only a folder of catalogues of our text domain counts: a bin/ folder of a prefix may hold
    // anything named "locale", glibc's program of that name first of all.
    const QDir locale(folder + QStringLiteral("locale"));
    if (!QFileInfo(locale.path()).isDir()) return false;
    const QStringList languages = locale.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return std::any_of(languages.begin(), languages.end(), [&locale](const QString& language) {
        return QFileInfo(locale.filePath(language + QStringLiteral("/LC_MESSAGES/default.mo"))).isFile();
    });
}

bool InstalledUnderPrefix(const QString& programFolder)
{
    const QString folder = programFolder.endsWith(QLatin1Char('/')) ? programFolder : programFolder + QLatin1Char('/');
    // A build tree and a portable folder carry the catalogues beside the program.
    if (HoldsOurCatalogues(folder)) return false;
    return QFileInfo(folder + QStringLiteral("../share/quillane")).isDir();
}

QString SettingsFolderFor(const QString& programFolder, const QString& userFolder)
{
    const QString folder = programFolder.endsWith(QLatin1Char('/')) ? programFolder : programFolder + QLatin1Char('/');
    const bool installed = InstalledUnderPrefix(folder);
    bool writable = false;
    if (!installed) {
        // Probe by creating a file: directory permission bits do not tell the whole story.
        QTemporaryFile probe(folder + QStringLiteral(".quillane-probe-XXXXXX"));
        writable = probe.open();
    }
    if (KeepsSettingsBesideProgram(installed, writable)) return folder;
    QString user = userFolder;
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
    const QString shared = folder + QStringLiteral("../share/quillane/") + relative;
    // Beside an installed program lie other programs' files, never ours.
    if (InstalledUnderPrefix(folder)) return QFileInfo::exists(shared) ? QDir::cleanPath(shared) : QString();
    for (const QString& candidate : {folder + relative, shared}) {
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
    static X11ScreenCapture x11;
    static PortalScreenCapture portal;
    // Decided when asked for: the X server is known once the application runs.
    ScreenCapture* capture = IsWaylandSession(desktop.monitors()) ? static_cast<ScreenCapture*>(&portal) : &x11;
    return PlatformServices{&desktop, &processes, &files, &network, capture};
}

} // namespace quillane
