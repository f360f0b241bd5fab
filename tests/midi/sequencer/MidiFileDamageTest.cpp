// Reading damaged Standard MIDI Files: what can be read is kept, and the
// damage is noted with where reading stopped, for the text the user reads
// before anything can write over the file.

#include <gtest/gtest.h>

#include <algorithm>

#include "midi/sequencer/MidiFileDamage.h"
#include "tests/midi/sequencer/SongFileFixture.h"

namespace lyr::test {
namespace {

using Kind = MidiFileDamage::Kind;

const Bytes kNoteRecords = {0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40};
const Bytes kTempoRecord = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};

class MidiFileDamageTest : public SongFileTest {
protected:
    // Reads into an empty song; the damage noted.
    MidiFileDamage ReadDamaged(const Bytes& bytes) {
        song.Clear();
        MidiFileDamage damage;
        EXPECT_EQ(Read(bytes, &damage), 1);
        return damage;
    }
};

// The chunks of a file, where each starts.
struct Layout {
    Bytes file;
    std::vector<std::size_t> starts;
    std::vector<bool> isTrack;
};

Layout ThreeTracksAndAnotherChunk() {
    Layout layout;
    const auto add = [&](const Bytes& chunk, bool track) {
        layout.starts.push_back(layout.file.size());
        layout.isTrack.push_back(track);
        layout.file.insert(layout.file.end(), chunk.begin(), chunk.end());
    };
    add(Header(1, 3, 96), false);
    add(Track(Join({kNoteRecords, kEndOfTrackRecord})), true);
    add(Chunk("XFIH", {1, 2, 3}), false);
    add(Track(Join({kTempoRecord, kNoteRecords, kEndOfTrackRecord})), true);
    add(Track(Join({kNoteRecords, kEndOfTrackRecord})), true);
    return layout;
}

// A file cut at any byte after its header: at a chunk boundary the header
// counts more tracks than are left; inside a chunk's header the last bytes
// make no chunk; inside a track's data that track claims more than the file
// holds, and is kept as far as it goes. Plain and RIFF files alike, with the
// offsets of the file on disk.
TEST_F(MidiFileDamageTest, AFileCutAnywhereIsReadToTheCutAndTheDamageNamesIt) {
    const Layout layout = ThreeTracksAndAnotherChunk();
    const std::size_t size = layout.file.size();
    ASSERT_FALSE(ReadDamaged(layout.file).IsDamaged());
    ASSERT_FALSE(ReadDamaged(Rmid(layout.file)).IsDamaged());
    const Bytes rmid = Rmid(layout.file);
    for (const bool riff : {false, true}) {
        const std::size_t base = riff ? 20 : 0;
        for (std::size_t cut = layout.starts[1]; cut < size; ++cut) {
            SCOPED_TRACE((riff ? "RIFF, cut at " : "cut at ") + std::to_string(cut));
            // The chunk the cut falls in, and the tracks whole before it.
            std::size_t chunk = 0;
            while (chunk + 1 < layout.starts.size() && layout.starts[chunk + 1] <= cut) ++chunk;
            const int whole = static_cast<int>(std::count(layout.isTrack.begin(),
                                                          layout.isTrack.begin() + static_cast<std::ptrdiff_t>(chunk), true));
            const std::size_t start = layout.starts[chunk];
            const Bytes& from = riff ? rmid : layout.file;
            const MidiFileDamage damage =
                ReadDamaged(Bytes(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(base + cut)));
            if (cut == start) {
                EXPECT_EQ(damage.kind, Kind::MissingTracks);
                EXPECT_EQ(damage.offset, base + cut);
                EXPECT_EQ(damage.claimed, 3u);
                EXPECT_EQ(damage.held, static_cast<std::uint64_t>(whole));
                EXPECT_EQ(song.CountTracks(), whole);
            } else if (cut < start + 8 || !layout.isTrack[chunk]) {
                EXPECT_EQ(damage.kind, Kind::StrayBytes);
                EXPECT_EQ(damage.offset, base + start);
                EXPECT_EQ(damage.held, cut - start);
                EXPECT_EQ(song.CountTracks(), whole);
            } else {
                EXPECT_EQ(damage.kind, Kind::TrackLength);
                EXPECT_EQ(damage.track, whole);
                EXPECT_EQ(damage.offset, base + cut);  // reading of the track stopped at the cut
                const std::size_t end = chunk + 1 < layout.starts.size() ? layout.starts[chunk + 1] : size;
                EXPECT_EQ(damage.claimed, end - start - 8);
                EXPECT_EQ(damage.held, cut - start - 8);
                EXPECT_EQ(song.CountTracks(), whole + 1);
            }
            EXPECT_EQ(damage.skippedRecords, 0);
        }
    }
}

// Lengths the file cannot hold and records that cannot be read: what can be
// read is read, the rest named.
TEST_F(MidiFileDamageTest, ImpossibleLengthsAndBadRecordsAreNamedAndTheRestIsRead) {
    const Bytes track = Track(Join({kNoteRecords, kEndOfTrackRecord}));
    Bytes manyTracks = Header(1, 128, 96);
    for (int n = 0; n < 128; ++n) manyTracks = Join({manyTracks, track});
    struct Case {
        const char* name;
        Bytes file;
        Kind kind;
        std::size_t offset;
        int track;
        int skipped;
        int tracksKept;
    };
    const Case cases[] = {
        // The tracks are looked for right after the header's three words.
        {"a header length past the end", Join({Chunk("MThd", {0, 1, 0, 2, 0, 96}, 0xFFFFFFFF), track, track}),
         Kind::HeaderLength, 0, -1, 0, 2},
        // The next chunk is looked for right after End of Track.
        {"a track length past the end", Join({Header(1, 2, 96), Chunk("MTrk", Join({kNoteRecords, kEndOfTrackRecord}), 0x7FFFFFF0), track}),
         Kind::TrackLength, 14 + 8 + 12, 0, 0, 2},
        {"a track length that cuts a record", Join({Header(1, 2, 96), Track({0x00, 0x90, 0x3C}), track}),
         Kind::RecordCutShort, 14 + 8, 0, 0, 2},
        {"a chunk of another kind longer than the file", Join({Header(1, 1, 96), track, Chunk("XFIH", {1, 2}, 4000)}),
         Kind::StrayBytes, 14 + 20, -1, 0, 1},
        {"bytes after the last chunk", Join({Header(1, 1, 96), track, {'x', 'y'}}), Kind::StrayBytes, 14 + 20, -1, 0, 1},
        {"more tracks than a song holds", manyTracks, Kind::TooManyTracks, 14 + 127 * 20, -1, 0, 127},
        // Records left out, the run of bad bytes counted once, the first where it starts.
        {"unreadable records", Join({Header(1, 1, 96), Track({0x00, 0x3C, 0x40, 0x00, 0xF0, 0x01, 0xF7, 0x00, 0xFF, 0x01, 0x81,
                                                              0x80, 0x80, 0x80, 0x00, 0x00, 0xF0, 0x01, 0xF7})}),
         Kind::None, 0, -1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MidiFileDamage damage = ReadDamaged(c.file);
        EXPECT_TRUE(damage.IsDamaged());
        EXPECT_EQ(damage.kind, c.kind);
        EXPECT_EQ(damage.offset, c.offset);
        EXPECT_EQ(damage.track, c.track);
        EXPECT_EQ(damage.skippedRecords, c.skipped);
        EXPECT_EQ(song.CountTracks(), c.tracksKept);
    }
    // The unreadable records: a data byte without a status, and a meta
    // event whose length takes five bytes; the first starts the chunk's data.
    const MidiFileDamage skipped = ReadDamaged(cases[6].file);
    EXPECT_EQ(skipped.firstSkipped, 14u + 8);
    EXPECT_EQ(skipped.firstSkippedTrack, 0);
    EXPECT_EQ(Events(0), (std::vector<std::string>{"0 F0 01 F7", "0 F0 01 F7"}));
}

// A time signature's denominator is a power of two up to a 128th note: a
// finer one is an unreadable record, left out and named, and the notes after
// it are read.
TEST_F(MidiFileDamageTest, ATimeSignatureFinerThanA128thIsLeftOut) {
    const struct {
        std::uint8_t power;
        bool kept;
    } cases[] = {{0, true}, {2, true}, {7, true}, {8, false}, {31, false}, {188, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.power));
        const Bytes meter = {0x00, 0xFF, 0x58, 0x04, 0x03, c.power, 0x18, 0x08};
        const MidiFileDamage damage = ReadDamaged(Join({Header(1, 1, 96), Track(Join({meter, kNoteRecords, kEndOfTrackRecord}))}));
        EXPECT_EQ(damage.IsDamaged(), !c.kept);
        EXPECT_EQ(damage.skippedRecords, c.kept ? 0 : 1);
        const std::vector<std::string> events = Events(0);
        ASSERT_EQ(events.size(), c.kept ? 4u : 3u);
        EXPECT_EQ(events[c.kept ? 1 : 0], "0 90 3C 40");
    }
}

TEST_F(MidiFileDamageTest, WholeFilesAreNotDamaged) {
    const Bytes track = Track(Join({kNoteRecords, kEndOfTrackRecord}));
    const Bytes cases[] = {
        Join({Header(1, 2, 96), track, track}),
        Join({Header(1, 1, 96), Track(kNoteRecords)}),                        // no End of Track
        Join({Header(1, 1, 96), track, Chunk("XFIH", {1, 2, 3})}),   // a chunk of another kind
        Join({Header(1, 1, 96), track, {0, 0, 0}}),                    // zeros after the last chunk
        Join({Header(1, 0, 96)}),                                      // no tracks, none announced
        Join({Header(1, 1, 96), track, track}),                        // more tracks than announced
        Rmid(Join({Header(0, 1, 96), Track(Join({kTempoRecord, kEndOfTrackRecord}))})),  // RIFF with its pad byte
        Join({Chunk("MThd", {0, 1, 0, 1, 0, 96, 7, 7}), track}),     // a longer header
    };
    for (const Bytes& file : cases) {
        SCOPED_TRACE(Hex(file));
        EXPECT_FALSE(ReadDamaged(file).IsDamaged());
    }
}

// The text names the file, the damage, where reading stopped and what was kept.
TEST_F(MidiFileDamageTest, TheTextNamesTheFileTheDamageAndWhatWasKept) {
    const Layout layout = ThreeTracksAndAnotherChunk();
    struct Case {
        Bytes file;
        const char* text;
    };
    const Bytes bad = Join({Header(1, 1, 96), Track({0x00, 0x3C, 0x40, 0x00, 0xC0, 0x05})});
    const Case cases[] = {
        {Bytes(layout.file.begin(), layout.file.begin() + 60),
         "/songs/song.mid is damaged: the chunk of track 1 claims 19 bytes where the file holds 7; reading of the track "
         "stopped at byte 60.\nKept: 2 tracks with 4 events."},
        {Bytes(layout.file.begin(), layout.file.begin() + 72),
         "/songs/song.mid is damaged: its header announces 3 tracks but the file ends at byte 72 after 2.\n"
         "Kept: 2 tracks with 7 events."},
        {Bytes(layout.file.begin(), layout.file.begin() + 75),
         "/songs/song.mid is damaged: the file ends with 3 bytes from byte 72 that make no whole chunk; reading stopped "
         "there.\nKept: 2 tracks with 7 events."},
        {bad,
         "/songs/song.mid is damaged: some of its records cannot be read.\n1 record could not be read and was left out, "
         "the first at byte 22 in track 0.\nKept: 1 track with 1 event."},
    };
    for (const Case& c : cases) {
        const MidiFileDamage damage = ReadDamaged(c.file);
        EXPECT_EQ(MidiFileDamageText("/songs/song.mid", damage, song), c.text);
    }
}

}  // namespace
}  // namespace lyr::test
