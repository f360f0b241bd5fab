// Inserting many notes in one pass leaves a track as inserting them one by
// one does.

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/NoteBatch.h"
#include "tests/midi/sequencer/SequencerFixture.h"

namespace lyr::test {
namespace {

// One object of a track as the comparison sees it: id (test events), note
// half, tick, key, velocity, and the list position of the partner.
using Seen = std::tuple<int, int, std::int32_t, int, int, int>;

class NoteBatchTest : public SequencerTest {
protected:
    NoteBatchTest() {
        other.m_nNumber = 2;
        hooks.m_tracks[2] = &other;
        model.m_byChannel = 9;
    }
    // Test events at 0, 100 and 100, End of Track (99) at 400; the song 400 long.
    void Fill(CMidiTrack& into) {
        int id = 1;
        for (std::int32_t time : {0, 100, 100}) TestEvent(id++, time).AddToTrack(into, false, kEndNode);
        EndOfTrack(400).AddToTrack(into, false, kEndNode);
        into.m_nLength = 400;
        hooks.m_nSongLength = 400;
    }
    void InsertOneByOne(CMidiTrack& into, const std::vector<BatchNote>& notes) {
        for (const BatchNote& note : notes) {
            CNoteEvent on(CNoteEvent::kOn, CNoteEvent::kNoVoice);
            on.m_byChannel = model.m_byChannel;
            on.m_byPitch = note.pitch;
            on.SetVelocity(note.velocity);
            on.SetAbsTime(note.time);
            on.InsertNote(into, false, false, kNoNode, note.length, false, false);
        }
    }
    static std::vector<Seen> Contents(const CMidiTrack& of) {
        std::vector<const CMidiEvent*> events;
        MidiNode pos = of.m_objects.Head();
        while (const CMidiEvent* event = of.StepEvent(pos, true)) events.push_back(event);
        std::vector<Seen> seen;
        for (const CMidiEvent* event : events) {
            const auto* test = dynamic_cast<const TestEvent*>(event);
            int partner = -1;
            for (std::size_t i = 0; i < events.size(); ++i) {
                if (event->GetPartner() && events[i] == event->GetPartner()) partner = static_cast<int>(i);
            }
            seen.emplace_back(test ? test->m_nId : 0, event->IsNote() ? 1 + event->IsNoteOn() : 0,
                              event->GetAbsTime(), event->IsNote() ? event->GetPitch() : -1,
                              event->IsNote() ? event->GetVelocity() : -1, partner);
        }
        return seen;
    }

    CNoteEvent model{CNoteEvent::kOn, CNoteEvent::kNoVoice};  // on slot 9
    CMidiTrack other;
};

TEST_F(NoteBatchTest, SeededNotesLandWhereOneByOneInsertionPutsThem) {
    // Few keys and coarse ticks: many halves share a tick, notes of one key
    // overlap, and the latest run past the End of Track and the song.
    std::mt19937 random(97);
    std::vector<BatchNote> notes;
    for (int i = 0; i < 300; ++i) {
        notes.push_back({static_cast<std::int32_t>(random() % 60) * 10, static_cast<std::int32_t>(1 + random() % 12) * 10,
                         static_cast<std::uint8_t>(36 + random() % 4), static_cast<std::uint8_t>(1 + random() % 127)});
    }
    notes.push_back({0, 5, 40, 100});
    notes.push_back({650, 1, 41, 90});

    Fill(track);
    InsertOneByOne(track, notes);
    const std::int32_t songLength = hooks.m_nSongLength;
    const int uses = track.m_channelUse.Count(9, true);
    Fill(other);
    EXPECT_EQ(InsertNoteBatch(other, model, notes), static_cast<int>(notes.size()));

    EXPECT_EQ(Contents(other), Contents(track));
    EXPECT_EQ(hooks.m_nSongLength, songLength);
    EXPECT_GT(songLength, 400);
    EXPECT_EQ(other.m_nLength, track.m_nLength);
    EXPECT_EQ(other.m_channelUse.Count(9, true), uses);
    EXPECT_EQ(other.m_objects.Count(), track.m_objects.Count());
}

TEST_F(NoteBatchTest, EveryHalfIsRecordedAsInsertedWhileUndoIsOn) {
    Fill(other);
    hooks.m_bRecording = true;
    const std::vector<BatchNote> notes{{10, 20, 36, 100}, {500, 20, 38, 100}};
    EXPECT_EQ(InsertNoteBatch(other, model, notes), 2);
    EXPECT_EQ(std::count(hooks.m_undoKinds.begin(), hooks.m_undoKinds.end(), MidiUndoKind::Insertion), 4);
    // The End of Track, moved on to 520, is recorded before it changes.
    EXPECT_EQ(std::count(hooks.m_undoKinds.begin(), hooks.m_undoKinds.end(), MidiUndoKind::Change), 1);
    EXPECT_EQ(std::get<2>(Contents(other).back()), 520);
    EXPECT_GT(hooks.m_nModified, 0);
}

TEST_F(NoteBatchTest, NothingToInsertLeavesTheTrackAlone) {
    Fill(other);
    const auto before = Contents(other);
    const std::vector<BatchNote> notes{{10, 0, 36, 100}, {20, -5, 36, 100}};
    EXPECT_EQ(InsertNoteBatch(other, model, notes), 0);
    EXPECT_EQ(Contents(other), before);
    EXPECT_EQ(hooks.m_nModified, 0);
}

}  // namespace
}  // namespace lyr::test
