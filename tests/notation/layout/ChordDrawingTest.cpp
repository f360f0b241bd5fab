// Chords drawn into the recording DC (filled rectangles are logged as
// Rectangle): stem lines and flags by duration,
// ledger lines, heads written on the neighbouring staff, the playback
// highlight and rests.

#include "notation/layout/ChordDrawing.h"

#include <gtest/gtest.h>

#include <string>

#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "notation/layout/ChordLayout.h"
#include "notation/layout/StaffGeometry.h"
#include "platform/gfx/RecordingDC.h"
#include "tests/notation/layout/GlyphLog.h"
#include "tests/notation/support/TextEditFixture.h"

namespace lyr::test {
namespace {

class ChordDrawingTest : public TextEditFixture {
protected:
    void SetUp() override {
        TextEditFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({1});
        MakeEditedScore();
        ASSERT_EQ(geometry.Init(score.get(), 0, nullptr), 1);
    }
    // One stem, one note at the step; stem up with its flag bit.
    int Note(int left, int step, int duration, int bits = rec::stem::kStemUp | 0x01) {
        const int chord = PutChord(left, left + 12);
        Set(StemOf(chord), rec::stem::kDuration, duration);
        // The whole field is written, so the bit above the direction and flag bits has to be
        // supplied again along with them.
        Set(StemOf(chord), rec::stem::kStemBits, (1 << 4) | bits);
        Set(NoteOf(chord), rec::note::kStep, step);
        // Layout runs last because it works from the duration and step set above.
        LayoutChord(score.get(), chord, 1, 0, 0);
        return chord;
    }
    RecordingDC Draw(int chord) {
        RecordingDC dc;
        // Drawing starts from the stem record rather than the chord; the stem's heads, ledger
        // lines, accidentals, dots and flag all come out of this one call.
        EXPECT_EQ(DrawStem(score.get(), 0, &dc, StemOf(chord), geometry, 0, 0), 1);
        return dc;
    }
    CStaffGeometry geometry;
};

TEST_F(ChordDrawingTest, StemLinesAndFlagsByDuration) {
    struct Case {
        int duration;
        int stemLines;
        int flag;  // glyph drawn, -1 none
    };
    // Durations 1 and 2 have no stem line, 3 and 4 have one, and 5 and 6 add a flag. Step 132
    // needs no ledger lines, so each rectangle counted is a stem.
    const Case cases[] = {{1, 0, -1}, {2, 0, -1}, {3, 1, -1}, {4, 1, -1}, {5, 1, 14}, {6, 1, 15}};
    int left = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration);
        const int chord = Note(left, 132, c.duration);
        left += 60;
        const RecordingDC dc = Draw(chord);
        EXPECT_EQ(dc.CountCalls("Rectangle("), c.stemLines);
        // The whole range is searched, down flag 19 included, so a wrong or additional flag fails
        // as well as a missing one.
        for (int flag = 14; flag <= 23; ++flag) EXPECT_EQ(GlyphsDrawn(dc, flag), flag == c.flag ? 1 : 0) << flag;
    }
    // Down stems take the down flag.
    const RecordingDC down = Draw(Note(left, 132, 5, rec::stem::kStemDown | 0x01));
    EXPECT_EQ(GlyphsDrawn(down, 19), 1);
}

TEST_F(ChordDrawingTest, LedgerLinesOutsideTheStaff) {
    struct Case {
        int step;
        int ledgers;
    };
    // Steps 127 to 137 need no ledger line. The first comes at 126 or 138 and another follows
    // every two steps: 124 is two below 126 and gets 2, while 141 lies past 138 and 140 and also
    // gets 2.
    const Case cases[] = {{124, 2}, {126, 1}, {127, 0}, {137, 0}, {138, 1}, {141, 2}};
    int left = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step);
        // Duration 2 draws no stem line, which leaves the ledger lines as the only rectangles.
        const RecordingDC dc = Draw(Note(left, c.step, 2));
        left += 60;
        EXPECT_EQ(dc.CountCalls("Rectangle("), c.ledgers);
    }
}

