/*
 * Word lists are built into graphs, encoded as bytes, loaded and looked up, to pin down the file
 * format, the refusal of damaged files, the word rules of English, French and Dutch, and the
 * suggestions. Format tests hand bytes straight to DictLoadBytes and inspect the nodes; the others
 * write a file into the scratch folder and go through OcrLoadDictionary, which also sets the
 * language IsInDict works by. The table and the language are global, so one load decides the
 * answers of the steps after it, and the fixture resets the language after each test.
 */
#include "ocr/engine/Dictionary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "ocr/engine/Accents.h"
#include "ocr/engine/DictionaryBuilder.h"
#include "tests/ocr/engine/DictionaryPaths.h"
#include "tests/ocr/engine/OcrTestSupport.h"

namespace lyr {
namespace {

using test::ReportRecorder;

class DictionaryTest : public test::ImagingTest {
protected:
    // The language is reset while the base fixture is still up; without this the next test would
    // start with the language of this one.
    void TearDown() override {
        OcrLoadDictionary(kLanguageNone, nullptr);
        ImagingTest::TearDown();
    }

    // Writes the dictionary of the UTF-8 words for the language into the
    // scratch folder and loads it.
    void UseWords(int language, const std::vector<std::string>& utf8) {
        std::vector<std::string> words;
        for (const std::string& w : utf8) {
            auto word = DictionaryWordFromUtf8(w, language);
            // ASSERT_TRUE leaves only this helper: after a failure here the calling test runs on
            // with whatever dictionary it had before.
            ASSERT_TRUE(word) << w;
            words.push_back(*word);
        }
        // The loader is given only the folder and the language, so the file must carry the name
        // DictionaryFileName gives for that language.
        test::WriteBytes(Path(DictionaryFileName(language)), EncodeWordGraph(BuildWordGraph(words)));
        OcrLoadDictionary(kLanguageNone, nullptr);  // forget what was loaded
        ASSERT_EQ(OcrLoadDictionary(language, m_folder.c_str()), 0);
    }
};

// Lays out one six-byte record: character, flags, then child and sibling as 16-bit links, low byte
// first. Higher link bits are dropped here, so a caller that wants them must put them in flags
// itself: a link of 65,536 is stored as 0, 0.
std::vector<std::uint8_t> Record(std::uint8_t character, std::uint8_t flags, std::uint32_t child, std::uint32_t sibling) {
    return {character, flags, static_cast<std::uint8_t>(child & 0xFF), static_cast<std::uint8_t>(child >> 8 & 0xFF),
            static_cast<std::uint8_t>(sibling & 0xFF), static_cast<std::uint8_t>(sibling >> 8 & 0xFF)};
}

TEST_F(DictionaryTest, LinksKeepTheirHighBitsInTheFlags) {
    // Link 0 means "no link", so record 0 is a placeholder and is not written: 70,002 records
    // become 70,001 six-byte ones and a closing 255.
    std::vector<WordGraphRecord> records(70002);
    // 70,000 is 65,536 + 4,464: the low 16 bits go into the link bytes and the remaining 1 into
    // the flags as 0x02, beside the end-of-word bit 0x01.
    records[1] = {'a', true, 70000, 0};
    // The last record is the root; its child leads to the first letters.
    records[70001] = {0, false, 1, 0};
    const std::vector<std::uint8_t> bytes = EncodeWordGraph(records);
    EXPECT_EQ(bytes[1], 0x02 | 1);
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 4464);
    EXPECT_EQ(bytes.size(), 70001u * 6 + 1);
    EXPECT_EQ(bytes.back(), 255);
    ASSERT_EQ(DictLoadBytes(bytes.data(), bytes.size(), "big"), 0);
    EXPECT_EQ(DictNodes()[1].child, 70000u);
    EXPECT_EQ(DictRoot(), 70001);
}

TEST_F(DictionaryTest, BuiltGraphsAreMinimalAndPointBackwards) {
    const std::vector<WordGraphRecord> records = BuildWordGraph({"cats", "bats", "cat", "bat", "cat"});
    // b, c share the tail a-t(end)-s(end): s, t, a, then c, b and the root.
    EXPECT_EQ(records.size(), 1u + 6u);
    // Links must lead to lower records, with 0 ending a chain, so a walk along a built graph
    // cannot run in a circle.
    for (std::size_t k = 1; k < records.size(); ++k) {
        EXPECT_LT(records[k].child, k);
        EXPECT_LT(records[k].sibling, k);
    }
    const std::vector<std::uint8_t> bytes = EncodeWordGraph(records);
    ASSERT_EQ(DictLoadBytes(bytes.data(), bytes.size(), "cats"), 0);
    for (const char* word : {"cats", "bats", "cat", "bat"}) EXPECT_TRUE(DictHasWord(word, false)) << word;
    EXPECT_FALSE(DictHasWord("ca", false));
    // With true the beginning of a word is enough: "ca" leads on to "cat", while no listed word
    // begins with "cast".
    EXPECT_TRUE(DictHasWord("ca", true));
    EXPECT_FALSE(DictHasWord("cast", true));
}

TEST_F(DictionaryTest, DamagedFilesAreRefusedWholeAndTheOldTableAnswers) {
    // This word is the witness: it stays findable as long as no refused file has touched the
    // table.
    UseWords(kLanguageEnglish, {"house"});
    std::vector<std::uint8_t> tooMany;
    for (int k = 0; k < kMaxDictionaryRecords + 1; ++k) {
        const std::vector<std::uint8_t> r = Record('a', 0, 0, 0);
        tooMany.insert(tooMany.end(), r.begin(), r.end());
    }
    std::vector<std::uint8_t> shortRecord = Record('a', 1, 0, 0);
    // Nine bytes in all: one whole record and half of another.
    shortRecord.insert(shortRecord.end(), {'b', 1, 0});
    std::vector<std::uint8_t> pastTheEnd = Record('a', 1, 0, 0);
    for (std::uint8_t b : Record(0, 0, 3, 0)) pastTheEnd.push_back(b);
    // The child is in range and the sibling bytes read 0, so only the high bits in the flags show
    // that this link is bad.
    std::vector<std::uint8_t> highBitsPastTheEnd = Record('a', 1 | 0x10, 1, 0);  // sibling 65,536 + 0
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"more records than the table holds", tooMany},
        {"a short record", shortRecord},
        {"a child past the records", pastTheEnd},
        {"a sibling past the records by its high bits", highBitsPastTheEnd},
    };
    for (const auto& c : cases) {
        // The recorder's list is shared between cases; emptying it makes the single report
        // expected below this case's own.
        ReportRecorder::Reports().clear();
        test::WriteBytes(Path("french.wdc"), c.bytes);
        // A refused file still gives 0 and the language still changes, so the report is what tells
        // of the refusal. French is asked for again in the next case and must be read again.
        EXPECT_EQ(OcrLoadDictionary(kLanguageFrench, m_folder.c_str()), 0) << c.name;
        EXPECT_EQ(OcrGetLanguage(), kLanguageFrench);
        ASSERT_EQ(ReportRecorder::Reports().size(), 1u) << c.name;
        EXPECT_NE(ReportRecorder::Reports()[0].text.find("french.wdc"), std::string::npos);
        EXPECT_EQ(IsInDict("house", 0), 1) << c.name;
    }
    // Refused means not loaded: the good file is read when it is there.
    UseWords(kLanguageFrench, {"maison"});
    EXPECT_EQ(IsInDict("maison", 0), 1);
    EXPECT_EQ(IsInDict("house", 0), 0);
}

