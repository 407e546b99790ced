#include "ruler_window.h"

#include "core/defaults_table.h"
#include "ruler/window_geometry.h"

namespace quillane {

namespace {

// Applies stored or default settings to the window in the order both rely on.
class WindowSettingsTarget final : public SettingsTarget {
public:
    explicit WindowSettingsTarget(TForm1& form) : form_(form) {}

    void SetColours(TColor background, TColor border, TColor tick, TColor font) override
    {
        form_.BackgroundColor = background;
        form_.BorderColor = border;
        form_.TickColor = tick;
        form_.FontColor = font;
    }
    void SetSkeleton(bool value) override { form_.SetSkeleton(value); }
    void SetStayOnTop(bool value) override { form_.SetFormStyle(value ? fsStayOnTop : fsNormal); }
    void SetOrientation(std::uint8_t value) override { form_.SetOrientation(value); }
    void SetAlphaBlendValue(std::uint8_t value) override { form_.SetAlphaBlendValue(value); }
    void SetUnits(std::int32_t value) override { form_.SetUnits(value); }
    void SetHeight(int value) override { form_.SetHeight(value); }
    void SetWidth(int value) override { form_.SetWidth(value); }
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
};

} // namespace

// ---- Settings ----------------------------------------------------------------------------

void TForm1::ApplyDefaults()
{
    WindowSettingsTarget target(*this);
    quillane::ApplyDefaults(StringTable::Builtin(), target);
}

void TForm1::LoadSettings()
{
    ProgramPath = services_.files->programFolder();
    setVisible(false);
    const std::optional<SettingsRecord> record = ReadSettingsFile(SettingsPath().toStdString());
    settingsFileRead_ = record.has_value();
    if (record) {
        SettingsBuffer = *record;
        WindowSettingsTarget target(*this);
        ApplySettings(RepairLoadedSettings(DecodeSettings(SettingsBuffer), DefaultSettings(StringTable::Builtin()),
                                           MonitorRects(services_.desktop->monitors())),
                      target);
    } else {
        ApplyDefaults();
    }
    setVisible(true);
    measureMonitor();
    // Showing may already have drawn the face at its new size.
    if (faceStale_) renderFace();
    repaint();
}

void TForm1::SaveSettings()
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
    // A move or resize of a hidden window waits for it to show: then it is the latest asked for.
    const QPoint place = testAttribute(Qt::WA_PendingMoveEvent) ? pos() : askedPlace_.value_or(pos());
    const QSize size = testAttribute(Qt::WA_PendingResizeEvent) ? this->size() : askedSize_.value_or(this->size());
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
    EncodeSettings(s, SettingsBuffer);
    WriteSettingsFile(SettingsPath().toStdString(), SettingsBuffer);
    if (monitorCalibrations_) monitorCalibrations_->save();
}

} // namespace quillane
