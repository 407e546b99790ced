// What the desktop's locale may and may not decide. The numbers a person reads follow the
// interface language, never the C library's locale that Qt sets from the environment: this test
// runs under a German locale built into its own folder, where printf writes decimal commas. A
// first start without a settings file takes the desktop's measurement system.
#include "fakes.h"
#include "measure/measure_launcher.h"
#include "measure/measure_overlay.h"
#include "options/options_dialog.h"
#include "platform/translation.h"
#include "ruler/ruler_window.h"

#include "core/defaults_table.h"
#include "core/readout.h"
#include "core/settings_record.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSlider>
#include <QtTest>

#include <cstdio>
#include <string>

using namespace quillane;
using quillane::testing::FakeServices;
using namespace Qt::StringLiterals;

namespace {

void WriteSettings(FakeServices& fakes, const std::string& code)
{
    RulerSettings s = DefaultSettings(StringTable::Builtin());
    s.LanguageCode = code;
    SettingsRecord record{};
    EncodeSettings(s, record);
    QVERIFY(WriteSettingsFile((fakes.files.dataFolder() + QStringLiteral("dat")).toStdString(), record));
}

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace

class DesktopConventionsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SetLocaleFolderForTesting(QStringLiteral(QUILLANE_LOCALE_DIR));
        // Without a comma locale in force the tests below would prove nothing.
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
        QCOMPARE(QByteArray(buffer), QByteArray("1,5"));
        QCOMPARE(QLocale::system().decimalPoint(), QStringLiteral(","));
    }

    void numbersFollowTheInterfaceLanguage_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("readout");
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("opacity");
        QTest::addColumn<QString>("length");
        QTest::newRow("default") << "default"_ba << u" 3.344 in"_s << u"width 10.00 %"_s << u"50.20% Opaque"_s << u"85.60"_s;
        QTest::newRow("en_US") << "en_US"_ba << u" 3.344 in"_s << u"width 10.00 %"_s << u"50.20% Opaque"_s << u"85.60"_s;
        QTest::newRow("fr") << "fr"_ba << u" 3,344 in"_s << u"largeur 10,00\u00a0%"_s << u"50,20\u00a0% opaque"_s
                            << u"85,60"_s;
        QTest::newRow("es") << "es"_ba << u" 3,344 in"_s << u"ancho 10,00 %"_s << u"50,20% opaco"_s << u"85,60"_s;
        QTest::newRow("nl") << "nl"_ba << u" 3,344 in"_s << u"breedte 10,00 %"_s << u"50,20% dekkend"_s << u"85,60"_s;
    }
    void numbersFollowTheInterfaceLanguage()
    {
        QFETCH(QByteArray, code);
        QFETCH(QString, readout);
        QFETCH(QString, copied);
        QFETCH(QString, opacity);
        QFETCH(QString, length);
        FakeServices fakes;
        WriteSettings(fakes, code.toStdString());
        TForm1 form(fakes.services());
        QCOMPARE(CurrentLanguage(), QString::fromLatin1(code));

        QCOMPARE(QString::fromStdString(FormatReadout(ruInch, roHorizontal, 3.344f, CurrentNumberStyle()).numberText), readout);

        Measurement box;
        box.tool = MeasureTool::Box;
        box.b = {191, 107};
        box.unit = ruPercent;
        box.calibration = {96, 96, 19.2, 10.8};
        const QString line = QString::fromStdString(MeasurementValuesText(box, MeasureOverlay::TranslatedWords()));
        QCOMPARE(line.section(u", "_s, 0, 0), copied);

        TPagesDlg dialog(form);
        dialog.EnsureForm();
        dialog.TrackBar1->setValue(128);
        QCOMPARE(dialog.Label3->text(), opacity);
        QCOMPARE(dialog.KnownLengthEdit->textFromValue(85.6), length);
        UseLanguage(QStringLiteral("default"));
    }

    void aFirstStartTakesTheDesktopsMeasurementSystem_data()
    {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QByteArray>("measurement");
        QTest::addColumn<int>("units");
        const QByteArray unset;
        QTest::newRow("French") << "fr_FR.UTF-8"_ba << unset << int(ruCentimetre);
        QTest::newRow("American") << "en_US.UTF-8"_ba << unset << int(ruInch);
        QTest::newRow("German") << "de_DE.UTF-8"_ba << unset << int(ruCentimetre);
        QTest::newRow("Dutch") << "nl_NL.UTF-8"_ba << unset << int(ruCentimetre);
        QTest::newRow("Canadian") << "en_CA.UTF-8"_ba << unset << int(ruCentimetre);
        QTest::newRow("British, a mixed system") << "en_GB.UTF-8"_ba << unset << int(ruInch);
        QTest::newRow("C") << "C.UTF-8"_ba << unset << int(ruInch);
        QTest::newRow("nothing set") << QByteArray() << unset << int(ruInch);
        QTest::newRow("rubbish") << "\xff/../x"_ba << unset << int(ruInch);
        QTest::newRow("over-long") << QByteArray(4096, 'f') << unset << int(ruInch);
        QTest::newRow("LC_MEASUREMENT decides") << "fr_FR.UTF-8"_ba << "en_US.UTF-8"_ba << int(ruInch);
        QTest::newRow("LC_MEASUREMENT metric") << "en_US.UTF-8"_ba << "de_DE.UTF-8"_ba << int(ruCentimetre);
    }
    void aFirstStartTakesTheDesktopsMeasurementSystem()
    {
        QFETCH(QByteArray, lang);
        QFETCH(QByteArray, measurement);
        QFETCH(int, units);
        const ScopedVariable all("LC_ALL", QByteArray());
        const ScopedVariable language("LANGUAGE", QByteArray());
        const ScopedVariable messages("LC_MESSAGES", QByteArray());
        const ScopedVariable measuring("LC_MEASUREMENT", measurement);
        const ScopedVariable main("LANG", lang);
        {
            FakeServices fakes;
            TForm1 form(fakes.services());
            QCOMPARE(int(form.Units), units);
            // The Defaults button brings back the ruler's own default, whatever the desktop.
            form.ApplyDefaults();
            QCOMPARE(int(form.Units), int(ruInch));
        }
        {
            // The overlay opened alone measures as that first start would.
            FakeServices fakes;
            QCOMPARE(int(ReadMeasureSettings(fakes.files).unit), units);
        }
        {
            // A stored unit is the user's choice.
            FakeServices fakes;
            WriteSettings(fakes, "default");
            TForm1 form(fakes.services());
            QCOMPARE(int(form.Units), int(ruInch));
            QCOMPARE(int(ReadMeasureSettings(fakes.files).unit), int(ruInch));
        }
        UseLanguage(QStringLiteral("default"));
    }
};

QTEST_MAIN(DesktopConventionsTest)
#include "tst_desktop_conventions.moc"
