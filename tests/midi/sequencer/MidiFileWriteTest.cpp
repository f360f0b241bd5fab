// Writing songs as Standard MIDI Files: save kinds, merged and split
// chunks, running status, overlapping notes, lyric verses of repeats, the
// RIFF wrapper, console values, and saving to disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "tests/midi/sequencer/SongFileFixture.h"
#include "tests/support/KilledSaves.h"

namespace lyr::test {
namespace {

using EventList = std::vector<std::string>;
using MidiFileWriteTest = SongFileTest;

// Every meta type, system exclusive, running status (also after a note-off
// written as a note-on of velocity 0), as our writer writes them.
const Bytes kConductor = {
    0x00, 0xFF, 0x00, 0x02, 0x00, 0x01,                    // sequence number
    0x00, 0xFF, 0x01, 0x04, 't', 'e', 'x', 't',            // text
    0x00, 0xFF, 0x02, 0x01, 'c',                           // copyright
    0x00, 0xFF, 0x03, 0x05, 'S', 'o', 'n', 'g', '1',       // track name
    0x00, 0xFF, 0x20, 0x01, 0x00,                          // channel prefix
    0x00, 0xFF, 0x21, 0x01, 0x00,                          // port
    0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,              // tempo
    0x00, 0xFF, 0x54, 0x05, 0x60, 0x00, 0x00, 0x00, 0x00,  // SMPTE offset
    0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,        // time signature, 24 clocks
    0x00, 0xFF, 0x59, 0x02, 0xFE, 0x00,                    // key signature
    0x00, 0xFF, 0x7F, 0x03, 0x00, 0x00, 0x41,              // sequencer specific
    0x30, 0xFF, 0x06, 0x01, 'A',                           // marker
    0x00, 0xFF, 0x07, 0x01, 'B',                           // cue point
    0x00, 0xFF, 0x2F, 0x00,
};
const Bytes kPart = {
    0x00, 0xFF, 0x03, 0x02, 'P', 'a',                //
    0x00, 0xC0, 0x05, 0x00, 0x90, 0x3C, 0x40,        // program, note-on
    0x00, 0x40, 0x40,                                // running status
    0x60, 0x3C, 0x00, 0x00, 0x40, 0x00,              // note-offs as note-ons of velocity 0
    0x00, 0xF0, 0x03, 0x7E, 0x09, 0xF7,              // system exclusive
    0x00, 0xB0, 0x07, 0x64, 0x10, 0x0A, 0x40,        // controllers
    0x10, 0xFF, 0x05, 0x02, 'l', 'a',                // lyric
    0x00, 0xE0, 0x00, 0x40, 0x81, 0x00, 0x7F, 0x7F,  // pitch bends, a two-byte delta
    0x00, 0xFF, 0x2F, 0x00,
};

TEST_F(MidiFileWriteTest, FilesWeWriteReadBackToTheSameBytes) {
    struct Case {
        const char* name;
        Bytes file;
        int kind;
    };
    const Bytes format1 = Join({Header(1, 2, 96), Track(kConductor), Track(kPart)});
    const Bytes format0 = Join({Header(0, 1, 96), Track(kPart)});
    const Bytes timeCode = Join({Header(1, 2, 0xE728), Track(kConductor), Track(kPart)});
    ASSERT_EQ(format0.size() % 2, 1u);  // the RIFF file gets its pad byte
    const Case cases[] = {
        {"format 1", format1, kSaveFormat1},
        {"format 0", format0, kSaveFormat0},
        {"time-code division", timeCode, kSaveFormat1},
        {"RIFF of format 0", Rmid(format0), kSaveRiffFormat0},
        {"RIFF of format 1", Rmid(format1), kSaveRiffFormat1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        song.Clear();
        ASSERT_EQ(Read(c.file), 1);
        EXPECT_EQ(Hex(Write(c.kind)), Hex(c.file));
    }
}

TEST_F(MidiFileWriteTest, ANoteOffReadAsANoteOnOfVelocityZeroStaysANoteOffWhateverItsVelocity) {
    const Bytes format1 = Join({Header(1, 2, 96), Track(kConductor), Track(kPart)});
    ASSERT_EQ(Read(format1), 1);
    // Edits that scale or set a note's velocity set its note-off's too.
    int offs = 0;
    MidiNode pos = song.GetTrack(1)->m_objects.Head();
    while (CMidiEvent* event = song.GetTrack(1)->StepEvent(pos, true)) {
        if (!event->IsNote() || !event->IsNoteOff()) continue;
        event->SetVelocity(100);
        EXPECT_EQ(event->GetMessage(0) >> 16 & 0xFF, 0u) << "played as a note-off";
        ++offs;
    }
    EXPECT_EQ(offs, 2);
    EXPECT_EQ(Hex(Write(kSaveFormat1)), Hex(format1));
}

TEST_F(MidiFileWriteTest, FormatZeroMergesTheTracksWithOneEndOfTrack) {
    const Bytes conductor = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00};
    const Bytes low = {0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    const Bytes high = {0x00, 0x90, 0x40, 0x40, 0x60, 0x80, 0x40, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    ASSERT_EQ(Read(Join({Header(1, 3, 96), Track(conductor), Track(low), Track(high)})), 1);
    // Running status carries across the tracks' records.
    const Bytes merged = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0x90, 0x3C, 0x40, 0x00, 0x40, 0x40,
                          0x60, 0x80, 0x3C, 0x40, 0x00, 0x40, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(Hex(Write(kSaveFormat0)), Hex(Join({Header(0, 1, 96), Track(merged)})));
}

TEST_F(MidiFileWriteTest, AFormatZeroSongSavedAsFormatOneSplitsByChannel) {
    const Bytes records = {0x00, 0xFF, 0x03, 0x01, 'A',  0x00, 0x90, 0x3C, 0x40, 0x00, 0x99, 0x24, 0x40, 0x00, 0xB9,
                           0x07, 0x50, 0x60, 0x80, 0x3C, 0x40, 0x00, 0x89, 0x24, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    ASSERT_EQ(Read(Join({Header(0, 1, 96), Track(records)})), 1);
    const Bytes written = Write(kSaveFormat1);
    EXPECT_EQ(Hex(Bytes(written.begin(), written.begin() + 14)), Hex(Header(1, 3, 96)));
    EXPECT_EQ(ReadBack(written), (std::vector<EventList>{{"0 FF 03 01 41", "0 EOT"},
                                                       {"0 90 3C 40", "96 80 3C 40", "96 EOT"},
                                                       {"0 99 24 40", "0 B9 07 50", "96 89 24 40", "96 EOT"}}));
}

TEST_F(MidiFileWriteTest, TheMeasureAnchorsOfAScoreRenderingWriteNoRecord) {
    const Bytes notes = {0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40, 0x00, 0x90, 0x3E, 0x40,
                         0x60, 0x80, 0x3E, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    ASSERT_EQ(Read(Join({Header(1, 1, 96), Track(notes)})), 1);
    for (const std::int32_t tick : {0, 96, 192}) {
        CScoreAnchor anchor;
        anchor.m_nOffset = tick;
        anchor.InsertNearAnchor(*song.GetTrack(0));
    }
    EXPECT_EQ(Hex(Write(kSaveFormat1)), Hex(Join({Header(1, 1, 96), Track(notes)})));
}

TEST_F(MidiFileWriteTest, OverlappingNotesOfOnePitchAreWrittenAsTheOptionSays) {
    const Bytes records = {0x00, 0x90, 0x3C, 0x40, 0x0A, 0x3C, 0x41, 0x0A, 0x80, 0x3C, 0x40,
                           0x0A, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    hooks.m_timeBase.keepLinkedNotes = true;  // read every note as it comes
    ASSERT_EQ(Read(Join({Header(0, 1, 96), Track(records)})), 1);

    EXPECT_EQ(Hex(Write(kSaveFormat0)), Hex(Join({Header(0, 1, 96), Track(records)})));
    hooks.m_timeBase.keepLinkedNotes = false;
    const Bytes one = {0x00, 0x90, 0x3C, 0x40, 0x14, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(Hex(Write(kSaveFormat0)), Hex(Join({Header(0, 1, 96), Track(one)})));
}

TEST_F(MidiFileWriteTest, ALyricSingsItsVersesInTurnThroughARepeat) {
    CMeasureTable measures;
    hooks.m_pMeasures = &measures;
    measures.SetAt(CMeasureEvent(0, 384, 192, 4, 2));
    measures.ExtendToCount(6);
    measures.MeasureAt(2)->m_byFlags = CMeasureEvent::kRepeatStart;
    measures.MeasureAt(2)->m_byRepeatCount = 3;
    measures.MeasureAt(3)->m_byFlags = CMeasureEvent::kRepeatEnd;
    const std::uint8_t text[] = {'o', 'n', 'e', CMetaEvent::kLyricSeparator, 't', 'w', 'o'};
    CMetaEvent lyric(CMetaEvent::kLyric, sizeof text, text);
    lyric.m_nOffset = 778;
    ASSERT_TRUE(lyric.AddToTrack(MakeTrack(1), false, kEndNode));
    CMetaEvent marker(6, 1, reinterpret_cast<const std::uint8_t*>("A"));
    marker.m_nOffset = 384 * 5 + 10;
    ASSERT_TRUE(marker.AddToTrack(MakeTrack(1), false, kEndNode));

    const auto tracks = ReadBack(Write(kSaveFormat0));
    EXPECT_EQ(tracks, (std::vector<EventList>{{"778 FF 05 03 6F 6E 65", "1546 FF 05 03 74 77 6F", "2314 FF 05 03 6F 6E 65",
                                            "3466 FF 06 01 41", "3466 EOT"}}));
    hooks.m_pMeasures = nullptr;
}

// Measure 1 is played twice; a note that ends on its opening barline (or
// sounds across it) began before the replayed stretch. The jump back ends
// what sounds, and the replay must not end it again: a note-off without a
// sounding note-on is a broken file to strict readers. Checked with every
// overlapping note kept, where each half is written as it comes.
TEST_F(MidiFileWriteTest, AReplayedStretchEndsNoNoteBegunBeforeIt) {
    struct Case {
        const char* name;
        Bytes notes;     // 96 ticks a quarter, measures of 384
        Bytes written;
    };
    const Case cases[] = {
        {"ending on the barline",
         {0x82, 0x20, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40, 0x00, 0x90, 0x3E, 0x40, 0x60, 0x80, 0x3E, 0x40,
          0x00, 0xFF, 0x2F, 0x00},
         // the replay's note-on and note-off of 0x3E at 768 and 864, no note-off of 0x3C
         {0x82, 0x20, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40, 0x00, 0x90, 0x3E, 0x40, 0x60, 0x80, 0x3E, 0x40,
          0x82, 0x20, 0x90, 0x3E, 0x40, 0x60, 0x80, 0x3E, 0x40, 0x00, 0xFF, 0x2F, 0x00}},
        {"sounding across the barline",
         {0x82, 0x20, 0x90, 0x3C, 0x40, 0x81, 0x40, 0x80, 0x3C, 0x40, 0x82, 0x20, 0x90, 0x40, 0x40, 0x60, 0x80, 0x40,
          0x40, 0x00, 0xFF, 0x2F, 0x00},
         // nothing at the replay's 864; measure 2's note at 1152
         {0x82, 0x20, 0x90, 0x3C, 0x40, 0x81, 0x40, 0x80, 0x3C, 0x40, 0x85, 0x20, 0x90, 0x40, 0x40, 0x60, 0x80, 0x40,
          0x40, 0x00, 0xFF, 0x2F, 0x00}},
    };
    CMeasureTable measures;
    measures.SetAt(CMeasureEvent(0, 384, 192, 4, 2));
    measures.ExtendToCount(3);
    measures.MeasureAt(1)->m_byFlags = CMeasureEvent::kRepeatStart | CMeasureEvent::kRepeatEnd;
    measures.MeasureAt(1)->m_byRepeatCount = 2;
    hooks.m_timeBase.keepLinkedNotes = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        song.Clear();
        hooks.m_pMeasures = nullptr;
        ASSERT_EQ(Read(Join({Header(1, 2, 96), ConductorTrack(), Track(c.notes)})), 1);
        hooks.m_pMeasures = &measures;
        EXPECT_EQ(Hex(Write(kSaveFormat1)), Hex(Join({Header(1, 2, 96), ConductorTrack(), Track(c.written)})));
    }
    hooks.m_pMeasures = nullptr;
    hooks.m_timeBase.keepLinkedNotes = false;
}

// A chunk of one track whose measures cannot turn back or jump is written
// by a plain pass over the track; with a repeat in the table the walk
// follows the measures. Both must write the same bytes.
TEST_F(MidiFileWriteTest, AChunkIsWrittenAlikeWhetherItsMeasuresCouldTurnOrNot) {
    const Bytes format1 = Join({Header(1, 2, 96), Track(kConductor), Track(kPart)});
    ASSERT_EQ(Read(format1), 1);
    CMeasureTable plain;
    CMeasureTable once;
    for (CMeasureTable* table : {&plain, &once}) {
        table->SetAt(CMeasureEvent(0, 384, 192, 4, 2));
        table->ExtendToCount(4);
    }
    once.MeasureAt(0)->m_byFlags = CMeasureEvent::kRepeatStart | CMeasureEvent::kRepeatEnd;
    once.MeasureAt(0)->m_byRepeatCount = 1;  // played once: nothing is repeated
    const std::pair<const char*, CMeasureTable*> cases[] = {{"no measures", nullptr},
                                                             {"measures without repeats", &plain},
                                                             {"a repeat played once", &once}};
    for (const auto& [name, measures] : cases) {
        SCOPED_TRACE(name);
        hooks.m_pMeasures = measures;
        EXPECT_EQ(Hex(Write(kSaveFormat1)), Hex(format1));
    }
    hooks.m_pMeasures = nullptr;
}

TEST_F(MidiFileWriteTest, NoteKeysStayOnTheKeyboardWhenTransposed) {
    struct Case {
        std::uint8_t pitch;
        int transpose;
        std::uint8_t written;
    };
    const Case cases[] = {{60, 2, 62}, {125, 10, 127}, {5, -20, 0}, {127, -128, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        song.Clear();
        const Bytes records = {0x00, 0x90, c.pitch, 0x40, 0x60, 0x80, c.pitch, 0x40, 0x00, 0xFF, 0x2F, 0x00};
        ASSERT_EQ(Read(Join({Header(0, 1, 96), Track(records)})), 1);
        hooks.m_channelEntries[0].scoreTranspose = c.transpose;
        const Bytes expected = {0x00, 0x90, c.written, 0x40, 0x60, 0x80, c.written, 0x40, 0x00, 0xFF, 0x2F, 0x00};
        EXPECT_EQ(Hex(Write(kSaveFormat0)), Hex(Join({Header(0, 1, 96), Track(expected)})));
        hooks.m_channelEntries.clear();
    }
}

TEST_F(MidiFileWriteTest, RecordsTakeTheRoutesOfTheirOwnTrackAndTheTranspositionOfTheirChannel) {
    // Both tracks use slot 0; the chunk resolves each track's routes and each
    // channel's transposition once, so records of the two tracks taking turns
    // must not share them.
    const Bytes first = {0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    const Bytes second = {0x00, 0x90, 0x3C, 0x40, 0x00, 0xB0, 0x07, 0x50, 0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    ASSERT_EQ(Read(Join({Header(1, 2, 96), Track(first), Track(second)})), 1);
    song.GetTrack(0)->m_awRoutes[0] = 0x12;  // port 1, MIDI channel 2
    song.GetTrack(1)->m_awRoutes[0] = 0x05;
    hooks.m_channelEntries[5].scoreTranspose = 12;

    const Bytes merged = {0x00, 0x92, 0x3C, 0x40, 0x00, 0x95, 0x48, 0x40, 0x00, 0xB5, 0x07, 0x50, 0x60, 0x82, 0x3C,
                          0x40, 0x00, 0x85, 0x48, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(Hex(Write(kSaveFormat0)), Hex(Join({Header(0, 1, 96), Track(merged)})));
    const Bytes own = {0x00, 0x92, 0x3C, 0x40, 0x60, 0x82, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    const Bytes moved = {0x00, 0x95, 0x48, 0x40, 0x00, 0xB5, 0x07, 0x50, 0x60, 0x85, 0x48, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(Hex(Write(kSaveFormat1)), Hex(Join({Header(1, 2, 96), Track(own), Track(moved)})));
}

TEST_F(MidiFileWriteTest, HeldConsoleValuesAreWrittenAndTheUndoHistoryIsGone) {
    const Bytes records = {0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    ASSERT_EQ(Read(Join({Header(1, 1, 96), Track(records)})), 1);
    const auto before = Events(0);
    // Something to undo before the save.
    BeginMidiUndoGroup(nullptr, 0);
    song.GetTrack(0)->EventAt(song.GetTrack(0)->m_objects.Head())->UndoRecordChange(nullptr);
    EndMidiUndoGroup(nullptr, 0);
    ASSERT_FALSE(song.m_undoList.IsEmpty());
    hooks.m_channelEntries[0] = MidiChannelEntry{.program = 5, .heldFlags = 1 | 2, .volume = 90};

    const Bytes held = {0x00, 0xB0, 0x07, 0x5A, 0x00, 0xC0, 0x05, 0x00, 0x90, 0x3C, 0x40,
                        0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(Hex(Write(kSaveFormat1)), Hex(Join({Header(1, 1, 96), Track(held)})));
    EXPECT_EQ(Events(0), before);
    EXPECT_TRUE(song.m_undoList.IsEmpty());
    EXPECT_TRUE(song.m_redoList.IsEmpty());
}

TEST_F(MidiFileWriteTest, ARecordThatCannotBeWrittenFailsTheChunk) {
    ASSERT_EQ(Read(Join({Header(0, 1, 96), Track(kPart)})), 1);
    MidiChunkFile full(24);  // room for the chunk's head and a few records
    EXPECT_FALSE(song.WriteTrackChunk(full, 0, 0, CTrackCursor::kAllObjects));
    MidiChunkFile roomy;
    EXPECT_TRUE(song.WriteTrackChunk(roomy, 0, 0, CTrackCursor::kAllObjects));

    // Records are put into room past the file's end; a limit at any byte of
    // the chunk fails it, and the limit of its length writes it whole.
    const Bytes whole(roomy.Bytes().begin(), roomy.Bytes().end());
    for (std::size_t limit = 0; limit < whole.size(); ++limit) {
        MidiChunkFile limited(limit);
        EXPECT_FALSE(song.WriteTrackChunk(limited, 0, 0, CTrackCursor::kAllObjects)) << limit;
        EXPECT_LE(limited.Size(), limit);
    }
    MidiChunkFile exact(whole.size());
    EXPECT_TRUE(song.WriteTrackChunk(exact, 0, 0, CTrackCursor::kAllObjects));
    EXPECT_EQ(Hex(Bytes(exact.Bytes().begin(), exact.Bytes().end())), Hex(whole));
}

class MidiFileSaveTest : public SongFileTest {
protected:
    MidiFileSaveTest() {
        // A folder of its own: test programs of other build folders run at the same time.
        folder = MakeScratchFolder("lyr-midi-save");
    }
    void SetUp() override { ASSERT_FALSE(folder.empty()) << "no temporary folder"; }
    ~MidiFileSaveTest() override {
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

    static Bytes Contents(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::size_t FileCount() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }

    std::filesystem::path folder;
    const Bytes file = Join({Header(1, 1, 96), Track({0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00})});
};

TEST_F(MidiFileSaveTest, ASaveReplacesTheFileWhole) {
    const std::filesystem::path path = folder / "my song.mid";
    std::ofstream(path) << "old";
    ASSERT_EQ(Read(file), 1);
    EXPECT_EQ(song.WriteFile(path.string(), kSaveFormat1), 1);
    EXPECT_EQ(Hex(Contents(path)), Hex(file));
    EXPECT_EQ(FileCount(), 1u);  // nothing left beside it

    song.Clear();
    EXPECT_EQ(song.ReadFile(path.string()), 1);
    EXPECT_EQ(Events(0), (EventList{"0 90 3C 40", "96 80 3C 40", "96 EOT"}));
}

TEST_F(MidiFileSaveTest, AFailedSaveKeepsTheOldFile) {
    const std::filesystem::path path = folder / "song.mid";
    std::ofstream(path) << "old";
    ASSERT_EQ(Read(file), 1);
    EXPECT_EQ(song.WriteFile(path.string(), 0), 0);  // no such save kind
    EXPECT_EQ(song.WriteFile((folder / "missing" / "song.mid").string(), kSaveFormat1), 0);
    EXPECT_EQ(Contents(path), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(FileCount(), 1u);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[1].text, "Unable to open file " + (folder / "missing" / "song.mid").string());
}

// A song of many notes: its save takes long enough to be cut short.
Bytes ManyNotes(int notes) {
    Bytes records;
    for (int n = 0; n < notes; ++n) {
        const auto pitch = static_cast<std::uint8_t>(36 + n % 48);
        records.insert(records.end(), {0x00, 0x90, pitch, 0x40, 0x10, 0x80, pitch, 0x40});
    }
    records.insert(records.end(), kEndOfTrackRecord.begin(), kEndOfTrackRecord.end());
    return Join({Header(1, 1, 96), Track(records)});
}

// A save killed at any moment (another process, SIGKILL) leaves the old file
// as it was, or the whole new one once the save got that far, and nothing
// else once the next start has cleaned up.
TEST_F(MidiFileSaveTest, AKilledSaveLeavesOneWholeFileAndNothingAfterTheNextStart) {
    const ScopedStateFolder state(folder / "state");
    const std::filesystem::path songs = folder / "songs";
    std::filesystem::create_directory(songs);
    const std::filesystem::path path = songs / "song.mid";
    ASSERT_EQ(Read(ManyNotes(5000)), 1);
    CheckKilledSaves(path, {'o', 'l', 'd'}, [&] { return song.WriteFile(path.string(), kSaveFormat1) == 1; });
}

}  // namespace
}  // namespace lyr::test
