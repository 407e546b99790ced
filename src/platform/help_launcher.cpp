#include "help_launcher.h"

#include "help_site_config.h"
#include "platform/translation.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace quillane {

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

namespace {

void ShowMessage(const QString& text)
{
    EnsureQtTranslations();
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quillane"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    // An address in the message is there to be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

// The address with its one "%s" replaced, taken as it is.
QString WithAddress(const QString& message, const QString& address)
{
    const qsizetype at = message.indexOf(QLatin1String("%s"));
    if (at < 0) return message + QLatin1Char(' ') + address;
    return QString(message).replace(at, 2, address);
}

} // namespace

QString HelpSiteUrl(const FileLocations& files)
{
    const QString configured = QString::fromUtf8(kConfiguredHelpSiteUrl);
    if (!configured.isEmpty())
        return configured.endsWith(QLatin1Char('/')) ? configured : configured + QLatin1Char('/');
    QString folder = files.findData(QStringLiteral("help"));
    // Pages that are not there still make an address the browser can say so about.
    if (folder.isEmpty()) folder = files.programFolder() + QStringLiteral("help");
    return QUrl::fromLocalFile(QDir::cleanPath(folder) + QLatin1Char('/')).toString(QUrl::FullyEncoded);
}

QString HelpPageCommand(const QString& siteUrl, const QString& page)
{
    QString chosen = page;
    // The site's translations lie in a folder of each language; English is at its top.
    if (const QString language = TranslatedLanguage(); !language.isEmpty()) {
        const QString folder = language + QLatin1Char('/');
        const QUrl translated(siteUrl + folder + page);
        // A web site cannot be asked without a network; the shipped pages can.
        if (!translated.isLocalFile() || QFileInfo::exists(QDir(translated.toLocalFile()).filePath(QStringLiteral("index.html"))))
            chosen = folder + page;
    }
    return QLatin1Char(' ') + siteUrl + chosen;
}

void LaunchBrowser(const QString& commandText, const PlatformServices& services)
{
    const QString address = commandText.startsWith(QLatin1Char(' ')) ? commandText.mid(1) : commandText;
    const QUrl url(address, QUrl::StrictMode);
    // Only whole addresses of pages: nothing the browser could take for an option or a file name.
    const QString scheme = url.scheme();
    if (!url.isValid()
        || (scheme != QLatin1String("file") && scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;

    QString page = url.toString(QUrl::FullyEncoded);
    if (url.isLocalFile()) {
        // A folder of the help site opens its index page, as a web server would serve it.
        const QFileInfo target(url.toLocalFile());
        if (target.isDir())
            page = QUrl::fromLocalFile(QDir(target.filePath()).filePath(QStringLiteral("index.html")))
                       .toString(QUrl::FullyEncoded);
    } else {
        bool online = false;
        {
            BusyCursor busy;
            online = services.network->IsNetworkAlive();
            // Not translated: the same English words whatever language is chosen.
            if (!online) ShowMessage(QStringLiteral("Error connecting to the internet"));
        }
        if (!online) return;
    }
    services.processes->startQuietlyIn(QDir::currentPath(), QStringLiteral("xdg-open"), {page}, [page] {
        ShowMessage(WithAddress(_("No web browser could be opened for this page. Open this address in your browser: %s"),
                                page));
    });
}

} // namespace quillane
