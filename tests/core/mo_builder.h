#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quillane::testing {

// Writes MO files by hand, laid out as msgfmt lays them out (header, two tables, strings), so
// that a test can damage one field at a known place.
struct MoLayout {
    static constexpr std::size_t kCount = 8;
    static constexpr std::size_t kOriginals = 12;
    static constexpr std::size_t kTranslations = 16;
    static constexpr std::size_t kOriginalTable = 28;
};

inline void PutU32(std::vector<char>& out, std::size_t at, std::uint32_t v, bool big)
{
    for (int i = 0; i < 4; ++i) {
        const int shift = big ? 24 - 8 * i : 8 * i;
        out[at + i] = static_cast<char>((v >> shift) & 0xFF);
    }
}

// Messages are written in the order given: sorted input gives what msgfmt gives.
inline std::vector<char> BuildMo(const std::vector<std::pair<std::string, std::string>>& messages,
                                 bool big = false, std::uint32_t revision = 0)
{
    const std::size_t n = messages.size();
    const std::size_t originals = MoLayout::kOriginalTable;
    const std::size_t translations = originals + 8 * n;
    std::size_t strings = translations + 8 * n;
    std::vector<char> out(strings, '\0');
    PutU32(out, 0, 0x950412de, big);
    PutU32(out, 4, revision, big);
    PutU32(out, MoLayout::kCount, static_cast<std::uint32_t>(n), big);
    PutU32(out, MoLayout::kOriginals, static_cast<std::uint32_t>(originals), big);
    PutU32(out, MoLayout::kTranslations, static_cast<std::uint32_t>(translations), big);
    PutU32(out, 20, 0, big); // no hash table
    PutU32(out, 24, static_cast<std::uint32_t>(strings), big);
    auto append = [&](std::size_t entry, const std::string& s) {
        PutU32(out, entry, static_cast<std::uint32_t>(s.size()), big);
        PutU32(out, entry + 4, static_cast<std::uint32_t>(out.size()), big);
        out.insert(out.end(), s.begin(), s.end());
        out.push_back('\0');
    };
    for (std::size_t i = 0; i < n; ++i) append(originals + 8 * i, messages[i].first);
    for (std::size_t i = 0; i < n; ++i) append(translations + 8 * i, messages[i].second);
    return out;
}

// A well-formed catalogue of about `size` bytes whose every entry, in both tables, points at one
// run of size/2 bytes of 'A' and a zero: the costliest file a reader that rescans or rehashes
// aliased strings can be given.
inline std::vector<char> BuildAliasedMo(std::size_t size)
{
    const std::size_t run = size / 2;
    const std::size_t n = (size - run - 1 - MoLayout::kOriginalTable) / 16;
    const std::size_t originals = MoLayout::kOriginalTable;
    const std::size_t translations = originals + 8 * n;
    const std::size_t strings = translations + 8 * n;
    std::vector<char> out(strings + run + 1, 'A');
    out.back() = '\0';
    PutU32(out, 0, 0x950412de, false);
    PutU32(out, 4, 0, false);
    PutU32(out, MoLayout::kCount, static_cast<std::uint32_t>(n), false);
    PutU32(out, MoLayout::kOriginals, static_cast<std::uint32_t>(originals), false);
    PutU32(out, MoLayout::kTranslations, static_cast<std::uint32_t>(translations), false);
    PutU32(out, 20, 0, false);
    PutU32(out, 24, 0, false);
    for (std::size_t i = 0; i < 2 * n; ++i) {
        PutU32(out, originals + 8 * i, static_cast<std::uint32_t>(run), false);
        PutU32(out, originals + 8 * i + 4, static_cast<std::uint32_t>(strings), false);
    }
    return out;
}

} // namespace quillane::testing
