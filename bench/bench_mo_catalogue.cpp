#include "core/mo_catalogue.h"
#include "mo_builder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace quillane;
using Messages = std::vector<std::pair<std::string, std::string>>;

void Put(std::vector<char>& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An MO file laid out as msgfmt writes it, from messages in the order given.
std::vector<char> Build(const Messages& m)
{
    const std::size_t n = m.size(), originals = 28, translations = originals + 8 * n;
    std::vector<char> out(translations + 8 * n, '\0');
    Put(out, 0, 0x950412de);
    Put(out, 8, static_cast<std::uint32_t>(n));
    Put(out, 12, static_cast<std::uint32_t>(originals));
    Put(out, 16, static_cast<std::uint32_t>(translations));
    auto append = [&](std::size_t entry, const std::string& s) {
        Put(out, entry, static_cast<std::uint32_t>(s.size()));
        Put(out, entry + 4, static_cast<std::uint32_t>(out.size()));
        out.insert(out.end(), s.begin(), s.end());
        out.push_back('\0');
    };
    for (std::size_t i = 0; i < n; ++i) append(originals + 8 * i, m[i].first);
    for (std::size_t i = 0; i < n; ++i) append(translations + 8 * i, m[i].second);
    return out;
}

// Interface-like messages: short captions and a few long help lines.
Messages MakeMessages(int count, bool sorted)
{
    Messages m;
    for (int i = 0; i < count; ++i) {
        std::string id = (i % 10 == 0 ? "Memo" + std::to_string(i) + "Line1" : "Change the colour of item " + std::to_string(i));
        m.emplace_back(id, "Traduction " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 7) * 20, 'x'));
    }
    if (sorted) std::sort(m.begin(), m.end());
    else std::reverse(m.begin(), m.end());
    return m;
}

// One look-up of every message, as a full retranslation of the dialog does.
void BM_FindAll(benchmark::State& state)
{
    const Messages m = MakeMessages(static_cast<int>(state.range(0)), state.range(1) != 0);
    const auto c = MoCatalogue::Parse(Build(m));
    for (auto _ : state) {
        for (const auto& [id, text] : m) benchmark::DoNotOptimize(c->Find(id));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(m.size()));
    state.SetLabel(state.range(1) ? "sorted (bisection)" : "unsorted (hash index)");
}
BENCHMARK(BM_FindAll)->Args({100, 1})->Args({100, 0})->Args({5000, 1})->Args({5000, 0});

// A miss costs as much as a hit: most texts of a window have no translation in some catalogue.
void BM_FindMissing(benchmark::State& state)
{
    const auto c = MoCatalogue::Parse(Build(MakeMessages(100, true)));
    for (auto _ : state) benchmark::DoNotOptimize(c->Find("Not a message of this catalogue"));
}
BENCHMARK(BM_FindMissing);

// Checking and indexing a whole file, as a language switch does once.
void BM_Parse(benchmark::State& state)
{
    const std::vector<char> bytes = Build(MakeMessages(static_cast<int>(state.range(0)), state.range(1) != 0));
    for (auto _ : state) {
        auto c = MoCatalogue::Parse(bytes);
        benchmark::DoNotOptimize(c);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_Parse)->Args({100, 1})->Args({5000, 1})->Args({5000, 0});

// A crafted file whose every entry names one string of half its size: the reader must refuse it
// in time linear in its size, up to the 16 MB a catalogue may have.
void BM_ParseAliased(benchmark::State& state)
{
    const std::vector<char> bytes = quillane::testing::BuildAliasedMo(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto c = MoCatalogue::Parse(bytes);
        benchmark::DoNotOptimize(c);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseAliased)->RangeMultiplier(4)->Range(64 << 10, 16 << 20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
