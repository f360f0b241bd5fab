#include <gtest/gtest.h>

#include <vector>

#include "store/blocks/PageScale.h"
#include "store/edits/GraceChords.h"
#include "tests/store/edits/NoteInputFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class GraceChordsTest : public NoteInputFixture {
protected:
    void SetUp() override {
        NoteInputFixture::SetUp();
        if (HasFatalFailure()) return;
        m_chord = PutChordRecord(396, 404);
        PutStem(396, 10, 404, 30, kUp, {132});
    }
    int Grace(int x, int y, int flags, int noteFlag = 1, int beamCounts = 0) {
        return EmfPutGraceNoteAtPoint(data, Pt(x, y), 6, 0, flags, beamCounts, noteFlag);
    }

    int m_chord = -1;
};

TEST_F(GraceChordsTest, AGraceNoteMakesAGraceChordInFrontOfTheChord) {
    RecordingHooksScope& hooks = Hooks();
    hooks.layout.viewEditOption = true;
    const int grace = Grace(390, 20, kUp | kOwn);
    ASSERT_EQ(grace, m_chord) << "in front of the chord";
    EXPECT_EQ(Types(), (std::vector<int>{kTypeSbeg, kTypeGrcn, kTypeVrte, kTypeSend}));
    const int snap = SnapDistance();
    EXPECT_EQ(Box(grace).left, 390 - snap);
    EXPECT_EQ(Field(grace, rec::vrte::kStemCount), 1);
    const int stem = StemsOf(grace).front();
    EXPECT_EQ(stem, grace + 24);
    EXPECT_EQ(Field(stem, rec::stem::kDuration), 6);
    EXPECT_EQ(Field(stem, rec::stem::kStemBits), 0x10 | kUp | kOwn);
    EXPECT_EQ(Field(stem, rec::hdr::kFlags) & rec::stem::kEditedByNoteEditor, rec::stem::kEditedByNoteEditor);
    EXPECT_EQ(VoiceCount(0), 1);
    const int note = NotesOf(stem).front();
    EXPECT_EQ(Field(note, rec::note::kStep), 132);
    EXPECT_EQ(Field(note, rec::note::kVelocity), 85);
    EXPECT_EQ(Field(note, rec::note::kVelocity2), 85);
    EXPECT_EQ(Field(note, rec::note::kOptions), 0) << "grace notes do not take the view option";
    EXPECT_EQ(Field(note, rec::note::kHead), rec::note::kHeadLeft);
    EXPECT_EQ(hooks.midi.renderedFrom, std::vector<int>{grace});
}

TEST_F(GraceChordsTest, APointOnAGraceChordAddsAStemToIt) {
    const int grace = Grace(390, 20, kUp);
    ASSERT_NE(grace, kFailed);
    EXPECT_EQ(Grace(390, 10, kUp), grace) << "higher: its stem goes first";
    EXPECT_EQ(Grace(392, 40, kDown), grace);
    EXPECT_EQ(StemSteps(grace), (std::vector<int>{134, 132, 128}));
    EXPECT_EQ(Field(grace, rec::vrte::kStemCount), 3);
    EXPECT_EQ(OffsetsOf(kTypeGrcn).size(), 1u);
    EXPECT_EQ(VoiceCount(0), 3);
}

TEST_F(GraceChordsTest, AFlaggedGraceStemGetsABeamAndARestNoNote) {
    const int grace = Grace(390, 20, kUp | kBeamed, 1, 0x11);
    ASSERT_NE(grace, kFailed);
    const int stem = StemsOf(grace).front();
    EXPECT_EQ(Field(stem, rec::stem::kBeamCounts), 0x11);
    ASSERT_EQ(OffsetsOf(kTypeBeam), std::vector<int>{stem + 36});
    EXPECT_EQ(Box(stem + 36), (CShortRect{386, 20, 444, 20}));
    EXPECT_EQ(NotesOf(stem).size(), 1u);

    const int rest = Grace(390, 30, 0, 0);
    ASSERT_EQ(rest, grace);
    const int restStem = StemsOf(grace).back();
    EXPECT_TRUE(NotesOf(restStem).empty());
    EXPECT_EQ(Box(restStem), (CShortRect{386, 26, 394, 34}));
}

TEST_F(GraceChordsTest, RefusalsChangeNothing) {
    ASSERT_NE(Grace(390, 20, kUp), kFailed);
    PutBarline(600);
    const std::vector<std::uint8_t> before = Bytes();
    EXPECT_EQ(Grace(390, 20, kUp), kFailed) << "the pitch its up stem holds";
    EXPECT_EQ(Grace(390, 10, kOwn), kFailed) << "stem bits without a direction";
    EXPECT_EQ(Grace(500, 20, kUp), kFailed) << "a barline, not a chord, follows";
    EXPECT_EQ(Grace(kSend + 50, 20, kUp), kFailed) << "past the system end";
    EXPECT_EQ(Bytes(), before);
}

}  // namespace
}  // namespace lyr::test
