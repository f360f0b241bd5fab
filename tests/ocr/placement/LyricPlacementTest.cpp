// Words under a staff's chords become their lyrics: syllables at hyphens,
// drawn hyphens and extenders, one verse a line; lines of ordinary text and
// lone words stay for text placement.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/score/EMFScore.h"
#include "ocr/placement/LyricPlacement.h"
#include "tests/ocr/placement/PlacementFixture.h"

namespace lyr::test {
namespace {

// Chords of staff 0 at staff x 100, 200, ... (page x 150, 250, ...), each 12
// wide; the lyric lines lie between the two staves at page y 145..160.
class LyricPlacementTest : public PlacementFixture {
protected:
    void PutChords(int count) {
        EXPECT_TRUE(SystemFixture::On(0, 0, 0));
        for (int i = 0; i < count; ++i) PutChord(100 * (i + 1), 100 * (i + 1) + 12);
    }
    static RECT Under(int left, int right) { return RECT{left, 145, right, 160}; }
    // The lyrics of staff 0's chords (texts written before them move them on).
    std::vector<std::string> Lyrics() {
        EXPECT_TRUE(SystemFixture::On(0, 0, 0));
        std::vector<std::string> lyrics;
        for (const int chord : OffsetsOf(kTypeVrte)) lyrics.push_back(LyricOf(chord));
        return lyrics;
    }
    void SetLyric(int chord, const std::string& text) {
        EXPECT_TRUE(SystemFixture::On(0, 0, 0));
        CVrteElement(score.get(), 0, OffsetsOf(kTypeVrte)[static_cast<std::size_t>(chord)]).SetLyric(text.c_str());
    }
};

TEST_F(LyricPlacementTest, AHyphenatedWordIsCutIntoSyllablesUnderTheirChords) {
    PutChords(3);
    AddLine({{"hap-py", Under(140, 275)}, {"day", Under(340, 372)}});
    Place();
    EXPECT_EQ(Lyrics(), (std::vector<std::string>{Verse(0x0E, "hap"), Verse(0x0D, "py"), Verse(0x0D, "day")}));
    EXPECT_TRUE(WordsLeft().empty()) << "the lyric line left the list";
    EXPECT_TRUE(TextsOn(0).empty());
}

TEST_F(LyricPlacementTest, ADrawnHyphenJoinsTwoWords) {
    PutChords(3);
    AddLine({{"hap", Under(140, 175)}, {"py", Under(243, 268)}, {"day", Under(340, 372)}});
    const RlePageImage& runs = Runs([](PageSynth& page) { page.FillRect(200, 152, 215, 154); });
    Place(runs);
    EXPECT_EQ(Lyrics(), (std::vector<std::string>{Verse(0x0E, "hap"), Verse(0x0D, "py"), Verse(0x0D, "day")}));

    // Without the line the words stay apart.
    SetLyric(0, "");
    SetLyric(1, "");
    SetLyric(2, "");
    TextRecContext()->ClearWords();
    AddLine({{"hap", Under(140, 175)}, {"py", Under(243, 268)}, {"day", Under(340, 372)}});
    Place(Runs([](PageSynth&) {}));
    EXPECT_EQ(Lyrics()[0], Verse(0x0D, "hap"));
}

// On a levelled copy with speckle noise the staff's bottom line can slant a
// pixel or two into the lyric zone, its rows broken by white specks into
// pieces too short to be traced on. The piece on its lowest row lying in the
// gap is the longest line there, but it hangs on the line's other rows.
TEST_F(LyricPlacementTest, APieceOfABrokenStaffLineIsNoDrawnHyphen) {
    PutChords(3);
    AddLine({{"hap", Under(140, 175)}, {"py", Under(243, 268)}, {"day", Under(340, 372)}});
    const RlePageImage& runs = Runs([](PageSynth& page) {
        page.FillRect(50, 139, 2400, 141);
        for (int x = 60; x < 2400; x += 24) {
            page.Set(x, 139, false);
            page.Set(x + 12, 140, false);
        }
        page.FillRect(195, 141, 228, 142);
    });
    Place(runs);
    EXPECT_EQ(Lyrics(), (std::vector<std::string>{Verse(0x0D, "hap"), Verse(0x0D, "py"), Verse(0x0D, "day")}));
}

TEST_F(LyricPlacementTest, AnExtenderContinuesTheSyllableUnderTheChordsItPasses) {
    PutChords(4);
    AddLine({{"long", Under(135, 180)}, {"end", Under(440, 470)}});
    const RlePageImage& runs = Runs([](PageSynth& page) { page.FillRect(185, 158, 360, 160); });
    Place(runs);
    EXPECT_EQ(Lyrics(),
              (std::vector<std::string>{Verse(0x0D, "long"), Verse(0x0F, ""), Verse(0x0F, ""), Verse(0x0D, "end")}));
}

TEST_F(LyricPlacementTest, OrdinaryTextUnderAFewChordsStaysText) {
    PutChords(2);
    std::vector<Word> line;
    const char* words[] = {"This", "line", "holds", "some", "plain", "words", "from", "another", "letter", "here"};
    int x = 140;
    for (const char* word : words) {
        const int width = 10 * static_cast<int>(std::string(word).size());
        line.push_back(Word{word, Under(x, x + width)});
        x += width + 8;
    }
    AddLine(line);
    Place();
    EXPECT_EQ(Lyrics(), (std::vector<std::string>{"", ""}));
    ASSERT_EQ(TextsOn(0).size(), 1u);
    EXPECT_EQ(TextsOn(0)[0].text, "This line holds some plain words from another letter here");
}

TEST_F(LyricPlacementTest, ALoneWordIsNeverALyric) {
    PutChords(2);
    AddLine({{"solo", Under(140, 180)}});
    Place();
    EXPECT_EQ(Lyrics(), (std::vector<std::string>{"", ""}));
}

TEST_F(LyricPlacementTest, ATakenVerseLinePushesTheSyllableToTheNextChord) {
    PutChords(2);
    // "cd" lies under both chords; the first already holds "ab".
    AddLine({{"ab", Under(140, 160)}, {"cd", Under(140, 262)}});
    Place();
    EXPECT_EQ(Lyrics(), (std::vector<std::string>{Verse(0x0D, "ab"), Verse(0x0D, "cd")}));
}

TEST_F(LyricPlacementTest, EachLineIsAVerseAndMostlyItalicSyllablesMakeAnItalicLyricStyle) {
    PutChords(2);
    AddLine({{"one", Under(140, 170), 0, 85, 12, kWordItalic}, {"two", Under(240, 270), 0, 85, 12, kWordItalic}});
    AddLine({{"red", {140, 162, 170, 176}, 0, 85, 12, kWordItalic}, {"sky", {240, 162, 270, 176}}});
    Place();
    EXPECT_EQ(Lyrics(), (std::vector<std::string>{Verse(0x0D, "one") + Verse(0x0D, "red"),
                                                         Verse(0x0D, "two") + Verse(0x0D, "sky")}));
    const TextStyle& lyric = score->TextStyles().GetAt(1);
    EXPECT_TRUE(lyric.Italic());
    EXPECT_EQ(lyric.Height(), -13);
    EXPECT_EQ(lyric.Weight(), 400);
    EXPECT_EQ(lyric.FaceName(), "Times New Roman");
    EXPECT_EQ(lyric.Colour(), kDefaultLyricColour);
}

TEST_F(LyricPlacementTest, SparselyUsedVersesAreDeletedAndTheOthersMoveUp) {
    PutChords(3);
    SetLyric(0, Verse(0x0D, "one") + Verse(0x0D, "x") + Verse(0x0D, "three"));
    SetLyric(1, Verse(0x0D, "two") + Verse(0x0D, "") + Verse(0x0D, "four"));
    SetLyric(2, Verse(0x0D, "six"));
    ASSERT_TRUE(SystemFixture::On(0, 0, 0));
    EXPECT_EQ(CompactVerses(data, 0), 2) << "the verse only one chord uses is gone";
    EXPECT_EQ(Lyrics(), (std::vector<std::string>{Verse(0x0D, "one") + Verse(0x0D, "three"),
                                                         Verse(0x0D, "two") + Verse(0x0D, "four"),
                                                         Verse(0x0D, "six")}));
}

TEST_F(LyricPlacementTest, ANinthVerseIsNotWritten) {
    PutChords(2);
    std::string full;
    for (int verse = 0; verse < 8; ++verse) full += Verse(0x0D, "v" + std::to_string(verse));
    SetLyric(0, full);
    SetLyric(1, full);
    AddLine({{"one", Under(140, 170)}, {"two", Under(240, 270)}});
    Place();
    EXPECT_EQ(Lyrics(), (std::vector<std::string>{full, full}));
    EXPECT_EQ(TextsOn(0).size(), 2u) << "the words are left to text placement";
}

// Under a system's last staff only with "Lyrics Under Last Staff of Systems".
class LastStaffLyricsTest : public LyricPlacementTest {
protected:
    void BuildScore() override {
        Build({1});
        MakeScore(1);
    }
};

TEST_F(LastStaffLyricsTest, LyricsUnderTheLastStaffOnlyWithTheOption) {
    PutChords(2);
    for (const bool option : {false, true}) {
        SCOPED_TRACE(option ? "option on" : "option off");
        SetOption(kRecognizeLyrics, option);
        SetLyric(0, "");
        SetLyric(1, "");
        TextRecContext()->ClearWords();
        AddLine({{"one", Under(140, 170)}, {"two", Under(240, 270)}});
        Place();
        if (option) {
            EXPECT_EQ(Lyrics(), (std::vector<std::string>{Verse(0x0D, "one"), Verse(0x0D, "two")}));
        } else {
            EXPECT_EQ(Lyrics(), (std::vector<std::string>{"", ""}));
            EXPECT_EQ(TextsOn(0).size(), 2u);
        }
    }
}

}  // namespace
}  // namespace lyr::test
