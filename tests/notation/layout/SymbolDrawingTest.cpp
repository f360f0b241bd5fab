// Single symbols drawn into the recording DC (glyphs are logged as TextOut,
// or ExtTextOut when clipped, of their music-font character): clefs, key signatures, the coded marks,
// trills and arpeggios, and the curves the renderer hands on.

#include "notation/layout/SymbolDrawing.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "model/elements/ElementGroups.h"
#include "model/elements/GuitarChordElement.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "model/score/ViewSettings.h"
#include "notation/layout/NotationDrawOptions.h"
#include "notation/layout/NotationServices.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/StaffRowRenderer.h"
#include "platform/gfx/RecordingDC.h"
#include "store/edits/BeamRecords.h"
#include "tests/model/support/HandleFixture.h"
#include "tests/notation/layout/GlyphLog.h"

namespace lyr::test {
namespace {

// Counts the curves that reach the services and, through beamLine, decides whether a beam gets a
// geometry. Both start in the off state, so a test that needs beams has to switch them on.
class CurveCount : public NotationServices {
public:
    void DrawBezierCurve(DeviceContext&, const POINT*, int, int) override { ++curves; }
    bool BeamGeometry(CEMFScore*, int, int, const CStaffGeometry&, POINT* from, POINT* to, int* direction,
                      int* kind) override {
        // On refusal the output parameters stay untouched. Otherwise the line is level at y -30
        // and runs from x 100 to 300, the span of the chords that PutBeamOfThree sets.
        if (!beamLine) return false;
        *from = POINT{100, -30};
        *to = POINT{300, -30};
        *direction = 0;
        *kind = 0;
        return true;
    }
    int curves = 0;
    bool beamLine = false;
};

class SymbolDrawingTest : public OneStaffFixture {
protected:
    void SetUp() override {
        OneStaffFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(geometry.Init(score.get(), 0, nullptr), 1);
    }
    using Routine = int (*)(CEMFScore*, int, DeviceContext*, int, const CStaffGeometry&);
    // Expects the routine to report 1, so a drawing that should be refused with 0 has to be called
    // directly, as the pedal and beam tests do.
    RecordingDC Draw(Routine routine, int offset) {
        RecordingDC dc(RECT{0, 0, 3000, 3000});
        EXPECT_EQ(routine(score.get(), 0, &dc, offset, geometry), 1);
        return dc;
    }
    // The y of the first drawing of a glyph.
    static int FirstY(const RecordingDC& dc, int glyph) {
        // The log text has the form TextOut(x,y,...), so the number after the first comma is y;
        // stoi stops at the next comma. If the glyph was not drawn the result is -1.
        for (const std::string& call : dc.CallsStartingWith("TextOut(")) {
            if (call.ends_with(GlyphCallEnd(glyph))) return std::stoi(call.substr(call.find(',') + 1));
        }
        return -1;
    }
    // Three up-stem chords at x 100, 200, 300 of the given duration, beamed
    // with the given beam-count bytes; the beam record's offset (and the
    // stems' offsets in `stems`).
    int PutBeamOfThree(int duration, std::array<int, 3> counts, std::vector<int>* stemsOut = nullptr) {
        std::vector<int> stems;
        for (int x : {100, 200, 300}) {
            const int chord = PutChord(x - 4, x + 8);
            Set(StemOf(chord), rec::stem::kDuration, duration);
            Set(StemOf(chord), rec::stem::kStemBits, (1 << 4) | rec::stem::kStemUp);
            Set(NoteOf(chord), rec::note::kStep, 132);
            stems.push_back(StemOf(chord));
        }
        for (std::size_t i = 0; i < 3; ++i) Set(stems[i], rec::stem::kBeamCounts, counts[i]);
        const int id = EmfNextId();
        // Going from the last stem to the first, a record inserted for a later stem does not shift
        // the offsets of the earlier stems still to be handled.
        for (int i = 2; i >= 0; --i) {
            // Only the first stem gets the beam record itself, the others get member records. The
            // shared id ties the three together.
            EmfAddBeamOrTuplet(data, 0, stems[static_cast<std::size_t>(i)], i == 0 ? kTypeBeam : kTypeBeaMember, id, 3,
                               i, 5);
        }
        if (stemsOut) *stemsOut = stems;
        // Takes the first beam on the staff, so the helper fits a staff that holds no earlier
        // beam.
        return OffsetsOf(kTypeBeam).front();
    }
    CStaffGeometry geometry;
    CurveCount curves;
    // Declared after the services so that the slot is released before they are destroyed.
    ScopedHook<NotationServices> hook{NotationServicesSlot(), &curves};
};

TEST_F(SymbolDrawingTest, ClefsWithTheirSmallEight) {
    struct Case {
        int code;
        int glyph;
        int eights;
    };
    // Codes 6 and 7 use the glyph of code 1, and code 9 that of code 2, each with the small eight,
    // which is glyph 86. Codes 50 and 0 fall back to glyph 24 without an eight.
    const Case cases[] = {{1, 24, 0}, {2, 25, 0}, {4, 26, 0}, {6, 24, 1}, {7, 24, 1}, {9, 25, 1},
                          {10, 119, 0}, {131, 29, 0}, {50, 24, 0}, {0, 24, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        const int clef = PutClef(100, c.code);
        // The code is also written straight into the record, so the drawing sees exactly this
        // value, unusual ones such as 131 included.
        Set(clef, rec::clef::kKind, c.code);
        const RecordingDC dc = Draw(DrawClef, clef);
        EXPECT_EQ(GlyphsDrawn(dc, c.glyph), 1);
        EXPECT_EQ(GlyphsDrawn(dc, 86), c.eights);
        // Each case removes its own record, so the next one starts from the same staff.
        CScoreElement(score.get(), 0, clef).Delete();
    }
}

TEST_F(SymbolDrawingTest, KeySignaturesByKindAndClefRow) {
    struct Case {
        int oldKind, naturals, newKind, count, clef;
        int naturalGlyphs, sharps, flats;
    };
    // Kind 16 stands for sharps and 32 for flats. The naturals column is the number to cancel, not
    // the old signature's size: 2 naturals before 1 sharp draw 2 + 1 glyphs. The row has seven
    // places, so a count of 9 draws 7, and 9 naturals after 5 sharps draw only 7 - 5 = 2.
    const Case cases[] = {
        {0, 0, 0, 0, 1, 0, 0, 0},     // nothing
        {0, 0, 16, 3, 1, 0, 3, 0},    // three sharps
        {0, 0, 32, 2, 2, 0, 0, 2},    // two flats, bass
        {16, 2, 16, 1, 1, 2, 1, 0},   // two naturals after the sharp that stays
        {16, 3, 32, 1, 1, 3, 0, 1},   // sharps cancelled, one flat
        {0, 0, 16, 9, 1, 0, 7, 0},    // counts above seven stay inside the row
        {16, 9, 16, 5, 1, 2, 5, 0},   // naturals never run past the row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.oldKind << "/" << c.naturals << " -> " << c.newKind << "/" << c.count);
        const int key = PutKey(100, c.newKind, c.count);
        // The old kind and the naturals are what this test adds to the record by hand. Bytes 20
        // and 21 repeat the kind and count given to PutKey, and byte 22 picks the clef row.
        Record(key)[18] = static_cast<std::uint8_t>(c.oldKind);
        Record(key)[19] = static_cast<std::uint8_t>(c.naturals);
        Record(key)[20] = static_cast<std::uint8_t>(c.newKind);
        Record(key)[21] = static_cast<std::uint8_t>(c.count);
        Record(key)[22] = static_cast<std::uint8_t>(c.clef);
        const RecordingDC dc = Draw(DrawKeySignature, key);
        EXPECT_EQ(GlyphsDrawn(dc, 39), c.naturalGlyphs);
        EXPECT_EQ(GlyphsDrawn(dc, 31), c.sharps);
        EXPECT_EQ(GlyphsDrawn(dc, 35), c.flats);
        CScoreElement(score.get(), 0, key).Delete();
    }
    // The clef row moves the first sharp: F on the top line (treble), two steps lower in the bass.
    auto firstSharp = [&](int clef) {
        const int key = PutKey(100, 16, 1);
        Record(key)[20] = 16;
        Record(key)[21] = 1;
        Record(key)[22] = static_cast<std::uint8_t>(clef);
        const int y = FirstY(Draw(DrawKeySignature, key), 31);
        CScoreElement(score.get(), 0, key).Delete();
        return y;
    };
    // Comparing two differences cancels whatever offset the glyph itself has from its step, which
    // leaves only the shift between the clef rows, from step 136 to 134.
    EXPECT_EQ(firstSharp(2) - firstSharp(1), geometry.StepY(134, 1) - geometry.StepY(136, 1));
}

TEST_F(SymbolDrawingTest, CodesOutsideTheirTablesDrawNothing) {
    struct Case {
        int type;
        int code;
        Routine routine;
        bool drawn;
    };
    // The tempo rows test both ends: 1 and 8 draw, 0 and 9 do not. The trill rows show that a code
    // can be empty although a higher one draws: 3 gives nothing, 6 gives a glyph.
    const Case cases[] = {{kTypeTemp, 1, DrawTempo, true},   {kTypeTemp, 8, DrawTempo, true},
                          {kTypeTemp, 9, DrawTempo, false},  {kTypeTemp, 0, DrawTempo, false},
                          {kTypeDyns, 15, DrawDynamic, true}, {kTypeDyns, 16, DrawDynamic, false},
                          {kTypeRepe, 6, DrawRepeatSign, true}, {kTypeRepe, 13, DrawRepeatSign, false},
                          {kTypeTril, 3, DrawTrill, false}, {kTypeTril, 6, DrawTrill, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " code " << c.code);
        const int at = Put(c.type, 100, 160);
        // Trill records keep their code in byte 18, the other types tested here in byte 16.
        Record(at)[c.type == kTypeTril ? 18 : 16] = static_cast<std::uint8_t>(c.code);
        // Draw also checks for a return value of 1, so a code without a glyph still counts as
        // handled; only the missing TextOut tells the cases apart.
        EXPECT_EQ(Draw(c.routine, at).CountCalls("TextOut(") > 0, c.drawn);
        CScoreElement(score.get(), 0, at).Delete();
    }
}

TEST_F(SymbolDrawingTest, ANarrowTrillIsOnlyItsGlyph) {
    const int narrow = Put(kTypeTril, 100, 102);
    Record(narrow)[18] = 1;
    const RecordingDC dc = Draw(DrawTrill, narrow);
    // Glyph 70 is the trill itself and 94 the piece repeated to its right. A box 2 wide leaves no
    // room for a piece, while the one 200 wide below takes more than two.
    EXPECT_EQ(GlyphsDrawn(dc, 70), 1);
    EXPECT_EQ(GlyphsDrawn(dc, 94), 0);
    const int wide = Put(kTypeTril, 300, 500);
    Record(wide)[18] = 1;
    EXPECT_GT(GlyphsDrawn(Draw(DrawTrill, wide), 94), 2);
}

TEST_F(SymbolDrawingTest, PedalLinesNotchedAtTheirChangeMarks) {
    // The line lies in the band from 30 to 10 above the staff's top, and the change mark below is
    // put at the middle of this span, so it falls between the two ends.
    const RECT span{kLeft + 100, StaffRect().top - 30, kLeft + 300, StaffRect().top - 10};
    ASSERT_GE(CPedalGroup::CPedalGroupForScore(score.get(), 0).Insert(span, 16), 0);
    const int pedal = OffsetsOf(kTypePedd).front();
    EXPECT_EQ(Draw(DrawPedalLine, pedal).CountCalls("LineTo("), 3) << "two members: a plain bracket";
    ASSERT_GE(CPedalGroup::CPedalGroupForScore(score.get(), 0).InsertChangeMark(POINT{kLeft + 200, StaffRect().top - 20}), 0);
    // The plain bracket takes three LineTo calls and the notch adds three more.
    EXPECT_EQ(Draw(DrawPedalLine, pedal).CountCalls("LineTo("), 6) << "one notch";
    // The change mark is still in the group; with this style the line is drawn without the notch,
    // so the count returns to 3.
    Set(pedal, rec::pedd::kStyle, 32);
    EXPECT_EQ(Draw(DrawPedalLine, pedal).CountCalls("LineTo("), 3);
    Set(pedal, rec::pedd::kStyle, 1);
    // Style 1 makes the routine return 0 and draw no line. The helper would fail on that result,
    // so the routine is called with its own device context.
    RecordingDC none(RECT{0, 0, 3000, 3000});
    EXPECT_EQ(DrawPedalLine(score.get(), 0, &none, pedal, geometry), 0);
    EXPECT_EQ(none.CountCalls("LineTo("), 0);
}

TEST_F(SymbolDrawingTest, ABeamDrawsItsStemsAndLevelsOnlyWithItsGeometry) {
    // In each count byte the low half holds the levels to the right of the stem and the high half
    // those to the left. 0x01, 0x11, 0x10 is therefore one level that starts at the first stem,
    // passes the middle one and ends at the last.
    const int beam = PutBeamOfThree(5, {0x01, 0x11, 0x10});
    // Without a geometry DrawBeam returns 0, and the stems, which it draws as rectangles, are left
    // out along with the levels.
    RecordingDC none(RECT{0, 0, 3000, 3000});
    EXPECT_EQ(DrawBeam(score.get(), 0, &none, beam, geometry), 0);
    EXPECT_EQ(none.CountCalls("Rectangle("), 0);
    curves.beamLine = true;
    const RecordingDC dc = Draw(DrawBeam, beam);
    EXPECT_EQ(dc.CountCalls("Rectangle("), 3) << "three beamed stems";
    EXPECT_GT(dc.CountCalls("LineTo("), 0) << "one level across";
}

// The x of every call starting with prefix, in order.
std::vector<int> CallXs(const RecordingDC& dc, const std::string& prefix) {
    std::vector<int> xs;
    // The prefix includes the opening bracket, so the remaining text starts with x and stoi stops
    // at the comma.
    for (const std::string& call : dc.CallsStartingWith(prefix)) xs.push_back(std::stoi(call.substr(prefix.size())));
    return xs;
}

TEST_F(SymbolDrawingTest, ABeamCarriedOverFromThePreviousSystemMovesItsSegments) {
    // Two levels at the first stem, one from the middle on: level 1 closes at the middle stem, level 0 after the last.
    std::vector<int> stems;
    const int beam = PutBeamOfThree(6, {0x02, 0x11, 0x10}, &stems);
    curves.beamLine = true;
    const RecordingDC plain = Draw(DrawBeam, beam);
    // Only this field differs between the two drawings, so every change in the log comes from the
    // first stem being marked as carried over.
    Set(stems[0], rec::stem::kBeamAcrossBar, 0xF0);
    const RecordingDC carried = Draw(DrawBeam, beam);
    const int s = geometry.ZoomY(20);
    // A shift of zero would make the moved and the unmoved expectations the same and the loop
    // would prove nothing.
    ASSERT_GT(s, 0);
    const std::vector<int> from = CallXs(plain, "MoveTo("), to = CallXs(plain, "LineTo(");
    const std::vector<int> movedFrom = CallXs(carried, "MoveTo("), movedTo = CallXs(carried, "LineTo(");
    ASSERT_EQ(movedFrom.size(), from.size());
    ASSERT_EQ(movedTo.size(), to.size());
    // A thick segment is drawn as several parallel lines. The two segments use the same number of
    // them, so the first half of the log belongs to the level closed first, at the middle stem,
    // and the second half to the level closed after the last.
    ASSERT_EQ(from.size() % 2, 0U) << "two segments of equal thickness";
    const std::size_t middle = from.size() / 2;
    for (std::size_t i = 0; i < from.size(); ++i) {
        // The short segment keeps its length, as both ends move right by s. The long one grows by
        // s, because only its start moves.
        if (i < middle) {
            EXPECT_EQ(movedFrom[i], from[i] + s) << "the segment closed at the middle stem moves right";
            EXPECT_EQ(movedTo[i], to[i] + s);
        } else {
            EXPECT_EQ(movedFrom[i], from[i] - s) << "the last segment starts further left";
            EXPECT_EQ(movedTo[i], to[i]) << "its end stays";
        }
    }
}

TEST_F(SymbolDrawingTest, AShortArpeggioDrawsOneGlyphAndItsEnd) {
    const int arpeggio = Put(kTypeArpg, 100, 106);
    // The box is one unit high, so one glyph is enough to fill it. The closing glyph has the same
    // number, which makes the count 2.
    SetRecordBoxValues(Record(arpeggio), 100, 10, 106, 11);
    EXPECT_EQ(GlyphsDrawn(Draw(DrawArpeggio, arpeggio), 128), 2) << "one glyph and the closing glyph";
    // With this byte set, an arrow head drawn as a polygon takes the place of the closing glyph,
    // and the count of 128 drops to 1.
    Record(arpeggio)[20] = 1;
    const RecordingDC arrow = Draw(DrawArpeggio, arpeggio);
    EXPECT_EQ(GlyphsDrawn(arrow, 128), 1);
    EXPECT_EQ(arrow.CountCalls("Polygon("), 1);
}

TEST_F(SymbolDrawingTest, TheRendererDrawsTieEndsOnlyWithTheirOwnCurve) {
    const int slur = Put(kTypeSlur, 100, 200);
    const int end = Put(kTypeTieEnd, 220, 300);
    // The slur end never gets a curve flag in this test, so it must add nothing to either count.
    Put(kTypeSluEnd, 320, 400);
    (void)slur;
    NotationDrawOptions options;
    RecordingDC dc(RECT{0, 0, 3000, 3000});
    ASSERT_EQ(DrawStaffRow(score.get(), 0, &dc, geometry, options), 1);
    EXPECT_EQ(curves.curves, 1) << "the slur only";
    // Bit 0 of this byte gives the tie end a curve of its own.
    Record(end)[18] = 0x01;
    // The counter runs on across drawings, so it is reset to make the second result stand alone:
    // the slur plus the tie end.
    curves.curves = 0;
    ASSERT_EQ(DrawStaffRow(score.get(), 0, &dc, geometry, options), 1);
    EXPECT_EQ(curves.curves, 2);
}

// The renderer hands a guitar chord to the chord drawing with the view's
// display flags: name and diagram, the diagram alone, or nothing.
TEST_F(SymbolDrawingTest, TheRendererDrawsGuitarChordsAsTheViewShowsThem) {
    const int at = Put(kTypeGuch, 100, 260);
    CGuitarChordElement chord(score.get(), 0, at);
    ASSERT_NE(chord.GetGuitarChord(), nullptr);
    chord.DefaultDiagram();
    ASSERT_TRUE(chord.SetName(3, -1, "m", nullptr, nullptr));

    ViewSettingsBlock& view = ViewSettings();
    // The settings are reached by reference and outlive this test, so they are copied here and put
    // back after the loop.
    const ViewSettingsBlock saved = view;
    struct Case {
        std::uint8_t flags;
        bool lines;
        bool name;
    };
    // The diagram is drawn with value 2 present and the name only when 1 is added to it: 3 shows
    // both, 2 the diagram alone, 0 neither.
    for (const Case& c : {Case{3, true, true}, Case{2, true, false}, Case{0, false, false}}) {
        view.bytes[vovviewblock::kChordDisplay] = c.flags;
        view.bytes[vovviewblock::kGuitarChordSize] = 100;
        RecordingDC dc(RECT{0, 0, 3000, 3000});
        ASSERT_EQ(DrawStaffRow(score.get(), 0, &dc, geometry, NotationDrawOptions{}), 1);
        // LineTo calls stand for the diagram and TextOut calls for the name, so each part can be
        // checked by itself.
        EXPECT_EQ(dc.CountCalls("LineTo(") > 0, c.lines) << "flags " << int(c.flags);
        EXPECT_EQ(dc.CountCalls("TextOut(") > 0, c.name) << "flags " << int(c.flags);
    }
    view = saved;
}

}  // namespace
}  // namespace lyr::test
