// A track copied into a new one (Track Properties' Duplicate), and the
// song's notes handed back to its score.

#include <gtest/gtest.h>

#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "tests/midi/sequencer/SongDocumentHooks.h"
#include "tests/midi/sequencer/SongTracks.h"

namespace lyr::test {
namespace {

// A small song is built track by track and checked after two operations: copying a track into a
// new one under one undo group, and handing notes back to a score. The fixture installs document
// hooks that record undo and the velocities written to the score, so each test reads its results
// from the song's undo list or from the hooks. Hooks stay installed while the destructor clears
// the song.
class TrackCopyTest : public ::testing::Test {
protected:
    TrackCopyTest() { hooks.m_bRecording = true; }
    ~TrackCopyTest() override { song.Clear(); }

    CNoteEvent* AddNote(CMidiTrack& track, std::int32_t on, std::int32_t off, std::uint8_t key) {
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_nOffset = on;
        note.m_byPitch = key;
        // The returned pointer is the event the track holds at the inserted node, not the local
        // note. The track is given a length, so on 48 and off 192 insert a note of 144 ticks.
        return track.EventAt(note.InsertNote(track, true, false, kEndNode, off - on, false, false))->AsNoteEvent();
    }
    // Every object of a track as (tick, message).
    static std::vector<std::pair<std::int32_t, std::uint32_t>> Objects(const CMidiTrack& track) {
        std::vector<std::pair<std::int32_t, std::uint32_t>> objects;
        MidiNode pos = track.m_objects.Head();
        while (const CMidiEvent* event = track.StepEvent(pos, true)) objects.emplace_back(event->GetAbsTime(), event->GetMessage(0));
        return objects;
    }

    CMidiSong song;
    SongDocumentHooks hooks{&song};
    ScopedMidiSequencerHooks install{&hooks};
};

TEST_F(TrackCopyTest, ADuplicateKeepsTheNameTheKeysAndTheObjectsAndIsUndoneInOneStep) {
    CMidiTrack& source = AddSongTrack(song, 1);
    CMetaEvent end(CMetaEvent::kEndOfTrack, 0, nullptr);
    end.m_nOffset = 960;
    end.AddToTrack(source, false, kEndNode);
    source.SetTrackName("Strings", false);
    AddNote(source, 0, 96, 60);
    AddNote(source, 48, 192, 64);
    const std::vector<std::uint8_t> message = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    CSysExEvent sysex;
    // The buffer has to be sized before the copy, since the bytes are written straight through the
    // data pointer.
    sysex.AllocData(static_cast<std::uint32_t>(message.size()));
    std::copy(message.begin(), message.end(), sysex.GetDataPointer());
    sysex.m_nOffset = 10;
    sysex.InsertIntoTrack(source, true, false, kEndNode, false, false);
    source.m_awRoutes[0] = 0x23;
    source.m_awRoutes[5] = 0x15;

    // The address is read from the event in the track, as the later check needs the buffer that
    // the source track itself uses.
    const std::uint8_t* sourceData = nullptr;
    MidiNode at = source.m_objects.Head();
    while (const CMidiEvent* event = source.StepEvent(at, true)) {
        if (dynamic_cast<const CSysExEvent*>(event)) sourceData = event->GetDataPointer();
    }
    ASSERT_NE(sourceData, nullptr);
    // Taken after the source is built, so an equal count after the undo proves that the group went
    // and the earlier records stayed.
    const std::uint32_t undo = song.m_undoList.Count();
    // The group encloses both adding the track and filling it, so that a single undo empties the
    // copy.
    BeginMidiUndoGroup(nullptr, 0);
    CMidiTrack& copy = AddSongTrack(song, 2);
    copy.CopyFrom(source);
    EndMidiUndoGroup(nullptr, 0);

    EXPECT_EQ(Objects(copy), Objects(source));
    std::string name;
    copy.FormatTrackName(name, 128, CMidiTrack::kLabelName);
    EXPECT_EQ(name, "Strings");
    EXPECT_EQ(copy.m_awRoutes, source.m_awRoutes);
    // The copy's notes pair among themselves, and its data is its own.
    MidiNode pos = copy.m_objects.Head();
    int notes = 0;
    while (const CMidiEvent* event = copy.StepEvent(pos, true)) {
        if (event->IsNote()) {
            ++notes;
            ASSERT_NE(event->GetPartner(), nullptr);
            // A partner still pointing into the source would report track 1 here.
            EXPECT_EQ(event->GetPartner()->GetTrack(), 2);
            EXPECT_EQ(event->GetPartner()->GetPitch(), event->GetPitch());
        }
        if (dynamic_cast<const CSysExEvent*>(event)) {
            EXPECT_EQ(std::vector<std::uint8_t>(event->GetDataPointer(), event->GetDataPointer() + event->GetDataLength()),
                      message);
            EXPECT_NE(event->GetDataPointer(), sourceData);
        }
    }
    // Two notes, each with a note-on and a note-off.
    EXPECT_EQ(notes, 4);

    ASSERT_TRUE(song.m_undoList.UndoLastGroup(&song.m_redoList));
    EXPECT_TRUE(copy.m_objects.IsEmpty());
    EXPECT_EQ(song.m_undoList.Count(), undo);
    // The source is untouched by the undo: four note events, the name, the system exclusive
    // message and the End of Track make seven.
    EXPECT_EQ(Objects(source).size(), 7u);
}

// Each track but track 0 hands its notes back to the linked score (the
// default writer: their velocities through the document).
TEST_F(TrackCopyTest, SyncingNotesToTheScoreWritesEveryTrackButTrackZero) {
    // Tracks 0, 1 and 2 get the pitches 60, 62 and 64, so a written pitch tells which track it
    // came from.
    for (int n = 0; n < 3; ++n) AddNote(AddSongTrack(song, n), 0, 96, static_cast<std::uint8_t>(60 + 2 * n));
    song.SyncNotesToScore(-1);
    EXPECT_TRUE(hooks.m_scoreVelocities.empty()) << "no score is linked";
    hooks.m_bLinked = true;
    struct Case {
        int track;
        std::vector<std::string> written;
    };
    // -1 stands for the whole song and still leaves out track 0. Asking for track 0 itself, or for
    // track 5, which was not added, writes nothing.
    for (const Case& c : {Case{-1, {"62:120", "64:120"}}, Case{0, {}}, Case{2, {"64:120"}}, Case{5, {}}}) {
        hooks.m_scoreVelocities.clear();
        song.SyncNotesToScore(c.track);
        EXPECT_EQ(hooks.m_scoreVelocities, c.written) << "track " << c.track;
    }
}

}  // namespace
}  // namespace lyr::test
