/*
 * Reads a PNG from a ByteSource and rebuilds in memory a PNG holding only what decoding needs:
 * IHDR, PLTE, a fitting tRNS, the image data and IEND. ReadPngHeader runs first and checks the
 * signature, IHDR and its CRC. CollectPngChunks then writes a new IHDR from that header and walks
 * the remaining chunks in order, checking CRCs and chunk order and skipping other ancillary
 * chunks. DataPieces merges all IDAT data into chunks of up to one mebibyte, with the total capped
 * by LargestPngImageData. HasScreenShape separately tells whether an image size is a screen size
 * scaled by one factor.
 */
#include "core/png_chunks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace quillane {
namespace {

// The eight bytes every PNG file starts with.
constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// PNG's own ceiling for a chunk's length and for a side.
constexpr std::uint32_t kLargestChunk = 0x7fffffffu;

// Packs four characters most significant first, so the result compares directly with BigEndian of
// a chunk's type bytes.
constexpr std::uint32_t Tag(const char (&name)[5])
{
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

std::uint32_t BigEndian(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    // Writes four bytes, most significant first, as PNG stores integers.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

// PNG chunk type bytes must be ASCII letters.
bool IsLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Samples per pixel by colour type; a palette image stores one index per pixel. Unknown types give
// 0.
int Channels(std::uint8_t colourType)
{
    switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
    }
}

// The bit depths PNG permits for each colour type.
bool DepthAllowed(std::uint8_t colourType, std::uint8_t depth)
{
    switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

// Bits per row rounded up to whole bytes, without the filter byte. For example, width 3 in grey at
// depth 1 gives (3 + 7) / 8 = 1 byte.
std::uint64_t RowBytes(const PngHeader& h, std::uint64_t width)
{
    return (width * std::uint64_t(Channels(h.colourType)) * h.bitDepth + 7) / 8;
}

// A chunk's length and type as read from its 8-byte head.
struct Chunk {
    std::uint32_t length = 0;
    std::uint32_t type = 0;
};

// A chunk's CRC covers its type and its data.
bool CrcMatches(ByteSource& source, const std::uint8_t* head, const std::uint8_t* data, std::size_t size)
{
    // The stored CRC follows the data. head points at the length, so head + 4 is the type.
    std::uint8_t stored[4];
    if (!source.read(stored, 4)) return false;
    return Crc32(Crc32(0, head + 4, 4), data, size) == BigEndian(stored);
}

void PutChunk(std::vector<std::uint8_t>& out, std::uint32_t type, const std::uint8_t* data, std::size_t size)
{
    // The CRC covers the type and data, which sit next to each other starting at typeAt.
    PutBigEndian(out, std::uint32_t(size));
    const std::size_t typeAt = out.size();
    PutBigEndian(out, type);
    out.insert(out.end(), data, data + size);
    PutBigEndian(out, Crc32(0, out.data() + typeAt, size + 4));
}

// The image data of every IDAT goes straight into chunks of a mebibyte: one copy, and few chunks
// however finely the file cut it, each within what decoders take in one chunk.
constexpr std::size_t kDataPiece = std::size_t(1) << 20;

// Appends image data straight into the output PNG as IDAT chunks of up to kDataPiece bytes. A
// chunk's length and CRC are filled in when it closes. open_ can use 0 as "none" because the
// signature and IHDR always precede the data.
class DataPieces {
public:
    explicit DataPieces(std::vector<std::uint8_t>& png) : png_(png) {}
    std::uint64_t size() const { return total_; }

    // `crc` goes on over what is read, for the chunk it came from.
    bool append(ByteSource& source, std::uint32_t count, std::uint32_t& crc)
    {
        while (count > 0) {
            if (open_ == 0) {
                // A placeholder length that close() overwrites.
                PutBigEndian(png_, 0);
                PutBigEndian(png_, Tag("IDAT"));
                open_ = png_.size();
            }
            const std::size_t room = kDataPiece - (png_.size() - open_);
            const std::size_t n = std::min<std::size_t>(count, room);
            const std::size_t at = png_.size();
            png_.resize(at + n);
            if (!source.read(png_.data() + at, n)) return false;
            // The running CRC belongs to the source chunk, which may span two output pieces.
            crc = Crc32(crc, png_.data() + at, n);
            count -= std::uint32_t(n);
            total_ += n;
            // A full piece is closed and the next byte opens a new one. For example, two 700 KiB
            // chunks fill the first piece with 1 MiB and leave 376 KiB in a second piece.
            if (n == room) close();
        }
        return true;
    }

    void close()
    {
        if (open_ == 0) return;
        const std::size_t size = png_.size() - open_;
        // Writes the length into the placeholder eight bytes before the data.
        for (int b = 0; b < 4; ++b) png_[open_ - 8 + b] = std::uint8_t(size >> (24 - 8 * b));
        // The CRC covers the type at open_ - 4 and the data.
        PutBigEndian(png_, Crc32(0, png_.data() + open_ - 4, size + 4));
        open_ = 0;
    }

private:
    std::vector<std::uint8_t>& png_;
    std::size_t open_ = 0; // where the data of the chunk being filled starts; 0: none
    std::uint64_t total_ = 0;
};

// Grey needs 2 bytes, RGB 6, and a palette image 1 up to one byte per palette entry. Colour types
// with alpha allow no tRNS.
bool TrnsFits(const PngHeader& h, std::uint32_t length, std::uint32_t paletteEntries)
{
    switch (h.colourType) {
    case 0: return length == 2;
    case 2: return length == 6;
    case 3: return paletteEntries > 0 && length >= 1 && length <= paletteEntries;
    default: return false;
    }
}

} // namespace

bool MemorySource::read(std::uint8_t* to, std::size_t count)
{
    // Compared as a remainder so at_ + count can't overflow; at_ never passes size_.
    if (count > size_ - at_) return false;
    // Skips memcpy when count is 0, where the pointers might be null.
    if (count > 0) std::memcpy(to, data_ + at_, count);
    at_ += count;
    return true;
}

bool MemorySource::skip(std::uint64_t count)
{
    if (count > size_ - at_) return false;
    at_ += std::size_t(count);
    return true;
}

// The standard reflected CRC-32 (polynomial 0xEDB88320). Thanks to the inversion on entry and
// exit, Crc32(Crc32(0, a), b) equals the CRC of a followed by b, which lets callers chain it.
std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size)
{
    // Eight bytes a step ("slicing by 8"): the image data is checked twice, as the file cut it
    // and as the decoder gets it.
    static const std::array<std::array<std::uint32_t, 256>, 8> table = [] {
        std::array<std::array<std::uint32_t, 256>, 8> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // Table 0 is the usual byte-at-a-time table.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[0][n] = c;
        }
        for (std::uint32_t n = 0; n < 256; ++n)
            for (int k = 1; k < 8; ++k) t[k][n] = t[0][t[k - 1][n] & 0xff] ^ (t[k - 1][n] >> 8);
        return t;
    }();
    crc = ~crc;
    for (; size >= 8; size -= 8, data += 8) {
        // The first four bytes are combined with the CRC in little-endian order, matching the
        // reflected polynomial.
        const std::uint32_t low = crc ^ (std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 |
                                         std::uint32_t(data[2]) << 16 | std::uint32_t(data[3]) << 24);
        crc = table[7][low & 0xff] ^ table[6][(low >> 8) & 0xff] ^ table[5][(low >> 16) & 0xff] ^ table[4][low >> 24] ^
              table[3][data[4]] ^ table[2][data[5]] ^ table[1][data[6]] ^ table[0][data[7]];
    }
    // Any remaining bytes are processed one at a time.
    for (; size > 0; --size, ++data) crc = table[0][(crc ^ *data) & 0xff] ^ (crc >> 8);
    return ~crc;
}

