// Ties found from their ends at the chords of a staff of the store, over a
// painted page: the tie written for a start paired with an arrival or
// leaving the system's last chord, the chords searched and not, the curve
// that runs into a staff line, and the bounds of the chord and tie tables.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/core/HookSlot.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RunImageBuild.h"
#include "recognition/notes/ChordZoneTies.h"
#include "store/blocks/PageScale.h"
#include "store/hooks/ScoreApiHooks.h"
#include "tests/recognition/localizer/LevelStave.h"
#include "tests/recognition/localizer/ZoneFixture.h"
#include "tests/recognition/support/PageSynth.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

// Records the ties asked for; each reports the staff's first record as the
// tie record, so that its box is collected.
class TieLinkDouble : public ScoreApiHooks {
public:
    int LinkStems(ScoreData, int first, int second, int direction, int* out) override {
        links.push_back({first, second, direction});
        if (out) out[0] = 0;
        return 1;
    }
    std::vector<std::array<int, 3>> links;
};

// One 40-high staff (lines 10 apart from its top) painted on a 300-dpi page;
// chords of one note at step 131 (between lines 4 and 5: page row 135).
class ChordZoneTiesTest : public SystemFixture {
protected:
    static constexpr int kPageWidth = 1200;
    static constexpr int kPageHeight = 300;
    static constexpr int kStep = 131;
    static constexpr int kTieRow = 135;  // relative to the staff top

    void SetUp() override {
        SystemFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({1});
        m_top = StaffRect().top;
        m_savedScale = EmfPageScale();
        m_savedPage = AnalysisPageHeader();
        EmfSetPageResolution(300);
        m_staves.m_aEntries[0] = LevelStave(kLeft, kPageWidth - 10, m_top, 10, 0);
        m_staves.m_nStaves = 1;
        m_staves.m_nCurrent = 0;
        m_savedTable = UseAnalysisStaveTable(&m_staves);
        m_page.FillRect(0, 0, kPageWidth, kPageHeight, false);
        m_page.Staff({kLeft, kPageWidth - 10, m_top, 10, 2, 0});
        m_zone.Set(kLeft, m_top - 40, kPageWidth - 10, m_top + 80);
        m_ties.fill(0);
        m_api.links.clear();
        m_ties[0] = 4;
    }
    void TearDown() override {
        UseAnalysisStaveTable(m_savedTable);
        EndPageUnderRecognition(m_savedScale, m_savedPage);
        SystemFixture::TearDown();
    }
    void Publish() {
        const PageHeader header = m_page.Header();
        ASSERT_EQ(RebuildRunImages(header, m_page.Bits(), CurrentAnalysisPage()), 1);
        AnalysisPageHeader() = header;
    }
    // A chord at page x [x, x + 12) with one note per step; its first note's offset.
    int Chord(int x, const std::vector<int>& steps = {kStep}) {
        const int chord = PutChord(x - kLeft, x - kLeft + 12, static_cast<int>(steps.size()));
        const StaffStreamView view(Block());
        int note = view.NextRecord(view.NextRecord(chord));
        const int first = note;
        for (int step : steps) {
            Set(note, rec::note::kStep, step);
            note = view.NextRecord(note);
        }
        return first;
    }
    // A flat tie stroke, 2 rows thick, over page columns [x1, x2).
    void Stroke(int x1, int x2, int row = kTieRow) { m_page.FillRect(x1, m_top + row - 100, x2, m_top + row - 98); }
    void Run(int capacity = kTieListWords) {
        Publish();
        TieBoxList list{m_ties.data(), capacity};
        FindChordTieStubs(RowRunImage(), m_zone, data, 0, list);
    }
    int TieBoxes() const { return (m_ties[0] - 4) / 4; }

    int m_top = 0;
    PageSynth m_page{kPageWidth, kPageHeight};
    PageStaveTable m_staves;
    CShortRect m_zone{};
    std::array<std::uint16_t, kTieListWords + 8> m_ties{};
    TieLinkDouble m_api;  // emptied by each SetUp
    ScopedHook<ScoreApiHooks> m_apiScope{ScoreApiSlot(), &m_api};

private:
    PageScale m_savedScale;
    PageHeader m_savedPage{};
    PageStaveTable* m_savedTable = nullptr;
};

// The staff's units: H 40, s 9, m 6; a chord's zone runs from m left of
// it to 2m right of it.

TEST_F(ChordZoneTiesTest, APairedStartIsTiedAndItsBoxCollected) {
    const int first = Chord(150);
    Chord(250);
    Chord(400);
    Stroke(164, 248);  // leaves the first chord's zone (right edge 174), arrives in the second's (left 244)
    Run();
    ASSERT_EQ(m_api.links.size(), 1U);
    EXPECT_EQ(m_api.links[0], (std::array<int, 3>{first, -1, -1}));  // traced along the upper edge, ended level
    EXPECT_EQ(TieBoxes(), 1);
}

struct SecondChordCase {
    const char* name;
    int secondX;  // the first chord ends at 162; its end + m is 168
    std::size_t links;
};

