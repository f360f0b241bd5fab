// Recognised stems written into a staff of the store: the chord, stem, note
// and beam records and the fields recognition fills in, also as the beam
// groups write their stems.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "model/score/EditScore.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/DynamicsLists.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/notes/BeamGroupSet.h"
#include "recognition/notes/AccidentalSearch.h"
#include "recognition/notes/ChordWriter.h"
#include "recognition/notes/StemStore.h"
#include "store/records/Rect16.h"
#include "tests/recognition/localizer/TracedBeam.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

// Writes recognised stems into a staff of the store and reads the records back by type and field.
// Stem() makes a stem from steps, and the tests send it to the store by one of three ways:
// WriteChord() directly, the localizer's write stage, or the beam groups. The beam groups write
// before the stage does, and a stem's m_bWritten flag keeps the stage from writing it twice. Page
// positions and steps both derive from the fixture's staff rectangle, so expected boxes are page
// boxes less the staff's left and top.
class ChordWriterTest : public SystemFixture {
protected:
    void SetUp() override {
        SystemFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function, so without this
        // check the rest would run on a store that was not set up.
        if (HasFatalFailure()) return;
        Build({1});
        const CShortRect staff = StaffRect();
        m_stave.m_nLeftX = staff.left;
        m_stave.m_nRightX = staff.right;
        m_stave.m_nSpacing = kHeight / 4;
        // Three samples, at the left, middle and right, carry the same line rows, which makes the
        // staff level.
        m_stave.m_nSamples = 3;
        for (int i = 0; i < 3; ++i) {
            m_stave.m_aSamples[i].m_nX = staff.left + (staff.right - staff.left) / 2 * i;
            for (int line = 0; line < 5; ++line) m_stave.m_aSamples[i].m_aY[line] = staff.top + line * kHeight / 4;
        }
        m_params.Set(&m_stave, &m_page, 12, 13);
    }

    // The page y of a staff step (5 pixels per step).
    int StepY(int step) const { return StaffRect().bottom - (step - 128) * kHeight / 8; }

    // A stem at page x with heads of the given steps left of it (stem up) or right (stem down).
    CLocStem& Stem(int x, const std::vector<int>& steps, bool up) {
        m_stem.Reset();
        m_stem.m_bDown = up ? 0 : 1;
        // The highest step has the smallest row. A stem up runs from 35 rows above its highest
        // head down to the centre of its lowest; a stem down mirrors this. For steps 130 and 133
        // up, that is from 60 to 10 rows above the bottom line.
        const int top = up ? StepY(*std::max_element(steps.begin(), steps.end())) - 35
                           : StepY(*std::max_element(steps.begin(), steps.end()));
        const int bottom = up ? StepY(*std::min_element(steps.begin(), steps.end()))
                              : StepY(*std::min_element(steps.begin(), steps.end())) + 35;
        m_stem.SetStemAndChord(RECT{x, top, x + 2, bottom});
        std::vector<int> sorted = steps;
        // Sorting through reverse iterators gives descending steps, so the heads are entered top
        // down.
        std::sort(sorted.rbegin(), sorted.rend());
        for (int step : sorted) {
            CLocNote& note = m_stem.TakeNote();
            // The head is 12 wide and shares one column with the stem, which covers x and x + 1:
            // the head spans x - 11 to x + 1 for a stem up and x + 1 to x + 13 for a stem down.
            const int left = up ? x - 11 : x + 1;
            note.Init(step, RECT{left, StepY(step) - 5, left + 12, StepY(step) + 5});
            note.m_bLeft = up ? 1 : 0;
            note.m_bBlack = 1;
        }
        m_stem.UpdateBounds(1);
        return m_stem;
    }

    // The steps come in the order of the records; tests that care only about which heads were
    // written sort them first.
    std::vector<int> NoteSteps() const {
        std::vector<int> steps;
        for (int at : OffsetsOf(kTypeNote)) steps.push_back(Field(at, rec::note::kStep));
        return steps;
    }

    PageStaveEntry m_stave;
    PageHeader m_page{};
    CStaveParams m_params;
    CLocStem m_stem;
};

