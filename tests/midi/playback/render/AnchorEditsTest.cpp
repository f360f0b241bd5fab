// Moving and removing barline anchors, key signatures at a measure, and what
// the renderer keeps at an anchor: marks, grace marks and the copy's share.

#include <gtest/gtest.h>

#include "midi/playback/render/AnchorEdits.h"
#include "midi/playback/render/AnchorIds.h"
#include "midi/playback/render/MeasureClosing.h"
#include "midi/playback/render/SignaturesAndTempo.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "tests/midi/playback/render/RenderFixture.h"

namespace lyr::test {
namespace {

class AnchorEditsTest : public RenderTest {
protected:
    // Part 0 on the top staff: barlines at 0, 384, 768, 1152 in system 0.
    void SetUp() override {
        MakeParts(1);
        for (int measure = 0; measure < 4; ++measure) ids[measure] = Barline(0, 384 * measure);
    }
    // A note of the part at the tick, hung on the anchor before it.
    CMidiEvent* Note(std::int32_t tick, std::int32_t length) {
        CNoteEvent note(CNoteEvent::kOn, 0);
        note.SetAbsTime(tick);
        const MidiNode node = note.InsertNote(Part(0, 0), true, false, kNoNode, length, false, false);
        CMidiEvent* inserted = Part(0, 0).EventAt(node);
        const CScoreAnchor* before = nullptr;
        for (const CScoreAnchor* a = Part(0, 0).m_pFirstAnchor; a && a->GetAbsTime() <= tick; a = a->m_pNextAnchor)
            before = a;
        inserted->SetParent(const_cast<CScoreAnchor*>(before), false, true);
        return inserted;
    }
    std::uint16_t ids[4] = {};
};

TEST_F(AnchorEditsTest, AnAnchorMovedBackEndsTheNotesThatReachedPastIt) {
    CMidiEvent* longNote = Note(400, 300);   // 400 to 700, in the second measure
    CMidiEvent* shortNote = Note(400, 100);  // ends at 500
    ASSERT_EQ(ScoreMidi_MoveAnchor(H(), D(), 600, 0, 0, ids[2], true), 1);
    EXPECT_EQ(Tick(0, ids[2]), 600);
    EXPECT_EQ(Tick(0, ids[3]), 984);
    EXPECT_EQ(longNote->GetDuration(), 200);
    EXPECT_EQ(shortNote->GetDuration(), 100);
    EXPECT_EQ(Conductor().m_pFirstAnchor->m_pNextAnchor->m_pNextAnchor->GetAbsTime(), 600);  // the copy too
    // Never before tick 0.
    ASSERT_EQ(ScoreMidi_MoveAnchor(H(), D(), -50, 0, 0, ids[0], false), 1);
    EXPECT_EQ(Tick(0, ids[0]), 0);
    EXPECT_EQ(ScoreMidi_MoveAnchor(H(), D(), 10, 0, 0, 999, false), 0);
}

TEST_F(AnchorEditsTest, RemovingASystemsAnchorsTellsWhereTheyWere) {
    const std::uint16_t next = Barline(0, 2000, 1);
    RemovedSystem removed;
    ASSERT_EQ(ScoreMidi_RemoveSystemAnchors(H(), D(), 0, 0, 0, 0, removed, true), 1);
    EXPECT_EQ(removed.partBefore, kNoNode);
    EXPECT_EQ(removed.partAfter, ScoreMidi_AnchorNode(H(), D(), 0, 0, next));
    EXPECT_EQ(removed.tick, 2000);  // of what followed the system's last anchor
    EXPECT_EQ(Part(0, 0).m_nAnchorCount, 1);
    EXPECT_EQ(Conductor().m_nAnchorCount, 1);
    for (std::uint16_t id : ids) EXPECT_EQ(Tick(0, id), -1);
}

TEST_F(AnchorEditsTest, AKeyChangeOfALaterMeasureIsWrittenAtItsOpeningAnchorAndCopy) {
    SetMeter(0, ids[2], 4, 2, -3);
    EXPECT_EQ(ScoreMidi_CloseMeasure(H(), D(), 0, 0, ids[1], 0, 384, 0, nullptr), 384);
    std::int8_t sharps = 0;
    Part(0, 0).GetKeySignatureAt(&sharps, nullptr, 400);
    EXPECT_EQ(sharps, -3);
    Part(0, 0).GetKeySignatureAt(&sharps, nullptr, 300);
    EXPECT_EQ(sharps, 0);
    Conductor().GetKeySignatureAt(&sharps, nullptr, 400);
    EXPECT_EQ(sharps, -3);
    // The last anchor has none after it: no key there.
    EXPECT_EQ(ScoreMidi_SetKeySignature(H(), D(), 0, 0, ids[3], 5, false), 0);
}

TEST_F(AnchorEditsTest, MarksGoToTheAnchorAndTheCopyKeepsItsOwn) {
    const CScoreAnchor* copy = CopyOf(Part(0, 0), *AnchorById(&Part(0, 0), ids[1]), &Conductor());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ScoreMidi_SetAnchorMarks(H(), D(), 0, 0, ids[1], CScoreAnchor::kMarkReplay, 0), 1);
    const_cast<CScoreAnchor*>(copy)->SetMarkFlags(CScoreAnchor::kMarkReplay | CScoreAnchor::kMarkSegno);
    // The anchor's replay mark goes; the copy keeps its segno.
    EXPECT_EQ(ScoreMidi_SetAnchorMarks(H(), D(), 0, 0, ids[1], 0, 3), 1);
    EXPECT_EQ(copy->GetMarkFlags(), CScoreAnchor::kMarkSegno);
    EXPECT_EQ(copy->m_nMeasureCount, 3);
    EXPECT_EQ(ScoreMidi_SetAnchorMarks(H(), D(), 0, 0, ids[1], 255, 0), 0);
    EXPECT_EQ(copy->m_nMeasureCount, 3);
}

TEST_F(AnchorEditsTest, JumpMarksReachTheCopyWhereRepeatsAreDerived) {
    const CScoreAnchor* anchor = AnchorById(&Part(0, 0), ids[1]);
    const CScoreAnchor* copy = CopyOf(Part(0, 0), *anchor, &Conductor());
    ASSERT_NE(copy, nullptr);
    const int segnoFine = CScoreAnchor::kMarkSegno | CScoreAnchor::kMarkFine;
    ScoreMidi_SetAnchorMarks(H(), D(), 0, 0, ids[1], segnoFine | CScoreAnchor::kMarkReplay, 0);
    EXPECT_EQ(anchor->GetMarkFlags(), CScoreAnchor::kMarkReplay) << "the part's anchor keeps the replay mark only";
    EXPECT_EQ(copy->GetMarkFlags(), segnoFine | CScoreAnchor::kMarkReplay);
}

TEST_F(AnchorEditsTest, GraceMarksAndTheMarkedAnchorOfAMeasure) {
    // A second anchor at 384 (another staff's barline): the lead-in mark runs
    // along the anchors at one tick and stops at the first with a distance.
    const std::uint16_t same = Barline(0, 384, 0, 1);
    ASSERT_EQ(ScoreMidi_SetMark(H(), D(), 0, 0, ids[1], true, true), 1);
    EXPECT_EQ(ScoreMidi_GetMark(H(), D(), 0, 0, ids[1], true), 1);
    EXPECT_EQ(ScoreMidi_GetMark(H(), D(), 0, 0, same, true), 1);
    EXPECT_EQ(ScoreMidi_GetMark(H(), D(), 0, 0, ids[2], true), 0);
    EXPECT_EQ(ScoreMidi_GetMark(H(), D(), 0, 0, ids[1], false), 0);

    EXPECT_EQ(ScoreMidi_FindMarkedAnchor(H(), D(), 0, 0, ids[0]), 0);
    ScoreMidi_SetMark(H(), D(), 0, 0, ids[2], true, false);
    EXPECT_EQ(ScoreMidi_FindMarkedAnchor(H(), D(), 0, 0, ids[0]), ids[2]);
    EXPECT_EQ(ScoreMidi_FindMarkedAnchor(H(), D(), 0, 0, ids[3]), 0);
}

}  // namespace
}  // namespace lyr::test
