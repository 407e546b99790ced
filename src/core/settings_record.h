#pragma once

#include "colour.h"
#include "rect.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillane {

inline constexpr std::size_t kSettingsRecordSize = 72;
// The record as it lies on disk; bytes that no field covers keep what was last read.
using SettingsRecord = std::array<std::uint8_t, kSettingsRecordSize>;

inline constexpr int kLanguageCodeMax = 7;

// What an X window can have: sizes are 16-bit, places signed 16-bit.
inline constexpr int kLargestWindowSize = 32767;
inline constexpr int kSmallestWindowPlace = -32768;
inline constexpr int kLargestWindowPlace = 32767;

struct RulerSettings {
    TColor BackgroundColor = 0;
    TColor BorderColor = 0;
    TColor TickColor = 0;
    TColor FontColor = 0;
    std::uint8_t Skeleton = 0;
    std::uint8_t StayOnTop = 0;
    std::uint8_t Orientation = 0;
    std::uint8_t AlphaBlendValue = 0;
    std::int32_t Units = 0;
    std::int32_t Height = 0;
    std::int32_t Width = 0;
    std::int32_t Top = 0;
    std::int32_t Left = 0;
    std::int32_t FontSize = 0;
    std::int32_t GripWidth = 0;
    std::int32_t PixelsPerInchX = 0;
    std::int32_t PixelsPerInchY = 0;
    std::uint8_t CheckUpdatesOnStartup = 0;
    std::string LanguageCode;

    friend bool operator==(const RulerSettings&, const RulerSettings&) = default;
};

// Writes every field into the record; the reserved byte and the bytes behind the language
// code's zero are left as they are. A code longer than 7 characters is cut to 7.
void EncodeSettings(const RulerSettings& settings, SettingsRecord& record);

// Reads every field as stored, without range tests. The language code runs to its first zero
// byte, at most 7 characters.
RulerSettings DecodeSettings(const SettingsRecord& record);

// Values the program never writes and could not show take the given defaults; everything else
// stays as stored. Without monitors only the values that are wrong on any desktop are repaired:
// a calibration below 1, an opacity below 26, a size outside 1..32767 and a place outside
// -32768..32767. Given the monitors' rectangles, a ruler larger than the whole desktop takes the
// default size, and one that would show less than a sliver on every monitor the default place.
// Defaults for a size follow the stored orientation: a vertical ruler gets the default length as
// its height.
RulerSettings RepairLoadedSettings(RulerSettings loaded, const RulerSettings& defaults,
                                   const std::vector<Rect>& monitors = {});

// The whole record, or nothing when the file is missing, unreadable, not a regular file, shorter
// than 72 bytes or all zeros. Never waits on a FIFO.
std::optional<SettingsRecord> ReadSettingsFile(const std::filesystem::path& path);

// Writes a temporary file beside the target and renames it over the target, so an interrupted
// save leaves the previous file whole. A symbolic link stays a link and the file it names is
// written. A target that is not a regular file, or that the user may not both read and write, is
// left alone.
// Another user's file that the user may write is written in place, so it keeps its owner.
// Temporaries that killed saves left behind are removed. Returns false when nothing was written.
bool WriteSettingsFile(const std::filesystem::path& path, const SettingsRecord& record);

// The same careful replacement for any other file of ours.
bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes);

} // namespace quillane
