/*
 * Times the settings record in two ways: encoding the built-in defaults and decoding them back in
 * memory, then writing that record to a file in a fresh temporary folder and reading it again. The
 * file benchmark stops with an error if the folder cannot be made or a write fails.
 */
#include "core/defaults_table.h"
#include "core/settings_record.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

using namespace quillane;
namespace fs = std::filesystem;

// What a save and the next start do with the record, without the disk.
void BM_EncodeDecode(benchmark::State& state)
{
    const RulerSettings settings = DefaultSettings(StringTable::Builtin());
    SettingsRecord record{};
    for (auto _ : state) {
        EncodeSettings(settings, record);
        benchmark::DoNotOptimize(record);
        RulerSettings decoded = DecodeSettings(record);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_EncodeDecode);

// One save (temporary file, fsync, rename) and one load of the file.
void BM_WriteRead(benchmark::State& state)
{
    std::string pattern = (fs::temp_directory_path() / "quillane-bench-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, which is why it gets the string's writable buffer;
    // afterwards pattern holds the created folder's path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    const fs::path folder = pattern;
    const fs::path file = folder / "dat";

    SettingsRecord record{};
    EncodeSettings(DefaultSettings(StringTable::Builtin()), record);
    for (auto _ : state) {
        if (!WriteSettingsFile(file, record)) {
            state.SkipWithError("cannot write the settings file");
            // break, not return, so the folder below is still removed.
            break;
        }
        auto read = ReadSettingsFile(file);
        benchmark::DoNotOptimize(read);
    }

    // Removal errors are ignored so that cleanup cannot throw.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_WriteRead)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
