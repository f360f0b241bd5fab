#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "store/edits/ClefRecords.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

constexpr int kMidStaff = rec::clef::kNotAtStaffStart;

class ClefRecordsTest : public SystemFixture {
protected:
    std::vector<int> Kinds() const {
        std::vector<int> kinds;
        for (int at : OffsetsOf(kTypeClef)) kinds.push_back(Field(at, rec::clef::kKind));
        return kinds;
    }
};

TEST_F(ClefRecordsTest, InsertsWithinTheStaffExtentBothEndsIncluded) {
    Build({1});
    const std::pair<int, bool> cases[] = {{kLeft - 1, false}, {kLeft, true}, {kRight, true}, {kRight + 1, false}};
    for (const auto& [x, inserted] : cases) {
        SCOPED_TRACE(x);
        const int before = static_cast<int>(OffsetsOf(kTypeClef).size());
        const int result = EmfInsertClef(data, PackStaffPoint(x, Middle()), rec::clef::kBass);
        EXPECT_EQ(result != kFailed, inserted);
        EXPECT_EQ(static_cast<int>(OffsetsOf(kTypeClef).size()), before + (inserted ? 1 : 0));
        if (inserted) {
            EXPECT_EQ(Current(), result);
            EXPECT_EQ(Field(result, rec::clef::kKind) & rec::clef::kKindMask, rec::clef::kBass);
        }
    }
}

TEST_F(ClefRecordsTest, EveryClefButAStartClefIsMidStaff) {
    Build({1});
    PutChord(100, 120);
    const int far = EmfInsertClef(data, At(200), rec::clef::kTreble);
    ASSERT_NE(far, kFailed);
    EXPECT_EQ(Kinds(), (std::vector<int>{kMidStaff | 1})) << "a first clef more than 4 staff heights in";

    ASSERT_NE(EmfInsertClef(data, At(4), rec::clef::kBass), kFailed);
    EXPECT_EQ(Kinds(), (std::vector<int>{2, kMidStaff | 1}));
    ASSERT_NE(EmfInsertClef(data, At(300), rec::clef::kAlto), kFailed);
    EXPECT_EQ(Kinds(), (std::vector<int>{2, kMidStaff | 1, kMidStaff | 4}));
}

TEST_F(ClefRecordsTest, APercussionClefOnlyStartsAStaff) {
    Build({1});
    PutClef(4);
    PutChord(100, 120);
    const int used = Used();
    EXPECT_EQ(EmfInsertClef(data, At(300), rec::clef::kPercussion), kFailed);
    EXPECT_EQ(Used(), used) << "the mid-staff percussion clef is taken out again";
    EXPECT_EQ(Kinds(), (std::vector<int>{1}));

    ASSERT_TRUE(On(0, 0, 0));
    FreeVersion(header, data);
    Build({1});
    EXPECT_NE(EmfInsertClef(data, At(4), rec::clef::kPercussion), kFailed);
    EXPECT_EQ(Kinds(), (std::vector<int>{rec::clef::kPercussion}));
}

TEST_F(ClefRecordsTest, MidiSpanRunsToTheNextClefAlongThePartWithLinkedStaves) {
    Build({2, 2});
    for (int system = 0; system < 2; ++system) {
        for (int staff = 0; staff < 2; ++staff) {
            ASSERT_TRUE(On(0, system, staff));
            SetPartNumber(staff, staff);
            PutClef(4);
            PutChord(100, 120);
            // Notes of the staff above are written on this one.
            if (staff == 1) fld::SetU16(Block(), staff::kNotesFromAbove, 1);
        }
    }
    ASSERT_TRUE(On(0, 0, 1));
    RecordingMidi& midi = Hooks().midi;
    const int made = EmfInsertClef(data, At(300), rec::clef::kBass);
    ASSERT_NE(made, kFailed);
    ASSERT_EQ(midi.spans.size(), 1u);
    const MidiSpanRequest& span = midi.spans[0];
    EXPECT_EQ(span.staff, 1);
    EXPECT_EQ(span.startOffset, made);
    EXPECT_EQ(span.startSystem, 0);
    EXPECT_EQ(span.endSystem, 1);
    EXPECT_EQ(span.endOffset, 18) << "the start clef of the part's staff in the next system";
    EXPECT_EQ(midi.renderedStaves, (std::vector<int>{0, 0, 0})) << "here, then in both systems of the span";
    EXPECT_EQ(EmfCurSystem(data, 0), 0);
    EXPECT_EQ(EmfCurStaff(data, 0), 1);
    EXPECT_EQ(Current(), made);

    // Changing keeps the mid-staff bit; deleting runs with MIDI quiet and
    // updates from the deleted clef's place.
    midi.spans.clear();
    EXPECT_EQ(EmfSetClefAtPoint(data, At(300), rec::clef::kTenor), made);
    EXPECT_EQ(Field(made, rec::clef::kKind), kMidStaff | rec::clef::kTenor);
    EXPECT_EQ(EmfSetClefAtPoint(data, At(700), rec::clef::kTenor), kFailed);
    midi.spans.clear();
    midi.syncChanges.clear();
    EXPECT_EQ(EmfDeleteClefAtPoint(data, At(300)), made);
    EXPECT_EQ(Kinds(), (std::vector<int>{1}));
    EXPECT_EQ(midi.syncChanges, (std::vector<int>{0, 1}));
    ASSERT_EQ(midi.spans.size(), 1u);
    EXPECT_EQ(midi.spans[0].startOffset, -made);
    EXPECT_EQ(EmfDeleteClefAtPoint(data, At(300)), kFailed);
}

TEST_F(ClefRecordsTest, ThePartModeByteCanSkipTheSignatureAlignment) {
    Build({2});
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(OnStaff(i));
        PutClef(4);
        PutKey(100 + 10 * i, rec::kysg::kSharps, 1);
        PutChord(600, 620);
    }
    auto keyLefts = [&] {
        std::vector<int> lefts;
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(OnStaff(i));
            lefts.push_back(Box(OffsetsOf(kTypeKysg).at(0)).left);
        }
        EXPECT_TRUE(OnStaff(0));
        return lefts;
    };
    ASSERT_TRUE(OnStaff(0));
    auto mode = [&](int bits) {
        fld::SetU8(CursorRow(data, 0).LevelBytes(kLevelPart), part::kMode, static_cast<std::uint8_t>(bits));
    };
    for (int bits : {0x10, 0x40, 0x80}) {
        mode(bits);
        ASSERT_NE(EmfInsertClef(data, At(300), rec::clef::kBass), kFailed);
        EXPECT_EQ(keyLefts(), (std::vector<int>{100, 110})) << bits;
    }
    mode(0);
    ASSERT_NE(EmfInsertClef(data, At(400), rec::clef::kBass), kFailed);
    EXPECT_EQ(keyLefts(), (std::vector<int>{110, 110}));
}

TEST(ClefToolsTest, PaletteToolsGiveKindsAndAnyOtherIdTreble) {
    const std::pair<int, int> cases[] = {{16447, 1}, {16448, 2}, {16451, 5}, {16455, 9},
                                         {16553, 10}, {16456, 1}, {0, 1}};
    for (const auto& [tool, kind] : cases) EXPECT_EQ(ClefKindForTool(tool), kind) << tool;
}

}  // namespace
}  // namespace lyr::test
