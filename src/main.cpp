#include "measure/measure_launcher.h"
#include "measure/measure_overlay.h"
#include "options/options_dialog.h"
#include "platform/exception_display.h"
#include "platform/help_launcher.h"
#include "platform/monitor_calibration_file.h"
#include "platform/ruler_slots.h"
#include "platform/screen_capture.h"
#include "platform/start_settings_reader.h"
#include "platform/translation.h"
#include "ruler/ruler_window.h"
#include "ruler/session_end.h"
#include "version.h"

#include <QApplication>
#include <QCommandLineParser>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// --measure: the measuring overlay alone, without a ruler.
bool measureOnly = false;
// Ctrl+N's hidden option: the new ruler's orientation and place, checked by the ruler itself.
QString companionStart;

// --help and --version answer without a display; anything else on the command line is a
// mistake. Returns the exit code when the program should not start.
std::optional<int> HandleCommandLine(int argc, char* argv[])
{
    if (argc < 2) return std::nullopt;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillane"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(quillane::kVersionText));
    // The help speaks the language the program would start in; Qt's own lines follow it.
    quillane::UseLanguage(quillane::StartLanguageOf(quillane::ReadStartSettings(quillane::QtFileLocations(), nullptr)));
    quillane::EnsureQtTranslations();
    using quillane::_;

    QCommandLineParser parser;
    // "-platform" is one unknown option, not eight unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(_("A floating on-screen ruler. Right-click it for its menu; Esc closes it.") +
                                     QLatin1Char('\n') + _("The keys are listed in quillane(1)."));
    // Our own help option: Qt's adds --help-all, which lists Qt's options that we refuse.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, _("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption measure(QStringLiteral("measure"),
                                     _("Opens the measuring overlay alone, without a ruler, and exits when it closes."));
    parser.addOption(measure);
    QCommandLineOption companion(quillane::CompanionOption(), QString(), QStringLiteral("place"));
    companion.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(companion);

    QString error;
    if (!parser.parse(QCoreApplication::arguments()))
        error = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        error = _("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst());
    if (!error.isEmpty()) {
        std::fprintf(stderr, "quillane: %s\n\n%s", qPrintable(error), qPrintable(parser.helpText()));
        return 2;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("quillane %s\n", quillane::kVersionText);
        return 0;
    }
    measureOnly = parser.isSet(measure);
    companionStart = parser.value(companion);
    return std::nullopt; // only "--", --measure or the hidden option
}

// The overlay over the screen with the ruler's unit and calibration from the settings file,
// which it only reads; the program ends when the overlay closes.
int MeasureOnly()
{
    quillane::PlatformServices services = quillane::PlatformServices::Real();
    const quillane::MeasureSettings settings =
        quillane::MeasureSettingsOf(quillane::ReadStartSettings(*services.files, services.desktop));
    quillane::UseLanguage(settings.languageCode);
    const auto stored = [&settings](const quillane::Monitor& monitor) {
        return quillane::FindMonitorCalibrationOf(settings.monitorCalibrations, monitor);
    };
    // In a Wayland session the picture arrives later, from the event loop; on X11 at once.
    static std::optional<int> ended;
    const auto end = [](int code) {
        ended = code;
        QCoreApplication::exit(code);
    };
    quillane::OpenMeasureOverlay(
        services, settings.unit, settings.calibration, stored, qApp, QString(),
        [end](quillane::MeasureOverlay* overlay, const quillane::MeasureProblem& problem) {
            // The user cancelled the desktop's screenshot: nothing failed.
            if (!overlay && problem.text.isEmpty()) return end(0);
            if (!overlay) {
                std::fprintf(stderr, "quillane: %s\n", qPrintable(problem.text));
                return end(1);
            }
            QObject::connect(overlay, &quillane::MeasureOverlay::closed, qApp, [end] { end(0); });
        },
        [](const QString& notice) {
            std::fprintf(stderr, "quillane: %s\n", qPrintable(notice));
            std::fflush(stderr);
        });
    if (ended) return *ended;
    return QApplication::exec();
}

// A screenshot the desktop is still taking would be left behind in the user's folders: its answer is
// awaited a short while, out of sight, and the file removed. GNOME's own question holds the
// desktop's input while it shows, so the program rarely ends with one open.
void SettleCaptures()
{
    quillane::ScreenCapture* capture = quillane::PlatformServices::Real().capture;
    if (!capture || !capture->awaitingAnswers()) return;
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
    capture->settle(std::chrono::seconds(2));
}

