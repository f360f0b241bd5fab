// Engraved pages recognised with Text on through the real page entry,
// localizer and text driver: the tempo word, the repeat words, the title,
// the composer and every verse end up in the score, each syllable on the
// note the engraving's source gives it.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "model/elements/ChordElements.h"
#include "model/elements/TaggedElements.h"
#include "model/score/DocumentSettings.h"
#include "model/score/EditScore.h"
#include "notation/layout/TextBlock.h"
#include "ocr/TextRecognitionContext.h"
#include "ocr/TextRecognitionDriver.h"
#include "ocr/engine/Dictionary.h"
#include "ocr/placement/ScoreTextPlacement.h"
#include "recognition/analysis/RecognitionOptions.h"
#include "recognition/localizer/RecognitionHooks.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "tests/ocr/engine/DictionaryPaths.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

constexpr std::size_t kOptionWordAt = 42;  // the recognition options of the document settings

// The page driver's last call and the words symbol recognition asks for,
// answered as the program answers them.
class PlacingHooks : public RecognitionHooks {
public:
    void RecognizePageText(ScoreData data, int row, const RlePageImage& rows) override {
        RecognizeScoreText(data, row, rows);
    }
    bool TextWordInRect(const RECT& rect, RECT& box, char* text, int length) override {
        return TextRecFindWordInRect(rect, &box, text, length) != 0;
    }
};

// What the score holds after the page: the texts, tempo indices and repeat
// kinds of all staves, and the lyrics of the chords of the systems' n-th
// staves, chord by chord through the page.
struct PlacedPage {
    std::vector<std::string> texts;
    std::vector<int> tempos;
    std::vector<int> repeats;
    std::vector<std::vector<std::string>> lyrics;  // staff of the systems, chord

    // Line n of each chord's lyric on the systems' staff.
    std::vector<std::string> Verse(std::size_t staff, int n) const {
        std::vector<std::string> verse;
        if (staff >= lyrics.size()) return verse;
        for (const std::string& lyric : lyrics[staff]) {
            std::string line;
            CTextBlock::GetLine(CStringItem(lyric), &line, n);
            verse.push_back(line);
        }
        return verse;
    }
    int Verses(std::size_t staff) const {
        int most = 0;
        if (staff < lyrics.size())
            for (const std::string& lyric : lyrics[staff]) most = std::max(most, CTextBlock::GetLineCount(CStringItem(lyric)));
        return most;
    }
};

std::string PlainText(const char* runs) {
    std::string text = runs != nullptr ? runs : "";
    return text.size() >= 2 && text[0] == kRunMarker ? text.substr(2) : text;
}

PlacedPage ReadPlaced(CEMFScore& score, ScoreData data) {
    PlacedPage placed;
    constexpr int row = kScratchRow;
    EmfResetCursor(data, row);
    if (EmfSeekPart(data, row, 0) == 0 || EmfSeekPage(data, row, EmfPageCount(data, row) - 1) == 0) return placed;
    for (int system = 0; EmfSeekSystem(data, row, system == 0 ? 0 : kSeekNext) > 0; ++system) {
        for (int staff = 0; staff < EmfStaffCount(data, row) && EmfSeekStaff(data, row, staff) > 0; ++staff) {
            if (static_cast<int>(placed.lyrics.size()) <= staff) placed.lyrics.resize(static_cast<std::size_t>(staff) + 1);
            const StaffStreamView view(EmfCurrentStaffBlock(data, row));
            for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
                const std::uint32_t tag = view.TagAt(at);
                const std::span<const std::uint8_t> record = view.Stream().subspan(static_cast<std::size_t>(at));
                if (tag == tag::kTemp) placed.tempos.push_back(GetField(record, rec::temp::kIndex));
                if (tag == tag::kRepe) placed.repeats.push_back(GetField(record, rec::repe::kKind));
                if (tag == tag::kText) placed.texts.push_back(PlainText(CTextElement(&score, row, at).GetText()));
                if (tag != tag::kVrte) continue;
                const char* lyric = CVrteElement(&score, row, at).GetLyric();
                placed.lyrics[static_cast<std::size_t>(staff)].emplace_back(lyric != nullptr ? lyric : "");
            }
        }
        EmfReleaseStaff(data, row);
    }
    return placed;
}

std::vector<std::string> Split(const std::string& words) {
    std::istringstream in(words);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// Of the syllables the source gives the notes in order, how many stand on
// their note (a chord the source leaves without a syllable counts for none).
int SyllablesInPlace(const std::vector<std::string>& placed, const std::vector<std::string>& expected) {
    int right = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The verse's chords count from the first note; later ones may have none.
        if (i < placed.size() && !expected[i].empty() && placed[i] == expected[i]) ++right;
    }
    return right;
}

