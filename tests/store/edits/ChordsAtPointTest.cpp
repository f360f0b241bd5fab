#include <gtest/gtest.h>

#include <vector>

#include "store/edits/ChordsAtPoint.h"
#include "store/hooks/ScoreObjectHooks.h"
#include "store/undo/UndoRing.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class ChordsAtPointTest : public SystemFixture {
protected:
    void SetUp() override {
        SystemFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({2});
        Hooks();
    }
    std::vector<int> Types() const {
        std::vector<int> types;
        const StaffStreamView view(Block());
        for (int at = 0; at >= 0; at = view.NextRecord(at)) types.push_back(view.TypeAt(at));
        return types;
    }
    // A slur pair (shared pair id) around whatever is put between the calls.
    int PutSlurStart(int left, int id) {
        const int at = Put(kTypeSlur, left, left + 100);
        fld::SetU16(Record(at), 16, static_cast<std::uint16_t>(id));
        return at;
    }
    int PutSlurEnd(int left, int id) {
        const int at = Put(kTypeSluEnd, left, left + 10);
        fld::SetU16(Record(at), 16, static_cast<std::uint16_t>(id));
        return at;
    }
};

TEST_F(ChordsAtPointTest, TheOnlyStemTakesItsChordAndTheSlurLeftEmpty) {
    PutSlurStart(80, 3);
    const int chord = PutChord(100, 120);
    PutSlurEnd(200, 3);
    const int result = EmfDeleteStemAtPoint(data, At(110), 4, 0, 0, kSelectNoteStem, 0, kSelectChord, 0);
    EXPECT_EQ(result, chord);
    EXPECT_EQ(Types(), (std::vector<int>{kTypeSbeg, kTypeSend}));
    EXPECT_EQ(Hooks().midi.renderedFrom, std::vector<int>{-chord});
}

TEST_F(ChordsAtPointTest, RefusalsLeaveTheStreamAlone) {
    PutChord(100, 120);
    const std::vector<int> before = Types();
    const int used = Used();
    struct Case {
        std::int32_t point;
        int noteOrRest;
        int grace;
    };
    for (const Case c : {Case{At(110), kSelectRest, kSelectChord}, Case{At(110), kSelectNoteStem, kSelectGraceChord},
                         Case{At(300), kSelectNoteStem, kSelectChord}}) {
        EXPECT_EQ(EmfDeleteStemAtPoint(data, c.point, 4, 0, 0, c.noteOrRest, 0, c.grace, 0), kFailed);
    }
    EXPECT_EQ(Types(), before);
    EXPECT_EQ(Used(), used);
}

TEST_F(ChordsAtPointTest, OneOfTwoStemsGoesAndTheChordStays) {
    const int chord = PutChord(100, 120);
    Set(chord, rec::vrte::kStemCount, 2);
    const int second = Put(kTypeStem, 100, 120);
    Set(second, rec::stem::kStemBits, 0x10);
    Set(second, rec::stem::kVoice, 1);
    Put(kTypeNote);
    fld::SetU16(Block(), staff::kVoiceCounters + 2, 1);
    // The hit test takes the last matching stem in stream order: the second.
    EXPECT_EQ(EmfDeleteStemAtPoint(data, At(110), 4, 0, 0, kSelectNoteStem, 0, kSelectChord, 1), chord);
    EXPECT_EQ(Types(), (std::vector<int>{kTypeSbeg, kTypeVrte, kTypeStem, kTypeNote, kTypeSend}));
    EXPECT_EQ(Field(chord, rec::vrte::kStemCount), 1);
    EXPECT_EQ(fld::U16(Block(), staff::kVoiceCounters + 2), 0);
    EXPECT_EQ(Hooks().midi.renderedStaves, std::vector<int>{0}) << "a full render was asked for";
}

