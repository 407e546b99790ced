#pragma once

// A PNG's chunks walked before any decoder sees them: what the desktop's screenshot portal hands
// over is read in time and memory that follow its pixels, whatever else the file holds.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillane {

// The bytes of a file, read once from the start.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // What is left to read.
    virtual std::uint64_t remaining() const = 0;
    // Exactly `count` bytes, or false.
    virtual bool read(std::uint8_t* to, std::size_t count) = 0;
    // Passes over `count` bytes without keeping them.
    virtual bool skip(std::uint64_t count) = 0;
};

class MemorySource final : public ByteSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t remaining() const override { return size_ - at_; }
    bool read(std::uint8_t* to, std::size_t count) override;
    bool skip(std::uint64_t count) override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colourType = 0;
    std::uint8_t interlace = 0;
};

enum class PngProblem { None, NotPng, TooLarge, Damaged };

// The signature and IHDR, which must come first; None only for a header PNG allows.
PngProblem ReadPngHeader(ByteSource& source, PngHeader& header);

// What the image data inflates to: a filter byte and the packed pixels of every row (of every
// pass when interlaced).
std::uint64_t PngInflatedSize(const PngHeader& header);

// The most image data a PNG encoder writes for this header: zlib, zlib-ng, miniz and libdeflate
// (what the desktops' portals write with) add at most 5 bytes in 10000 to data they cannot
// shrink, and a stream's ends less than 64 KiB. Past this, the data would be spent on nothing
// but the decoder's time (empty blocks), so the file is not taken.
std::uint64_t LargestPngImageData(const PngHeader& header);

// After ReadPngHeader, the rest up to IEND. `png` receives a PNG a decoder can take: the header,
// PLTE and a valid tRNS as written, the image data in chunks of a mebibyte, IEND. Other ancillary chunks
// (text, ICC profiles, compressed or not) are passed over unread; an unknown critical chunk, a
// wrong CRC, IDAT chunks not in one run, less image data than any deflate stream of the rows, or
// a missing IEND (a cut file) make the file Damaged.
PngProblem CollectPngChunks(ByteSource& source, const PngHeader& header, std::vector<std::uint8_t>& png);

std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size);

// A picture of a screen of `screen` pixels: the same size, or the same shape enlarged by one
// factor for both sides within a pixel of rounding (a desktop at an output scale of 2 or 1.5).
bool HasScreenShape(std::int64_t width, std::int64_t height, std::int64_t screenWidth, std::int64_t screenHeight);

} // namespace quillane
