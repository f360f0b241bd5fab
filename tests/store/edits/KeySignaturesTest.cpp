/*
 * Lays small staves record by record, runs the key signature edits on them and reads the stored
 * records back. The edits covered derive what a key shows, insert a column over several staves,
 * set or delete a key at a point, and turn palette tools into keys. Edits and read helpers both
 * start from the staff on which row 0 of the cursor stands, so OnStaff has to come first whenever
 * another staff is meant. A refused edit is checked by its result and mostly also by Used, which
 * must stay the same.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/core/MemBlock.h"
#include "store/edits/KeySignatures.h"
#include "store/edits/SignatureDerivation.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

constexpr int kSharps = rec::kysg::kSharps;
constexpr int kFlats = rec::kysg::kFlats;

struct Key {
    int type;
    int count;
};
// type, count, previous type, naturals, clef in force
using Derived = std::tuple<int, int, int, int, int>;

class KeySignaturesTest : public SystemFixture {
protected:
    // Reads the keys of row 0's current staff in stream order, so back() is the last key on that
    // staff and not the one inserted last.
    std::vector<Derived> Keys() const {
        std::vector<Derived> keys;
        for (int at : OffsetsOf(kTypeKysg)) {
            keys.emplace_back(Field(at, rec::kysg::kKeyType), Field(at, rec::kysg::kAccidentalCount),
                              Field(at, rec::kysg::kPreviousKeyType), Field(at, rec::kysg::kNaturalsShown),
                              Field(at, rec::kysg::kClefKind));
        }
        return keys;
    }
    // Clef, chord, barline at 500, chord at 600, barline at 900, chord at
    // 1000 on every staff of the system.
    void LayMeasures(int staves, std::vector<Key> startKeys = {}) {
        // startKeys is either empty or has an entry for every staff, because it is indexed by
        // staff number without a check.
        for (int i = 0; i < staves; ++i) {
            ASSERT_TRUE(OnStaff(i));
            PutClef(4);
            if (!startKeys.empty()) {
                const Key& key = startKeys[static_cast<std::size_t>(i)];
                PutKey(26, key.type, key.count);
            }
            PutChord(200, 220);
            PutBarline(500);
            PutChord(600, 620);
            PutBarline(900);
            PutChord(1000, 1020);
        }
        // Leaves row 0 on the first staff, where the column edits are started and their returned
        // offset is looked up.
        ASSERT_TRUE(OnStaff(0));
    }
    // Fills row 0's staff with marks until fewer than 256 bytes are free, so
    // that the next insert has to grow the block.
    void FillStaff() {
        while (fld::U16(Block(), staff::kFree) >= 256) Put(kTypeDyns, 2000, 2010);
    }
};

TEST_F(KeySignaturesTest, RederivationFillsKeyFieldsAndRemovesRedundantKeys) {
    struct Case {
        std::string name;
        int clef;
        std::vector<Key> keys;
        std::vector<Derived> derived;
    };
    // Naturals cancel what the new key no longer has. Within one type that is the difference, so 2
    // sharps after 3 show 3 - 2 = 1; across types it is the whole previous count, so 2 flats after
    // 3 sharps show 3. The first key on a staff has previous type 0 and no naturals.
    const Case cases[] = {
        {"C after G shows one natural", 1, {{kSharps, 1}, {kSharps, 0}},
         {{kSharps, 1, 0, 0, 1}, {kSharps, 0, kSharps, 1, 1}}},
        {"2 flats after 3 sharps show three naturals", 1, {{kSharps, 3}, {kFlats, 2}},
         {{kSharps, 3, 0, 0, 1}, {kFlats, 2, kSharps, 3, 1}}},
        {"2 sharps after 3 sharps show one natural", 2, {{kSharps, 3}, {kSharps, 2}},
         {{kSharps, 3, 0, 0, 2}, {kSharps, 2, kSharps, 1, 2}}},
        {"a duplicate is removed", 1, {{kSharps, 2}, {kSharps, 2}}, {{kSharps, 2, 0, 0, 1}}},
        {"C major with nothing before shows nothing", 1, {{kSharps, 0}}, {}},
        {"a second C after C is removed", 1, {{kSharps, 1}, {kSharps, 0}, {kSharps, 0}},
         {{kSharps, 1, 0, 0, 1}, {kSharps, 0, kSharps, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Build makes a whole new score, so the one still held is freed before each case.
        ScoreFixture::FreeVersion(header, data);
        Build({1});
        PutClef(4, c.clef);
        // Keys stand at 100, 300 and 500 with a chord 50 behind each, so a redundant key must be
        // found although notes lie between it and the key it repeats.
        int x = 100;
        for (const Key& key : c.keys) {
            PutKey(x, key.type, key.count);
            PutChord(x + 50, x + 70);
            x += 200;
        }
        EXPECT_EQ(EmfRederiveStaffSignatures(data, 0), -1) << "the row's record is the system end";
        EXPECT_EQ(Keys(), c.derived);
    }
}

TEST_F(KeySignaturesTest, RederivationKeepsTheRowOnItsRecordAndTellsWhenItWent) {
    Build({1});
    PutClef(4);
    const int first = PutKey(100, kSharps, 2);
    const int second = PutKey(300, kSharps, 2);
    const int third = PutKey(500, kFlats, 1);
    CursorRow(data, 0).SetCurrentRecord(third);
    EXPECT_EQ(EmfRederiveStaffSignatures(data, 0), 1);
    // The two keys are neighbouring records, so third - second is the size of the removed
    // duplicate, and the row ends up at the offset the duplicate had.
    EXPECT_EQ(Current(), third - (third - second)) << "the deleted duplicate before it moved it up";
    EXPECT_EQ(OffsetsOf(kTypeKysg), (std::vector<int>{first, second}));

    PutKey(700, kFlats, 1);
    CursorRow(data, 0).SetCurrentRecord(OffsetsOf(kTypeKysg)[2]);
    // The flat at 700 repeats the one already in force. With the row's own record gone there is
    // nothing left to stay on, and the result is -1 instead of 1.
    EXPECT_EQ(EmfRederiveStaffSignatures(data, 0), -1) << "its own record was the redundant one";

    // The score part can keep redundant key signatures.
    PutKey(900, kFlats, 1);
    fld::SetU8(CursorRow(data, 0).LevelBytes(kLevelPart), part::kMode, 0x20);
    EmfRederiveStaffSignatures(data, 0);
    // Two keys were left before the flat at 900 was put in. It repeats the key in force, so a
    // count of three shows that it was kept.
    EXPECT_EQ(OffsetsOf(kTypeKysg).size(), 3u);
}

TEST_F(KeySignaturesTest, ColumnOnAllStavesNeedsAChangeAndSomethingToShow) {
    Build({2});
    LayMeasures(2);
    RecordingMidi& midi = Hooks().midi;
    const int used = Used();
    // The staves start with a clef and no key, so a key of no accidentals has neither signs nor
    // naturals to draw. The refusal must touch neither the staff nor playback.
    EXPECT_EQ(EmfInsertKeySignatureAllStaves(data, At(510), kSharps, 0), kFailed) << "C major where none is in force";
    EXPECT_EQ(Used(), used);
    EXPECT_TRUE(midi.spans.empty());

    const int made = EmfInsertKeySignatureAllStaves(data, At(510), kSharps, 1);
    ASSERT_NE(made, kFailed);
    EXPECT_EQ(EmfCurStaff(data, 0), 0);
    EXPECT_EQ(Types(), (std::vector<int>{kTypeSbeg, kTypeClef, kTypeVrte, kTypeBarl, kTypeKysg, kTypeVrte, kTypeBarl,
                                         kTypeVrte, kTypeSend}));
    // The result is the offset of the new record on the first staff, which is why it can be passed
    // to Box while row 0 stands there.
    EXPECT_EQ(made, OffsetsOf(kTypeKysg)[0]);
    EXPECT_EQ(Box(made).left, 510);
    EXPECT_EQ(Box(made).right - Box(made).left, kHeight) << "widths are the staff height";
    ASSERT_TRUE(OnStaff(1));
    EXPECT_EQ(OffsetsOf(kTypeKysg).size(), 1u);
    // The refused attempt above recorded no span, so both of these come from the one successful
    // insert.
    EXPECT_EQ(midi.spans.size(), 2u) << "one MIDI span per staff";

    ASSERT_TRUE(OnStaff(0));
    EXPECT_EQ(EmfInsertKeySignatureAllStaves(data, At(510), kSharps, 1), kFailed) << "nothing would change";
    EXPECT_EQ(EmfInsertKeySignatureAllStaves(data, At(700), kSharps, 0), kFailed) << "in the middle of a measure";
    // The same key that was refused on the bare staves is accepted here, because one sharp is now
    // in force and its natural gives the record something to show.
    const int natural = EmfInsertKeySignatureAllStaves(data, At(905), kSharps, 0);
    ASSERT_NE(natural, kFailed);
    EXPECT_EQ(Keys().back(), Derived(kSharps, 0, kSharps, 1, 1)) << "C after G shows its natural";
}

TEST_F(KeySignaturesTest, PlacesThatRefuseAKeySignature) {
    struct Case {
        std::string name;
        int x;
        bool refused;
    };
    const Case cases[] = {
        {"on the existing key signature", 30, true},
        {"right before the existing key signature", 25, true},
        {"behind a time signature that follows a key signature", 70, true},
        {"in the middle of a measure", 300, true},
        {"right behind a barline", 505, false},
    };
    Build({1});
    PutClef(4);
    PutKey(26, kSharps, 1);
    PutTime(48, 4, 4);
    PutChord(200, 220);
    PutBarline(500);
    PutChord(600, 620);
    // All cases share one staff. That works because refused edits leave it unchanged and the
    // accepted place comes last; a case added behind it would meet an extra key at 505.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int used = Used();
        const int result = EmfInsertKeySignatureAllStaves(data, At(c.x), kFlats, 2);
        EXPECT_EQ(result == kFailed, c.refused);
        if (c.refused) {
            EXPECT_EQ(Used(), used);
        }
    }
}

TEST_F(KeySignaturesTest, PerPartColumnGivesEachPartItsKey) {
    Build({3});
    LayMeasures(3);
    // Types and counts in the column are looked up by part number, offsets by staff. Staves 1 and
    // 2 both belong to part 1 and therefore both get 3 sharps, while offsets[2] is meant for the
    // third staff alone.
    SetPartNumber(0, 0);
    SetPartNumber(1, 1);
    SetPartNumber(2, 1);
    KeyColumn column;
    column.types[0] = kFlats;
    column.counts[0] = 2;
    column.types[1] = kSharps;
    column.counts[1] = 3;
    column.widths.fill(30);
    column.offsets[2] = 5;
    ASSERT_NE(EmfInsertKeySignaturesPerPart(data, At(510), column), kFailed);
    // The offset of the third staff puts the column at 515 once aligned.
    const int expected[][3] = {{kFlats, 2, 515}, {kSharps, 3, 515}, {kSharps, 3, 515}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(OnStaff(i));
        const int at = OffsetsOf(kTypeKysg).at(0);
        EXPECT_EQ(Field(at, rec::kysg::kKeyType), expected[i][0]);
        EXPECT_EQ(Field(at, rec::kysg::kAccidentalCount), expected[i][1]);
        EXPECT_EQ(Box(at).left, expected[i][2]);
        EXPECT_EQ(Box(at).right - Box(at).left, 30);
        // Alignment moves only the box: the largest offset puts every left edge at 510 + 5 = 515,
        // while kX keeps the place that was asked for.
        EXPECT_EQ(Field(at, rec::kysg::kX), 510);
    }
}

TEST_F(KeySignaturesTest, AStaffWithoutRoomTakesBackTheWholeColumn) {
    Build({2});
    LayMeasures(2);
    ASSERT_TRUE(OnStaff(1));
    // FillStaff works on row 0's staff, so the row is moved to the second staff first. The first
    // staff keeps its room and can take its key before the second one fails.
    FillStaff();
    const int used1 = Used();
    ASSERT_TRUE(OnStaff(0));
    const int used0 = Used();
    // The full staff has to grow its block for the new record, and that allocation is the one made
    // to fail.
    MemFailNextAllocations(1);
    EXPECT_EQ(EmfInsertKeySignatureAllStaves(data, At(510), kSharps, 2), kFailed);
    // Clears the request, so that a failure not used up cannot hit a later allocation.
    MemFailNextAllocations(0);
    EXPECT_EQ(Used(), used0) << "no key signature left behind on the first staff";
    EXPECT_EQ(EmfCurStaff(data, 0), 0);
    ASSERT_TRUE(OnStaff(1));
    EXPECT_EQ(Used(), used1);
}

TEST_F(KeySignaturesTest, SetKeySignatureChangesDeletesOrInserts) {
    Build({1});
    PutClef(4);
    const int start = PutKey(26, kSharps, 1);
    PutChord(200, 220);
    PutBarline(500);
    PutChord(600, 620);
    RecordingMidi& midi = Hooks().midi;

    // A point on an existing key changes that record in place, so the returned offset is the old
    // one.
    EXPECT_EQ(EmfSetKeySignatureAtPoint(data, At(30), kFlats, 3), start);
    EXPECT_EQ(Keys(), (std::vector<Derived>{{kFlats, 3, 0, 0, 1}}));
    EXPECT_EQ(midi.spans.size(), 1u);

    const int inserted = EmfSetKeySignatureAtPoint(data, At(510), kSharps, 2);
    // A real offset is above 0, which tells an insert apart from the 0 of a deletion and the -1 of
    // a refusal.
    ASSERT_GT(inserted, 0);
    EXPECT_EQ(Keys().back(), Derived(kSharps, 2, kFlats, 3, 1));
    EXPECT_EQ(EmfSetKeySignatureAtPoint(data, At(300), kSharps, 2), -1) << "no clef or barline before the point";

    EXPECT_EQ(EmfSetKeySignatureAtPoint(data, At(30), kSharps, 0), 0) << "count 0 with no key before: deleted";
    // The key at 510 is now the first on the staff. Its previous type and its 3 naturals, derived
    // from the deleted flats, must both be back at 0.
    EXPECT_EQ(Keys(), (std::vector<Derived>{{kSharps, 2, 0, 0, 1}}));
}

TEST_F(KeySignaturesTest, DeletingAColumnRederivesWhatFollowsWithMidiQuietDuringTheDeletes) {
    Build({2});
    LayMeasures(2, {{kSharps, 1}, {kSharps, 1}});
    ASSERT_NE(EmfInsertKeySignatureAllStaves(data, At(510), kSharps, 3), kFailed);
    RecordingMidi& midi = Hooks().midi;

    const int deleted = EmfDeleteKeySignatureAtPoint(data, At(20));  // a probe a quarter space right hits it
    ASSERT_NE(deleted, kFailed);
    // Sync goes off and on again once for each of the two staves, and it has to end switched on.
    EXPECT_EQ(midi.syncChanges, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_TRUE(midi.SyncOn());
    EXPECT_EQ(midi.spans.size(), 2u);
    EXPECT_LT(midi.spans[0].startOffset, 0) << "a deleted record's place";
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(OnStaff(i));
        // The 3 sharps no longer follow the opening key, so on both staves they must read as a
        // first key with previous type 0.
        EXPECT_EQ(Keys(), (std::vector<Derived>{{kSharps, 3, 0, 0, 1}}));
    }
    EXPECT_EQ(EmfDeleteKeySignatureAtPoint(data, At(300)), kFailed);
}

// Only the ends of each run are checked. Sharps count up from 16482, so 16489 gives 16489 - 16482
// = 7; flats go on from there, 16490 giving 1 and 16496 giving 7. The next number is no key tool.
TEST(KeySignatureToolsTest, PaletteTools) {
    KeyOfTool key;
    ASSERT_TRUE(KeySignatureForTool(16482, key));
    EXPECT_EQ(key.type, kSharps);
    EXPECT_EQ(key.count, 0);
    ASSERT_TRUE(KeySignatureForTool(16489, key));
    EXPECT_EQ(key.count, 7);
    ASSERT_TRUE(KeySignatureForTool(16490, key));
    EXPECT_EQ(key.type, kFlats);
    EXPECT_EQ(key.count, 1);
    ASSERT_TRUE(KeySignatureForTool(16496, key));
    EXPECT_EQ(key.count, 7);
    EXPECT_FALSE(KeySignatureForTool(16497, key));
}

}  // namespace
}  // namespace lyr::test
