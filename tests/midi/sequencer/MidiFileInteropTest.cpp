// Standard MIDI Files against other programs: python3-mido and
// midicsv/csvmidi parse the files we write to the same events, and the files
// they write read back to the same events here.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/midi/sequencer/SongFileFixture.h"

namespace lyr::test {
namespace {

// Full paths, because SetUp looks for the csv tools with exists(), which does not search PATH.
const char* const kPython = "/usr/bin/python3";
const char* const kMidicsv = "/usr/bin/midicsv";
const char* const kCsvmidi = "/usr/bin/csvmidi";

// Running status (also across a note-off written as a note-on of velocity
// 0), system exclusive, every kind of meta event, a lyric.
const Bytes kRecords = {
    0x00, 0xFF, 0x03, 0x04, 'L', 'e', 'a', 'd',              //
    0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,                // tempo
    0x00, 0xFF, 0x54, 0x05, 0x60, 0x01, 0x02, 0x03, 0x04,    // SMPTE offset
    0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08,          // time signature
    0x00, 0xFF, 0x59, 0x02, 0x02, 0x01,                      // key signature
    0x00, 0xFF, 0x7F, 0x03, 0x00, 0x00, 0x41,                // sequencer specific
    0x00, 0xC0, 0x05, 0x00, 0x90, 0x3C, 0x40, 0x00, 0x40, 0x40,
    0x60, 0x3C, 0x00, 0x00, 0x40, 0x00,                      //
    0x00, 0xF0, 0x03, 0x7E, 0x09, 0xF7,                      // system exclusive
    0x00, 0xB0, 0x07, 0x64, 0x10, 0x0A, 0x40,                //
    0x10, 0xFF, 0x05, 0x02, 'l', 'a',                        // lyric
    0x00, 0xE1, 0x00, 0x40, 0x81, 0x00, 0x7F, 0x7F,          //
    0x00, 0xA1, 0x3C, 0x10, 0x00, 0xD1, 0x22,                //
    0x00, 0xFF, 0x2F, 0x00,
};

// Hands files to the other programs through a temporary folder. The Through functions put a file
// there, run the program and return what it wrote, so a test can compare it with what our own
// reader and writer make of the same music.
class MidiFileInteropTest : public SongFileTest {
protected:
    void SetUp() override {
        // The import is tried in a real interpreter, since python3 may be there without mido. A
        // skip here leaves SetUp early: the test body does not run, but TearDown does.
        if (std::system((std::string(kPython) + " -c 'import mido' 2>/dev/null").c_str()) != 0 ||
            !std::filesystem::exists(kMidicsv) || !std::filesystem::exists(kCsvmidi))
            GTEST_SKIP() << "python3-mido and midicsv are not installed (scripts/install-deps.sh)";
        // A folder of its own: test programs of other build folders run at the same time.
        std::string pattern = (std::filesystem::temp_directory_path() / "lyr-midi-interop-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs the string's own
        // buffer. The folder member is set only after it succeeded.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        // The folder is still empty after a skip or when mkdtemp failed, and then there is nothing
        // to remove.
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

    std::string PathOf(const char* name) const { return (folder / name).string(); }
    static void Put(const std::string& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that cannot be opened gives an empty result, so a program that wrote nothing shows up
    // in the comparison too.
    static Bytes Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static int Run(const std::string& command) { return std::system(command.c_str()); }
    // mido reads the file and writes its events again.
    Bytes ThroughMido(const Bytes& file) {
        Put(PathOf("in.mid"), file);
        // EXPECT and not ASSERT, here and in ThroughCsv, because ASSERT can only be used in
        // functions that return void.
        EXPECT_EQ(Run(std::string(kPython) + " -c 'import mido, sys; mido.MidiFile(sys.argv[1]).save(sys.argv[2])' " +
                      PathOf("in.mid") + " " + PathOf("mido.mid")),
                  0);
        return Get(PathOf("mido.mid"));
    }
    // midicsv turns the file into text, csvmidi the text into a file again.
    Bytes ThroughCsv(const Bytes& file) {
        Put(PathOf("in.mid"), file);
        EXPECT_EQ(Run(std::string(kMidicsv) + " " + PathOf("in.mid") + " " + PathOf("in.csv")), 0);
        EXPECT_EQ(Run(std::string(kCsvmidi) + " " + PathOf("in.csv") + " " + PathOf("csv.mid")), 0);
        return Get(PathOf("csv.mid"));
    }

    std::filesystem::path folder;
};

// Each case is read, its events noted, then written in the given kind. The bytes written must pass
// through mido unchanged, and through the csv tools with the same events.
TEST_F(MidiFileInteropTest, OtherProgramsReadOurFilesAsWeWroteThem) {
    struct Case {
        const char* name;
        Bytes file;
        int kind;
        bool timeCode = false;
    };
    // The division 0xE250 is a time code: the high byte 0xE2 is -30 as a signed byte, for 30
    // frames per second, and 0x50 gives 80 ticks per frame.
    const Case cases[] = {
        {"format 1", Join({Header(1, 2, 96), Track(kRecords), Track(kRecords)}), kSaveFormat1},
        {"format 0", Join({Header(0, 1, 480), Track(kRecords)}), kSaveFormat0},
        {"time-code division", Join({Header(1, 1, 0xE250), Track(kRecords)}), kSaveFormat1, true},
        {"RIFF", Join({Header(0, 1, 96), Track(kRecords)}), kSaveRiffFormat0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        song.Clear();
        ASSERT_EQ(Read(c.file), 1);
        const auto events = AllEvents(song);
        Bytes written = Write(c.kind);
        // The RIFF form puts 20 bytes before the MIDI file: 12 for RIFF, its size and RMID, 8 for
        // the header of the data chunk. Cutting to the size of the case's file also drops any
        // padding, so the programs get a plain file.
        if (c.kind >= kSaveRiffFormat0) written = Bytes(written.begin() + 20, written.begin() + 20 + c.file.size());
        // mido writes what it parsed with the same running status rules.
        EXPECT_EQ(Hex(ThroughMido(written)), Hex(written));
        // midicsv writes a time-code division as a negative number that
        // csvmidi refuses again.
        if (!c.timeCode) {
            // Events are compared here rather than bytes, so csvmidi is free to encode the same
            // events in its own way.
            EXPECT_EQ(ReadBack(ThroughCsv(written)), events);
        }
    }
}

TEST_F(MidiFileInteropTest, FilesOfOtherProgramsReadToTheirEvents) {
    // mido takes the division as a signed 16-bit number, so 0xE728 is passed as -6360: 25 frames
    // per second of 40 ticks. The times are deltas, and messages without one follow at the same
    // tick.
    const std::string script =
        "import mido, sys\n"
        "f = mido.MidiFile(type=1, ticks_per_beat=0xE728 - 0x10000)\n"
        "t = mido.MidiTrack(); f.tracks.append(t)\n"
        "t.append(mido.MetaMessage('track_name', name='Solo'))\n"
        "t.append(mido.MetaMessage('set_tempo', tempo=400000))\n"
        "t.append(mido.MetaMessage('key_signature', key='Em'))\n"
        "t.append(mido.MetaMessage('lyrics', text='so', time=5))\n"
        "t.append(mido.Message('sysex', data=[0x7E, 0x09, 0x01]))\n"
        "t.append(mido.Message('note_on', note=64, velocity=90, channel=2))\n"
        "t.append(mido.Message('note_on', note=67, velocity=91, channel=2))\n"
        "t.append(mido.Message('note_on', note=64, velocity=0, channel=2, time=40))\n"
        "t.append(mido.Message('note_on', note=67, velocity=0, channel=2))\n"
        "t.append(mido.Message('pitchwheel', pitch=100, channel=2))\n"
        "f.save(sys.argv[1])\n";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before Python starts.
    std::ofstream(PathOf("make.py")) << script;
    ASSERT_EQ(Run(std::string(kPython) + " " + PathOf("make.py") + " " + PathOf("mido.mid")), 0);
    const Bytes mido = Get(PathOf("mido.mid"));
    ASSERT_EQ(Read(mido), 1);
    // The lyric comes at 5 and the first note ends at 5 + 40 = 45. Pitch 100 is stored from a
    // centre of 8192: 8292 = 64 * 128 + 100, low seven bits first, so 64 40. The length 4 of the
    // system exclusive counts its closing F7.
    EXPECT_EQ(Events(0), (std::vector<std::string>{"0 FF 03 04 53 6F 6C 6F", "0 FF 51 03 06 1A 80", "0 FF 59 02 01 01",
                                                   "5 FF 05 02 73 6F", "5 F0 04 7E 09 01 F7", "5 92 40 5A",
                                                   "5 92 43 5B", "45 92 40 00", "45 92 43 00", "45 E2 64 40",
                                                   "45 EOT"}));
    // Writing the song again must give mido's own bytes, which also checks the division and the
    // running status.
    EXPECT_EQ(Hex(Write(kSaveFormat1)), Hex(mido));

    // Times are absolute here, unlike in the script above. The time signature gives its
    // denominator as a power of two, so 6, 3 is 6/8.
    const std::string csv =
        "0, 0, Header, 1, 1, 96\n"
        "1, 0, Start_track\n"
        "1, 0, Title_t, \"Bass\"\n"
        "1, 0, Time_signature, 6, 3, 24, 8\n"
        "1, 0, Note_on_c, 0, 40, 100\n"
        "1, 0, Note_on_c, 0, 43, 100\n"
        "1, 48, Note_off_c, 0, 40, 0\n"
        "1, 48, Note_off_c, 0, 43, 0\n"
        "1, 50, System_exclusive, 2, 1, 2\n"
        "1, 60, End_track\n"
        "0, 0, End_of_file\n";
    std::ofstream(PathOf("in.csv")) << csv;
    ASSERT_EQ(Run(std::string(kCsvmidi) + " " + PathOf("in.csv") + " " + PathOf("csv.mid")), 0);
    // The song still holds the track from mido, and Events(0) must show the one from the csv file.
    song.Clear();
    ASSERT_EQ(Read(Get(PathOf("csv.mid"))), 1);
    // End of Track is listed at 50, the time of the event before it, although the text puts it at
    // 60. The system exclusive has no closing F7 in the text and gets none.
    EXPECT_EQ(Events(0), (std::vector<std::string>{"0 FF 03 04 42 61 73 73", "0 FF 58 04 06 03 18 08",
                                                   "0 90 28 64", "0 90 2B 64", "48 80 28 00", "48 80 2B 00",
                                                   "50 F0 02 01 02", "50 EOT"}));
}

}  // namespace
}  // namespace lyr::test
