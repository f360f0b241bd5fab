// Collecting a measure of a staff built through the store into the work
// area: positions, lanes, durations, the marks that apply where, and the
// running state handed from barline anchor to barline anchor.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "midi/playback/render/AnchorAttributes.h"
#include "midi/playback/render/MeasureAnchors.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "model/score/DocumentSettings.h"
#include "midi/playback/render/ScoreMidiTracks.h"
#include "tests/midi/playback/render/MeasureFixture.h"

namespace lyr::test {
namespace {

// The work area counts time in ticks multiplied by kRenderUnit, with 96 ticks to a quarter note. A
// whole note is therefore 384 * kUnit and an eighth 48 * kUnit.
constexpr std::int32_t kUnit = kRenderUnit;
constexpr int kBreve = MeasureFixture::kBreve;
constexpr int kWhole = MeasureFixture::kWhole;
constexpr int kHalf = MeasureFixture::kHalf;
constexpr int kQuarter = MeasureFixture::kQuarter;
constexpr int kEighth = MeasureFixture::kEighth;

// Shares one work area among the collections of a test. A later CollectAt fills the same object,
// so a reference taken from Slot or Position no longer shows the earlier measure afterwards.
class MeasureCollectionTest : public MeasureFixture {
protected:
    // The work area is large: one per test, on the heap.
    ScoreMidiWork& Work() { return *work; }
    // The offset goes in by value, so the opening record's offset that ScoreMidi_CollectMeasure
    // writes back is lost here. A test that checks it has to call that function itself.
    int CollectAt(int offset) { return Collect(*work, offset); }
    const WorkPosition& Position(int p) const { return work->positions[static_cast<std::size_t>(p)]; }
    const WorkSlot& Slot(int p, int lane = 0) const { return Position(p).slots[static_cast<std::size_t>(lane)]; }

    // A record of the type inserted in front of the record at `before`; its offset.
    int PutBefore(int before, int type) {
        // The new record takes over the offset `before`, and the record that stood there moves up
        // by the new record's size. Offsets at or after `before` that a caller found earlier are
        // stale from then on.
        CursorRow(data, kEditRow).SetCurrentRecord(before);
        EXPECT_NE(EmfInsertRecord(data, kEditRow, TypeSize(type), type), nullptr);
        return before;
    }
    // A chord of `stems` stems with one note each, put in front of `before`.
    int PokeChord(int before, int stems, int firstStep = 128) {
        // With stems = 0 the loop below does nothing and a bare chord record remains, which is how
        // the tests make an empty chord.
        const int chord = PutBefore(before, kTypeVrte);
        Bytes(chord)[16] = static_cast<std::uint8_t>(stems);
        // `at` is kept on the record that originally stood at `before`. Each insertion goes in
        // front of it and `at` then steps over the new record, so the stream reads chord, stem,
        // note, stem, note. Inserting at a fixed offset would reverse that order.
        int at = chord + TypeSize(kTypeVrte);
        for (int s = 0; s < stems; ++s) {
            PutBefore(at, kTypeStem);
            Bytes(at)[16] = kQuarter;
            // Bit 0x10 makes the stem one that carries a note; a stem with neither this bit nor a
            // direction counts as a rest in the side tests below.
            Bytes(at)[18] = 0x10 | rec::stem::kStemUp;
            at += TypeSize(kTypeStem);
            PutBefore(at, kTypeNote);
            // Each stem's note lies one step above the previous stem's, so three stems from the
            // default step get 128, 129 and 130.
            Bytes(at)[9] = static_cast<std::uint8_t>(firstStep + s);
            at += TypeSize(kTypeNote);
        }
        return chord;
    }

