// The arpeggio collector: wavy-line pieces joined into lines that know their
// staves, and the lines written as "arpg" records beside the chords of a
// system in the store, linked across staves by their id.

#include <gtest/gtest.h>

#include <vector>

#include "model/score/DocumentSettings.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/ArpeggioCollector.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/notes/StemStore.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

// One system of staves (40 high, 80 apart from page y 100), each with its
// stave entry in the localizer; chords go in at staff x 400.
class ArpeggioCollectorTest : public SystemFixture {
protected:
    static constexpr int kChordX = 400;

    void TearDown() override {
        ResetLocalizer();
        DocumentSettings().SetByte(VovDocumentSettings::kArpeggioDefaultStyle, m_savedStyle);
        SystemFixture::TearDown();
    }

    void System(int staves) {
        Build({staves});
        for (int s = 0; s < staves; ++s) {
            ASSERT_TRUE(On(0, 0, s));
            const CShortRect rect = StaffRect();
            PageStaveEntry& e = m_staves[static_cast<std::size_t>(s)];
            e.m_nLeftX = rect.left;
            e.m_nRightX = rect.right;
            e.m_nSpacing = kHeight / 4;
            e.m_nSamples = 3;
            for (int i = 0; i < 3; ++i) {
                e.m_aSamples[i].m_nX = rect.left + (rect.right - rect.left) / 2 * i;
                for (int line = 0; line < 5; ++line) e.m_aSamples[i].m_aY[line] = rect.top + line * kHeight / 4;
            }
            TheLocalizer().SetStaveParams(s, e, m_header, 12, 13);
        }
    }
    static int StaffTop(int s) { return 100 + 80 * s; }
    // A chord of two notes on staff s at staff x `left`.
    int ChordOn(int s, int left = kChordX) {
        EXPECT_TRUE(On(0, 0, s));
        return PutChord(left, left + 12, 2);
    }
    // A wavy piece 6 wide ending 8 left of the chords, page rows top … bottom.
    int Piece(int staff, int top, int bottom, int left = kLeft + kChordX - 14) {
        return m_arpeggios.Add(left, top, left + 6, bottom, staff);
    }
    struct Written {
        int offset = -1;
        int id = 0, first = 0, last = 0, setting = 0, distance = 0, left = 0;
    };
    // The "arpg" records of staff s.
    std::vector<Written> ArpeggiosOn(int s) {
        EXPECT_TRUE(On(0, 0, s));
        std::vector<Written> found;
        for (int at : OffsetsOf(kTypeArpg))
            found.push_back({at, Field(at, rec::arpg::kArpeggioId), Field(at, rec::arpg::kFirstStaff),
                             Field(at, rec::arpg::kLastStaff), Field(at, rec::arpg::kSetting),
                             Field(at, rec::arpg::kChordDistance), Field(at, rec::hdr::kBoxLeft)});
        return found;
    }
    int WriteAll() {
        EXPECT_TRUE(On(0, 0, 0));
        return m_arpeggios.WriteAll(data, 0);
    }

    CArpeggioCollector m_arpeggios{TheLocalizer()};
    std::array<PageStaveEntry, 4> m_staves{};
    PageHeader m_header = MakePageHeader(2500, 1200, kSetBitWhite);
    std::uint8_t m_savedStyle = DocumentSettings().ArpeggioDefaultStyle();
};

