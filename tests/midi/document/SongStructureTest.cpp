// The song's shape: a new song, tracks added and deleted (and taken back),
// ranges transposed, shifted and cleared, a meter change's measures; and the
// sequencer's hooks the document answers for these edits.

#include <gtest/gtest.h>

#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "tests/midi/document/SongEditFixture.h"

namespace lyr::test {
namespace {

// Checks edits that change the song's tracks, time ranges, tempo and meter, and the calls by which
// the sequencer reaches the document during such edits. The first test runs each edit on a new
// document, compares the track table, the notes or the measures with the expected state, and in
// most cases steps back with Undo and sometimes forward with Redo. The second test keeps one
// document throughout, so its steps depend on the notes and selection left by the steps before.
constexpr std::uint32_t kAll = CTrackCursor::kAllObjects;
// Given as the end of a range, this leaves the range open, so that it reaches to the end of the
// song.
constexpr std::int32_t kEnd = CMidiEvent::kNoTime;

class SongStructureTest : public SongEditFixture {
public:
    // Tracks of the main table as "number/display", empty entries left out.
    std::vector<std::string> TrackTable() {
        std::vector<std::string> tracks;
        // The table is indexed by track number and keeps null entries for numbers not in use. The
        // display number counts only the tracks that exist, which is why the two can differ.
        for (const CMidiTrack* track : Song().m_tracks) {
            if (track) tracks.push_back(std::to_string(track->m_nNumber) + "/" + std::to_string(track->m_nDisplayNumber));
        }
        return tracks;
    }
    // The tempo at the song's start in microseconds for a quarter note, as MIDI stores it: 500000
    // is 60,000,000 / 120. It stays 0 if the song sets nothing.
    std::uint32_t Tempo() {
        std::uint32_t tempo = 0;
        Song().GetTempoAt(tempo, 0);
        return tempo;
    }
};

TEST_F(SongStructureTest, StructureEdits) {
    RunEach<SongStructureTest>(*this, {
        {"a new song: two tracks, format 1, 120 a minute in 4/4, 10,000 ticks, nothing to undo",
         [](SongStructureTest& t) {
             EXPECT_EQ(t.TrackTable(), (std::vector<std::string>{"0/0", "1/1"}));
             EXPECT_EQ(t.Song().m_header.m_wFormat, 1);
             EXPECT_EQ(t.Song().m_header.m_wTrackCount, 2);
             EXPECT_NE(t.Track(0).m_wFlags & CMidiTrack::kTempoTrack, 0);
             ASSERT_EQ(t.Track(1).m_objects.Count(), 1u);
             // A new track is not empty: its single event is the End of Track.
             EXPECT_TRUE(t.Track(1).EventAt(t.Track(1).m_objects.Head())->IsEndOfTrackMeta());
             EXPECT_EQ(t.Tempo(), 500000u);
             std::uint8_t numerator = 0;
             std::uint8_t power = 0;
             t.Song().GetTimeSignatureAt(&numerator, &power, nullptr, nullptr, 0);
             EXPECT_EQ(numerator, 4);
             // The denominator is stored as a power of two, so 2 stands for quarters.
             EXPECT_EQ(power, 2);
             EXPECT_EQ(t.doc->m_nSongLength, 10000);
             EXPECT_TRUE(t.Song().m_undoList.IsEmpty());
         }},
        {"a track put into a hole takes its slot and the display numbers after it move up",
         [](SongStructureTest& t) {
             // Numbers 2 and 3 stay unused, so track 4 is the third track and gets display number
             // 2.
             EXPECT_EQ(t.Song().AddTrack(true, 4, true, true), 4);
             EXPECT_EQ(t.TrackTable(), (std::vector<std::string>{"0/0", "1/1", "4/2"}));
             EXPECT_EQ(t.Song().AddTrack(true, 3, true, true), 3);
             EXPECT_EQ(t.TrackTable(), (std::vector<std::string>{"0/0", "1/1", "3/2", "4/3"}));
             EXPECT_EQ(t.Song().AddTrack(true, 1, true, true), 1) << "an existing track is answered";
             // 127 is beyond the tracks in use, and the new track gets the next number after the
             // last one, 4 + 1.
             EXPECT_EQ(t.Song().AddTrack(true, 127, true, true), 5);
             EXPECT_TRUE(t.Undo());
             // Two undos take back tracks 5 and 3. Asking for the existing track 1 in between
             // therefore left no undo step of its own.
             EXPECT_TRUE(t.Undo());
             EXPECT_EQ(t.TrackTable(), (std::vector<std::string>{"0/0", "1/1", "4/2"}));
             EXPECT_TRUE(t.Redo());
             EXPECT_EQ(t.TrackTable(), (std::vector<std::string>{"0/0", "1/1", "3/2", "4/3"}));
             ASSERT_EQ(t.Track(3).m_objects.Count(), 1u) << "with its End of Track again";
         }},
        {"a deleted track comes back with its events at their nodes",
         [](SongStructureTest& t) {
             t.AddNote(t.Track(), 60, 0, 96);
             t.AddNote(t.Track(), 64, 48, 480, 2);
             std::vector<MidiNode> nodes;
             MidiNode pos = t.Track().m_objects.Head();
             // StepEvent moves pos on to the next node, so here keeps the node of the event just
             // read. The walk ends when no event comes back, and it includes the End of Track.
             for (MidiNode here = pos; t.Track().StepEvent(pos, true); here = pos) nodes.push_back(here);
             const std::vector<std::string> notes = Notes(t.Track());
             EXPECT_EQ(t.Song().DeleteTrack(1, true, true), 1);
             EXPECT_EQ(t.TrackTable(), (std::vector<std::string>{"0/0"}));
             EXPECT_EQ(t.Song().m_channelUse.m_nMask, 0u) << "the song lets go of its channels";
             // The slot is already empty, so a second deletion answers kNoTrack.
             EXPECT_EQ(t.Song().DeleteTrack(1, true, true), CMidiSong::kNoTrack);
             EXPECT_TRUE(t.Undo());
             // Track() dereferences what GetTrack returns, so the test has to stop here if the
             // track did not come back.
             ASSERT_TRUE(t.Song().GetTrack(1));
             EXPECT_EQ(Notes(t.Track()), notes);
             std::vector<MidiNode> restored;
             pos = t.Track().m_objects.Head();
             for (MidiNode here = pos; t.Track().StepEvent(pos, true); here = pos) restored.push_back(here);
             EXPECT_EQ(restored, nodes);
             EXPECT_EQ(t.Track().CountChannelObjects(2, true), 1);
             EXPECT_TRUE(t.Redo());
             EXPECT_EQ(t.TrackTable(), (std::vector<std::string>{"0/0"}));
         }},
        {"transposing keeps pitches within 12 to 108",
         [](SongStructureTest& t) {
             t.AddNote(t.Track(), 100, 0, 96);
             t.AddNote(t.Track(), 20, 96, 192);
             t.Song().TransposeAndShift(12, 0, 1, 1, kAll, 0, kEnd, false);
             EXPECT_EQ(Notes(t.Track()), (std::vector<std::string>{"108:0-96", "32:96-192"}));
             // Limits apply to each call: 100 + 12 has already stopped at 108, and + 20 keeps it
             // there while 32 goes to 52. The next call starts from these, so 108 - 60 is 48, and
             // 52 - 60 stops at 12.
             t.Song().TransposeAndShift(20, 0, 1, 1, kAll, 0, kEnd, false);
             EXPECT_EQ(Notes(t.Track()), (std::vector<std::string>{"108:0-96", "52:96-192"}));
             t.Song().TransposeAndShift(-60, 0, 1, 1, kAll, 0, kEnd, false);
             EXPECT_EQ(Notes(t.Track()), (std::vector<std::string>{"48:0-96", "12:96-192"}));
             EXPECT_TRUE(t.Undo());
             EXPECT_EQ(Notes(t.Track()), (std::vector<std::string>{"108:0-96", "52:96-192"}));
         }},
        {"shifting a range moves what lies in it once, cutting a note that crosses its start",
         [](SongStructureTest& t) {
             t.AddNote(t.Track(), 60, 900, 1000);
             t.AddNote(t.Track(), 62, 1000, 1100);
             t.AddNote(t.Track(), 64, 1100, 1200);
             t.AddNote(t.Track(), 65, 1900, 2000);
             t.AddNote(t.Track(), 67, 2000, 2100);
             // The note at 900 is cut to end at 960. The one at 1900 has only its start in the
             // range, so the start moves to 1996 and the end stays at 2000. A note moved from 1000
             // to 1096 still lies in the range and must not be moved a second time.
             t.Song().TransposeAndShift(0, 96, 1, 1, kAll, 960, 1920, false);
             EXPECT_EQ(Notes(t.Track()), (std::vector<std::string>{"60:900-960", "62:1096-1196", "64:1196-1296",
                                                                   "65:1996-2000", "67:2000-2100"}));
             EXPECT_TRUE(InTimeOrder(t.Track()));
             EXPECT_TRUE(t.Undo());
             EXPECT_EQ(Notes(t.Track()), (std::vector<std::string>{"60:900-1000", "62:1000-1100", "64:1100-1200",
                                                                   "65:1900-2000", "67:2000-2100"}));
             EXPECT_TRUE(InTimeOrder(t.Track()));
             // Earlier: a note crossing the end is cut there.
             t.Song().TransposeAndShift(0, -96, 1, 1, kAll, 960, 1920, false);
             // The first note starts before the range and stays at 900, but its end at 1000 lies
             // inside and moves to 904. The one at 1900 moves to 1804 and is cut at 1920, the
             // range's end.
             EXPECT_EQ(Notes(t.Track()), (std::vector<std::string>{"60:900-904", "62:904-1004", "64:1004-1104",
                                                                   "65:1804-1920", "67:2000-2100"}));
             EXPECT_TRUE(InTimeOrder(t.Track()));
         }},
        {"clearing a range removes what lies in it and cuts the notes crossing its borders",
         [](SongStructureTest& t) {
             t.AddNote(t.Track(), 60, 900, 1000);
             t.AddNote(t.Track(), 62, 1000, 1100);
             t.AddNote(t.Track(), 64, 1900, 2000);
             t.AddNote(t.Track(), 65, 0, 96);
             // A note that crosses the start keeps the part before 960, and one that crosses the
             // end keeps the part from 1920 on.
             t.Song().DeleteRange(1, 1, kAll, 960, 1920, true);
             EXPECT_EQ(Notes(t.Track()), (std::vector<std::string>{"65:0-96", "60:900-960", "64:1920-2000"}));
             EXPECT_TRUE(InTimeOrder(t.Track()));
             EXPECT_TRUE(t.Undo());
             std::vector<std::string> notes = Notes(t.Track());
             // Sorted as text, so that the comparison does not depend on the order of the events
             // in the list.
             std::sort(notes.begin(), notes.end());
             EXPECT_EQ(notes, (std::vector<std::string>{"60:900-1000", "62:1000-1100", "64:1900-2000", "65:0-96"}));
             // To the end of time the crossing notes go too.
             t.Song().DeleteRange(1, 1, kAll, 960, kEnd, true);
             // Only the note that ended at 96, before the range, is left; the note from 900 is
             // removed whole and not cut at 960.
             EXPECT_EQ(Notes(t.Track()), (std::vector<std::string>{"65:0-96"}));
         }},
        {"a 3/4 meter at measure 5 rebuilds the measures from there",
         [](SongStructureTest& t) {
             // Measures count from 0 here, so measure 5 starts at 5 * 384 = 1920. A 3/4 measure is
             // three quarters of 96 ticks, 288.
             t.Song().SetTimeSignatureAt(3, 2, 0, 8, 5 * 384);
             const CMeasureTable& measures = t.doc->m_MeasureTable;
             // The loops below read measures up to index 7, so the table must hold at least 8.
             ASSERT_GT(measures.GetCount(), 7);
             for (int m = 0; m < 5; ++m) EXPECT_EQ(measures.GetMeasureLength(m), 384) << m;
             EXPECT_EQ(measures.GetMeasureStart(5), 1920);
             for (int m = 5; m < 8; ++m) EXPECT_EQ(measures.GetMeasureLength(m), 288) << m;
             // Taken back, the measures follow.
             EXPECT_TRUE(t.Undo());
             // The reference still shows the document's own table, and the test does not rebuild
             // it: the undo has to do that.
             EXPECT_EQ(measures.GetMeasureLength(6), 384);
         }},
    });
}

// The hooks the sequencer calls the document through for these edits.
TEST_F(SongStructureTest, TheDocumentAnswersTheSequencersEditHooks) {
    MidiSequencerHooks& calls = MidiCalls();
    // SetUp made this document the current one, so the sequencer's hooks must be this same object.
    ASSERT_EQ(&calls, static_cast<MidiSequencerHooks*>(doc.get()));

    // The tempo setter's group reaches the undo list: Undo takes it back.
    Song().SetTempoAt(400000, 0, true, true, kEndNode, true, 0);
    EXPECT_EQ(Tempo(), 400000u);
    EXPECT_TRUE(Undo());
    EXPECT_EQ(Tempo(), 500000u);

    // A note inserted with selection deselects the others through the document.
    CNoteEvent* first = AddNote(Track(), 60, 0, 96);
    first->SetSelected(true, false, nullptr);
    CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
    note.SetAbsTime(192);
    // Unlike AddNote, this passes true for the next to last argument, which selects the new note.
    const MidiNode node = note.InsertNote(Track(), true, false, kEndNode, 96, true, false);
    ASSERT_TRUE(node);
    EXPECT_FALSE(first->IsSelected());
    EXPECT_TRUE(Track().EventAt(node)->IsSelected());

    // The song takes a time selection: the objects inside it are selected.
    calls.UnselectAll();
    EXPECT_TRUE(Song().m_selection.IsEmpty());
    Track().SetSelected(true);
    calls.SongSelectRange(0, 100);
    EXPECT_TRUE(first->IsSelected());
    // The second note starts at 192, outside the range of 0 to 100, while the first lies within it
    // at 0-96.
    EXPECT_FALSE(Track().EventAt(node)->IsSelected());

    // A new track routes its channels to the lowest enabled output port.
    doc->Transport().Player().m_dwOutputMask = 1u << 2;
    CMidiTrack& added = *Song().GetTrack(Song().AddTrack(true, 127, false, true));
    // A route holds the port in its upper four bits and the channel in the lower four. Only port 2
    // is enabled, so channel 0 gets 32 and channel 9 gets 41.
    EXPECT_EQ(added.m_awRoutes[0], 2 << 4);
    EXPECT_EQ(added.m_awRoutes[9], (2 << 4) + 9);

    // Track 0 is deleted through the document's deletion.
    EXPECT_EQ(Song().DeleteSpecialTrack(0, 1, 1), 0);
    EXPECT_FALSE(Song().GetTrack(0));
    EXPECT_TRUE(Undo());
    // Track 0 carries the tempo, and its deletion is an undo step like that of other tracks.
    EXPECT_TRUE(Song().GetTrack(0));
}

}  // namespace
}  // namespace lyr::test