PngProblem ReadPngHeader(ByteSource& source, PngHeader& header)
{
    // Signature, IHDR's length and type, its 13 bytes.
    std::uint8_t head[8 + 8 + 13];
    // Reads 29 bytes: the signature, IHDR's length and type, and its 13 data bytes. Anything else
    // first means the input is not a PNG.
    if (!source.read(head, sizeof head) || std::memcmp(head, kSignature.data(), 8) != 0 ||
        BigEndian(head + 8) != 13 || BigEndian(head + 12) != Tag("IHDR"))
        return PngProblem::NotPng;
    const std::uint8_t* data = head + 16;
    if (!CrcMatches(source, head + 8, data, 13)) return PngProblem::Damaged;
    PngHeader h;
    h.width = BigEndian(data);
    h.height = BigEndian(data + 4);
    h.bitDepth = data[8];
    h.colourType = data[9];
    h.interlace = data[12];
    // Compression and filter methods must be 0 and interlace 0 or 1. header is written only on
    // success.
    if (h.width == 0 || h.height == 0 || h.width > kLargestChunk || h.height > kLargestChunk ||
        !DepthAllowed(h.colourType, h.bitDepth) || data[10] != 0 || data[11] != 0 || h.interlace > 1)
        return PngProblem::Damaged;
    header = h;
    return PngProblem::None;
}