    std::unique_ptr<ScoreMidiWork> work = std::make_unique<ScoreMidiWork>();
};

TEST_F(MeasureCollectionTest, TheFixturesBarlinesHaveTheirAnchors) {
    BuildStaves(2);
    Note(100, 130);
    Note(200, 132);
    const int barline = Barline(300);
    Note(400, 134);
    ASSERT_NE(barline, kFailed);

    // The notes went only onto staff 0, but the barline call puts one on every staff. Both staves
    // must therefore have a barline with an anchor of its own part.
    for (int staff = 0; staff < 2; ++staff) {
        ASSERT_TRUE(OnStaff(staff));
        EXPECT_EQ(Part(), staff);
        const int at = Find(tag::kBarl);
        ASSERT_GE(at, 0);
        const std::uint16_t id = AnchorOf(at);
        ASSERT_NE(id, 0);
        // A nonzero id shows only that the record holds something. Asking for the tick also shows
        // that the id leads to an anchor in the linked track of this part.
        EXPECT_GE(ScoreMidi_GetAnchorTick(header, data, 0, staff, id), 0);
        EXPECT_NE(AnchorOf(Find(tag::kSbeg)), 0);
    }
    // The loop leaves row 0 on staff 1, which has no chords, so the row must go back before the
    // chords are counted.
    ASSERT_TRUE(OnStaff(0));
    EXPECT_EQ(All(tag::kVrte).size(), 3u);
    EXPECT_LT(Find(tag::kVrte, 1), Find(tag::kBarl));
    EXPECT_GT(Find(tag::kVrte, 2), Find(tag::kBarl));
}

// ---- Durations ----

struct DurationCase {
    const char* name;
    int beats;
    int denominator;
    // The kind decides which fields matter: a multi-measure rest reads `code` as a count of
    // measures, and a triplet ignores both `code` and `dots`, since the test enters its three
    // eighths itself.
    enum Kind { kNoteKind, kRestKind, kMultiRest, kTriplet } kind;
    int code;  // the measure count of a multi-measure rest
    int dots;
    // The expected length in render units, so the values are written as ticks times kUnit.
    std::int32_t duration;
    bool fillsMeasure;
};

// Each case builds one measure in its own time signature and looks only at the first position's
// lane 0.
class StemDurationTest : public MeasureCollectionTest, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(StemDurationTest, TheFirstStemOfTheMeasureLasts) {
    const DurationCase& c = GetParam();
    BuildStaves();
    Time(50, c.beats, c.denominator);
    switch (c.kind) {
    case DurationCase::kNoteKind: Note(200, 132, c.code, c.dots); break;
    case DurationCase::kRestKind: Rest(200, c.code, c.dots); break;
    case DurationCase::kMultiRest: break;
    case DurationCase::kTriplet:
        // The three x values lie inside the 180 to 340 span given to Tuplet, so the tuplet takes
        // in exactly these stems.
        for (int x : {200, 260, 320}) Note(x, 132, kEighth);
        Tuplet(180, 340, 3, 2);
        break;
    }
    Barline(1200);
    if (c.kind == DurationCase::kMultiRest) MultiRest(600, c.code);

