// Barline anchors named by 16-bit ids: a part track longer than 16-bit nodes
// reach still finds every barline's anchor, and a freed id is handed out again.

#include <gtest/gtest.h>

#include "midi/playback/render/AnchorEdits.h"
#include "midi/playback/render/AnchorIds.h"
#include "tests/midi/playback/render/RenderFixture.h"

namespace lyr::test {
namespace {

using AnchorIdsTest = RenderTest;

TEST_F(AnchorIdsTest, APartTrackOf70000ObjectsStillFindsEveryBarlinesAnchor) {
    MakeParts(1);
    CMidiTrack& track = Part(0, 0);
    const MidiNode end = track.m_objects.Tail();
    CMetaEvent text(CMetaEvent::kLyric, 0, nullptr);
    for (int i = 0; i < 70000; ++i) ASSERT_TRUE(text.AddToTrack(track, false, end));

    std::vector<std::uint16_t> ids;
    for (int measure = 0; measure < 8; ++measure) ids.push_back(Barline(0, 384 * measure, measure / 4));
    for (int measure = 0; measure < 8; ++measure) {
        const std::uint16_t id = ids[static_cast<std::size_t>(measure)];
        ASSERT_NE(id, 0);
        const MidiNode node = ScoreMidi_AnchorNode(H(), D(), 0, 0, id);
        EXPECT_GT(node.Index(), 0xFFFFu);  // a node the record's 16 bits cannot hold
        const CScoreAnchor* anchor = AsScoreAnchor(track.EventAt(node));
        ASSERT_NE(anchor, nullptr);
        EXPECT_EQ(anchor->m_wAnchorId, id);
        EXPECT_EQ(Tick(0, id), 384 * measure) << "measure " << measure;
    }

    // A removed barline's id names nothing; the next barline gets it again.
    EXPECT_EQ(ScoreMidi_DeleteAnchor(H(), D(), 0, 0, ids[5], false), 1);
    EXPECT_EQ(Tick(0, ids[5]), -1);
    EXPECT_EQ(ScoreMidi_AnchorNode(H(), D(), 0, 0, ids[5]), kNoNode);
    EXPECT_EQ(Barline(0, 384 * 9, 2), ids[5]);
    EXPECT_EQ(Tick(0, ids[5]), 384 * 9);
}

TEST_F(AnchorIdsTest, IdsNameNothingWithoutLinkTrackOrAnchor) {
    MakeParts(1);
    const std::uint16_t id = Barline(0, 0);
    ASSERT_NE(id, 0);
    EXPECT_EQ(ScoreMidi_AnchorNode(H(), D(), 0, 1, id), kNoNode);      // no such part
    EXPECT_EQ(ScoreMidi_AnchorNode(H(), D(), 0, 0, 0), kNoNode);       // none
    EXPECT_EQ(ScoreMidi_AnchorNode(H(), D(), 0, 0, 0xFFFF), kNoNode);  // the records' "none"
    EXPECT_EQ(ScoreMidi_AnchorNode(H(), D(), 0, 0, id + 1), kNoNode);
    MidiLink_SetLock(true);
    EXPECT_EQ(ScoreMidi_AnchorNode(H(), D(), 0, 0, id), kNoNode);
    EXPECT_EQ(Tick(0, id), -1);
    MidiLink_SetLock(false);
    EXPECT_NE(ScoreMidi_AnchorNode(H(), D(), 0, 0, id), kNoNode);
}

}  // namespace
}  // namespace lyr::test
