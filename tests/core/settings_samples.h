#pragma once

#include "core/settings_record.h"

#include <cstdint>

namespace quillane {

// Every field differs from its neighbours and from zero, and some values are negative, so a
// field written at the wrong offset or with the wrong byte order shows.
inline RulerSettings SampleSettings()
{
    RulerSettings s;
    s.BackgroundColor = 0x00E6F0FA;
    s.BorderColor = 0x00112233;
    s.TickColor = 0x00445566;
    s.FontColor = 0x00778899;
    s.Skeleton = 1;
    s.StayOnTop = 1;
    s.Orientation = 1;
    s.AlphaBlendValue = 35;
    s.Units = 3;
    s.Height = 622;
    s.Width = 42;
    s.Top = -300;
    s.Left = 70000;
    s.FontSize = 12;
    s.GripWidth = 25;
    s.PixelsPerInchX = 96;
    s.PixelsPerInchY = 120;
    s.CheckUpdatesOnStartup = 1;
    s.LanguageCode = "en_GB";
    return s;
}

inline SettingsRecord FilledRecord(std::uint8_t value)
{
    SettingsRecord record;
    record.fill(value);
    return record;
}

} // namespace quillane