std::uint64_t PngInflatedSize(const PngHeader& h)
{
    if (h.width == 0 || h.height == 0) return 0;
    // Sides up to 2^31 - 1 at 64 bits a pixel pass 64 bits.
    if (1 + RowBytes(h, h.width) > UINT64_MAX / h.height / 2) return UINT64_MAX;
    // Each row carries one filter byte.
    if (h.interlace == 0) return std::uint64_t(h.height) * (1 + RowBytes(h, h.width));
    // Adam7: each pass's first column and row, and its steps.
    static constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const auto& p : kPasses) {
        // Rounds up (width - start) / step. For example, width 5 gives one column in pass 1 (start
        // 0) and one in pass 2 (start 4).
        const std::uint64_t columns = h.width > std::uint32_t(p[0]) ? (h.width - p[0] + p[2] - 1) / p[2] : 0;
        const std::uint64_t rows = h.height > std::uint32_t(p[1]) ? (h.height - p[1] + p[3] - 1) / p[3] : 0;
        // A pass without columns adds no rows and no filter bytes.
        if (columns > 0) total += rows * (1 + RowBytes(h, columns));
    }
    return total;
}

std::uint64_t LargestPngImageData(const PngHeader& header)
{
    const std::uint64_t inflated = PngInflatedSize(header);
    // Adds a margin of one part in 1024 plus 64 KiB over the inflated size, saturating instead of
    // overflowing.
    if (inflated > UINT64_MAX / 2) return UINT64_MAX;
    return inflated + inflated / 1024 + 65536;
}

