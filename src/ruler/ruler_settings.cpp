#include "ruler_window.h"

#include "core/defaults_table.h"
#include "core/ruler_sizes.h"
#include "platform/start_settings_reader.h"
#include "platform/translation.h"
#include "ruler/window_geometry.h"

namespace quillane {

namespace {

// Applies stored or default settings to the window in the order both rely on.
class WindowSettingsTarget final : public SettingsTarget {
public:
    // A size scale other than 1 grows the width and height it is given: the defaults' sizes are
    // those of a 96-dpi desktop, a stored size is the ruler's own in pixels.
    explicit WindowSettingsTarget(TForm1& form, double sizeScale = 1.0) : form_(form), sizeScale_(sizeScale) {}

    void SetColours(TColor background, TColor border, TColor tick, TColor font) override
    {
        form_.BackgroundColor = background;
        form_.BorderColor = border;
        form_.TickColor = tick;
        form_.FontColor = font;
    }
    void SetSkeleton(bool value) override { form_.SetSkeleton(value); }
    void SetStayOnTop(bool value) override
    {
        form_.SetFormStyle(value ? fsStayOnTop : fsNormal);
        // A ruler kept on top wears the frame F5 gives it, from the first paint on.
        form_.FramePenWidth = value ? 3 : 1;
    }
    void SetOrientation(std::uint8_t value) override { form_.SetOrientation(value); }
    void SetAlphaBlendValue(std::uint8_t value) override { form_.SetAlphaBlendValue(value); }
    void SetUnits(std::int32_t value) override { form_.SetUnits(value); }
    void SetHeight(int value) override { form_.SetHeight(ScaledPixels(value, sizeScale_)); }
    void SetWidth(int value) override { form_.SetWidth(ScaledPixels(value, sizeScale_)); }
    void SetTop(int value) override { form_.SetTop(value); }
    void SetLeft(int value) override { form_.SetLeft(value); }
    void SetFontSize(int value) override { form_.SetFontSize(value); }
    void SetGripWidth(int value) override { form_.GripWidth = value; }
    void SetCalibration(int x, int y) override
    {
        form_.PixelsPerInchX = x;
        form_.PixelsPerInchY = y;
    }
    void SetCheckUpdatesOnStartup(bool value) override { form_.CheckUpdatesOnStartup = value; }
    // Latin-1 maps each byte to one character and back, so the stored bytes survive a save.
    void SetLanguageCode(const std::string& code) override
    {
        form_.LanguageCode = QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size()));
    }

private:
    TForm1& form_;
    double sizeScale_;
};

} // namespace

// ---- Settings ----------------------------------------------------------------------------

void TForm1::ApplyDefaults()
{
    WindowSettingsTarget target(*this, textScale());
    quillane::ApplyDefaults(StringTable::Builtin(), target);
}

void TForm1::LoadSettings(bool keepLanguageAndCalibration)
{
    ProgramPath = services_.files->programFolder();
    const QString shownLanguage = LanguageCode;
    const int calibrationX = PixelsPerInchX;
    const int calibrationY = PixelsPerInchY;
    setVisible(false);
    const StartSettings start = ReadStartSettings(*services_.files, services_.desktop, textScale());
    if (start.record) {
        SettingsBuffer = *start.record;
        WindowSettingsTarget target(*this);
        ApplySettings(start.settings, target);
    } else {
        ApplyDefaults();
        SetUnits(start.settings.Units);
        PixelsPerInchX = start.settings.PixelsPerInchX;
        PixelsPerInchY = start.settings.PixelsPerInchY;
    }
    LanguageCode = StartLanguageOf(start);
    if (keepLanguageAndCalibration) {
        LanguageCode = shownLanguage;
        PixelsPerInchX = calibrationX;
        PixelsPerInchY = calibrationY;
    }
    // Numbers on the first paint are written the way the language writes them.
    UseLanguage(LanguageCode);
    takeCompanionStart();
    setVisible(true);
    measureMonitor();
    // Showing may already have drawn the face at its new size.
    if (faceStale_) renderFace();
    repaint();
}

SettingsRecord TForm1::EncodedSettings() const
{
    RulerSettings s;
    s.BackgroundColor = BackgroundColor;
    s.BorderColor = BorderColor;
    s.TickColor = TickColor;
    s.FontColor = FontColor;
    s.Skeleton = Skeleton ? 1 : 0;
    s.StayOnTop = formStyle_ == fsStayOnTop ? 1 : 0;
    s.Orientation = Orientation;
    s.AlphaBlendValue = alphaBlendValue_;
    s.Units = Units;
    // A tiling compositor places X windows as it likes (a tile, a centred float): there only what
    // the ruler asked for is its own. A window manager that stacks (X11's, GNOME's, KDE's) moves
    // it when the user asks (Alt+drag, its keyboard moves), and that place is kept.
    const bool ownOnly = asksToFloat_.value_or(false);
    // A move or resize of a hidden window waits for it to show: then it is the latest asked for.
    const QPoint place = !ownOnly || testAttribute(Qt::WA_PendingMoveEvent) ? pos() : askedPlace_.value_or(pos());
    const QSize size = !ownOnly || testAttribute(Qt::WA_PendingResizeEvent) ? this->size() : askedSize_.value_or(this->size());
    s.Height = size.height();
    s.Width = size.width();
    s.Top = place.y();
    s.Left = place.x();
    s.FontSize = fontSize_;
    s.GripWidth = GripWidth;
    s.PixelsPerInchX = PixelsPerInchX;
    s.PixelsPerInchY = PixelsPerInchY;
    s.CheckUpdatesOnStartup = CheckUpdatesOnStartup ? 1 : 0;
    s.LanguageCode = LanguageCode.toLatin1().toStdString();
    SettingsRecord record = SettingsBuffer;
    EncodeSettings(s, record);
    return record;
}

void TForm1::SaveSettings()
{
    SettingsBuffer = EncodedSettings();
    WriteSettingsFile(SettingsPath().toStdString(), SettingsBuffer);
    SaveMonitorCalibrations();
}

bool TForm1::SaveMonitorCalibrations()
{
    return !monitorCalibrations_ || monitorCalibrations_->save();
}


} // namespace quillane
