#include "core/mo_catalogue.h"
#include "mo_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace quillane {
namespace {

using testing::BuildMo;
using testing::MoLayout;
using testing::PutU32;
using Messages = std::vector<std::pair<std::string, std::string>>;

std::vector<char> ReadFixture(const char* name)
{
    std::ifstream in(std::string(MO_FIXTURE_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Found(const MoCatalogue& c, std::string_view message)
{
    const auto t = c.Find(message);
    return t ? std::string(*t) : std::string("<none>");
}

const Messages kSorted = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Border", "Bord"},
    {"Horizontal", "Horizontale"},
    {"Tick", "Graduation"},
    {"Vertical", "Verticale"},
};

// ---- Catalogues as msgfmt writes them ----------------------------------------------------------

class MsgfmtFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(MsgfmtFixture, FindsEveryTranslationAndNothingElse)
{
    const auto c = MoCatalogue::Parse(ReadFixture(GetParam()));
    ASSERT_TRUE(c.has_value());
    EXPECT_TRUE(c->sorted());
    EXPECT_EQ(Found(*c, "&Options..."), "&Options…");
    EXPECT_EQ(Found(*c, "Centimetre"), "Centimètre");
    EXPECT_EQ(Found(*c, "Memo2Line1"), "Réglez l’étalonnage jusqu’à ce qu’une règle posée sur l’écran coïncide.");
    EXPECT_EQ(Found(*c, "Version "), "Version ");
    // A plural entry is found by its singular and gives its first form.
    EXPECT_EQ(Found(*c, "one file"), "un fichier");
    // Look-ups are exact: no prefix, no trimming, no case folding, no header for "".
    EXPECT_EQ(Found(*c, "Version"), "<none>");
    EXPECT_EQ(Found(*c, "centimetre"), "<none>");
    EXPECT_EQ(Found(*c, "Centimetre "), "<none>");
    EXPECT_EQ(Found(*c, ""), "<none>");
    // msgfmt leaves out messages without a translation.
    EXPECT_EQ(Found(*c, "Untranslated here"), "<none>");
    EXPECT_EQ(Found(*c, "Memo2Line1\n"), "<none>");
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, MsgfmtFixture, ::testing::Values("little.mo", "big.mo"));

TEST(MoCatalogue, EveryProperPrefixOfARealFileIsNoCatalogue)
{
    const std::vector<char> whole = ReadFixture("little.mo");
    ASSERT_TRUE(MoCatalogue::Parse(whole).has_value());
    for (std::size_t n = 0; n < whole.size(); ++n) {
        // A fresh buffer of exactly n bytes, so a read past it is a sanitizer report.
        std::vector<char> prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(MoCatalogue::Parse(std::move(prefix)).has_value()) << n << " bytes";
    }
}

// ---- Hand-built files ------------------------------------------------------------------------

TEST(MoCatalogue, BothByteOrdersOfTheSameMessagesReadAlike)
{
    for (const bool big : {false, true}) {
        const auto c = MoCatalogue::Parse(BuildMo(kSorted, big));
        ASSERT_TRUE(c.has_value()) << big;
        EXPECT_EQ(c->size(), kSorted.size());
        for (const auto& [id, text] : kSorted) {
            if (!id.empty()) {
                EXPECT_EQ(Found(*c, id), text) << id;
            }
        }
    }
}

TEST(MoCatalogue, UnsortedAndDuplicateTablesAreIndexedFirstEntryFirst)
{
    const Messages unsorted = {
        {"Vertical", "Verticale"}, {"", "header"}, {"Border", "Bord"}, {"Tick", "Graduation"}, {"Border", "Cadre"},
    };
    const auto c = MoCatalogue::Parse(BuildMo(unsorted));
    ASSERT_TRUE(c.has_value());
    EXPECT_FALSE(c->sorted());
    EXPECT_EQ(Found(*c, "Vertical"), "Verticale");
    EXPECT_EQ(Found(*c, "Border"), "Bord");
    EXPECT_EQ(Found(*c, "Tick"), "Graduation");
    EXPECT_EQ(Found(*c, "Horizontal"), "<none>");
    EXPECT_EQ(Found(*c, ""), "<none>");
}

TEST(MoCatalogue, ATranslationSurvivesAMoveOfTheCatalogue)
{
    auto parsed = MoCatalogue::Parse(BuildMo({{"b", "B"}, {"a", "A"}}));
    ASSERT_TRUE(parsed.has_value());
    MoCatalogue moved = std::move(*parsed);
    EXPECT_EQ(Found(moved, "a"), "A");
    EXPECT_EQ(Found(moved, "b"), "B");
}

TEST(MoCatalogue, AnEmptyTranslationIsNoTranslation)
{
    const auto c = MoCatalogue::Parse(BuildMo({{"", "h"}, {"Empty", ""}, {"Full", "Plein"}}));
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(Found(*c, "Empty"), "<none>");
    EXPECT_EQ(Found(*c, "Full"), "Plein");
}

// Each row damages a good file in one way; none of them is a catalogue.
struct Damage {
    const char* name;
    void (*apply)(std::vector<char>& mo, bool big);
};

std::size_t StringEntry(std::size_t table, int index) { return table + 8 * static_cast<std::size_t>(index); }

const Damage kDamages[] = {
    {"empty file", [](std::vector<char>& mo, bool) { mo.clear(); }},
    {"truncated header", [](std::vector<char>& mo, bool) { mo.resize(27); }},
    {"header only", [](std::vector<char>& mo, bool) { mo.resize(28); }},
    {"wrong magic", [](std::vector<char>& mo, bool) { mo[0] ^= 1; }},
    {"revision 1", [](std::vector<char>& mo, bool big) { PutU32(mo, 4, 1, big); }},
    {"major revision 1", [](std::vector<char>& mo, bool big) { PutU32(mo, 4, 0x10000, big); }},
    {"zero strings", [](std::vector<char>& mo, bool big) { PutU32(mo, MoLayout::kCount, 0, big); }},
    {"count past the end", [](std::vector<char>& mo, bool big) { PutU32(mo, MoLayout::kCount, 1000, big); }},
    {"count that overflows", [](std::vector<char>& mo, bool big) { PutU32(mo, MoLayout::kCount, 0xFFFFFFFF, big); }},
    {"original table past the end",
     [](std::vector<char>& mo, bool big) { PutU32(mo, MoLayout::kOriginals, static_cast<std::uint32_t>(mo.size()), big); }},
    {"translation table past the end",
     [](std::vector<char>& mo, bool big) { PutU32(mo, MoLayout::kTranslations, 0xFFFFFFF0, big); }},
    {"string offset past the end",
     [](std::vector<char>& mo, bool big) { PutU32(mo, StringEntry(MoLayout::kOriginalTable, 2) + 4, 0x7FFFFFFF, big); }},
    {"string length past the end",
     [](std::vector<char>& mo, bool big) { PutU32(mo, StringEntry(MoLayout::kOriginalTable, 2), 0x10000, big); }},
    {"offset plus length wraps",
     [](std::vector<char>& mo, bool big) {
         PutU32(mo, StringEntry(MoLayout::kOriginalTable, 1), 0xFFFFFFFF, big);
         PutU32(mo, StringEntry(MoLayout::kOriginalTable, 1) + 4, 0x10, big);
     }},
    {"last translation without terminator", [](std::vector<char>& mo, bool) { mo.back() = 'x'; }},
    {"last translation's terminator cut off", [](std::vector<char>& mo, bool) { mo.pop_back(); }},
    {"original not terminated where its length says",
     [](std::vector<char>& mo, bool big) {
         // "Border" said to be 7 bytes long: the byte after them is the next string's first.
         PutU32(mo, StringEntry(MoLayout::kOriginalTable, 1), 7, big);
     }},
};

TEST(MoCatalogue, DamagedFilesAreNoCatalogue)
{
    for (const bool big : {false, true}) {
        for (const Damage& d : kDamages) {
            std::vector<char> mo = BuildMo(kSorted, big);
            ASSERT_TRUE(MoCatalogue::Parse(mo).has_value());
            d.apply(mo, big);
            mo.shrink_to_fit();
            EXPECT_FALSE(MoCatalogue::Parse(std::move(mo)).has_value()) << d.name << (big ? " (big)" : " (little)");
        }
    }
}

// Entries that all name one long string: read as msgfmt never writes them, such a table costs
// time growing with the square of the file, so it is no catalogue.
TEST(MoCatalogue, TablesWhoseStringsOutgrowTheFileAreNoCatalogue)
{
    for (const std::size_t size : {std::size_t{4096}, std::size_t{1} << 20}) {
        std::vector<char> mo = testing::BuildAliasedMo(size);
        ASSERT_EQ(mo.back(), '\0');
        EXPECT_FALSE(MoCatalogue::Parse(std::move(mo)).has_value()) << size;
    }
}

// Sharing strings is fine while a table's strings together still fit in the file.
TEST(MoCatalogue, ASharedStringWithinTheFilesSizeIsRead)
{
    std::vector<char> mo = BuildMo({{"", "h"}, {"Border", "Bord"}, {"Tick", "Graduation"}});
    // The third translation's table entry (length, offset) copied from the second's.
    const std::size_t translations = MoLayout::kOriginalTable + 8 * 3;
    std::copy_n(mo.begin() + static_cast<std::ptrdiff_t>(StringEntry(translations, 1)), 8,
                mo.begin() + static_cast<std::ptrdiff_t>(StringEntry(translations, 2)));
    const auto c = MoCatalogue::Parse(std::move(mo));
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(Found(*c, "Border"), "Bord");
    EXPECT_EQ(Found(*c, "Tick"), "Bord");
}

// Random damage to a real file, a bounded number of times with a fixed seed: the reader either
// refuses the file or answers look-ups from inside its buffer (the sanitizers watch the reads).
TEST(MoCatalogue, RandomlyDamagedFilesNeverReadOutsideTheirBytes)
{
    const std::vector<std::vector<char>> seeds = {ReadFixture("little.mo"), ReadFixture("big.mo"),
                                                  BuildMo(kSorted, false), BuildMo(kSorted, true)};
    const std::vector<std::string> probes = {"",       "Border",     "Tick",     "Centimetre",
                                             "Opaque", "Memo2Line1", "one file", std::string(300, 'x')};
    std::mt19937 random(20240611);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::vector<char> mo = seeds[static_cast<std::size_t>(round) % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % mo.size();
            switch (random() % 4) {
            case 0: mo[at] = static_cast<char>(random()); break;
            case 1: mo[at] ^= static_cast<char>(1u << (random() % 8)); break;
            case 2: // a header or table word set to something extreme
                if (at + 4 <= mo.size() && at < 28 + 8 * 16) {
                    const std::uint32_t values[] = {0, 1, 0x7FFFFFFF, 0xFFFFFFFF, static_cast<std::uint32_t>(mo.size()),
                                                    static_cast<std::uint32_t>(random())};
                    PutU32(mo, at & ~std::size_t{3}, values[random() % 6], random() % 2 == 0);
                }
                break;
            default: mo.resize(at); if (mo.empty()) mo.push_back('\0'); break;
            }
        }
        mo.shrink_to_fit();
        const std::size_t size = mo.size();
        const auto c = MoCatalogue::Parse(std::move(mo));
        if (!c) continue;
        ++accepted;
        for (const std::string& p : probes) {
            const auto t = c->Find(p);
            if (t) {
                EXPECT_LT(t->size(), size);
            }
        }
    }
    // Single flipped bits in string bytes keep a file valid, so some damaged files are read.
    EXPECT_GT(accepted, 0);
}

} // namespace
} // namespace quillane
