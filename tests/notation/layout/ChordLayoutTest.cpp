// Chord layout on a one-staff system: the chord box from stems, heads, dots
// and accidentals, what is handed to the beam, tuplet, voice, accidental and
// slur routines, the arpeggio kept in step, and the store's and handles'
// hooks reaching the layout.

#include <gtest/gtest.h>

#include <vector>

#include "model/elements/ChordElements.h"
#include "model/elements/RecordAccess.h"
#include "store/records/RecordTags.h"
#include "notation/layout/ChordLayout.h"
#include "notation/layout/NotationServices.h"
#include "notation/layout/StoreLayoutHooks.h"
#include "tests/model/support/HandleFixture.h"

namespace lyr::test {
namespace {

// Records what chord layout hands on; accidentals are placed as the plain
// routine places them.
class RecordingChordServices : public NotationServices {
public:
    RECT ArrangeAccidentals(std::span<AccidentalCandidate> list, int chordLeft) override {
        candidates.assign(list.begin(), list.end());
        return NotationServices::ArrangeAccidentals(list, chordLeft);
    }
    void LayoutBeam(CEMFScore*, int, int stem, int) override { beams.push_back(stem); }
    void LayoutTuplet(CEMFScore*, int, int number) override { tuplets.push_back(number); }
    void LayoutRowTuplets(CEMFScore*, int) override { ++rowTuplets; }
    bool ShapeSlur(CEMFScore*, int start, int end, const RECT&, int) override {
        slurs.push_back({start, end});
        return true;
    }
    std::vector<AccidentalCandidate> candidates;
    std::vector<int> beams;
    std::vector<int> tuplets;
    int rowTuplets = 0;
    std::vector<std::pair<int, int>> slurs;
};

// The staff geometry of notation layout, counting the voice arrangements
// (each asks for the Overlap Notes option once).
class CountingGeometry : public LayoutElementGeometry {
public:
    bool OverlapNotes() override {
        ++arrangements;
        return false;
    }
    int arrangements = 0;
};

class ChordLayoutTest : public OneStaffFixture {
protected:
    // A chord of one stem of one note at the step, of the duration.
    int Chord(int left, int step, int duration = 4, int dots = 0) {
        const int chord = PutChord(left, left + 12);
        Set(StemOf(chord), rec::stem::kDuration, duration);
        Set(StemOf(chord), rec::stem::kDots, dots);
        Set(NoteOf(chord), rec::note::kStep, step);
        return chord;
    }
    RECT Box(int offset) const {
        const CShortRect b = RecordBox(Record(offset));
        return RECT{b.left, b.top, b.right, b.bottom};
    }
    int Layout(int chord, int mode = 1) { return LayoutChord(score.get(), chord, mode, 0, 0); }

    RecordingChordServices services;
    ScopedHook<NotationServices> servicesHook{NotationServicesSlot(), &services};
};

TEST_F(ChordLayoutTest, AnythingButAChordWithStemsIsRefused) {
    const int clef = PutClef(10);
    const int chord = Put(kTypeVrte, 40, 60);
    EXPECT_EQ(Layout(clef), -1);
    EXPECT_EQ(Layout(-1), -1);
    EXPECT_EQ(Layout(chord), -1) << "a chord without stems";
}

TEST_F(ChordLayoutTest, TwoDotsWidenAWholeNotesBoxByTheDotSpace) {
    const int plain = Chord(100, 132, 2);
    const int dotted = Chord(300, 132, 2, 2);
    ASSERT_EQ(Layout(plain), plain);
    ASSERT_EQ(Layout(dotted), dotted);
    const int h = kHeight;
    const int space = (h * 10 + 50) / 100 + 2 * ((h * 16 + 50) / 100);
    EXPECT_EQ((Box(dotted).right - 300) - (Box(plain).right - 100), space);
    EXPECT_LT(Box(dotted).top, Box(plain).top) << "dots raise the top";
}

// Every flat glyph, plain or in parentheses, normal or grace, sits a quarter
// of its height higher than a centred sharp on the same head.
TEST_F(ChordLayoutTest, FlatsArePlacedAQuarterOfTheirHeightAboveASharp) {
    struct Case {
        int code;
        bool grace;
        bool flat;
    };
    const Case cases[] = {{128, false, false}, {32, false, true},  {36, false, true}, {48, false, true},
                          {8, false, false},   {128, true, false}, {32, true, true},  {36, true, true}};
    int left = 60;
    int sharpCentre2 = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << (c.grace ? " grace" : ""));
        const int chord = Chord(left, 131);
        left += 100;
        if (c.grace) SetField(Record(chord), rec::hdr::kTag, static_cast<std::int32_t>(tag::kGrcn));
        Set(NoteOf(chord), rec::note::kAccidental, c.code);
        services.candidates.clear();
        ASSERT_EQ(Layout(chord), chord);
        ASSERT_EQ(services.candidates.size(), 1u);
        const RECT r = services.candidates[0].rect;
        const int h = r.bottom - r.top;
        const int glyph = AccidentalGlyph(c.code, c.grace);
        EXPECT_GT(glyph, 0);
        // Twice the centre the rectangle would have without the raise.
        const int centre2 = 2 * (r.top + (c.flat ? h / 4 : 0)) + h;
        if (c.code == 128) sharpCentre2 = centre2;
        EXPECT_NEAR(centre2, sharpCentre2, 1);
        EXPECT_LT(r.right, Box(StemOf(chord)).left + 1) << "left of the heads";
        EXPECT_EQ(GetField(Record(NoteOf(chord)), RecordField{16, 2, true}),
                  StemRecordX(Record(StemOf(chord))) - r.left)
            << "the note keeps its accidental's distance";
    }
}

