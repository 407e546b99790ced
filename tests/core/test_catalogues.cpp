/*
 * Reads the gettext catalogues under QUILLANE_PO_DIR with a small PO reader and checks each of the
 * six languages against default.pot, against en_GB.po and against its own message ids. ReadPo
 * collects msgid and msgstr pieces into a map keyed by msgid with a fuzzy flag, and the fixture
 * reads the parameter's file for each test. Directives and Accelerators reduce a text to what an
 * id and its translation must share. One test also reads the compiled .mo under
 * QUILLANE_LOCALE_DIR through MoCatalogue and expects every PO translation back unchanged.
 */
#include "core/mo_catalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The shipped catalogues against the template extracted from the code, and against the rules a
// translation must keep: every message translated, the memo placeholders written out as prose,
// the same printf directives and the same number of accelerators, the language codes untouched.

namespace quillane {
namespace {

const std::vector<std::string> kLanguages = {"nl", "en_CA", "en_GB", "en_US", "fr", "es"};

struct PoEntry {
    std::string msgstr;
    bool fuzzy = false;
};
using PoFile = std::map<std::string, PoEntry>;

// Takes the text between the first quote at or after from and the last quote on the line. \n and
// \t become control characters and any other escaped character stands for itself, so \" gives a
// quote. A malformed line fails the test and yields an empty string.
std::string Unquote(const std::string& line, std::size_t from)
{
    const std::size_t open = line.find('"', from);
    const std::size_t close = line.rfind('"');
    EXPECT_TRUE(open != std::string::npos && close > open) << line;
    if (open == std::string::npos || close <= open) return {};
    std::string out;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (line[i] != '\\' || i + 1 >= close) {
            out += line[i];
            continue;
        }
        const char e = line[++i];
        out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
    }
    return out;
}

// Enough of the PO format for our files: comments, flags, msgid/msgstr with continuation lines.
PoFile ReadPo(const std::string& path)
{
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    PoFile file;
    std::string line, id, str;
    bool fuzzy = false, haveEntry = false;
    // Records whether continuation lines extend the id or the translation.
    enum { None, Id, Str } part = None;
    auto finish = [&] {
        // The header entry has an empty msgid and is left out; a repeated id fails the test
        // instead of quietly replacing the first.
        if (haveEntry && !id.empty()) {
            EXPECT_EQ(file.count(id), 0u) << "twice in " << path << ": " << id;
            file[id] = PoEntry{str, fuzzy};
        }
        id.clear(), str.clear(), fuzzy = false, haveEntry = false, part = None;
    };
    while (std::getline(in, line)) {
        // Obsolete entries are skipped, so their ids neither count as messages nor raise
        // duplicates.
        if (line.rfind("#~", 0) == 0) continue;
        if (line.rfind("#,", 0) == 0) {
            finish();
            fuzzy = line.find("fuzzy") != std::string::npos;
        } else if (line.rfind("msgid ", 0) == 0) {
            // The flag line before this msgid has already closed the previous entry, and finish()
            // would clear fuzzy, so the flag is carried across the call.
            const bool keepFlags = fuzzy;
            if (part == Str) finish();
            fuzzy = keepFlags;
            id = Unquote(line, 5), part = Id, haveEntry = true;
        } else if (line.rfind("msgstr", 0) == 0) {
            str = Unquote(line, 6), part = Str;
        } else if (!line.empty() && line[0] == '"') {
            (part == Id ? id : str) += Unquote(line, 0);
        }
    }
    // The last entry has no following line to close it.
    finish();
    return file;
}

std::string PoPath(const std::string& name) { return std::string(QUILLANE_PO_DIR) + "/" + name; }

// The printf directives of a text, in order ("%%" included, so a lost one shows too).
std::vector<std::string> Directives(const std::string& text)
{
    // Matches a printf conversion with optional flags, width, precision and length; comparing the
    // lists in order catches a directive that is dropped, added or reordered.
    static const std::regex directive(R"(%[-+ #0]*(\*|[0-9]+)?(\.(\*|[0-9]+))?(hh|h|ll|l|L|z|j|t)?[diouxXeEfFgGaAcspn%])");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), directive); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

int Accelerators(const std::string& text)
{
    int n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (i + 1 < text.size() && text[i + 1] == '&') {
            ++i; // "&&" is a literal ampersand
            continue;
        }
        ++n;
    }
    return n;
}

bool IsPlaceholder(const std::string& text)
{
    // regex_match needs the whole text to match, so a sentence that merely contains such a token
    // is not a placeholder.
    static const std::regex placeholder("Memo[0-9]+Line[0-9]+");
    return std::regex_match(text, placeholder);
}

class Catalogue : public ::testing::TestWithParam<std::string> {
protected:
    // Initialised for each test, so every test reads its language's file afresh.
    PoFile po_ = ReadPo(PoPath(GetParam() + ".po"));
};