TEST_F(DictionaryTest, TerminatorOnlyAndMissingFilesFindNothingNew) {
    const std::uint8_t terminator = 255;
    ASSERT_EQ(DictLoadBytes(&terminator, 1, "empty"), 0);
    // Root 0 stands for an empty graph, in which a lookup answers -1.
    EXPECT_EQ(DictRoot(), 0);
    EXPECT_EQ(DictFind("a"), -1);
    EXPECT_FALSE(DictFindUnaccented("a"));
    OcrLoadDictionary(kLanguageEnglish, m_folder.c_str());  // no file: nothing read, nothing reported
    EXPECT_EQ(IsInDict("a", 0), 0);
    std::vector<std::string> list;
    EXPECT_EQ(SuggestApprox("ab", list), 0);
    EXPECT_TRUE(ReportRecorder::Reports().empty());
    // An unknown language number gives a nonzero result and leaves no language set, although
    // English was asked for just before.
    EXPECT_NE(OcrLoadDictionary(7, m_folder.c_str()), 0);
    EXPECT_EQ(OcrGetLanguage(), kLanguageNone);
}

TEST_F(DictionaryTest, LinksRunningInCirclesCannotHangALookup) {
    // Record 1 'a' is its own child and sibling; record 2 the root.
    std::vector<std::uint8_t> bytes = Record('a', 0, 1, 1);
    // Both records link within range, so the loader accepts the bytes, and the lookups have to
    // stop by themselves.
    for (std::uint8_t b : Record(0, 0, 1, 0)) bytes.push_back(b);
    bytes.push_back(255);
    ASSERT_EQ(DictLoadBytes(bytes.data(), bytes.size(), "circle"), 0);
    // The same bytes are loaded again as a file because IsInDict knows nothing until a language is
    // set.
    test::WriteBytes(Path("french.wdc"), bytes);
    OcrLoadDictionary(kLanguageFrench, m_folder.c_str());
    // "b" would follow the sibling link for ever, while "aaaa" takes the child link and lands on
    // record 1 again for each letter. No record has the end-of-word bit, so a path is found but no
    // word is.
    EXPECT_EQ(DictFind("b"), -1);
    EXPECT_EQ(DictFind("aaaa"), 1);
    EXPECT_EQ(IsInDict("Aaaaaaaaaaaaaaaaaaa", 0), 0);
    std::vector<std::string> list;
    EXPECT_EQ(SuggestApprox("aaaaaaaaaaaaaaaaaaaaaaaaaaa", list), 0);
}

