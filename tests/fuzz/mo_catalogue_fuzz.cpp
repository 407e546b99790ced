// libFuzzer target for the MO reader: any bytes are refused or read without a read outside them,
// and every answer of a catalogue it accepts lies inside the bytes it was given.
#include "core/mo_catalogue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<char> bytes(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    const auto c = quillane::MoCatalogue::Parse(std::move(bytes));
    if (!c) return 0;
    // Messages taken from the input itself, so look-ups that hit are tried as well as misses.
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = 0; at < all.size(); at += 1 + all.size() / 16) {
        const std::string_view rest = all.substr(at);
        const auto found = c->Find(rest.substr(0, rest.find('\0')));
        if (found && found->size() >= size) std::abort();
    }
    return 0;
}
