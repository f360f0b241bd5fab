// The line of a beam and of a tuplet bracket, a stem's beam level, and the
// stems re-slanted to a line the user drew.

#include <gtest/gtest.h>

#include "model/elements/StaffScans.h"
#include "model/score/DocumentSettings.h"
#include "store/records/RecordTags.h"
#include "notation/edit/layout/BeamGeometry.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolMetrics.h"
#include "tests/notation/edit/BeamedChordsFixture.h"

namespace lyr::test {
namespace {

// Checks how the box, stem direction, slope bits and stored ends of a beam or tuplet bracket
// become one line, and how stems are moved onto a given line. A line travels as a RECT: left and
// top are its left end, right and bottom its right end, so top may be larger than bottom. The
// tests put records into a score, keep the offsets the helpers hand back, and pass those offsets
// to the geometry calls. They share the geometry of a staff 80 high and the document's option word
// 38, which SetUp saves and TearDown puts back.
class BeamGeometryTest : public BeamedChordsFixture {
protected:
    void SetUp() override {
        BeamedChordsFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, so it has to be asked for
        // here before the score is used.
        if (HasFatalFailure()) return;
        BuildTall({1});
        ASSERT_TRUE(geometry.Init(score.get(), 0, nullptr));
        savedOptions = DocumentSettings().Word(38);
    }
    void TearDown() override {
        // The settings outlive the test, and the bracket cases overwrite this word, so later tests
        // would otherwise run with the last case's option.
        DocumentSettings().SetWord(38, savedOptions);
        BeamedChordsFixture::TearDown();
    }
    // A beam of `lines` after a chord whose stem has the bits; its box as given.
    int BeamWithBox(int stemBits, int lines, RECT box) {
        // The callback runs between the stem and its note, which puts the beam record where the
        // store keeps it: right after the stem it belongs to.
        const Placed p = Chord(box.left, 132, stemBits, kEighth, [&] {
            const int beam = Put(kTypeBeam);
            Set(beam, rec::beam::kValue, lines);
            SetBox(beam, box.left, box.top, box.right, box.bottom);
            return beam;
        });
        // The beam's offset is the return value, so the chord before it is left in a member for
        // the tests that compare or change it.
        lastChord = p.chord;
        return p.group;
    }
    // With `store` at 0 the ends are computed without being written to the record. `bits` receives
    // the raw answer: the stem direction on success, -1 when there is no line.
    RECT Line(int beam, const CStaffGeometry& g, int store = 0, int* bits = nullptr) {
        RECT line{};
        const int answer = BeamLineAt(*score, 0, beam, &line, &g, 0, store);
        if (bits) *bits = answer;
        return line;
    }

