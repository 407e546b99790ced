#pragma once

// What must hold for any bytes that reach the settings reader: shared by the libFuzzer target
// and the bounded mutation test, which report a broken property in their own ways.

#include "core/defaults_table.h"
#include "core/monitor_layout.h"
#include "core/settings_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quillane::fuzz {

// 1920 x 1080 on the left, 1280 x 1024 on the right.
inline const std::vector<Rect> kMonitors{Rect{0, 0, 1920, 1080}, Rect{1920, 0, 3200, 1024}};

// Empty when every property holds, else the first that failed.
inline std::string CheckSettingsBytes(const std::uint8_t* data, std::size_t size)
{
    if (size < kSettingsRecordSize) return {};
    SettingsRecord record{};
    std::memcpy(record.data(), data, kSettingsRecordSize);
    if (std::all_of(record.begin(), record.end(), [](std::uint8_t b) { return b == 0; })) return {};

    static const RulerSettings defaults = DefaultSettings(StringTable::Builtin());
    const RulerSettings decoded = DecodeSettings(record);
    if (decoded.LanguageCode.size() > static_cast<std::size_t>(kLanguageCodeMax)) return "language code longer than 7";

    // What was read goes back into the same bytes and reads the same.
    SettingsRecord rewritten = record;
    EncodeSettings(decoded, rewritten);
    if (DecodeSettings(rewritten) != decoded) return "decode, encode, decode differs";
    if (rewritten[19] != record[19]) return "reserved byte changed";

    for (const std::vector<Rect>& monitors : {std::vector<Rect>{}, kMonitors}) {
        const RulerSettings r = RepairLoadedSettings(decoded, defaults, monitors);
        if (r.PixelsPerInchX < 1 || r.PixelsPerInchY < 1) return "calibration below 1";
        if (r.AlphaBlendValue < 26) return "opacity below 26";
        if (r.Width < 1 || r.Width > kLargestWindowSize || r.Height < 1 || r.Height > kLargestWindowSize)
            return "size outside 1..32767";
        if (r.Left < kSmallestWindowPlace || r.Left > kLargestWindowPlace || r.Top < kSmallestWindowPlace
            || r.Top > kLargestWindowPlace)
            return "place outside -32768..32767";
        // Everything but the repaired fields stays as read.
        RulerSettings kept = r;
        kept.PixelsPerInchX = decoded.PixelsPerInchX;
        kept.PixelsPerInchY = decoded.PixelsPerInchY;
        kept.AlphaBlendValue = decoded.AlphaBlendValue;
        kept.Width = decoded.Width;
        kept.Height = decoded.Height;
        kept.Left = decoded.Left;
        kept.Top = decoded.Top;
        if (kept != decoded) return "a field that needs no repair changed";
        if (RepairLoadedSettings(r, defaults, monitors) != r) return "repairing twice changes more";
        if (monitors.empty()) continue;
        if (std::int64_t{r.Width} * r.Height > std::int64_t{3200} * 1080) return "larger than the desktop";
        const bool seen = std::any_of(monitors.begin(), monitors.end(), [&](const Rect& m) {
            return std::min(r.Left + r.Width, m.right) - std::max(r.Left, m.left) >= std::min(kSmallestVisiblePart, r.Width)
                && std::min(r.Top + r.Height, m.bottom) - std::max(r.Top, m.top) >= std::min(kSmallestVisiblePart, r.Height);
        });
        if (!seen) return "not seen on any monitor";
    }
    return {};
}

} // namespace quillane::fuzz
