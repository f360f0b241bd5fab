/*
 * Checks the step arithmetic that orders the notes of a stem. A full step combines a note's
 * written step with the staff it is drawn on, so notes on neighbouring staves can be sorted
 * together. EmfSeekNoteStep searches a stem by full step and leaves either the note found or the
 * place for a new one in the cursor. EmfStaffStep derives a written step from a point and the
 * height of the staff rectangle.
 */
#include <gtest/gtest.h>

#include <vector>

#include "store/edits/ChordRecords.h"
#include "tests/store/edits/ChordStreamFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class NoteStepTest : public ChordStreamFixture {};

// A neighbouring staff is 64 steps away and the sum wraps in a byte: 200 + 64 = 264 becomes 8, and
// 20 - 64 = -44 becomes 212. With both placement bits set the staff above wins, and the head side
// bits have no effect.
TEST(NoteFullStep, PlacementMovesTheStepByAStaffModulo256) {
    struct Case {
        int step;
        int placement;
        int full;
    } const cases[] = {
        {130, 0, 130},
        {130, rec::note::kOnStaffAbove, 194},
        {130, rec::note::kOnStaffBelow, 66},
        {200, rec::note::kOnStaffAbove, 8},
        {20, rec::note::kOnStaffBelow, 212},
        {130, rec::note::kOnStaffAbove | rec::note::kOnStaffBelow, 194},
        {130, rec::note::kHeadLeft | rec::note::kHeadRight, 130},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NoteFullStep(static_cast<std::uint8_t>(c.step), static_cast<std::uint8_t>(c.placement)), c.full)
            << c.step << " placement " << c.placement;
    }
}

// ---- Where a note of a full step goes ----

TEST_F(NoteStepTest, SeekNoteStepFindsTheNoteOrItsPlaceInDescendingOrder) {
    // Full steps 140, 136 (a note written on the staff below, step 200) and 130.
    const int chord = AddChord(300, 340);
    const int stem = AddStem(3);
    const int high = AddNote(140);
    Append(kTypeTieb, 300, 400);
    const int middle = AddNote(200, rec::note::kOnStaffBelow);
    const int low = AddNote(130);
    const int lowTie = Append(kTypeTieEnd, 200, 300);
    // The place behind the last note is also behind its tie, which is 42 bytes long.
    const int end = lowTie + 42;

    struct Case {
        int wanted;
        int result;  // 0: the note exists
    } const cases[] = {
        {150, high}, {140, 0}, {138, middle}, {136, 0}, {200, high}, {133, low}, {130, 0}, {129, end}, {0, end},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        // The seek moves the cursor, so chord and stem are set anew for each case.
        OnChord(chord);
        SetEntry(cursor::kCurStem, stem);
        // Returns 0 when the note exists, otherwise the offset of the first lower note, or the
        // stem's end. 138 gives the note at 136, past the tie of 140. 200 does not match the note
        // written as 200, since its full step is 200 - 64 = 136.
        EXPECT_EQ(EmfSeekNoteStep(data, 0, c.wanted), c.result);
        if (c.result != 0) {
            EXPECT_EQ(Entry(cursor::kCurRecord), c.result) << "the place is the current record";
        } else {
            const int note = Entry(cursor::kCurNote);
            EXPECT_EQ(NoteFullStep(static_cast<std::uint8_t>(GetField(Record(note), rec::note::kStep)),
                                   static_cast<std::uint8_t>(GetField(Record(note), rec::note::kHead))),
                      c.wanted)
                << "the note offset names the note that exists";
        }
    }
}

TEST_F(NoteStepTest, SeekNoteStepOnARestGoesPastTheAttachments) {
    const int chord = AddChord(300, 340, 2);
    const int rest = AddStem(0);
    Append(kTypeBeaMember);
    const int tuplet = Append(kTypeTupMember);
    const int next = AddStem(1);
    AddNote(130);
    ASSERT_EQ(next, tuplet + 16);

    OnChord(chord);
    SetEntry(cursor::kCurStem, rest);
    EXPECT_EQ(EmfStemNote(data, 0, 0), kChordWalkFailed);
    // A rest has no notes to compare, so the place is behind its beam and tuplet members, where
    // the next stem begins.
    EXPECT_EQ(EmfSeekNoteStep(data, 0, 130), next);
    EXPECT_EQ(Entry(cursor::kCurNote), next);
    EXPECT_EQ(Entry(cursor::kCurRecord), next);

    // A stem that counts notes it does not have takes the note after its attachments too.
    SetField(Record(rest), rec::stem::kStemBits, 0x10);
    EXPECT_EQ(EmfSeekNoteStep(data, 0, 130), next);

    // The current stem entry now names a chord record, which the seek must reject.
    SetEntry(cursor::kCurStem, chord);
    EXPECT_EQ(EmfSeekNoteStep(data, 0, 130), kChordWalkFailed);
}

// ---- Staff steps ----

TEST_F(NoteStepTest, StaffStepOfAHeightRoundsHalfSpacesAwayFromZero) {
    struct Case {
        int height;
        int y;
        int step;
    } const cases[] = {
        {40, 40, 128},  {40, 0, 136},   {40, 5, 135},   {40, 45, 127}, {40, 20, 132},
        {40, 35, 129},  {40, 36, 129},  {40, 37, 129},  {40, 38, 128},  {40, 43, 127}, {40, 42, 128},
        {40, -10, 138}, {40, 100, 116}, {41, 41, 128},  {41, 0, 136},  {30, 0, 136},
        {30, 30, 128},  {30, 4, 135},   {2, 0, 132},    {2, 2, 128},
    };
    for (const Case& c : cases) {
        WriteRect16(EmfStaffRect(data, 0), 0,
                    {50, kStaffTop, 2400, static_cast<std::int16_t>(kStaffTop + c.height)});
        // Steps count up from 128 at the bottom line. The results fit a line spacing of a quarter
        // of the height, with halves rounded away from zero both there and in the step: height 30
        // gives 7.5, so 8, and y 4 is 26 above the bottom, 52 / 8 = 6.5, so 7 and step 135.
        EXPECT_EQ(EmfStaffStep(data, 0, PackStaffPoint(777, c.y)), c.step) << "height " << c.height << " y " << c.y;
    }
}

TEST_F(NoteStepTest, StaffStepNeedsALineSpacing) {
    // Height 1 rounds to a spacing of 0, which cannot divide, whereas height 2 still works in the
    // table above. Inverted rectangles are refused as well.
    for (int height : {1, 0, -1, -2, -40}) {
        WriteRect16(EmfStaffRect(data, 0), 0, {50, kStaffTop, 2400, static_cast<std::int16_t>(kStaffTop + height)});
        EXPECT_EQ(EmfStaffStep(data, 0, PackStaffPoint(0, 0)), kChordWalkFailed) << "height " << height;
    }
    // With the staff released there is no rectangle to measure against, and the call reports the
    // same failure.
    EmfReleaseStaff(data, 0);
    EXPECT_EQ(EmfStaffStep(data, 0, PackStaffPoint(0, 0)), kChordWalkFailed);
}

}  // namespace
}  // namespace lyr::test