TEST_F(ChordWriterTest, StemUpChordIsWrittenFromItsLowestHead) {
    CLocStem& stem = Stem(400, {130, 133}, true);
    // The -1 stands where a beam id goes and the null pointer where its segment goes, so this
    // chord is written without a beam.
    stem.WriteChord(data, 0, m_params, 0, -1, 0, 0, nullptr);
    EXPECT_EQ(stem.m_bWritten, 1);
    ASSERT_EQ(OffsetsOf(kTypeVrte).size(), 1u);
    const std::vector<int> stems = OffsetsOf(kTypeStem);
    ASSERT_EQ(stems.size(), 1u);
    std::vector<int> steps = NoteSteps();
    std::sort(steps.begin(), steps.end());
    EXPECT_EQ(steps, (std::vector<int>{130, 133}));
    // A filled head without hooks or beams is 4; the next test shows the value rising by one for
    // each hook or beam.
    EXPECT_EQ(Field(stems[0], rec::stem::kDuration), 4);
    // The low four bits hold the direction and the flag or beam bits, so they are compared apart
    // from the high four, which hold 2 for this chord of two heads.
    EXPECT_EQ(Field(stems[0], rec::stem::kStemBits) & 0x0F, rec::stem::kStemUp);
    EXPECT_EQ(Field(stems[0], rec::stem::kStemBits) >> 4, 2);
    // The stem record's box is the chord's page box in staff coordinates.
    const CShortRect box = Box(stems[0]);
    // The stem is at 400 and a head left of it starts 11 columns earlier, at 389.
    EXPECT_EQ(box.left, 389 - kLeft);
    EXPECT_EQ(box.bottom, StepY(130) + 5 - StaffRect().top);
    EXPECT_EQ(Box(OffsetsOf(kTypeVrte)[0]), box);
    // The last two arguments are the rows of the top and bottom lines: step 130 is two steps of 5
    // rows above 140, which gives 130, and step 136 is the top line itself.
    EXPECT_EQ(StepToStaffY(130, 100, 140), 130);
    EXPECT_EQ(StepToStaffY(136, 100, 140), 100);
}

TEST_F(ChordWriterTest, KindDotsAndBeamByteFollowTheStem) {
    {
        CLocStem& stem = Stem(400, {131}, true);
        stem.m_nHooks = 2;
        stem.m_nDots = 1;
        stem.m_xDotsRight = 420;
        stem.WriteChord(data, 0, m_params, 0, -1, 0, 0, nullptr);
        const int at = OffsetsOf(kTypeStem).back();
        // Two hooks raise the filled head's 4 to 6.
        EXPECT_EQ(Field(at, rec::stem::kDuration), 6);
        EXPECT_EQ(Field(at, rec::stem::kDots), 1);
        EXPECT_EQ(Field(at, rec::stem::kStemBits) & 0x0F, rec::stem::kStemUp | rec::stem::kOwnFlags)
            << "a sixteenth without a beam draws its flags";
        EXPECT_TRUE(OffsetsOf(kTypeBeam).empty());
    }
    {
        // This stem lies right of the first one, so its record comes last and back() finds it.
        CLocStem& stem = Stem(700, {131}, true);
        stem.m_nHooks = 2;  // beams at the end outrank hooks
        stem.m_ends[0].m_nBeamsLeft = 1;
        stem.m_ends[0].m_nBeamsRight = 3;
        // The piece climbs from row 150 to 140 and is 6 thick, so its box reaches from the higher
        // end, 140, to the lower end plus the thickness, 156.
        CLocStemPart segment;
        segment.m_x1 = 100 + 600;
        segment.m_y1 = 50 + 100;
        segment.m_x2 = 200 + 600;
        segment.m_y2 = 40 + 100;
        segment.m_nThick = 6;
        stem.WriteChord(data, 0, m_params, 0, 77, 0, 0, &segment);
        const int at = OffsetsOf(kTypeStem).back();
        // The larger of the two beam counts sets the value, 4 + 3 = 7; the two hooks would have
        // given 6.
        EXPECT_EQ(Field(at, rec::stem::kDuration), 7);
        // The left count goes into the high four bits and the right count into the low four: 1 and
        // 3 make 0x13.
        EXPECT_EQ(Field(at, rec::stem::kBeamCounts), 0x13);
        // With a beam record following, the stem does not carry the bit for drawing its own flags.
        EXPECT_EQ(Field(at, rec::stem::kStemBits) & 0x0F, rec::stem::kStemUp | rec::stem::kBeamFollows);
        const std::vector<int> beams = OffsetsOf(kTypeBeam);
        ASSERT_EQ(beams.size(), 1u);
        EXPECT_EQ(Field(beams[0], rec::beam::kBeamId), 77);
        EXPECT_EQ(Field(beams[0], rec::beam::kValue) & 0xF0, 0xA0);
        // Page box (700, 140, 800, 156) in staff coordinates.
        EXPECT_EQ(Box(beams[0]), (CShortRect{static_cast<std::int16_t>(700 - kLeft),
                                             static_cast<std::int16_t>(140 - StaffRect().top),
                                             static_cast<std::int16_t>(800 - kLeft),
                                             static_cast<std::int16_t>(156 - StaffRect().top)}));
    }
}