TEST_F(ChordDrawingTest, AHeadForTheStaffBelowIsNotDrawnOnTheLastStaff) {
    const int chord = Note(40, 132, 4);
    EXPECT_EQ(GlyphsDrawn(Draw(chord), 13), 1);
    // The chord is not laid out again; drawing reads this field itself and drops the head, since a
    // one-staff system has no staff below.
    Set(NoteOf(chord), rec::note::kHead, rec::note::kOnStaffBelow);
    EXPECT_EQ(GlyphsDrawn(Draw(chord), 13), 0);
}

// A system of two staves.
class CrossStaffHeadTest : public TextEditFixture {
protected:
    void SetUp() override {
        TextEditFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({2});
        MakeEditedScore(2);
        // Each geometry is taken while the score stands on its staff, so the difference of their
        // tops gives the distance between the staves.
        for (int staff : {0, 1}) {
            ASSERT_TRUE(On(0, 0, staff));
            ASSERT_EQ(geometry[staff].Init(score.get(), 0, nullptr), 1);
        }
    }
    // "x,y" of a glyph drawn as (x, y) shifted down by dy.
    static std::string Shifted(const std::string& place, int dy) {
        // Only y changes: "40,20" shifted by 100 becomes "40,120". An empty place has no number to
        // read, so stoi throws and the test fails.
        const std::size_t comma = place.find(',');
        return place.substr(0, comma + 1) + std::to_string(std::stoi(place.substr(comma + 1)) + dy);
    }
    CStaffGeometry geometry[2];
};

TEST_F(CrossStaffHeadTest, AHeadWrittenOnTheNeighbouringStaffIsDrawnThereWithItsLedgersAndDots) {
    struct Case {
        int staff;
        int bits;
        int drawnOn;  // -1: no such staff, nothing drawn
    };
    // Each staff is tried in both directions: two cases reach the other staff, and two point
    // outside the system.
    const Case cases[] = {{0, rec::note::kOnStaffBelow, 1}, {1, rec::note::kOnStaffAbove, 0},
                          {0, rec::note::kOnStaffAbove, -1}, {1, rec::note::kOnStaffBelow, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "staff " << c.staff << " bits " << c.bits);
        ASSERT_TRUE(On(0, 0, c.staff));
        const int chord = PutChord(40, 52);
        Set(StemOf(chord), rec::stem::kDuration, 4);
        Set(StemOf(chord), rec::stem::kDots, 1);
        Set(StemOf(chord), rec::stem::kStemBits, (1 << 4) | rec::stem::kStemUp);
        // Step 124 lies two ledger lines below the staff, so there are ledgers to follow the head.
        Set(NoteOf(chord), rec::note::kStep, 124);
        LayoutChord(score.get(), chord, 1, 0, 0);
        const auto draw = [&] {
            RecordingDC dc;
            EXPECT_EQ(DrawStem(score.get(), 0, &dc, StemOf(chord), geometry[c.staff], 0, 0), 1);
            return dc;
        };
        // The chord is drawn at home first and then again with only the head field changed,
        // without a new layout, so any shift is due to that field.
        const RecordingDC home = draw();
        Set(NoteOf(chord), rec::note::kHead, c.bits);
        const RecordingDC moved = draw();
        if (c.drawnOn < 0) {
            EXPECT_EQ(GlyphsDrawn(moved, 13), 0);
        } else {
            // The distance is signed: positive from staff 0 to staff 1, negative the other way.
            const int dy = geometry[c.drawnOn].m_nZoomTop - geometry[c.staff].m_nZoomTop;
            // With both staves at the same height the shifted places would match without the head
            // having moved.
            ASSERT_NE(dy, 0);
            EXPECT_EQ(GlyphPlace(moved, 13), Shifted(GlyphPlace(home, 13), dy)) << "the head";
            EXPECT_EQ(GlyphPlace(moved, 52), Shifted(GlyphPlace(home, 52), dy)) << "its dot";
            const std::vector<std::string> before = home.CallsStartingWith("Rectangle(");
            const std::vector<std::string> after = moved.CallsStartingWith("Rectangle(");
            // Just the number of rectangles is compared, not where they stand.
            EXPECT_EQ(after.size(), before.size()) << "two ledger lines and the stem line";
        }
        // The next case puts its chord at the same place, so this one has to go first.
        CScoreElement(score.get(), 0, chord).Delete();
    }
}

