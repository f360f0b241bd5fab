// Beam layout on a staff 80 high (s 20): D = 72, E = 10, F = 6; with two
// beam lines g = 72 and v = 62. The chord layout the group's relayout runs
// hands the beam back through notation editing's services, as in the program.

#include <gtest/gtest.h>

#include "notation/edit/layout/BeamGeometry.h"
#include "notation/edit/layout/BeamLayout.h"
#include "notation/edit/EditingHooks.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolMetrics.h"
#include "tests/notation/edit/BeamedChordsFixture.h"

namespace lyr::test {
namespace {

class BeamLayoutTest : public BeamedChordsFixture {
protected:
    static constexpr int D = 72, E = 10, F = 6, G = 72, V = 62;

    void SetUp() override {
        BeamedChordsFixture::SetUp();
        if (HasFatalFailure()) return;
        BuildTall({1});
        ASSERT_TRUE(geometry.Init(score.get(), 0, nullptr));
        headWidth = SymbolMetrics(&geometry).GlyphMetricX(13, 0);
    }
    int StemBits(const Placed& p) const { return Field(p.stem, rec::stem::kStemBits) & (kUp | kDown); }
    int Slope(const Placed& first) const { return Field(first.group, rec::U8(19)) >> 4; }

    ScopedHook<NotationServices> services{NotationServicesSlot(), &EditingServices()};
    CStaffGeometry geometry;
    int headWidth = 0;
};

TEST_F(BeamLayoutTest, TheStaffGivesTheBeamSizes) {
    EXPECT_EQ((90 * kTall + 50) / 100, D);
    EXPECT_EQ((13 * kTall + 50) / 100, E);
    EXPECT_EQ((8 * kTall + 50) / 100, F);
    EXPECT_EQ(F + D - (2 - 1) * (E + F), V);
}

// Two eighths, stems up, notes a sixth apart over a short span: the line
// rises by no more than half its length.
TEST_F(BeamLayoutTest, TheSlopeIsCappedAtAHalf) {
    const auto group = Beamed({200, 260}, {128, 133}, {kUp, kUp}, 1, 2);
    ASSERT_EQ(LayoutBeam(*score, group[0].chord, kBeamKeepDirections, 0), group[0].chord);
    // x0 = first anchor - E, x1 = last anchor + u + E.
    const int span = (260 + headWidth + kUnit + E) - (200 + headWidth - E);
    const RECT box = BoxOf(group[0].group);
    EXPECT_EQ(box.bottom - box.top, span / 2 + (G - V) + (E + F)) << "the capped rise, out by g - v, in by E + F";
    EXPECT_EQ(Slope(group[0]), 2) << "up to the right";
    EXPECT_GT(Field(group[0].stem, rec::hdr::kBoxTop), Field(group[1].stem, rec::hdr::kBoxTop));
    EXPECT_EQ(StemBits(group[0]), kUp);
    EXPECT_EQ(StemBits(group[1]), kUp);
    EXPECT_EQ(Field(group[0].group, rec::S16(20)), 0) << "no hand-set ends";
}

// Rising stems of equal notes all end on one level line.
TEST_F(BeamLayoutTest, AFlatGroupEndsItsStemsOnOneLevel) {
    const auto group = Beamed({200, 300, 400}, {132, 132, 132}, {kUp, kUp, kUp}, 2, 2);
    Set(group[0].group, rec::S16(20), 11);  // a hand-set end is dropped
    ASSERT_EQ(LayoutBeam(*score, group[0].chord, kBeamKeepDirections, 0), group[0].chord);
    const int top = Field(group[0].stem, rec::hdr::kBoxTop);
    EXPECT_EQ(Field(group[1].stem, rec::hdr::kBoxTop), top);
    EXPECT_EQ(Field(group[2].stem, rec::hdr::kBoxTop), top);
    EXPECT_EQ(top, geometry.StepY(132, 0) - V - (G - V));
    EXPECT_EQ(Slope(group[0]), 0);
    EXPECT_EQ(Field(group[0].group, rec::S16(20)), 0);
}

// Mode 4 keeps the hand-set ends and only brings the stems onto them.
TEST_F(BeamLayoutTest, ModeFourKeepsTheHandSetEnds) {
    const auto group = Beamed({200, 300, 400}, {132, 132, 132}, {kUp, kUp, kUp}, 3, 2);
    Set(group[0].group, rec::S16(20), -40);
    Set(group[0].group, rec::S16(22), -20);
    ASSERT_EQ(LayoutBeam(*score, group[0].chord, kBeamKeepLine, 0), group[0].chord);
    EXPECT_EQ(Field(group[0].group, rec::S16(20)), -40);
    EXPECT_EQ(Field(group[0].group, rec::S16(22)), -20);
    const int x0 = 200 + headWidth - E + kUnit;  // the first stem rises: the line starts a unit right
    const int x1 = 400 + headWidth + kUnit + E;
    for (const Placed& p : group) {
        const int anchor = Field(p.stem, rec::hdr::kBoxLeft) + headWidth;
        EXPECT_EQ(Field(p.stem, rec::hdr::kBoxTop), LineYAt(x0, -40, x1, -20, anchor)) << "stem at " << anchor;
    }
}

// A kneed group that no tilt fits: mode 2 turns its rising stem, mode 1 leaves it.
TEST_F(BeamLayoutTest, AKneedGroupInModeTwoFlipsOneRisingStem) {
    const auto kept = Beamed({200, 300, 400}, {136, 116, 136}, {kDown, kDown, kUp}, 4, 2);
    ASSERT_EQ(LayoutBeam(*score, kept[0].chord, kBeamKeepDirections, 0), kept[0].chord);
    EXPECT_EQ(StemBits(kept[2]), kUp) << "mode 1 keeps every direction";

    const auto group = Beamed({800, 900, 1000}, {136, 116, 136}, {kDown, kDown, kUp}, 5, 2);
    Set(group[2].stem, rec::hdr::kFlags, 1);  // selected
    const int heads = Field(group[2].note, rec::note::kHead);
    ASSERT_EQ(LayoutBeam(*score, group[0].chord, kBeamFlipRising, 0), group[0].chord);
    EXPECT_EQ(StemBits(group[0]), kDown);
    EXPECT_EQ(StemBits(group[1]), kDown);
    EXPECT_EQ(StemBits(group[2]), kDown) << "the rising stem was turned";
    EXPECT_EQ(Field(group[2].stem, rec::hdr::kFlags) & 1, 0) << "and is no longer selected";
    EXPECT_EQ(Field(group[2].note, rec::note::kHead), heads ^ rec::note::kHeadSides);
}

// A kneed group that a tilt of the line fits keeps its directions.
TEST_F(BeamLayoutTest, AKneedGroupThatATiltFitsKeepsItsStems) {
    const auto group = Beamed({200, 400}, {136, 128}, {kDown, kUp}, 6, 2);
    ASSERT_EQ(LayoutBeam(*score, group[0].chord, kBeamFlipRising, 0), group[0].chord);
    EXPECT_EQ(StemBits(group[0]), kDown);
    EXPECT_EQ(StemBits(group[1]), kUp);
    EXPECT_GT(Field(group[0].stem, rec::hdr::kBoxBottom), geometry.StepY(136, 0)) << "the hanging stem reaches down";
    EXPECT_LT(Field(group[1].stem, rec::hdr::kBoxTop), geometry.StepY(128, 0)) << "the rising stem reaches up";
}

TEST_F(BeamLayoutTest, GroupsWithoutABeamOfTwoLinesAreRefused) {
    const auto single = Beamed({200, 300}, {132, 132}, {kUp, kUp}, 7, 1);
    EXPECT_EQ(LayoutBeam(*score, single[0].chord, kBeamKeepDirections, 0), -1);
    EXPECT_EQ(LayoutBeam(*score, -1, kBeamKeepDirections, 0), -1);
    EXPECT_EQ(LayoutBeam(*score, single[0].stem, kBeamKeepDirections, 0), -1) << "not a chord";
    const int lone = NoteChord(900, 132, kUp);
    EXPECT_EQ(LayoutBeam(*score, lone, kBeamKeepDirections, 0), -1) << "no beam follows";
}

// Chord boxes: a half rest inside the staff sits on the middle line, a
// whole rest hangs from the second line, a chord reaches up along its stem.
TEST_F(BeamLayoutTest, ChordAndRestBoxes) {
    const SymbolMetrics metrics(&geometry);
    const int half = PutChord(100, 120, 0);
    Set(StemOf(half), rec::stem::kDuration, 3);
    ASSERT_EQ(LayoutVerticalEvent(*score, half, 100, 0), half);
    const int gy = metrics.GlyphMetricY(45, 0);
    EXPECT_EQ(BoxOf(half), (RECT{100, kUnit + 2 * kSpace - gy, 100 + metrics.GlyphMetricX(45, 0), kUnit + 2 * kSpace}));
    EXPECT_EQ(Field(half, rec::hdr::kAnchor), 0);

    const int whole = PutChord(200, 220, 0);
    Set(StemOf(whole), rec::stem::kDuration, 2);
    ASSERT_EQ(LayoutVerticalEvent(*score, whole, 200, 0), whole);
    EXPECT_EQ(BoxOf(whole).top, kSpace);

    const int multi = PutChord(300, 320, 0);
    Set(StemOf(multi), rec::stem::kDuration, 0x80 | 4);
    ASSERT_EQ(LayoutVerticalEvent(*score, multi, 300, 0), multi);
    EXPECT_EQ(BoxOf(multi).top, -2 * kSpace);
    EXPECT_EQ(BoxOf(multi).bottom, (metrics.GlyphMetricY(91, 0) + kTall) / 2);

    const int quarter = NoteChord(500, 132, kUp, 4);
    ASSERT_EQ(LayoutVerticalEvent(*score, quarter, 500, 0), quarter);
    const RECT box = BoxOf(quarter);
    const int headTop = geometry.StepY(132, 0) - metrics.GlyphMetricY(13, 0) / 2;
    EXPECT_EQ(box.top, headTop - (D - metrics.GlyphMetricY(13, 0) / 2)) << "the stem's length above the head";
    EXPECT_EQ(box.left, 500 + headWidth) << "heads on the stem's far side";
    EXPECT_EQ(Field(quarter, rec::hdr::kAnchor), 500 - box.left);

    const int forUnion = NoteChord(700, 132, kUp, 4);
    ASSERT_EQ(LayoutVerticalEvent(*score, forUnion, 700, kChordBoxForUnion), forUnion);
    EXPECT_EQ(BoxOf(forUnion).top, headTop) << "no stem in mode 5";
    EXPECT_EQ(LayoutVerticalEvent(*score, -1, 0, 0), -1);
}

}  // namespace
}  // namespace lyr::test
