#pragma once

#include "colour.h"
#include "settings_record.h"

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillane {

// The integer conversion error; its message reads "'<text>' is not a valid integer value".
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const std::string& text);
};

// A signed 32-bit decimal number with an optional sign; anything else throws ConvertError.
std::int32_t StrToInt(std::string_view text);

inline constexpr int kFirstDefaultId = 5001;
inline constexpr int kLastDefaultId = 5027;

// The program's string table of default settings, read by id. A missing id reads as "".
class StringTable {
public:
    // Lines of "<id><TAB><text>"; blank lines and lines starting with '#' are skipped.
    static StringTable Parse(std::string_view source);
    // The table compiled into the program.
    static const StringTable& Builtin();

    std::string Load(int id) const;
    void Set(int id, std::string text) { entries_[id] = std::move(text); }

private:
    std::map<int, std::string> entries_;
};

// What the stored or default settings are applied to, in the one order both rely on: colours
// before the skeleton face (which takes the face colour as its key), orientation before the size
// (turning swaps width and height).
class SettingsTarget {
public:
    virtual ~SettingsTarget() = default;
    virtual void SetColours(TColor background, TColor border, TColor tick, TColor font) = 0;
    virtual void SetSkeleton(bool value) = 0;
    virtual void SetStayOnTop(bool value) = 0;
    virtual void SetOrientation(std::uint8_t value) = 0;
    virtual void SetAlphaBlendValue(std::uint8_t value) = 0;
    virtual void SetUnits(std::int32_t value) = 0;
    virtual void SetHeight(int value) = 0;
    virtual void SetWidth(int value) = 0;
    virtual void SetTop(int value) = 0;
    virtual void SetLeft(int value) = 0;
    virtual void SetFontSize(int value) = 0;
    virtual void SetGripWidth(int value) = 0;
    virtual void SetCalibration(int pixelsPerInchX, int pixelsPerInchY) = 0;
    virtual void SetCheckUpdatesOnStartup(bool value) = 0;
    virtual void SetLanguageCode(const std::string& code) = 0;
};

// Reads ids 5001 to 5027 in order, applying each value before the next is read. A non-numeric
// entry throws ConvertError and leaves the rest unapplied. Colour components keep their low
// 8 bits; the window style is stay-on-top when its low 8 bits are 3.
void ApplyDefaults(const StringTable& table, SettingsTarget& target);

// The defaults as settings fields (throws as ApplyDefaults does).
RulerSettings DefaultSettings(const StringTable& table);

// Applies a loaded record in the same order; font size and grip width always load as 6 and 10.
void ApplySettings(const RulerSettings& settings, SettingsTarget& target);

} // namespace quillane