TEST_F(ChordDrawingTest, APlayMarkedStemIsAllMagenta) {
    const int chord = Note(40, 124, 5);
    Set(StemOf(chord), rec::stem::kDots, 1);
    Set(NoteOf(chord), rec::note::kAccidental, rec::note::kSharp);
    // The mark names the stem's offset twice, then the position and staff it is on. The casts are
    // needed because braces do not allow narrowing from int.
    const PlayMarkEntry mark{static_cast<std::int16_t>(StemOf(chord)), static_cast<std::int16_t>(StemOf(chord)),
                             static_cast<std::int32_t>(score->GetPackedPos(0)),
                             static_cast<std::int16_t>(score->GetCurStaff(0))};
    state->m_marks.Update(mark, true);
    const RecordingDC dc = Draw(chord);
    // Head, sharp, dot and flag are expected once each. This also ensures that the colour loop
    // below has text to judge.
    EXPECT_EQ(GlyphsDrawn(dc, 13) + GlyphsDrawn(dc, 31) + GlyphsDrawn(dc, 52) + GlyphsDrawn(dc, 14), 4);
    for (const std::string& call : dc.CallsStartingWith("SetTextColor(")) EXPECT_EQ(call, "SetTextColor(0xFF00FF)");
    EXPECT_EQ(dc.CountCalls("Rectangle("), 3) << "two ledger lines and the stem";
    int magentaBrushes = 0;
    for (const std::string& call : dc.CallsStartingWith("SelectBrush(")) magentaBrushes += call.find("FF00FF") != std::string::npos;
    // One magenta brush is expected for each rectangle; selecting other brushes in between is
    // allowed.
    EXPECT_EQ(magentaBrushes, 3);

    // Taking the same mark away must bring the stem back to black, so the highlight lives in the
    // marks and not in the record.
    state->m_marks.Update(mark, false);
    for (const std::string& call : Draw(chord).CallsStartingWith("SetTextColor(")) EXPECT_EQ(call, "SetTextColor(0x000000)");
}

// A whole rest inside the staff hangs from the second line, a half rest sits
// on the middle line, wherever their boxes begin inside those ranges.
TEST_F(ChordDrawingTest, WholeAndHalfRestsInsideTheStaff) {
    const int s = geometry.m_nZoomSpacing;
    const int h = geometry.m_nZoomHeight;
    auto restAt = [&](int duration, int top) {
        const int chord = PutChord(40, 60, 0);
        Set(StemOf(chord), rec::stem::kDuration, duration);
        // The chord has no notes, which makes it a rest. Its box is written by hand and
        // LayoutChord is not called, so drawing sees exactly this top.
        SetRecordBoxValues(Record(StemOf(chord)), 40, top, 60, top + 10);
        const RecordingDC dc = Draw(chord);
        return GlyphPlace(dc, duration == 2 ? 44 : 45);
    };
    // With a spacing of 10 and a height of 40 the tops are 6 and 14, the two ends of the range.
    // Equal places show that the rest is set on its line instead of following its box.
    EXPECT_EQ(restAt(2, s / 2 + 1), restAt(2, (h - s) / 2 - 1));
    EXPECT_NE(restAt(2, s / 2 + 1), restAt(2, h));
    // For the half rest the same measures give tops 11 and 19.
    EXPECT_EQ(restAt(3, s + 1), restAt(3, h / 2 - 1));
    EXPECT_NE(restAt(3, s + 1), restAt(3, h));
    // A rest that was not drawn has an empty place, and two empty places would pass the equality
    // above.
    EXPECT_NE(restAt(2, s / 2 + 1), "");
}

}  // namespace
}  // namespace lyr::test