// A verse as one line, an empty syllable as "_".
std::string Joined(const std::vector<std::string>& verse) {
    std::string line;
    for (const std::string& syllable : verse) line += (line.empty() ? "" : " ") + (syllable.empty() ? "_" : syllable);
    return line;
}

bool Holds(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts)
        if (t.find(text) != std::string::npos) return true;
    return false;
}

class EngravedPlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousDriver = InstallTextRecognition();
        m_previousHooks = RecognitionSlot().Set(&m_hooks);
        SetTextDictionaryFolder(kBuiltDictionaryFolder);
    }
    void TearDown() override {
        RecognitionSlot().Set(m_previousHooks);
        TextRecognitionSlot().Set(m_previousDriver);
        SetTextDictionaryFolder(".");
        OcrLoadDictionary(0, nullptr);
    }

    PlacingHooks m_hooks;
    RecognitionHooks* m_previousHooks = nullptr;
    TextRecognitionHooks* m_previousDriver = nullptr;
};

const char* const kVerseOne = "The sun goes down on hill and tree the birds are still and so are we good night";
const char* const kVerseTwo = "The stars come out and light the sea the wind is low and all is well now rest";

// Where the engine reads a word wrong the case records what is placed. A
// turned page the page entry hands back is levelled as the program levels
// it, by the image layer's three shears. On the 200-dpi Bookman page and the
// page turned by 1 degree the dynamics pass takes the "g" of "Berg" for a p;
// the word read there drops it, so the composer is placed. On the Bookman
// copy turned by 1 degree every word read stands on its note; the syllables
// missed are read as "Thc", "arc" and "welt", and the second "is" is read
// but left out of the page's words: no letter of it scores 60 (i 51, s 59),
// so its confidence is 50. On the page turned by 2 degrees the composer
// stands in a web of specks that zone detection keeps for the letters in
// it. On the Bookman page turned by 2 degrees the stem search may take the
// "g" of "Song" for a stemmed head eight ledger lines above the voice's
// staff; lying in a word the engine read, without the ledger lines, it is
// not written, so the voice keeps its 18 chords and the title its place.
// What that page loses is lost in the reading: "hill" (h 58, i 0, l 46,
// l 65: confidence 58) and the second "is" (i 38, s 32: 50) are read but
// left out for their letters' scores, "still" is read "stm" and "light"
// "tight". On the page turned by -2 degrees the half note on the top line
// shows a hole wider than the head is tall; it is one of the 18 chords. A
// page turned by half a degree is not handed back: it is read as it is.
TEST_F(EngravedPlacementTest, TheTextPagesWordsAreInTheScore) {
    struct Case {
        const char* file;
        double degrees;
        int syllables;    // at least, of the 36 of both verses on their notes
        bool tempo;       // "Andante"
        int repeat;       // the kind of the one repeat sign
        bool title;       // "Evening Song"
        bool composer;    // "Anna Berg"
        bool twoVerses;
    };
    const Case cases[] = {
        {"score_texts.tif", 0.0, 36, true, 3, true, true, true},
        {"score_texts-200.tif", 0.0, 36, true, 3, true, true, true},
        {"score_texts_bookman.tif", 0.0, 36, true, 3, true, true, true},
        {"score_texts_bookman-200.tif", 0.0, 36, true, 3, true, true, true},
        {"score_texts.tif", 1.0, 36, true, 3, true, true, true},
        {"score_texts.tif", 2.0, 36, true, 3, true, true, true},
        {"score_texts.tif", -2.0, 36, true, 3, true, true, true},
        {"score_texts.tif", -0.5, 36, true, 3, true, true, true},
        {"score_texts.tif", 2.5, 36, true, 3, true, true, true},
        {"score_texts_bookman.tif", 1.0, 32, true, 3, true, true, true},
        {"score_texts_bookman.tif", 2.0, 32, true, 3, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " turned " << c.degrees);
        const EngravedPage source(c.file, c.degrees);
        ASSERT_NE(source.Page(), nullptr);
        RecognitionHarness harness;
        harness.LevelAsTheProgram(true);
        harness.ReadText(true, 1);
        CEMFEditScore score(harness.Header(), harness.Data());
        const PageRecognition page = harness.Recognize(*source.Page());
        ASSERT_NE(page.result, 0);
        const PlacedPage placed = ReadPlaced(score, harness.Data());
        EXPECT_EQ(placed.tempos, c.tempo ? std::vector<int>{4} : std::vector<int>{});
        EXPECT_EQ(placed.repeats, std::vector<int>{c.repeat});
        if (c.title) {
            EXPECT_TRUE(Holds(placed.texts, "Evening Song"));
        }
        if (c.composer) {
            EXPECT_TRUE(Holds(placed.texts, "Anna Berg"));
        }
        const int right = SyllablesInPlace(placed.Verse(0, 0), Split(kVerseOne)) +
                          SyllablesInPlace(placed.Verse(0, 1), Split(kVerseTwo));
        std::cout << c.file << " turned " << c.degrees << ": " << right << " of 36 syllables on their notes\n";
        if (right < 36) std::cout << "  read: " << Joined(placed.Verse(0, 0)) << " / " << Joined(placed.Verse(0, 1)) << "\n";
        EXPECT_GE(right, c.syllables);
        if (c.twoVerses) {
            EXPECT_EQ(placed.Verses(0), 2);
        }
        // A chord too many shifts every syllable after it off its note.
        EXPECT_EQ(placed.lyrics.empty() ? 0 : placed.lyrics[0].size(), 18U) << "the voice's chords";
        EXPECT_EQ(placed.Verses(1), 0) << "the cello has no words";
    }
}

