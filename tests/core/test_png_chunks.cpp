/*
 * Tests the PNG chunk walk: it checks a file's header, passes over metadata and rebuilds a stream
 * holding only the chunks a decoder needs. It also tests the inflated-size estimate and the
 * screen-shape check. Files are built with the png_builder helpers and read through a
 * CountingSource, so a test can tell reading from skipping. Walk then parses the rebuilt stream
 * itself to list its chunk types, join its IDAT payloads and recheck every CRC. ReadPngHeader must
 * succeed before CollectPngChunks is called with the same source and header, and each table row
 * pairs a crafted file with the PngProblem it must produce.
 */
#include "core/png_chunks.h"
#include "png_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillane {
namespace {

using namespace quillane::testing;

// Counts what a walk reads, apart from what it passes over.
class CountingSource final : public ByteSource {
public:
    // read() adds the requested count before the inner read, whether or not that read succeeds,
    // while skip() forwards without counting; bytesRead() therefore measures content pulled into
    // memory and leaves out content passed over.
    explicit CountingSource(const Bytes& bytes) : inner_(bytes.data(), bytes.size()) {}
    std::uint64_t remaining() const override { return inner_.remaining(); }
    bool read(std::uint8_t* to, std::size_t count) override
    {
        read_ += count;
        return inner_.read(to, count);
    }
    bool skip(std::uint64_t count) override { return inner_.skip(count); }
    std::uint64_t bytesRead() const { return read_; }

private:
    MemorySource inner_;
    std::uint64_t read_ = 0;
};

// problem starts as NotPng and is overwritten by the header read; chunks, data and crcsHold are
// filled only when both steps report None.
struct Walked {
    PngProblem problem = PngProblem::NotPng;
    std::vector<std::string> chunks; // of what the decoder is handed
    Bytes data;                      // its image data
    bool crcsHold = true;
    std::uint64_t bytesRead = 0;
};

// Each chunk in the rebuilt stream is 4 bytes of big-endian length, 4 of type, the data and a
// 4-byte CRC, so it has 12 bytes of framing; an empty IEND is exactly 12 bytes.
Walked Walk(const Bytes& file)
{
    Walked w;
    CountingSource source(file);
    PngHeader header;
    w.problem = ReadPngHeader(source, header);
    Bytes png;
    if (w.problem == PngProblem::None) w.problem = CollectPngChunks(source, header, png);
    // Taken before the early return, so failing walks still report how much they read.
    w.bytesRead = source.bytesRead();
    if (w.problem != PngProblem::None) return w;
    // Starts past the first 8 bytes, where the rebuilt stream carries the signature, and stops
    // once fewer than 12 bytes remain for a whole chunk.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = std::uint32_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        w.chunks.emplace_back(png.begin() + at + 4, png.begin() + at + 8);
        if (w.chunks.back() == "IDAT") w.data.insert(w.data.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
        const std::size_t end = at + 8 + length;
        const std::uint32_t crc = std::uint32_t(png[end]) << 24 | png[end + 1] << 16 | png[end + 2] << 8 | png[end + 3];
        // The CRC covers type and data, length + 4 bytes, seeded with 0; one bad chunk keeps
        // crcsHold false for the rest of the walk.
        w.crcsHold = w.crcsHold && crc == Crc32(0, png.data() + at + 4, length + 4);
        at = end + 4;
    }
    return w;
}

// Signature, a 4 by 3 IHDR, the given chunks, the image data split into pieces IDAT chunks, then
// IEND, so any extra chunks always sit between header and data.
Bytes Picture(std::initializer_list<Bytes> between = {}, int pieces = 1)
{
    Bytes out = Join({Signature(), Ihdr(4, 3)});
    for (const Bytes& b : between) out.insert(out.end(), b.begin(), b.end());
    return Join({out, Idat(4, 3, pieces), Iend()});
}

Bytes Palette(int entries)
{
    // 3 bytes per entry, so Palette(4) is a 12-byte PLTE.
    return Chunk("PLTE", Bytes(std::size_t(3 * entries), 0x40));
}

Bytes Cut(Bytes b, std::size_t drop)
{
    // drop must not exceed the size.
    b.resize(b.size() - drop);
    return b;
}

Bytes WithLengthOf(Bytes b, std::size_t chunkAt, std::uint32_t length)
{
    // Writes length big-endian at chunkAt, so 0x7ffffff0 becomes 7f ff ff f0; the chunk's data and
    // CRC stay as they were.
    for (int i = 0; i < 4; ++i) b[chunkAt + i] = std::uint8_t(length >> (24 - 8 * i));
    return b;
}

struct WalkCase {
    const char* name;
    Bytes file;
    PngProblem problem;
    std::vector<std::string> chunks;
};

class PngWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(PngWalk, HandsTheDecoderOnlyThePixels)
{
    const WalkCase& c = GetParam();
    const Walked w = Walk(c.file);
    // Compared as ints so a mismatch prints as a number; the chunk list and CRCs are checked only
    // for files expected to pass.
    ASSERT_EQ(int(w.problem), int(c.problem));
    if (c.problem != PngProblem::None) return;
    EXPECT_EQ(w.chunks, c.chunks);
    EXPECT_TRUE(w.crcsHold);
}

const Bytes kIdat = Idat(4, 3);
// The chunk list expected whenever everything between header and data is passed over or dropped.
const std::vector<std::string> kPlain{"IHDR", "IDAT", "IEND"};
// Where the first chunk after IHDR starts.
constexpr std::size_t kAfterHeader = 8 + 25;

// kAfterHeader is 8 signature bytes plus IHDR's 25 (12 framing, 13 data), so the two length cases
// rewrite the tEXt chunk's length. Passing files expect metadata, ancillary chunks with bad CRCs,
// a wrong-length tRNS and bytes after IEND to vanish, and split IDAT to merge. Failing files cover
// signature, header fields, chunk order, lengths and data size, and each case's name becomes its
// test name.
INSTANTIATE_TEST_SUITE_P(
    Files, PngWalk,
    ::testing::Values(
        WalkCase{"Plain", Picture(), PngProblem::None, kPlain},
        WalkCase{"TextAndProfilesPassedOver",
                 Picture({Chunk("tEXt", Bytes(300, 'a')), Chunk("zTXt", Bytes(50, 0x78)), Chunk("iCCP", Bytes(90, 1)),
                          Chunk("iTXt", Bytes(20, 'b')), Chunk("gAMA", Bytes(4, 0))}),
                 PngProblem::None, kPlain},
        WalkCase{"AncillaryWithABadCrcIsNotEvenRead", Picture({Chunk("tEXt", Bytes(10, 'a'), 1)}), PngProblem::None,
                 kPlain},
        WalkCase{"ManyIdatBecomeOne", Picture({}, 40), PngProblem::None, kPlain},
        WalkCase{"TextAfterTheData", Join({Signature(), Ihdr(4, 3), kIdat, Chunk("tEXt", Bytes(8, 'c')), Iend()}),
                 PngProblem::None, kPlain},
        WalkCase{"TrailingBytesAfterIend", Join({Picture(), Bytes(100, 0)}), PngProblem::None, kPlain},
        WalkCase{"PaletteAndTransparencyKept",
                 Join({Signature(), Ihdr(4, 3, 8, 3), Palette(4), Chunk("tRNS", Bytes(4, 0x80)), kIdat, Iend()}),
                 PngProblem::None, {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}},
        WalkCase{"TransparencyOfTheWrongLengthDropped", Picture({Chunk("tRNS", Bytes(7, 0))}), PngProblem::None,
                 kPlain},
        WalkCase{"Empty", {}, PngProblem::NotPng, {}},
        WalkCase{"SignatureOnly", Signature(), PngProblem::NotPng, {}},
        WalkCase{"Jpeg", Bytes{0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0}, PngProblem::NotPng, {}},
        WalkCase{"TextBeforeTheHeader", Join({Signature(), Chunk("tEXt", Bytes(13, 'a')), Ihdr(4, 3), kIdat, Iend()}),
                 PngProblem::NotPng, {}},
        WalkCase{"HeaderCrcWrong", Join({Signature(), Chunk("IHDR", Bytes(13, 1), 5)}), PngProblem::Damaged, {}},
        WalkCase{"NoWidth", Join({Signature(), Ihdr(0, 3), kIdat, Iend()}), PngProblem::Damaged, {}},
        WalkCase{"NegativeWidth", Join({Signature(), Ihdr(0x80000000u, 3), kIdat, Iend()}), PngProblem::Damaged, {}},
        WalkCase{"RgbAtFourBits", Join({Signature(), Ihdr(4, 3, 4, 2), kIdat, Iend()}), PngProblem::Damaged, {}},
        WalkCase{"UnknownColourType", Join({Signature(), Ihdr(4, 3, 8, 5), kIdat, Iend()}), PngProblem::Damaged, {}},
        WalkCase{"InterlaceTwo", Join({Signature(), Ihdr(4, 3, 8, 6, 2), kIdat, Iend()}), PngProblem::Damaged, {}},
        WalkCase{"CutBeforeIend", Cut(Picture(), 12), PngProblem::Damaged, {}},
        WalkCase{"CutInTheData", Cut(Join({Signature(), Ihdr(4, 3), kIdat}), 20), PngProblem::Damaged, {}},
        WalkCase{"NoData", Join({Signature(), Ihdr(4, 3), Iend()}), PngProblem::Damaged, {}},
        WalkCase{"EmptyData", Join({Signature(), Ihdr(4, 3), Chunk("IDAT", {}), Iend()}), PngProblem::Damaged, {}},
        WalkCase{"DataCrcWrong", Join({Signature(), Ihdr(4, 3), Chunk("IDAT", Bytes(20, 1), 1), Iend()}),
                 PngProblem::Damaged, {}},
        WalkCase{"DataInTwoRuns", Join({Signature(), Ihdr(4, 3), kIdat, Chunk("tEXt", {}), kIdat, Iend()}),
                 PngProblem::Damaged, {}},
        WalkCase{"UnknownCriticalChunk", Picture({Chunk("HUGE", Bytes(4, 0))}), PngProblem::Damaged, {}},
        WalkCase{"TypeNotLetters", Picture({Chunk("t3Xt", Bytes(4, 0))}), PngProblem::Damaged, {}},
        WalkCase{"SecondHeader", Picture({Ihdr(4, 3)}), PngProblem::Damaged, {}},
        WalkCase{"PaletteMissing", Join({Signature(), Ihdr(4, 3, 8, 3), kIdat, Iend()}), PngProblem::Damaged, {}},
        WalkCase{"PaletteLargerThanItsDepth", Join({Signature(), Ihdr(4, 3, 1, 3), Palette(3), kIdat, Iend()}),
                 PngProblem::Damaged, {}},
        WalkCase{"PaletteForGrey", Join({Signature(), Ihdr(4, 3, 8, 0), Palette(3), kIdat, Iend()}),
                 PngProblem::Damaged, {}},
        WalkCase{"PaletteAfterTheData", Join({Signature(), Ihdr(4, 3, 8, 2), kIdat, Palette(3), Iend()}),
                 PngProblem::Damaged, {}},
        WalkCase{"IendWithData", Join({Signature(), Ihdr(4, 3), kIdat, Chunk("IEND", Bytes(1, 0))}),
                 PngProblem::Damaged, {}},
        WalkCase{"ALengthPastTheFile", WithLengthOf(Picture({Chunk("tEXt", Bytes(4, 0))}), kAfterHeader, 0x7ffffff0u),
                 PngProblem::Damaged, {}},
        WalkCase{"ALengthPastPngsCeiling", WithLengthOf(Picture({Chunk("tEXt", Bytes(4, 0))}), kAfterHeader, 0xffffffffu),
                 PngProblem::Damaged, {}},
        WalkCase{"DataTooShortForThePixels", Join({Signature(), Ihdr(8192, 8192), Chunk("IDAT", Bytes(1000, 0)), Iend()}),
                 PngProblem::Damaged, {}},
        WalkCase{"DataPastWhatThePixelsNeed",
                 Join({Signature(), Ihdr(1, 1), Chunk("IDAT", Bytes(65536 + 20, 0)), Iend()}), PngProblem::TooLarge, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PngWalk, ImageDataArrivesWholeAndInOrder)
{
    // 40 IDAT pieces must join back into exactly Stored of the pixel rows: each row is a filter
    // byte 0 then 16 bytes (4 pixels of 4 bytes), with values x*7+y*3 kept to a byte.
    const Walked w = Walk(Picture({}, 40));
    ASSERT_EQ(int(w.problem), int(PngProblem::None));
    Bytes raw;
    for (std::uint32_t y = 0; y < 3; ++y) {
        raw.push_back(0);
        for (std::uint32_t x = 0; x < 16; ++x) raw.push_back(std::uint8_t(x * 7 + y * 3));
    }
    EXPECT_EQ(w.data, Stored(raw));
}

// However the file cuts it, the decoder gets the data in chunks of a mebibyte (libpng warns of one
// past its own estimate of the pixels' data).
TEST(PngWalk, ImageDataInChunksOfAMebibyte)
{
    // 1000 rows of 1 + 1200 bytes are 1,201,000 bytes, more than the 1,048,576 of a mebibyte, so
    // the 3000 pieces must come out as exactly two IDAT chunks.
    const Bytes idat = Idat(300, 1000, 3000);
    const Walked w = Walk(Join({Signature(), Ihdr(300, 1000), idat, Iend()}));
    ASSERT_EQ(int(w.problem), int(PngProblem::None));
    EXPECT_EQ(w.chunks, (std::vector<std::string>{"IHDR", "IDAT", "IDAT", "IEND"}));
    EXPECT_TRUE(w.crcsHold);
    Bytes raw;
    for (std::uint32_t y = 0; y < 1000; ++y) {
        raw.push_back(0);
        for (std::uint32_t x = 0; x < 1200; ++x) raw.push_back(std::uint8_t(x * 7 + y * 3));
    }
    EXPECT_EQ(w.data, Stored(raw));
}

// Metadata of any size costs neither memory nor reading: the walk passes over it.
TEST(PngWalk, HugeMetadataIsNeverRead)
{
    // 2 MiB of tEXt and 1 MiB of zTXt; fewer than 4096 bytes read shows that their data was
    // skipped.
    const Bytes file = Picture({Chunk("tEXt", Bytes(2 << 20, 'a')), Chunk("zTXt", Bytes(1 << 20, 0x78))});
    const Walked w = Walk(file);
    ASSERT_EQ(int(w.problem), int(PngProblem::None));
    EXPECT_LT(w.bytesRead, 4096u);
}

struct SizeCase {
    const char* name;
    // Fields in the order width, height, bit depth, colour type, interlace, as the cases' braces
    // give them.
    PngHeader header;
    std::uint64_t inflated;
};

class PngInflated : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PngInflated, CountsAFilterByteARow)
{
    // Each row counts one filter byte plus its pixels' bits rounded up to bytes: 1 + 4 = 5 for one
    // RGBA pixel, 2 rows of 1 + 1 for three 1-bit pixels, and 1 + 2 for nine.
    EXPECT_EQ(PngInflatedSize(GetParam().header), GetParam().inflated);
}

// 0x7fffffff rows of 1 + 0x7fffffff * 8 bytes (16-bit RGBA) pass 64 bits, so the size stops at
// UINT64_MAX, interlaced or not; a single row of that width still fits.
INSTANTIATE_TEST_SUITE_P(
    Headers, PngInflated,
    ::testing::Values(SizeCase{"OneRgbaPixel", {1, 1, 8, 6, 0}, 5},
                      SizeCase{"FullHdRgba", {1920, 1080, 8, 6, 0}, 1080ull * (1 + 1920 * 4)},
                      SizeCase{"FullHdRgb16", {1920, 1080, 16, 2, 0}, 1080ull * (1 + 1920 * 6)},
                      SizeCase{"ThreeBitsInOneByte", {3, 2, 1, 0, 0}, 2 * 2},
                      SizeCase{"NineBitsInTwoBytes", {9, 1, 1, 3, 0}, 3},
                      SizeCase{"LargestSidesSaturate", {0x7fffffffu, 0x7fffffffu, 16, 6, 0}, UINT64_MAX},
                      SizeCase{"LargestInterlacedSaturate", {0x7fffffffu, 0x7fffffffu, 16, 6, 1}, UINT64_MAX},
                      SizeCase{"WideAndShort", {0x7fffffffu, 1, 16, 6, 0}, 1 + 0x7fffffffull * 8},
                      // Passes of 1, 1, 2, 2, 4, 4 and 8 pixels across, of 1, 1, 1, 2, 2, 4 and 4 rows.
                      SizeCase{"InterlacedEightByEightGrey", {8, 8, 8, 0, 1}, 2 + 2 + 3 + 6 + 10 + 20 + 36},
                      SizeCase{"InterlacedOnePixel", {1, 1, 8, 6, 1}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

struct ShapeCase {
    const char* name;
    std::int64_t width;
    std::int64_t height;
    // Signed 64-bit sides let zero and negative screens be passed.
    std::int64_t screenWidth;
    std::int64_t screenHeight;
    bool screen;
};

class ScreenShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ScreenShape, IsTheScreenAtOneScale)
{
    const ShapeCase& c = GetParam();
    EXPECT_EQ(HasScreenShape(c.width, c.height, c.screenWidth, c.screenHeight), c.screen);
}

// The table expects true when both image sides are the screen's at one common scale of at least
// one, including 1.5, where 1707 × 1.5 is 2560.5. It expects false when a side is smaller, when
// the two sides' scales differ by about one percent, or when the screen is zero or negative.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ScreenShape,
    ::testing::Values(ShapeCase{"Same", 1920, 1080, 1920, 1080, true},
                      ShapeCase{"OutputScaleTwo", 2560, 1440, 1280, 720, true},
                      ShapeCase{"OutputScaleThree", 5760, 3240, 1920, 1080, true},
                      // 2560 x 1440 at 1.5: X is given 1707 x 960, rounded up.
                      ShapeCase{"OutputScaleOneAndAHalf", 2560, 1440, 1707, 960, true},
                      ShapeCase{"TwoMonitorsSideBySide", 7680, 2160, 3840, 1080, true},
                      ShapeCase{"OnePixel", 1, 1, 1920, 1080, false},
                      ShapeCase{"OnePercentTaller", 1920, 1100, 1920, 1080, false},
                      ShapeCase{"OnePercentWider", 1939, 1080, 1920, 1080, false},
                      ShapeCase{"OnePercentOffAtScaleTwo", 3840, 2182, 1920, 1080, false},
                      ShapeCase{"APixelShort", 1919, 1080, 1920, 1080, false},
                      ShapeCase{"Smaller", 960, 540, 1920, 1080, false},
                      ShapeCase{"Square", 1080, 1080, 1920, 1080, false},
                      ShapeCase{"NoScreen", 1920, 1080, 0, 0, false},
                      ShapeCase{"NegativeScreen", 1920, 1080, -1920, -1080, false},
                      ShapeCase{"Huge", 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quillane