    ASSERT_EQ(CollectAt(Find(tag::kSbeg)), 1);
    ASSERT_GE(Work().positionCount, 1);
    EXPECT_EQ(Slot(0).duration, c.duration);
    // The flag is compared as a truth value, because the slot's other flags may be set as well.
    EXPECT_EQ((Slot(0).flags & kSlotMeasureRest) != 0, c.fillsMeasure);
    EXPECT_EQ(Position(0).beats, c.beats);
}

// The pairs of rests mark the limits of the measure rule. A whole rest shrinks to the 288 ticks of
// 3/4 but stays at 384 in 5/4, and a breve rest means two measures of 192 in 2/4 but its full 768
// in 3/4. A whole note in 3/4 keeps 384, so the rule is for rests alone. Each dot adds half of the
// previous addition, as in 192 + 96 + 48, and the triplet eighth comes to 32 * kUnit.
INSTANTIATE_TEST_SUITE_P(
    Stems, StemDurationTest,
    ::testing::Values(
        DurationCase{"WholeRestAloneIn3_4", 3, 4, DurationCase::kRestKind, kWhole, 0, 288 * kUnit, true},
        DurationCase{"WholeRestIn5_4IsAWholeNote", 5, 4, DurationCase::kRestKind, kWhole, 0, 384 * kUnit, false},
        DurationCase{"BreveRestIn2_4IsTwoMeasures", 2, 4, DurationCase::kRestKind, kBreve, 0, 384 * kUnit, true},
        DurationCase{"BreveRestIn3_4IsABreve", 3, 4, DurationCase::kRestKind, kBreve, 0, 768 * kUnit, false},
        DurationCase{"MultiRestOf4In4_4", 4, 4, DurationCase::kMultiRest, 4, 0, 1536 * kUnit, true},
        DurationCase{"WholeNoteIn3_4IsAWholeNote", 3, 4, DurationCase::kNoteKind, kWhole, 0, 384 * kUnit, false},
        DurationCase{"DottedQuarter", 4, 4, DurationCase::kNoteKind, kQuarter, 1, 96 * kUnit + 48 * kUnit, false},
        DurationCase{"DoubleDottedHalf", 4, 4, DurationCase::kNoteKind, kHalf, 2, (192 + 96 + 48) * kUnit, false},
        DurationCase{"TripletEighth", 4, 4, DurationCase::kTriplet, kEighth, 0, (48 * kUnit * 2 + 1) / 3, false}),
    [](const ::testing::TestParamInfo<DurationCase>& info) { return std::string(info.param.name); });

// ---- Positions ----

TEST_F(MeasureCollectionTest, TrailingGraceChordsAreNoPositionsAndAnEmptyChordIsReused) {
    BuildStaves();
    Note(100, 130);
    Note(700, 132);
    Grace(700, 134);
    Grace(Box(Find(tag::kGrcn)).left - 2, 136);
    ASSERT_EQ(All(tag::kGrcn).size(), 2u);
    // Note input puts the grace chords at their main chord's x: a barline
    // between them is laid in by hand.
    const int main = Find(tag::kVrte, 1);
    // Both grace chords must come before the main chord in the stream, or the barline laid in next
    // would not separate them from it.
    ASSERT_GT(main, Find(tag::kGrcn, 1));
    // The stream now reads chord, grace, grace, barline, chord. The graces have no main chord left
    // in their own measure, which is the case under test.
    Bytes(PutBefore(main, kTypeBarl))[22] = rec::barl::kSingle;

    ASSERT_EQ(CollectAt(Find(tag::kSbeg)), 1);
    EXPECT_EQ(Work().positionCount, 1) << "the two grace chords before the barline are dropped";
    EXPECT_EQ(Position(0).chord, Find(tag::kVrte, 0));
    EXPECT_EQ(Work().closing, Find(tag::kBarl));

    // A chord without stems in front of measure 2's chord: that chord
    // takes its place.
    PokeChord(Find(tag::kVrte, 1), 0);
    // The empty chord is now chord 1 and the sounding one chord 2. A collector that kept a
    // position for every chord record would count two here.
    ASSERT_EQ(CollectAt(Find(tag::kBarl)), 1);
    ASSERT_EQ(Work().positionCount, 1);
    EXPECT_EQ(Position(0).chord, Find(tag::kVrte, 2));
    EXPECT_EQ(Position(0).laneCount, 1);
    EXPECT_EQ(Slot(0).duration, 96 * kUnit);
}

// An eighth is 48 ticks, so the grace position gets 12. The main chord keeps its full 96 ticks at
// this stage: collecting does not take the grace's time out of it.
TEST_F(MeasureCollectionTest, AGracePositionLastsAQuarterOfItsValue) {
    BuildStaves();
    Note(300, 130);
    Grace(300, 134, kEighth);
    Barline(900);
    ASSERT_EQ(CollectAt(Find(tag::kSbeg)), 1);
    ASSERT_EQ(Work().positionCount, 2);
    EXPECT_NE(Position(0).grace, 0);
    EXPECT_EQ(Slot(0).duration, 48 * kUnit / 4);
    EXPECT_EQ(Position(1).grace, 0);
    EXPECT_EQ(Slot(1).duration, 96 * kUnit);
}

// ---- Failures ----

TEST_F(MeasureCollectionTest, SixtyFourChordsAndEightStemsAreTheMost) {
    struct Case {
        const char* name;
        int chords;
        int stems;
        int collected;
    };
    for (const Case& c : {Case{"64 chords", 64, 1, 1}, Case{"65 chords", 65, 1, 0}, Case{"8 stems", 1, 8, 1},
                          Case{"9 stems", 1, 9, 0}}) {
        SCOPED_TRACE(c.name);
        // The score of the previous case is released first, so that every case starts from an
        // empty one.
        FreeVersion(header, data);
        BuildStaves();
        const int barline = Barline(2300);
        // The barline moves up with every chord put in front of it, so it has to be looked up anew
        // for each insertion.
        for (int i = 0; i < c.chords; ++i) PokeChord(Find(tag::kBarl), c.stems);
        ASSERT_GT(Find(tag::kBarl), barline);
        EXPECT_EQ(CollectAt(Find(tag::kSbeg)), c.collected);
        // After a refused measure the contents of the work area are not looked at; the counts mean
        // something only when collecting succeeded.
        if (c.collected) {
            EXPECT_EQ(Work().positionCount, c.chords);
            EXPECT_EQ(Work().laneCount, c.stems);
        }
    }
}

TEST_F(MeasureCollectionTest, NoClosingRecordAfterTheOpeningOneIsNoMeasure) {
    BuildStaves();
    Note(100, 130);
    const ScoreMidiContext ctx = Context();
    // The offset is passed in and out. On failure it must come back as it was, and on success it
    // names the record that opens the measure.
    int offset = Find(tag::kSend);
    EXPECT_EQ(ScoreMidi_CollectMeasure(ctx, kEditRow, Block(), Work(), offset), 0);
    EXPECT_EQ(offset, Find(tag::kSend)) << "the opening record is the system end itself";

    // A note's offset finds the measure it lies in, up to the system end.
    offset = Find(tag::kNote);
    // The search goes back from the note to the system begin and forward to the system end. With
    // no barline on the staff, the one measure both starts and ends its system.
    EXPECT_EQ(ScoreMidi_CollectMeasure(ctx, kEditRow, Block(), Work(), offset), 1);
    EXPECT_EQ(offset, Find(tag::kSbeg));
    EXPECT_EQ(Work().closing, Find(tag::kSend));
    EXPECT_TRUE(Work().endsSystem);
    EXPECT_TRUE(Work().startsSystem);
}

// ---- Slots ----

TEST_F(MeasureCollectionTest, BeamAndTupletRecordsMarkTheirStems) {
    BuildStaves();
    Note(200, 132, kEighth, 0, kUp | kBeamed, 0x01);
    Note(260, 133, kEighth, 0, kUp | kBeamed, 0x10);
    Note(320, 134, kEighth);
    Note(380, 132, kEighth);
    Note(440, 132, kEighth);
    Tuplet(300, 460, 3, 2);
    Barline(900);
    // The two beamed notes must have given one beam record and one member record. The checks
    // further down would compare the wrong records otherwise.
    ASSERT_EQ(All(tag::kBeam).size(), 1u);
    ASSERT_EQ(All(tag::kBeaMember).size(), 1u);

    ASSERT_EQ(CollectAt(Find(tag::kSbeg)), 1);
    ASSERT_EQ(Work().positionCount, 5);
    const WorkSlot& head = Slot(0);
    const WorkSlot& member = Slot(1);
    EXPECT_TRUE(head.flags & kSlotBeamRecord);
    EXPECT_TRUE(member.flags & kSlotBeamMember);
    EXPECT_FALSE((head.flags | member.flags) & kSlotLoneBeam);
    EXPECT_EQ(head.beamGroup, member.beamGroup);
    // beamRecord is relative to the stem, not to the start of the stream, so the stem's own offset
    // is added to get the record's. The same holds for a tuplet's recordOffset below.
    EXPECT_EQ(head.stem + head.beamRecord, Find(tag::kBeam));
    EXPECT_EQ(member.stem + member.beamRecord, Find(tag::kBeaMember));
    EXPECT_EQ(head.beams, 1);

    // The triplet: its record on the first stem, members on the others, the last one closing.
    const std::uint8_t kinds[3] = {kTupletRecord, 0, kTupletClosing};
    // Positions 0 and 1 are the beamed pair, so the triplet is at 2 to 4 and `p - 2` picks the
    // expected kind. The middle stem has kind 0, being neither the record's stem nor the closing
    // one.
    for (int p = 2; p < 5; ++p) {
        SCOPED_TRACE(p);
        ASSERT_EQ(Slot(p).tupletCount, 1);
        EXPECT_EQ(Slot(p).tuplets[0].kind, kinds[p - 2]);
        EXPECT_EQ(Slot(p).tuplets[0].id, Slot(2).tuplets[0].id);
        EXPECT_EQ(Slot(p).duration, (48 * kUnit * 2 + 1) / 3);
    }
    EXPECT_EQ(Slot(2).stem + Slot(2).tuplets[0].recordOffset, Find(tag::kTupl));
    ASSERT_EQ(Work().tupletCount, 1);
    EXPECT_EQ(Work().tuplets[0].id, Slot(2).tuplets[0].id);
}

// A stemmed slot takes the side of its stem, and a whole note, breve or rest takes the opposite of
// its neighbour's. Between an up stem and a down stem the neighbours ask for different sides, so
// the rest gets none. A swapped up stem counts as down, and the rest after it goes up. With no
// neighbour there is no side.
TEST_F(MeasureCollectionTest, StemlessSlotsTakeTheSideAwayFromTheirStemmedNeighbours) {
    constexpr int kUpStem = 0x10 | rec::stem::kStemUp;
    constexpr int kDownStem = 0x10 | rec::stem::kStemDown;
    constexpr int kWholeNote = 0x10;  // a note, no stem
    constexpr int kRestStem = 0;
    struct Stem {
        int bits;
        int code;
        bool swapped;
    };
    struct Case {
        const char* name;
        std::vector<Stem> stems;
        // One entry for each stem, in the order of the stems, which is also the lane order here.
        std::vector<std::uint32_t> sides;
    };
    const Case cases[] = {
        {"whole note after an up stem", {{kUpStem, kQuarter, false}, {kWholeNote, kWhole, false}}, {kSlotSideUp, kSlotSideDown}},
        {"breve before a down stem", {{kWholeNote, kBreve, false}, {kDownStem, kQuarter, false}}, {kSlotSideUp, kSlotSideDown}},
        {"rest between up and down", {{kUpStem, kQuarter, false}, {kRestStem, kWhole, false}, {kDownStem, kQuarter, false}},
         {kSlotSideUp, 0, kSlotSideDown}},
        {"swapped up stem, then a rest", {{kUpStem, kQuarter, true}, {kRestStem, kQuarter, false}}, {kSlotSideDown, kSlotSideUp}},
        {"lone rest", {{kRestStem, kQuarter, false}}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeVersion(header, data);
        BuildStaves();
        Barline(900);
        const int chord = PokeChord(Find(tag::kBarl), static_cast<int>(c.stems.size()));
        int stem = chord;
        for (const Stem& s : c.stems) {
            // The step comes before the test, so that a second pass leaves the stem where the last
            // one stopped. The notes between the stems are skipped on the way.
            do {
                stem = StaffStreamView(Block()).NextRecord(stem);
            } while (StaffStreamView(Block()).TypeAt(stem) != kTypeStem);
            Bytes(stem)[16] = static_cast<std::uint8_t>(s.code);
            Bytes(stem)[18] = static_cast<std::uint8_t>(s.bits);
            // Bit 0x08 of this byte is what swaps the stem's side; it is written in both cases so
            // that no stem depends on the inserted record's contents.
            Bytes(stem)[29] = s.swapped ? 0x08 : 0;
        }
        ASSERT_EQ(CollectAt(Find(tag::kSbeg)), 1);
        for (std::size_t lane = 0; lane < c.sides.size(); ++lane) {
            // The mask keeps only the side bits, so other flags on the slot do not disturb the
            // comparison.
            EXPECT_EQ(Slot(0, static_cast<int>(lane)).flags & kSlotSides, c.sides[lane]) << "lane " << lane;
        }
    }
}

// The first stem claims lane 1 by its voice and the plain one takes the next lane, 2. The third
// stem then claims lane 2 by its voice, and the plain stem gives way to lane 3.
TEST_F(MeasureCollectionTest, StemsOfExplicitVoicesTakeTheirLanes) {
    BuildStaves();
    Barline(900);
    const int chord = PokeChord(Find(tag::kBarl), 3);
    // The chord record takes 24 bytes and a stem with its note 54, so the stems lie at 24, 78 and
    // 132 bytes from the chord. The type check below catches a change in these sizes.
    const int stems[3] = {chord + 24, chord + 24 + 54, chord + 24 + 108};
    Bytes(stems[0])[19] = 0x41;  // voice 1
    Bytes(stems[1])[19] = 0x00;  // no voice of its own
    Bytes(stems[2])[19] = 0x42;  // voice 2, where the plain stem went
    ASSERT_EQ(StaffStreamView(Block()).TypeAt(stems[2]), kTypeStem);

    ASSERT_EQ(CollectAt(Find(tag::kSbeg)), 1);
    // Lane 0 stays empty, which shows as a stem offset of 0.
    EXPECT_EQ(Slot(0, 0).stem, 0);
    EXPECT_EQ(Slot(0, 1).stem, stems[0]);
    EXPECT_EQ(Slot(0, 2).stem, stems[2]);
    EXPECT_EQ(Slot(0, 3).stem, stems[1]) << "the plain stem moved up for voice 2";
    EXPECT_TRUE(Slot(0, 1).flags & kSlotExplicitVoice);
    EXPECT_TRUE(Slot(0, 2).flags & kSlotExplicitVoice);
    EXPECT_FALSE(Slot(0, 3).flags & kSlotExplicitVoice);
    // The lane count reaches up to the highest lane in use, so three stems give 4 because of the
    // empty lane 0.
    EXPECT_EQ(Position(0).laneCount, 4);
    EXPECT_EQ(Work().laneCount, 4);
}

// ---- Marks ----

TEST_F(MeasureCollectionTest, MarksApplyToTheChordAfterThem) {
    BuildStaves();
    Note(200, 130);
    // The marks are entered from left to right, so the later insertions lie behind this one and
    // its offset stays good for the comparison below.
    const int mf = Dynamic(250, 7);
    Note(300, 130);
    Dynamic(350, 12);  // sforzando
    Note(400, 130);
    Note(500, 130);
    const int cresc = Dynamic(600, 1);
    Barline(900);
    // All notes get the same stored velocity, so that a slot with another value must have had it
    // from a mark.
    for (int note : All(tag::kNote)) Bytes(note)[14] = 70;

    ASSERT_EQ(CollectAt(Find(tag::kSbeg)), 1);
    ASSERT_EQ(Work().positionCount, 4);
    EXPECT_EQ(Position(0).dynamic, 0);
    // An ordinary dynamic is only noted on the position by its record's offset; the slot keeps its
    // stored velocity of 70. The sforzando works the other way round: it changes the slot and
    // leaves the position's dynamic at 0.
    EXPECT_EQ(Position(1).dynamic, mf);
    EXPECT_EQ(Position(2).dynamic, 0) << "taken once";
    EXPECT_EQ(Slot(1).velocity, 70);
    EXPECT_EQ(Slot(2).velocity, DocumentSettings().DynamicVelocity(12)) << "the chord after the sforzando";
    EXPECT_TRUE(Slot(2).flags & kSlotSforzando);
    EXPECT_EQ(Slot(3).velocity, 70) << "and only that chord";
    EXPECT_FALSE(Slot(3).flags & kSlotSforzando);
    // The crescendo text after the last chord waits for the measure end.
    EXPECT_EQ(Work().pendingCrescendoText, cresc);
    EXPECT_TRUE(Work().crescendoTextOpen);
    EXPECT_TRUE(Work().dynamicsActive);
}

// The measures must be collected in this order, since the second reads the state that the first
// stored at the barline's anchor.
TEST_F(MeasureCollectionTest, TheRunningStateTravelsFromBarlineToBarline) {
    BuildStaves();
    Key(60, -2);
    Time(120, 3, 4);
    Clef(200, rec::clef::kBass);
    Note(300, 130);
    const int barline = Barline(600);
    Note(700, 130);
    Note(800, 130);
    const int slur = Mark(kTypeSlur, 250, 900);
    Bytes(slur)[19] = 30;  // legato percent
    Mark(kTypeDyna, 250, 900, 1);
    // The marks went in at x 250, in front of the barline, and moved it. The offset from its
    // insertion is stale, so the barline is looked up again.
    const int closing = Find(tag::kBarl);
    ASSERT_GT(Find(tag::kSluEnd), closing) << "both marks end in measure 2";
    ASSERT_GT(Find(tag::kDynEnd), Find(tag::kVrte, 2));
    (void)barline;

    // Measure 1 opens the slur and the hairpin.
    ASSERT_EQ(CollectAt(Find(tag::kSbeg)), 1);
    ASSERT_EQ(Work().positionCount, 1);
    // The mask takes the top bit off the position's clef before comparing, whereas the anchor's
    // clef below is compared whole.
    EXPECT_EQ(Position(0).clef & 0x7F, rec::clef::kBass);
    EXPECT_EQ(Position(0).key, -2);
    EXPECT_EQ(Position(0).beats, 3);
    EXPECT_EQ(Position(0).legato[0], 30);
    EXPECT_EQ(Position(0).hairpins[2].startRecord, Find(tag::kDyna));
    EXPECT_EQ(Work().hairpinVoices, 0x0F) << "a hairpin of no voice of its own runs in all four";
    EXPECT_EQ(Work().closingAnchor, AnchorOf(closing));

    AnchorAttributes at;
    // Collecting alone has already written the state to the closing anchor; nothing is emitted in
    // between.
    ASSERT_EQ(ScoreMidi_GetAnchorAttributes(header, data, 0, Part(), AnchorOf(closing), at), 1);
    EXPECT_EQ(at.clef, rec::clef::kBass) << "the anchor keeps the kind";
    EXPECT_EQ(at.key, -2);
    EXPECT_EQ(at.beats, 3);
    // The denominator is kept as a power of two, so the 4 of 3/4 is stored as 2.
    EXPECT_EQ(at.exponent, 2);
    EXPECT_EQ(at.hairpinVoices, 0x0F);
    EXPECT_EQ(at.slurs.depths[1], 1);
    EXPECT_EQ(at.slurs.stacks[4], 30);

    // Measure 2 starts from that state and closes both.
    ASSERT_EQ(CollectAt(closing), 1);
    ASSERT_EQ(Work().positionCount, 2);
    EXPECT_TRUE(Work().dynamicsActive);
    EXPECT_EQ(Position(0).clef & 0x7F, rec::clef::kBass);
    EXPECT_EQ(Position(0).key, -2);
    EXPECT_EQ(Position(0).beats, 3);
    // The slur opened in measure 1 still lengthens the first chord here, although this measure has
    // no slur start. It must have come from the anchor.
    EXPECT_EQ(Position(0).legato[3], 30);
    EXPECT_EQ(Position(1).legato[3], 0) << "the slur's last chord is not lengthened";
    EXPECT_EQ(Work().slurDepth[0], 0);
    // The voices are cleared once the hairpin has ended, yet its entry keeps the end record, so
    // the end is still known after the last chord.
    EXPECT_EQ(Work().hairpinVoices, 0);
    EXPECT_EQ(Work().hairpins[1].endRecord, Find(tag::kDynEnd)) << "handed on at the measure end";
    EXPECT_LT(Work().hairpins[1].id, 0);
    EXPECT_EQ(Slot(0).duration, 96 * kUnit);
}

// A sign ahead of the measure's first chord belongs to the opening barline, and one after a chord
// to the closing barline.
TEST_F(MeasureCollectionTest, JumpFlagsGoToTheBarlineTheyStandBy) {
    BuildStaves();
    Note(300, 130);
    const int opening = Barline(600);
    RepeatSign(620, 6);  // Segno, first after the barline
    Note(800, 130);
    RepeatSign(900, 5);  // Fine, further on
    Barline(1200);
    RepeatSign(1250, 10);  // repeat the last measure, alone in measure 3
    const int open = Find(tag::kBarl, 0);
    const int close = Find(tag::kBarl, 1);
    ASSERT_NE(opening, kFailed);
    CMidiTrack* track = Track(Part());
    ASSERT_NE(track, nullptr);
    // Reads the flags from the anchor's copy in track 0 of the song. It gives -1 when the anchor
    // or its copy is missing, so a failed lookup cannot pass for an anchor without marks.
    const auto copyMarks = [&](int barline) {
        const CScoreAnchor* anchor = AnchorById(track, AnchorOf(barline));
        const CScoreAnchor* copy = anchor ? CopyOf(*track, *anchor, link->Linked().Song().GetTrack(0)) : nullptr;
        return copy ? copy->GetMarkFlags() : -1;
    };

    ASSERT_EQ(CollectAt(open), 1);
    EXPECT_EQ(Work().openingJumps, kJumpSegno);
    EXPECT_EQ(Work().closingJumps, kJumpFine);
    EXPECT_EQ(copyMarks(open), kJumpSegno);
    EXPECT_EQ(copyMarks(close), kJumpFine);

    // This measure has no chord at all, so its sign counts for the opening barline, the same one
    // that measure 2 closed with Fine.
    ASSERT_EQ(CollectAt(close), 1);
    EXPECT_EQ(Work().positionCount, 0);
    EXPECT_TRUE(HasTimeFlag(Work().measureEnd, kTimeRepeatLast));
    // The copy gathers the flags from both measures that meet at the barline, while the part
    // track's own anchor holds only what the last collection gave it.
    EXPECT_EQ(copyMarks(close), kJumpFine | kJumpRepeatLast);
    EXPECT_EQ(AnchorById(track, AnchorOf(close))->GetMarkFlags(), kJumpRepeatLast);
}

// ---- Arpeggios ----

// A chord of four arpeggiated stems of eight notes each (32 staff
// positions, two more than an arpeggio orders), its "arpg" between the
// chord and its first stem as the arpeggio tool puts it.
class ArpeggioOrderTest : public MeasureCollectionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ArpeggioOrderTest, ThirtyPositionsAreOrderedAndNothingIsWrittenPastThem) {
    const bool downward = GetParam();
    BuildStaves();
    Barline(900);
    const int chord = PutBefore(Find(tag::kBarl), kTypeVrte);
    Bytes(chord)[16] = 4;
    int at = chord + TypeSize(kTypeVrte);
    const int arpeggio = PutBefore(at, kTypeArpg);
    Bytes(arpeggio)[20] = downward ? 1 : 0;
    Bytes(arpeggio)[22] = 64;
    at += TypeSize(kTypeArpg);
    std::vector<int> positions;
    for (int s = 0; s < 4; ++s) {
        PutBefore(at, kTypeStem);
        Bytes(at)[16] = kQuarter;
        Bytes(at)[18] = 0x80 | rec::stem::kStemUp;
        Bytes(at)[27] = 0x80;
        at += TypeSize(kTypeStem);
        for (int n = 0; n < 8; ++n) {
            PutBefore(at, kTypeNote);
            // 13 and 32 have no common factor, so the 32 notes get each position from 100 to 131
            // once, in a scattered order: 100, 113, 126, 107 and so on.
            const int position = 100 + (s * 8 + n) * 13 % 32;
            Bytes(at)[9] = static_cast<std::uint8_t>(position);
            positions.push_back(position);
            at += TypeSize(kTypeNote);
        }
    }
    // The first 30 in record order, sorted.
    positions.resize(kArpeggioCapacity);
    std::sort(positions.begin(), positions.end());
    if (downward) std::reverse(positions.begin(), positions.end());

