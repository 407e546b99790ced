// A launcher's activation token reaches the window manager as the ruler's startup id, by which a
// desktop lets the freshly started ruler take the keyboard; a token that is no plain id does not.

#include "harness.h"

#include <ostream>

using namespace e2e;

namespace {

struct TokenCase {
    const char* name;
    QString token;
    QString startupId; // null: the window carries none
};

void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

class ActivationToken : public DisplayTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(ActivationToken, BecomesTheWindowsStartupIdOnlyWhenPlain)
{
    const TokenCase& c = GetParam();
    RulerProcess ruler;
    ruler.setEnvironment(QStringLiteral("DESKTOP_STARTUP_ID"), QString());
    ruler.setEnvironment(QStringLiteral("XDG_ACTIVATION_TOKEN"), c.token);
    ASSERT_TRUE(ruler.start()) << ruler.lastError().toStdString();
    const std::optional<QString> id = ruler.property(QStringLiteral("_NET_STARTUP_ID"));
    if (c.startupId.isNull()) {
        EXPECT_FALSE(id.has_value()) << id->toStdString();
    } else {
        ASSERT_TRUE(id.has_value());
        EXPECT_EQ(*id, QLatin1Char('"') + c.startupId + QLatin1Char('"'));
    }
    ASSERT_TRUE(ruler.pressKey(QStringLiteral("Escape")));
    EXPECT_EQ(ruler.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ActivationToken,
    ::testing::Values(TokenCase{"Plain", QStringLiteral("gnome-shell/quillane/1234-5-host_TIME42"),
                                QStringLiteral("gnome-shell/quillane/1234-5-host_TIME42")},
                      TokenCase{"Absent", QString(), QString()},
                      TokenCase{"WithSpaces", QStringLiteral("a b"), QString()},
                      TokenCase{"WithQuote", QStringLiteral("a\"b"), QString()},
                      TokenCase{"NonAscii", QStringLiteral("jeton-\u00e9"), QString()},
                      TokenCase{"OverLong", QString(201, QLatin1Char('x')), QString()}),
    [](const ::testing::TestParamInfo<TokenCase>& info) { return std::string(info.param.name); });

} // namespace