TEST_F(ChordZoneTiesTest, ASecondChordWithoutRoomIsNotSearched) {
    // A tie from the second chord to the third; the second is searched only
    // when it starts right of the first chord's end + m.
    for (const SecondChordCase& c :
         {SecondChordCase{"touching", 168, 0}, SecondChordCase{"room", 169, 1}}) {
        TearDown();
        SetUp();
        Chord(150);
        Chord(c.secondX);
        Chord(300);
        Stroke(c.secondX + 14, 298);
        Run();
        EXPECT_EQ(m_api.links.size(), c.links) << c.name;
    }
}

TEST_F(ChordZoneTiesTest, ATieLeavingTheSystemsLastChordIsWrittenWithoutArrival) {
    Chord(150);
    const int last = Chord(300);
    Stroke(314, 340);
    Run();
    ASSERT_EQ(m_api.links.size(), 1U);
    EXPECT_EQ(m_api.links[0][0], last);
}

TEST_F(ChordZoneTiesTest, AStartWhoseNextSameStepNoteHasNoArrivalIsDropped) {
    Chord(150);
    Chord(300);  // same step, nothing arrives
    Chord(450);
    Stroke(164, 200);  // leaves the first chord, ends before the second
    Stroke(420, 448);  // arrives at the third
    Run();
    EXPECT_TRUE(m_api.links.empty());
}

TEST_F(ChordZoneTiesTest, ACurveRunningIntoAStaffLineEndsThereAndNamesItsStep) {
    // From the zone's right edge leftward, rising a row every two columns
    // from row 136 into line 4 (row 130).
    for (int k = 0; k < 14; ++k) m_page.FillRect(199 - k, m_top + 36 - k / 2, 200 - k, m_top + 38 - k / 2);
    Publish();
    CShortRect zone{};
    zone.Set(100, m_top - 20, 200, m_top + 60);
    const int code = TraceTieStub(RowRunImage(), zone, m_top + 36, -1, 1, 2);
    EXPECT_EQ(code & 0xFF, 131);  // line 4 is step 130
    EXPECT_EQ(code & 0xFF00, kTieAttached | kTieLeaves);  // it stopped above its start
    EXPECT_EQ(StaffStepCodeAt(150, m_top + 30), 131);
}

TEST_F(ChordZoneTiesTest, AChordKeepsItsFirstEightNotes) {
    // The ninth note (step 131) is not in the table: the tie goes to the
    // nearest of the first eight (step 127, two steps away).
    std::vector<int> steps = {150, 148, 146, 144, 142, 140, 138, 127, kStep};
    const int first = Chord(150, steps);
    Stroke(164, 200);
    Run();
    ASSERT_EQ(m_api.links.size(), 1U);
    const StaffStreamView view(Block());
    int eighth = first;
    for (int i = 0; i < 7; ++i) eighth = view.NextRecord(eighth);
    EXPECT_EQ(m_api.links[0][0], eighth);
}

struct ChordCountCase {
    int chords;
    std::size_t links;  // the tie leaving the last chord
};

TEST_F(ChordZoneTiesTest, AStaffIsHandledForItsFirstFortyEightChords) {
    for (const ChordCountCase& c : {ChordCountCase{48, 1}, ChordCountCase{49, 0}}) {
        TearDown();
        SetUp();
        int x = 60;
        for (int i = 0; i < c.chords; ++i, x += 22) Chord(x);
        const int last = x - 22;
        Stroke(last + 14, last + 30);  // across the last chord's zone edge (its right + 24)
        Run();
        EXPECT_EQ(m_api.links.size(), c.links) << c.chords << " chords";
    }
}

TEST_F(ChordZoneTiesTest, AFullTieListTakesNoMoreBoxesButTheTiesAreWritten) {
    Chord(150);
    Chord(250);
    Chord(350);
    Chord(450);
    Stroke(164, 248);
    Stroke(264, 348);
    Stroke(364, 448);
    m_ties[8] = 0xBEEF;  // the word behind a list of room for one box
    Run(8);
    EXPECT_EQ(m_api.links.size(), 3U);
    EXPECT_EQ(TieBoxes(), 1);
    EXPECT_EQ(m_ties[8], 0xBEEF);
}

TEST_F(ChordZoneTiesTest, TheZoneEntryPicksItsListAndRefusesAnEmptyZone) {
    Chord(150);
    Chord(250);
    Stroke(164, 248);
    Publish();
    ChordZoneTieScan scan;
    scan.lists[0][0] = scan.lists[1][0] = 4;
    m_staves.m_nCurrent = 0;
    EXPECT_EQ(RunChordZoneTiePass(RowRunImage(), RECT{-5, -5, -1, 10}, scan, data, m_staves, 0, m_staves.m_aEntries[0]),
              -1);
    const RECT area{m_zone.left, m_zone.top, m_zone.right, m_zone.bottom};
    EXPECT_EQ(RunChordZoneTiePass(RowRunImage(), area, scan, data, m_staves, 0, m_staves.m_aEntries[0]), 0);
    EXPECT_EQ(scan.lists[0][0], 8);
    EXPECT_EQ(scan.lists[1][0], 4);
}

}  // namespace
}  // namespace lyr::test
