// What the renderer reads back from the anchors: a system's tick in the
// score-part track, the signature before a barline, another part's clef and
// key, and the attributes kept at an anchor with their keep-as-is values.

#include <gtest/gtest.h>

#include "midi/playback/render/AnchorEdits.h"
#include "tests/midi/playback/render/RenderFixture.h"

namespace lyr::test {
namespace {

class AnchorQueriesTest : public RenderTest {
protected:
    // Parts 0 and 1: system 0 of page 0 at 0 and 384, system 1 at 768 and
    // 1152, page 1's system 0 at 1536.
    void SetUp() override {
        MakeParts(2);
        for (int part = 0; part < 2; ++part) {
            ids[part][0] = Barline(part, 0, 0);
            ids[part][1] = Barline(part, 384, 0);
            ids[part][2] = Barline(part, 768, 1);
            ids[part][3] = Barline(part, 1152, 1);
            ids[part][4] = Barline(part, 1536, 0, -1, 1);
        }
    }
    std::uint16_t ids[2][5] = {};
};

TEST_F(AnchorQueriesTest, TheTickOfASystemFromTheCopies) {
    struct Case {
        int system;
        int page;
        std::int32_t tick;
    };
    // At or after the place; past the last, the last copy's tick.
    const Case cases[] = {{0, 0, 0}, {1, 0, 768}, {2, 0, 1536}, {0, 1, 1536}, {5, 3, 1536}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "page " << c.page << " system " << c.system);
        EXPECT_EQ(ScoreMidi_FindAnchorTick(H(), D(), c.system, c.page, 0), c.tick);
    }
    EXPECT_EQ(ScoreMidi_FindAnchorTick(H(), D(), 0, 0, 3), 0);  // a score part without a track
}

TEST_F(AnchorQueriesTest, TheSignatureBeforeABarline) {
    SetMeter(0, ids[0][1], 3, 3);
    int beats = 0;
    int exponent = 0;
    std::int32_t tick = -1;
    ASSERT_EQ(ScoreMidi_GetPreviousState(H(), D(), 0, 0, ids[0][2], &beats, &exponent, &tick, false), 1);
    EXPECT_EQ(beats, 3);
    EXPECT_EQ(exponent, 3);
    EXPECT_EQ(tick, 384);
    ASSERT_EQ(ScoreMidi_GetPreviousState(H(), D(), 0, 0, ids[0][1], &beats, &exponent, &tick, true), 1);
    EXPECT_EQ(tick, 384);
    EXPECT_EQ(ScoreMidi_GetPreviousState(H(), D(), 0, 0, ids[0][0], &beats, &exponent, &tick, false), 0);
}

TEST_F(AnchorQueriesTest, AttributesKeepWhatTheChangeLeavesOut) {
    AnchorAttributeChange change;
    change.clef = 3;
    change.key = -2;
    change.beats = 6;
    change.exponent = 3;
    change.hairpinVoices = 5;
    change.crescendoText = 1;
    ASSERT_EQ(ScoreMidi_SetAnchorAttributes(H(), D(), 0, 0, ids[0][1], change), 1);
    ASSERT_EQ(ScoreMidi_SetAnchorAttributes(H(), D(), 0, 0, ids[0][1], AnchorAttributeChange{}), 1);
    change = {};
    change.beats = 2;  // without its exponent: kept
    change.crescendoText = 0;
    ScoreMidi_SetAnchorAttributes(H(), D(), 0, 0, ids[0][1], change);

    AnchorAttributes read;
    ASSERT_EQ(ScoreMidi_GetAnchorAttributes(H(), D(), 0, 0, ids[0][1], read), 1);
    EXPECT_EQ(read.clef, 3);
    EXPECT_EQ(read.key, -2);
    EXPECT_EQ(read.beats, 6);
    EXPECT_EQ(read.exponent, 3);
    EXPECT_EQ(read.hairpinVoices, 0);  // always set
    EXPECT_FALSE(read.crescendoText);
    // The copy takes clef, key and signature.
    const CScoreAnchor* copy = CopyOf(Part(0, 0), *AnchorById(&Part(0, 0), ids[0][1]), &Conductor());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<std::int8_t>(copy->m_byKeySig), -2);
    EXPECT_EQ(copy->m_byMeterNum, 6);
    EXPECT_EQ(ScoreMidi_SetAnchorAttributes(H(), D(), 0, 0, 999, change), 0);
}