TEST_F(ChordWriterTest, MarksAndAccidentalsReachTheirFields) {
    struct Case {
        std::uint32_t marks;
        int fermataBow;
        int articulations;
    };
    // The two fermata bits add up, 0x4 giving 2 and both giving 3, whereas the bow bits exclude
    // each other: 0x1 with 0x2 gives 0x40 alone, not 0xC0. The articulation marks go into separate
    // two-bit places, at shifts 0, 2, 4 and 6.
    const std::vector<Case> cases = {
        {0x4 | 0x8, 3, 0},        {0x4, 2, 0},          {0x1 | 0x2, 0x40, 0},       {0x2, 0x80, 0},
        {0x10, 0, 2 << 2},        {0x80, 0, 3},         {0x100 | 0x200, 0, 3 << 4}, {0x400, 0, 2 << 6},
    };
    int x = 300;
    for (const Case& c : cases) {
        CLocStem& stem = Stem(x, {131}, true);
        // The columns grow from case to case, 300 to 1700, so the newest stem is the last record
        // each time.
        x += 200;
        stem.m_dwMarks = c.marks;
        stem.WriteChord(data, 0, m_params, 0, -1, 0, 0, nullptr);
        const int at = OffsetsOf(kTypeStem).back();
        EXPECT_EQ(Field(at, rec::stem::kFermataBow), c.fermataBow) << c.marks;
        EXPECT_EQ(Field(at, rec::stem::kArticulations), c.articulations) << c.marks;
        // Both playback values are expected whatever marks the stem has.
        EXPECT_EQ(Field(at, rec::stem::kStaccatoPlayback), 72);
        EXPECT_EQ(Field(at, rec::stem::kAccentPlayback), 25);
    }

    // An accidental 300 pixels left of the stem centre keeps its whole distance.
    CLocStem& stem = Stem(1800, {131}, false);
    // The stem covers 1800 to 1802, so its centre is 1801 and the sign starts at 1501.
    const int centre = (stem.m_rcStem.left + stem.m_rcStem.right) / 2;
    stem.m_notes[0].SetSign(kFlatCode, RECT{centre - 300, StepY(131) - 12, centre - 290, StepY(131) + 4}, 0);
    stem.WriteChord(data, 0, m_params, 0, -1, 0, 0, nullptr);
    const std::vector<int> notes = OffsetsOf(kTypeNote);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(Field(notes.back(), rec::note::kAccidental), kFlatCode);
    // The distance runs to the sign's left edge, not to its right one, which would give 290. At
    // 300 it is also more than a single byte can hold.
    EXPECT_EQ(Field(notes.back(), rec::note::kScaledValue), 300);
}

TEST_F(ChordWriterTest, ClusterBeyondOneStemKeepsEveryHead) {
    std::vector<int> steps;
    // Ten neighbouring steps, 124 to 133, all entered on the left side.
    for (int s = 124; s < 134; ++s) steps.push_back(s);
    CLocStem& stem = Stem(900, steps, true);
    stem.WriteChord(data, 0, m_params, 0, -1, 0, 0, nullptr);
    std::vector<int> written = NoteSteps();
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, steps);
    ASSERT_EQ(OffsetsOf(kTypeVrte).size(), 1u);
    const std::vector<int> stems = OffsetsOf(kTypeStem);
    // The heads are shared out over two stem records under a single chord record, and both stems
    // keep the direction up.
    ASSERT_EQ(stems.size(), 2u);
    for (int at : stems) EXPECT_EQ(Field(at, rec::stem::kStemBits) & 0x0F, rec::stem::kStemUp);
}

TEST_F(ChordWriterTest, NothingIsWrittenWithoutAStaffOrHeads) {
    CLocStem empty;
    // The stem has a box but no heads, so the call must leave the store and the written flag as
    // they were.
    empty.SetStemAndChord(RECT{400, 100, 402, 140});
    empty.WriteChord(data, 0, m_params, 0, -1, 0, 0, nullptr);
    EXPECT_EQ(empty.m_bWritten, 0);
    EXPECT_TRUE(OffsetsOf(kTypeStem).empty());
}