    CStaffGeometry geometry;
    std::uint16_t savedOptions = 0;
    int lastChord = -1;
};

// Staff 100 high: thickness 13, gap 8; three lines narrow the box by 3 x 21 - 8 = 55.
TEST_F(BeamGeometryTest, TheLineIsTheOutermostOfTheBeamsLines) {
    // A copy, so the fixture's own geometry stays 80 high. At 100 the sizes, which are percentages
    // of the staff height, can be read directly as 13 and 8.
    CStaffGeometry hundred = geometry;
    hundred.m_nHeight = 100;
    const int down = BeamWithBox(kDown, 3, RECT{100, 10, 300, 100});
    const int downChord = lastChord;
    int bits = 0;
    // Stems down put the outermost line at the bottom of the stack, so the box top moves down by
    // 55: 10 becomes 65 and the bottom stays 100.
    EXPECT_EQ(Line(down, hundred, 0, &bits), (RECT{100, 65, 300, 100}));
    EXPECT_EQ(bits, kDown);
    const int up = BeamWithBox(kUp, 3, RECT{400, 10, 600, 100});
    // Stems up take the topmost line instead: the top stays 10 and the bottom moves up by 55, from
    // 100 to 45.
    EXPECT_EQ(Line(up, hundred, 0, &bits), (RECT{400, 10, 600, 45}));
    EXPECT_EQ(bits, kUp);

    // The request form hands back the sizes, line count, chord and stem found on the way, besides
    // the direction it answers.
    BeamLineRequest request;
    request.geometry = &hundred;
    request.beam = down;
    EXPECT_EQ(BeamLine(*score, request), kDown);
    EXPECT_EQ(request.thickness, 13);
    EXPECT_EQ(request.gap, 8);
    EXPECT_EQ(request.lines, 3);
    EXPECT_EQ(request.chord, downChord);
    EXPECT_EQ(request.stem, StemOf(downChord));
    EXPECT_EQ(request.flags & kBeamLineGrace, 0);
}

TEST_F(BeamGeometryTest, ASlopeBelowOneInTenTwentyFourIsDrawnLevel) {
    CStaffGeometry hundred = geometry;
    hundred.m_nHeight = 100;
    // After narrowing: 65 to 67 over 3000.
    const int flat = BeamWithBox(kDown, 3, RECT{0, 10, 3000, 67});
    // A rise of 2 over 3000 is less than 1 in 1024, as 2 x 1024 = 2048 falls short of 3000. Both
    // ends take 67, the end farther from the heads when stems point down.
    EXPECT_EQ(Line(flat, hundred), (RECT{0, 67, 3000, 67}));
    const int rising = BeamWithBox(kUp, 3, RECT{0, 10, 3000, 67});
    // Stems up narrow the box to 10 and 12, and the level line takes the upper one, 10.
    EXPECT_EQ(Line(rising, hundred), (RECT{0, 10, 3000, 10}));
    // Steep enough stays.
    const int steep = BeamWithBox(kDown, 3, RECT{0, 10, 1000, 67});
    // The same rise of 2 over 1000 passes the limit, 2048 against 1000, so both ends keep their
    // own y.
    EXPECT_EQ(Line(steep, hundred), (RECT{0, 65, 1000, 67}));
}

TEST_F(BeamGeometryTest, StoredEndsWinAndAFallingBeamExchangesItsEnds) {
    const int beam = BeamWithBox(kDown, 2, RECT{100, 0, 300, 60});
    // Offsets 20 and 22 hold the left and right y. Once set they replace the ends taken from the
    // box, without the narrowing for the line count.
    Set(beam, rec::S16(20), 30);
    Set(beam, rec::S16(22), 50);
    EXPECT_EQ(Line(beam, geometry), (RECT{100, 30, 300, 50})) << "whatever the box";

    const int falling = BeamWithBox(kDown, 2, RECT{100, 0, 300, 60});
    // The low nibble is the number of lines and 0x20 in the high nibble exchanges the ends.
    Set(falling, rec::U8(19), 0x20 | 2);
    // At height 80 a line is 10 thick with a gap of 6, so two lines take 2 x 10 + 6 = 26. The box
    // 0 to 60 narrows to 26 and 60, and the exchange gives 60 on the left and 26 on the right.
    const int stack = (13 * kTall + 50) / 100 * 2 + (8 * kTall + 50) / 100;
    const RECT line = Line(falling, geometry, 1);
    EXPECT_EQ(line, (RECT{100, 60, 300, stack}));
    EXPECT_EQ(Field(falling, rec::S16(20)), 60) << "stored";
    EXPECT_EQ(Field(falling, rec::S16(22)), stack);

    // A stored end of 0 is written as -1.
    const int level = BeamWithBox(kUp, 2, RECT{100, 0, 300, 0});
    Set(level, rec::hdr::kBoxBottom, 20);
    Line(level, geometry, 1);
    // Two ends of 0 read as "nothing stored", so a computed 0 has to be written as something else
    // to count as an end later.
    EXPECT_EQ(Field(level, rec::S16(20)), -1);
}

TEST_F(BeamGeometryTest, GraceBeamsAreThinnerAndOtherRecordsHaveNoLine) {
    const int beam = BeamWithBox(kDown, 1, RECT{100, 0, 200, 40});
    const int chord = lastChord;
    // The beam record itself is unchanged: the tag of the chord it follows makes it a grace beam,
    // with 7 and 4 percent of the staff height in place of 13 and 8. At 80 that is 6 and 3.
    SetField(Record(chord), rec::hdr::kTag, static_cast<std::int32_t>(tag::kGrcn));
    BeamLineRequest request;
    request.geometry = &geometry;
    request.beam = beam;
    EXPECT_EQ(BeamLine(*score, request), kDown);
    EXPECT_EQ(request.flags & kBeamLineGrace, kBeamLineGrace);
    EXPECT_EQ(request.thickness, (7 * kTall + 50) / 100);
    EXPECT_EQ(request.gap, (4 * kTall + 50) / 100);

    RECT line{};
    EXPECT_EQ(BeamLineAt(*score, 0, chord, &line, &geometry, 0, 0), -1) << "not a beam";
    EXPECT_EQ(BeamLineAt(*score, 0, beam, &line, nullptr, 0, 0), -1) << "no geometry";
}

TEST_F(BeamGeometryTest, AStemsBeamLevelIsItsBeamsSlope) {
    const auto group = Beamed({200, 300}, {132, 132}, {kUp, kUp}, 4, 1);
    // High nibble 1 is the slope the call should answer, low nibble 1 the line count.
    Set(group[0].group, rec::U8(19), 0x10 | 1);
    SetBox(group[0].group, 200, -40, 300, -20);
    CBeamScan scan(score.get(), 0, group[0].chord, -1);
    ASSERT_GE(scan.Begin(tag::kVrte), 0);
    RECT line{};
    EXPECT_EQ(BeamLevelOfStem(*score, scan, &line, &geometry), 1);
    EXPECT_EQ(line.left, 200);
    EXPECT_EQ(Field(group[0].group, rec::S16(20)), 0) << "not stored";
    ASSERT_GE(scan.Next(), 0);
    EXPECT_EQ(BeamLevelOfStem(*score, scan, &line, &geometry), -1) << "a member has no beam record of its own";

    const int plain = NoteChord(600, 132, kUp);
    CBeamScan unbeamed(score.get(), 0, plain, -1);
    // No Begin runs on this scan, so its stem is set by hand; the call then has a stem to look at
    // and finds no beam after it.
    unbeamed.m_nStem = StemOf(plain);
    EXPECT_EQ(BeamLevelOfStem(*score, unbeamed, &line, &geometry), -1);
}

// Every stem's beamed end moves onto the line, its chord's box end with it;
// a vertical line puts every end at its second y.
TEST_F(BeamGeometryTest, ReslantingMovesTheStemEndsOntoTheLine) {
    const auto group = Beamed({200, 400, 600}, {132, 132, 132}, {kUp, kUp, kUp}, 6, 1);
    // A known stem top of -30 lets the chord's shift be worked out at the end: the last stem goes
    // to -20, so the chord's top goes from 0 to 10.
    for (const Placed& p : group) SetBox(p.stem, BoxOf(p.stem).left, -30, BoxOf(p.stem).right, 40);
    const int w = SymbolMetrics(&geometry).GlyphMetricX(13, 0);
    const int x1 = 200 + w + kUnit, x2 = 600 + w;  // anchors: stems up carry their heads' width
    ASSERT_EQ(ReslantBeam(*score, group[0].chord, RECT{200 + w, -60, 600 + w, -20}), group[0].chord);
    EXPECT_EQ(Field(group[0].stem, rec::hdr::kBoxTop), LineYAt(x1, -60, x2, -20, 200 + w));
    // The middle anchor lies 197 of 397 along the line, so its y is about -40, halfway from -60 to
    // -20.
    EXPECT_EQ(Field(group[1].stem, rec::hdr::kBoxTop), LineYAt(x1, -60, x2, -20, 400 + w));
    EXPECT_EQ(Field(group[2].stem, rec::hdr::kBoxTop), -20);
    EXPECT_EQ(Field(group[2].chord, rec::hdr::kBoxTop), 0 + (-20 - (-30))) << "the chord's top moved by as much";

    const auto kneed = Beamed({1000, 1200, 1400}, {132, 132, 132}, {kDown, kUp, kUp}, 7, 1);
    // Both ends share x 1300, so no slope can be formed and 120, the second y, serves all three
    // stems. The hanging stem is moved by its bottom, the rising ones by their tops.
    ASSERT_EQ(ReslantBeam(*score, kneed[0].chord, RECT{1300, -70, 1300, 120}), kneed[0].chord);
    EXPECT_EQ(Field(kneed[0].stem, rec::hdr::kBoxBottom), 120);
    EXPECT_EQ(Field(kneed[1].stem, rec::hdr::kBoxTop), 120);
    EXPECT_EQ(Field(kneed[2].stem, rec::hdr::kBoxTop), 120);

    EXPECT_EQ(ReslantBeam(*score, -1, RECT{}), -1);
    EXPECT_EQ(ReslantBeam(*score, group[0].stem, RECT{}), -1) << "not a chord";
}

// Tuplet brackets: stored ends win; otherwise ends from the box, level with
// the flat option, exchanged when the bracket falls, moved with the other
// option; the ends are stored.
TEST_F(BeamGeometryTest, TupletBracketLines) {
    const int s = kSpace;
    const int m = SymbolMetrics(&geometry).GlyphMetricY(78, 0);
    struct Case {
        const char* name;
        bool below;
        int options;
        bool falls;
        RECT line;
    };
    const RECT box{100, -100, 300, -20};
    // With s = 20 the plain bracket above runs from m - 90 to -40, and the one below from -80 to
    // -30 - m. Option 2 levels both ends on the one that allows for the glyph height m; option 1
    // shifts both by s, down for a bracket above and up for one below.
    const Case cases[] = {
        {"above", false, 0, false, RECT{100, m - 100 + s / 2, 300, -20 - s}},
        {"above, falling", false, 0, true, RECT{100, -20 - s, 300, m - 100 + s / 2}},
        {"above, flat", false, 2, false, RECT{100, m - 100 + s / 2, 300, m - 100 + s / 2}},
        {"above, moved", false, 1, false, RECT{100, m - 100 + s / 2 + s, 300, -20}},
        {"below", true, 0, false, RECT{100, -100 + s, 300, -20 - m - s / 2}},
        {"below, falling", true, 0, true, RECT{100, -20 - m - s / 2, 300, -100 + s}},
        {"below, flat", true, 2, false, RECT{100, -20 - m - s / 2, 300, -20 - m - s / 2}},
        {"below, moved", true, 1, false, RECT{100, -100, 300, -20 - m - s / 2 - s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentSettings().SetWord(38, static_cast<std::uint16_t>(c.options));
        const int tuplet = Put(kTypeTupl);
        SetBox(tuplet, box.left, box.top, box.right, box.bottom);
        // Bit 0x80 of byte 29 puts the bracket below; bit 0x20 of byte 19 exchanges its ends.
        Set(tuplet, rec::U8(29), c.below ? 0x80 : 0);
        Set(tuplet, rec::U8(19), c.falls ? 0x20 : 0);
        RECT line{};
        EXPECT_EQ(TupletBracketLine(*score, 0, tuplet, &line, &geometry), 0);
        EXPECT_EQ(line, c.line);
        if (c.options != 2) {
            EXPECT_EQ(Field(tuplet, rec::S16(20)), c.line.top) << "stored";
            EXPECT_EQ(Field(tuplet, rec::S16(22)), c.line.bottom);
        }
    }
    // The last case leaves option 1 set, which must not reach the next check.
    DocumentSettings().SetWord(38, 0);
    const int handSet = Put(kTypeTupl);
    SetBox(handSet, box.left, box.top, box.right, box.bottom);
    // One end other than 0 is enough for the stored pair to win; the other end is then taken as it
    // stands, at 0.
    Set(handSet, rec::S16(20), 15);
    RECT line{};
    TupletBracketLine(*score, 0, handSet, &line, &geometry);
    EXPECT_EQ(line, (RECT{100, 15, 300, 0}));
}

}  // namespace
}  // namespace lyr::test
