/*
 * Checks inserting, re-marking, deleting and aligning barlines in a system where one barline
 * column is made of one record per staff. The tests build staves with chords, call an edit at a
 * point or over a scope, and then walk the staves reading the records back. A recording MIDI hook
 * keeps the set of live anchors, which the tests compare with the anchor ids stored in the
 * barlines. The cursor row is shared state: the helpers that walk the staves leave it on the last
 * one, so a test selects its staff again before it reads offsets or edits. Forced allocation
 * failures show that a column goes in on all staves or none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/core/MemBlock.h"
#include "store/blocks/PageScale.h"
#include "store/edits/Barlines.h"
#include "store/edits/StaffEditRow.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

constexpr int kGap = 40;       // the fixture's staves stand 80 apart: 40 between them
constexpr int kHeadGap = 30;
// The two bits say where a staff is cut off from its neighbour, so a table value of 0 means joined
// on both sides.
constexpr int kNotJoinedAbove = 0x02;
constexpr int kNotJoinedBelow = 0x04;

class BarlinesTest : public SystemFixture {
protected:
    // Three staves with chords at 100 and 600; gaps and join bits in the table.
    void BuildThree(int joinBits) {
        // An ASSERT in a helper returns from the helper alone; the calling test still runs on
        // after a failed build.
        Build({3});
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(OnStaff(i));
            PutChord(100, 120);
            PutChord(600, 620);
            fld::SetI16(Table(), stafftable::Entry(i) + stafftable::kDistance, kGap);
            fld::SetU16(Table(), stafftable::Entry(i) + stafftable::kGroupFlags, static_cast<std::uint16_t>(joinBits));
        }
        // The head gap is read from the two bytes in front of the staff count and shows up as the
        // top of the first staff's barline, -30.
        fld::SetI16(Table(), stafftable::kCount - 2, kHeadGap);
        ASSERT_TRUE(OnStaff(0));
    }
    // Gives top and bottom of one barline per staff. A negative argument means the first barline
    // found on each staff, and at(0) throws if a staff has none. The row is left on the third
    // staff.
    std::vector<std::pair<int, int>> Extents(int offsetOnEachStaff = -1) {
        std::vector<std::pair<int, int>> extents;
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(OnStaff(i));
            const int at = offsetOnEachStaff >= 0 ? offsetOnEachStaff : OffsetsOf(kTypeBarl).at(0);
            extents.emplace_back(Box(at).top, Box(at).bottom);
        }
        return extents;
    }
    // Every barline of the system, as the set of anchor ids they keep.
    std::multiset<int> BarlineAnchors() {
        // A multiset keeps duplicates, so two barlines sharing one anchor id differ from the live
        // anchors instead of passing as one.
        std::multiset<int> ids;
        const int staves = EmfStaffCount(data, 0);
        for (int i = 0; i < staves; ++i) {
            EXPECT_TRUE(OnStaff(i));
            for (int at : OffsetsOf(kTypeBarl)) ids.insert(Field(at, rec::barl::kAnchorId));
        }
        return ids;
    }
    static std::multiset<int> Live(const RecordingMidi& midi) { return {midi.live.begin(), midi.live.end()}; }
};

// Both passes expect the same extents: each staff but the last covers the gap of 40 below itself,
// and the first also reaches 30 up into the head gap.
TEST_F(BarlinesTest, TheLeftBarlineSpansAllStavesWhateverTheJoins) {
    for (int joins : {0, kNotJoinedAbove | kNotJoinedBelow}) {
        SCOPED_TRACE(joins);
        FreeVersion(header, data);
        BuildThree(joins);
        const int at = EmfInsertBarlineAtPoint(data, At(0), rec::barl::kSingle);
        ASSERT_EQ(at, 18) << "right behind the system begin";
        // The staves hold the same records, so the barline stands at offset 18 on each of them and
        // one offset serves for the three.
        EXPECT_EQ(Extents(18), (std::vector<std::pair<int, int>>{
                                   {-kHeadGap, kHeight + kGap}, {0, kHeight + kGap}, {0, kHeight}}));
    }
}

TEST_F(BarlinesTest, AMidSystemBarlineFollowsTheJoins) {
    struct Case {
        std::string name;
        int joins;
        std::vector<std::pair<int, int>> extents;
    };
    // With join bits 0 a staff reaches into the gaps on both sides, so neighbours overlap, and the
    // last one still runs 40 past its bottom. With both bits set the barline stays within the
    // staff, and the first staff loses the head gap too.
    const Case cases[] = {
        {"joined", 0, {{-kHeadGap, kHeight + kGap}, {-kGap, kHeight + kGap}, {-kGap, kHeight + kGap}}},
        {"not joined", kNotJoinedAbove | kNotJoinedBelow, {{0, kHeight}, {0, kHeight}, {0, kHeight}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeVersion(header, data);
        BuildThree(c.joins);
        ASSERT_NE(EmfInsertBarlineAtPoint(data, At(400), rec::barl::kSingle), kFailed);
        EXPECT_EQ(Extents(), c.extents);

        // Aligning in mode 1 only sets extents: the first staff from half a
        // staff height above, no gap past the last staff.
        EmfAlignSystemBarlines(data, 1);
        using Extent = std::vector<std::pair<int, int>>;
        // Against the inserted extents, alignment changes the first top from the head gap to minus
        // half a staff height and cuts the last bottom back to the staff. The first top is the
        // same when the staves are not joined.
        const Extent joined = {{-kHeight / 2, kHeight + kGap}, {-kGap, kHeight + kGap}, {-kGap, kHeight}};
        const Extent apart = {{-kHeight / 2, kHeight}, {0, kHeight}, {0, kHeight}};
        EXPECT_EQ(Extents(), c.joins ? apart : joined);
    }
}

TEST_F(BarlinesTest, InsertMakesAnAnchorPerStaffAndNumbersMeasures) {
    BuildThree(0);
    RecordingMidi& midi = Hooks().midi;
    // A left repeat opens a repeated section, so the anchor requests must carry repeatStart 1 and
    // repeatEnd 0.
    const int at = EmfInsertBarlineAtPoint(data, PackStaffPoint(kLeft + 400, Middle()), rec::barl::kLeftRepeat);
    ASSERT_NE(at, kFailed);
    EXPECT_EQ(Current(), at);
    ASSERT_EQ(midi.added.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const MidiAnchorRequest& request = midi.added[static_cast<std::size_t>(i)];
        EXPECT_EQ(request.staffIndex, i);
        EXPECT_EQ(request.repeatStart, 1);
        EXPECT_EQ(request.repeatEnd, 0);
        EXPECT_EQ(request.recordOffset, at);
    }
    EXPECT_EQ(BarlineAnchors(), Live(midi));
    // The barline at 400 is the first in the system: measure 1 lies before it, so it carries
    // number 2.
    EXPECT_EQ(Field(at, rec::barl::kMeasure.field), 2);
    EXPECT_EQ(Field(at, rec::barl::kKey.field), Box(at).left) << "numbering rewrites the key with the left edge";
    EXPECT_EQ(midi.renderedFrom.size(), 6u) << "from the barline and from its owner, per staff";
    EXPECT_EQ(midi.rebuilds, 1);

    EXPECT_EQ(EmfInsertBarlineAtPoint(data, PackStaffPoint(kLeft + 400, 10), rec::barl::kSingle), kFailed)
        << "above the system";
    // The right edge itself is already outside: a point at exactly kRight is refused.
    EXPECT_EQ(EmfInsertBarlineAtPoint(data, PackStaffPoint(kRight, Middle()), rec::barl::kSingle), kFailed)
        << "at the system's right edge";

    // A kind change updates the anchor events' flags.
    ASSERT_TRUE(OnStaff(0));
    // Collecting the anchors above left the row on the last staff, hence the return to staff 0
    // first. The record is changed in place, so the call returns the offset the insert gave.
    EXPECT_EQ(EmfSetBarlineKindAtPoint(data, At(400), rec::barl::kRightRepeat), at);
    ASSERT_EQ(midi.flagged.size(), 3u);
    EXPECT_EQ(midi.flagged[0].request.repeatEnd, 1);
    // The first update belongs to staff 0, where the row stands, so this field is the id of that
    // staff's anchor.
    EXPECT_EQ(midi.flagged[0].id, Field(at, rec::barl::kAnchorId));
    EXPECT_EQ(Field(at, rec::barl::kKind), rec::barl::kRightRepeat);
    // The chords stand at 100 and 600 and the barline at 400, so there is nothing to change at
    // 300.
    EXPECT_EQ(EmfSetBarlineKindAtPoint(data, At(300), rec::barl::kSingle), kFailed);
}

TEST_F(BarlinesTest, DeletingAColumnRemovesItsAnchors) {
    BuildThree(0);
    RecordingMidi& midi = Hooks().midi;
    ASSERT_NE(EmfInsertBarlineAtPoint(data, At(400), rec::barl::kSingle), kFailed);
    ASSERT_NE(EmfInsertBarlineAtPoint(data, At(800), rec::barl::kSingle), kFailed);
    EXPECT_EQ(midi.live.size(), 6u);
    // Forgets the renderings caused by the two inserts, so that the list below holds those of the
    // deletion alone.
    midi.renderedFrom.clear();
    EXPECT_NE(EmfDeleteBarlineAtPoint(data, At(400)), kFailed);
    EXPECT_EQ(midi.live.size(), 3u);
    EXPECT_EQ(BarlineAnchors(), Live(midi));
    // The barline at 400 has no barline before it, so its owner is the system begin at offset 0.
    EXPECT_EQ(midi.renderedFrom, (std::vector<int>{0, 0, 0})) << "each staff from the barline's owner";
    EXPECT_EQ(EmfDeleteBarlineAtPoint(data, At(400)), kFailed);
}

TEST_F(BarlinesTest, AligningRebuildsColumnsWithoutLeavingAnchorsBehind) {
    BuildThree(0);
    RecordingMidi& midi = Hooks().midi;
    ASSERT_NE(EmfInsertBarlineAtPoint(data, At(400), rec::barl::kSingle), kFailed);
    ASSERT_NE(EmfInsertBarlineAtPoint(data, At(800), rec::barl::kDouble), kFailed);
    // The second staff's barline strays from its column.
    ASSERT_TRUE(OnStaff(1));
    const int stray = OffsetsOf(kTypeBarl)[0];
    // Moves the box from 400 to 390, so staff 1 disagrees with the first staff about where the
    // column is.
    WriteRect16(Record(stray), rec::hdr::kBoxOffset, {390, 0, 392, kHeight});
    // The endings are changed on staff 1 alone. The first staff still has 0, and a 0 read back
    // later shows that the column was rebuilt from the first staff.
    Set(OffsetsOf(kTypeBarl)[1], rec::barl::kEndings, 0x21);

    ASSERT_EQ(EmfAlignSystemBarlines(data, 0), 1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(OnStaff(i));
        const std::vector<int> barlines = OffsetsOf(kTypeBarl);
        ASSERT_EQ(barlines.size(), 2u);
        EXPECT_EQ(EmfRecordPositionAt(data, 0, barlines[0]), 400);
        EXPECT_EQ(Field(barlines[1], rec::barl::kKind), rec::barl::kDouble);
        EXPECT_EQ(Field(barlines[1], rec::barl::kEndings), 0) << "the first staff's endings lead the column";
    }
    // Two columns on three staves make six. An anchor kept from a replaced record would raise the
    // count, and one dropped too early would break the comparison below.
    EXPECT_EQ(midi.live.size(), 6u) << "one live anchor per barline";
    EXPECT_EQ(BarlineAnchors(), Live(midi));
}

// Spoils the rebuild in two ways and checks that alignment gives up the column but not the
// barlines that were there.
TEST_F(BarlinesTest, AColumnThatCannotBeRebuiltKeepsItsBarlines) {
    enum class Spoil { EmptyStaffRect, StaffCannotGrow };
    struct Case {
        std::string name;
        Spoil spoil;
        std::vector<std::size_t> barlines;  // per staff, after the alignment
    };
    const Case cases[] = {
        // A plain copy of a system leaves its staff rectangles empty until
        // the layout runs again: no column can go in.
        {"empty staff rectangle", Spoil::EmptyStaffRect, {2, 2, 2}},
        // The second column is missing on the last staff, which has to grow
        // for it and cannot: the column is taken back from the staves above.
        {"a staff that cannot grow", Spoil::StaffCannotGrow, {2, 2, 1}},
    };
    constexpr int kAnchorAt = rec::barl::kAnchorId.offset;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeVersion(header, data);
        BuildThree(0);
        RecordingMidi& midi = Hooks().midi;
        midi.live.clear();  // the earlier case's, and the new staves' own
        ASSERT_NE(EmfInsertBarlineAtPoint(data, At(400), rec::barl::kSingle), kFailed);
        ASSERT_NE(EmfInsertBarlineAtPoint(data, At(800), rec::barl::kDouble), kFailed);
        ASSERT_TRUE(OnStaff(0));
        // Only the first staff gets these endings. Had a rebuilt column stayed on the other
        // staves, it would have brought 0x21 along and the byte comparison would show it.
        Set(OffsetsOf(kTypeBarl)[1], rec::barl::kEndings, 0x21);
        if (c.spoil == Spoil::EmptyStaffRect) {
            WriteRect16(Block(), staff::kRect, {0, 0, 0, 0});
        } else {
            ASSERT_TRUE(OnStaff(2));
            const int second = OffsetsOf(kTypeBarl)[1];
            // The record is deleted directly rather than through the barline edit, so the test
            // takes its anchor out of the live set itself.
            midi.live.erase(static_cast<std::uint16_t>(Field(second, rec::barl::kAnchorId)));
            // After this the stream is filled until fewer than 256 bytes are free, so putting the
            // column back makes the block grow.
            ASSERT_GT(DeleteRecordAt(data, 0, second), 0);
            while (fld::U16(Block(), staff::kFree) >= 256) Put(kTypeDyns, 2000, 2010);
        }
        // The snapshot is taken after the spoiling, since that is the state alignment has to give
        // back.
        std::vector<std::vector<std::uint8_t>> before;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(OnStaff(i));
            before.emplace_back(Stream().begin(), Stream().begin() + Used());
        }
        ASSERT_TRUE(OnStaff(0));

        // One failure is enough: the first two staves still have room, so the allocation that
        // fails is the growth of the third.
        if (c.spoil == Spoil::StaffCannotGrow) MemFailNextAllocations(1);
        EXPECT_EQ(EmfAlignSystemBarlines(data, 0), 1);
        // Reset even if no allocation was tried, so that a leftover failure cannot hit the checks
        // or the next case.
        MemFailNextAllocations(0);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(OnStaff(i));
            const std::vector<int> barlines = OffsetsOf(kTypeBarl);
            ASSERT_EQ(barlines.size(), c.barlines[static_cast<std::size_t>(i)]);
            for (int at : barlines) {
                // Apart from the anchor id the record is as it was.
                std::vector<std::uint8_t> record(Record(at).begin(), Record(at).end());
                const auto& old = before[static_cast<std::size_t>(i)];
                // The old id is copied into the copy of the record, which takes those two bytes
                // out of the comparison. The offset is used on the snapshot as well, so a barline
                // that had moved would fail too.
                std::copy_n(old.begin() + at + kAnchorAt, 2, record.begin() + kAnchorAt);
                EXPECT_TRUE(std::equal(record.begin(), record.end(), old.begin() + at)) << "barline at " << at;
            }
        }
        EXPECT_EQ(BarlineAnchors(), Live(midi)) << "every barline keeps a live anchor";
    }
}

TEST_F(BarlinesTest, CloseBarlinesCollapseAndAnUndeletablePairIsPassedOver) {
    BuildThree(0);
    RecordingMidi& midi = Hooks().midi;
    ASSERT_NE(EmfInsertBarlineAtPoint(data, At(400), rec::barl::kSingle), kFailed);
    ASSERT_NE(EmfInsertBarlineAtPoint(data, At(405), rec::barl::kSingle), kFailed);
    // The distances of the pairs in this test are chosen for a snap distance of 4; with another
    // value they would have to be chosen again.
    ASSERT_EQ(SnapDistance(), 4);
    EmfAlignSystemBarlines(data, 1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(OnStaff(i));
        EXPECT_EQ(OffsetsOf(kTypeBarl).size(), 1u) << "staff " << i;
    }
    EXPECT_EQ(BarlineAnchors(), Live(midi));

    // A close pair on the first staff whose column is missing on another staff.
    ASSERT_TRUE(OnStaff(0));
    // These two are put on staff 0 alone. Deleting a column needs it on each staff, so the pair
    // has to stay, and the walk must step past it instead of trying it again.
    PutBarline(1000);
    PutBarline(1004);
    EXPECT_EQ(EmfAlignSystemBarlines(data, 1), 1) << "the walk ends";
    ASSERT_TRUE(OnStaff(0));
    // The barline left from the first pair plus the two at 1000 and 1004.
    EXPECT_EQ(OffsetsOf(kTypeBarl).size(), 3u);
}

TEST_F(BarlinesTest, AColumnThatCannotGoOnEveryStaffIsTakenBack) {
    BuildThree(0);
    ASSERT_TRUE(OnStaff(2));
    while (fld::U16(Block(), staff::kFree) >= 256) Put(kTypeDyns, 2000, 2010);
    ASSERT_TRUE(OnStaff(0));
    RecordingMidi& midi = Hooks().midi;
    // Staves 0 and 1 have room and are done first; staff 2 was filled above and needs the
    // allocation that fails.
    MemFailNextAllocations(1);
    EXPECT_EQ(EmfInsertBarlineAtPoint(data, At(400), rec::barl::kSingle), kFailed);
    MemFailNextAllocations(0);
    EXPECT_TRUE(midi.live.empty()) << "the anchors of the staves done go too";
    // Two anchors were made before the failure. This list keeps them although they are no longer
    // live, which tells taking back from never starting.
    EXPECT_EQ(midi.added.size(), 2u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(OnStaff(i));
        EXPECT_TRUE(OffsetsOf(kTypeBarl).empty());
    }
}

TEST_F(BarlinesTest, AlignInScopeRenumbersAndRestoresTheRow) {
    Build({1, 1});
    for (int system = 0; system < 2; ++system) {
        ASSERT_TRUE(On(0, system, 0));
        PutChord(100, 120);
        PutBarline(500);
        PutBarline(503);
        PutChord(600, 620);
    }
    // The row starts on the second system, so a walk that ended without restoring it to where it
    // was could be noticed.
    ASSERT_TRUE(On(0, 1, 0));
    EXPECT_EQ(EmfAlignBarlinesInScope(data, kDepthPart, 1), 1);
    EXPECT_EQ(EmfCurSystem(data, 0), 1);
    EXPECT_EQ(EmfCurStaff(data, 0), 0);
    for (int system = 0; system < 2; ++system) {
        ASSERT_TRUE(On(0, system, 0));
        ASSERT_EQ(OffsetsOf(kTypeBarl).size(), 1u);
        // Numbers run on across systems: measures 1 and 2 in the first, 3 and 4 in the second, so
        // the barlines carry 2 and 4. Counting the close pair twice would give the second system
        // 5.
        EXPECT_EQ(Field(OffsetsOf(kTypeBarl)[0], rec::barl::kMeasure.field), 2 * system + 2);
    }
    EmfReleaseSystem(data, 0);
    EXPECT_EQ(EmfAlignBarlinesInScope(data, kDepthSystem, 1), kFailed) << "no system held";
}

}  // namespace
}  // namespace lyr::test