TEST_F(ArpeggioCollectorTest, PiecesOnTwoStavesBecomeOneLineWrittenOnBoth) {
    System(2);
    DocumentSettings().SetByte(VovDocumentSettings::kArpeggioDefaultStyle, 77);
    const int upperChord = ChordOn(0);
    const int lowerChord = ChordOn(1);
    EXPECT_EQ(Piece(0, StaffTop(0) - 4, 160), 1);
    EXPECT_DOUBLE_EQ(m_arpeggios.MeanSpan(), 12.0);
    EXPECT_EQ(Piece(1, 168, StaffTop(1) + 44), 1) << "starts within the mean span below the first";
    ASSERT_EQ(m_arpeggios.Count(), 1);
    EXPECT_EQ(m_arpeggios.Item(0).top, StaffTop(0) - 4);
    EXPECT_EQ(m_arpeggios.Item(0).bottom, StaffTop(1) + 44);
    EXPECT_EQ(m_arpeggios.StaffAbove(0), 0);
    EXPECT_EQ(m_arpeggios.StaffBelow(0), 1);

    ASSERT_EQ(WriteAll(), 1);
    EXPECT_EQ(m_arpeggios.Count(), 0);
    const std::vector<Written> upper = ArpeggiosOn(0);
    ASSERT_EQ(upper.size(), 1u);
    EXPECT_EQ(upper[0].offset, upperChord + TypeSize(kTypeVrte)) << "right after the chord's header";
    EXPECT_NE(upper[0].id, 0);
    EXPECT_EQ(upper[0].first, 0);
    EXPECT_EQ(upper[0].last, 1);
    EXPECT_EQ(upper[0].setting, 77);
    EXPECT_EQ(upper[0].left, kChordX - 14);
    EXPECT_EQ(upper[0].distance, kChordX - upper[0].left) << "the chord's reference x from the line's left";
    EXPECT_EQ(Field(OffsetsOf(kTypeStem).at(0), rec::stem::kArpeggio), 0x80);
    const std::vector<Written> lower = ArpeggiosOn(1);
    ASSERT_EQ(lower.size(), 1u);
    EXPECT_EQ(lower[0].offset, lowerChord + TypeSize(kTypeVrte));
    EXPECT_EQ(lower[0].id, upper[0].id);
    EXPECT_EQ(lower[0].first, 0);
    EXPECT_EQ(lower[0].last, 1);
}

// A line that finds a chord on one of its two staves covers that staff only.
class OneSidedArpeggioTest : public ArpeggioCollectorTest, public ::testing::WithParamInterface<int> {};

TEST_P(OneSidedArpeggioTest, ALineWithAChordOnOneStaffCoversThatStaff) {
    const int chordStaff = GetParam();
    System(2);
    ChordOn(chordStaff);
    Piece(0, StaffTop(0) - 4, 160);
    Piece(1, 168, StaffTop(1) + 44);
    ASSERT_EQ(WriteAll(), 1);
    const std::vector<Written> records = ArpeggiosOn(chordStaff);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].first, chordStaff);
    EXPECT_EQ(records[0].last, chordStaff);
    EXPECT_TRUE(ArpeggiosOn(1 - chordStaff).empty());
}

INSTANTIATE_TEST_SUITE_P(ChordStaff, OneSidedArpeggioTest, ::testing::Values(0, 1));

// The settling of such a line seeks its record again: later lines inserted
// into the same staff grow (and move) the staff block meanwhile.
TEST_F(ArpeggioCollectorTest, AOneSidedLineIsSettledAfterTheStaffBlockGrew) {
    System(2);
    ChordOn(0, 100);
    m_arpeggios.Add(kLeft + 100 - 14, StaffTop(0) - 4, kLeft + 100 - 8, 160, 0);
    m_arpeggios.Add(kLeft + 100 - 14, 168, kLeft + 100 - 8, StaffTop(1) + 44, 1);
    for (int i = 0; i < 60; ++i) {
        const int x = 200 + 30 * i;
        ChordOn(0, x);
        m_arpeggios.Add(kLeft + x - 14, StaffTop(0) + 2, kLeft + x - 8, StaffTop(0) + 38, 0);
    }
    ASSERT_EQ(m_arpeggios.Count(), 61);
    ASSERT_TRUE(On(0, 0, 0));
    // Whether the grown block moves is the allocator's choice (it does under
    // the sanitizers); that it grew is what makes it free to.
    const std::size_t before = Block().size();
    ASSERT_EQ(WriteAll(), 1);
    ASSERT_TRUE(On(0, 0, 0));
    EXPECT_GT(Block().size(), before) << "the staff block grew while the lines went in";
    const std::vector<Written> records = ArpeggiosOn(0);
    ASSERT_EQ(records.size(), 61u);
    EXPECT_EQ(records[0].first, 0);
    EXPECT_EQ(records[0].last, 0);
    for (const Written& w : records) EXPECT_EQ(w.last, 0);
}

