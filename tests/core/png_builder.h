#pragma once

// PNG files put together chunk by chunk, with the image data in deflate's stored blocks: every
// byte of the file is the test's choice, and no zlib is needed to write it.

#include "core/png_chunks.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace quillane::testing {

using Bytes = std::vector<std::uint8_t>;

inline void PutU32(Bytes& out, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(v >> s));
}

// One chunk with its CRC; `crcOffset` spoils the CRC when not 0.
inline Bytes Chunk(const std::string& type, const Bytes& data, std::uint32_t crcOffset = 0)
{
    Bytes out;
    PutU32(out, std::uint32_t(data.size()));
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    PutU32(out, Crc32(0, out.data() + 4, data.size() + 4) + crcOffset);
    return out;
}

inline Bytes Signature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}; }

inline Bytes Ihdr(std::uint32_t width, std::uint32_t height, std::uint8_t depth = 8, std::uint8_t colourType = 6,
                  std::uint8_t interlace = 0)
{
    Bytes data;
    PutU32(data, width);
    PutU32(data, height);
    data.insert(data.end(), {depth, colourType, 0, 0, interlace});
    return Chunk("IHDR", data);
}

// A zlib stream of stored blocks holding `raw`.
inline Bytes Stored(const Bytes& raw)
{
    Bytes out{0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        out.push_back(at + n == raw.size() ? 1 : 0);
        out.insert(out.end(), {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(~n), std::uint8_t(~n >> 8)});
        out.insert(out.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutU32(out, b << 16 | a);
    return out;
}

// The image data of a width x height RGBA picture, every row unfiltered, in `pieces` IDAT chunks.
inline Bytes Idat(std::uint32_t width, std::uint32_t height, int pieces = 1)
{
    Bytes raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        for (std::uint32_t x = 0; x < 4 * width; ++x) raw.push_back(std::uint8_t(x * 7 + y * 3));
    }
    const Bytes z = Stored(raw);
    Bytes out;
    for (int i = 0; i < pieces; ++i) {
        const std::size_t from = z.size() * i / pieces, to = z.size() * (i + 1) / pieces;
        const Bytes piece(z.begin() + from, z.begin() + to);
        const Bytes c = Chunk("IDAT", piece);
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

inline Bytes Iend() { return Chunk("IEND", {}); }

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace quillane::testing
