/*
 * Checks how much of the score an undo step must cover when notes with tie marks are edited, and
 * how the row steps between systems. The scope is worked out from one note's tie byte, then
 * combined over a stem's notes, and then over the selected notes of a system. Marks in both halves
 * of the byte, whether from one note or several, widen the scope to the file. The last test uses a
 * score fixture of its own, as it needs several pages.
 */
#include <gtest/gtest.h>

#include <vector>

#include "store/edits/ChordsAtPoint.h"
#include "store/undo/UndoRing.h"
#include "tests/store/edits/ChordStreamFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class ChordUndoScopesTest : public ChordStreamFixture {};

TEST_F(ChordUndoScopesTest, ANotesTieMarksGiveItsScope) {
    struct Case {
        int ties;
        int scope;
    };
    AddChord(100, 140);
    AddStem(1);
    const int note = AddNote(130);
    // Each half of the byte counts only as A or 9: in the high half it gives two systems, in the
    // low half the previous system too, and in both the file. An 8 alone, as in 0x80 or 0x08,
    // leaves the scope at the staff.
    for (const Case c : {Case{0xA0, kUndoTwoSystems}, Case{0x90, kUndoTwoSystems}, Case{0x0A, kScopeWithPreviousSystem},
                         Case{0x09, kScopeWithPreviousSystem}, Case{0xAA, kUndoFile}, Case{0x99, kUndoFile},
                         Case{0x00, kUndoStaff}, Case{0x80, kUndoStaff}, Case{0x08, kUndoStaff}}) {
        SCOPED_TRACE(c.ties);
        SetField(Record(note), rec::note::kTies, c.ties);
        EXPECT_EQ(EmfNoteUndoScope(Record(note)), c.scope);
    }
    EXPECT_EQ(EmfNoteUndoScope(Record(0)), kUndoStaff) << "not a note";
    EXPECT_EQ(EmfNoteUndoScope({}), kUndoStaff);
}

TEST_F(ChordUndoScopesTest, AStemCombinesItsNotesAndStopsAtTheNextRecord) {
    struct Case {
        std::vector<int> ties;  // one note each
        int scope;
    };
    // The pair 0xA0 and 0x0A is tried in both orders, since the result must not depend on which
    // note comes first.
    for (const Case& c : {Case{{0x00, 0xA0}, kUndoTwoSystems}, Case{{0xA0, 0x0A}, kUndoFile},
                          Case{{0x0A, 0xA0}, kUndoFile}, Case{{0x0A, 0x00}, kScopeWithPreviousSystem},
                          Case{{0x00, 0x00}, kUndoStaff}}) {
        const int chord = AddChord(100, 140);
        const int stem = AddStem(static_cast<int>(c.ties.size()));
        // A beam member between the stem and its notes must not end the search.
        Append(kTypeBeaMember);
        for (int ties : c.ties) SetField(Record(AddNote(130)), rec::note::kTies, ties);
        EXPECT_EQ(EmfStemUndoScope(Block(), stem), c.scope);
        EXPECT_EQ(EmfStemUndoScope(Block(), chord), kUndoStaff) << "not a stem";
        // The next chord's notes are not this stem's.
        AddChord(200, 240);
        AddStem(1);
        // 0xAA alone would give kUndoFile, so reading one note too many changes the answer.
        SetField(Record(AddNote(130)), rec::note::kTies, 0xAA);
        EXPECT_EQ(EmfStemUndoScope(Block(), stem), c.scope);
        // Everything from this case's chord to the end of the stream is deleted, so the next case
        // starts without leftovers.
        SetCurrent(chord);
        ASSERT_NE(EmfDeleteRecordBytes(data, 0, Send() - chord), nullptr);
    }
}

TEST_F(ChordUndoScopesTest, SelectedNotesOfTheSystemStartFromTheSystemScope) {
    AddChord(100, 140);
    const int first = AddStem(1);
    const int note = AddNote(130);
    AddChord(200, 240);
    const int second = AddStem(1);
    SetField(Record(AddNote(130)), rec::note::kTies, 0x0A);
    // Nothing is selected yet, so the 0x0A of the second note does not count. Selection is read
    // from the stem's flags: setting them brings in the stem's notes.
    EXPECT_EQ(EmfSelectedNotesUndoScope(data, 0), kUndoSystem);
    SetField(Record(second), rec::hdr::kFlags, 1);
    EXPECT_EQ(EmfSelectedNotesUndoScope(data, 0), kScopeWithPreviousSystem);
    SetField(Record(note), rec::note::kTies, 0xA0);
    SetField(Record(first), rec::hdr::kFlags, 1);
    EXPECT_EQ(EmfSelectedNotesUndoScope(data, 0), kUndoFile);
    EXPECT_EQ(EmfCurStaff(data, 0), 0);
}

class NeighbourSystemTest : public ScoreFixture {};

TEST_F(NeighbourSystemTest, StepsAcrossPagesAndStopsAtThePartsEnds) {
    // Two pages with three systems each, one staff to a system. Going back from page 1, system 0
    // must land on page 0, system 2, the last of that page. At the part's ends the step answers 0,
    // as it does for a direction that is neither back nor next.
    AddPart("Oboe", 2, {1, 1, 1});
    ASSERT_EQ(SeekTo(0, 0, 1, 0, 0), kDepthStaff);
    EXPECT_EQ(EmfMoveToNeighbourSystem(data, 0, -1), 1);
    EXPECT_EQ(EmfCurPage(data, 0), 0);
    EXPECT_EQ(EmfCurSystem(data, 0), 2);
    EXPECT_EQ(EmfCurStaff(data, 0), 0);
    EXPECT_EQ(EmfMoveToNeighbourSystem(data, 0, kSeekNext), 1);
    EXPECT_EQ(EmfCurPage(data, 0), 1);
    EXPECT_EQ(EmfCurSystem(data, 0), 0);

    ASSERT_EQ(SeekTo(0, 0, 0, 0, 0), kDepthStaff);
    EXPECT_EQ(EmfMoveToNeighbourSystem(data, 0, -1), 0);
    ASSERT_EQ(SeekTo(0, 0, 1, 2, 0), kDepthStaff);
    EXPECT_EQ(EmfMoveToNeighbourSystem(data, 0, kSeekNext), 0);
    EXPECT_EQ(EmfCurSystem(data, 0), 2);
    EXPECT_EQ(EmfMoveToNeighbourSystem(data, 0, 3), 0);
}

}  // namespace
}  // namespace lyr::test