// The corpus song's one verse under the systems' only staff, chord by chord:
// the rest after "on" has no syllable. The engine reads "morn -- ing" as one
// word "morning", which stands on "morn"'s note, also on the copy turned by
// 1 and 2 degrees (levelled as the program levels them). On the copy turned
// by 2.2 degrees the staff pass finds only a piece of the stave; the page is
// handed back for that and read level. There the narrow gap before "light"
// is not seen as one, "morninglight" stands on "morn"'s note, and "light"'s
// note has no syllable. On the copy turned by -2 degrees the stem of "sing"
// steps a column aside below its head and back into the head's edge; the
// chord is found and the verse stands whole. The copy turned by half a
// degree is read as it is, unlevelled. On the copies turned by -1.5 and -2.5
// degrees the last half note's stem, its head's edge carrying its line on to
// the bottom line, is no barline: "sweet" keeps its chord; on the first the
// engine reads "up" as "tip".
TEST_F(EngravedPlacementTest, TheSongsVerseStandsUnderItsNotes) {
    struct Case {
        const char* file;
        double degrees;
        int syllables;    // at least, of the 17 on their notes
        bool wholeVerse;  // every chord as the source has it, the rests' empty too
    };
    const Case cases[] = {
        {"corpus/song.tif", 0.0, 17, true},
        {"corpus/song-200.tif", 0.0, 17, true},
        {"corpus/song.tif", 1.0, 17, true},
        {"corpus/song.tif", 2.0, 17, true},
        {"corpus/song.tif", 2.2, 15, false},
        {"corpus/song.tif", -2.0, 17, true},
        {"corpus/song.tif", 0.5, 17, true},
        {"corpus/song.tif", 1.5, 17, true},
        {"corpus/song.tif", -1.5, 16, false},
        {"corpus/song.tif", -2.5, 17, true},
    };
    std::vector<std::string> expected =
        Split("Sing a song of morning _ light up on _ the hill, sing it soft and low and sweet");
    for (std::string& syllable : expected)
        if (syllable == "_") syllable.clear();
    const std::uint16_t options = DocumentSettings().Word(kOptionWordAt);
    DocumentSettings().SetWord(kOptionWordAt, options | kRecognizeLyrics);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " turned " << c.degrees);
        const EngravedPage source(c.file, c.degrees);
        RecognitionHarness harness;
        harness.LevelAsTheProgram(true);
        harness.ReadText(true, 1);
        CEMFEditScore score(harness.Header(), harness.Data());
        const bool read = source.Page() != nullptr && harness.Recognize(*source.Page()).result != 0;
        EXPECT_TRUE(read);
        if (!read) continue;
        const PlacedPage placed = ReadPlaced(score, harness.Data());
        const std::vector<std::string> verse = placed.Verse(0, 0);
        EXPECT_EQ(placed.Verses(0), 1);
        if (c.wholeVerse) {
            EXPECT_EQ(verse, expected);
        }
        const int right = SyllablesInPlace(verse, expected);
        std::cout << c.file << " turned " << c.degrees << ": " << right << " of 17 syllables on their notes\n";
        if (right < 17) std::cout << "  read: " << Joined(verse) << "\n";
        EXPECT_GE(right, c.syllables);
        EXPECT_TRUE(placed.texts.empty()) << "the verse is no text";
    }
    DocumentSettings().SetWord(kOptionWordAt, options);
}

}  // namespace
}  // namespace lyr::test
