// Tracks and barline anchors: the conductor track of a new song, the copies
// of the top staff's barlines with their repeats and the passes of endings.

#include <gtest/gtest.h>

#include "midi/sequencer/MeasureTable.h"
#include "tests/midi/playback/render/RenderFixture.h"

namespace lyr::test {
namespace {

using BarlineAnchorsTest = RenderTest;

TEST_F(BarlineAnchorsTest, TheFirstPartMakesTheConductorTrackWithTempoAndCommonTime) {
    EXPECT_EQ(Song().CountTracks(), 0);
    MakeParts(2);
    EXPECT_EQ(Song().CountTracks(), 3);
    EXPECT_EQ(Song().m_header.m_wFormat, 1);
    EXPECT_EQ(Song().m_header.m_wDivision, 96);
    std::uint32_t tempo = 0;
    Song().GetTempoAt(tempo, 0);
    EXPECT_EQ(tempo, 500000u);
    EXPECT_EQ(TimeSignatures(), (std::vector<Signature>{{0, 4, 2}}));
    EXPECT_TRUE(Song().m_undoList.IsEmpty());
    EXPECT_NE(&Part(0, 1), &Part(0, 0));
    // Asking again makes nothing new.
    EXPECT_EQ(ScoreMidi_EnsureTrack(H(), D(), 0, 1), 1);
    EXPECT_EQ(Song().CountTracks(), 3);
}

TEST_F(BarlineAnchorsTest, OnlyTheTopStaffsBarlinesHaveCopiesAndTheCopyGoesBeforeTheOneItsPlaceHad) {
    MakeParts(2);
    const std::uint16_t top = Barline(0, 384);
    const std::uint16_t lower = Barline(1, 384);
    ASSERT_NE(top, 0);
    ASSERT_NE(lower, 0);
    EXPECT_EQ(Conductor().m_nAnchorCount, 1);
    const CScoreAnchor* copy = Conductor().m_pFirstAnchor;
    EXPECT_EQ(copy->GetAbsTime(), 384);
    EXPECT_EQ(copy->m_byStaff, 0);  // the copy's key names the part

    // A barline inserted before it in the system takes its ordinal; its copy
    // is bounded by the copy that ordinal had.
    Barline(0, 500);
    const std::uint16_t earlier = Barline(0, 100);
    ASSERT_NE(earlier, 0);
    std::vector<std::int32_t> ticks;
    for (const CScoreAnchor* a = Conductor().m_pFirstAnchor; a; a = a->m_pNextAnchor) ticks.push_back(a->GetAbsTime());
    EXPECT_EQ(ticks, (std::vector<std::int32_t>{100, 384, 500}));
}

struct PassesCase {
    const char* name;
    bool repeatOpen;
    int repeatCount;
    int firstEnding;
    std::uint32_t passes;
    std::uint8_t flags;
};

// Pass n is bit n - 1.
const PassesCase kPasses[] = {
    {"a repeat's start plays twice", true, 1, 1, 0b11, 0b101},
    {"the second ending of a repeat of two", false, 2, 2, 0b110, 0b100},
    {"no ending, no passes", true, 3, 0, 0, 0b001},
    {"a count of 255 from pass 31 stops at pass 32", false, 255, 31, 0xC0000000u, 0b100},
    {"from pass 32, one pass", false, 200, 32, 0x80000000u, 0b100},
    {"an ending past pass 32 has none", false, 1, 33, 0, 0b100},
};

TEST_F(BarlineAnchorsTest, PassesOfEndings) {
    MakeParts(1);
    for (const PassesCase& c : kPasses) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EndingPasses(c.firstEnding, c.repeatOpen ? std::max(c.repeatCount, 2) : c.repeatCount), c.passes);

        BarlineAnchor barline;
        barline.repeatOpen = c.repeatOpen;
        barline.repeatCount = c.repeatCount;
        barline.firstEnding = c.firstEnding;
        barline.tick = 384;
        const std::uint16_t id = ScoreMidi_AddEvent(H(), D(), barline);
        const CScoreAnchor* anchor = AnchorById(&Part(0, 0), id);
        ASSERT_NE(anchor, nullptr);
        const CScoreAnchor* copy = CopyOf(Part(0, 0), *anchor, &Conductor());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetEndingMask(), c.passes);
        EXPECT_EQ(copy->GetEndingFlags(), c.flags);

        // Set again through the barline's id: the same.
        ScoreMidi_SetAnchorRepeat(H(), D(), BarlineAnchor{}, id, false);
        EXPECT_EQ(copy->GetEndingMask(), 0u);
        EXPECT_EQ(ScoreMidi_SetAnchorRepeat(H(), D(), barline, id, false), 1);
        EXPECT_EQ(copy->GetEndingMask(), c.passes);
        ScoreMidi_DeleteAnchor(H(), D(), 0, 0, id, false);
        EXPECT_EQ(Conductor().m_nAnchorCount, 0);
    }
}

TEST_F(BarlineAnchorsTest, WithoutALinkNothingIsAdded) {
    MakeParts(1);
    MidiLink_SetLock(true);
    EXPECT_EQ(Barline(0, 0), 0);
    EXPECT_EQ(ScoreMidi_EnsureTrack(H(), D(), 0, 1), 0);
    MidiLink_SetLock(false);
    EXPECT_EQ(Part(0, 0).m_nAnchorCount, 0);
    EXPECT_EQ(Song().CountTracks(), 2);
}

}  // namespace
}  // namespace lyr::test
