#include "test_install_common.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QUrl>

#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace e2e::installed {

namespace {

// Each size must be installed as a PNG that loads as a square picture of exactly that many pixels.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
const QString kSourceDir = QStringLiteral(QUILLANE_SOURCE_DIR);
// Where the settings record keeps its language code (zero-terminated, at most 7 letters).
constexpr int kLanguageCodeAt = 61;
// The user a root test run drops to, as a desktop user would run the program.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// Short form for the many fault messages below, which are std::string.
std::string str(const QString& text) { return text.toStdString(); }

// A file that cannot be opened reads as an empty array, so a missing settings file shows up as
// size 0 rather than as an error.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if opening, writing every byte and setting the permissions all succeed; the && chain
// stops at the first failure.
bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
        && file.setPermissions(permissions);
}

// A file the build copied or compiled must be installed unchanged.
void expectShipped(const QString& built, const QString& installed, std::vector<std::string>& faults)
{
    // The build tree is checked first, so a file the build never produced is reported as such
    // instead of as a missing install; the last test compares the two files byte for byte.
    if (!QFileInfo(built).isFile())
        faults.push_back("the build tree lacks " + str(built));
    else if (!QFileInfo(installed).isFile())
        faults.push_back("not installed: " + str(installed));
    else if (contents(built) != contents(installed))
        faults.push_back("installed copy differs: " + str(installed));
}

// The value of a key in the desktop entry's main group.
QString desktopValue(const QString& entry, const QString& key)
{
    // MultilineOption lets ^ and $ anchor at every line, so the first line that begins with "key="
    // gives the value; an absent key yields an empty string.
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    return line.match(entry).captured(1).trimmed();
}

// A message's French text, read from the catalogue's source.
QString frenchFor(const QString& message)
{
    const QString po = QString::fromUtf8(contents(kSourceDir + QStringLiteral("/po/fr.po")));
    // The msgid line must be followed directly by its msgstr line; since . stops at a newline, the
    // capture runs to the last quote on that line, and a message not found gives an empty string
    // that callers assert against.
    const QRegularExpression entry(QStringLiteral("^msgid \"%1\"\nmsgstr \"(.*)\"$").arg(QRegularExpression::escape(message)),
                                   QRegularExpression::MultilineOption);
    return entry.match(po).captured(1);
}

// Root is judged by the effective user id.
bool runningAsRoot() { return geteuid() == 0; }

// A folder for the user's own files: theirs, and nobody else's.
bool giveToUser(const QString& path)
{
    // Without root there is no other user to hand the path to, so this succeeds at once; under
    // root the path goes to nobody, the user the program is dropped to.
    return !runningAsRoot() || chown(QFile::encodeName(path).constData(), kNobody, kNoGroup) == 0;
}

// Every folder from the temporary root down to the prefix may be entered and read, not written.
void openForReading(const QString& prefix)
{
    // The trailing slash stops the walk below the temporary root. For /tmp/x/prefix, prefix and
    // /tmp/x are set to 0755, then /tmp fails the test because it lacks the slash.
    const QString top = QDir::tempPath() + QLatin1Char('/');
    for (QDir dir(prefix); dir.path().startsWith(top); dir.cdUp())
        chmod(QFile::encodeName(dir.path()).constData(), 0755);
}

} // namespace

// Each fault goes on its own indented line, starting with a newline so the list begins below
// gtest's message; no faults give an empty string.
std::string listed(const std::vector<std::string>& faults)
{
    std::ostringstream out;
    for (const std::string& fault : faults)
        out << "\n  " << fault;
    return out.str();
}

