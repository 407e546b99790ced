// `cmake --install` to a prefix of its own: the layout a desktop expects, files its validators
// accept, and the installed program run by an ordinary user from a folder they may not write and
// by root from a prefix it may write.

#include "harness.h"
#include "test_install_common.h"

#include <QFile>

using namespace e2e;

namespace {

// Installs the build this test belongs to into a fresh prefix.
class Install : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ASSERT_TRUE(root_.isValid());
        prefix_ = root_.filePath(QStringLiteral("prefix"));
        const ToolResult install = runTool(QStringLiteral(QUILLANE_CMAKE),
                                           {QStringLiteral("--install"), QStringLiteral(QUILLANE_BUILD_DIR),
                                            QStringLiteral("--prefix"), prefix_},
                                           120s);
        ASSERT_TRUE(install.ok()) << install.out.toStdString() << install.err.toStdString();
    }

    QTemporaryDir root_;
    QString prefix_;
};

TEST_F(Install, LaysOutEveryFileTheDesktopNeeds)
{
    const QString builtProgramFolder = QFileInfo(QStringLiteral(QUILLANE_BINARY)).path();
    const auto faults = installed::layoutFaults(prefix_, builtProgramFolder);
    EXPECT_TRUE(faults.empty()) << installed::listed(faults);
}

TEST_F(Install, DesktopEntryMetainfoAndManPageValidate)
{
    const auto faults = installed::validatorFaults(prefix_);
    EXPECT_TRUE(faults.empty()) << installed::listed(faults);
}

TEST_F(Install, InstalledProgramRunsForAnOrdinaryUser)
{
    installed::expectRunsAsUser(prefix_);
}

TEST_F(Install, InstalledProgramRunByRootKeepsItsSettingsInHome)
{
    installed::expectRunsAsRootWithoutWritingThePrefix(prefix_);
}

// The bin/ folder of /usr holds glibc's program `locale`; a folder of that name with our
// catalogues is what marks a build tree, not a program.
TEST_F(Install, InstalledProgramRunByRootBesideAProgramNamedLocale)
{
    QFile locale(prefix_ + QStringLiteral("/bin/locale"));
    ASSERT_TRUE(locale.open(QIODevice::WriteOnly));
    locale.write("#!/bin/sh\nexit 0\n");
    locale.close();
    ASSERT_TRUE(locale.setPermissions(locale.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    installed::expectRunsAsRootWithoutWritingThePrefix(prefix_);
}

} // namespace