TEST_F(AnchorQueriesTest, TheRunningStateComesBackWhole) {
    AnchorAttributeChange change;
    change.runningState = 0x0D;
    change.lastByte = 1;
    change.slurs.depths = {1, 0, 2, 0};
    change.slurs.stacks[0] = 25;
    change.slurs.stacks[8] = 30;
    change.slurs.stacks[9] = 40;
    ASSERT_EQ(ScoreMidi_SetAnchorAttributes(H(), D(), 0, 0, ids[0][1], change), 1);
    AnchorVoiceArrays arrays;
    arrays.first = {105, 0, 0, 50};
    arrays.second = {0x1A, 0, 0, 0};
    arrays.words = {-7, 0, 0, 300};
    arrays.bytes = {200, 0, 0, 3};
    arrays.lastByte = 1;
    ASSERT_EQ(ScoreMidi_SetAnchorArrays(H(), D(), 0, 0, ids[0][1], arrays), 1);

    AnchorAttributes read;
    ASSERT_EQ(ScoreMidi_GetAnchorAttributes(H(), D(), 0, 0, ids[0][1], read), 1);
    EXPECT_EQ(read.runningState, 0x0D);
    EXPECT_EQ(read.slurs.depths, change.slurs.depths);
    EXPECT_EQ(read.slurs.stacks, change.slurs.stacks);
    EXPECT_EQ(read.voices.first, arrays.first);
    EXPECT_EQ(read.voices.second, arrays.second);
    EXPECT_EQ(read.voices.words, arrays.words);
    EXPECT_EQ(read.voices.bytes, arrays.bytes);  // a byte comes back unsigned
    EXPECT_EQ(read.voices.lastByte, 1);
}

TEST_F(AnchorQueriesTest, AnotherPartsClefAndKeyInForce) {
    AnchorAttributeChange change;
    change.clef = 4;
    change.key = 1;
    ScoreMidi_SetAnchorAttributes(H(), D(), 0, 1, ids[1][1], change);
    int clef = -1;
    int key = -1;
    ASSERT_EQ(ScoreMidi_GetClefKeyAt(H(), D(), 0, 0, 1, ids[0][1], 100, &clef, &key), 1);
    EXPECT_EQ(clef, 4);
    EXPECT_EQ(key, 1);
    ASSERT_EQ(ScoreMidi_GetClefKeyAt(H(), D(), 0, 0, 1, ids[0][0], 383, &clef, &key), 1);
    EXPECT_NE(clef, 4);
    EXPECT_EQ(ScoreMidi_GetClefKeyAt(H(), D(), 0, 0, 0, ids[0][1], 0, &clef, &key), 0);  // the same part
}

TEST_F(AnchorQueriesTest, RecordOffsetsMoveAlongTheirSystem) {
    AnchorKey key;
    ASSERT_EQ(ScoreMidi_SetAnchorRecordOffset(H(), D(), 40, 0, 0, ids[0][0]), 1);
    ScoreMidi_GetAnchorKey(H(), D(), 0, 0, ids[0][1], key);
    EXPECT_EQ(key.recordOffset, 40);  // moved with the first of its system
    EXPECT_EQ(key.system, 0);
    ScoreMidi_GetAnchorKey(H(), D(), 0, 0, ids[0][2], key);
    EXPECT_EQ(key.recordOffset, 0);  // another system
    EXPECT_EQ(key.system, 1);

    // The top staff's copies in the staff track move with them (a full
    // rendering makes them with the offsets of the day); part 1's never
    // touch them.
    auto copyOffset = [&](int n) {
        CMidiTrack& part = Part(0, 0);
        const CScoreAnchor* copy =
            CopyOf(part, *AnchorById(&part, ids[0][n]), StaffTrackOf(link.Linked(), 0));
        return copy ? copy->GetAbsScoreOffset() : -1;
    };
    EXPECT_EQ(copyOffset(0), 40);
    EXPECT_EQ(copyOffset(1), 40);
    EXPECT_EQ(copyOffset(2), 0);
    ASSERT_EQ(ScoreMidi_SetAnchorRecordOffset(H(), D(), 90, 0, 1, ids[1][0]), 1);
    EXPECT_EQ(copyOffset(0), 40);
}

}  // namespace
}  // namespace lyr::test
