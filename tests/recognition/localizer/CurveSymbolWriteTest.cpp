// Hairpins, tuplet brackets and endings written through notation editing's
// calls, doubles here that record them: the rectangles handed over, a
// hairpin written once over both passes, nothing without a document, and
// the barlines an ending's hooks mark.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "model/score/EditModeBits.h"
#include "model/score/EditScore.h"
#include "platform/core/HookSlot.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/CurveFinder.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/RecognitionHooks.h"
#include "recognition/localizer/RegionScans.h"
#include "store/edits/MarksAtPoint.h"
#include "tests/recognition/localizer/LevelStave.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

class EditingCallsDouble : public RecognitionHooks {
public:
    std::uint32_t SetToolBits(std::uint32_t mask, std::uint32_t bits) override {
        state = bits | (state & ~mask);
        return state;
    }
    int InsertHairpin(CEMFScore& score, int tool, const RECT& rect) override {
        hairpins.push_back({tool, rect});
        if (!insert) return 0;
        const CShortRect box{static_cast<std::int16_t>(std::min(rect.left, rect.right)),
                             static_cast<std::int16_t>(std::min(rect.top, rect.bottom)),
                             static_cast<std::int16_t>(std::max(rect.left, rect.right)),
                             static_cast<std::int16_t>(std::max(rect.top, rect.bottom))};
        return EmfInsertMark(score.GetData(), box, kTypeDyna, tool == tool::kCrescendo ? 1 : 2, true, false, 0) == -1
                   ? 0
                   : 1;
    }
    int TupletToolClick(CEMFScore&, int tool, const RECT& rect) override {
        tuplets.push_back({tool, rect});
        tupletClass = state & editmode::kClassMask;
        return 2;
    }
    int SetBarlineEndings(CEMFScore&, int key, int endings, int count) override {
        marks.push_back({key, endings, count});
        return endings;
    }
    int SetBarlineKind(CEMFScore&, int, int) override { return ++kinds; }
    int RenumberEndings(CEMFScore&) override { return ++renumbered; }
    int LayoutBarline(CEMFScore&, int offset) override {
        laidOut.push_back(offset);
        return offset;
    }
    int EndingCode(int tool) override { return tool == tool::kEndingStart ? 15 : tool == tool::kEndingEnd ? 240 : 0; }

    struct Call {
        int tool;
        RECT rect;
    };
    std::vector<Call> hairpins, tuplets;
    std::vector<std::array<int, 3>> marks;
    std::vector<int> laidOut;
    int kinds = 0, renumbered = 0;
    bool insert = true;
    std::uint32_t state = 0x20;
    std::uint32_t tupletClass = 0;
};

class CurveSymbolWriteTest : public SystemFixture {
protected:
    void SetUp() override {
        SystemFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({2});
        m_top = StaffRect().top;
        const int spacing = StaffRect().bottom - m_top;
        for (int s = 0; s < 2; ++s) m_staves.m_aEntries[s] = LevelStave(kLeft, kRight, m_top + s * 2 * spacing, 10, 10);
        m_staves.m_nStaves = 2;
        m_finder.m_pStaves = &m_staves;
        m_finder.m_nStaffCount = 2;
    }
    void TearDown() override {
        m_score.reset();
        SystemFixture::TearDown();
    }
    // A document over the staff, with two selected chords a hairpin binds to.
    void Open() {
        for (const int x : {100, 300}) Set(PutChord(x, x + 20), rec::hdr::kFlags, rec::hdr::kRecordSelected);
        m_score = std::make_unique<CEMFEditScore>(header, data);
    }
    CCurveCandidate& AddHairpin(const RECT& box, int kind = tool::kDecrescendo) {
        auto c = std::make_unique<CCurveCandidate>();
        c->m_nKind = kind;
        c->m_rcBox = box;
        m_finder.m_aCurves.push_back(std::move(c));
        return *m_finder.m_aCurves.back();
    }
    CBracketCandidate& AddBracket(int side, bool complete) {
        auto b = std::make_unique<CBracketCandidate>();
        b->m_nSide = side;
        b->SetLeft(RECT{kLeft + 100, m_top - 30, kLeft + 140, m_top - 20});
        if (complete) b->SetRight(RECT{kLeft + 160, m_top - 30, kLeft + 200, m_top - 20});
        m_finder.m_aBrackets.push_back(std::move(b));
        return *m_finder.m_aBrackets.back();
    }
    CEndingCandidate& AddEnding(int left, int right, bool start, bool end, int staff = 0) {
        auto e = std::make_unique<CEndingCandidate>();
        e->m_nStaff = staff;
        e->m_rcBox = RECT{kLeft + left, m_top - 40, kLeft + right, m_top - 20};
        e->m_bStartHook = start ? 1 : 0;
        e->m_bEndHook = end ? 1 : 0;
        m_finder.m_aEndings.push_back(std::move(e));
        return *m_finder.m_aEndings.back();
    }
    // Barlines of staff 0 at staff x 100, 400 and 700, keys 1, 2 and 3.
    std::vector<int> Barlines() {
        std::vector<int> offsets;
        for (const int x : {100, 400, 700}) {
            const int at = PutBarline(x);
            Set(at, rec::barl::kKey.field, x / 300 + 1);
            offsets.push_back(at);
        }
        return offsets;
    }

