// The stem, beam and voice operations on the editing fixture: beams made
// from a selection around a quarter, voices split only from two-note stems,
// the join tolerance of vertical alignment, a flip that turns a beam's side,
// the beam of one stem added and removed, and Swap Stems.

#include <gtest/gtest.h>

#include <climits>

#include "notation/edit/records/BeamAtStem.h"
#include "notation/edit/records/Selection.h"
#include "notation/edit/operations/StemOperations.h"
#include "notation/edit/operations/StemPasses.h"
#include "notation/layout/NotationServices.h"
#include "store/edits/NotesAtPoint.h"
#include "tests/notation/support/EditingFixture.h"

namespace lyr::test {
namespace {

// Runs the stem, beam and voice commands on a small fixture score and checks the records they
// leave behind. A typical test places notes with AddNote, selects them with SelectBand, calls one
// command and compares its return value with the stem, chord and beam records read back from the
// staff. RecordAt takes only a byte offset and names no staff, so OnStaff puts the cursor on the
// right one first. Inserting or removing a record shifts those after it, so an offset taken
// earlier may no longer point at the same record and is looked up again with At.
class StemOperationsTest : public EditingFixture {
protected:
    // A note by note input on system 1, staff 1 (between its barlines at x 400 and 2300).
    void AddNote(int x, int step, int duration, int bits) {
        // The cursor goes to the staff before the note is put in. A failed ASSERT in this helper
        // leaves only the helper, not the test that called it.
        OnStaff(1, 1);
        const POINT p = PagePoint(1, 1, x, YOfStep(step));
        ASSERT_NE(EmfPutNoteAtPoint(data, PackStaffPoint(p.x, p.y), duration, 0, bits, 1, 0, kPlaceByPitch, 0), 0xFFFF);
    }
    // Selects what a band over staff x from..to of a staff takes.
    void SelectBand(int system, int staff, int from, int to) {
        OnStaff(system, staff);
        // The band reaches from y -25 to 42, above and below the staff, so that stems and outlying
        // notes are caught with the heads.
        const POINT a = PagePoint(system, staff, from, -25), b = PagePoint(system, staff, to, 42);
        RECT band{a.x, a.y, b.x, b.y};
        ASSERT_EQ(RectSpansSystems(*score, 0, &band), 0);
        ASSERT_GT(SelectRecordsInRect(*score, 0, &band, 0, kAllVoices), 1);
        // Selecting may leave the cursor elsewhere; it is put back so that callers can read
        // records of this staff straight away.
        OnStaff(system, staff);
    }
    // Gives the stem at `stem` of system 1, staff 1 `extra` more notes (steps 2 apart upward).
    void AddNotesToStem(int stem, int extra) {
        OnStaff(1, 1);
        // The high four bits of a stem's byte 18 hold its number of notes, and the first note
        // record begins 36 bytes after the stem.
        const int notes = RecordAt(stem)[18] >> 4;
        const int step = RecordAt(stem + 36)[9];
        for (int i = 0; i < extra; ++i) {
            // Notes lie one after another, 18 bytes each, behind the 36 bytes of the stem. With
            // one note present, the first new one goes to stem + 54 and the second to stem + 72.
            const int at = stem + 36 + 18 * (notes + i);
            CursorRow(data, 0).SetCurrentRecord(at);
            ASSERT_NE(EmfInsertRecord(data, 0, TypeSize(kTypeNote), kTypeNote), nullptr);
            RecordAt(at)[9] = static_cast<std::uint8_t>(step + 2 * (i + 1));
        }
        // The count must agree with the note records just inserted. The low four bits keep their
        // value; one note and two extra give 3 in the high bits. The total has to stay below 16 to
        // fit there.
        RecordAt(stem)[18] = static_cast<std::uint8_t>((RecordAt(stem)[18] & 0x0F) | (notes + extra) << 4);
    }
    int Count(int system, int staff, std::uint32_t tag) const {
        return static_cast<int>(AllOf(system, staff, tag).size());
    }
    int StemCountOf(int chord) { return RecordAt(chord)[16] & 0x0F; }
};

// The quarter at x 800 breaks the run, so 600 with 700 and 900 with 1000 become separate beams.
// Each beam is one head record on its first stem and one member record on its second, hence two of
// each.
TEST_F(StemOperationsTest, BeamNotesAroundAQuarterMakesTwoBeams) {
    for (const int x : {600, 700}) AddNote(x, 132, kEighth, kUp);
    AddNote(800, 132, kQuarter, kUp);
    for (const int x : {900, 1000}) AddNote(x, 132, kEighth, kUp);
    SelectBand(1, 1, 590, 1010);
    EXPECT_EQ(BeamSelectedNotes(*score), 2);
    EXPECT_EQ(Count(1, 1, tag::kBeam), 2);
    EXPECT_EQ(Count(1, 1, tag::kBeaMember), 2);
    // Each beam joins the two stems beside it, with an id of its own.
    OnStaff(1, 1);
    const int first = At(1, 1, tag::kBeam, 0), second = At(1, 1, tag::kBeam, 1);
    EXPECT_NE(RecordAt(first)[16], RecordAt(second)[16]);
    EXPECT_EQ(RecordAt(first)[18], 2);
    // Two stems stand on this staff before the added ones, so the notes at 600, 700 and 800 have
    // the stems 2, 3 and 4.
    const int quarterStem = At(1, 1, tag::kStem, 4);
    EXPECT_EQ(RecordAt(quarterStem)[18] & rec::stem::kBeamFollows, 0) << "the quarter stays unbeamed";
}

TEST_F(StemOperationsTest, SplitVoicesTakesOnlyStemsOfTwoNotes) {
    for (const int x : {600, 800, 1000}) AddNote(x, 130, kQuarter, kUp);
    // Stem 4 is the note at x 1000 and gets three notes, stem 3 the one at x 800 and gets two; the
    // note at x 600 keeps its single one. The selection thus holds one stem of each size.
    AddNotesToStem(At(1, 1, tag::kStem, 4), 2);
    AddNotesToStem(At(1, 1, tag::kStem, 3), 1);
    OnStaff(1, 1);
    ASSERT_EQ(RecordAt(At(1, 1, tag::kStem, 3))[18] >> 4, 2) << "x 800 holds two notes";
    ASSERT_EQ(RecordAt(At(1, 1, tag::kStem, 4))[18] >> 4, 3) << "x 1000 holds three";
    const int stemsBefore = Count(1, 1, tag::kStem);
    SelectBand(1, 1, 590, 1010);
    // Only the stem at x 800 qualifies, so one split is reported and the staff gains one stem.
    EXPECT_EQ(SplitSelectedVoices(*score), 1);
    EXPECT_EQ(Count(1, 1, tag::kStem), stemsBefore + 1);
    OnStaff(1, 1);
    const int chord = At(1, 1, tag::kVrte, 3);
    EXPECT_EQ(StemCountOf(chord), 2);
    // Both halves stay in the same chord, the stem that points up first. The new stem takes index
    // 4, which moves the three-note stem from 4 to 5.
    const int upper = At(1, 1, tag::kStem, 3), lower = At(1, 1, tag::kStem, 4);
    EXPECT_EQ(RecordAt(upper)[18] >> 4, 1);
    EXPECT_EQ(RecordAt(lower)[18] >> 4, 1);
    EXPECT_NE(RecordAt(upper)[18] & rec::stem::kStemUp, 0);
    EXPECT_NE(RecordAt(lower)[18] & rec::stem::kStemDown, 0);
    EXPECT_EQ(RecordAt(At(1, 1, tag::kStem, 5))[18] >> 4, 3) << "the three-note stem is left alone";
}

// Measured from the first stem's right edge at 110, a gap of 21 joins and 22 does not, so the
// computed tolerance is exclusive. A distance passed in takes its place and is inclusive: with 50,
// a gap of 50 joins and 51 does not. The case at 80 puts the second stem to the left of the first,
// so the order of the two does not matter.
TEST_F(StemOperationsTest, VerticalAlignmentJoinsChordsWithinTheTolerance) {
    // Two one-stem chords of system 1, staff 1 (K and L); the first stem at
    // 100..110, so v = 10 and the tolerance D = 10 / 4 + 2 * 10 = 22.
    struct Case {
        int secondLeft;
        int distance;
        bool joins;
    } const cases[] = {
        {131, 0, true}, {132, 0, false}, {80, 0, true}, {200, 0, false},
        {160, 50, true}, {161, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("second stem at " + std::to_string(c.secondLeft) + ", distance " + std::to_string(c.distance));
        // A join changes the records, so each case starts from a freshly built score. The offsets
        // are then looked up anew.
        TearDown();
        SetUp();
        OnStaff(1, 1);
        const int first = At(1, 1, tag::kStem, 0), second = At(1, 1, tag::kStem, 1);
        SetRecordBoxValues(RecordSpan(RecordAt(first), 36), 100, 0, 110, 30);
        SetRecordBoxValues(RecordSpan(RecordAt(second), 36), c.secondLeft, 10, c.secondLeft + 10, 40);
        // The selection is made by hand here: the flag in byte 5 of both stems and both chords,
        // then the top bit in the block's first byte.
        for (const int offset : {first, second, At(1, 1, tag::kVrte, 0), At(1, 1, tag::kVrte, 1)})
            RecordAt(offset)[5] |= rec::hdr::kRecordSelected;
        Block()[0] |= 0x80;
        EXPECT_EQ(AlignSelectedChords(*score, c.distance), c.joins ? 1 : 0);
        EXPECT_EQ(Count(1, 1, tag::kVrte), c.joins ? 1 : 2);
        // After a join the remaining chord must own both stems; a falling chord count alone would
        // not show that the second stem was kept.
        if (c.joins) {
            OnStaff(1, 1);
            EXPECT_EQ(StemCountOf(At(1, 1, tag::kVrte, 0)), 2);
        }
    }
}

TEST_F(StemOperationsTest, FlippingABeamedGroupTurnsTheBeamsSide) {
    OnStaff(0, 0);
    const int stemC = At(0, 0, tag::kStem, 2), stemD = At(0, 0, tag::kStem, 3);
    // Byte 29 is read before the flip, because the check below compares the new side with the old
    // one.
    const int sideC = RecordAt(stemC)[29], sideD = RecordAt(stemD)[29];
    SelectBand(0, 0, 295, 365);
    EXPECT_EQ(FlipSelectedStems(*score), 2);
    OnStaff(0, 0);
    for (const auto& [stem, side] : {std::pair{At(0, 0, tag::kStem, 2), sideC}, std::pair{At(0, 0, tag::kStem, 3), sideD}}) {
        EXPECT_NE(RecordAt(stem)[18] & rec::stem::kStemDown, 0);
        EXPECT_EQ(RecordAt(stem)[18] & rec::stem::kStemUp, 0);
        // The XOR turns the side bit of the old value and the mask drops the rest, so the other
        // bits of byte 29 are left untested.
        EXPECT_EQ(RecordAt(stem)[29] & rec::stem::kFlagSideBit, (side ^ rec::stem::kFlagSideBit) & rec::stem::kFlagSideBit);
    }
}

TEST_F(StemOperationsTest, BeamsOfOneStemAreNotAddedToAQuarterNorRemovedWhereThereAreNone) {
    const std::vector<std::uint8_t> before = StaffBytes(0, 0);
    OnStaff(0, 0);
    const int stemA = At(0, 0, tag::kStem, 0);
    // A refused call answers 0 and must leave the staff byte for byte as it was. The masks count
    // beams to the right in the low four bits and to the left in the high four.
    EXPECT_EQ(AddBeamAtStem(*score, stemA, 0x01, rec::stem::kStemUp), 0);
    EXPECT_EQ(SetBeamAtStem(*score, stemA, 0x0F, rec::stem::kStemUp), 0);
    EXPECT_EQ(RemoveBeamAtStem(*score, stemA), 0);
    EXPECT_EQ(ChangeBeamAtStem(*score, stemA, 0xF0, rec::stem::kStemUp), 0);
    EXPECT_EQ(StaffBytes(0, 0), before);

    // An eighth takes a beam and gives it back.
    AddNote(600, 132, kEighth, kUp);
    OnStaff(1, 1);
    const int eighth = At(1, 1, tag::kStem, 2);
    const std::vector<std::uint8_t> plain = StaffBytes(1, 1);
    // The result is the size in bytes of the beam record concerned. A beam that begins at this
    // stem needs a head.
    EXPECT_EQ(AddBeamAtStem(*score, eighth, 0x01, rec::stem::kStemUp), kBeamHeadSize);
    EXPECT_EQ(AddBeamAtStem(*score, eighth, 0x01, rec::stem::kStemUp), 0) << "already beamed to the right";
    EXPECT_EQ(Count(1, 1, tag::kBeam), 1);
    // With mask 0xF0 the beam lies on the left of the stem only, so the stem now carries a member
    // record, and it is a member that the removal takes away.
    EXPECT_EQ(ChangeBeamAtStem(*score, eighth, 0xF0, rec::stem::kStemUp), kBeamMemberSize);
    EXPECT_EQ(Count(1, 1, tag::kBeaMember), 1);
    EXPECT_EQ(RemoveBeamAtStem(*score, eighth), kBeamMemberSize);
    EXPECT_EQ(Count(1, 1, tag::kBeaMember), 0);
    OnStaff(1, 1);
    // Without a beam the eighth must draw its own flags again. Only the staff's size is compared
    // with the earlier state, not its bytes.
    EXPECT_EQ(RecordAt(eighth)[18] & (rec::stem::kBeamFollows | rec::stem::kOwnFlags), rec::stem::kOwnFlags);
    EXPECT_EQ(StaffBytes(1, 1).size(), plain.size());
}

TEST_F(StemOperationsTest, SwapStemsLeavesOneStemChordsAndSwapsTwoStemOnes) {
    const std::vector<std::uint8_t> before = StaffBytes(0, 0);
    SelectBand(0, 0, 90, 120);
    EXPECT_EQ(SwapStems(*score), 0);
    OnStaff(0, 0);
    // Selection flags are stored in the records themselves, so they are cleared before the bytes
    // are compared.
    ClearSelection(*score, 0, nullptr);
    EXPECT_EQ(StaffBytes(0, 0), before);

    // F's stems side by side, overlapping in height.
    OnStaff(0, 1);
    const int down = At(0, 1, tag::kStem, 0), up = At(0, 1, tag::kStem, 1);
    // The stem boxes are 96 to 99 and 106 to 110, and in height they share 20 to 30. The right
    // stem is 4 wide and moves to 96; the other one then starts at 96 + 4 = 100.
    SetRecordBoxValues(RecordSpan(RecordAt(down), 36), 96, 20, 99, 60);
    SetRecordBoxValues(RecordSpan(RecordAt(up), 36), 106, -10, 110, 30);
    const RECT downBox = RecordBoxRect(RecordAt(down)), upBox = RecordBoxRect(RecordAt(up));
    SelectBand(0, 1, 90, 120);
    EXPECT_EQ(SwapStems(*score), 1);
    OnStaff(0, 1);
    const RECT right = downBox.left > upBox.left ? downBox : upBox;
    const RECT left = downBox.left > upBox.left ? upBox : downBox;
    const int moved = downBox.left > upBox.left ? down : up;
    EXPECT_EQ(RecordBoxRect(RecordAt(moved)).left, left.left) << "the right stem goes to the left edge";
    EXPECT_EQ(RecordBoxRect(RecordAt(moved)).right - RecordBoxRect(RecordAt(moved)).left, right.right - right.left);
    const int other = moved == down ? up : down;
    EXPECT_EQ(RecordBoxRect(RecordAt(other)).left, left.left + (right.right - right.left))
        << "overlapping in height: just right of the moved stem";
}

TEST_F(StemOperationsTest, DefaultVoicesAndTheVoiceButtonsCountWhatChanged) {
    SelectBand(0, 0, 90, 120);
    EXPECT_EQ(DefaultVoices(*score), 0) << "no explicit voice yet";
    SelectBand(0, 0, 90, 120);
    // Voices are numbered from 1 in the call and from 0 in the stem's byte 19, so voice 3 is
    // stored as 2 with the explicit bit set. DefaultVoices takes off that bit and leaves the
    // number.
    EXPECT_EQ(SetVoiceOfSelection(*score, 3), 1);
    OnStaff(0, 0);
    EXPECT_EQ(RecordAt(At(0, 0, tag::kStem, 0))[19], 2 | rec::stem::kExplicitVoice);
    EXPECT_EQ(SetVoiceOfSelection(*score, 3), 0) << "already voice 3";
    EXPECT_EQ(DefaultVoices(*score), 1);
    OnStaff(0, 0);
    EXPECT_EQ(RecordAt(At(0, 0, tag::kStem, 0))[19], 2);
}

// A stem is marked in bit 0 of its byte 5 when its left edge lies strictly inside the rectangle
// and the trill's voice is -1 or its own. The cases run on one score without a reset, so a case
// that expects no mark also shows that the mark of the case before it is removed.
TEST_F(StemOperationsTest, StemsUnderATrillOfTheirVoiceAreMarked) {
    OnStaff(1, 1);
    const int trill = Put(kTypeTril, 50, 600);
    Set(trill, rec::tril::kVoice, -1);
    const int stemK = At(1, 1, tag::kStem, 0), stemL = At(1, 1, tag::kStem, 1);
    auto marked = [&] {
        OnStaff(1, 1);
        return std::pair{(RecordAt(stemK)[5] & 1) != 0, (RecordAt(stemL)[5] & 1) != 0};
    };
    struct Case {
        const char* name;
        RECT rect;
        int voice;
        std::pair<bool, bool> expected;
    } const cases[] = {
        {"both lefts inside", RECT{90, 0, 520, 40}, -1, {true, true}},
        {"K's left on the edge", RECT{96, 0, 520, 40}, -1, {false, true}},
        {"another voice", RECT{90, 0, 520, 40}, 1, {false, false}},
        {"the stems' voice", RECT{90, 0, 520, 40}, 0, {true, true}},
        {"no trill there", RECT{1500, 0, 1600, 40}, -1, {false, false}},
    };
    for (const Case& c : cases) {
        OnStaff(1, 1);
        Set(trill, rec::tril::kVoice, c.voice);
        EXPECT_EQ(MarkStemsUnderTrill(*score, 0, c.rect), 0);
        EXPECT_EQ(marked(), c.expected) << c.name;
    }
}

TEST_F(StemOperationsTest, ADraggedChordIsHeldBackAtItsNeighbour) {
    OnStaff(1, 1);
    const int chordK = At(1, 1, tag::kVrte, 0), chordL = At(1, 1, tag::kVrte, 1);
    const CScoreElement k(score.get(), 0, chordK), l(score.get(), 0, chordL);
    const RECT kBox = RecordBoxRect(RecordAt(chordK)), lBox = RecordBoxRect(RecordAt(chordL));
    const int width = kBox.right - kBox.left;
    int correction = 0;

    // K dragged right toward L.
    score->m_dragSavedBox = {static_cast<std::int16_t>(kBox.left), 0, static_cast<std::int16_t>(kBox.right), 40};
    // K's right edge is put 7 past L's left edge, so the correction must be -7. At 300 K is clear
    // of L and the call answers 1.
    SetRecordBoxValues(RecordSpan(RecordAt(chordK), 24), lBox.left - width + 7, kBox.top, lBox.left + 7, kBox.bottom);
    EXPECT_EQ(ClampChordDrag(*score, k, l, &correction), 0);
    EXPECT_EQ(correction, -7);
    SetRecordBoxValues(RecordSpan(RecordAt(chordK), 24), 300, kBox.top, 300 + width, kBox.bottom);
    EXPECT_EQ(ClampChordDrag(*score, k, l, &correction), 1);

    // L dragged left onto K.
    score->m_dragSavedBox = {static_cast<std::int16_t>(lBox.left), 0, static_cast<std::int16_t>(lBox.right), 40};
    // K goes back to its own place first. L then overlaps it by 9 from the right, so the
    // correction has the opposite sign.
    SetRecordBoxValues(RecordSpan(RecordAt(chordK), 24), kBox.left, kBox.top, kBox.right, kBox.bottom);
    SetRecordBoxValues(RecordSpan(RecordAt(chordL), 24), kBox.right - 9, lBox.top, kBox.right - 9 + width, lBox.bottom);
    EXPECT_EQ(ClampChordDrag(*score, l, k, &correction), 0);
    EXPECT_EQ(correction, 9);
    EXPECT_EQ(ClampChordDrag(*score, l, CScoreElement(score.get(), 0, -1), &correction), 1) << "no neighbour";
}

// Counts the slurs chord layout hands on for reshaping.
class SlurCounter : public NotationServices {
public:
    // Keeps the start of every slur it is handed and shapes nothing. A slur handed over twice
    // would be counted twice.
    bool ShapeSlur(CEMFScore*, int start, int, const RECT&, int) override {
        starts.push_back(start);
        return true;
    }
    std::vector<int> starts;
};

TEST_F(StemOperationsTest, AFlipReshapesEverySlurOverTheFlippedChordsHoweverMany) {
    constexpr int kSlurs = 40;
    OnStaff(1, 1);
    for (int i = 0; i < kSlurs; ++i) {
        // Inserting at the chord's offset pushes the chord back, so afterwards this offset is that
        // of the new slur, and the chord is looked up again on each round. The same number in byte
        // 16 ties the slur to its end.
        const int before = At(1, 1, tag::kVrte, 0);
        CursorRow(data, 0).SetCurrentRecord(before);
        ASSERT_NE(EmfInsertRecord(data, 0, TypeSize(kTypeSlur), kTypeSlur), nullptr);
        Set(before, rec::U8(16), i + 1);
        const int end = Put(kTypeSluEnd, 520, 530);
        Set(end, rec::U8(16), i + 1);
    }
    SlurCounter counter;
    // The counter is declared before the hook, so the hook is taken off before the counter is
    // destroyed.
    ScopedHook<NotationServices> services(NotationServicesSlot(), &counter);
    SelectBand(1, 1, 90, 120);
    EXPECT_EQ(FlipSelectedStems(*score), 1);
    // Exactly one call for each slur: a list with a fixed limit below 40 would lose some, and
    // repeated shaping would give more.
    EXPECT_EQ(static_cast<int>(counter.starts.size()), kSlurs);
}

TEST_F(StemOperationsTest, ASelectedStemThatIsNotItsChordsFirstStartsAChord) {
    OnStaff(0, 1);
    const int chords = Count(0, 1, tag::kVrte);
    const int second = At(0, 1, tag::kStem, 1);  // F's second stem
    RecordAt(second)[5] |= rec::hdr::kRecordSelected;
    Block()[0] |= 0x80;
    // Only the stem is flagged, not its chord. Counting comes before aligning because aligning
    // splits the chord and so changes what there is to count.
    EXPECT_EQ(CountSelectedStemChords(*score), 1);
    EXPECT_EQ(AlignSelectedStems(*score), 1);
    EXPECT_EQ(Count(0, 1, tag::kVrte), chords + 1);
    OnStaff(0, 1);
    EXPECT_EQ(StemCountOf(At(0, 1, tag::kVrte, 0)), 1);
    EXPECT_EQ(StemCountOf(At(0, 1, tag::kVrte, 1)), 1);

    // A selected system refuses, and counts as every chord.
    CursorRow(data, 0).LevelBytes(layout::kLevelSystem)[0] |= 0x80;
    // A refusal is -1, which keeps it apart from 0 for nothing aligned.
    EXPECT_EQ(AlignSelectedStems(*score), -1);
    EXPECT_EQ(CountSelectedStemChords(*score), INT_MAX);
}

}  // namespace
}  // namespace lyr::test
