/*
 * Edits notes that already stand on a staff: adding one to a chord, moving one to another pitch or
 * staff, and inserting records behind one. Points are turned into steps and stems first, and
 * separate tests cover those two lookups. Most tests build a small stream with the first chord at
 * offset 18, make one edit, then read the steps, boxes, ties and hook records back. Refused adds
 * and moves must return kFailed and leave the bytes as they were. Offsets taken before an edit
 * hold only for records in front of the changed place.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "store/edits/NotesAtPoint.h"
#include "tests/store/edits/NoteInputFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class NoteEditsTest : public NoteInputFixture {
protected:
    // A chord at 296..304 with one up stem (box y 10..30) of notes of the
    // given steps; a tie start and end follow the note of `tiedStep`.
    int StemWithNotes(const std::vector<int>& steps, int tiedStep = -1) {
        const int chord = PutChordRecord(296, 304);
        const int stem = PutStem(296, 10, 304, 30, kUp, {});
        // The note count sits above the low four bits and the stem direction below it, so eight
        // notes give 0x80 | kUp. PutStem was given no steps and wrote a count of 0, which has to
        // be replaced here.
        Set(stem, rec::stem::kStemBits, static_cast<int>(steps.size()) << 4 | kUp);
        for (int step : steps) {
            const int note = Put(kTypeNote);
            Set(note, rec::note::kStep, step);
            // Differs from the 85 that a newly added note gets, so a test can tell a moved note
            // from one created afresh.
            Set(note, rec::note::kVelocity, 99);
            if (step != tiedStep) continue;
            Set(note, rec::note::kTies, 0x10);
            // Ties belong to the note they directly follow in the stream, so they must be put
            // before the next note is.
            Set(Put(kTypeTieb), rec::curve::kLinkId, 0x21);
            Set(Put(kTypeTieEnd), rec::curve::kLinkId, 0x22);
        }
        EXPECT_EQ(chord, 18);
        return stem;
    }
    // Reads the counter from the given staff's block, which means moving row 0 there; the row goes
    // back to its former staff afterwards so the caller's points stay valid.
    int NotesFromAbove(int staff) {
        const int home = CursorRow(data, 0).Index(kLevelStaff);
        EmfSeekStaff(data, 0, staff);
        const int count = fld::U16(Block(), staff::kNotesFromAbove);
        EmfSeekStaff(data, 0, home);
        return count;
    }
};

TEST_F(NoteEditsTest, AddingANoteToTheStemUnderThePoint) {
    struct Case {
        const char* name;
        // Deferred as a function because each case's notes can only be laid after ClearStaff has
        // emptied the staff inside the loop.
        std::function<void()> lay;
        int x, y, filter;
        bool added;
        std::vector<int> steps = {};
    } const cases[] = {
        {"above the stem's note", [&] { Note(300, 20, kUp); }, 300, 10, 0, true, {134, 132}},
        {"below it, right of the chord's position", [&] { Note(300, 20, kUp); }, 302, 25, 0, true, {132, 131}},
        {"with the stem's duration as the filter", [&] { Note(300, 20, kUp); }, 300, 10, 4, true, {134, 132}},
        {"with another duration as the filter", [&] { Note(300, 20, kUp); }, 300, 10, 5, false},
        {"the pitch the stem holds", [&] { Note(300, 20, kUp); }, 300, 20, 0, false},
        {"a ninth note", [&] { StemWithNotes({140, 139, 138, 137, 136, 135, 134, 133}); }, 300, 40, 0, false},
        {"a rest", [&] { Note(300, 20, 0, 0); }, 300, 10, 0, false},
        {"no chord there", [&] { Note(300, 20, kUp); }, 600, 10, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStaff();
        c.lay();
        const std::vector<std::uint8_t> before = Bytes();
        RecordingHooksScope& hooks = Hooks();
        // Laying the case's notes may itself have reported to the MIDI hook; only what the add
        // reports should remain.
        hooks.midi.renderedFrom.clear();
        const int result = EmfAddNoteToChordAtPoint(data, Pt(c.x, c.y), c.filter);
        if (!c.added) {
            EXPECT_EQ(result, kFailed);
            EXPECT_EQ(Bytes(), before);
            continue;
        }
        ASSERT_EQ(result, 18);
        const int stem = StemsOf(18).front();
        // Notes are kept from high to low. A click at y 10 is step 136 - 10 / 5 = 134 and lands in
        // front of 132, while y 25 is step 131 and lands behind it.
        EXPECT_EQ(StepsOf(stem), c.steps);
        EXPECT_EQ(Field(stem, rec::stem::kStemBits) >> 4, 2);
        EXPECT_EQ(hooks.midi.renderedFrom, std::vector<int>{18});
    }
}

TEST_F(NoteEditsTest, AnAddedNoteGrowsTheBoxesAndIsLaidOut) {
    ASSERT_EQ(Note(300, 20, kUp), 18);
    const int stem = StemsOf(18).front();
    // y 25 is step 131, directly under the 132 already there. Heads a step apart would overlap, so
    // they go to opposite sides of the stem.
    ASSERT_EQ(EmfAddNoteToChordAtPoint(data, Pt(300, 25), 0), 18);
    // The point inflated by (40 + 4) / 8 = 5.
    EXPECT_EQ(Box(stem), (CShortRect{295, 20, 305, 30}));
    // The chord's box shares the stem's new left and right edges but spans the staff from top line
    // to bottom line.
    EXPECT_EQ(Box(18), (CShortRect{295, 0, 305, 40}));
    const std::vector<int> notes = NotesOf(stem);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(Field(notes[0], rec::note::kHead), rec::note::kHeadRight) << "a step above its neighbour";
    EXPECT_EQ(Field(notes[1], rec::note::kHead), rec::note::kHeadLeft);
    EXPECT_EQ(Field(notes[1], rec::note::kVelocity), 85);
}

// Recognition writes a chord head by head: the heads after the first go to
// the stem just put, even where another chord's box takes in the point.
TEST_F(NoteEditsTest, AddingANoteToTheCurrentStemWhereverThePointLies) {
    ASSERT_EQ(Note(300, 20, kUp), 18);
    const int second = Note(340, 20, kUp);
    ASSERT_GT(second, 18);
    ASSERT_EQ(EmfAddNoteToChordAtPoint(data, Pt(300, 10), 0), 18) << "the chord under the point";
    EXPECT_EQ(StepsOf(StemsOf(18).front()), (std::vector<int>{134, 132}));

    ClearStaff();
    ASSERT_EQ(Note(300, 20, kUp), 18);
    const int current = Note(340, 20, kUp);
    // The click at x 300 is on the first chord, yet step 134 goes to the one at 340, because its
    // stem was put last and is still current. The first chord keeps its single note.
    ASSERT_EQ(EmfAddNoteAtPoint(data, Pt(300, 10), 0), current);
    EXPECT_EQ(StepsOf(StemsOf(18).front()), (std::vector<int>{132}));
    EXPECT_EQ(StepsOf(StemsOf(current).front()), (std::vector<int>{134, 132}));
}

TEST_F(NoteEditsTest, MovingANote) {
    struct Case {
        const char* name;
        std::vector<int> steps;
        int fromStep, toStep;
        bool moved;
        std::vector<int> after = {};
    } const cases[] = {
        {"a stem's only note", {132}, 132, 134, true, {134}},
        {"to the pitch it has", {132}, 132, 132, false},
        {"a chord note to its sorted place", {136, 132, 128}, 132, 130, true, {136, 130, 128}},
        {"past a neighbour", {136, 132, 128}, 132, 126, true, {136, 128, 126}},
        {"onto another note of the stem", {136, 132, 128}, 132, 136, false},
        {"a pitch no note has", {136, 128}, 132, 130, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStaff();
        // The ties go on the note to be moved. When no note has fromStep, none are written. The
        // stem's offset stays usable after the move because only records behind it change.
        const int stem = StemWithNotes(c.steps, c.fromStep);
        const std::vector<std::uint8_t> before = Bytes();
        RecordingHooksScope& hooks = Hooks();
        // Leaves only the repairs of this case to compare with the two link ids that StemWithNotes
        // wrote.
        hooks.layout.repairedTies.clear();
        const int result = EmfMoveNoteToPoint(data, Pt(300, YOfStep(c.fromStep)), Pt(300, YOfStep(c.toStep)));
        if (!c.moved) {
            EXPECT_EQ(result, kFailed);
            EXPECT_EQ(Bytes(), before);
            continue;
        }
        ASSERT_EQ(result, 18);
        EXPECT_EQ(StepsOf(stem), c.after);
        EXPECT_EQ(hooks.layout.repairedTies, (std::vector<int>{0x21, 0x22})) << "its ties are repaired";
        for (int note : NotesOf(stem)) EXPECT_EQ(Field(note, rec::note::kVelocity), 99) << "the note keeps its bytes";
        // A lone note is changed in place, so its tie records and tie bits survive. In a chord the
        // note is taken out and put back in order, which drops both, even when its rank stays the
        // same, as with 132 to 130 between 136 and 128.
        const bool alone = c.steps.size() == 1;
        EXPECT_EQ(OffsetsOf(kTypeTieb).size(), alone ? 1u : 0u) << "a re-sorted note leaves its ties behind";
        for (int note : NotesOf(stem)) {
            if (Field(note, rec::note::kStep) == c.toStep) {
                EXPECT_EQ(Field(note, rec::note::kTies), alone ? 0x10 : 0);
            }
        }
    }
}

TEST_F(NoteEditsTest, MovingToTheStaffBelowCountsTheNoteThere) {
    ASSERT_EQ(Note(300, 20, kDown), 18);
    const std::int32_t below = Pt(300, 100);  // on the second staff (80 lower), its middle line
    // Both places are step 132 on their own staff, so the move is accepted only because the staff
    // differs. The note's record stays in the first staff's stream; its placement bits and the
    // second staff's counter record where it is drawn.
    ASSERT_EQ(EmfMoveNoteToPoint(data, Pt(300, 20), below), 18);
    const int note = NotesOf(StemsOf(18).front()).front();
    EXPECT_EQ(Field(note, rec::note::kStep), 132);
    EXPECT_EQ(Field(note, rec::note::kHead) & 0x30, rec::note::kOnStaffBelow);
    EXPECT_EQ(NotesFromAbove(1), 1);
    // The chord layout would stretch the boxes down to the note.
    Set(18, rec::hdr::kBoxBottom, 100);
    Set(StemsOf(18).front(), rec::hdr::kBoxBottom, 100);
    // Moving back must undo both marks: the placement bits are cleared and the second staff's
    // count drops to 0 again.
    ASSERT_EQ(EmfMoveNoteToPoint(data, below, Pt(300, 20)), 18);
    EXPECT_EQ(Field(note, rec::note::kHead) & 0x30, 0);
    EXPECT_EQ(NotesFromAbove(1), 0);
}

TEST_F(NoteEditsTest, StepWithNeighbours) {
    ASSERT_TRUE(OnStaff(1));  // staves at page y 100, 180 and 260
    struct Case {
        const char* name;
        int pageY;
        // The placement goes in as a preference and comes out as the staff the step was measured
        // on: 0x20 above, 0x10 below, 0 for the row's own staff.
        int placementIn;
        int step;
        int placement;
    } const cases[] = {
        {"on the staff", 200, 0x10, 132, 0},
        {"on the staff above", 120, 0, 132, 0x20},
        {"on the staff below", 280, 0, 132, 0x10},
        {"between staves, preferring the one above", 160, 0x20, 124, 0x20},
        {"between staves, above the staff: 'below' is dropped", 160, 0x10, 140, 0},
        {"between staves without a preference", 235, 0, 125, 0},
        {"between staves, preferring the one below", 235, 0x10, 141, 0x10},
        {"an unknown preference counts as none", 160, 0x40, 140, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, since the call overwrites its argument and the table is const. Between staves
        // the preference decides: page y 160 is 60 below the top line of the staff above, giving
        // 136 - 12 = 124, but 20 above the own staff's, giving 140. A point on a staff ignores the
        // preference.
        int placement = c.placementIn;
        EXPECT_EQ(EmfStepWithNeighbours(data, PackStaffPoint(300, c.pageY), placement), c.step);
        EXPECT_EQ(placement, c.placement);
    }
    ASSERT_TRUE(OnStaff(0));
    int placement = 0x20;
    EXPECT_EQ(EmfStepWithNeighbours(data, PackStaffPoint(300, 80), placement), 140) << "no staff above the first";
    EXPECT_EQ(placement, 0);
}

TEST_F(NoteEditsTest, FindingTheStemANoteJoins) {
    // Two stems share one x range but differ in height and duration, so the point's y and the
    // filter can each decide the outcome.
    const int chord = PutChordRecord(296, 304, 2);
    const int upper = PutStem(296, 0, 304, 15, kUp, {136}, 5);
    const int lower = PutStem(296, 25, 304, 40, kDown, {128}, 4);
    const int tie = Put(kTypeTieEnd, 310, 312);  // a spanner end right of the chord
    PutChordRecord(400, 410);
    PutStem(400, 10, 410, 30, kUp, {132});
    struct Case {
        int x, y, filter;
        int stem;
    } const cases[] = {
        {300, 5, 0, upper},   {300, 35, 0, lower},     {300, 35, 5, kFailed}, {300, 5, 5, upper},
        {302, -30, 0, upper}, {303, 35, 4, lower},     {300, 200, 0, kFailed}, {350, 20, 0, kFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " filter " << c.filter);
        // A filter of 0 accepts either duration. With 5, a point on the lower stem fails instead
        // of falling back to the upper one. The point need not lie inside a box: y -30 still finds
        // the upper stem, while y 200 finds none.
        EXPECT_EQ(EmfFindStemForNote(data, Pt(c.x, c.y), c.filter), c.stem);
        if (c.stem != kFailed) {
            // The result is the stem's offset; the chord it belongs to is left in the cursor.
            EXPECT_EQ(CursorRow(data, 0).CurEntry(cursor::kCurElement), chord);
        }
    }
    // At the spanner end the chord after it is tried.
    Set(tie, rec::hdr::kAnchor, 0);
    EXPECT_EQ(EmfFindStemForNote(data, Pt(309, 20), 0), kFailed) << "the spanner end is no chord";
}

TEST_F(NoteEditsTest, InsertingBehindANoteAndItsTies) {
    RecordingMidi& midi = Hooks().midi;
    const int stem = StemWithNotes({136, 132}, 136);
    const std::vector<int> notes = NotesOf(stem);
    // A note takes 18 bytes and each tie 42, so the new record belongs behind the note's existing
    // ties, not directly behind the note.
    const int afterTies = notes[0] + 18 + 42 + 42;
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(EmfInsertAfterNote(notes[0], 42, kTypeTieb), afterTies);
    EXPECT_EQ(StaffStreamView(Block()).TypeAt(afterTies), kTypeTieb);
    EXPECT_EQ(midi.renderedFrom, std::vector<int>{afterTies});
    // The notes are looked up again because the insertion above moved the second one by 42 bytes.
    // It has no ties, so the new record follows its 18 bytes directly.
    EXPECT_EQ(EmfInsertAfterNoteAtPoint(Pt(300, YOfStep(132)), 42, kTypeTieb), NotesOf(stem)[1] + 18);
    EXPECT_EQ(EmfInsertAfterNote(notes[0], 40, kTypeTieb), kFailed) << "the size must be the type's";
    EXPECT_EQ(EmfInsertAfterNote(stem, 42, kTypeTieb), kFailed) << "not a note";
    EXPECT_EQ(EmfInsertAfterNoteAtPoint(Pt(300, YOfStep(130)), 42, kTypeTieb), kFailed) << "no note at that pitch";
}

}  // namespace
}  // namespace lyr::test
