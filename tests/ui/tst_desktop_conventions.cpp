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
            // The defaults table alone holds inches, whatever the desktop.
            form.ApplyDefaults();
            QCOMPARE(int(form.Units), int(ruInch));
        }
        {
            // The Defaults button gives the unit a first start gives on this desktop.
            FakeServices fakes;
            WriteSettings(fakes, "default");
            TForm1 form(fakes.services());
            form.SetUnits(ruPixel);
            TPagesDlg dialog(form);
            dialog.SpeedButton5Click();
            QCOMPARE(int(form.Units), units);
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

    // The first paint already writes numbers as the ruler's language does, on a first start and
    // after a restart alike: a later paint of the same ruler draws the very same face.
    void theFirstPaintWritesTheLanguagesDecimalSign_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("desktop");
        QTest::addColumn<QString>("separator");
        QTest::newRow("French, restarted") << "fr"_ba << QByteArray() << u","_s;
        QTest::newRow("French, first start") << QByteArray() << "fr_FR.UTF-8"_ba << u","_s;
        QTest::newRow("Dutch, restarted") << "nl"_ba << QByteArray() << u","_s;
        QTest::newRow("English, restarted") << "en_GB"_ba << QByteArray() << u"."_s;
    }
    void theFirstPaintWritesTheLanguagesDecimalSign()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, desktop);
        QFETCH(QString, separator);
        const ScopedVariable all("LC_ALL", QByteArray());
        const ScopedVariable language("LANGUAGE", QByteArray());
        const ScopedVariable messages("LC_MESSAGES", desktop);
        const ScopedVariable main("LANG", desktop);
        UseLanguage(QStringLiteral("en_GB"));
        FakeServices fakes;
        if (!stored.isNull()) WriteSettings(fakes, stored.toStdString());
        TForm1 form(fakes.services());
        // Nothing may paint in between: the face as the first paint left it.
        const QImage first = form.FaceImage();
        QCOMPARE(QString(QLatin1Char(CurrentNumberStyle().decimalSeparator)), separator);
        form.FormPaint();
        QVERIFY(form.FaceImage() == first);
        UseLanguage(QStringLiteral("default"));
    }

    // The readout's style and the dialog's locale come from one decision about the language.
    void theDialogsLocaleAndTheReadoutShareTheDecimalSign_data()
    {
        QTest::addColumn<QString>("code");
        for (const char* code : {"default", "en_GB", "en_US", "en_CA", "fr", "fr_BE", "es", "nl", "de", "xx_YY", ""})
            QTest::newRow(code[0] ? code : "empty") << QString::fromLatin1(code);
    }
    void theDialogsLocaleAndTheReadoutShareTheDecimalSign()
    {
        QFETCH(QString, code);
        UseLanguage(code);
        QCOMPARE(InterfaceLocale().decimalPoint(), QString(QLatin1Char(CurrentNumberStyle().decimalSeparator)));
        UseLanguage(QStringLiteral("default"));
    }

    // Defaults reset the look and the unit, never the language the ruler speaks.
    void defaultsKeepTheLanguageShown()
    {
        const ScopedVariable all("LC_ALL", QByteArray());
        const ScopedVariable language("LANGUAGE", QByteArray());
        const ScopedVariable main("LANG", "fr_FR.UTF-8"_ba);
        FakeServices fakes;
        WriteSettings(fakes, "nl");
        TForm1 form(fakes.services());
        QCOMPARE(form.LanguageCode, u"nl"_s);
        TPagesDlg dialog(form);
        dialog.SpeedButton5Click();
        QCOMPARE(form.LanguageCode, u"nl"_s);
        QCOMPARE(CurrentLanguage(), u"nl"_s);
        form.SaveSettings();
        const std::optional<SettingsRecord> record =
            ReadSettingsFile((fakes.files.dataFolder() + QStringLiteral("dat")).toStdString());
        QVERIFY(record.has_value());
        QCOMPARE(DecodeSettings(*record).LanguageCode, std::string("nl"));
        UseLanguage(QStringLiteral("default"));
    }
};

QTEST_MAIN(DesktopConventionsTest)
#include "tst_desktop_conventions.moc"
