#include "defaults_table.h"

#include <charconv>
#include <limits>

namespace quillane {

namespace {

constexpr int kBackgroundRedId = 5001;
constexpr int kSkeletonId = 5013;
constexpr int kWindowStyleId = 5014;
constexpr int kOrientationId = 5015;
constexpr int kAlphaBlendValueId = 5016;
constexpr int kUnitsId = 5017;
constexpr int kHeightId = 5018;
constexpr int kWidthId = 5019;
constexpr int kTopId = 5020;
constexpr int kLeftId = 5021;
constexpr int kFontSizeId = 5022;
constexpr int kGripWidthId = 5023;
constexpr int kPixelsPerInchXId = 5024;
constexpr int kPixelsPerInchYId = 5025;
constexpr int kCheckUpdatesId = 5026;
constexpr int kLanguageCodeId = 5027;

// The form-style value that keeps a window above the others; every other style is a normal window.
constexpr int kStayOnTopStyle = 3;

// Loaded settings always start with these, whatever the file holds.
constexpr int kLoadedFontSize = 6;
constexpr int kLoadedGripWidth = 10;

int LoadInt(const StringTable& table, int id) { return StrToInt(table.Load(id)); }

// Three entries from `firstId` on: red, green, blue, each cut to its low byte.
TColor LoadColour(const StringTable& table, int firstId)
{
    const int red = LoadInt(table, firstId);
    const int green = LoadInt(table, firstId + 1);
    const int blue = LoadInt(table, firstId + 2);
    return RgbColour(red, green, blue);
}

// Collects what ApplyDefaults applies as the fields a settings file would hold.
class SettingsCollector final : public SettingsTarget {
public:
    RulerSettings settings;

    void SetColours(TColor background, TColor border, TColor tick, TColor font) override
    {
        settings.BackgroundColor = background;
        settings.BorderColor = border;
        settings.TickColor = tick;
        settings.FontColor = font;
    }
    void SetSkeleton(bool value) override { settings.Skeleton = value ? 1 : 0; }
    void SetStayOnTop(bool value) override { settings.StayOnTop = value ? 1 : 0; }
    void SetOrientation(std::uint8_t value) override { settings.Orientation = value; }
    void SetAlphaBlendValue(std::uint8_t value) override { settings.AlphaBlendValue = value; }
    void SetUnits(std::int32_t value) override { settings.Units = value; }
    void SetHeight(int value) override { settings.Height = value; }
    void SetWidth(int value) override { settings.Width = value; }
    void SetTop(int value) override { settings.Top = value; }
    void SetLeft(int value) override { settings.Left = value; }
    void SetFontSize(int value) override { settings.FontSize = value; }
    void SetGripWidth(int value) override { settings.GripWidth = value; }
    void SetCalibration(int pixelsPerInchX, int pixelsPerInchY) override
    {
        settings.PixelsPerInchX = pixelsPerInchX;
        settings.PixelsPerInchY = pixelsPerInchY;
    }
    void SetCheckUpdatesOnStartup(bool value) override { settings.CheckUpdatesOnStartup = value ? 1 : 0; }
    void SetLanguageCode(const std::string& code) override { settings.LanguageCode = code; }
};

} // namespace

ConvertError::ConvertError(const std::string& text)
    : std::runtime_error("'" + text + "' is not a valid integer value")
{
}

std::int32_t StrToInt(std::string_view text)
{
    // from_chars takes no '+' of its own, so the sign is read here and the digits after it.
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') throw ConvertError(std::string(text));

    // Wide enough that the magnitude of the lowest 32-bit value fits before the sign is applied.
    std::int64_t magnitude = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, magnitude);
    if (error != std::errc{} || stop != end) throw ConvertError(std::string(text));

    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw ConvertError(std::string(text));
    return static_cast<std::int32_t>(value);
}