// One window pixel must be one screen pixel, or the ruler would measure wrongly.
void SwitchOffScaling()
{
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

// The display's name as it may be printed: no control bytes from the environment reach the
// terminal, and a huge value is cut short.
std::string PrintableDisplayName()
{
    if (!qEnvironmentVariableIsSet("DISPLAY")) return "(DISPLAY is not set)";
    const QByteArray raw = qgetenv("DISPLAY");
    if (raw.isEmpty()) return "(DISPLAY is empty)";
    std::string name;
    for (const char c : raw.left(200)) name += (c >= 0x20 && c < 0x7f) ? c : '?';
    return raw.size() > 200 ? name + "..." : name;
}

[[noreturn]] void ExitForDisplay()
{
    std::fprintf(stderr, "quillane: cannot open the X display %s; start it from a desktop session or set DISPLAY\n",
                 PrintableDisplayName().c_str());
    std::fflush(stderr);
    _exit(1);
}

bool XDisplayAnswers()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return ok;
}

// The startup id a launcher gave (DESKTOP_STARTUP_ID, or in a Wayland session the activation
// token, which the compositor knows as the startup id of an X window): the desktop lets the window
// that carries it take the keyboard. Used once: the programs the ruler starts do not inherit it.
// Qt reads DESKTOP_STARTUP_ID itself and ends the launch's feedback once the window maps. Only a
// plain short id is taken, the way startup ids are written.
QByteArray TakeStartupId()
{
    const auto plain = [](const QByteArray& id) {
        return !id.isEmpty() && id.size() <= 200 && std::all_of(id.begin(), id.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   (c != '\0' && std::strchr("-_.:+=/", c));
        });
    };
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("XDG_ACTIVATION_TOKEN");
    const QByteArray given = qgetenv("DESKTOP_STARTUP_ID");
    if (!given.isEmpty()) return plain(given) ? given : QByteArray();
    if (!plain(token)) return {};
    qputenv("DESKTOP_STARTUP_ID", token);
    return token;
}

QtMessageHandler previousHandler = nullptr;
bool onX = false;

// Qt aborts when its platform plugin cannot start; a missing display is the user's situation to
// be told about, not a crash.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        if (onX) ExitForDisplay();
        std::fprintf(stderr, "quillane: cannot start: %s\n", qPrintable(message.section(QLatin1Char('\n'), 0, 0)));
        std::fflush(stderr);
        _exit(1);
    }
    if (previousHandler) previousHandler(type, context, message);
}

} // namespace

int main(int argc, char* argv[])
{
#ifdef __GLIBC__
    // glibc raises its mmap threshold to the size of each large block freed, up to 32 MB: after
    // one large window, face and backing-store images of every later size come from the heap,
    // and the heap keeps their pages when the window shrinks (tens of MB after stretching).
    // A fixed threshold keeps large images in mappings of their own that go back on free.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    if (const auto code = HandleCommandLine(argc, argv)) return *code;
    SwitchOffScaling();

    // The ruler places its own window and follows the pointer outside it, which a Wayland client
    // may not do: in a Wayland session it runs through XWayland unless the user chose a platform.
    static char program[] = "quillane";
    static char platformOption[] = "-platform";
    static char xcb[] = "xcb";
    static char* qtArguments[] = {argc > 0 ? argv[0] : program, platformOption, xcb, nullptr};
    int qtArgumentCount = 3;
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (!chosen.isEmpty()) qtArgumentCount = 1;
    onX = chosen.isEmpty() || chosen.split(':').constFirst() == "xcb";
    if (onX && !XDisplayAnswers()) ExitForDisplay();
    const QByteArray startupId = onX ? TakeStartupId() : QByteArray();

    previousHandler = qInstallMessageHandler(StartupMessageHandler);
    QApplication app(qtArgumentCount, qtArguments);
    qInstallMessageHandler(previousHandler);

    QApplication::setApplicationName(QStringLiteral("quillane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillane"));
    QApplication::setApplicationVersion(QString::fromLatin1(quillane::kVersionText));
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLANE_APP_ID));
    // Set on the ruler's first window, which Qt 6.4 does not do itself.
    app.setProperty("startupId", startupId);
    app.setProperty("helpFile",
                    quillane::HelpSiteUrl(*quillane::PlatformServices::Real().files) + QStringLiteral("welcome"));

    try {
        // The overlay alone is no ruler and counts toward no limit of rulers.
        if (measureOnly) {
            const int code = MeasureOnly();
            SettleCaptures();
            return code;
        }
        // Counted among the user's running rulers until this process ends.
        const auto slot = quillane::RulerSlots(quillane::PlatformServices::Real().files->rulerSlotsFolder()).take();
        quillane::HandCompanionStart(companionStart);
        quillane::TForm1 Form1;
        // Hidden until the ruler's menu asks for it; destroyed before the ruler it edits.
        quillane::TPagesDlg PagesDlg(Form1);
        QObject::connect(&Form1, &quillane::TForm1::closeRequested, &app, [] { QCoreApplication::exit(0); });
        // A logout, a lost X server or a signal saves too.
        const quillane::SessionEndSaver sessionEnd(Form1);
        QApplication::exec();
        SettleCaptures();
    } catch (const std::exception& e) {
        quillane::ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        quillane::ShowException(QString());
    }
    return 0;
}
