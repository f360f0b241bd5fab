// A score rendered in full and saved as a Standard MIDI File, read back by
// an independent reader (python3-mido): every note with its track, channel,
// key, times and velocity, the volume of the dynamic, the tempo and the
// time signature.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "midi/playback/render/ScoreRender.h"
#include "midi/sequencer/MidiSong.h"
#include "store/cursor/CursorRow.h"
#include "tests/midi/playback/render/DriverFixture.h"
#include "tests/midi/sequencer/MidoReading.h"

namespace lyr::test {
namespace {

class ScoreToSmfTest : public DriverFixture {
protected:
    void SetUp() override {
        if (!MidoInstalled()) GTEST_SKIP() << "python3-mido is not installed (scripts/install-deps.sh)";
        staves = smfStaves;
        DriverFixture::SetUp();
        if (HasFatalFailure()) return;
        // A folder of its own: test programs of other build folders run at the same time.
        std::string pattern = (std::filesystem::temp_directory_path() / "lyr-score-smf-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        if (!folder.empty()) std::filesystem::remove_all(folder);
        DriverFixture::TearDown();
    }
    // The song saved as format 1 and read by mido.
    MidoEvents SavedAndRead() {
        const std::string path = (folder / "score.mid").string();
        EXPECT_EQ(link->Linked().Song().WriteFile(path, kSaveFormat1), 1);
        MidoEvents events = MidoRead(path);
        EXPECT_TRUE(events.read) << events.output;
        return events;
    }

    // The stem a note record belongs to: the last stem before it.
    int StemOf(int note) const {
        int stem = -1;
        for (const int at : All(tag::kStem)) stem = at < note ? at : stem;
        return stem;
    }

    std::filesystem::path folder;
    int smfStaves = 2;
};

class OneStaffToSmfTest : public ScoreToSmfTest {
protected:
    OneStaffToSmfTest() { smfStaves = 1; }
};

TEST_F(ScoreToSmfTest, TwoStavesOfThreeMeasuresReadBackNoteForNote) {
    // Staff 0, part 0, in 4/4 (no time signature) at 100 a minute:
    // mf; A4 quarter, B4 C5 beamed eighths, D5 dotted quarter, E5 eighth |
    ASSERT_TRUE(On(0, 0, 0));
    // One instrument, as every score of the program has: the voices with
    // notes get their channels from it.
    fld::SetU16(EmfInstrumentTable(data), layout::instruments::kCount, 1);
    Dynamic(90, 7);
    Note(100, 131);
    Note(150, 132, kEighth, 0, kUp | kBeamed, 0x01);
    Note(200, 133, kEighth, 0, kUp | kBeamed, 0x10);
    Note(250, 134, kQuarter, 1);
    Note(300, 135, kEighth);
    Barline(350);
    // F5 E5 D5 a triplet of eighths, a quarter rest, A4 half tied over the barline |
    Note(400, 136, kEighth);
    Note(430, 135, kEighth);
    Note(460, 134, kEighth);
    Tuplet(390, 470, 3, 2);
    Rest(500, kQuarter);
    Note(550, 131, kHalf);
    SetField(Record(NoteRecord(8)), rec::note::kTies, rec::note::kTiedOnward);
    Barline(600);
    // A4 half (the tie's end), B4 quarter with an accent, a quarter rest |
    Note(650, 131, kHalf);
    Note(700, 132);
    const std::span<std::uint8_t> accented = Record(StemOf(NoteRecord(10)));
    SetField(accented, rec::stem::kArticulations, GetField(accented, rec::stem::kArticulations) | rec::stem::kAccent);
    SetField(accented, rec::stem::kAccentPlayback, rec::stem::kDefaultAccentPlayback);
    Rest(750, kQuarter);
    Barline(800);
    // Staff 1, part 1: p; E4, F4, G4 whole notes.
    ASSERT_TRUE(On(0, 0, 1));
    Dynamic(90, 5);
    Note(100, 128, kWhole);
    Note(400, 129, kWhole);
    Note(650, 130, kWhole);
    fld::SetI16(CursorRow(data, kEditRow).DataBytes(), layout::data::kTempo, 100);

    ASSERT_EQ(ScoreMidi_Rebuild(header, data, kEditRow), 1);
    const MidoEvents read = SavedAndRead();

    // track channel key on off velocity: each part on its own track and
    // the next free channel, the tied A4 one note, the triplet's eighths 32
    // ticks each, the accent 25 % louder.
    EXPECT_EQ(read.notes, (std::vector<std::string>{
                              "1 0 69 0 96 85",       //
                              "1 0 71 96 144 85",     //
                              "1 0 72 144 192 85",    //
                              "1 0 74 192 336 85",    //
                              "1 0 76 336 384 85",    //
                              "1 0 77 384 416 85",    //
                              "1 0 76 416 448 85",    //
                              "1 0 74 448 480 85",    //
                              "1 0 69 576 960 85",    //
                              "1 0 71 960 1056 106",  //
                              "2 1 64 0 384 85",      //
                              "2 1 65 384 768 85",    //
                              "2 1 67 768 1152 85",   //
                          }));
    // track channel value tick: the voice's own volume, then the dynamic's
    // velocity for each of the part's four voices (those without a channel
    // of their own play on the part's).
    EXPECT_EQ(read.volumes, (std::vector<std::string>{"1 0 100 0", "1 0 85 0", "1 0 85 0", "1 0 85 0", "1 0 85 0",
                                                      "2 1 100 0", "2 1 65 0", "2 1 65 0", "2 1 65 0", "2 1 65 0"}));
    EXPECT_EQ(read.tempi, (std::vector<std::string>{"600000 0"}));
    ASSERT_FALSE(read.meters.empty());
    EXPECT_EQ(read.meters.front(), "4 4 0");
}

// Measures that last their music (as a recognised score plays): a quarter
// pickup in 4/4, a dotted half, a whole-measure rest, a dotted half. The
// short measures write their own signature and the notated 4/4 comes back
// after each (the last after the final barline), so that a player counts
// the rest's measure as 4/4.
TEST_F(OneStaffToSmfTest, AfterShortMeasuresTheNotatedSignatureIsWrittenAgain) {
    ASSERT_TRUE(On(0, 0, 0));
    fld::SetU16(EmfInstrumentTable(data), layout::instruments::kCount, 1);
    Note(130, 133);
    Barline(150);
    Note(200, 131, kHalf, 1);
    Barline(350);
    Rest(450, kWhole);
    Barline(600);
    Note(650, 132, kHalf, 1);
    Barline(800);
    ScoreMidi_SetLockToTimeSignature(0, header, data, kEditRow);
    ASSERT_EQ(ScoreMidi_Rebuild(header, data, kEditRow), 1);
    const MidoEvents read = SavedAndRead();

    EXPECT_EQ(read.notes, (std::vector<std::string>{"1 0 72 0 96 85", "1 0 69 96 384 85", "1 0 71 768 1056 85"}));
    // numerator denominator tick
    EXPECT_EQ(read.meters, (std::vector<std::string>{"1 4 0", "3 4 96", "4 4 384", "3 4 768", "4 4 1056"}));
}

}  // namespace
}  // namespace lyr::test
