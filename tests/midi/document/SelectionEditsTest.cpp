// The edits over the song's selection: velocity and length of the selected
// notes scaled, their channel set, the selection deleted and taken back.

#include <gtest/gtest.h>

#include "tests/midi/document/SongEditFixture.h"

namespace lyr::test {
namespace {

// Checks what edits over a selection do to a track's events and to the undo list. Notes are put
// into track 1, usually already selected, one edit of the song runs over them, and the track is
// read back as text such as 60:0-96, with velocity, channel, node or selection state read from the
// events themselves. A note is two events, the note-on and its m_pPartner, and several checks look
// at both. Each case starts from a new document, so event pointers hold only within their case.
class SelectionEditsTest : public SongEditFixture {
public:
    CNoteEvent* Selected(std::uint8_t pitch, std::int32_t on, std::int32_t off, std::uint8_t velocity = 100) {
        CNoteEvent* note = AddNote(Track(), pitch, on, off, 0, velocity);
        note->SetSelected(true, false, nullptr);
        return note;
    }
};

TEST_F(SelectionEditsTest, VelocityAndDuration) {
    struct Case {
        const char* name;
        std::int32_t on, off;
        std::uint8_t velocity;
        // The anchor is the point that stays put when the length changes: 0 the start, 1 the
        // centre, 2 the end. Half of 0-96 is 48 ticks, giving 0-48, 24-72 or 48-96.
        int velocityPercent, durationPercent, anchor;
        bool snap;
        std::string note;
        std::uint8_t newVelocity;
    };
    // Velocity 100 at 200 percent would be 200 and stops at 127; 1 percent of 50 ticks still
    // leaves 1 tick, or a step of 24 with snap. In the last row 400-500 grows to 400-550. Its
    // measure starts at 384, so the ends go to 384 + 24 = 408 and 384 + 168 = 552.
    const Case cases[] = {
        {"200 percent is at most 127", 0, 96, 100, 200, 100, 0, false, "60:0-96", 127},
        {"1 percent is at least 1", 0, 96, 50, 1, 100, 0, false, "60:0-96", 1},
        {"half the length about the end", 0, 96, 100, 100, 50, 2, false, "60:48-96", 100},
        {"half the length about the centre", 0, 96, 100, 100, 50, 1, false, "60:24-72", 100},
        {"half the length about the start", 0, 96, 100, 100, 50, 0, false, "60:0-48", 100},
        {"1 percent leaves one tick", 0, 50, 100, 100, 1, 0, false, "60:0-1", 100},
        {"1 percent with snap leaves one step", 0, 50, 100, 100, 1, 0, true, "60:0-24", 100},
        {"snapped ends go to the grid of their measure", 400, 500, 100, 100, 150, 0, true, "60:408-552", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp once before this body. Running it again
        // replaces the document, so no row sees the notes or undo steps of the row before.
        SetUp();
        CNoteEvent* note = Selected(60, c.on, c.off, c.velocity);
        EXPECT_EQ(Song().ApplyVelocityDuration(true, nullptr, c.velocityPercent, c.durationPercent, c.anchor, c.snap), 1);
        EXPECT_EQ(Notes(Track()), std::vector<std::string>{c.note});
        EXPECT_EQ(note->GetVelocity(), c.newVelocity);
        EXPECT_EQ(note->m_pPartner->GetVelocity(), c.newVelocity);
        EXPECT_TRUE(InTimeOrder(Track()));
        // One undo step.
        EXPECT_TRUE(Undo());
        EXPECT_EQ(Notes(Track()), std::vector<std::string>{"60:" + std::to_string(c.on) + "-" + std::to_string(c.off)});
        EXPECT_EQ(note->GetVelocity(), c.velocity);
        TearDown();
    }
}

TEST_F(SelectionEditsTest, SelectionEdits) {
    RunEach<SelectionEditsTest>(*this, {
        {"deleting the selection and undoing restores the notes at their nodes, selecting nothing",
         [](SelectionEditsTest& t) {
             CNoteEvent* kept = t.AddNote(t.Track(), 62, 0, 480);
             CNoteEvent* first = t.Selected(60, 96, 192);
             CNoteEvent* second = t.Selected(64, 192, 288);
             // Taken before the deletion, because the checks after the undo compare against them
             // through the same pointers: the undo has to bring back these very events, each at
             // its old node.
             const MidiNode nodes[] = {first->m_nNode, first->m_pPartner->m_nNode, second->m_nNode,
                                       second->m_pPartner->m_nNode};
             // Two notes go and the answer is 1, so it tells that something was deleted and does
             // not count notes.
             EXPECT_EQ(t.Song().DeleteSelection(true), 1);
             EXPECT_EQ(Notes(t.Track()), (std::vector<std::string>{"62:0-480"}));
             EXPECT_TRUE(t.Song().m_selection.IsEmpty());
             // A note counts once here although it is two events: one note is left now, and three
             // are counted after the undo.
             EXPECT_EQ(t.Track().CountChannelObjects(0, true), 1);
             EXPECT_TRUE(t.Undo());
             EXPECT_EQ(Notes(t.Track()), (std::vector<std::string>{"62:0-480", "60:96-192", "64:192-288"}));
             EXPECT_EQ(first->m_nNode, nodes[0]);
             EXPECT_EQ(first->m_pPartner->m_nNode, nodes[1]);
             EXPECT_EQ(second->m_nNode, nodes[2]);
             EXPECT_EQ(second->m_pPartner->m_nNode, nodes[3]);
             EXPECT_TRUE(t.Song().m_selection.IsEmpty());
             EXPECT_EQ(t.Track().CountChannelObjects(0, true), 3);
             EXPECT_EQ(kept->m_pPartner->GetAbsTime(), 480);
         }},
        {"deleting without undo frees what it removes",
         [](SelectionEditsTest& t) {
             t.doc->m_bUndoOn = false;
             t.Selected(60, 96, 192);
             // Starts before the first note ends, so the halves of the two notes alternate in the
             // list: on 96, on 150, off 192, off 288.
             t.Selected(64, 150, 288);
             EXPECT_EQ(t.Song().DeleteSelection(true), 1);
             EXPECT_TRUE(Notes(t.Track()).empty());
             EXPECT_EQ(t.Song().DeleteSelection(true), 0) << "nothing selected";
         }},
        {"the channel of the selected notes, both halves",
         [](SelectionEditsTest& t) {
             CNoteEvent* note = t.Selected(60, 0, 96);
             // The channel is given counting from 1 and stored counting from 0, so 5 is read back
             // as 4.
             t.Song().SetChannelOfSelection(true, nullptr, 5);
             EXPECT_EQ(note->GetChannel(), 4);
             EXPECT_EQ(note->m_pPartner->GetChannel(), 4);
             EXPECT_EQ(t.Track().CountChannelObjects(4, true), 1);
             // The track's count per channel has to follow the change, leaving nothing on channel
             // 0.
             EXPECT_EQ(t.Track().CountChannelObjects(0, true), 0);
         }},
        {"a selected note-off whose note-on is not selected keeps its channel",
         [](SelectionEditsTest& t) {
             CNoteEvent* note = t.AddNote(t.Track(), 60, 0, 96);
             // The qualified call bypasses CNoteEvent's own SetSelected, so that only the note-off
             // is selected and its note-on is not.
             note->m_pPartner->CChannelEvent::SetSelected(true, false, nullptr);
             t.Song().SetChannelOfSelection(true, nullptr, 5);
             EXPECT_EQ(note->GetChannel(), 0);
             EXPECT_EQ(note->m_pPartner->GetChannel(), 0);
         }},
        {"selecting tracks selects their objects of the channels asked, and nothing else",
         [](SelectionEditsTest& t) {
             CNoteEvent* other = t.Selected(60, 0, 96);
             CMidiTrack& second = *t.Song().GetTrack(t.Song().AddTrack(true, 127, false, false));
             // Counted from 0, so the new track is the third, after tracks 0 and 1.
             ASSERT_EQ(t.Song().GetNthTrackObject(2), &second);
             EXPECT_EQ(t.Song().GetNthTrackObject(3), nullptr);
             CNoteEvent* low = t.AddNote(second, 40, 0, 96, 0);
             CNoteEvent* high = t.AddNote(second, 80, 0, 96, 3);
             // The last argument is a mask with one bit per channel. Bit 3 takes the note on
             // channel 3 and leaves the one on channel 0.
             t.Song().SelectTracks(2, 2, 1u << 3);
             EXPECT_FALSE(other->IsSelected());
             EXPECT_FALSE(low->IsSelected());
             EXPECT_TRUE(high->IsSelected());
             EXPECT_TRUE(high->m_pPartner->IsSelected());
             // The selection counts events, not notes: the two halves of the one high note make 2.
             EXPECT_EQ(t.Song().m_selection.Count(), 2u);
         }},
        {"collapsing the selection keeps its start and deselects everything",
         [](SelectionEditsTest& t) {
             t.Selected(60, 0, 96);
             t.doc->SetTimeRange(48, 480);
             t.Song().CollapseSelection(true, nullptr);
             std::int32_t start = 0;
             std::int32_t end = 0;
             t.doc->GetTimeRange(start, end);
             EXPECT_EQ(start, 48);
             EXPECT_EQ(end, 48);
             EXPECT_TRUE(t.Song().m_selection.IsEmpty());
         }},
    });
}

}  // namespace
}  // namespace lyr::test