// A line reaching into the staves above and below its own is matched with
// the chords of those two only.
TEST_F(ArpeggioCollectorTest, ALineOverThreeStavesMeetsTheOuterOnesOnly) {
    System(3);
    for (int s = 0; s < 3; ++s) ChordOn(s);
    Piece(1, StaffTop(0) + 20, StaffTop(2) + 20);
    EXPECT_EQ(m_arpeggios.StaffAbove(0), 0);
    EXPECT_EQ(m_arpeggios.StaffBelow(0), 2);
    ASSERT_EQ(WriteAll(), 1);
    const std::vector<Written> top = ArpeggiosOn(0), bottom = ArpeggiosOn(2);
    EXPECT_TRUE(ArpeggiosOn(1).empty());
    ASSERT_EQ(top.size(), 1u);
    ASSERT_EQ(bottom.size(), 1u);
    EXPECT_EQ(top[0].id, bottom[0].id);
    for (const Written& w : {top[0], bottom[0]}) {
        EXPECT_EQ(w.first, 0);
        EXPECT_EQ(w.last, 2);
    }
}

TEST_F(ArpeggioCollectorTest, StemsLeftOfTheLineOrBesideItGetNoRecord) {
    System(1);
    ChordOn(0, 300);  // its stems left of the line
    Piece(0, StaffTop(0) + 2, StaffTop(0) + 38, kLeft + 310);
    ASSERT_EQ(WriteAll(), 1);
    EXPECT_TRUE(ArpeggiosOn(0).empty());
    EXPECT_EQ(Field(OffsetsOf(kTypeStem).at(0), rec::stem::kArpeggio), 0);
}

// A grace chord measures the line against its own header.
TEST_F(ArpeggioCollectorTest, AGraceChordIsItsOwnReference) {
    System(1);
    ChordOn(0, 200);
    const int grace = Put(kTypeGrcn, kChordX, kChordX + 12, 3);
    Set(grace, rec::vrte::kStemCount, 1);
    const int stem = Put(kTypeStem, kChordX, kChordX + 12);
    Set(stem, rec::stem::kStemBits, 1 << 4);
    Put(kTypeNote);
    Piece(0, StaffTop(0) + 2, StaffTop(0) + 38);
    ASSERT_EQ(WriteAll(), 1);
    const std::vector<Written> records = ArpeggiosOn(0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].offset, OffsetsOf(kTypeGrcn).at(0) + TypeSize(kTypeGrcn));
    EXPECT_EQ(records[0].distance, kChordX + 3 - records[0].left);
}

TEST_F(ArpeggioCollectorTest, AFullListTakesContinuationsOnly) {
    const auto left = [](int i) { return 100 + 40 * i; };
    for (int i = 0; i < kArpeggioItems; ++i) ASSERT_EQ(m_arpeggios.Add(left(i), 100, left(i) + 4, 150, 0), 1);
    EXPECT_EQ(m_arpeggios.Count(), kArpeggioItems);
    EXPECT_EQ(m_arpeggios.Add(left(kArpeggioItems), 100, left(kArpeggioItems) + 4, 150, 0), 0)
        << "a new piece is refused";
    EXPECT_EQ(m_arpeggios.Add(left(50), 152, left(50) + 4, 200, 0), 1) << "a continuation is merged";
    EXPECT_EQ(m_arpeggios.Count(), kArpeggioItems);
    EXPECT_EQ(m_arpeggios.Item(50).bottom, 200);
}

TEST_F(ArpeggioCollectorTest, TheMeanSpanFollowsEveryPiece) {
    m_arpeggios.Add(100, 100, 105, 150, 0);
    EXPECT_DOUBLE_EQ(m_arpeggios.MeanSpan(), 10.0);
    m_arpeggios.Add(300, 100, 308, 150, 0);  // one item before it: moves by half the difference
    EXPECT_DOUBLE_EQ(m_arpeggios.MeanSpan(), 13.0);
}

// Ids go with the page: a cleared collector gives the next page's lines
// new ids, so no two lines of a score share one.
TEST_F(ArpeggioCollectorTest, ClearedLinesTakeNewIds) {
    System(1);
    ChordOn(0);
    Piece(0, StaffTop(0) + 2, StaffTop(0) + 38);
    ASSERT_EQ(WriteAll(), 1);
    const int first = ArpeggiosOn(0).at(0).id;
    m_arpeggios.Clear();
    EXPECT_EQ(m_arpeggios.Id(0), 0);
    ChordOn(0, kChordX + 300);
    Piece(0, StaffTop(0) + 2, StaffTop(0) + 38, kLeft + kChordX + 300 - 14);
    ASSERT_EQ(WriteAll(), 1);
    const std::vector<Written> records = ArpeggiosOn(0);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[1].id, first);
}

}  // namespace
}  // namespace lyr::test
