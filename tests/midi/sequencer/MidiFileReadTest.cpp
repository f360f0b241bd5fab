// Reading Standard MIDI Files into a song: chunks and tracks, records of
// every class, RIFF "RMID" files, and bad input.

#include <gtest/gtest.h>

#include <span>

#include "midi/sequencer/MidiSystemEvents.h"
#include "tests/midi/sequencer/SongFileFixture.h"

namespace lyr::test {
namespace {

using EventList = std::vector<std::string>;

const Bytes kNote = {0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40};

// The records of one track chunk and the events they read as.
struct RecordsCase {
    const char* name;
    Bytes records;
    EventList events;
};

class MidiFileReadTest : public SongFileTest {
protected:
    void ExpectEvents(std::span<const RecordsCase> cases) {
        for (const RecordsCase& c : cases) {
            SCOPED_TRACE(c.name);
            song.Clear();
            ASSERT_EQ(Read(Join({Header(0, 1, 96), Track(c.records)})), 1);
            EXPECT_EQ(Events(0), c.events);
        }
    }
};

TEST_F(MidiFileReadTest, EveryTrackChunkBecomesATrackWhateverTheHeaderCounts) {
    const Bytes track = Track(Join({kNote, kEndOfTrackRecord}));
    ASSERT_EQ(Read(Join({Header(1, 5, 96), track, track, track})), 1);
    EXPECT_EQ(song.CountTracks(), 3);
    for (int n = 0; n < 3; ++n) {
        ASSERT_NE(song.GetTrack(n), nullptr);
        EXPECT_EQ(song.GetTrack(n)->m_nNumber, n);
        EXPECT_EQ(song.GetTrack(n)->m_nDisplayNumber, n);
        EXPECT_EQ(Events(n), (EventList{"0 90 3C 40", "96 80 3C 40", "96 EOT"}));
    }
    EXPECT_EQ(song.m_header.m_wFormat, 1);
    EXPECT_EQ(song.m_header.m_wTrackCount, 5);
    EXPECT_FALSE(song.IsRiff());
    EXPECT_EQ(hooks.m_nSongLength, 96);
    EXPECT_TRUE(song.m_undoList.IsEmpty());
}

TEST_F(MidiFileReadTest, AHeaderWithoutTracksGivesAnEmptySongOfTheDefaultLength) {
    ASSERT_EQ(Read(Header(1, 2, 96)), 1);
    EXPECT_EQ(song.CountTracks(), 0);
    EXPECT_EQ(hooks.m_nSongLength, 100000);
    EXPECT_TRUE(messages.Messages().empty());
}

// Each chunk is read within its size; what lies outside the track chunks is skipped.
TEST_F(MidiFileReadTest, ChunksAreReadWithinTheirSizes) {
    struct Case {
        const char* name;
        Bytes body;
        std::vector<EventList> tracks;
    };
    const Bytes full = Track(Join({kNote, kEndOfTrackRecord}));
    const EventList fullEvents = {"0 90 3C 40", "96 80 3C 40", "96 EOT"};
    const Case cases[] = {
        {"no End of Track", Track(kNote), {{"0 90 3C 40", "96 80 3C 40"}}},
        // bytes after an End of Track are not taken as the next chunk's header
        {"End of Track before the chunk's end",
         Join({Track(Join({kEndOfTrackRecord, {'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xC0, 0x05, 0}})), full}),
         {{"0 EOT"}, fullEvents}},
        {"chunks of other kinds", Join({Chunk("XFIH", {1, 2, 3}), full, Chunk("MTrl", {0, 0xC0, 5}), full}),
         {fullEvents, fullEvents}},
        {"a record cut by its chunk's end", Join({Track({0x00, 0x90, 0x3C}), full}), {{}, fullEvents}},
        {"a size past the end of the file", Chunk("MTrk", kNote, 0x7FFFFFF0), {{"0 90 3C 40", "96 80 3C 40"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        song.Clear();
        ASSERT_EQ(Read(Join({Header(1, 1, 96), c.body})), 1);
        EXPECT_EQ(AllEvents(song), c.tracks);
    }
}

TEST_F(MidiFileReadTest, RecordsOfEveryKind) {
    const Bytes records = {
        0x00, 0xFF, 0x03, 0x05, 'P', 'i', 'a', 'n', 'o',  // track name
        0x00, 0xFF, 0x04, 0x02, 'P', 'f',                 // instrument name
        0x00, 0x91, 0x3C, 0x40,                           // note-on, channel 1
        0x0A, 0x3E, 0x40,                                 // running status
        0x00, 0xB1, 0x07, 0x64,                           // control change
        0x00, 0xF0, 0x03, 0x7E, 0x09, 0xF7,               // system exclusive, inline
        0x00, 0xF0, 0x06, 1, 2, 3, 4, 5, 0xF7,            // system exclusive in a block
        0x05, 0xFF, 0x05, 0x04, 'l', 'a', 0, 0,           // lyric with trailing zeros
        0x00, 0xC1, 0x05,                                 // program change
        0x00, 0xD1, 0x22,                                 // channel pressure
        0x00, 0xE1, 0x00, 0x40,                           // pitch bend
        0x00, 0xA1, 0x3C, 0x10,                           // key pressure
        0x00, 0xF2, 0x10, 0x20,                           // song position
        0x00, 0xF3, 0x07,                                 // song select
        0x00, 0xF1, 0x35,                                 // time code
        0x00, 0xF8,                                       // a 'Simple' event
        0x10, 0x91, 0x3C, 0x00,                           // note-on of velocity 0 ends the note
        0x00, 0x3E, 0x00,                                 // running status again
        0x60, 0xFF, 0x2F, 0x00,                           // End of Track, at the time before it
    };
    ASSERT_EQ(Read(Join({Header(0, 1, 96), Track(records)})), 1);
    EXPECT_EQ(Events(0), (EventList{"0 FF 03 05 50 69 61 6E 6F", "0 FF 04 02 50 66", "0 91 3C 40", "10 91 3E 40",
                                 "10 B1 07 64", "10 F0 03 7E 09 F7", "10 F0 06 01 02 03 04 05 F7", "15 FF 05 02 6C 61",
                                 "15 C1 05", "15 D1 22", "15 E1 00 40", "15 A1 3C 10", "15 F2 10 20", "15 F3 07",
                                 "15 F1 35", "15 F8", "31 91 3C 00", "31 91 3E 00", "31 EOT"}));
    const CMidiTrack& track = *song.GetTrack(0);
    EXPECT_EQ(track.EventAt(track.m_nNameNode)->GetDataLength() + 0u, 5u);
    EXPECT_TRUE(track.EventAt(track.m_nInstrumentNode)->IsMetaType(CMetaEvent::kInstrumentName));
    EXPECT_EQ(track.m_nLength, 31);
    EXPECT_EQ(song.m_channelUse.m_nMask, 1u << 1);
}

// A short name is kept inside its event rather than in a block of its own;
// the track's label shows it all the same.
TEST_F(MidiFileReadTest, TheTrackLabelShowsNamesOfAnyLength) {
    const struct {
        Bytes name;
        const char* label;
    } cases[] = {
        {{'B', 'a'}, "Ba"},
        {{'B', 'a', 's', 's'}, "Bass"},
        {{'P', 'i', 'a', 'n', 'o'}, "Piano"},
        {{'O', 0, 'x'}, "O"},  // the name ends at a zero byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        song.Clear();
        Bytes records = {0x00, 0xFF, 0x03, static_cast<std::uint8_t>(c.name.size())};
        records.insert(records.end(), c.name.begin(), c.name.end());
        records.insert(records.end(), {0x00, 0xFF, 0x2F, 0x00});
        ASSERT_EQ(Read(Join({Header(0, 1, 96), Track(records)})), 1);
        std::string label;
        song.GetTrack(0)->FormatTrackName(label, 40, CMidiTrack::kLabelName);
        EXPECT_EQ(label, c.label);
    }
}

// Notes, read straight from the bytes, run on from the last channel status
// across other records and count their deltas as every record does.
TEST_F(MidiFileReadTest, NotesKeepRunningStatusAndTimeAcrossOtherRecords) {
    const RecordsCase cases[] = {
        {"running status after a meta record",
         {0x00, 0x91, 0x3C, 0x40, 0x00, 0xFF, 0x01, 0x01, 'a', 0x10, 0x3C, 0x00},
         {"0 91 3C 40", "0 FF 01 01 61", "16 91 3C 00"}},
        {"running status after a control change", {0x00, 0x92, 0x3C, 0x40, 0x00, 0xB2, 0x07, 0x64, 0x08, 0x3C, 0x00},
         {"0 92 3C 40", "0 B2 07 64", "8 B2 3C 00"}},
        {"delta of four bytes", {0x00, 0x90, 0x3C, 0x40, 0x81, 0x80, 0x80, 0x00, 0x80, 0x3C, 0x40},
         {"0 90 3C 40", "2097152 80 3C 40"}},
        {"time held at the latest tick",
         {0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x40, 0xFF, 0xFF, 0xFF, 0x7F, 0x80, 0x3C, 0x40},
         {"268435455 90 3C 40", "268435455 80 3C 40"}},
    };
    ExpectEvents(cases);
}

TEST_F(MidiFileReadTest, ATimeCodeDivisionSetsTheTimeBase) {
    // 25 frames per second of 40 ticks
    ASSERT_EQ(Read(Join({Header(1, 1, 0xE728), Track(kEndOfTrackRecord)})), 1);
    EXPECT_TRUE(hooks.m_timeBase.fixedRate);
    EXPECT_EQ(hooks.m_timeBase.framesPerSecond, 25);
    EXPECT_EQ(hooks.m_timeBase.ticksPerSecond, 1000);
}

TEST_F(MidiFileReadTest, ARiffFileReadsLikeThePlainFileAndIsRemembered) {
    const Bytes smf = Join({Header(1, 1, 96), Track(Join({kNote, kEndOfTrackRecord}))});
    ASSERT_EQ(Read(Rmid(smf)), 1);
    EXPECT_TRUE(song.IsRiff());
    EXPECT_EQ(Events(0), (EventList{"0 90 3C 40", "96 80 3C 40", "96 EOT"}));
}

TEST_F(MidiFileReadTest, TheSnapStepKeepsItsNoteValueAcrossTheDivision) {
    hooks.m_nSnap = 48;  // an eighth of the default 384-tick whole note
    ASSERT_EQ(Read(Join({Header(1, 1, 480), Track(kEndOfTrackRecord)})), 1);
    EXPECT_EQ(hooks.m_timeBase.wholeNoteTicks, 1920);
    EXPECT_EQ(hooks.m_nSnap, 240);
}

TEST_F(MidiFileReadTest, WhatIsNoMidiFileIsRefusedWithAMessage) {
    const Bytes cases[] = {
        {},
        {'h', 'e', 'l', 'l', 'o'},
        Track(kEndOfTrackRecord),
        Chunk("MThd", {0, 1}),  // too short for its three words
        Join({{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}}),
        Join({{'R', 'I', 'F', 'F', 12, 0, 0, 0, 'R', 'M', 'I', 'D', 'L', 'I', 'S', 'T', 0, 0, 0, 0}}),
    };
    for (const Bytes& bytes : cases) {
        SCOPED_TRACE(Hex(bytes));
        messages.Clear();
        EXPECT_EQ(Read(bytes), 0);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "This is not MIDI file");
        EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Stop);
        EXPECT_EQ(song.CountTracks(), 0);
        EXPECT_FALSE(song.IsRiff());
    }
}

TEST_F(MidiFileReadTest, AFileThatCannotBeOpenedIsReported) {
    EXPECT_EQ(song.ReadFile("/nonexistent/folder/song.mid"), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Unable to open file /nonexistent/folder/song.mid");
}

// Bad records are dropped and reading goes on with the bytes after them;
// lengths that the file cannot hold allocate nothing.
TEST_F(MidiFileReadTest, BadRecordsAreSkipped) {
    const RecordsCase cases[] = {
        {"data byte without running status", {0x00, 0x3C, 0x40, 0x00, 0xC0, 0x05}, {"0 C0 05"}},
        {"status where a data byte belongs", {0x00, 0x90, 0x3C, 0xC0, 0x00, 0xC0, 0x05}, {"0 C0 05"}},
        {"system exclusive longer than the file", {0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0x7F, 0x01}, {}},
        {"meta length of five bytes", {0x00, 0xFF, 0x01, 0x81, 0x80, 0x80, 0x80, 0x00, 0x00, 0xC0, 0x05}, {"0 C0 05"}},
        {"delta of five bytes", {0x81, 0x80, 0x80, 0x80, 0x00, 0x00, 0xC0, 0x05}, {"0 C0 05"}},
    };
    ExpectEvents(cases);
}

TEST_F(MidiFileReadTest, AFileCutAtAnyByteReadsCleanly) {
    const Bytes records = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0x90, 0x3C, 0x40, 0x60, 0x3C, 0x00,
                           0x00, 0xF0, 0x03, 0x7E, 0x09, 0xF7, 0x00, 0xFF, 0x05, 0x02, 'l',  'a',  0x00, 0xFF,
                           0x2F, 0x00};
    const Bytes file = Rmid(Join({Header(1, 2, 96), Track(records), Track(records)}));
    for (std::size_t size = 0; size <= file.size(); ++size) {
        song.Clear();
        const int read = Read(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size)));
        // Anything from the header on reads; the tracks hold what was whole.
        EXPECT_EQ(read == 1, size >= 20 + 14) << size;
        for (const CMidiTrack* track : song.m_tracks) EXPECT_LE(track->m_objects.Count(), 6u);
    }
}

}  // namespace
}  // namespace lyr::test
