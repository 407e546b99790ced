#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillane {

// A GNU gettext message catalogue (MO file, revision 0, either byte order), read from bytes the
// caller has loaded. The bytes come from outside the program, so every offset and length is
// checked before it is used; a file that fails any check is no catalogue at all.
// Plural forms and contexts are not looked at: a look-up matches a whole message exactly.
class MoCatalogue {
public:
    // No catalogue when the bytes are not a well-formed MO file.
    static std::optional<MoCatalogue> Parse(std::vector<char> bytes);

    // The translation of `message`, or nothing when the catalogue has none (or an empty one).
    // The view stays valid as long as this catalogue lives.
    std::optional<std::string_view> Find(std::string_view message) const;

    // Messages in the file, the header entry included.
    std::size_t size() const { return entries_.size(); }
    // Whether the file's table is in byte order (as msgfmt writes it), so look-ups bisect it.
    bool sorted() const { return sorted_; }

    MoCatalogue(MoCatalogue&&) noexcept = default;
    MoCatalogue& operator=(MoCatalogue&&) noexcept = default;
    MoCatalogue(const MoCatalogue&) = delete;
    MoCatalogue& operator=(const MoCatalogue&) = delete;

private:
    struct Entry {
        std::uint32_t keyOffset;
        std::uint32_t keyLength;
        std::uint32_t valueOffset;
        std::uint32_t valueLength;
    };

    MoCatalogue() = default;
    std::string_view key(const Entry& e) const { return {bytes_.data() + e.keyOffset, e.keyLength}; }
    std::string_view value(const Entry& e) const { return {bytes_.data() + e.valueOffset, e.valueLength}; }

    // Moving a vector keeps its buffer, so the views in index_ survive a move of the catalogue.
    std::vector<char> bytes_;
    std::vector<Entry> entries_;
    bool sorted_ = true;
    // Built once, only for a file whose table is not sorted.
    std::unordered_map<std::string_view, std::uint32_t> index_;
};

} // namespace quillane
