// Songs converted into scores, rendered back into MIDI and saved, then read
// by an independent reader (python3-mido): every part sounds the notes of
// the track (or channel) it came from, at the same ticks and lengths, and
// the tempo changes come back where they were.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "tests/midi/playback/convert/ConvertedScoreFixture.h"
#include "tests/midi/sequencer/MidoReading.h"

namespace lyr::test {
namespace {

// (onset, key, length) of every note of a part.
using PartNotes = std::multiset<std::tuple<int, int, int>>;

// The notes mido read, grouped by track (or by channel).
std::vector<PartNotes> Parts(const MidoEvents& events, bool byChannel) {
    std::map<int, PartNotes> parts;
    for (const std::string& line : events.notes) {
        std::istringstream in(line);
        int track = 0, channel = 0, key = 0, on = 0, off = 0, velocity = 0;
        in >> track >> channel >> key >> on >> off >> velocity;
        parts[byChannel ? channel : track].insert({on, key, off - on});
    }
    std::vector<PartNotes> ordered;
    for (auto& [group, notes] : parts) ordered.push_back(notes);
    return ordered;
}

std::string Text(const std::vector<PartNotes>& parts) {
    std::ostringstream out;
    for (const PartNotes& part : parts) {
        out << "[";
        for (const auto& [on, key, length] : part) out << " " << on << ":" << key << "/" << length;
        out << " ] ";
    }
    return out.str();
}

struct RoundTrip {
    const char* file;
    bool byChannel;
    bool triplets;
};

class RoundTripTest : public ConvertedScoreTest, public ::testing::WithParamInterface<RoundTrip> {
protected:
    void SetUp() override {
        if (!MidoInstalled()) GTEST_SKIP() << "python3-mido is not installed (scripts/install-deps.sh)";
        ConvertedScoreTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "lyr-convert-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        if (!folder.empty()) std::filesystem::remove_all(folder);
        ConvertedScoreTest::TearDown();
    }
    MidoEvents Read(const std::filesystem::path& path) {
        MidoEvents events = MidoRead(path.string());
        EXPECT_TRUE(events.read) << events.output;
        return events;
    }

    std::filesystem::path folder;
};

TEST_P(RoundTripTest, EveryPartSoundsTheNotesOfItsSource) {
    const RoundTrip& trip = GetParam();
    Rendered();
    // Measures as long as their music: an upbeat stays one beat long.
    ScoreMidi_State().lockToTimeSignature = false;
    Load(trip.file);
    options.adjust = [&](ConversionChoices& choices) {
        choices.byMidiChannel = trip.byChannel ? 1 : 0;
        if (trip.triplets) {
            ConversionOptionsModel model(choices);
            model.SetNoteOnQuantum(7);  // "1/16 Triplet"
            model.SetNoteDurationQuantum(7);
        }
    };
    ASSERT_EQ(Convert().result, ConversionResult::kConverted);
    // The program renders the finished score once more, its ties made.
    ScoreMidiCalls().Rebuild(data, kEditRow, 256);

    const std::filesystem::path source = folder / "source.mid";
    std::filesystem::copy_file(SourcePath(std::string("tests/data/midi-convert/") + trip.file), source);
    const std::filesystem::path rendered = folder / "rendered.mid";
    ASSERT_EQ(link->Linked().Song().WriteFile(rendered.string(), kSaveFormat1), 1);
    const MidoEvents before = Read(source);
    const MidoEvents after = Read(rendered);
    EXPECT_EQ(Text(Parts(after, false)), Text(Parts(before, trip.byChannel)));
    EXPECT_EQ(after.tempi, before.tempi);
}

INSTANTIATE_TEST_SUITE_P(Songs, RoundTripTest,
                         ::testing::Values(RoundTrip{"format0.mid", true, false}, RoundTrip{"chords.mid", false, false},
                                           RoundTrip{"triplets.mid", false, true},
                                           RoundTrip{"upbeat.mid", false, false},
                                           RoundTrip{"gmajor.mid", false, false},
                                           RoundTrip{"fmajor.mid", false, false},
                                           RoundTrip{"tempo.mid", false, false}),
                         [](const ::testing::TestParamInfo<RoundTrip>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace lyr::test
