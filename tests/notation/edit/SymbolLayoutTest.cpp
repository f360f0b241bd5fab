// Boxes of clefs, signatures and the marks around a staff, on a staff 80
// high (s 20, u 3) whose left edge is at page x 100.

#include <gtest/gtest.h>

#include "model/elements/TaggedElements.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolMetrics.h"
#include "tests/notation/edit/TallStaffScoreFixture.h"

namespace lyr::test {
namespace {

class SymbolLayoutTest : public TallStaffScoreFixture {
protected:
    void SetUp() override {
        TallStaffScoreFixture::SetUp();
        if (HasFatalFailure()) return;
        BuildTall({1});
        ASSERT_TRUE(geometry.Init(score.get(), 0, nullptr));
        // Row 3 stands on the same staff: layouts on it leave the staff's spacing alone.
        ASSERT_TRUE(score->SyncRow(3, 0, layout::kDepthStaff));
    }
    int W(int glyph) const { return SymbolMetrics(&geometry).GlyphMetricX(glyph, 0); }
    int H(int glyph) const { return SymbolMetrics(&geometry).GlyphMetricY(glyph, 0); }
    int StepY(int step) const { return geometry.StepY(step, 0); }

    CStaffGeometry geometry;
};

TEST_F(SymbolLayoutTest, TheStaffIsEightyHighWithSpacingTwentyAndUnitThree) {
    EXPECT_EQ(geometry.m_nHeight, kTall);
    EXPECT_EQ(geometry.m_nSpacing, kSpace);
    EXPECT_EQ(geometry.m_nUnit, kUnit);
    EXPECT_EQ(geometry.m_nLeft, kTallLeft);
}

// Every clef code: its glyph and top in percent of the staff height; the
// small changes 135 and 136 lay out like 7 (half a spacing wider) and 8 (one
// spacing higher); an unknown code takes the treble clef's row.
TEST_F(SymbolLayoutTest, ClefBoxesFollowTheClefTable) {
    struct Case {
        int code, glyph, topPercent, widen, raise;
    };
    const Case cases[] = {
        {1, 24, -30, 0, 0},   {2, 25, 0, 0, 0},    {3, 26, 25, 0, 0},   {4, 26, 0, 0, 0},    {5, 26, -25, 0, 0},
        {6, 24, -30, 0, 0},   {7, 24, -30, 10, 0}, {8, 25, 0, 0, 20},   {9, 25, 0, 0, 0},    {10, 119, 25, 0, 0},
        {129, 27, 0, 0, 0},   {130, 28, 7, 0, 0},  {131, 29, 44, 0, 0}, {132, 29, 18, 0, 0}, {133, 29, -8, 0, 0},
        {134, 27, 0, 0, 0},   {135, 27, 0, 10, 0}, {136, 28, 7, 0, 20}, {137, 28, 7, 0, 0},  {42, 24, -30, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "clef code " << c.code);
        const int clef = PutClef(0, c.code);
        ASSERT_EQ(LayoutClef(*score, clef, 300, 3), clef) << "row 3 leaves the staff as it is";
        const int top = (kTall * c.topPercent + 50) / 100 - c.raise;
        EXPECT_EQ(BoxOf(clef), (RECT{300, top, 300 + W(c.glyph) + c.widen, top + H(c.glyph)}));
        EXPECT_EQ(Field(clef, rec::hdr::kAnchor), kUnit);
    }
    EXPECT_EQ(LayoutClef(*score, -1, 300, 0), -1);
    const int time = PutTime(400, 3, 4);
    EXPECT_EQ(LayoutClef(*score, time, 300, 0), -1) << "no clef there";
}

// On row 0 the staff makes room behind the clef: a clef laid out over the
// chord before it moves clear of that chord.
TEST_F(SymbolLayoutTest, OnRowZeroAClefOverTheChordBeforeItMovesClear) {
    PutChord(100, 160);
    const int clef = PutClef(0, 129);
    PutBarline(1500);
    ASSERT_EQ(LayoutClef(*score, clef, 120, 0), clef);
    EXPECT_GE(Box(clef).left, 160 + kSpace);
}

// Key signatures: the naturals of the key they replace start after the
// accidentals both keys share, never past the seventh place of the row.
TEST_F(SymbolLayoutTest, KeySignatureBoxesCoverTheirNaturalsAndAccidentals) {
    const int natural = W(39) * 3 / 2;
    // Each placed sign: its step and kind (0 natural, 1 sharp, 2 flat).
    struct Sign {
        int step, kind;
    };
    const auto expected = [&](int x, std::initializer_list<Sign> signs) {
        RECT r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (const Sign& s : signs) {
            const int glyph = s.kind == 0 ? 39 : s.kind == 1 ? 31 : 35;
            const int width = s.kind == 0 ? natural : W(glyph);
            const int y = StepY(s.step) - H(glyph) / 2 - (s.kind == 2 ? kSpace / 2 : 0);
            UniteRect(r, RECT{x, y, x + width, y + H(glyph)});
            x += width;
        }
        return r;
    };
    struct Case {
        const char* name;
        int oldKind, naturals, kind, count, clef;
        RECT box;
    };
    const Case cases[] = {
        {"three sharps to two: one natural on the third sharp's place", 16, 1, 16, 2, 1,
         expected(200, {{137, 0}, {136, 1}, {133, 1}})},
        {"no accidental at all: one spacing wide, one staff high", 16, 0, 16, 0, 1, RECT{200, 0, 220, kTall}},
        {"five naturals after four kept sharps stop at the row's end", 16, 5, 16, 4, 1,
         expected(200, {{131, 0}, {135, 0}, {132, 0}, {136, 1}, {133, 1}, {137, 1}, {134, 1}})},
        {"two flats in the bass clef hang half a spacing lower", 1, 0, 1, 2, 2, expected(200, {{130, 2}, {133, 2}})},
        {"two flats to one sharp: both naturals from the start", 1, 2, 16, 1, 1,
         expected(200, {{132, 0}, {135, 0}, {136, 1}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int key = PutKey(0, c.kind, c.count);
        Set(key, rec::kysg::kPreviousKeyType, c.oldKind);
        Set(key, rec::kysg::kNaturalsShown, c.naturals);
        Set(key, rec::kysg::kClefKind, c.clef);
        ASSERT_EQ(LayoutKeySignature(*score, key, 200, 3), key);
        EXPECT_EQ(BoxOf(key), c.box);
    }
}

TEST_F(SymbolLayoutTest, ATimeSignatureIsAsWideAsCommonTimeAndOneStaffHigh) {
    const int time = PutTime(0, 3, 4);
    Set(time, rec::hdr::kAnchor, 7);
    ASSERT_EQ(LayoutTimeSignature(*score, time, 500, 3), time);
    EXPECT_EQ(BoxOf(time), (RECT{500, 0, 500 + W(41), kTall}));
    EXPECT_EQ(Field(time, rec::hdr::kAnchor), 7) << "the extra word is not written";
}

TEST_F(SymbolLayoutTest, GuitarChordsAndTempoMarksArePlacedAboveTheStaff) {
    const int chord = Put(kTypeGuch, 0, 0);
    ASSERT_EQ(PlaceGuitarChord(*score, 0, chord, 500, false, true), chord);
    EXPECT_EQ(BoxOf(chord), (RECT{340, -160, 480, -20}));
    ASSERT_EQ(PlaceGuitarChord(*score, 0, chord, 500, true, false), chord);
    EXPECT_EQ(BoxOf(chord), (RECT{500, -160, 640, -20}));

    const int mark = Put(kTypeTemk, 0, 0);
    ASSERT_EQ(PlaceTempoMark(*score, 0, mark, 500, false), mark);
    EXPECT_EQ(BoxOf(mark), (RECT{320, -80, 480, -20}));
    ASSERT_EQ(PlaceTempoMark(*score, 0, mark, 500, true), mark);
    EXPECT_EQ(BoxOf(mark), (RECT{500, -80, 660, -20}));
    EXPECT_EQ(PlaceTempoMark(*score, 0, chord, 500, true), -1) << "not a tempo mark";
}

TEST_F(SymbolLayoutTest, RepeatSignsTempoWordsAndDynamicsTakeTheirSymbolsSize) {
    const int segno = Put(kTypeRepe, 100, 100);
    Set(segno, rec::repe::kKind, 6);
    SetBox(segno, 100, 30, 100, 30);
    ASSERT_EQ(LayoutRepeatSign(*score, segno), segno);
    EXPECT_EQ(BoxOf(segno), (RECT{100, 30, 100 + W(67), 30 + H(67)}));

    const int tempo = Put(kTypeTemp, 300, 300);
    Set(tempo, rec::temp::kIndex, 5);
    SetBox(tempo, 300, -60, 300, -60);
    ASSERT_EQ(LayoutTempo(*score, tempo), tempo);
    EXPECT_EQ(BoxOf(tempo), (RECT{300, -60, 300 + W(1004), -60 + H(1004)})) << "\"Allegro\"";

    // A dynamics mark other than sforzato and sforzando never moves, even over a stem.
    PutChord(600, 640);
    const int piano = Put(kTypeDyns, 600, 600);
    Set(piano, rec::dyns::kKind, 5);
    SetBox(piano, 600, 40, 600, 40);
    ASSERT_EQ(LayoutDynamic(*score, piano), piano);
    EXPECT_EQ(BoxOf(piano), (RECT{600, 40, 600 + W(1025), 40 + H(1025)}));
}

// Sforzando centres on the first stem it meets and goes below it when its
// centre lies at or below the stem's, then at least five spacings below the
// top line; above it ends at least a spacing above the top line.
TEST_F(SymbolLayoutTest, SforzandoMovesClearOfTheStemItMeets) {
    const int chord = PutChord(800, 810);
    SetBox(StemOf(chord), 800, 10, 806, 70);
    const int below = Put(kTypeDyns, 790, 790);
    Set(below, rec::dyns::kKind, 12);
    SetBox(below, 790, 50, 790, 50);
    ASSERT_EQ(LayoutDynamic(*score, below), below);
    const int w = W(1012), h = H(1012);
    EXPECT_EQ(BoxOf(below), (RECT{803 - w / 2, 5 * kSpace, 803 - w / 2 + w, 5 * kSpace + h}));

    const int tall = PutChord(1000, 1010);
    SetBox(StemOf(tall), 1000, 10, 1006, 200);
    const int above = Put(kTypeDyns, 990, 990);
    Set(above, rec::dyns::kKind, 12);
    SetBox(above, 990, 0, 990, 0);
    ASSERT_EQ(LayoutDynamic(*score, above), above);
    EXPECT_EQ(BoxOf(above), (RECT{1003 - w / 2, -kSpace - h, 1003 - w / 2 + w, -kSpace}));
}

TEST_F(SymbolLayoutTest, TrillsTakeTheirGlyphAboveTheStaffAndTheStems) {
    const int w = W(72), h = H(72);
    // A point: the glyph centred on it, then lifted a spacing above the staff; the end copies it.
    const int trill = Put(kTypeTril, 300, 300);
    Set(trill, rec::tril::kValue, 4);
    Set(trill, rec::hdr::kAnchor, 9);
    SetBox(trill, 300, 40, 300, 40);
    const int end = Put(kTypeTriEnd, 0, 0);
    ASSERT_EQ(LayoutTrill(*score, end << 16 | trill), trill);
    const RECT lifted{300 - w / 2, -kSpace - h, 300 - w / 2 + w, -kSpace};
    EXPECT_EQ(BoxOf(trill), lifted);
    EXPECT_EQ(BoxOf(end), lifted);
    EXPECT_EQ(Field(end, rec::hdr::kAnchor), 9);

    // A dragged box two spacings above the staff, meeting no stem, keeps its place and height.
    const int high = Put(kTypeTril, 0, 0);
    SetBox(high, 900, -100, 1000, -40);
    ASSERT_EQ(LayoutTrill(*score, high), high);
    EXPECT_EQ(BoxOf(high), (RECT{900, -100, 1000, -40}));

    // One meeting a stem that reaches above the staff ends a spacing above the stem's top.
    const int chord = PutChord(1200, 1210);
    SetBox(StemOf(chord), 1200, -70, 1206, 40);
    const int overStem = Put(kTypeTril, 0, 0);
    SetBox(overStem, 1190, -60, 1190 + 2 * w, -20);
    ASSERT_EQ(LayoutTrill(*score, overStem), overStem);
    EXPECT_EQ(BoxOf(overStem).bottom, -70 - kSpace);
}

TEST_F(SymbolLayoutTest, ASpannerPlacedAboveGetsItsHeightAndBothRecordsOneBox) {
    const int start = Put(kTypeDyna, 0, 0);
    SetBox(start, 100, 10, 400, 10);
    const int end = Put(kTypeDynEnd, 0, 0);
    ASSERT_EQ(PlaceSpannerAbove(*score, end << 16 | start), start);
    const RECT above{100, -kSpace - 30, 400, -kSpace};
    EXPECT_EQ(BoxOf(start), above);
    EXPECT_EQ(BoxOf(end), above);
    EXPECT_EQ(LayoutHairpin(*score, start), start);
    EXPECT_EQ(BoxOf(start), above) << "hairpins keep their box";
}

TEST_F(SymbolLayoutTest, RecordRectsAndKinds) {
    const int chord = PutChord(100, 140);
    RECT out{1, 1, 1, 1};
    EXPECT_EQ(GetRecordRect(Record(chord).data(), &out), 40);
    EXPECT_EQ(out, (RECT{100, 0, 140, kHeight})) << "as the fixture put it";
    EXPECT_EQ(GetRecordRect(Record(NoteOf(chord)).data(), &out), 0) << "a note has no box";
    EXPECT_EQ(out, (RECT{0, 0, 0, 0}));

    EXPECT_EQ(IsElementOfKind(CScoreElement(score.get(), 0, chord), kTypeVrte), 1);
    EXPECT_EQ(IsElementOfKind(CScoreElement(score.get(), 0, chord), kTypeStem), 0);
    EXPECT_EQ(IsElementOfKind(CScoreElement(), kTypeVrte), 0) << "no record";
}

}  // namespace
}  // namespace lyr::test