TEST_F(ChordsAtPointTest, TheLastNoteTakesItsStemAndChord) {
    const int chord = PutChord(100, 120, 2);
    EXPECT_EQ(EmfDeleteNoteAtPoint(data, At(110)), kFailed) << "no note under the point without a score object";
    EXPECT_EQ(Types().size(), 6u);
    Set(chord + TypeSize(kTypeVrte), rec::stem::kStemBits, 0x10);
    const int noteSize = TypeSize(kTypeNote);
    EmfSeekStaff(data, 0, 0);
    CursorRow(data, 0).SetCurrentRecord(chord + TypeSize(kTypeVrte) + TypeSize(kTypeStem));
    ASSERT_NE(EmfDeleteRecordBytes(data, 0, noteSize), nullptr);
    EXPECT_EQ(EmfDeleteNoteAtPoint(data, At(110)), chord);
    EXPECT_EQ(Types(), (std::vector<int>{kTypeSbeg, kTypeSend}));
}

// The score object's note hit test, answering a fixed note.
class NoteUnderPoint : public ScoreObjectHooks {
public:
    bool HasScore(ScoreData) override { return true; }
    int HitTestNote(ScoreData, int, int, int) override { return note; }
    int note = -1;
};

TEST_F(ChordsAtPointTest, ANoteOfSeveralGoesWithItsTiesWhoseOtherEndsAreRepaired) {
    const int chord = PutChord(100, 120, 2);
    const int stem = chord + TypeSize(kTypeVrte);
    const int upper = stem + TypeSize(kTypeStem);
    CursorRow(data, 0).SetCurrentRecord(upper + TypeSize(kTypeNote));
    std::uint8_t* tie = EmfInsertRecord(data, 0, TypeSize(kTypeTieb), kTypeTieb);
    ASSERT_NE(tie, nullptr);
    fld::SetU16(std::span(tie, static_cast<std::size_t>(TypeSize(kTypeTieb))), 16, 77);
    Set(upper, rec::note::kTies, 0xA0);
    NoteUnderPoint hit;
    hit.note = upper;
    const ScopedHook<ScoreObjectHooks> installed(ScoreObjectSlot(), &hit);

    EXPECT_EQ(EmfDeleteNoteAtPoint(data, At(110)), chord);
    EXPECT_EQ(Types(), (std::vector<int>{kTypeSbeg, kTypeVrte, kTypeStem, kTypeNote, kTypeSend}));
    EXPECT_EQ(Field(stem, rec::stem::kStemBits) >> 4, 1);
    EXPECT_EQ(Hooks().layout.repairedTies, std::vector<int>{77});
    EXPECT_EQ(Hooks().midi.renderedFrom, std::vector<int>{chord});
}

TEST_F(ChordsAtPointTest, TheRightButtonFlipsAndKeepsDurationDotsAndBeams) {
    const int chord = PutChord(100, 120);
    const int stem = chord + TypeSize(kTypeVrte);
    Set(stem, rec::stem::kStemBits, 0x10 | rec::stem::kStemUp);
    Set(stem, rec::stem::kDuration, 5);
    Set(stem, rec::stem::kDots, 1);
    Set(stem, rec::stem::kBeamCounts, 0x20);
    for (const int expected : {rec::stem::kStemDown, rec::stem::kStemUp}) {
        EXPECT_EQ(EmfChangeStemAtPoint(data, At(110), 3, 0, 0, kSelectNoteStem, 0, kSelectChord, kRightButton), chord);
        EXPECT_EQ(Field(stem, rec::stem::kStemBits), 0x10 | expected);
        EXPECT_EQ(Field(stem, rec::stem::kDuration), 5);
        EXPECT_EQ(Field(stem, rec::stem::kDots), 1);
        EXPECT_EQ(Field(stem, rec::stem::kBeamCounts), 0x20);
        EXPECT_NE(Field(stem, rec::hdr::kFlags) & rec::stem::kEditedByNoteEditor, 0);
    }
    // Without the right button the values change. A direction stays while the
    // new bits name one too; bits without a direction replace the low nibble.
    EmfChangeStemAtPoint(data, At(110), 3, 2, rec::stem::kStemDown, kSelectNoteStem, 0x11, kSelectChord, 0);
    EXPECT_EQ(Field(stem, rec::stem::kDuration), 3);
    EXPECT_EQ(Field(stem, rec::stem::kDots), 2);
    EXPECT_EQ(Field(stem, rec::stem::kStemBits), 0x10 | rec::stem::kStemUp);
    EXPECT_EQ(Field(stem, rec::stem::kBeamCounts), 0) << "an unflagged stem has no beams";
    EmfChangeStemAtPoint(data, At(110), 3, 2, rec::stem::kOwnFlags, kSelectNoteStem, 0x11, kSelectChord, 0);
    EXPECT_EQ(Field(stem, rec::stem::kStemBits), 0x10 | rec::stem::kOwnFlags);
    EXPECT_EQ(Field(stem, rec::stem::kBeamCounts), 0x11) << "a flagged stem takes the beam counts";
}

