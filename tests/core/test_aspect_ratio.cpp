/*
 * Checks that AspectRatioOf reduces a width and height to lowest terms and that AspectRatioText
 * writes them with their quotient. The quotient keeps two decimals, extended until two significant
 * digits show (0.050, 0.0010). It takes a point under en_GB and a comma under fr. A zero or
 * negative side gives no ratio.
 */
#include "core/aspect_ratio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace quillane {
namespace {

// One size with its expected reduced terms and both texts; name becomes the test's suffix through
// the name generator at the end of the instantiation.
struct RatioCase {
    const char* name;
    std::int64_t width;
    std::int64_t height;
    std::int64_t across;
    std::int64_t down;
    const char* text;       // in English
    const char* frenchText; // with the decimal comma
};

class Ratio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(Ratio, IsReducedAndWrittenWithTheLanguagesDecimalSign)
{
    const RatioCase& c = GetParam();
    const std::optional<AspectRatio> ratio = AspectRatioOf(c.width, c.height);
    ASSERT_TRUE(ratio.has_value());
    EXPECT_EQ(ratio->across, c.across);
    EXPECT_EQ(ratio->down, c.down);
    // Only the separator differs between the two languages; the digits and their count stay the
    // same.
    EXPECT_EQ(AspectRatioText(*ratio, NumberStyleOf("en_GB")), c.text);
    EXPECT_EQ(AspectRatioText(*ratio, NumberStyleOf("fr")), c.frenchText);
}

// Sizes at and past the 32-bit limit show that reduction and the quotient hold in 64-bit
// arithmetic. For example, 2·kLargestInt and kLargestInt share kLargestInt, leaving 2:1.
constexpr std::int64_t kLargestInt = std::numeric_limits<std::int32_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Sizes, Ratio,
    ::testing::Values(RatioCase{"FullHd", 1920, 1080, 16, 9, "16:9 (1.78)", "16:9 (1,78)"},
                      RatioCase{"Square", 1, 1, 1, 1, "1:1 (1.00)", "1:1 (1,00)"},
                      RatioCase{"SquareLarge", 640, 640, 1, 1, "1:1 (1.00)", "1:1 (1,00)"},
                      RatioCase{"Primes", 7, 13, 7, 13, "7:13 (0.54)", "7:13 (0,54)"},
                      RatioCase{"CommonLaptop", 1366, 768, 683, 384, "683:384 (1.78)", "683:384 (1,78)"},
                      RatioCase{"OneByMany", 1, 1000, 1, 1000, "1:1000 (0.0010)", "1:1000 (0,0010)"},
                      RatioCase{"OneByTwenty", 1, 20, 1, 20, "1:20 (0.050)", "1:20 (0,050)"},
                      RatioCase{"ManyByOne", 1000, 1, 1000, 1, "1000:1 (1000.00)", "1000:1 (1000,00)"},
                      RatioCase{"WidthOfOne", 1, 3, 1, 3, "1:3 (0.33)", "1:3 (0,33)"},
                      RatioCase{"HeightOfOne", 3, 1, 3, 1, "3:1 (3.00)", "3:1 (3,00)"},
                      RatioCase{"HugeCoprime", kLargestInt, kLargestInt - 1, kLargestInt, kLargestInt - 1,
                                "2147483647:2147483646 (1.00)", "2147483647:2147483646 (1,00)"},
                      RatioCase{"HugeShared", 2 * kLargestInt, kLargestInt, 2, 1, "2:1 (2.00)", "2:1 (2,00)"},
                      RatioCase{"OneByHuge", 1, kLargestInt, 1, kLargestInt, "1:2147483647 (0.00000000047)",
                                "1:2147483647 (0,00000000047)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Ratio, NoneForAnEmptyOrNegativeSide)
{
    EXPECT_FALSE(AspectRatioOf(0, 10).has_value());
    EXPECT_FALSE(AspectRatioOf(10, 0).has_value());
    EXPECT_FALSE(AspectRatioOf(-4, 3).has_value());
    EXPECT_FALSE(AspectRatioOf(4, -3).has_value());
    // The 64-bit minimum is the one negative width whose negation does not fit in int64_t; it too
    // gives none.
    EXPECT_FALSE(AspectRatioOf(std::numeric_limits<std::int64_t>::min(), 1).has_value());
}

} // namespace
} // namespace quillane