TEST_F(DictionaryTest, LanguageRulesDecideWhatIsKnown) {
    // French capitals may lack their accents, so "ECOLE" finds école while "ecole" does not.
    // Elsewhere the cases come in pairs that differ in one respect, such as the list, the line end
    // or one letter, to show which rule decides.
    const struct {
        int language;
        std::vector<std::string> words;  // UTF-8
        // The literals are split after an escape because a hex escape takes in all the hex digits
        // that follow: in "\xE9cole" the c would become part of the number.
        const char* word;                // Windows-1252
        // With 1 a trailing hyphen marks a cut word, and the part before it need only begin a
        // listed word.
        int atLineEnd;
        int known;
    } cases[] = {
        {kLanguageFrench, {"école"}, "l'\xE9" "cole", 0, 1},
        {kLanguageFrench, {"il"}, "Qu'il", 0, 1},
        {kLanguageFrench, {"il"}, "lorsqu'il", 0, 1},
        {kLanguageFrench, {"école"}, "ECOLE", 0, 1},
        {kLanguageFrench, {"école"}, "ecole", 0, 0},
        {kLanguageFrench, {"école"}, "\xE9" "co-", 1, 1},
        {kLanguageFrench, {"école"}, "(\xE9" "cole).", 0, 1},
        {kLanguageEnglish, {"john"}, "John's", 0, 1},
        {kLanguageEnglish, {"John"}, "John's", 0, 1},
        {kLanguageEnglish, {"john"}, "Mary's", 0, 0},
        {kLanguageEnglish, {"self", "made"}, "self-made", 0, 1},
        {kLanguageEnglish, {"self", "made"}, "self/made", 0, 1},
        {kLanguageEnglish, {"self"}, "self-mode", 0, 0},
        {kLanguageEnglish, {"ab"}, "-ab", 0, 0},
        {kLanguageEnglish, {"ab"}, "ab-", 0, 0},
        {kLanguageEnglish, {"recognition"}, "recog-", 1, 1},
        {kLanguageEnglish, {"recognition"}, "recog-", 0, 0},
        {kLanguageEnglish, {"recognition"}, "Recog-", 1, 1},
        {kLanguageEnglish, {"house"}, "HOUSE", 0, 1},
        {kLanguageEnglish, {"house"}, "House", 0, 1},
        {kLanguageEnglish, {"NATO"}, "NATO", 0, 1},
        {kLanguageEnglish, {"house"}, "house,", 0, 1},
        {kLanguageEnglish, {"house"}, "'house'", 0, 1},
        {kLanguageEnglish, {"house"}, "[house]:", 0, 1},
        {kLanguageEnglish, {"recognition"}, "Recog.-", 1, 1},
        // A run of dots (a table of contents' leader) is answered at once.
        {kLanguageEnglish, {"house"}, "house.........................................................", 0, 1},
        {kLanguageEnglish, {"house"}, "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((hous", 0, 0},
        {kLanguageFrench, {"école"}, "...................................................................", 0, 0},
        {kLanguageDutch, {"café"}, "caf\xE9", 0, 1},
        {kLanguageDutch, {"café"}, "cafe", 0, 0},
        {kLanguageDutch, {"reëel"}, "re\xEB" "el", 0, 1},
    };
    for (const auto& c : cases) {
        UseWords(c.language, c.words);
        EXPECT_EQ(IsInDict(c.word, c.atLineEnd), c.known) << c.word << " in language " << c.language;
    }
    UseWords(kLanguageEnglish, {"house"});
    OcrLoadDictionary(kLanguageNone, nullptr);
    EXPECT_EQ(IsInDict("house", 0), 0);  // language 0 knows nothing, the table loaded or not
}

