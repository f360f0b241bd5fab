// A chord moved with its records on the editing fixture: what goes along,
// what stays, where the walk stops and the area to repaint.

#include <gtest/gtest.h>

#include "notation/edit/tools/ChordMove.h"
#include "notation/edit/records/RowRecords.h"
#include "platform/gfx/GdiGeometry.h"
#include "tests/notation/support/EditingFixture.h"

namespace lyr::test {
namespace {

// Moves chords by an offset and compares the boxes of the chord, its stem and its beam before and
// after. MoveChord walks on from the chord's record and answers the tag it stopped at, so the
// tests can tell a stop at the next chord from other endings. Boxes are read through row 0, which
// must stand on the staff first. They are relative to the staff, while the repaint area is in page
// coordinates, so the helpers convert before comparing.
class ChordMoveTest : public EditingFixture {
protected:
    RECT Box(int offset) { return BoxRect(RowRecord(*score, 0, offset)); }
    static RECT PageRect(int system, int staff, const RECT& box) {
        const POINT origin = PagePoint(system, staff, 0, 0);
        return OffsetRectBy(box, origin.x, origin.y);
    }
    bool Contains(const RECT& outer, const RECT& inner) {
        return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
               outer.bottom >= inner.bottom;
    }
};

TEST_F(ChordMoveTest, ABeamedChordStretchesItsBeamAtItsEndAndNotesStay) {
    OnStaff(0, 0);
    const int c = At(0, 0, tag::kVrte, 2), d = At(0, 0, tag::kVrte, 3);
    const int stemC = At(0, 0, tag::kStem, 2), beam = At(0, 0, tag::kBeam);
    ASSERT_GE(beam, 0);
    const RECT chord = Box(c), stem = Box(stemC), beamBox = Box(beam);
    // The note's first eight bytes are copied, not pointed to, because the move changes records in
    // place and a pointer would compare the bytes with themselves.
    const std::vector<std::uint8_t> noteC(RecordAt(At(0, 0, tag::kNote, 2)), RecordAt(At(0, 0, tag::kNote, 2)) + 8);

    RECT redraw{};
    EXPECT_EQ(MoveChord(*score, 0, c, 7, 0, &redraw), tag::kVrte) << "stopped at D";
    EXPECT_EQ(Box(c).left, chord.left + 7);
    EXPECT_EQ(Box(stemC).left, stem.left + 7);
    EXPECT_EQ(Box(beam).left, beamBox.left + 7) << "C starts the beam";
    EXPECT_EQ(Box(beam).right, beamBox.right);
    const std::uint8_t* note = RecordAt(At(0, 0, tag::kNote, 2));
    EXPECT_EQ(std::vector<std::uint8_t>(note, note + 8), noteC) << "notes are placed from the stem";
    const RECT staff = PageRect(0, 0, chord);
    EXPECT_TRUE(Contains(redraw, staff)) << "the old place";
    EXPECT_TRUE(Contains(redraw, OffsetRectBy(staff, 7, 0))) << "the new place";

    const RECT dBox = Box(d);
    // This second move builds on the first: the beam's right end goes back by 3 while its left end
    // keeps the 7 it gained with C. The repaint pointer may be null.
    EXPECT_NE(MoveChord(*score, 0, d, -3, 0, nullptr), tag::kVrte);
    EXPECT_EQ(Box(d).left, dBox.left - 3);
    EXPECT_EQ(Box(beam).right, beamBox.right - 3) << "D ends the beam";
    EXPECT_EQ(Box(beam).left, beamBox.left + 7);
}

TEST_F(ChordMoveTest, AChordWithAGlissandoRepaintsItsLine) {
    OnStaff(0, 0);
    const int a = At(0, 0, tag::kVrte, 0);
    const RECT b = PageRect(0, 0, Box(At(0, 0, tag::kVrte, 1)));
    // Byte 28 of the stem records carries the glissando marks, a start on A and an end on B.
    RecordAt(At(0, 0, tag::kStem, 0))[28] = kTieStartMark;
    RecordAt(At(0, 0, tag::kStem, 1))[28] = kTieEndMark;
    RECT redraw{};
    MoveChord(*score, 0, a, 4, 0, &redraw);
    // A moves by only 4, so a repaint area reaching B's left edge can come only from the line
    // between them.
    EXPECT_GE(redraw.right, b.left) << "the glissando from A to B is repainted";

    EXPECT_EQ(MoveChord(*score, 0, -5, 4, 0, nullptr), 0u) << "no record there";
}

}  // namespace
}  // namespace lyr::test