    int m_top = 0;
    PageStaveTable m_staves;
    CCurveFinder m_finder{TheLocalizer()};
    EditingCallsDouble m_calls;
    ScopedHook<RecognitionHooks> m_scope{RecognitionSlot(), &m_calls};
    std::unique_ptr<CEMFEditScore> m_score;
};

// Written in the first pass, a hairpin is not inserted again in the second:
// one call, one 'dyna' pair.
TEST_F(CurveSymbolWriteTest, AHairpinIsInsertedOnceOverBothPasses) {
    Open();
    CCurveCandidate& c = AddHairpin(RECT{kLeft + 100, m_top + 50, kLeft + 300, m_top + 62});
    m_finder.WriteResults(CurrentAnalysisPage(), data, 0);
    EXPECT_EQ(m_calls.hairpins.size(), 1u);
    EXPECT_EQ(c.m_nWritten, 1);
    ASSERT_TRUE(On(0, 0, 0));
    EXPECT_EQ(OffsetsOf(kTypeDyna).size(), 1u);
    EXPECT_EQ(OffsetsOf(kTypeDynEnd).size(), 1u);
}

// A hairpin the insertion refuses stays unwritten and is offered again.
TEST_F(CurveSymbolWriteTest, ARefusedHairpinIsOfferedAgainInTheSecondPass) {
    Open();
    m_calls.insert = false;
    CCurveCandidate& c = AddHairpin(RECT{kLeft + 100, m_top + 50, kLeft + 300, m_top + 62});
    m_finder.WriteResults(CurrentAnalysisPage(), data, 0);
    EXPECT_EQ(m_calls.hairpins.size(), 2u);
    EXPECT_EQ(c.m_nWritten, 0);
}

// The staff's middle lies at row m_top + 20: a box whose centre lies below
// it is handed over with top and bottom exchanged.
struct SideCase {
    const char* name;
    int top, bottom;
    bool exchanged;
};

class HairpinSideTest : public CurveSymbolWriteTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(HairpinSideTest, TopAndBottomExchangedBelowTheMiddle) {
    const SideCase& k = GetParam();
    Open();
    CCurveCandidate& c = AddHairpin(RECT{kLeft + 100, m_top + k.top, kLeft + 300, m_top + k.bottom}, tool::kCrescendo);
    EXPECT_EQ(c.WriteHairpin(data, 0, m_finder), 1);
    ASSERT_EQ(m_calls.hairpins.size(), 1u);
    const RECT& r = m_calls.hairpins[0].rect;
    EXPECT_EQ(m_calls.hairpins[0].tool, tool::kCrescendo);
    EXPECT_EQ(r.top, m_top + (k.exchanged ? k.bottom : k.top));
    EXPECT_EQ(r.bottom, m_top + (k.exchanged ? k.top : k.bottom));
}

INSTANTIATE_TEST_SUITE_P(Sides, HairpinSideTest,
                         ::testing::Values(SideCase{"Above", -30, -18, false}, SideCase{"Below", 50, 62, true},
                                           SideCase{"CentreOnTheMiddle", 14, 26, false},
                                           SideCase{"CentreJustBelow", 15, 27, true}),
                         [](const ::testing::TestParamInfo<SideCase>& info) { return std::string(info.param.name); });

// Without a document's score object none of the writers calls notation editing.
TEST_F(CurveSymbolWriteTest, WithoutADocumentNothingIsHandedToNotationEditing) {
    Barlines();
    CCurveCandidate& c = AddHairpin(RECT{kLeft + 100, m_top + 50, kLeft + 300, m_top + 62});
    CBracketCandidate& b = AddBracket(-1, true);
    CEndingCandidate& e = AddEnding(105, 395, true, true);
    EXPECT_EQ(c.WriteHairpin(data, 0, m_finder), 0);
    EXPECT_EQ(b.Write(data, 0, m_finder), 0);
    EXPECT_EQ(e.Write(data, 0, m_finder), 0);
    EXPECT_EQ(m_finder.WriteResults(CurrentAnalysisPage(), data, 0), 0);
    EXPECT_TRUE(m_calls.hairpins.empty());
    EXPECT_TRUE(m_calls.tuplets.empty());
    EXPECT_TRUE(m_calls.marks.empty());
}