TEST_F(ChordLayoutTest, RecognitionModeHandsNothingOnAndOneStemIsNotArranged) {
    CountingGeometry counting;
    ScopedHook<ElementLayoutHooks> hook{ElementLayoutSlot(), &counting};
    // Two stems, the first beamed with a tuplet member behind its note.
    const int chord = PutChord(100, 112);
    Set(chord, rec::vrte::kStemCount, 2);
    Set(StemOf(chord), rec::stem::kStemBits, (1 << 4) | rec::stem::kBeamFollows);
    const int member = Put(kTypeTupMember);
    Set(member, rec::tupMember::kTupletId, 7);
    const int second = Put(kTypeStem, 100, 112);
    Set(second, rec::stem::kStemBits, 1 << 4);
    Set(second, rec::stem::kDuration, 4);
    Set(second, rec::stem::kVoice, 1);
    Put(kTypeNote);
    const int single = Chord(300, 130);

    ASSERT_EQ(Layout(chord, 5), chord);
    EXPECT_TRUE(services.beams.empty());
    EXPECT_TRUE(services.tuplets.empty());
    EXPECT_EQ(services.rowTuplets, 0);
    EXPECT_EQ(counting.arrangements, 0);

    ASSERT_EQ(Layout(chord, 1), chord);
    EXPECT_EQ(services.beams, std::vector<int>{StemOf(chord)});
    EXPECT_EQ(services.tuplets, std::vector<int>{7});
    EXPECT_EQ(services.rowTuplets, 1);
    EXPECT_EQ(counting.arrangements, 1);

    ASSERT_EQ(Layout(single, 1), single);
    EXPECT_EQ(counting.arrangements, 1) << "one stem is not arranged";
}

TEST_F(ChordLayoutTest, ASingleNoteLosesItsOneStaffArpeggioUnlessItIsSelected) {
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "plain");
        const int chord = Put(kTypeVrte, 100, 112);
        Set(chord, rec::vrte::kStemCount, 1);
        const int arpeggio = Put(kTypeArpg, 90, 98);
        Set(arpeggio, rec::arpg::kFirstStaff, 0);
        Set(arpeggio, rec::arpg::kLastStaff, 0);
        if (selected) Set(arpeggio, rec::hdr::kFlags, rec::hdr::kRecordSelected);
        const int stem = Put(kTypeStem, 100, 112);
        Set(stem, rec::stem::kStemBits, 1 << 4);
        Set(stem, rec::stem::kDuration, 4);
        Put(kTypeNote);
        ASSERT_EQ(Layout(chord), chord);
        EXPECT_EQ(OffsetsOf(kTypeArpg).size(), selected ? 1u : 0u);
        if (!selected) continue;
        // The kept one goes for the next round.
        CScoreElement(score.get(), 0, OffsetsOf(kTypeArpg)[0]).Delete();
    }
}

TEST_F(ChordLayoutTest, EverySlurOverALaidOutChordIsReshaped) {
    constexpr int kSlurs = 60;
    std::vector<int> starts;
    for (int i = 0; i < kSlurs; ++i) {
        starts.push_back(Put(kTypeSlur, 20, 40));
        Set(starts.back(), RecordField{16, 1, false}, i);
    }
    Chord(100, 132);
    std::vector<int> ends;
    for (int i = 0; i < kSlurs; ++i) {
        ends.push_back(Put(kTypeSluEnd, 200, 220));
        Set(ends.back(), RecordField{16, 1, false}, i);
    }
    SetCurrent(starts[0]);
    EXPECT_EQ(RelayoutRowChords(score.get(), 1, 1, 0), 1);
    ASSERT_EQ(services.slurs.size(), static_cast<std::size_t>(kSlurs));
    for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(services.slurs[i], std::make_pair(starts[i], ends[i]));

    // Nothing selected, nothing laid out, nothing reshaped.
    services.slurs.clear();
    SetCurrent(starts[0]);
    EXPECT_EQ(RelayoutRowChords(score.get(), 0, 1, 0), 0);
    EXPECT_TRUE(services.slurs.empty());
}

// The handles' hook and the store's hook both lay the chord out.
TEST_F(ChordLayoutTest, TheHandlesAndTheStoreReachTheChordLayout) {
    const int chord = Chord(100, 140);
    SetRecordBoxValues(Record(chord), 0, 0, 0, 0);
    EXPECT_EQ(ElementLayout().LayoutChord(score.get(), chord, 1, 0), chord);
    const RECT laid = Box(chord);
    EXPECT_LT(laid.top, 0) << "a head above the staff";

    SetRecordBoxValues(Record(chord), 0, 0, 0, 0);
    ScopedHook<NotationLayoutHooks> store{NotationLayoutSlot(), &StoreLayoutHooks()};
    NotationLayoutCalls().LayoutChord(data, chord, kLayoutAfterEdit);
    EXPECT_EQ(Box(chord).top, laid.top);
    EXPECT_EQ(Box(chord).right, laid.right);
}

}  // namespace
}  // namespace lyr::test
