/*
 * Drives a handle that names a score, a row and a record offset through searching, inserting,
 * deleting, hiding, pasting and changing rows. A staff's stream opens with an "sbeg" record at
 * offset 0 and closes with a "send", and neither may be deleted. Offset -1 means that the handle
 * stands on no record, and a walk from there begins at the "sbeg". A handle can also work without
 * a score, on a private record it owns or on bytes that belong to the caller.
 */
#include "model/elements/ScoreElement.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/score/EMFScore.h"
#include "tests/model/support/StaffScoreFixture.h"

namespace lyr {
namespace {

using namespace layout;

// A handle class standing for one tag, as the per-tag classes do.
class ClefElement : public CScoreElement {
public:
    using CScoreElement::CScoreElement;
    std::uint32_t GetTag() const override { return MakeTag("clef"); }
    int GetSize() const override { return 18; }
    // Gives a fresh, detached handle of the same class; neither the position nor a private record
    // is carried over.
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<ClefElement>(); }
};

using ScoreElementTest = test::StaffScoreFixture;

TEST_F(ScoreElementTest, RefusedPositionsLeaveTheHandleDetached) {
    // A row that does not exist is treated like a missing score: the handle drops the score
    // pointer, and later calls answer null or -1.
    CScoreElement farRow(score.get(), 4, 0);
    CScoreElement noScore(nullptr, 0, 0);
    for (CScoreElement* handle : {&farRow, &noScore}) {
        EXPECT_EQ(handle->Score(), nullptr);
        EXPECT_EQ(handle->GetData(), nullptr);
        EXPECT_EQ(handle->Next(), -1);
        EXPECT_EQ(handle->FindAt(0, 0, 0), -1);
    }
}

TEST_F(ScoreElementTest, NextWalksFromSbegToSendAndStops) {
    const int clef = Append(kTypeClef, 10, 20);
    const int slur = Append(kTypeSlur, 30, 60);
    CScoreElement handle(score.get(), 0, -1);
    EXPECT_EQ(handle.Next(), 0);
    EXPECT_EQ(handle.Next(), clef);
    EXPECT_EQ(handle.Next(), slur);
    EXPECT_EQ(handle.Next(), Send());
    EXPECT_EQ(handle.Next(), -1);
    // Walking off the end leaves the offset at -1, the value a new handle starts with.
    EXPECT_EQ(handle.Offset(), -1);

    handle.SetOffset(-1);
    // Tag 0 accepts any record, so the search ends at the very next one.
    EXPECT_EQ(handle.FindNext(0), 0);  // exactly one step
    EXPECT_EQ(handle.FindNext(MakeTag("slur")), slur);
    EXPECT_EQ(handle.FindNext(MakeTag("slur")), -1);

    // A damaged length byte ends the walk instead of looping on it.
    Record(clef)[4] = 0;
    handle.SetOffset(0);
    // The walk ends at the clef, and asking again gives the same answer.
    EXPECT_EQ(handle.Next(), -1);
    EXPECT_EQ(handle.Next(), -1);
}

TEST_F(ScoreElementTest, FindAtTakesClosedBoxesAndFindNearHalfOpenOnes) {
    const int clef = Append(kTypeClef, 10, 20);  // box 10..20 x 0..40
    Append(kTypeNote);                            // no box: never found
    CScoreElement handle(score.get(), 0, -1);
    EXPECT_EQ(handle.FindAt(20, 40, 0), clef);     // right and bottom edges count
    // Without tolerance the right and bottom edges are outside here, although FindAt accepted the
    // same point.
    EXPECT_EQ(handle.FindNear(20, 40, 0, 0, 0), -1);
    // The tolerances widen the box to 23 and 43, so 22 and 41 fall inside.
    EXPECT_EQ(handle.FindNear(22, 41, 0, 3, 3), clef);
    EXPECT_EQ(handle.FindAt(15, 10, MakeTag("slur")), -1);
    // The opening "sbeg" is never a match, even under the point.
    const CShortRect sbeg = ReadRect16(Record(0), 8);
    EXPECT_NE(handle.FindAt(sbeg.left, 5, 0), 0);
    EXPECT_EQ(handle.FindAt(kPageWidth - 1, 5, 0), Send());
}

TEST_F(ScoreElementTest, LastBeforeSearches) {
    const int first = AppendChord(10, 20);
    const int second = AppendChord(40, 50);
    CScoreElement handle(score.get(), 0, -1);
    // The limit is exclusive, so second + 1 is needed to find second itself. The search leaves the
    // handle's own offset alone.
    EXPECT_EQ(handle.FindLastBefore(second + 1, MakeTag("vrte")), second);
    EXPECT_EQ(handle.FindLastBefore(first, MakeTag("vrte")), -1);
    EXPECT_EQ(handle.Offset(), -1);

    handle.SetOffset(second);
    EXPECT_EQ(handle.LastVrteBefore(), first);
    handle.SetOffset(first);
    EXPECT_EQ(handle.LastVrteBefore(), first);  // none before: the first at or after
    handle.SetOffset(Send());
    EXPECT_EQ(handle.LastVrteBefore(), second);
}

TEST_F(ScoreElementTest, GetIfWantsTagAndSize) {
    const int chord = AppendChord(10, 20, kTypeGrcn);
    CScoreElement handle(score.get(), 0, chord);
    EXPECT_EQ(handle.GetIf(MakeTag("vrte"), 24), nullptr);
    EXPECT_NE(handle.GetIf(MakeTag("grcn"), 24), nullptr);
    handle.FindNext(MakeTag("stem"));
    // The size must be exact: 24 is refused for a stem of 36 bytes, although the tag fits and the
    // record is longer.
    EXPECT_EQ(handle.GetIf(MakeTag("stem"), 24), nullptr);
    EXPECT_NE(handle.GetIf(MakeTag("stem"), 36), nullptr);
    handle.FindNext(MakeTag("not~"));
    RECT box{1, 2, 3, 4};
    // The 0 is no sign of failure, since a box stored with extent answers 0 as well. That the
    // rectangle keeps its values shows there was no box.
    EXPECT_EQ(handle.GetRect(&box), 0);
    EXPECT_EQ(box, (RECT{1, 2, 3, 4}));
}

TEST_F(ScoreElementTest, InsertPlacesRecordsAndBoxesAPoint) {
    const int clef = Append(kTypeClef, 100, 110);
    ClefElement handle(score.get(), 0, -1);
    // A rectangle without extent counts as a point: its box reaches a quarter of the staff size to
    // either side, and GetRect answers that quarter.
    const RECT point{kStaffLeft + 40, 60, kStaffLeft + 40, 60};
    const int offset = handle.Insert(point, handle.GetTag(), handle.GetSize());
    ASSERT_GE(offset, 0);
    EXPECT_LT(offset, clef + 18);  // in front of the record right of it
    RECT box;
    EXPECT_EQ(handle.GetRect(&box), kStaffSize / 4);
    EXPECT_EQ(box.right - box.left, 2 * (kStaffSize / 4));
    // Inserting also moves the row's cursor entry to the new record.
    EXPECT_EQ(handle.GetCursorEntryWord(5), offset);

    ClefElement wide(score.get(), 0, -1);
    ASSERT_GE(wide.Insert(RECT{kStaffLeft + 200, 50, kStaffLeft + 230, 80}, wide.GetTag(), 18), 0);
    EXPECT_EQ(wide.GetRect(&box), 0);
    const POINT origin = wide.ToStaffCoords(0, 0);  // minus the staff's page origin
    // ToStaffCoords(0, 0) gives the negated page origin, so adding it takes the page position off.
    EXPECT_EQ(box, (RECT{200, 50 + origin.y, 230, 80 + origin.y}));
}

TEST_F(ScoreElementTest, DeleteNeverTakesTheStreamsEnds) {
    const int clef = Append(kTypeClef, 10, 20);
    const int free = Free();
    CScoreElement handle(score.get(), 0, clef);
    EXPECT_EQ(handle.Delete(), 1);
    EXPECT_EQ(handle.Offset(), -1);
    EXPECT_EQ(Free(), free + 18);
    // Deleting closes the gap at once, so an offset kept from before now names the following
    // record, here the "send".
    EXPECT_EQ(TypeOfTag(fld::U32(Record(clef), 0)), kTypeSend);  // the next record moved up

    CScoreElement sbeg(score.get(), 0, 0);
    EXPECT_EQ(sbeg.Delete(), 0);
    CScoreElement send(score.get(), 0, Send());
    EXPECT_EQ(send.RemoveRecordBytes(-1), 0);
    CScoreElement at(score.get(), 0, -1);
    // The point lies on the "send", so the search does find a record, but deleting it is refused.
    EXPECT_EQ(at.DeleteAt(POINT{kStaffLeft + kPageWidth - 1, 5}, 0), 0);
    // Only the 18 bytes of the "sbeg" are left in front of the "send".
    EXPECT_EQ(Send(), 18);
}

TEST_F(ScoreElementTest, HiddenMarkModes) {
    const int clef = Append(kTypeClef, 10, 20);
    CScoreElement handle(score.get(), 0, clef);
    // Each call answers the state before it. Mode 2 toggles, so the two calls give 0 and then 1;
    // mode 5 reports the mark and leaves it clear; 1 sets it and 0 clears it.
    EXPECT_EQ(handle.SetHidden(2), 0);
    EXPECT_EQ(handle.SetHidden(2), 1);
    EXPECT_EQ(handle.SetHidden(5), 0);
    EXPECT_EQ(handle.SetHidden(1), 0);
    EXPECT_EQ(handle.SetHidden(0), 1);
    EXPECT_EQ(CScoreElement().SetHidden(1), -1);
}

TEST_F(ScoreElementTest, PrivateAndExternalRecords) {
    ClefElement built;
    ASSERT_EQ(built.CreatePrivate(built.GetTag(), built.GetSize()), 1);
    ASSERT_NE(built.GetIf(MakeTag("clef"), 18), nullptr);
    built.GetData()[16] = 2;
    ClefElement copy = built;  // a copy owns its own bytes
    built.GetData()[16] = 3;
    EXPECT_EQ(copy.GetData()[16], 2);
    // A failed creation still gives up the record held before, so the handle ends up empty.
    EXPECT_EQ(built.CreatePrivate(0, 0), 0);
    EXPECT_EQ(built.GetData(), nullptr);

    // Starts with the tag and then the record's length in byte 4; the remaining bytes are zero.
    std::uint8_t image[18] = {'c', 'l', 'e', 'f', 18};
    ClefElement external;
    EXPECT_EQ(external.UseExternalRecord(image), 1);
    EXPECT_FALSE(external.OwnsPrivateRecord());
    EXPECT_EQ(external.Delete(), 1);  // forgotten, not freed
    EXPECT_EQ(external.GetData(), nullptr);
    EXPECT_EQ(image[0], 'c');
}

TEST_F(ScoreElementTest, PastingAnImageInsertsItsRecordAtItsStaffPlace) {
    ClefElement source;
    source.CreatePrivate(source.GetTag(), source.GetSize());
    source.SetRect(RECT{120, 0, 130, 40}, 3);
    source.GetData()[16] = 2;
    std::uint8_t image[18];
    EXPECT_EQ(source.StoreRecord(image), 18);

    ClefElement target(score.get(), 0, -1);
    // A value the call would not produce itself, so the check for 0 or more proves that the offset
    // was written.
    int offset = -5;
    // An image shorter than its record is refused before anything is inserted.
    EXPECT_EQ(target.PasteRecordImage(image, 17, &offset), -1);
    EXPECT_EQ(target.PasteRecordImage(image, sizeof image, &offset), 18);
    ASSERT_GE(offset, 0);
    EXPECT_EQ(Record(offset)[16], 2);
    EXPECT_EQ(ReadRect16(Record(offset), 8), (CShortRect{120, 0, 130, 40}));

    // The image no longer carries the clef tag, so the paste is refused.
    image[0] = 'x';
    EXPECT_EQ(target.PasteRecordImage(image, sizeof image, &offset), -1);
    EXPECT_EQ(target.PasteRecordImage(nullptr, 0, &offset), -1);
}

TEST_F(ScoreElementTest, MovingToAnotherRowOfTheSameStaff) {
    const int clef = Append(kTypeClef, 10, 20);
    CScoreElement handle(score.get(), 0, clef);
    CSavedCursor saved;
    // The handle is on row 0 already: nothing moves, and the saved cursor stays empty.
    EXPECT_FALSE(handle.MoveToStaff(0, &saved));
    EXPECT_EQ(saved.m_pScore, nullptr);
    EXPECT_TRUE(handle.MoveToStaff(2, &saved));
    EXPECT_EQ(handle.Row(), 2);
    EXPECT_EQ(saved.m_nRow, 0);
    // After the move the handle still reaches the clef, which was appended while it stood on row
    // 0.
    EXPECT_EQ(TypeOfTag(fld::U32(std::span<std::uint8_t>(handle.GetData(), 4), 0)), kTypeClef);
    EXPECT_EQ(saved.Restore(), 0);  // the flag is clear
}

}  // namespace
}  // namespace lyr
