// The update page of the options dialog: "Check Now" starts curl on the version file, the single
// tick of Timer1 two seconds later reads what it fetched (or what a late download of an earlier
// check left) and says, line by line in Memo1, whether a newer version exists; if one does, the
// download page opens in the browser.

#include "options/options_dialog.h"

#include "core/version_number.h"
#include "platform/help_launcher.h"
#include "platform/translation.h"
#include "platform/version_download.h"
#include "ruler/ruler_window.h"
#include "update_server_config.h"
#include "version.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

#include <ctime>

#include "ui_options_dialog.h"

namespace quillane {

namespace {

const QString kVersionFile = QStringLiteral("ver.txt");
// The one wait of a check: the tool is bounded to less than this.
constexpr int kTickMilliseconds = 2000;

std::filesystem::path NativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

} // namespace

QString ConfiguredUpdateServerUrl() { return QString::fromUtf8(kConfiguredUpdateServerUrl); }

QString VersionFileUrl(const QString& updateServerUrl) { return updateServerUrl + QLatin1Char('/') + kVersionFile; }

QString FillIn(const QString& translated, const QString& value)
{
    const qsizetype at = translated.indexOf(QLatin1String("%s"));
    if (at < 0) return translated;
    return translated.left(at) + value + translated.mid(at + 2);
}

void TPagesDlg::setUpUpdatePage()
{
    Ui_TPagesDlg& ui = *ui_;
    GroupBox6 = ui.GroupBox6;
    SpeedButton3 = ui.SpeedButton3;
    Memo1 = ui.Memo1;
    CheckBox1 = ui.CheckBox1;
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTickMilliseconds);
    // Like the other read-only texts, flat on the dialog's own colour.
    QPalette flat = Memo1->palette();
    flat.setColor(QPalette::Base, flat.color(QPalette::Window));
    Memo1->setPalette(flat);
    connect(SpeedButton3, &QToolButton::clicked, this, &TPagesDlg::SpeedButton3Click);
    connect(Timer1, &QTimer::timeout, this, &TPagesDlg::Timer1Timer);
    // On every change of state, by the user or by code: code only ever writes the same value back.
    connect(CheckBox1, &QCheckBox::toggled, this, &TPagesDlg::CheckBox1Click);
}

void TPagesDlg::addMemoLine(const QString& line)
{
    Memo1->appendPlainText(line);
}

void TPagesDlg::SpeedButton3Click()
{
    EnsureForm();
    const PlatformServices& services = Form1.Services();
    const QString tool = FindDownloadTool(*services.files);
    // The old lines go before the network test, which may take a moment.
    Memo1->clear();
    Memo1->repaint();
    addMemoLine(FillIn(_("Connecting to %s..."), UpdateServerUrl));

    bool online = false;
    {
        BusyCursor busy;
        online = services.network->IsNetworkAlive();
    }
    if (!online) {
        addMemoLine(_("Error connecting to the internet"));
        addMemoLine(QString());
        addMemoLine(_("Please check your internet connection before you update this software"));
        Timer1->stop();
        return;
    }

    BusyCursor busy;
    // What an earlier download left is read at the tick only when it is fresh and a plain file;
    // anything else is out of the way before this check's own download.
    ClearLeftVersionFile(NativePath(services.files->dataFolder() + kVersionFile), std::time(nullptr));
    // A download whose tick has not come yet is replaced; the tick stays where it was.
    if (DownloadProcess) {
        DownloadProcess->end();
        DownloadProcess = nullptr;
    }
    auto* download = new VersionDownload(this);
    const QString folder = services.files->dataFolder();
    if (download->start(tool, DownloadArguments(VersionFileUrl(UpdateServerUrl)), folder, folder + kVersionFile)) {
        DownloadProcess = download;
        addMemoLine(_("Attempting to download version information file..."));
    } else {
        download->release();
    }
    if (!Timer1->isActive()) Timer1->start();
}

void TPagesDlg::Timer1Timer()
{
    Timer1->stop();
    std::optional<std::string> head;
    if (DownloadProcess) {
        // A tool that has just ended still delivers its document; one still running goes on alone.
        DownloadProcess->collect();
        if (const std::optional<QByteArray>& document = DownloadProcess->document()) head = document->toStdString();
        DownloadProcess->release();
        DownloadProcess = nullptr;
    }

    const QString path = Form1.Services().files->dataFolder() + kVersionFile;
    // Else the document an earlier check's download left after its tick; a file of that name
    // from anywhere else, or an old one, was fetched by nobody.
    const bool ownAnswer = head.has_value();
    const bool left = VersionDownload::WroteFile(path)
                      && ClearLeftVersionFile(NativePath(path), std::time(nullptr)) == LeftVersionFile::Keep;
    if (!ownAnswer && left) head = ReadVersionFileHead(NativePath(path)).value_or(std::string());
    // What this program left is read now, or outdated by this check's own answer. A read-only
    // file, or anything but a plain file, stays where it is.
    if (left && IsReplaceableVersionFile(NativePath(path))) QFile::remove(path);
    if (!head) {
        addMemoLine(QString());
        addMemoLine(_("Unable to download version information file"));
        addMemoLine(_("Please check your internet connection before you update this software"));
        return;
    }
    addMemoLine(QString());
    addMemoLine(_("Version information file download succeeded"));

    const QString downloadPage = Form1.HelpSiteUrl() + QStringLiteral("latest-version/");
    const auto latest = VersionLine(*head);
    if (!latest) {
        // What cannot be read as a version opens nothing: it may be any page a server sent.
        QString shown = downloadPage;
        if (shown.endsWith(QLatin1Char('/'))) shown.chop(1);
        addMemoLine(_("There was an error reading the version file"));
        addMemoLine(FillIn(_("Please visit %s to download the latest version"), shown));
    } else {
        addMemoLine(_("Reading version information..."));
        addMemoLine(QString());
        addMemoLine(QString());
        addMemoLine(_("Latest version: ") + QString::fromLatin1(*latest));
        ThisVersion();
        addMemoLine(_("Your version: ") + VersionText);
        addMemoLine(QString());
        addMemoLine(QString());
        const DottedVersion mine{{static_cast<std::uint64_t>(kVersionMajor), static_cast<std::uint64_t>(kVersionMinor),
                                  static_cast<std::uint64_t>(kVersionPatch), static_cast<std::uint64_t>(kVersionBuild)}};
        if (*ParseDottedVersion(*latest) > mine) {
            addMemoLine(_("A newer version is available"));
            addMemoLine(_("Going to download location..."));
            Form1.OpenWebPage(HelpPageCommand(Form1.HelpSiteUrl(), QStringLiteral("latest-version/")));
        } else {
            addMemoLine(_("You have the latest version"));
        }
    }
}

void TPagesDlg::CheckBox1Click()
{
    Form1.CheckUpdatesOnStartup = CheckBox1->isChecked();
}

} // namespace quillane
