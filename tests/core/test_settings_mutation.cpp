// Randomly damaged settings records, a bounded number of them, against the properties every
// loaded record must have. The libFuzzer target checks the same properties without a bound.
#include "../fuzz/settings_properties.h"

#include <gtest/gtest.h>

#include <random>

namespace quillane {
namespace {

SettingsRecord Encoded(const RulerSettings& settings)
{
    SettingsRecord record{};
    EncodeSettings(settings, record);
    return record;
}

TEST(SettingsMutation, EveryDamagedRecordLoadsInsideItsBounds)
{
    RulerSettings vertical = DefaultSettings(StringTable::Builtin());
    vertical.Orientation = 1;
    std::swap(vertical.Width, vertical.Height);
    SettingsRecord allLargest;
    for (std::size_t i = 0; i < allLargest.size(); ++i) allLargest[i] = i % 4 == 3 ? 0x7F : 0xFF;
    const std::vector<SettingsRecord> seeds{Encoded(DefaultSettings(StringTable::Builtin())), Encoded(vertical),
                                            allLargest};
    // Values that sit on the bounds the reader cares about.
    const std::int32_t edges[] = {0, 1, -1, 25, 26, 39, 32767, 32768, -32768, -32769, 0x7FFFFFFF,
                                  static_cast<std::int32_t>(0x80000000), 1919, 1920, 3200, 1080, 5000};

    std::mt19937 random(20261217);
    for (int run = 0; run < 50000; ++run) {
        SettingsRecord record = seeds[random() % seeds.size()];
        const int changes = 1 + static_cast<int>(random() % 6);
        for (int c = 0; c < changes; ++c) {
            if (random() % 2 == 0) {
                record[random() % record.size()] = static_cast<std::uint8_t>(random());
            } else {
                const std::size_t at = 4 * (random() % (record.size() / 4));
                const auto value = static_cast<std::uint32_t>(edges[random() % std::size(edges)]);
                for (std::size_t i = 0; i < 4; ++i) record[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
            }
        }
        const std::string fault = fuzz::CheckSettingsBytes(record.data(), record.size());
        ASSERT_TRUE(fault.empty()) << fault << " in run " << run;
    }
}

} // namespace
} // namespace quillane