// A complete bracket becomes a triplet in tool class 0x10: above the notes
// reaching H/2 = 20 lower, below them with top and bottom exchanged. A half
// bracket is never written.
TEST_F(CurveSymbolWriteTest, CompleteBracketsAreTripletsAndHalfBracketsNothing) {
    Open();
    AddBracket(-1, true);
    AddBracket(1, true);
    AddBracket(1, false);
    m_finder.WriteResults(CurrentAnalysisPage(), data, 0);
    ASSERT_EQ(m_calls.tuplets.size(), 2u);
    EXPECT_EQ(m_calls.tupletClass, editmode::kInsert);
    EXPECT_EQ(m_calls.tuplets[0].tool, tool::kTriplet);
    EXPECT_EQ(m_calls.tuplets[0].rect.top, m_top - 30);
    EXPECT_EQ(m_calls.tuplets[0].rect.bottom, m_top - 20 + 20);
    EXPECT_EQ(m_calls.tuplets[1].rect.top, m_top - 20);
    EXPECT_EQ(m_calls.tuplets[1].rect.bottom, m_top - 30 - 20);
    EXPECT_EQ(m_calls.state, 0x20u) << "the user's tool class back";
}

// The start hook marks the barline nearest the bracket's left (key 1, code
// 15), the end hook the one nearest its right (key 2, 240); each mark is
// followed by the renumbering, the kind and the barline's layout.
TEST_F(CurveSymbolWriteTest, AnEndingsHooksMarkTheBarlinesTheyStandOver) {
    Open();
    const std::vector<int> bars = Barlines();
    AddEnding(105, 395, true, true);
    m_finder.WriteResults(CurrentAnalysisPage(), data, 0);
    ASSERT_EQ(m_calls.marks.size(), 2u);
    EXPECT_EQ(m_calls.marks[0], (std::array<int, 3>{1, 15, 1}));
    EXPECT_EQ(m_calls.marks[1], (std::array<int, 3>{2, 240, 1}));
    EXPECT_EQ(m_calls.renumbered, 2);
    EXPECT_EQ(m_calls.kinds, 2);
    EXPECT_EQ(m_calls.laidOut, (std::vector<int>{bars[0], bars[1]}));
}

// A closed bracket over less than half its measure, an ending on a staff
// that is not the first of its system, and hooks far from any barline
// write nothing.
TEST_F(CurveSymbolWriteTest, EndingsThatMarkNothing) {
    Open();
    Barlines();
    CEndingCandidate& narrow = AddEnding(105, 230, true, true);
    AddEnding(105, 395, true, true, 1);
    AddEnding(1000, 1100, true, false);
    m_finder.WriteResults(CurrentAnalysisPage(), data, 0);
    EXPECT_TRUE(m_calls.marks.empty());
    EXPECT_EQ(narrow.m_bStartHook, 0);
    EXPECT_EQ(narrow.m_bEndHook, 0);
}

// The tile scan's hairpin: written on the staff its wedge is nearer, the
// cursor row back on the scanned staff whether or not the insertion took it.
TEST_F(CurveSymbolWriteTest, TheTileScansHairpinPutsTheRowBackOnItsStaff) {
    ASSERT_TRUE(On(0, 0, 0));
    const std::uint8_t* scanned = Block().data();
    const int spacing = StaffRect().bottom - m_top;
    // Between the staves, nearer staff 1; staff 1 has no selected chords.
    const RECT nearer{kLeft + 100, m_top + 2 * spacing - 12, kLeft + 300, m_top + 2 * spacing - 4};
    EXPECT_EQ(WriteHairpin(nearer, 1, data, m_staves, 0, 0), 0);
    EXPECT_EQ(Block().data(), scanned);
    // Inside staff 0 nothing is written.
    EXPECT_EQ(WriteHairpin(RECT{kLeft + 100, m_top + 10, kLeft + 300, m_top + 30}, 2, data, m_staves, 0, 0), 0);
    // Under staff 0, nearer it, over its selected chords: written there.
    Open();
    ASSERT_TRUE(On(0, 0, 0));
    EXPECT_EQ(WriteHairpin(RECT{kLeft + 95, m_top + spacing + 4, kLeft + 330, m_top + spacing + 12}, 2, data,
                           m_staves, 0, 0),
              1);
    EXPECT_EQ(OffsetsOf(kTypeDyna).size(), 1u);
}

// Between the staves, nearer staff 0's line 5, but with no chord of staff 0
// under it and a chord of staff 1 reaching up to it: staff 1's hairpin.
TEST_F(CurveSymbolWriteTest, TheTileScansHairpinGoesToTheStaffWhoseChordsAreNearer) {
    ASSERT_TRUE(On(0, 0, 1));
    for (const int x : {100, 300}) {
        const int chord = PutChord(x, x + 20);
        WriteRect16(Record(chord), rec::hdr::kBoxOffset, CShortRect{static_cast<std::int16_t>(x), -36,
                                                                    static_cast<std::int16_t>(x + 20), 40});
        Set(chord, rec::hdr::kFlags, rec::hdr::kRecordSelected);
    }
    ASSERT_TRUE(On(0, 0, 0));
    m_score = std::make_unique<CEMFEditScore>(header, data);
    EXPECT_EQ(WriteHairpin(RECT{kLeft + 95, m_top + 44, kLeft + 330, m_top + 52}, 1, data, m_staves, 0, 0), 1);
    ASSERT_TRUE(On(0, 0, 1));
    EXPECT_EQ(OffsetsOf(kTypeDyna).size(), 1u);
}

}  // namespace
}  // namespace lyr::test
