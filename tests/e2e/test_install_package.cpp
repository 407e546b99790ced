// The Debian package that scripts/package makes: its control fields and files, and the program
// unpacked from it run as the installed one is.

#include "harness.h"
#include "test_install_common.h"

#include <QFileInfo>

#include <algorithm>

using namespace e2e;

namespace {

// Path of the .deb under test; every test here reads it and none builds it.
const QString kPackage = QStringLiteral(QUILLANE_PACKAGE_FILE);

// Prints the named control field with dpkg-deb and returns it trimmed, or an empty string if
// dpkg-deb fails, so a missing field shows up as a failed comparison rather than an error.
QString field(const QString& name)
{
    const ToolResult reply = runTool(QStringLiteral("/usr/bin/dpkg-deb"), {QStringLiteral("--field"), kPackage, name});
    return reply.ok() ? QString::fromUtf8(reply.out).trimmed() : QString();
}

TEST(Package, ControlFieldsNameWhatItNeeds)
{
    // A fatal check: without the package every later check would only repeat this failure.
    ASSERT_TRUE(QFileInfo(kPackage).isFile()) << kPackage.toStdString() << " is missing: the e2e.package.build test makes it";
    EXPECT_EQ(QFileInfo(kPackage).fileName().toStdString(), "quillane_2.2.0.0_amd64.deb");
    EXPECT_EQ(field(QStringLiteral("Package")).toStdString(), "quillane");
    EXPECT_EQ(field(QStringLiteral("Version")).toStdString(), "2.2.0.0");
    EXPECT_EQ(field(QStringLiteral("Architecture")).toStdString(), "amd64");
    EXPECT_EQ(field(QStringLiteral("Section")).toStdString(), "utils");
    EXPECT_TRUE(field(QStringLiteral("Maintainer")).contains(QLatin1Char('@'))) << field(QStringLiteral("Maintainer")).toStdString();
    const QString description = field(QStringLiteral("Description"));
    // dpkg-deb prints the synopsis, then the extended lines, so the newline requires that a long
    // description follows the one-line summary.
    EXPECT_TRUE(description.startsWith(QStringLiteral("floating on-screen ruler\n"))) << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("inches"))) << description.toStdString();

    // The libraries' packages found by dpkg-shlibdeps, and the programs the ruler starts.
    const QStringList depends = field(QStringLiteral("Depends")).split(QStringLiteral(", "));
    for (const char* needed : {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libxcb1", "libc6",
                               "curl", "xdg-utils"}) {
        // An entry such as "libc6 (>= 2.34)" or "a | b" counts by its first word, so a version
        // constraint still matches, and only the first of several alternatives is seen.
        const bool named = std::any_of(depends.begin(), depends.end(), [&](const QString& entry) {
            return entry.section(QLatin1Char(' '), 0, 0) == QLatin1String(needed);
        });
        EXPECT_TRUE(named) << needed << " is not in Depends: " << depends.join(QStringLiteral(", ")).toStdString();
    }
    // Qt's own dialogs in the interface language.
    EXPECT_TRUE(field(QStringLiteral("Recommends")).split(QStringLiteral(", ")).contains(QStringLiteral("qt6-translations-l10n")))
        << field(QStringLiteral("Recommends")).toStdString();
}

TEST(Package, ContentsAreTheInstalledLayoutUnderUsr)
{
    // The listing is in tar's long form, e.g. "-rwxr-xr-x root/root 12345 ... ./usr/bin/quillane",
    // one entry per line.
    const ToolResult contents = runTool(QStringLiteral("/usr/bin/dpkg-deb"), {QStringLiteral("--contents"), kPackage});
    ASSERT_TRUE(contents.ok()) << contents.err.toStdString();
    const QString listing = QString::fromUtf8(contents.out);
    for (const QString& path :
         {QStringLiteral("./usr/bin/quillane"),
          QStringLiteral("./usr/share/applications/%1.desktop").arg(installed::kAppId),
          QStringLiteral("./usr/share/metainfo/%1.metainfo.xml").arg(installed::kAppId),
          QStringLiteral("./usr/share/icons/hicolor/scalable/apps/%1.svg").arg(installed::kAppId),
          QStringLiteral("./usr/share/icons/hicolor/48x48/apps/%1.png").arg(installed::kAppId),
          QStringLiteral("./usr/share/man/man1/quillane.1")}) {
        // The space before and the newline after match the whole path, so a longer name such as
        // "./usr/bin/quillane-helper" does not count as "./usr/bin/quillane".
        EXPECT_TRUE(listing.contains(QLatin1Char(' ') + path + QLatin1Char('\n'))) << path.toStdString() << " is not in the package";
    }
    // Files in /usr belong to root; the program is executable by everyone.
    for (const QString& line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // With SectionSkipEmpty the runs of spaces collapse, so field 1 is the owner/group column
        // of every entry, directories included.
        EXPECT_TRUE(line.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty) == QStringLiteral("root/root"))
            << line.toStdString();
        // The leading space keeps the match to this exact path.
        if (line.endsWith(QStringLiteral(" ./usr/bin/quillane"))) {
            EXPECT_TRUE(line.startsWith(QStringLiteral("-rwxr-xr-x "))) << line.toStdString();
        }
    }
}

// The unpacked tree is a prefix like /usr: the same layout, and the program runs from it.
class UnpackedPackage : public DisplayTest {
protected:
    // A fatal failure here stops the test before its body runs, so the tests never see an empty
    // prefix_.
    void SetUp() override
    {
        DisplayTest::SetUp();
        ASSERT_TRUE(QFileInfo(kPackage).isFile()) << kPackage.toStdString() << " is missing";
        ASSERT_TRUE(root_.isValid());
        // Unpacking can be slow, so it gets 60 seconds rather than the default wait.
        const ToolResult unpack = runTool(QStringLiteral("/usr/bin/dpkg-deb"),
                                          {QStringLiteral("-x"), kPackage, root_.filePath(QStringLiteral("root"))}, 60s);
        ASSERT_TRUE(unpack.ok()) << unpack.err.toStdString();
        // The package installs under /usr, so root/usr plays the part of the installed prefix.
        prefix_ = root_.filePath(QStringLiteral("root/usr"));
    }

    // Removed with the fixture, together with the whole unpacked tree.
    QTemporaryDir root_;
    QString prefix_;
};

TEST_F(UnpackedPackage, HoldsTheBuildsFilesAndValidates)
{
    // The package's build tree holds the program, catalogues and help pages in src/, which is the
    // folder layoutFaults compares with.
    auto faults = installed::layoutFaults(prefix_, QStringLiteral(QUILLANE_PACKAGE_BUILD) + QStringLiteral("/src"));
    const auto validated = installed::validatorFaults(prefix_);
    // Both kinds of fault are joined so that a single failure message lists them all.
    faults.insert(faults.end(), validated.begin(), validated.end());
    EXPECT_TRUE(faults.empty()) << installed::listed(faults);
}

TEST_F(UnpackedPackage, ProgramRunsForAnOrdinaryUser)
{
    // The unpacked tree is owned by the current user, not root, so this is not the read-only
    // prefix a real /usr install would give.
    installed::expectRunsAsUser(prefix_);
}

} // namespace
