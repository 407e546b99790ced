// The help pages as written in docs/help: every link between them, and every picture and
// stylesheet they use, points at something that is there, down to the anchor.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Root folder of the help pages. pages() walks it, and the link check compares each resolved
// target against it as a plain string prefix.
const QString kPages = QStringLiteral(HELP_PAGES_DIR);

// Yields an empty string when the file cannot be opened. The link test then fails on the empty
// page, and anchorsOf of it finds no anchors, so any fragment pointing into an unreadable page is
// reported.
QString read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Collects only double-quoted id values: `<h2 id="setup">` adds "setup". A single-quoted id or a
// name= anchor is not seen, so links to those are reported as having no such anchor.
QSet<QString> anchorsOf(const QString& html)
{
    QSet<QString> anchors;
    static const QRegularExpression id(u"\\bid=\"([^\"]+)\""_s);
    for (const auto& match : id.globalMatch(html)) anchors.insert(match.captured(1));
    return anchors;
}

// Sorted so the data rows, and the order the reachability check reports pages in, stay the same
// from run to run.
QStringList pages()
{
    QStringList found;
    QDirIterator it(kPages, {u"*.html"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    found.sort();
    return found;
}

} // namespace

class TestHelpLinks : public QObject {
    Q_OBJECT

private slots:
    void theTwoPagesTheProgramOpensAreThere()
    {
        for (const QString& page : {u"welcome/index.html"_s, u"latest-version/index.html"_s})
            QVERIFY2(QFile::exists(QDir(kPages).filePath(page)), qPrintable(page));
    }

    // One row per page, named by its path under the help folder, such as "fr/welcome/index.html".
    void everyLinkPointsAtSomethingThere_data()
    {
        QTest::addColumn<QString>("page");
        for (const QString& page : pages()) QTest::newRow(qPrintable(QDir(kPages).relativeFilePath(page))) << page;
    }
    void everyLinkPointsAtSomethingThere()
    {
        QFETCH(QString, page);
        const QString html = read(page);
        QVERIFY(!html.isEmpty());
        // Empty values match too. For "#top" the QUrl has an empty path and the fragment "top", so
        // the link is checked against the page's own ids.
        static const QRegularExpression reference(u"\\b(?:href|src)=\"([^\"]*)\""_s);
        QStringList broken;
        int links = 0;
        for (const auto& match : reference.globalMatch(html)) {
            const QUrl link(match.captured(1));
            // Pages elsewhere are not ours to check, and the help must work without them.
            if (!link.scheme().isEmpty()) {
                broken << match.captured(1) + u" (the help pages link only to each other)"_s;
                continue;
            }
            ++links;
            // Starts as the page itself, so a fragment-only link is looked up in this page.
            QString target = page;
            if (!link.path().isEmpty()) {
                // Resolved from the page's own folder and cleaned. From
                // kPages/fr/welcome/index.html, "../../latest-version/index.html" becomes
                // kPages/latest-version/index.html.
                target = QDir::cleanPath(QFileInfo(page).dir().filePath(link.path()));
                // A folder works on a web server but not as a file: links name the page itself.
                if (!QFileInfo(target).isFile()) {
                    broken << match.captured(1);
                    continue;
                }
                // After cleaning, a link that climbs above the help folder no longer begins with
                // kPages.
                if (!target.startsWith(kPages)) {
                    broken << match.captured(1) + u" (outside the help pages)"_s;
                    continue;
                }
            }
            if (link.hasFragment() && !anchorsOf(read(target)).contains(link.fragment()))
                broken << match.captured(1) + u" (no such anchor)"_s;
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u", "_s)));
        // Only links without a scheme are counted, so a page whose references are all external, or
        // that has none, fails here.
        QVERIFY(links > 0);
    }

    void everyPageIsReachableFromTheWelcomePage()
    {
        // Cleaned, so it matches the cleaned targets compared against it below.
        QSet<QString> reached{QDir::cleanPath(kPages + u"/welcome/index.html"_s)};
        QStringList queue(reached.values());
        // The capture stops at '#' or the closing quote, which drops fragments. It needs at least
        // one character, so a fragment-only href matches nothing. src is not followed.
        static const QRegularExpression reference(u"\\bhref=\"([^\"#]+)"_s);
        while (!queue.isEmpty()) {
            const QString page = queue.takeFirst();
            for (const auto& match : reference.globalMatch(read(page))) {
                const QString target = QDir::cleanPath(QFileInfo(page).dir().filePath(match.captured(1)));
                // Only existing .html files are queued, each once. Links to folders or missing
                // files are left to the link test.
                if (target.endsWith(u".html"_s) && !reached.contains(target) && QFile::exists(target)) {
                    reached.insert(target);
                    queue << target;
                }
            }
        }
        for (const QString& page : pages()) QVERIFY2(reached.contains(QDir::cleanPath(page)), qPrintable(page));
    }
};

QTEST_MAIN(TestHelpLinks)
#include "tst_help_links.moc"