std::vector<std::string> layoutFaults(const QString& prefix, const QString& builtProgramFolder)
{
    std::vector<std::string> faults;
    // Records each expected file that is missing, by its path relative to the prefix.
    const auto expectFile = [&](const QString& relative) {
        if (!QFileInfo(prefix + QLatin1Char('/') + relative).isFile())
            faults.push_back("missing: " + str(relative));
    };
    // The program must be both a regular file and executable; either lack is one fault.
    const QFileInfo program(prefix + QStringLiteral("/bin/quillane"));
    if (!program.isFile() || !program.isExecutable())
        faults.push_back("missing or not executable: bin/quillane");
    expectFile(QStringLiteral("share/applications/%1.desktop").arg(kAppId));
    expectFile(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId));
    expectFile(QStringLiteral("share/man/man1/quillane.1"));
    expectFile(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId));
    for (const int size : kIconSizes) {
        const QString relative = QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId);
        // A missing or unreadable icon loads as a null image whose size matches no listed size, so
        // it is reported the same way as a wrong size.
        const QImage icon(prefix + QLatin1Char('/') + relative);
        if (icon.size() != QSize(size, size))
            faults.push_back("not a " + std::to_string(size) + " pixel square picture: " + str(relative));
    }

    // Every catalogue whose source is in po/, compiled beside the built program and installed.
    const QStringList sources = QDir(kSourceDir + QStringLiteral("/po")).entryList({QStringLiteral("*.po")}, QDir::Files);
    for (const QString& source : sources) {
        // completeBaseName turns "fr.po" into "fr", giving /fr/LC_MESSAGES/default.mo under both
        // the built locale folder and share/quillane/locale.
        const QString catalogue = QStringLiteral("/%1/LC_MESSAGES/default.mo").arg(QFileInfo(source).completeBaseName());
        expectShipped(builtProgramFolder + QStringLiteral("/locale") + catalogue,
                      prefix + QStringLiteral("/share/quillane/locale") + catalogue, faults);
    }
    // Every help page of docs/help, copied beside the built program and installed.
    const QString pages = kSourceDir + QStringLiteral("/docs/help");
    // Pages are listed from the sources, so one the build did not copy is reported as lacking from
    // the build tree.
    for (QDirIterator it(pages, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString relative = QDir(pages).relativeFilePath(it.next());
        expectShipped(builtProgramFolder + QStringLiteral("/help/") + relative,
                      prefix + QStringLiteral("/share/quillane/help/") + relative, faults);
    }
    return faults;
}

std::vector<std::string> validatorFaults(const QString& prefix)
{
    std::vector<std::string> faults;
    const QString entryPath = prefix + QStringLiteral("/share/applications/%1.desktop").arg(kAppId);
    // Not even a hint: two main categories would show the program twice in some menus.
    const ToolResult entry = runTool(QStringLiteral("/usr/bin/desktop-file-validate"), {entryPath});
    // The two streams are joined because desktop-file-validate's hints count as faults wherever
    // they are printed.
    const QString entryReport = QString::fromLocal8Bit(entry.out + entry.err);
    if (!entry.ok() || !entryReport.trimmed().isEmpty())
        faults.push_back("desktop-file-validate: " + str(entryReport));
    // The menu entry speaks every language of the catalogues.
    const QString entryText = QString::fromUtf8(contents(entryPath));
    // Only these four localized keys are required, as samples that the catalogues reached the
    // entry.
    for (const char* key : {"Name[fr]=", "GenericName[fr]=", "Comment[es]=", "Keywords[nl]="}) {
        if (!entryText.contains(QLatin1String(key))) faults.push_back(std::string("the desktop entry lacks ") + key);
    }
    if (!entryText.contains(QStringLiteral("GenericName[fr]=Règle")))
        faults.push_back("the desktop entry's French name is not the catalogue's");

    const QString metainfo = prefix + QStringLiteral("/share/metainfo/%1.metainfo.xml").arg(kAppId);
    // --no-net keeps validation from reaching the network, and the check allows up to 60 seconds.
    const ToolResult appstream = runTool(QStringLiteral("/usr/bin/appstreamcli"),
                                         {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo}, 60s);
    if (!appstream.ok())
        faults.push_back("appstreamcli validate: " + appstream.out.toStdString() + appstream.err.toStdString());
    if (!QString::fromUtf8(contents(metainfo)).contains(QStringLiteral("<summary xml:lang=\"fr\">")))
        faults.push_back("the metainfo has no French summary");

    const QString page = prefix + QStringLiteral("/share/man/man1/quillane.1");
    // -ww turns on every warning and -z discards the formatted output, so any text on stderr is a
    // fault.
    const ToolResult groff = runTool(QStringLiteral("/usr/bin/groff"),
                                     {QStringLiteral("-ww"), QStringLiteral("-b"), QStringLiteral("-z"),
                                      QStringLiteral("-man"), QStringLiteral("-Tutf8"), page});
    if (!groff.ok() || !groff.err.isEmpty())
        faults.push_back("groff -ww: " + groff.err.toStdString());
    // man -l formats the installed file directly; its output must carry the QUILLANE(1) heading
    // and is reused below for the key names.
    const ToolResult man = runTool(QStringLiteral("/usr/bin/man"), {QStringLiteral("-l"), page});
    if (!man.ok() || !man.err.isEmpty() || !man.out.contains("QUILLANE(1)"))
        faults.push_back("man -l: " + man.err.toStdString());
    // The page lists the keys.
    for (const char* key : {"F2", "F3", "F4", "F5", "F6", "Ctrl+N", "Esc", "Page Up"}) {
        if (!man.out.contains(key))
            faults.push_back(std::string("the man page does not list ") + key);
    }
    return faults;
}

