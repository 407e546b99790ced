#include "mo_catalogue.h"

#include <algorithm>

namespace quillane {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::size_t kHeaderSize = 28;
constexpr std::size_t kTableEntrySize = 8;

class Reader {
public:
    Reader(const std::vector<char>& bytes, bool bigEndian) : bytes_(bytes), big_(bigEndian) {}

    // The caller has checked that four bytes lie at `at`.
    std::uint32_t u32(std::size_t at) const
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t b = static_cast<unsigned char>(bytes_[at + (big_ ? i : 3 - i)]);
            v = (v << 8) | b;
        }
        return v;
    }

    // A string of the file: its length and offset, read from a table entry. It is only good when
    // it and its terminating zero lie inside the file. The view ends at the first zero, which
    // drops a plural form after it.
    // The strings of one table together are no longer than the file, as msgfmt writes them: a
    // crafted table that points every entry at one long string would otherwise cost time that
    // grows with the square of the file's size, in the search for zeros, the order check and
    // the hashing alike. `budget` is what the table's strings may still take.
    bool string(std::size_t entryAt, std::uint32_t& offset, std::uint32_t& length, std::uint64_t& budget) const
    {
        const std::uint64_t len = u32(entryAt);
        const std::uint64_t off = u32(entryAt + 4);
        if (off + len >= bytes_.size()) return false;
        if (bytes_[off + len] != '\0') return false;
        if (len > budget) return false;
        budget -= len;
        const char* begin = bytes_.data() + off;
        offset = static_cast<std::uint32_t>(off);
        length = static_cast<std::uint32_t>(std::find(begin, begin + len, '\0') - begin);
        return true;
    }

private:
    const std::vector<char>& bytes_;
    bool big_;
};

bool TableFits(std::uint64_t at, std::uint64_t count, std::size_t size)
{
    return at <= size && count <= (size - at) / kTableEntrySize;
}

} // namespace

std::optional<MoCatalogue> MoCatalogue::Parse(std::vector<char> bytes)
{
    if (bytes.size() < kHeaderSize) return std::nullopt;

    bool big = false;
    if (Reader(bytes, false).u32(0) == kMagic)
        big = false;
    else if (Reader(bytes, true).u32(0) == kMagic)
        big = true;
    else
        return std::nullopt;
    const Reader r(bytes, big);

    if (r.u32(4) != 0) return std::nullopt;
    const std::uint32_t count = r.u32(8);
    const std::uint32_t originals = r.u32(12);
    const std::uint32_t translations = r.u32(16);
    // msgfmt always writes the header entry, so an empty table is no catalogue of its tools.
    if (count == 0) return std::nullopt;
    if (!TableFits(originals, count, bytes.size()) || !TableFits(translations, count, bytes.size()))
        return std::nullopt;

    MoCatalogue c;
    c.entries_.reserve(count);
    std::uint64_t keyBudget = bytes.size();
    std::uint64_t valueBudget = bytes.size();
    for (std::uint32_t i = 0; i < count; ++i) {
        Entry e{};
        if (!r.string(originals + std::size_t{i} * kTableEntrySize, e.keyOffset, e.keyLength, keyBudget))
            return std::nullopt;
        if (!r.string(translations + std::size_t{i} * kTableEntrySize, e.valueOffset, e.valueLength, valueBudget))
            return std::nullopt;
        c.entries_.push_back(e);
    }
    c.bytes_ = std::move(bytes);

    // Strictly increasing keys allow bisection; anything else (a hand-made or foreign file,
    // duplicates) gets a hash index where the first of equal keys wins.
    for (std::size_t i = 1; i < c.entries_.size() && c.sorted_; ++i)
        c.sorted_ = c.key(c.entries_[i - 1]) < c.key(c.entries_[i]);
    if (!c.sorted_) {
        c.index_.reserve(c.entries_.size());
        for (std::uint32_t i = 0; i < c.entries_.size(); ++i) c.index_.emplace(c.key(c.entries_[i]), i);
    }
    return c;
}

std::optional<std::string_view> MoCatalogue::Find(std::string_view message) const
{
    // The empty message names the catalogue's header, which is no translation.
    if (message.empty()) return std::nullopt;

    const Entry* found = nullptr;
    if (sorted_) {
        const auto it = std::lower_bound(entries_.begin(), entries_.end(), message,
                                         [this](const Entry& e, std::string_view m) { return key(e) < m; });
        if (it != entries_.end() && key(*it) == message) found = &*it;
    } else {
        const auto it = index_.find(message);
        if (it != index_.end()) found = &entries_[it->second];
    }
    if (!found || found->valueLength == 0) return std::nullopt;
    return value(*found);
}

} // namespace quillane
