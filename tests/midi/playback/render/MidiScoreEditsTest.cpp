// Edits on the MIDI side back into the score: a note's velocity into its
// note record, a song's tempo events into the score's tempo curve.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "midi/playback/render/MidiScoreEdits.h"
#include "midi/playback/render/SignaturesAndTempo.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSong.h"
#include "model/score/ScoreCompanions.h"
#include "tests/midi/sequencer/SongTracks.h"
#include "tests/store/records/StaffStreamFixture.h"

namespace lyr::test {
namespace {

// Drives the conversions that carry sequencer edits into the score. Tempo values are checked first
// as plain arithmetic. Then a song is built event by event and handed over with a buffer that
// records the calls made on it, so points, clears and rebuilds can be compared. The velocity test
// works on a record stream instead: it finds a note by walking the records, applies an event to it
// and reads the bytes back.
TEST(TempoUnitsTest, MicrosecondsPerQuarterBecomeBeatsPerMinute) {
    struct Case {
        std::uint32_t microseconds;
        int bpm;
    };
    // Sixty million over the microseconds, rounded to nearest: 666,667 gives 89.99996 and so 90,
    // and 16,777,215, the largest three-byte value, gives 3.58 and so 4. Zero yields 0 instead of
    // a division.
    const Case cases[] = {{500000, 120}, {1000000, 60}, {666667, 90}, {600000, 100}, {0, 0}, {16777215, 4}};
    for (const Case& c : cases) EXPECT_EQ(TempoBpm(c.microseconds), c.bpm) << c.microseconds;
    for (int bpm : {30, 61, 97, 120, 200}) EXPECT_EQ(TempoBpm(TempoMicroseconds(bpm)), bpm) << "round trip " << bpm;
}

class RecordingTempo : public CGrCtTempoBuffer {
public:
    // Because the points are really cleared, a caller that frees after adding loses them, and the
    // wrong order shows in the result.
    void FreePoints() override {
        ++frees;
        points.clear();
    }
    void AddPoint(int measure, std::uint32_t offset, int value) override {
        points.push_back({measure, static_cast<int>(offset), value});
    }
    void Rebuild() override { ++rebuilds; }
    std::vector<std::array<int, 3>> points;
    int frees = 0;
    int rebuilds = 0;
};

TEST(TempoEventsToScoreTest, TheFirstTracksTempoEventsBecomeCurvePoints) {
    struct Tempo {
        std::int32_t tick;
        std::uint32_t microseconds;
    };
    struct Case {
        const char* name;
        std::vector<Tempo> tempi;
        std::vector<std::array<int, 3>> points;
    };
    // 4/4 at 96 a quarter: measure 3 starts at tick 768.
    const Case cases[] = {
        {"no tempo event", {}, {}},
        {"500,000 at the start", {{0, 500000}}, {{1, 0, 120}}},
        {"the first tick of measure 3", {{0, 500000}, {768, 1000000}}, {{1, 0, 120}, {3, 0, 60}}},
        {"within a measure", {{0, 500000}, {400, 600000}}, {{1, 0, 120}, {2, 16, 100}}},
    };
    for (const Case& c : cases) {
        CMidiSong song;
        CMidiTrack& first = AddSongTrack(song, 0);
        // The second argument is the denominator's power of two: 2 stands for quarters, which
        // makes a measure 4 * 96 = 384 ticks and puts tick 400 at offset 16 of measure 2.
        song.SetTimeSignatureAt(4, 2, 24, 8, 0);
        for (const Tempo& tempo : c.tempi) song.SetTempoAt(tempo.microseconds, tempo.tick, true, true, kNoNode, false, 0);
        ASSERT_TRUE(first.m_objects.Head()) << c.name;
        RecordingTempo buffer;
        // A stale point that has to vanish: even the case without tempi expects one clear, an
        // empty curve and one rebuild.
        buffer.AddPoint(9, 0, 99);
        EXPECT_TRUE(TempoEventsToBuffer(song, 384, buffer)) << c.name;
        EXPECT_EQ(buffer.frees, 1) << c.name;
        EXPECT_EQ(buffer.points, c.points) << c.name;
        EXPECT_EQ(buffer.rebuilds, 1) << c.name;
    }

    // A song whose track was given no events is refused without touching the buffer, so an
    // existing curve survives.
    CMidiSong empty;
    AddSongTrack(empty, 0);
    RecordingTempo untouched;
    EXPECT_FALSE(TempoEventsToBuffer(empty, 384, untouched));
    EXPECT_EQ(untouched.frees + untouched.rebuilds, 0);
}

class VelocityEditTest : public StaffStreamFixture {
protected:
    int Velocity(int note, int which) const { return Record(note)[static_cast<std::size_t>(which)]; }
};

TEST_F(VelocityEditTest, ANotesVelocityGoesIntoBothBytesOfItsRecord) {
    const int chord = AppendChord(100, 120);
    // Byte 4 of a record is used as its length, so this steps over the chord record and the one
    // behind it to the third, which the assertion requires to be a note.
    const int note = chord + Record(chord)[4] + Record(chord + Record(chord)[4])[4];
    ASSERT_EQ(Record(note)[0], 'n');
    CNoteEvent event(CNoteEvent::kOn, 0);
    event.m_wScoreOffset = static_cast<std::uint16_t>(note);
    event.m_byVelocity = 77;
    MidiScoreRef reference;
    EXPECT_TRUE(ApplyVelocityEdit(data, reference, event));
    EXPECT_EQ(Velocity(note, 13), 77);
    EXPECT_EQ(Velocity(note, 14), 77);

    // Differs from the 77 already stored, so a refused edit that wrote anyway would show.
    event.m_byVelocity = 20;
    struct Case {
        const char* name;
        int offset;
        std::array<std::uint8_t, 4> staff;
    };
    const Case refused[] = {
        {"the record was deleted: a chord stands there", chord, {0, 0, 0, 0}},
        {"past the stream", 4000, {0, 0, 0, 0}},
        {"no such page", note, {0, 3, 0, 0}},
    };
    for (const Case& c : refused) {
        event.m_wScoreOffset = static_cast<std::uint16_t>(c.offset);
        reference.committed = c.staff;
        EXPECT_FALSE(ApplyVelocityEdit(data, reference, event)) << c.name;
        EXPECT_EQ(Velocity(note, 13), 77) << c.name;
    }
    EXPECT_EQ(EmfCurStaff(data, 0), 0) << "the edit row stays";
}

}  // namespace
}  // namespace lyr::test