TEST_F(ChordWriterTest, WriteStageWritesTheChordsLeftAndLaysEveryChordOut) {
    RecordingHooksScope& hooks = Hooks();
    // The write stage lays chords out only while a document exists; the test after this one runs
    // it without one.
    CEMFEditScore score(header, data);
    CLocStemArray& stems = TheLocalizer().GetStaffStems(0);
    stems.Params().Set(&m_stave, &m_page, 12, 13);
    // The assignment copies the stem out of m_stem, which the next line fills again.
    stems.AddStem() = Stem(600, {131}, true);
    stems.AddStem() = Stem(400, {129, 131}, false);
    stems.GetAt(0).m_bWritten = 1;  // as a beam group writes its stems first
    TheLocalizer().WriteStage(data, 0, CurrentAnalysisPage());
    ASSERT_TRUE(On(0, 0, 0));
    const std::vector<int> chords = OffsetsOf(kTypeVrte);
    // The stem marked as written gets no record from the stage, so the one chord found is the
    // other stem's, with steps 129 and 131.
    ASSERT_EQ(chords.size(), 1u);
    std::vector<int> steps = NoteSteps();
    std::sort(steps.begin(), steps.end());
    EXPECT_EQ(steps, (std::vector<int>{129, 131}));
    EXPECT_EQ(stems.GetAt(1).m_bWritten, 1);
    // Every chord of the page is laid out again, as recognised.
    std::vector<int> recognised;
    // The hook records chords and modes in parallel lists, so one index serves both; layouts made
    // in other modes are left out.
    for (std::size_t i = 0; i < hooks.layout.chords.size(); ++i) {
        if (hooks.layout.chordModes[i] == kLayoutRecognised) recognised.push_back(hooks.layout.chords[i]);
    }
    EXPECT_EQ(recognised, chords);
    // The localizer is shared between tests, so the stems put into it have to be cleared.
    ResetLocalizer();
}

TEST_F(ChordWriterTest, WithoutADocumentNoChordIsLaidOutAgain) {
    RecordingHooksScope& hooks = Hooks();
    CLocStemArray& stems = TheLocalizer().GetStaffStems(0);
    stems.Params().Set(&m_stave, &m_page, 12, 13);
    stems.AddStem() = Stem(400, {131}, true);
    TheLocalizer().WriteStage(data, 0, CurrentAnalysisPage());
    // The chord still reaches the store; only the new layout is left out.
    EXPECT_EQ(OffsetsOf(kTypeVrte).size(), 1u);
    EXPECT_EQ(std::count(hooks.layout.chordModes.begin(), hooks.layout.chordModes.end(), kLayoutRecognised), 0);
    ResetLocalizer();
}

// The write stage's pedal and dynamics steps: each list's entries become
// 'pedl' and 'dyns' records of the staff they name.
TEST_F(ChordWriterTest, WriteStageWritesThePedalSignsAndTheDynamics) {
    CEMFEditScore score(header, data);
    const int top = StaffRect().top;
    DynamicsMarkLists& marks = TheLocalizer().DynamicMarks();
    // The first argument is the staff the sign belongs to, and the box is in page coordinates.
    marks.forte.AddBox(0, RECT{kLeft + 100, top + 50, kLeft + 140, top + 70});
    marks.pianissimo.AddBox(0, RECT{kLeft + 300, top + 50, kLeft + 340, top + 70});
    marks.pedal.AddBox(0, RECT{kLeft + 200, top + 50, kLeft + 260, top + 80});
    TheLocalizer().WriteStage(data, 0, CurrentAnalysisPage());
    ASSERT_TRUE(On(0, 0, 0));
    // The forte and the pianissimo come from different lists but end up as the same type of
    // record.
    EXPECT_EQ(OffsetsOf(kTypeDyns).size(), 2u);
    EXPECT_EQ(OffsetsOf(kTypePedl).size(), 1u);
    ResetLocalizer();
}