    ASSERT_EQ(CollectAt(Find(tag::kSbeg)), 1);
    ASSERT_EQ(Work().positionCount, 1);
    EXPECT_EQ(Work().arpeggio.count, kArpeggioCapacity);
    // Every lane gets the order of the whole chord, not just of its own eight notes, so that each
    // can find its place among the others.
    for (int lane = 0; lane < 4; ++lane) {
        SCOPED_TRACE(lane);
        const WorkSlot& slot = Slot(0, lane);
        ASSERT_EQ(slot.arpeggioCount, kArpeggioCapacity);
        EXPECT_EQ(slot.arpeggioSpread, 64);
        EXPECT_EQ(std::vector<int>(slot.arpeggioOrder.begin(), slot.arpeggioOrder.end()), positions);
        // This field holds the chord's offset, so a 31st position written past the order would
        // show up here as a different value.
        EXPECT_EQ(slot.arpeggioAnchor, chord) << "the field after the order is untouched";
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, ArpeggioOrderTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Downward" : "Upward"; });

TEST_F(MeasureCollectionTest, AnArpeggioOverTwoStavesPlacesTheOtherStavesNotesBeforeOrAfter) {
    BuildStaves(2);
    // The same chord on both staves, an arpeggio from staff 0 to staff 1 on each.
    std::vector<int> chords;
    for (int staff = 0; staff < 2; ++staff) {
        ASSERT_TRUE(OnStaff(staff));
        Note(300, 130 - 2 * staff);
        const int chord = Find(tag::kVrte);
        chords.push_back(chord);
        // The arpeggio goes directly behind the chord record, in front of its stem, so the stem
        // has to be looked up after the insertion.
        const int arpeggio = PutBefore(chord + TypeSize(kTypeVrte), kTypeArpg);
        Bytes(arpeggio)[8] = Bytes(chord)[8];
        Bytes(arpeggio)[9] = Bytes(chord)[9];
        Bytes(arpeggio)[18] = 0;
        Bytes(arpeggio)[19] = 1;
        Bytes(arpeggio)[22] = 64;
        Bytes(Find(tag::kStem))[27] = 0x80;
    }
    struct Case {
        int staff;
        std::vector<int> order;
    };
    for (const Case& c : {Case{0, {0, 130}}, Case{1, {128, 255}}}) {
        SCOPED_TRACE(c.staff);
        ASSERT_TRUE(OnStaff(c.staff));
        ASSERT_EQ(CollectAt(Find(tag::kSbeg)), 1);
        const WorkSlot& slot = Slot(0);
        ASSERT_EQ(slot.arpeggioCount, 2);
        EXPECT_EQ(std::vector<int>(slot.arpeggioOrder.begin(), slot.arpeggioOrder.begin() + 2), c.order);
    }
}

}  // namespace
}  // namespace lyr::test
