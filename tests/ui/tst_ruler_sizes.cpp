// The ruler's sizes on desktops of larger text: a first start and the defaults grow with the
// monitor's logical dpi, a stored size keeps its pixels, and what a person aims at grows too.
#include "core/defaults_table.h"
#include "core/settings_record.h"
#include "fakes.h"
#include "ruler/ruler_window.h"

#include <QFile>
#include <QtTest>

#include <memory>

using namespace quillane;
using quillane::testing::FakeServices;

namespace {

constexpr QRgb kFace = qRgb(250, 240, 230);

bool isDark(QRgb c) { return qGray(c) < 100; }

} // namespace

class TestRulerSizes : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeServices> fakes_;

    QString settingsPath() const { return fakes_->files.dataFolder() + QStringLiteral("dat"); }

    void store(int width, int height)
    {
        RulerSettings s = DefaultSettings(StringTable::Builtin());
        s.Width = width;
        s.Height = height;
        SettingsRecord record{};
        EncodeSettings(s, record);
        QVERIFY(WriteSettingsFile(settingsPath().toStdString(), record));
    }

    std::unique_ptr<TForm1> start(int dpi)
    {
        fakes_->desktop.dpiX = dpi;
        fakes_->desktop.dpiY = dpi;
        return std::make_unique<TForm1>(fakes_->services());
    }

private slots:
    void init() { fakes_ = std::make_unique<FakeServices>(); }
    void cleanup() { fakes_.reset(); }

    void firstStartGrowsWithTheText_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("scaled42");
        QTest::addColumn<int>("scaled622");
        QTest::newRow("96") << 96 << 42 << 622;
        QTest::newRow("120") << 120 << 53 << 778;
        QTest::newRow("144") << 144 << 63 << 933;
        QTest::newRow("192") << 192 << 84 << 1244;
    }

    void firstStartGrowsWithTheText()
    {
        QFETCH(int, dpi);
        QFETCH(int, scaled42);
        QFETCH(int, scaled622);
        const std::unique_ptr<TForm1> form = start(dpi);
        QCOMPARE(form->geometry(), QRect(100, 100, scaled622, scaled42));

        // The second inch (at the defaults' 96 pixels per inch, whatever the text size) has its
        // tick grown with the rest.
        QCOMPARE(form->PixelsPerInchX, 96);
        const QImage& face = form->FaceImage();
        const int whole = qRound(14 * dpi / 96.0);
        QVERIFY(isDark(face.pixel(192, whole - 1)));
        QCOMPARE(face.pixel(192, whole), kFace);
        QVERIFY(isDark(face.pixel(192, scaled42 - whole)));
        QCOMPARE(face.pixel(192, scaled42 - whole - 1), kFace);

        // Stretching takes the ends' zones, grown with the text; the marker grows as well.
        const int zone = qRound(10 * dpi / 96.0);
        const int line = qRound(2 * dpi / 96.0);
        form->FormMouseMove(Qt::NoButton, zone - 1, 10);
        QCOMPARE(form->cursor().shape(), Qt::SizeHorCursor);
        form->FormMouseMove(Qt::NoButton, zone, 10);
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(form->Marker->geometry(), QRect(zone, -1, line, scaled42 + 2));
        form->FormMouseMove(Qt::NoButton, scaled622 - zone, 10);
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
        form->FormMouseMove(Qt::NoButton, scaled622 - zone + 1, 10);
        QCOMPARE(form->cursor().shape(), Qt::SizeHorCursor);

        // Turned, the marker is as thick across the other way.
        form->SetOrientation(roVertical);
        form->FormMouseMove(Qt::NoButton, 10, 300);
        QCOMPARE(form->Marker->geometry(), QRect(-1, 300, scaled42 + 2, line));

        // The see-through mode's square grows too, and stays centred on the pointer.
        const int side = qRound(32 * dpi / 96.0);
        QCOMPARE(form->Shape1->geometry().size(), QSize(side, side));
        QCOMPARE(form->Shape1->geometry().topLeft(), QPoint(10 - side / 2, 300 - side / 2));
    }

    // What is saved is the size in pixels and the record's fields as they always were.
    void savedRecordKeepsItsFields()
    {
        const std::unique_ptr<TForm1> form = start(192);
        form->SaveSettings();
        const std::optional<SettingsRecord> record = ReadSettingsFile(settingsPath().toStdString());
        QVERIFY(record.has_value());
        const RulerSettings saved = DecodeSettings(*record);
        QCOMPARE(saved.Width, 1244);
        QCOMPARE(saved.Height, 84);
        QCOMPARE(saved.GripWidth, 10);
        QCOMPARE(saved.FontSize, 6);
        QCOMPARE(form->GripWidth, 10);
    }

    void storedSizeKeepsItsPixels_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("today's default") << 622 << 42 << QSize(622, 42);
        QTest::newRow("made elsewhere") << 900 << 60 << QSize(900, 60);
        // A size that cannot be used is replaced as a first start would size the ruler.
        QTest::newRow("no width") << 0 << 42 << QSize(1244, 42);
        QTest::newRow("no height") << 622 << -3 << QSize(622, 84);
    }

    void storedSizeKeepsItsPixels()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSize, expected);
        store(width, height);
        const std::unique_ptr<TForm1> form = start(192);
        QCOMPARE(form->size(), expected);
    }

    // A stored ruler of today's thickness on a denser desktop keeps today's ticks: the edges'
    // ticks would otherwise reach over its numbers.
    void storedThinRulerKeepsItsTicks()
    {
        store(622, 42);
        const std::unique_ptr<TForm1> form = start(192);
        // The half inch at 144 pixels: 12 rows, as at 96 dpi.
        const QImage& face = form->FaceImage();
        QVERIFY(isDark(face.pixel(144, 11)));
        QCOMPARE(face.pixel(144, 12), kFace);
        QVERIFY(isDark(face.pixel(144, 42 - 12)));
        QCOMPARE(face.pixel(144, 42 - 13), kFace);
    }

    // Defaults forget the stored size and take the text size's one.
    void defaultsGrowWithTheText()
    {
        store(622, 42);
        const std::unique_ptr<TForm1> form = start(192);
        QCOMPARE(form->size(), QSize(622, 42));
        QVERIFY(QFile::remove(settingsPath()));
        form->LoadSettings();
        QCOMPARE(form->geometry(), QRect(100, 100, 1244, 84));
    }
};

QTEST_MAIN(TestRulerSizes)
#include "tst_ruler_sizes.moc"
