// Where a file's song is kept while it is read: the file's bytes are read
// where they are, a long track's list gets its room at once instead of
// growing record by record, and the events read can be deleted, undone and
// freed with the song like any others.

#include <gtest/gtest.h>

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "tests/midi/sequencer/SongFileFixture.h"

namespace lyr::test {
namespace {

// `notes` notes of the channel one after the other, a controller before
// every fourth, then End of Track; no names, so no block but the list's.
Bytes LongTrack(int notes, std::uint8_t channel) {
    Bytes records;
    for (int i = 0; i < notes; ++i) {
        const auto pitch = static_cast<std::uint8_t>(36 + i % 60);
        if (i % 4 == 0) records.insert(records.end(), {0x00, static_cast<std::uint8_t>(0xB0 | channel), 7, 100});
        records.insert(records.end(), {0x00, static_cast<std::uint8_t>(0x90 | channel), pitch, 100});
        records.insert(records.end(), {0x60, static_cast<std::uint8_t>(0x80 | channel), pitch, 64});
    }
    records.insert(records.end(), kEndOfTrackRecord.begin(), kEndOfTrackRecord.end());
    return Track(records);
}

TEST(MidiChunkFileViewingTest, ReadsTheBytesWhereTheyAreAndTakesNoWrite) {
    const Bytes bytes = Join({Header(0, 1, 96), Track(kEndOfTrackRecord)});
    MidiChunkFile file = MidiChunkFile::Viewing(bytes);
    EXPECT_EQ(file.Bytes().data(), bytes.data());
    EXPECT_EQ(file.Size(), bytes.size());
    MidiChunkInfo chunk;
    ASSERT_EQ(file.Descend(chunk, ChunkId("MTrk")), kChunkDone);
    std::uint8_t record[4] = {};
    EXPECT_EQ(file.Read(record, 4), 4u);
    EXPECT_EQ(Bytes(record, record + 4), kEndOfTrackRecord);
    EXPECT_EQ(file.Read(record, 1), 0u);  // the end

    // Nothing is written, at the end or inside: the bytes stay the caller's.
    const std::uint8_t more[2] = {1, 2};
    EXPECT_EQ(file.Write(more, 2), 0u);
    EXPECT_EQ(file.AppendRoom(2), nullptr);
    ASSERT_TRUE(file.Seek(0));
    EXPECT_EQ(file.Write(more, 2), 0u);
    MidiChunkInfo created{ChunkId("MTrk")};
    EXPECT_EQ(file.CreateChunk(created), kChunkCannotWrite);
    EXPECT_EQ(file.Size(), bytes.size());
    EXPECT_EQ(file.TakeBytes(), bytes);  // a copy
    EXPECT_EQ(file.Size(), 0u);
}

class MidiFileStorageTest : public SongFileTest {
protected:
    void TearDown() override { MemFailNextAllocations(0); }
};

TEST_F(MidiFileStorageTest, ALongTrackIsReadIntoTheFirstBlockItsListGets) {
    const Bytes file = Join({Header(0, 1, 96), LongTrack(1000, 0)});
    // No block can be had after the first: a list that grew as the records
    // came would lose every record past its first block.
    MemFailNextAllocations(1 << 20, 1);
    ASSERT_EQ(Read(file), 1);
    MemFailNextAllocations(0);
    const CMidiTrack* track = song.GetTrack(0);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->m_objects.Count(), 1000u * 2 + 250 + 1);
    EXPECT_EQ(track->m_objects.Top(), 1000u * 2 + 250 + 1);
    EXPECT_EQ(Write(kSaveFormat0), file);
}

TEST_F(MidiFileStorageTest, EventsReadAreDeletedUndoneAndFreedWithTheSong) {
    const Bytes file = Join({Header(1, 2, 96), LongTrack(300, 0), LongTrack(600, 5)});
    ASSERT_EQ(Read(file), 1);
    const auto read = AllEvents(song);
    CMidiTrack& track = *song.GetTrack(1);
    // Every note of the second track goes, both halves: one undo group.
    auto deleteNotes = [&] {
        song.m_undoList.OpenGroup(0);
        MidiNode pos = track.m_objects.Head();
        while (CMidiEvent* event = track.StepEvent(pos, true)) {
            if (!event->IsNoteOn()) continue;
            // The partner may be the next event: step past it before it goes.
            if (track.EventAt(pos) == event->GetPartner()) track.StepEvent(pos, true);
            event->RemoveFromTrack(&track, false, nullptr);
        }
        song.m_undoList.CloseGroup(0);
        EXPECT_EQ(track.m_objects.Count(), 150u + 1);
        EXPECT_EQ(track.CountChannelObjects(5, true), 0);
    };

    deleteNotes();
    ASSERT_TRUE(song.m_undoList.UndoLastGroup(&song.m_redoList));
    EXPECT_EQ(AllEvents(song), read);
    EXPECT_EQ(track.CountChannelObjects(5, true), 600);
    EXPECT_EQ(Write(kSaveFormat1), file);

    // Deleted again, their nodes are free for a new note.
    deleteNotes();
    const std::uint32_t free = track.m_objects.FreeCount();
    CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
    note.m_byChannel = 5;
    note.SetAbsTime(10);
    EXPECT_NE(note.InsertIntoTrack(track, true, false, kNoNode, false, false), kNoNode);
    EXPECT_EQ(track.m_objects.Count(), 150u + 1 + 2);
    EXPECT_EQ(track.m_objects.FreeCount(), free - 2);
    song.Clear();  // with the undo list's records: the sanitizer sees every event freed once
}

}  // namespace
}  // namespace lyr::test