TEST_P(Catalogue, TranslatesEveryMessageOfTheTemplate)
{
    const PoFile pot = ReadPo(PoPath("default.pot"));
    ASSERT_FALSE(pot.empty());
    for (const auto& [id, unused] : pot) {
        const auto it = po_.find(id);
        ASSERT_NE(it, po_.end()) << GetParam() << " lacks \"" << id << "\"";
        EXPECT_FALSE(it->second.msgstr.empty()) << GetParam() << " leaves \"" << id << "\" untranslated";
        EXPECT_FALSE(it->second.fuzzy) << GetParam() << " has a fuzzy \"" << id << "\"";
    }
}

TEST_P(Catalogue, HoldsTheSameMessagesAsEveryOtherCatalogue)
{
    // Messages that no extraction sees (texts composed at run time) must still be in all six.
    const PoFile reference = ReadPo(PoPath("en_GB.po"));
    // Compared as sets, so a failure prints the ids missing on either side.
    std::set<std::string> mine, theirs;
    for (const auto& [id, e] : po_) mine.insert(id);
    for (const auto& [id, e] : reference) theirs.insert(id);
    EXPECT_EQ(mine, theirs);
}

TEST_P(Catalogue, KeepsDirectivesAndAcceleratorsAndWritesOutPlaceholders)
{
    for (const auto& [id, e] : po_) {
        SCOPED_TRACE(GetParam() + ": \"" + id + "\" -> \"" + e.msgstr + "\"");
        EXPECT_EQ(Directives(e.msgstr), Directives(id));
        EXPECT_EQ(Accelerators(e.msgstr), Accelerators(id));
        EXPECT_EQ(e.msgstr.find('\n'), std::string::npos) << "a memo line must stay one line";
        if (IsPlaceholder(id)) {
            EXPECT_FALSE(IsPlaceholder(e.msgstr));
            // The memo text must be real prose longer than ten characters, not another
            // placeholder.
            EXPECT_GT(e.msgstr.size(), 10u);
        }
    }
}

TEST_P(Catalogue, LeavesTheLanguageCodesAsTheyAre)
{
    // The hidden code list is translated like any list: a translated code would be stored.
    for (const std::string& code : kLanguages) {
        const auto it = po_.find(code);
        ASSERT_NE(it, po_.end()) << code;
        EXPECT_EQ(it->second.msgstr, code);
    }
}

TEST_P(Catalogue, IsCompiledBesideTheProgramAndReadsBackThroughOurReader)
{
    const std::string path = std::string(QUILLANE_LOCALE_DIR) + "/" + GetParam() + "/LC_MESSAGES/default.mo";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    // The whole file goes to Parse as bytes, and every PO entry, not only those from the template,
    // must be found with the same text.
    const auto mo = MoCatalogue::Parse({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    ASSERT_TRUE(mo.has_value()) << path;
    EXPECT_TRUE(mo->sorted());
    for (const auto& [id, e] : po_) {
        const auto found = mo->Find(id);
        ASSERT_TRUE(found.has_value()) << id;
        EXPECT_EQ(std::string(*found), e.msgstr);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Catalogue, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return info.param; });

// Each English catalogue in its own spelling. The licence keeps its original wording everywhere.
struct Spelling {
    const char* code;
    std::vector<const char*> foreign;
};

TEST(Catalogues, EnglishCataloguesUseTheirOwnSpelling)
{
    // Each list holds spellings that catalogue must not use; "dialog " and "dialog." keep their
    // trailing character so "dialogue" does not match them.
    const std::vector<Spelling> table = {
        {"en_US", {"colour", "centimetre", "licence", "dialogue", "programme"}},
        {"en_GB", {"color", "centimeter", "license", "dialog ", "dialog."}},
        {"en_CA", {"color", "centimeter", "license", "programme"}},
    };
    static const std::regex licenceText("Memo3Line[1-6]");
    for (const Spelling& s : table) {
        for (const auto& [id, e] : ReadPo(PoPath(std::string(s.code) + ".po"))) {
            if (std::regex_match(id, licenceText)) continue;
            std::string lower = e.msgstr;
            // Lowercased so capitals cannot hide a spelling; the cast through unsigned char keeps
            // tolower defined for bytes above 127.
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (const char* word : s.foreign)
                EXPECT_EQ(lower.find(word), std::string::npos) << s.code << " writes \"" << word << "\" in: " << e.msgstr;
        }
    }
    // The spellings the American catalogue is known by.
    const PoFile us = ReadPo(PoPath("en_US.po"));
    // at() throws on a missing id, which fails the test instead of reading an empty entry.
    EXPECT_EQ(us.at("Colour&s ").msgstr, "Color&s ");
    EXPECT_EQ(us.at("Centimetre").msgstr, "Centimeter");
    EXPECT_EQ(us.at("&Licence").msgstr, "&License");
    EXPECT_EQ(us.at("Options Dialogue").msgstr, "Options Dialog");
}

} // namespace
} // namespace quillane