void expectRunsAsUser(const QString& prefix)
{
    const QString program = prefix + QStringLiteral("/bin/quillane");
    const QString entry = QString::fromUtf8(contents(prefix + QStringLiteral("/share/applications/%1.desktop").arg(kAppId)));
    // The help and French runs happen only when the sources contain welcome pages and a French
    // catalogue.
    const bool withHelp = QFileInfo::exists(kSourceDir + QStringLiteral("/docs/help/welcome"));
    const bool withFrench = QFileInfo::exists(kSourceDir + QStringLiteral("/po/fr.po"));

    openForReading(prefix);
    const QString programFolder = QFileInfo(program).path();
    // A user who may not write beside the program; root may write anywhere, so a root run drops
    // to nobody, and anyone else gets a folder they may not write.
    if (!runningAsRoot())
        chmod(QFile::encodeName(programFolder).constData(), 0555);
    // The destructor gives the program folder 0755 again on every way out, including an ASSERT's
    // early return, so the prefix can still be written and removed afterwards.
    struct Restore {
        QString folder;
        ~Restore() { chmod(QFile::encodeName(folder).constData(), 0755); }
    } restore{programFolder};

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString standIns = home.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(standIns));
    const QString handedOver = home.filePath(QStringLiteral("xdg-open.args"));
    // Writes its arguments at once, so a half-written record is never read.
    ASSERT_TRUE(writeFile(standIns + QStringLiteral("/xdg-open"),
                          "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$HOME/xdg-open.tmp\" && mv \"$HOME/xdg-open.tmp\" \"$HOME/xdg-open.args\"\n",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                              | QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(giveToUser(home.path()) && giveToUser(standIns) && giveToUser(standIns + QStringLiteral("/xdg-open")));
    const QString settings = home.filePath(QStringLiteral(".config/quillane/dat"));

    // Each launch is prepared the same way, so the French run uses the same home, PATH and user as
    // the first.
    const auto launch = [&](RulerProcess& ruler) {
        chmod(QFile::encodeName(ruler.folder()).constData(), 0755); // the program's working folder
        // setpriv sets the real and effective user and group to nobody and drops supplementary
        // groups before running the program.
        if (runningAsRoot())
            ruler.setLaunch(QStringLiteral("/usr/bin/setpriv"),
                            {QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNoGroup),
                             QStringLiteral("--clear-groups"), QStringLiteral("--"), program});
        else
            ruler.setLaunch(program, {});
        ruler.setEnvironment(QStringLiteral("HOME"), home.path());
        ruler.setEnvironment(QStringLiteral("PATH"), standIns + QStringLiteral(":/usr/bin:/bin"));
        // Blanked so that the caller's own XDG values or platform choice cannot move the settings
        // away from HOME/.config or change how the program shows.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"})
            ruler.setEnvironment(QString::fromLatin1(name), QString());
        return ruler.start();
    };

    {
        RulerProcess ruler;
        ASSERT_TRUE(launch(ruler)) << str(ruler.lastError());
        // With no settings yet, the program must open at 622 x 42 with its corner at 100,100.
        const QRect defaultGeometry(100, 100, 622, 42);
        EXPECT_EQ(ruler.waitForGeometry(defaultGeometry), defaultGeometry);

        // The desktop pairs the running window with its menu entry through the window class.
        const QString startupClass = desktopValue(entry, QStringLiteral("StartupWMClass"));
        EXPECT_FALSE(startupClass.isEmpty());
        // The expected value is written the way an X property reader prints WM_CLASS: instance
        // "quillane", then the entry's StartupWMClass.
        EXPECT_EQ(str(ruler.property(QStringLiteral("WM_CLASS")).value_or(QString())),
                  str(QStringLiteral("\"quillane\", \"%1\"").arg(startupClass)));

        if (withHelp) {
            ASSERT_TRUE(ruler.pressKey(QStringLiteral("F1")));
            ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(handedOver); })) << "F1 started no browser";
            const QString address = QString::fromUtf8(contents(handedOver)).trimmed();
            // Both sides use the canonical prefix, so a symlink in the temporary path cannot make
            // a right address fail startsWith.
            const QString pages = QUrl::fromLocalFile(QDir(prefix).canonicalPath() + QStringLiteral("/share/quillane/help/"))
                                      .toString(QUrl::FullyEncoded);
            EXPECT_TRUE(address.startsWith(pages) && address.contains(QStringLiteral("welcome")))
                << str(address) << " is not the welcome page under " << str(pages);
        }

        ASSERT_TRUE(ruler.pressKey(QStringLiteral("Escape")));
        EXPECT_EQ(ruler.waitForExit(), 0) << str(ruler.lastError());
        // The settings must be a 72-byte record in the per-user folder, and no dat file may be
        // written beside the program.
        EXPECT_EQ(contents(settings).size(), 72) << "no settings in the per-user folder " << str(settings);
        EXPECT_FALSE(QFileInfo::exists(programFolder + QStringLiteral("/dat")));
    }

    if (withFrench) {
        const QString title = frenchFor(QStringLiteral("Options Dialogue"));
        ASSERT_FALSE(title.isEmpty()) << "po/fr.po has no title for the options dialog";
        QByteArray record = contents(settings);
        ASSERT_EQ(record.size(), 72);
        // Replacing three bytes with three bytes writes "fr" and its terminator while keeping the
        // record at 72 bytes.
        record.replace(kLanguageCodeAt, 3, QByteArray("fr\0", 3));
        ASSERT_TRUE(writeFile(settings, record, QFile::ReadOwner | QFile::WriteOwner));
        // writeFile leaves the file owned by the test's user, so under root it is handed back to
        // nobody.
        ASSERT_TRUE(giveToUser(settings));

        RulerProcess ruler;
        ASSERT_TRUE(launch(ruler)) << str(ruler.lastError());
        const QString xdotool = QStringLiteral("/usr/bin/xdotool");
        // This counts the visible windows of this process whose name matches the pattern, one
        // window id per line of xdotool's output.
        const auto windowsNamed = [&](const QString& pattern) {
            const QStringList search{QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--pid"), QString::number(ruler.processId()), QStringLiteral("--name"), pattern};
            return QString::fromUtf8(runTool(xdotool, search).out).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
        };
        // "&Options..." is the menu's first item whatever its language; keys go to the menu
        // only once it is open.
        const int before = windowsNamed(QStringLiteral(".*"));
        ASSERT_TRUE(ruler.activate() && ruler.movePointer({300, 21}));
        ASSERT_TRUE(runTool(xdotool, {QStringLiteral("click"), QStringLiteral("3")}).ok());
        // A menu that has opened shows up as one more visible window than before the click.
        ASSERT_TRUE(waitUntil([&] { return windowsNamed(QStringLiteral(".*")) > before; }, 5s)) << "no menu opened";
        // Down highlights the menu's first item and Return activates it.
        ASSERT_TRUE(runTool(xdotool, {QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")}).ok());
        const QString dialog = QStringLiteral("^%1$").arg(QRegularExpression::escape(title));
        EXPECT_TRUE(waitUntil([&] { return windowsNamed(dialog) > 0; }))
            << "no options dialog titled \"" << str(title) << "\": the French catalogue was not found";
        runTool(xdotool, {QStringLiteral("key"), QStringLiteral("Escape")});
        EXPECT_TRUE(waitUntil([&] { return windowsNamed(dialog) == 0; })) << "the dialog stayed open";
        ASSERT_TRUE(ruler.pressKey(QStringLiteral("Escape")));
        EXPECT_EQ(ruler.waitForExit(), 0) << str(ruler.lastError());
        // After a clean exit the saved record must still carry the French language code.
        EXPECT_EQ(contents(settings).mid(kLanguageCodeAt, 3), QByteArray("fr\0", 3));
    }
}

} // namespace e2e::installed

namespace e2e::installed {

void expectRunsAsRootWithoutWritingThePrefix(const QString& prefix)
{
    if (!runningAsRoot()) GTEST_SKIP() << "needs root: the point is a prefix that root may write";
    const QString program = prefix + QStringLiteral("/bin/quillane");
    // Hidden and system entries are included, and the list is sorted, so the two listings compare
    // equal whatever order the traversal takes.
    const auto filesUnder = [&prefix] {
        QStringList found;
        for (QDirIterator it(prefix, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            found << it.next();
        found.sort();
        return found;
    };
    const QStringList before = filesUnder();

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    {
        RulerProcess ruler;
        // This launch has no setpriv, so the program runs as root, which could write into the
        // prefix.
        ruler.setLaunch(program, {});
        ruler.setEnvironment(QStringLiteral("HOME"), home.path());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "QT_QPA_PLATFORM"})
            ruler.setEnvironment(QString::fromLatin1(name), QString());
        ASSERT_TRUE(ruler.start()) << str(ruler.lastError());
        ASSERT_TRUE(ruler.pressKey(QStringLiteral("F2")));
        ASSERT_TRUE(ruler.pressKey(QStringLiteral("Escape")));
        EXPECT_EQ(ruler.waitForExit(), 0) << str(ruler.lastError());
    }
    // HOME points at the temporary folder, so the settings must appear under its .config.
    EXPECT_EQ(contents(home.filePath(QStringLiteral(".config/quillane/dat"))).size(), 72)
        << "no settings in HOME/.config/quillane";
    // Any entry created or removed under the prefix, such as a dat file beside bin/quillane, makes
    // the sorted listings differ.
    EXPECT_EQ(filesUnder(), before) << "the program wrote under its prefix";
}

} // namespace e2e::installed