PngProblem CollectPngChunks(ByteSource& source, const PngHeader& header, std::vector<std::uint8_t>& png)
{
    // Replaces whatever png held.
    png.assign(kSignature.begin(), kSignature.end());
    {
        std::uint8_t ihdr[13];
        // IHDR is rebuilt from the checked header rather than copied from the input.
        const std::uint32_t sides[2] = {header.width, header.height};
        for (int i = 0; i < 2; ++i)
            for (int b = 0; b < 4; ++b) ihdr[4 * i + b] = std::uint8_t(sides[i] >> (24 - 8 * b));
        ihdr[8] = header.bitDepth;
        ihdr[9] = header.colourType;
        ihdr[10] = 0;
        ihdr[11] = 0;
        ihdr[12] = header.interlace;
        PutChunk(png, Tag("IHDR"), ihdr, sizeof ihdr);
    }
    const std::uint64_t largestData = LargestPngImageData(header);
    std::vector<std::uint8_t> small; // PLTE, tRNS: at most 768 bytes by their rules
    DataPieces data(png);
    std::uint32_t paletteEntries = 0;
    bool seenTrns = false;
    enum { BeforeData, InData, AfterData } where = BeforeData;
    for (;;) {
        std::uint8_t head[8];
        if (!source.read(head, 8)) return PngProblem::Damaged;
        const Chunk chunk{BigEndian(head), BigEndian(head + 4)};
        // The length must stay within PNG's limit and the type must be four letters.
        if (chunk.length > kLargestChunk || !IsLetter(head[4]) || !IsLetter(head[5]) || !IsLetter(head[6]) ||
            !IsLetter(head[7]))
            return PngProblem::Damaged;
        // Nothing is set aside for more than the file still holds.
        if (std::uint64_t(chunk.length) + 4 > source.remaining()) return PngProblem::Damaged;
        // A clear bit 5 in the first type letter (uppercase) marks a critical chunk.
        const bool critical = (head[4] & 0x20) == 0;
        if (chunk.type == Tag("IDAT")) {
            // All IDAT chunks must be consecutive. A palette image needs its PLTE before them.
            if (where == AfterData) return PngProblem::Damaged;
            if (header.colourType == 3 && paletteEntries == 0) return PngProblem::Damaged;
            if (where == BeforeData) {
                where = InData;
                // No growth by doubling: the file holds at most this much more.
                const std::uint64_t most = std::min(largestData, source.remaining());
                // Reserves the data plus 12 bytes of head and CRC per piece and 12 more for IEND.
                png.reserve(png.size() + std::size_t(most + (most / kDataPiece + 1) * 12 + 12));
            }
            // data.size() never exceeds largestData, so the subtraction can't wrap.
            if (chunk.length > largestData - data.size()) return PngProblem::TooLarge;
            // The CRC starts with the type bytes, and append continues it over the data.
            std::uint32_t crc = Crc32(0, head + 4, 4);
            std::uint8_t stored[4];
            if (!data.append(source, chunk.length, crc) || !source.read(stored, 4) || crc != BigEndian(stored))
                return PngProblem::Damaged;
            continue;
        }
        // Any chunk after the data ends the run of IDAT chunks.
        if (where == InData) where = AfterData;
        if (chunk.type == Tag("IEND")) {
            if (where == BeforeData || chunk.length != 0 || !CrcMatches(source, head, nullptr, 0)) return PngProblem::Damaged;
            // Deflate writes 258 bytes in no fewer than 2 bits: less data cannot hold the rows.
            if (data.size() == 0 || data.size() < PngInflatedSize(header) / 1040) return PngProblem::Damaged;
            // Closes the last, partly filled piece.
            data.close();
            PutChunk(png, Tag("IEND"), nullptr, 0);
            return PngProblem::None;
        }
        const bool palette = chunk.type == Tag("PLTE");
        const bool transparency = chunk.type == Tag("tRNS");
        if (palette) {
            const std::uint32_t entries = chunk.length / 3;
            // PLTE may appear once, before the data and any tRNS, never in grey images, and must
            // hold 1..256 whole entries. A palette image allows at most 2^depth entries, e.g. 16
            // at depth 4.
            if (where != BeforeData || paletteEntries != 0 || seenTrns || header.colourType == 0 ||
                header.colourType == 4 || chunk.length % 3 != 0 || entries == 0 || entries > 256 ||
                (header.colourType == 3 && entries > (1u << header.bitDepth)))
                return PngProblem::Damaged;
            paletteEntries = entries;
        } else if (critical) {
            return PngProblem::Damaged; // an unknown critical chunk: no decoder may go on
        }
        // Ancillary chunks say nothing about the pixels but tRNS, which only fits before the data.
        const bool keep = palette || (transparency && where == BeforeData && !seenTrns &&
                                      TrnsFits(header, chunk.length, paletteEntries));
        if (!keep) {
            // Skipped chunks move past their data and CRC without checking the CRC.
            if (!source.skip(std::uint64_t(chunk.length) + 4)) return PngProblem::Damaged;
            continue;
        }
        seenTrns = seenTrns || transparency;
        small.resize(chunk.length);
        // Kept chunks have their CRC checked before being written out again.
        if (!source.read(small.data(), chunk.length) || !CrcMatches(source, head, small.data(), chunk.length))
            return PngProblem::Damaged;
        PutChunk(png, chunk.type, small.data(), small.size());
    }
}

bool HasScreenShape(std::int64_t width, std::int64_t height, std::int64_t screenWidth, std::int64_t screenHeight)
{
    // The image may not be smaller than the screen, and a screen with a side under 1 matches
    // nothing.
    if (screenWidth < 1 || screenHeight < 1 || width < screenWidth || height < screenHeight) return false;
    // Some factor s within [(width - 1) / screenWidth, (width + 1) / screenWidth] and the same for
    // the height: the two ranges overlap.
    return (width - 1) * screenHeight <= (height + 1) * screenWidth &&
           (height - 1) * screenWidth <= (width + 1) * screenHeight;
}

} // namespace quillane