StringTable StringTable::Parse(std::string_view source)
{
    StringTable table;
    while (!source.empty()) {
        const std::size_t newline = source.find('\n');
        std::string_view line = source.substr(0, newline);
        source.remove_prefix(newline == std::string_view::npos ? source.size() : newline + 1);

        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;

        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        const std::string_view idText = line.substr(0, tab);
        int id = 0;
        const auto [stop, error] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        // A line whose id is not a plain number cannot be asked for, so it is left out.
        if (idText.empty() || error != std::errc{} || stop != idText.data() + idText.size()) continue;
        table.Set(id, std::string(line.substr(tab + 1)));
    }
    return table;
}

std::string StringTable::Load(int id) const
{
    const auto entry = entries_.find(id);
    return entry == entries_.end() ? std::string() : entry->second;
}

void ApplyDefaults(const StringTable& table, SettingsTarget& target)
{
    // The target takes the four colours in one call, so all twelve components are read first;
    // a bad component therefore leaves every colour as it was, not only its own.
    const TColor background = LoadColour(table, kBackgroundRedId);
    const TColor border = LoadColour(table, kBackgroundRedId + 3);
    const TColor tick = LoadColour(table, kBackgroundRedId + 6);
    const TColor font = LoadColour(table, kBackgroundRedId + 9);
    target.SetColours(background, border, tick, font);

    target.SetSkeleton(LoadInt(table, kSkeletonId) != 0);
    target.SetStayOnTop((LoadInt(table, kWindowStyleId) & 0xFF) == kStayOnTopStyle);
    target.SetOrientation(LoadInt(table, kOrientationId) != 0 ? 1 : 0);
    target.SetAlphaBlendValue(static_cast<std::uint8_t>(LoadInt(table, kAlphaBlendValueId) & 0xFF));
    target.SetUnits(LoadInt(table, kUnitsId));
    target.SetHeight(LoadInt(table, kHeightId));
    target.SetWidth(LoadInt(table, kWidthId));
    target.SetTop(LoadInt(table, kTopId));
    target.SetLeft(LoadInt(table, kLeftId));
    target.SetFontSize(LoadInt(table, kFontSizeId));
    target.SetGripWidth(LoadInt(table, kGripWidthId));
    const int pixelsPerInchX = LoadInt(table, kPixelsPerInchXId);
    const int pixelsPerInchY = LoadInt(table, kPixelsPerInchYId);
    target.SetCalibration(pixelsPerInchX, pixelsPerInchY);
    target.SetCheckUpdatesOnStartup(LoadInt(table, kCheckUpdatesId) != 0);

    std::string code = table.Load(kLanguageCodeId);
    if (code.size() > static_cast<std::size_t>(kLanguageCodeMax)) code.resize(kLanguageCodeMax);
    target.SetLanguageCode(code);
}

RulerSettings DefaultSettings(const StringTable& table)
{
    SettingsCollector collector;
    ApplyDefaults(table, collector);
    return collector.settings;
}

void ApplySettings(const RulerSettings& settings, SettingsTarget& target)
{
    target.SetColours(settings.BackgroundColor, settings.BorderColor, settings.TickColor, settings.FontColor);
    target.SetSkeleton(settings.Skeleton != 0);
    target.SetStayOnTop(settings.StayOnTop != 0);
    target.SetOrientation(settings.Orientation);
    target.SetAlphaBlendValue(settings.AlphaBlendValue);
    target.SetUnits(settings.Units);
    target.SetHeight(settings.Height);
    target.SetWidth(settings.Width);
    target.SetTop(settings.Top);
    target.SetLeft(settings.Left);
    // The stored font size and grip width are kept in the file but never restored.
    target.SetFontSize(kLoadedFontSize);
    target.SetGripWidth(kLoadedGripWidth);
    target.SetCalibration(settings.PixelsPerInchX, settings.PixelsPerInchY);
    target.SetCheckUpdatesOnStartup(settings.CheckUpdatesOnStartup != 0);
    target.SetLanguageCode(settings.LanguageCode);
}

} // namespace quillane