TEST_F(DictionaryTest, SuggestionsSpendTheirErrorBudget) {
    // "word" is two letters from "card", over its budget of one. From "harden", "hidden" differs
    // in letters two and three and is allowed, while "burden" differs in letters one and two and
    // is not.
    const struct {
        int language;
        std::vector<std::string> words;
        const char* word;
        std::vector<std::string> suggested;
    } cases[] = {
        // Four letters: one substitution.
        {kLanguageEnglish, {"card", "cord", "bard", "word"}, "card", {"bard", "card", "cord"}},
        // Six letters: two, but never both in the first two letters.
        {kLanguageEnglish, {"garden", "burden", "hidden", "harder"}, "harden", {"garden", "harder", "hidden"}},
        // An apostrophe is a letter outside French: dropping it is no substitution.
        {kLanguageEnglish, {"dont", "don't", "won't"}, "don't", {"don't", "won't"}},
        // French spellings come back with their accents joined.
        {kLanguageFrench, {"côte", "cote"}, "c\xF4te", {"cote", "c\xF4te"}},
    };
    for (const auto& c : cases) {
        UseWords(c.language, c.words);
        // Suggestions are added behind what the list already holds, and the result counts the
        // whole list, hence the + 1 below.
        std::vector<std::string> list{"kept"};
        EXPECT_EQ(SuggestApprox(c.word, list), static_cast<int>(c.suggested.size()) + 1) << c.word;
        ASSERT_EQ(list.at(0), "kept");
        list.erase(list.begin());
        // The order of the suggestions is left open. Characters compare as unsigned, so "cote"
        // sorts before the spelling with \xF4.
        std::sort(list.begin(), list.end());
        EXPECT_EQ(list, c.suggested) << c.word;
    }
}

// The dictionaries the build made: a sample of each list is known, random
// strings are not.
TEST_F(DictionaryTest, BuiltDictionariesKnowTheirListsAndNotNoise) {
    if (std::string(test::kBuiltDictionaryFolder).empty()) GTEST_SKIP() << "no dictionaries built";
    const struct {
        int language;
        const char* list;
        // Measured on the printed form, at one byte per character.
        std::size_t longest;  // longer words may have been left out to fit
    } cases[] = {
        {kLanguageEnglish, test::kAmericanWordList, 100},
        {kLanguageFrench, test::kFrenchWordList, 100},
        {kLanguageDutch, test::kDutchWordList, 10},
    };
    // The fixed seed, with % in place of a library distribution, gives the same noise on every
    // run.
    std::mt19937 random(103);
    for (const auto& c : cases) {
        ASSERT_EQ(OcrLoadDictionary(c.language, test::kBuiltDictionaryFolder), 0);
        // A result of 0 does not prove that the file was read, since a refused one gives 0 too;
        // the root must be there as well.
        ASSERT_GT(DictRoot(), 0) << c.list;
        EXPECT_LE(DictRoot(), kMaxDictionaryRecords);
        std::vector<std::string> words;
        std::ifstream list(c.list);
        for (std::string line; std::getline(list, line);) {
            auto word = DictionaryWordFromUtf8(line, c.language);
            if (!word) continue;
            // The list word is in the dictionary's own form; its accents are joined again because
            // IsInDict takes printed text.
            std::string printed = RecomposeAccents(*word);
            if (printed.size() <= c.longest) words.push_back(printed);
        }
        ASSERT_GT(words.size(), 2000u);
        // Spreads the sample over the whole list. Having more than 2,000 words keeps the step at 1
        // or more and the index in range: 5,000 words give step 2 and a last index of 3,998.
        const std::size_t step = words.size() / 2000;
        int unknown = 0;
        for (std::size_t k = 0; k < 2000; ++k) {
            if (!IsInDict(words[k * step], 0)) {
                ++unknown;
                ADD_FAILURE() << "not known: " << words[k * step] << " (" << c.list << ")";
                // Stops at the sixth miss, so that a broken dictionary does not flood the log.
                if (unknown > 5) break;
            }
        }
        int known = 0;
        for (int k = 0; k < 2000; ++k) {
            std::string noise(8, 'a');
            // Eight random letters allow about 209 billion strings, so hitting a listed word by
            // chance is very unlikely.
            for (char& ch : noise) ch = static_cast<char>('a' + random() % 26);
            known += IsInDict(noise, 0);
        }
        EXPECT_EQ(known, 0) << c.list;
        OcrLoadDictionary(kLanguageNone, nullptr);
    }
}

}  // namespace
}  // namespace lyr