TEST_F(ChordsAtPointTest, ALeftBeamOnlyJoinsBackwardUnlessTheStemHasABeamRecord) {
    struct Case {
        bool hasBeam;
        std::size_t beamRecordsAfter;
    };
    for (const Case c : {Case{false, 1}, Case{true, 1}}) {
        SCOPED_TRACE(c.hasBeam);
        const int chord = PutChord(100, 120);
        const int stem = chord + TypeSize(kTypeVrte);
        Set(stem, rec::stem::kStemBits, 0x10 | rec::stem::kOwnFlags);
        if (c.hasBeam) {
            CursorRow(data, 0).SetCurrentRecord(stem + TypeSize(kTypeStem));
            ASSERT_NE(EmfInsertRecord(data, 0, TypeSize(kTypeBeam), kTypeBeam), nullptr);
        }
        EmfChangeStemAtPoint(data, At(110), 4, 0, rec::stem::kOwnFlags | rec::stem::kBeamFollows, kSelectNoteStem,
                             0x10, kSelectChord, kLeftButton);
        EXPECT_EQ(OffsetsOf(kTypeBeam).size() + OffsetsOf(kTypeBeaMember).size(), c.beamRecordsAfter);
        EXPECT_EQ(Field(stem, rec::stem::kBeamCounts), 0x10);
        CursorRow(data, 0).SetCurrentRecord(chord);
        ASSERT_NE(EmfDeleteRecordBytes(data, 0, Send() - chord), nullptr);
    }
}

TEST_F(ChordsAtPointTest, AMultiRestColumnChangesOnlyWhenEveryStaffHasIt) {
    const auto putRest = [&](int left) {
        const int chord = PutChord(left, left + 20, 0);
        Set(chord + TypeSize(kTypeVrte), rec::stem::kDuration, rec::stem::kMultiMeasureRest | 4);
        return chord;
    };
    const int upper = putRest(300);
    ASSERT_TRUE(OnStaff(1));
    PutChord(300, 320);
    ASSERT_TRUE(OnStaff(0));
    const std::int32_t point = At(310);
    EXPECT_EQ(EmfSetMultiRestColumn(data, point, rec::stem::kMultiMeasureRest | 6, 0), kFailed);
    EXPECT_EQ(EmfSetMultiRestColumn(data, point, 0, 1), kFailed);
    EXPECT_EQ(Field(upper + TypeSize(kTypeVrte), rec::stem::kDuration), rec::stem::kMultiMeasureRest | 4);

    ASSERT_TRUE(OnStaff(1));
    CursorRow(data, 0).SetCurrentRecord(OffsetsOf(kTypeVrte)[0]);
    ASSERT_NE(EmfDeleteRecordBytes(data, 0, Send() - OffsetsOf(kTypeVrte)[0]), nullptr);
    putRest(300);
    ASSERT_TRUE(OnStaff(0));
    EXPECT_EQ(EmfSetMultiRestColumn(data, point, rec::stem::kMultiMeasureRest | 6, 0), upper);
    EXPECT_EQ(Field(upper + TypeSize(kTypeVrte), rec::stem::kDuration), rec::stem::kMultiMeasureRest | 6);
    EXPECT_EQ(EmfDeleteStemAtPoint(data, point, rec::stem::kMultiMeasureRest | 6, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_TRUE(OffsetsOf(kTypeVrte).empty());
    ASSERT_TRUE(OnStaff(1));
    EXPECT_TRUE(OffsetsOf(kTypeVrte).empty());
}

}  // namespace
}  // namespace lyr::test
