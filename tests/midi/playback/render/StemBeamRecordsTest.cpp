// The beam records a measure render writes back: one "beam" on the first
// stem of each chain, a numbered "bea~" on every further one, the work
// area's offsets and the closing anchor kept in step with what moved, and
// the records-changed mark that makes the measure render again.

#include <gtest/gtest.h>

#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/RelayoutMarks.h"
#include "midi/playback/render/RendererState.h"
#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/playback/render/StaffFromRender.h"
#include "midi/playback/render/WorkOffsets.h"
#include "store/edits/BeamRecords.h"
#include "tests/midi/playback/render/EmissionFixture.h"

namespace lyr::test {
namespace {

class StemBeamRecordsTest : public EmissionFixture {
public:
    // A beam record behind a stem as the test reads it back.
    struct Found {
        int type = 0;  // kTypeBeam, kTypeBeaMember or 0
        int id = 0;
        int count = 0;
        int index = 0;  // a member's; a beam's low value nibble
        bool operator==(const Found&) const = default;
    };

    // Three beamed eighths (and a barline after them) by note input.
    void ThreeBeamed() {
        Note(100, 130, kEighth, 0, rec::stem::kStemUp | kBeamed, 0x01);
        Note(200, 131, kEighth, 0, rec::stem::kStemUp | kBeamed, 0x11);
        Note(300, 132, kEighth, 0, rec::stem::kStemUp | kBeamed, 0x10);
        Barline(450);
    }
    int Stem(int n) const { return StemRecord(n); }
    int After(int n) const { return Stem(n) + TypeSize(kTypeStem); }
    Found RecordAfter(int n) const {
        const StaffStreamView view(Block());
        const int at = After(n);
        const int type = view.TypeAt(at);
        if (type == kTypeBeam) {
            return {type, Field(at, rec::beam::kBeamId), Field(at, rec::beam::kMemberCount),
                    Field(at, rec::beam::kValue) & 0x0F};
        }
        if (type == kTypeBeaMember) {
            return {type, Field(at, rec::beaMember::kBeamId), Field(at, rec::beaMember::kMemberCount),
                    Field(at, rec::beaMember::kPosition)};
        }
        return {};
    }
    // Takes the stem's beam record away, keeping the stem beamed.
    void Drop(int n) {
        const int type = StaffStreamView(Block()).TypeAt(After(n));
        ASSERT_EQ(EmfRemoveBeamOrTuplet(data, kEditRow, Stem(n), After(n), type), 1);
        const int bits = Field(Stem(n), rec::stem::kStemBits);
        SetField(Record(Stem(n)), rec::stem::kStemBits, bits | kBeamed);
    }
    void PutRecord(int n, int type) {
        ASSERT_NE(EmfAddBeamOrTuplet(data, kEditRow, Stem(n), type, 77, 1, 1, 3), kFailed);
    }
    void Swap(int n, int type) {
        Drop(n);
        PutRecord(n, type);
    }
    std::unique_ptr<ScoreMidiWork> Render() {
        auto work = Timed(Find(tag::kSbeg));
        EXPECT_EQ(Emit(*work), 1);
        return work;
    }
    // One beam over the three stems: its id on all, its count, members 1 and 2.
    void ExpectOneBeamOfThree() {
        const Found first = RecordAfter(0);
        ASSERT_EQ(first.type, kTypeBeam);
        EXPECT_NE(first.id, 0);
        EXPECT_EQ(first.count, 3);
        EXPECT_EQ(first.index, kEighth - 3) << "the group's shortest value";
        EXPECT_EQ(RecordAfter(1), (Found{kTypeBeaMember, first.id, 3, 1}));
        EXPECT_EQ(RecordAfter(2), (Found{kTypeBeaMember, first.id, 3, 2}));
        for (int n = 0; n < 3; ++n) EXPECT_TRUE(Field(Stem(n), rec::stem::kStemBits) & kBeamed) << "stem " << n;
    }
};

TEST_F(StemBeamRecordsTest, WrongOrMissingRecordsBecomeOneBeamWithNumberedMembers) {
    struct Case {
        const char* name;
        void (*spoil)(StemBeamRecordsTest&);
        bool changed;
    };
    const Case cases[] = {
        // Entered from left to right, the middle eighth found no partner yet and began a beam.
        {"as note input left them", [](StemBeamRecordsTest&) {}, true},
        {"no records at all",
         [](StemBeamRecordsTest& t) {
             for (int n = 2; n >= 0; --n) t.Drop(n);
         },
         true},
        {"a member on the first stem", [](StemBeamRecordsTest& t) { t.Swap(0, kTypeBeaMember); }, true},
        {"a beam on the last stem", [](StemBeamRecordsTest& t) { t.Swap(2, kTypeBeam); }, true},
        {"the middle member missing", [](StemBeamRecordsTest& t) { t.Drop(1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ThreeBeamed();
        c.spoil(*this);
        auto work = Render();
        EXPECT_EQ(work->recordsChanged, c.changed);
        ExpectOneBeamOfThree();
        // Rendered again, nothing is left to change.
        EXPECT_FALSE(Render()->recordsChanged);
        ExpectOneBeamOfThree();
    }
}

TEST_F(StemBeamRecordsTest, AStemWhoseRecordIsReplacedIsMarkedForItsLayout) {
    ThreeBeamed();
    Render();
    Swap(0, kTypeBeaMember);
    for (int n = 0; n < 3; ++n) Record(Stem(n))[5] &= static_cast<std::uint8_t>(~kStemRelayoutMark);
    Render();
    EXPECT_NE(Record(Stem(0))[5] & kStemRelayoutMark, 0) << "its member became the beam";
    EXPECT_EQ(Record(Stem(1))[5] & kStemRelayoutMark, 0) << "kept its member and counts";
    EXPECT_EQ(Record(Stem(2))[5] & kStemRelayoutMark, 0);
}

TEST_F(StemBeamRecordsTest, OffsetsAndTheClosingAnchorFollowTheInsertedRecords) {
    ThreeBeamed();
    for (int n = 2; n >= 0; --n) Drop(n);
    auto work = Render();
    ASSERT_TRUE(work->recordsChanged);

    const std::vector<int> chords = All(tag::kVrte);
    ASSERT_EQ(chords.size(), 3u);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(work->positions[p].chord, chords[static_cast<std::size_t>(p)]) << "position " << p;
        EXPECT_EQ(work->positions[p].slots[0].stem, Stem(p)) << "position " << p;
    }
    ASSERT_EQ(work->closing, Find(tag::kBarl));
    const CScoreAnchor* closing = AnchorById(Track(), work->closingAnchor);
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->m_wScoreOffset, Find(tag::kBarl));
}

TEST_F(StemBeamRecordsTest, WhereAChainBreaksTheRestStartsABeamOfItsOwn) {
    ThreeBeamed();
    Drop(2);
    PutRecord(2, kTypeBeaMember);
    Render();
    // The middle eighth no longer beams to the right.
    SetField(Record(Stem(1)), rec::stem::kBeamCounts, 0x10);
    auto work = Render();
    EXPECT_TRUE(work->recordsChanged);
    const Found first = RecordAfter(0);
    ASSERT_EQ(first.type, kTypeBeam);
    EXPECT_EQ(first.count, 2);
    EXPECT_EQ(RecordAfter(1), (Found{kTypeBeaMember, first.id, 2, 1}));
    const Found last = RecordAfter(2);
    EXPECT_EQ(last.type, kTypeBeam) << "no longer a member";
    EXPECT_EQ(last.count, 1);
    EXPECT_NE(last.id, first.id);
}

TEST_F(StemBeamRecordsTest, AChainRunningAcrossTheBarlineIsLeftToTheCrossMeasureBeams) {
    ThreeBeamed();
    Swap(0, kTypeBeaMember);
    SetField(Record(Stem(0)), rec::stem::kBeamAcrossBar, 0xF0);
    auto work = Render();
    EXPECT_FALSE(work->recordsChanged);
    EXPECT_EQ(RecordAfter(0).type, kTypeBeaMember);
    EXPECT_EQ(RecordAfter(0).id, 77) << "untouched";
}

TEST_F(StemBeamRecordsTest, OnlyBeamAndTupletRecordsShiftOffsetsAndANeighbourOnTheStaffMovesToo) {
    ThreeBeamed();
    auto work = Timed(Find(tag::kSbeg));
    auto neighbour = std::make_unique<ScoreMidiWork>(*work);
    const ScoreMidiContext ctx = Context();
    const int stem = work->positions[1].slots[0].stem;
    const int chord = work->positions[1].chord;

    ScoreMidi_ShiftOffsets(ctx, kEditRow, *work, neighbour.get(), Find(tag::kBarl), 0, false);
    EXPECT_EQ(work->positions[1].slots[0].stem, stem) << "a barline is not a beam record";

    const int member = After(0);
    ASSERT_EQ(StaffStreamView(Block()).TypeAt(member), kTypeBeam);
    ScoreMidi_ShiftOffsets(ctx, kEditRow, *work, neighbour.get(), member, 0, true);
    const int size = TypeSize(kTypeBeam);
    for (const ScoreMidiWork* area : {work.get(), neighbour.get()}) {
        EXPECT_EQ(area->positions[0].slots[0].stem, Stem(0)) << "in front of the record";
        EXPECT_EQ(area->positions[1].slots[0].stem, stem - size);
        EXPECT_EQ(area->positions[1].chord, chord - size);
    }
}

// Through the measure render an edit asks for: the records the emission
// changed are collected again, so one call leaves the beam whole and the
// notes where they sound.
class BeamRecordsRenderTest : public StemBeamRecordsTest {
protected:
    void SetUp() override {
        ScoreMidi_State() = ScoreMidiState{};
        StemBeamRecordsTest::SetUp();
    }
    void TearDown() override {
        StemBeamRecordsTest::TearDown();
        ScoreMidi_State() = ScoreMidiState{};
        MidiLink_SetLock(false);
    }
};

TEST_F(BeamRecordsRenderTest, OneMeasureRenderLeavesTheBeamWholeAndTheNotesInPlace) {
    ThreeBeamed();
    for (int n = 2; n >= 0; --n) Drop(n);
    ASSERT_EQ(ScoreMidi_RenderStaffFrom(header, data, kEditRow, NoteRecord(1), nullptr, 1), 1);
    ExpectOneBeamOfThree();
    EXPECT_EQ(Notes(), (std::vector<Sounding>{{67, 0, 48}, {69, 48, 96}, {71, 96, 144}}));
}

}  // namespace
}  // namespace lyr::test