// The beam groups write first: one beam id per group in start order, the
// stems of the other staff with their staff override; a group left with one
// beamed stem is no beam and uses no id, one that fails uses its id. Each
// group is linked as drawing and editing follow a beam: its first stem's
// "beam" holds the member count, the other stems carry "bea~" members.
TEST_F(ChordWriterTest, BeamGroupsAreWrittenWithTheirIdsInOrder) {
    CLocalizer& localizer = TheLocalizer();
    CLocStemArray& upper = localizer.GetStaffStems(0);
    CLocStemArray& lower = localizer.GetStaffStems(1);
    upper.Params().Set(&m_stave, &m_page, 12, 13);
    // Both staves use the same geometry, so the stem of staff 1 differs from the others only in
    // the staff it is listed under.
    lower.Params().Set(&m_stave, &m_page, 12, 13);
    // Copies a stem into the array and, if asked, ends a beam at its top that reaches 60 columns
    // to either side. The index is returned because groups name their stems by staff and index.
    const auto add = [&](CLocStemArray& stems, int x, bool beamed) {
        CLocStem& stem = stems.AddStem();
        stem = Stem(x, {131}, true);
        if (beamed) {
            EXPECT_EQ(stem.SetBeamEnd(stem.m_rcStem.top, x - 60, x + 60, 4, 0.0, 0), 1);
        }
        return stems.Count() - 1;
    };
    CLocBeamGroupSet& groups = localizer.BeamGroups();
    // The first entry opens the group and the others are added in the order given, which need not
    // be their order across the page.
    const auto group = [&](int x1, int x2, std::vector<std::pair<int, int>> entries) {
        const CLocStemPart segment = Piece(x1, StepY(140), x2, StepY(140), 4);
        CLocBeamGroup& g = groups.AddNewGroup(segment, entries[0].first, entries[0].second, 0);
        for (std::size_t i = 1; i < entries.size(); ++i) g.AddEntry(entries[i].first, entries[i].second, 0);
    };
    group(300, 400, {{0, add(upper, 300, true)}, {0, add(upper, 400, true)}});
    // Two stems of staff 0 and one of staff 1 under one beam.
    const int c = add(upper, 600, true), e = add(upper, 650, true), d = add(lower, 700, true);
    // Staff and index pairs at columns 600, 700 and 650, so the stem of staff 1 is entered before
    // one that stands left of it.
    group(600, 700, {{0, c}, {1, d}, {0, e}});
    const int lone = add(upper, 900, true);
    // Only one of the two stems has a beam end, so the group is dissolved before it takes an id.
    group(900, 1000, {{0, lone}, {0, add(upper, 1000, false)}});
    // The entry without a stem makes this group fail, but only after it has taken id 2, so the
    // next group gets 3.
    group(1050, 1080, {{0, add(upper, 1050, true)}, {0, add(upper, 1080, true)}, {5, 0}});  // staff 5 has no stems
    group(1100, 1200, {{0, add(upper, 1100, true)}, {0, add(upper, 1200, true)}});

    // Four ids are used, 0 to 3, the failed group's included.
    EXPECT_EQ(groups.WriteBeamChords(data, 0), 4);
    EXPECT_EQ(groups.GetGroupCount(), 4) << "the group of one beamed stem is gone";
    EXPECT_FALSE(upper.GetAt(lone).HasBeams());
    // The stem has lost its beam and is still unwritten, so the write stage can write it later as
    // a plain chord.
    EXPECT_EQ(upper.GetAt(lone).m_bWritten, 0);
    EXPECT_EQ(lower.GetAt(d).m_bWritten, 1);
    ASSERT_TRUE(On(0, 0, 0));
    std::vector<std::pair<int, int>> beams;  // id, member count
    for (int at : OffsetsOf(kTypeBeam)) beams.emplace_back(Field(at, rec::beam::kBeamId), Field(at, rec::beam::kMemberCount));
    std::sort(beams.begin(), beams.end());
    // Id 2 is absent because its group failed, and the group over two staves counts all three of
    // its stems.
    EXPECT_EQ(beams, (std::vector<std::pair<int, int>>{{0, 2}, {1, 3}, {3, 2}}));
    std::vector<std::array<int, 3>> members;  // id, member count, position
    for (int at : OffsetsOf(kTypeBeaMember)) {
        members.push_back({Field(at, rec::beaMember::kBeamId), Field(at, rec::beaMember::kMemberCount),
                           Field(at, rec::beaMember::kPosition)});
    }
    std::sort(members.begin(), members.end());
    // A group has one member record fewer than it has stems, with positions from 1 up, since the
    // first stem holds the beam record itself: three stems give positions 1 and 2.
    EXPECT_EQ(members, (std::vector<std::array<int, 3>>{{0, 2, 1}, {1, 3, 1}, {1, 3, 2}, {3, 2, 1}}));
    int below = 0;
    // The bit is tested on every note, so a stem of staff 0 marked by mistake would raise the
    // count above 1.
    for (int at : OffsetsOf(kTypeNote)) below += (Field(at, rec::note::kHead) & rec::note::kOnStaffBelow) != 0;
    EXPECT_EQ(below, 1) << "the stem of staff 1 written on staff 0";
    ResetLocalizer();
}

}  // namespace
}  // namespace lyr::test
