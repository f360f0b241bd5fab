/*
 * Checks the drum style files from bytes to listing, and the arithmetic between hits and ticks.
 * Qvd builds a file byte by byte apart from the code under test, so it can also be built damaged;
 * WriteFile puts it into the fixture's own style folder, where CDrumData finds it by name. Other
 * tests save through CDrumData and compare the bytes, the hits read back and the number of files
 * left in the folder. The last two tests need no folder of their own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "midi/playback/drums/DrumData.h"
#include "midi/playback/drums/DrumStyleFolders.h"
#include "tests/midi/playback/drums/StyleFolderFixture.h"
#include "tests/support/ScopedFileSizeLimit.h"

namespace lyr::test {
namespace {

// A style file's bytes: header, the announced hit count, then the hits.
struct Qvd {
    std::string magic = "QVDP";
    std::uint16_t version = 1;
    std::uint8_t style = 3;
    std::uint16_t beats = 1;
    std::uint16_t measures = 1;
    // Kept apart from hits.size(), so that a file can announce more hits than it holds.
    std::uint32_t count = 0;
    std::vector<DrumHit> hits;
    std::size_t cut = 0;  // the bytes kept, 0: all

    void Add(const DrumHit& hit) {
        hits.push_back(hit);
        ++count;
    }
    // Lays the file out without padding, low byte first: a header of 15 bytes (4 magic, 2 version,
    // 1 style, 2 beats, 2 measures, 4 count), then 9 bytes for each hit. A cut of 8 therefore ends
    // the file between the two bytes of beats.
    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> out(magic.begin(), magic.end());
        auto u16 = [&](std::uint16_t v) { out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); };
        u16(version);
        out.push_back(style);
        u16(beats);
        u16(measures);
        for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(count >> shift));
        for (const DrumHit& hit : hits) {
            u16(hit.measure);
            out.push_back(hit.beat);
            u16(hit.fraction);
            out.push_back(hit.key);
            u16(hit.duration);
            out.push_back(hit.velocity);
        }
        if (cut) out.resize(cut);
        return out;
    }
};

class DrumStyleFileTest : public StyleFolderTest {
protected:
    void WriteFile(const std::string& file, const std::vector<std::uint8_t>& bytes) {
        // An output stream makes no folders, and no style may have been saved yet; a folder that
        // already exists is no error.
        std::filesystem::create_directories(Folder());
        // The stream is a temporary, closed at the end of the statement, so the bytes are written
        // out before a test reads the file.
        std::ofstream(Folder() + '/' + file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::uint8_t> ReadFile(const std::string& file) {
        std::ifstream in(Folder() + '/' + file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// Each case alters one otherwise well-formed file and is loaded under the same name.
TEST_F(DrumStyleFileTest, FilesAreReadOrRefusedWithAReason) {
    using Change = void (*)(Qvd&);
    struct Case {
        const char* what;
        Change change;
        bool loads;
        int beats;
        int measures;
        std::size_t hits;
        const char* reason;  // part of the refusal's text
    };
    const Case cases[] = {
        {"version 1", [](Qvd& q) { q.Add(Hit(0, 0, 0, 36)); }, true, 1, 1, 1, ""},
        {"version 0 reads as 1", [](Qvd& q) { q.version = 0, q.Add(Hit(0, 0, 0, 36)); }, true, 1, 1, 1, ""},
        {"hits grow beats and measures", [](Qvd& q) { q.Add(Hit(0, 0, 0, 36)), q.Add(Hit(1, 3, 500, 38)); }, true,
         4, 2, 2, ""},
        {"a newer version", [](Qvd& q) { q.version = 2; }, false, 0, 0, 0, "version 2"},
        {"another magic", [](Qvd& q) { q.magic = "QVDX"; }, false, 0, 0, 0, "not a drum style file"},
        {"cut in the magic", [](Qvd& q) { q.magic = "QV", q.cut = 2; }, false, 0, 0, 0, "not a drum style file"},
        {"cut in the header", [](Qvd& q) { q.cut = 8; }, false, 0, 0, 0, "cut short"},
        {"no measures", [](Qvd& q) { q.measures = 0; }, false, 0, 0, 0, "no measures"},
        {"a hit in measure 65536", [](Qvd& q) { q.Add(Hit(65535, 0, 0, 36)); }, false, 0, 0, 0, "measure 65536"},
        {"more hits announced than held", [](Qvd& q) { q.Add(Hit(0, 0, 0, 36)), q.count = 0xFFFFFFFF; }, false, 0, 0,
         0, "holds fewer"},
    };
    for (const Case& c : cases) {
        Qvd file;
        c.change(file);
        // Opening for output truncates, so nothing of a longer earlier case remains behind a
        // shorter one.
        WriteFile("Case.qvd", file.Bytes());
        CDrumData pattern;
        pattern.SetName("Case");
        EXPECT_EQ(pattern.Load(true), c.loads) << c.what;
        if (c.loads) {
            EXPECT_EQ(pattern.style, 3) << c.what;
            // The header announces 1 beat and 1 measure, but a hit at measure 1, beat 3, both
            // counted from 0, raises them to 2 measures and 4 beats.
            EXPECT_EQ(pattern.beatsPerMeasure, c.beats) << c.what;
            EXPECT_EQ(pattern.measureCount, c.measures) << c.what;
            EXPECT_EQ(pattern.hits.size(), c.hits) << c.what;
        } else {
            // A refusal leaves no hits, even where the file held a readable one, as in the case
            // that announces 4294967295 hits and holds one.
            EXPECT_FALSE(pattern.HasHits()) << c.what;
            // The text counts measures from one: index 65535 is named as measure 65536, a measure
            // count that no longer fits the header's 16 bits.
            EXPECT_NE(pattern.LastError().find(c.reason), std::string::npos) << c.what << ": " << pattern.LastError();
        }
    }
}

TEST_F(DrumStyleFileTest, ASavedStyleReadsBackAndASecondSaveReplacesIt) {
    CDrumData pattern;
    pattern.SetName("Groove");
    pattern.style = 16;
    pattern.AddHit(Hit(0, 0, 0, 36, 250, 100));
    pattern.AddHit(Hit(1, 2, 500, 42, 120, 64));
    ASSERT_TRUE(pattern.Save()) << pattern.LastError();
    EXPECT_TRUE(pattern.Exists());
    EXPECT_EQ(ReadFile("Groove.qvd"), pattern.WriteBytes());

    CDrumData read;
    read.SetName("Groove");
    ASSERT_TRUE(read.Load(true)) << read.LastError();
    EXPECT_EQ(read.hits, pattern.hits);
    EXPECT_EQ(read.style, 16);
    EXPECT_EQ(CDrumData::GetStyleName(read.style), "Swing");

    // Shortens the list directly, past AddHit, so the pattern keeps its measure count of 2
    // although the hit in measure 1 is gone. The header check at the end of this test relies on
    // that.
    pattern.hits.resize(1);
    ASSERT_TRUE(pattern.Save());
    ASSERT_TRUE(read.Load(true));
    EXPECT_EQ(read.hits.size(), 1u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 1) << "no file left over";

    // Without hits only the header is read.
    ASSERT_TRUE(read.Load(false));
    // The same object held one hit from the load before, so loading only the header must also
    // clear old hits.
    EXPECT_FALSE(read.HasHits());
    EXPECT_EQ(read.measureCount, 2);
}

TEST_F(DrumStyleFileTest, AFailedWriteLeavesTheEarlierStyleAndNoPartialFile) {
    CDrumData pattern;
    pattern.SetName("Big");
    pattern.AddHit(Hit(0, 0, 0, 36));
    ASSERT_TRUE(pattern.Save());
    const std::vector<std::uint8_t> before = ReadFile("Big.qvd");
    // At 9 bytes a hit this is about 18000 bytes, far above the limit set below, while the first
    // save with its single hit was tiny.
    for (int i = 0; i < 2000; ++i) pattern.AddHit(Hit(0, 0, i % 1000, 38));

    // Starts as true, so that only a Save that reports failure can satisfy the check below. The
    // result is carried out of the block because the limit has to be lifted before the checks run.
    bool written = true;
    {
        // Files may grow to 4 KiB at most while the second save writes.
        ScopedFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Ok());
        written = pattern.Save();
    }

    EXPECT_FALSE(written);
    EXPECT_NE(pattern.LastError().find("could not be written"), std::string::npos) << pattern.LastError();
    // The old bytes must survive whole, so the new ones cannot have been written over them in
    // place.
    EXPECT_EQ(ReadFile("Big.qvd"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 1) << "no partial file";
}

// Covers the two ways to name a style, what the list shows and leaves out, and the difference
// between a style that is missing and a segment without a name.
TEST_F(DrumStyleFileTest, NamesListingAndMissingFiles) {
    SaveStyle("Rock", {Hit(0, 0, 0, 36)}, 0);
    SaveStyle("a.b", {Hit(0, 0, 0, 36), Hit(1, 3, 0, 38)}, 30);
    WriteFile("Broken.qvd", {'X'});
    // This one has the right magic but another extension, so the listing must go by the file name
    // as well as the content.
    WriteFile("notes.txt", {'Q', 'V', 'D', 'P'});

    CDrumData listed;
    // Only the folder and the final .qvd are taken off. The load then looks in the style folders,
    // not in the path given here.
    listed.SetNameFromFileName("/some/folder/a.b.qvd");
    EXPECT_EQ(listed.name, "a.b");
    EXPECT_TRUE(listed.Load(true)) << "a name with a further dot finds its own file";

    // The user's styles and the demo styles, a user's style hiding the demo
    // style of its name; the unreadable file and the other file left out.
    std::vector<std::string> names;
    for (const DrumStyleRow& row : ListDrumStyles()) {
        names.push_back(row.name);
        if (row.name == "Rock") {
            // The user's Rock has a single hit on beat 0 and so one beat, which tells it from a
            // demo style in a fuller meter.
            EXPECT_EQ(row.beats, 1) << "the user's Rock";
        }
        if (row.name == "a.b") {
            EXPECT_EQ(row.styleName, "Unknown");
            // Beats and measures come from the hit at measure 1, beat 3; style number 30 has no
            // name.
            EXPECT_EQ(row.beats, 4);
            EXPECT_EQ(row.measures, 2);
        }
        if (row.name == "Waltz") {
            EXPECT_EQ(row.styleName, "Waltz");
        }
    }
    // The order goes by character code across both sources, so the small a follows the capital W.
    EXPECT_EQ(names, (std::vector<std::string>{"Bossa", "Pop", "Rock", "Swing", "Waltz", "a.b"}));

    CDrumData missing;
    missing.SetName("Nowhere");
    EXPECT_FALSE(missing.Exists());
    EXPECT_FALSE(missing.Load(true));
    EXPECT_NE(missing.LastError().find("not found"), std::string::npos);

    CDrumData silent;
    EXPECT_TRUE(silent.Load(true)) << "a silent segment reads no file";
    EXPECT_FALSE(silent.HasHits());
}

TEST(DrumDataTest, TheDemoStylesAreReadWithTheirHits) {
    for (const char* name : {"Bossa", "Pop", "Rock", "Swing", "Waltz"}) {
        CDrumData style;
        style.SetName(name);
        EXPECT_TRUE(style.Load(true) && style.HasHits()) << name << ": " << style.LastError();
    }
}

TEST(DrumDataTest, HitTimingAndPlanLines) {
    DrumHit hit;
    // A measure of 384 ticks in 4 beats gives 96 a beat. Tick 150 is beat 1 and 54 ticks, and 54 *
    // 1000 / 96 = 562.5 is cut to 562.
    CDrumData::SetHitTiming(hit, 150, 48, 384, 4);  // beat 1, half a beat in, half a beat long
    EXPECT_EQ(hit.beat, 1);
    EXPECT_EQ(hit.fraction, 562);
    EXPECT_EQ(hit.duration, 500);
    // Going back, 562 * 96 / 1000 is cut to 53, so 96 + 53 = 149: a round trip may lose a tick to
    // rounding down.
    EXPECT_EQ(CDrumData::HitOffsetTicks(hit, 384, 4), 149);
    EXPECT_EQ(CDrumData::HitDurationTicks(hit, 288, 3), 48);
    hit.duration = 1;
    EXPECT_EQ(CDrumData::HitDurationTicks(hit, 384, 4), 1) << "a length of 0 ticks plays for 1";
    // 2 ticks over 4 beats would be 0 a beat; the beat counts as 1 tick instead, so tick 5 is beat
    // 5, not held to the meter's 4.
    CDrumData::SetHitTiming(hit, 5, 1, 2, 4);  // beats shorter than a tick: no division by zero
    EXPECT_EQ(hit.beat, 5);

    CDrumData segment;
    segment.SetName("Rock");
    segment.firstMeasure = 3;
    segment.lastMeasure = 8;
    // Measures are stored from 0 with the last one included, and shown from 1.
    EXPECT_EQ(segment.FormatSegmentLine(), "  4 - 9  \tRock");
    segment.lastMeasure = CDrumData::kOpenEnd;
    EXPECT_EQ(segment.FormatSegmentLine(), "  4 - ...\tRock");
    EXPECT_EQ(CDrumData::GetStyleName(23), "Waltz");
    EXPECT_EQ(CDrumData::GetStyleName(24), "Unknown");
}

}  // namespace
}  // namespace lyr::test
