// The passes of the stem and sign stages over the stem arrays of several
// staves: stems two staves hold matched to one, dots under rests, key
// signatures over accidentals and chord marks that are other symbols.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/score/DocumentSettings.h"
#include "platform/core/HookSlot.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/PageStages.h"
#include "recognition/localizer/RecognitionHooks.h"
#include "recognition/localizer/RecognitionOptions.h"
#include "recognition/notes/ChordMarks.h"
#include "recognition/notes/StemStore.h"
#include "store/records/Rect16.h"
#include "tests/recognition/localizer/ZoneFixture.h"

namespace lyr::test {
namespace {

// Four staves in the localizer: lines of staff s from row 100 + 200 s, spacing 20.
class SignStageTest : public ZoneFixture {
protected:
    static int TopOf(int s) { return 100 + 200 * s; }
    // Registers staves 0 to count - 1 with the localizer. The index into m_staves is not checked,
    // so count may be at most 4.
    void Staves(int count) {
        for (int s = 0; s < count; ++s) {
            m_staves[static_cast<std::size_t>(s)] = Stave(50, 1100, TopOf(s));
            m_loc.SetStaveParams(s, m_staves[static_cast<std::size_t>(s)], m_header, 23, 25);
        }
    }
    // Returns a reference to the stem inside the staff's own list, not a copy, so the tests can go
    // on filling it in. They also keep it while adding further stems to the same staff, and so
    // rely on stored stems staying where they are.
    CLocStem& Add(int staff, const RECT& stem) {
        CLocStem& added = m_loc.GetStaffStems(staff).AddStem();
        added.Reset();
        added.SetStemAndChord(stem);
        return added;
    }
    CLocalizer& m_loc = TheLocalizer();
    std::array<PageStaveEntry, 4> m_staves{};
    PageHeader m_header = MakePageHeader(1200, 1000, kSetBitWhite);
};

// ---- stems two staves hold ----

// Staff 0's bottom line lies at 180, staff 1's top line at 300: the upper
// quarter of the gap ends at 210, the lower one starts at 270.
struct SharedCase {
    const char* what;
    // Top of the upper of two heads. The second lies 10 lower and is 14 high, so 188 gives heads
    // from 188 to 212 with their centre at 200, above 210, and 266 gives 266 to 290 with the
    // centre at 278, below 270.
    int headsTop;
    int ledgerF, ledgerG;  // ledger lines of the lower and the upper copy
    bool keptBelow;
};

class SharedStemTest : public SignStageTest, public ::testing::WithParamInterface<SharedCase> {};

TEST_P(SharedStemTest, TheCopyOfOneStaffStays) {
    const SharedCase& c = GetParam();
    Staves(2);
    // The stem runs from row 150, inside staff 0 (100 to 180), across the whole gap to row 330,
    // inside staff 1 (300 to 380), so either staff could have picked it up.
    const RECT line{500, 150, 503, 330};
    for (int s : {1, 0}) {
        CLocStem& copy = Add(s, line);
        copy.m_bShared = 1;
        copy.AddNote(140, RECT{480, c.headsTop, 500, c.headsTop + 14});
        copy.AddNote(138, RECT{480, c.headsTop + 10, 500, c.headsTop + 24});
        copy.SetStemAndChord(line);
        copy.m_nLedgerLines = s == 1 ? c.ledgerF : c.ledgerG;
        // The ledger box takes in both heads with a margin: for headsTop 188 it covers rows 178 to
        // 218 around heads at 188 to 212.
        if (copy.m_nLedgerLines > 0) copy.m_rcLedger = RECT{475, c.headsTop - 10, 505, c.headsTop + 30};
    }
    m_loc.MatchStemsAcrossStaves();
    EXPECT_EQ(m_loc.GetStaffStems(1).Count(), c.keptBelow ? 1 : 0) << c.what;
    EXPECT_EQ(m_loc.GetStaffStems(0).Count(), c.keptBelow ? 0 : 1) << c.what;
    const CLocStem& kept = m_loc.GetStem(c.keptBelow ? 1 : 0, 0);
    // Whichever copy survives must lose its shared mark, because from then on it belongs to one
    // staff only.
    EXPECT_EQ(kept.m_bShared, 0) << c.what;
}

// Ledger lines on the lower copy alone do not pull the stem down: with the heads in the upper
// quarter, staff 0 keeps it in all three variants. The tests are named by index because GoogleTest
// allows no spaces or commas in a parameter name, and the descriptions have both.
INSTANTIATE_TEST_SUITE_P(
    Gap, SharedStemTest,
    ::testing::Values(SharedCase{"upper quarter", 188, 0, 0, false},
                      SharedCase{"upper quarter, ledger lines below", 188, 3, 0, false},
                      SharedCase{"upper quarter, ledger lines on both", 188, 3, 3, false},
                      SharedCase{"lower quarter", 266, 0, 0, true}),
    [](const testing::TestParamInfo<SharedCase>& info) { return std::to_string(info.index); });

// With one staff the stem stage matches nothing across staves: a stem
// marked shared keeps its mark.
TEST_F(SignStageTest, OneStaffMatchesNothingAcrossStaves) {
    m_page.Staff({50, 1100, 100, 20, 2, 0});
    m_page.Stem(400, 60, 171, 3);
    m_page.Head(388, 171, 25, 22, 20, false);
    Publish();
    Staves(1);
    CShortRect box{};
    box.Set(400, 60, 403, 171);
    m_loc.GetStaffStems(0).AddStemsFromZone(m_buffers, Runs(), &box, 1);
    // The mark is set by hand as a probe. MatchStemsAcrossStaves clears it on the stem it keeps,
    // so a mark that outlives the whole stage shows that the matching did not run.
    m_loc.GetStem(0, 0).m_bShared = 1;
    LocStemStage(TheLocalizer());
    ASSERT_EQ(m_loc.GetStaffStems(0).Count(), 1);
    EXPECT_EQ(m_loc.GetStem(0, 0).m_bShared, 1);
}

// ---- rests, keys and marks ----

// Rests and stems of each staff run right to left; the stem position
// follows the rests from staff to staff, past staves without rests.
TEST_F(SignStageTest, AnEighthRestTakesTheDotsOfTheChordJustLeftOfIt) {
    Staves(4);
    const int y = TopOf(3) + 40;
    // This stem lies right of the rest at 590 to 610, so the search has to step past it before it
    // reaches the chord at 580.
    Add(3, RECT{850, y - 60, 853, y + 10}).m_rcHeads = RECT{830, y, 850, y + 14};
    CLocStem& dotted = Add(3, RECT{580, y - 60, 583, y + 10});
    dotted.AddNote(133, RECT{562, y, 582, y + 14});
    dotted.SetStemAndChord(RECT{580, y - 60, 583, y + 10});
    // The dot covers columns 588 to 594 and rows 742 to 748, which overlaps the rest at columns
    // 590 to 610 and rows 730 to 770.
    dotted.GetNote(0).SetDots(1, RECT{588, y + 2, 594, y + 8});
    // SetDots works on one note, while the pass is judged by the stem's m_nDots. CountDots brings
    // that total up to date.
    dotted.CountDots();
    ASSERT_EQ(dotted.m_nDots, 1);
    CLocStem& far = Add(3, RECT{300, y - 60, 303, y + 10});
    far.AddNote(133, RECT{282, y, 302, y + 14});
    // This dot ends at column 312, far from the rest at 590, and must survive: the pass may only
    // take dots from the chord next to the rest.
    far.GetNote(0).SetDots(1, RECT{306, y + 2, 312, y + 8});
    far.CountDots();
    // Staff 1 has a rest but no stems, and staff 2 has neither. The stem position must still end
    // up at staff 3's first stem.
    m_loc.Rests().AddRest(1, RECT{700, TopOf(1) + 20, 715, TopOf(1) + 60}, 5);
    m_loc.Rests().AddRest(3, RECT{590, y - 10, 610, y + 30}, 6);
    m_loc.Rests().Sort();
    m_loc.TrimDotsUnderRests();
    EXPECT_EQ(dotted.m_nDots, 0) << "staff 3's stems are found though staff 2 has no rest";
    EXPECT_EQ(far.m_nDots, 1);
}

struct KeyCase {
    const char* what;
    int headLeft;
    // Box of the accidental. In both cases it reaches into the key's columns 100 to 160; what
    // differs is its distance from the head, 7 pixels (158 to 165) or 90 (152 to 242).
    RECT sign;
    bool keyStays;
    int signsLeft;
};

class KeyOverSignTest : public SignStageTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyOverSignTest, KeyOrAccidentalGoes) {
    const KeyCase& c = GetParam();
    Staves(1);
    CShortRect parts[1];
    parts[0].Set(100, 100, 160, 180);
    m_loc.KeySignatures().AddKeySig(0, 0, 1, parts);
    const RECT line{c.headLeft + 20, 60, c.headLeft + 23, 142};
    CLocStem& stem = Add(0, line);
    stem.AddNote(134, RECT{c.headLeft, 128, c.headLeft + 20, 142});
    stem.GetNote(0).SetSign(1, c.sign, 0);
    stem.SetStemAndChord(line);
    stem.UpdateBounds(1);
    // The heads start at 165 or 242, right of the key, so only the accidental can bring the
    // chord's left edge under 160. Without that overlap the pass would have nothing to decide.
    ASSERT_LT(stem.m_rcChord.left, 160);
    m_loc.DropKeySigsAtHeads();
    EXPECT_EQ(m_loc.KeySignatures().GetCount(), c.keyStays ? 1 : 0) << c.what;
    // An m_nSign of -1 means that the note has no accidental.
    EXPECT_EQ(stem.GetNote(0).m_nSign != -1, c.signsLeft == 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Signs, KeyOverSignTest,
                         ::testing::Values(KeyCase{"an accidental at its head", 165, {148, 120, 158, 150}, false, 1},
                                           KeyCase{"a loose accidental", 242, {140, 120, 152, 150}, true, 0}),
                         [](const testing::TestParamInfo<KeyCase>& info) { return std::to_string(info.index); });

// Every recognised word meets every box.
class WordsEverywhere : public RecognitionHooks {
public:
    // Hands the asked rectangle back as the word's box, so the word covers the mark exactly. The
    // letter is written only if the buffer has room for it and the terminator, but a word is
    // reported either way.
    bool TextWordInRect(const RECT& rect, RECT& box, char* text, int length) override {
        box = rect;
        if (length > 1) {
            text[0] = 'p';
            text[1] = 0;
        }
        return true;
    }
};

struct MarksCase {
    const char* what;
    bool text;
    bool zones;  // a symbol zone over box 2, a beam over box 1, an eighth rest over box 0, a pedal over box 7
    std::uint32_t kept;
};

class ChordMarksCheckTest : public SignStageTest, public ::testing::WithParamInterface<MarksCase> {
protected:
    // Word 42 belongs to the global document settings, so the value saved when the fixture was
    // built is put back for the tests that follow.
    void TearDown() override {
        DocumentSettings().SetWord(42, m_savedOptions);
        SignStageTest::TearDown();
    }
    std::uint16_t m_savedOptions = DocumentSettings().Word(42);
};

TEST_P(ChordMarksCheckTest, MarksThatAreOtherSymbolsAreDropped) {
    const MarksCase& c = GetParam();
    Staves(1);
    DocumentSettings().SetWord(42, static_cast<std::uint16_t>((m_savedOptions & ~kOptionText) |
                                                              (c.text ? kOptionText : 0)));
    WordsEverywhere words;
    // The hook is installed in every case, also with text off. The first case therefore shows that
    // words count only while kOptionText is set.
    ScopedHook<RecognitionHooks> install(RecognitionSlot(), &words);
    CLocStem& stem = Add(0, RECT{500, 60, 503, 142});
    stem.m_rcChord = RECT{480, 60, 503, 142};
    stem.m_dwMarks = kMarkUpBow | kMarkDownBow | kMarkFermataAbove | kMarkSoftAccentAbove | kMarkSoftAccentBelow;
    // Box 2 belongs to the fermata, boxes 6 and 7 to the soft accents above and below, and boxes 0
    // and 1 to the two bow marks.
    stem.m_rcMarks[0] = RECT{484, 40, 496, 50};
    stem.m_rcMarks[1] = RECT{484, 30, 496, 40};
    stem.m_rcMarks[2] = RECT{480, 10, 500, 24};
    stem.m_rcMarks[6] = RECT{484, 50, 496, 56};
    stem.m_rcMarks[7] = RECT{484, 150, 496, 158};
    // Each symbol overlaps its box: the beam, for one, falls from row 36 to 32 over columns 470 to
    // 560 and passes box 1 (rows 30 to 40) at about row 35. The rest, rows 44 to 60, also reaches
    // box 6 at rows 50 to 56, yet the soft accent above is expected to stay.
    if (c.zones) {
        CShortRect zone{};
        zone.Set(482, 8, 498, 22);
        m_loc.AddSymbolZone(0, zone);
        CLocStemPart beam;
        beam.m_x1 = 470;
        beam.m_y1 = 36;
        beam.m_x2 = 560;
        beam.m_y2 = 32;
        m_loc.BeamGroups().AddNewGroup(beam, 0, 0, 0);
        m_loc.Rests().AddRest(0, RECT{486, 44, 494, 60}, 5);
        m_loc.DynamicMarks().pedal.AddEntry(0, RECT{480, 152, 500, 170});
    }
    m_loc.CheckChordMarks();
    EXPECT_EQ(stem.m_dwMarks, c.kept) << c.what;
}

// With text on, the fermata stays although the hook reports a word over its box too, so words drop
// the bows and soft accents but not the fermata.
INSTANTIATE_TEST_SUITE_P(
    Options, ChordMarksCheckTest,
    ::testing::Values(
        MarksCase{"text off, nothing else there", false, false,
                  kMarkUpBow | kMarkDownBow | kMarkFermataAbove | kMarkSoftAccentAbove | kMarkSoftAccentBelow},
        MarksCase{"text off, a zone, a beam, a rest and a pedal", false, true, kMarkSoftAccentAbove},
        MarksCase{"text on: words in the boxes", true, false, kMarkFermataAbove}),
    [](const testing::TestParamInfo<MarksCase>& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace lyr::test
