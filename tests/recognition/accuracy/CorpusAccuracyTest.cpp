// The pages of tests/data/recognition/corpus, as its index lists them,
// recognised through the recognition job with the program's hooks. Every
// page of every engraver, at 300 dpi, rendered at 200 dpi and scanned: it is
// recognised, leaves the localizer empty, and its note recall and precision
// against its MIDI file stay at least at the figures recorded here (raise
// them with docs/recognition-accuracy.md when recognition gets better; every
// page of the index has its figures), and so do the 200-dpi pages turned by
// 1 and 2 degrees and speckled as the tool makes them: each is turned level
// and recognised, and leaves the localizer empty. Also the
// tool's arithmetic: the index, the MIDI grid, the misses by kind, the walk
// and the notes of the rendering, the words file and the words' alignment.

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/CompositionRoot.h"
#include "bench/BenchScore.h"
#include "bench/accuracy/AccuracyMatch.h"
#include "bench/accuracy/CorpusIndex.h"
#include "bench/accuracy/CorpusPageRun.h"
#include "bench/accuracy/CorpusTruth.h"
#include "bench/accuracy/RenderedNotes.h"
#include "bench/accuracy/ScoreWalk.h"
#include "bench/accuracy/WordMatch.h"
#include "model/elements/ChordElements.h"
#include "model/elements/TaggedElements.h"
#include "model/score/EditScore.h"
#include "notation/layout/TextBlock.h"
#include "ocr/TextRecognitionContext.h"
#include "ocr/engine/Dictionary.h"
#include "store/edits/Barlines.h"
#include "store/edits/ClefRecords.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/edits/NotesAtPoint.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/edits/TimeSignatures.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/TupletRecords.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/Rect16.h"
#include "store/records/StaffStream.h"
#include "tests/ocr/engine/DictionaryPaths.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {
namespace {

// A page's copy and its note figures as recorded, in percent: "300" the
// page at 300 dpi, "200" rendered at 200 dpi, "scan" as scanned, "turned 1"
// and "turned 2" the 200-dpi page turned and speckled as the tool turns it.
struct RecordedPage {
    const char* name;
    const char* copy;
    double recall;
    double precision;
};

// Printed by recognition_accuracy --floors.
const RecordedPage kRecordedPages[] = {
    {"melodies", "300", 96.8, 97.8},
    {"piano", "300", 100.0, 100.0},
    {"quartet", "300", 100.0, 100.0},
    {"changes", "300", 100.0, 100.0},
    {"marks", "300", 96.8, 93.9},
    {"song", "300", 100.0, 100.0},
    {"musescore/chorale-emmentaler", "300", 100.0, 100.0},
    {"musescore/sonatina-emmentaler", "300", 96.9, 100.0},
    {"musescore/trio-emmentaler", "300", 100.0, 100.0},
    {"musescore/air-emmentaler", "300", 98.6, 98.6},
    {"musescore/chorale-bravura", "300", 98.9, 100.0},
    {"musescore/sonatina-bravura", "300", 100.0, 100.0},
    {"musescore/trio-bravura", "300", 100.0, 100.0},
    {"musescore/air-bravura", "300", 98.6, 98.6},
    {"musescore/chorale-gonville", "300", 100.0, 100.0},
    {"musescore/sonatina-gonville", "300", 100.0, 100.0},
    {"musescore/trio-gonville", "300", 100.0, 100.0},
    {"musescore/air-gonville", "300", 97.2, 97.2},
    {"musescore/chorale-musejazz", "300", 98.9, 100.0},
    {"musescore/sonatina-musejazz", "300", 98.9, 100.0},
    {"musescore/trio-musejazz", "300", 98.8, 98.8},
    {"musescore/air-musejazz", "300", 98.6, 98.6},
    {"abc/lantern", "300", 100.0, 100.0},
    {"abc/stile", "300", 100.0, 100.0},
    {"abc/wheel", "300", 100.0, 100.0},
    {"abc/freygish", "300", 84.4, 84.4},
    {"abc/wedding", "300", 98.7, 98.7},
    {"abc/slide", "300", 100.0, 100.0},
    {"melodies", "200", 98.9, 100.0},
    {"piano", "200", 100.0, 100.0},
    {"quartet", "200", 100.0, 100.0},
    {"changes", "200", 96.1, 96.1},
    {"marks", "200", 96.8, 93.9},
    {"song", "200", 100.0, 100.0},
    {"musescore/chorale-emmentaler", "200", 100.0, 100.0},
    {"musescore/sonatina-emmentaler", "200", 100.0, 100.0},
    {"musescore/trio-emmentaler", "200", 100.0, 100.0},
    {"musescore/air-emmentaler", "200", 97.2, 97.2},
    {"musescore/chorale-bravura", "200", 98.9, 98.9},
    {"musescore/sonatina-bravura", "200", 98.9, 98.9},
    {"musescore/trio-bravura", "200", 100.0, 100.0},
    {"musescore/air-bravura", "200", 100.0, 100.0},
    {"musescore/chorale-gonville", "200", 98.9, 100.0},
    {"musescore/sonatina-gonville", "200", 97.9, 97.9},
    {"musescore/trio-gonville", "200", 100.0, 100.0},
    {"musescore/air-gonville", "200", 97.2, 97.2},
    {"musescore/chorale-musejazz", "200", 100.0, 100.0},
    {"musescore/sonatina-musejazz", "200", 96.9, 96.9},
    {"musescore/trio-musejazz", "200", 100.0, 100.0},
    {"musescore/air-musejazz", "200", 97.2, 95.8},
    {"abc/lantern", "200", 100.0, 100.0},
    {"abc/stile", "200", 98.8, 98.8},
    {"abc/wheel", "200", 100.0, 100.0},
    {"abc/freygish", "200", 84.4, 84.4},
    {"abc/wedding", "200", 100.0, 100.0},
    {"abc/slide", "200", 100.0, 100.0},
    {"melodies", "scan", 90.5, 92.4},
    {"piano", "scan", 96.0, 97.9},
    {"quartet", "scan", 100.0, 100.0},
    {"changes", "scan", 96.1, 96.1},
    {"marks", "scan", 81.2, 78.7},
    {"song", "scan", 100.0, 100.0},
    {"musescore/chorale-emmentaler", "scan", 96.9, 97.9},
    {"musescore/sonatina-emmentaler", "scan", 88.6, 88.6},
    {"musescore/trio-emmentaler", "scan", 100.0, 100.0},
    {"musescore/air-emmentaler", "scan", 98.6, 98.6},
    {"musescore/chorale-bravura", "scan", 100.0, 100.0},
    {"musescore/sonatina-bravura", "scan", 93.8, 93.8},
    {"musescore/trio-bravura", "scan", 86.0, 89.1},
    {"musescore/air-bravura", "scan", 84.7, 88.4},
    {"musescore/chorale-gonville", "scan", 93.8, 93.8},
    {"musescore/sonatina-gonville", "scan", 87.6, 90.4},
    {"musescore/trio-gonville", "scan", 95.3, 95.3},
    {"musescore/air-gonville", "scan", 83.3, 86.9},
    {"musescore/chorale-musejazz", "scan", 93.8, 94.8},
    {"musescore/sonatina-musejazz", "scan", 95.8, 94.8},
    {"musescore/trio-musejazz", "scan", 94.1, 96.4},
    {"musescore/air-musejazz", "scan", 86.1, 88.5},
    {"abc/lantern", "scan", 100.0, 100.0},
    {"abc/stile", "scan", 88.0, 90.2},
    {"abc/wheel", "scan", 100.0, 100.0},
    {"abc/freygish", "scan", 75.5, 77.2},
    {"abc/wedding", "scan", 92.7, 92.7},
    {"abc/slide", "scan", 84.3, 87.0},
    {"melodies", "turned 1", 98.9, 100.0},
    {"melodies", "turned 2", 96.8, 97.8},
    {"piano", "turned 1", 85.0, 85.8},
    {"piano", "turned 2", 91.0, 94.7},
    {"quartet", "turned 1", 96.8, 97.8},
    {"quartet", "turned 2", 95.7, 95.7},
    {"changes", "turned 1", 96.1, 96.1},
    {"changes", "turned 2", 80.7, 87.5},
    {"marks", "turned 1", 96.8, 93.9},
    {"marks", "turned 2", 84.3, 81.8},
    {"song", "turned 1", 100.0, 100.0},
    {"song", "turned 2", 100.0, 100.0},
    {"musescore/chorale-emmentaler", "turned 1", 97.9, 100.0},
    {"musescore/chorale-emmentaler", "turned 2", 96.9, 97.9},
    {"musescore/sonatina-emmentaler", "turned 1", 98.9, 100.0},
    {"musescore/sonatina-emmentaler", "turned 2", 100.0, 100.0},
    {"musescore/trio-emmentaler", "turned 1", 100.0, 100.0},
    {"musescore/trio-emmentaler", "turned 2", 100.0, 100.0},
    {"musescore/air-emmentaler", "turned 1", 91.6, 90.4},
    {"musescore/air-emmentaler", "turned 2", 97.2, 98.5},
    {"musescore/chorale-bravura", "turned 1", 96.9, 98.9},
    {"musescore/chorale-bravura", "turned 2", 73.4, 76.5},
    {"musescore/sonatina-bravura", "turned 1", 95.8, 97.8},
    {"musescore/sonatina-bravura", "turned 2", 97.9, 97.9},
    {"musescore/trio-bravura", "turned 1", 100.0, 100.0},
    {"musescore/trio-bravura", "turned 2", 100.0, 100.0},
    {"musescore/air-bravura", "turned 1", 98.6, 98.6},
    {"musescore/air-bravura", "turned 2", 95.8, 97.1},
    {"musescore/chorale-gonville", "turned 1", 96.9, 97.9},
    {"musescore/chorale-gonville", "turned 2", 97.9, 97.9},
    {"musescore/sonatina-gonville", "turned 1", 95.8, 97.8},
    {"musescore/sonatina-gonville", "turned 2", 94.8, 94.8},
    {"musescore/trio-gonville", "turned 1", 96.5, 96.5},
    {"musescore/trio-gonville", "turned 2", 98.8, 98.8},
    {"musescore/air-gonville", "turned 1", 98.6, 98.6},
    {"musescore/air-gonville", "turned 2", 97.2, 97.2},
    {"musescore/chorale-musejazz", "turned 1", 92.8, 94.7},
    {"musescore/chorale-musejazz", "turned 2", 91.8, 93.7},
    {"musescore/sonatina-musejazz", "turned 1", 94.8, 94.8},
    {"musescore/sonatina-musejazz", "turned 2", 95.8, 96.8},
    {"musescore/trio-musejazz", "turned 1", 98.8, 98.8},
    {"musescore/trio-musejazz", "turned 2", 91.8, 92.9},
    {"musescore/air-musejazz", "turned 1", 97.2, 97.2},
    {"musescore/air-musejazz", "turned 2", 93.0, 97.1},
    {"abc/lantern", "turned 1", 92.9, 94.0},
    {"abc/lantern", "turned 2", 100.0, 100.0},
    {"abc/stile", "turned 1", 98.8, 98.8},
    {"abc/stile", "turned 2", 94.0, 94.0},
    {"abc/wheel", "turned 1", 100.0, 100.0},
    {"abc/wheel", "turned 2", 94.6, 94.6},
    {"abc/freygish", "turned 1", 84.4, 84.4},
    {"abc/freygish", "turned 2", 84.4, 84.4},
    {"abc/wedding", "turned 1", 100.0, 100.0},
    {"abc/wedding", "turned 2", 100.0, 100.0},
    {"abc/slide", "turned 1", 95.3, 98.3},
    {"abc/slide", "turned 2", 87.5, 90.3},
};

class CorpusAccuracyTest : public ::testing::TestWithParam<RecordedPage> {};

// The program as it recognises: its application object and hooks.
class ProgramRecognising {
public:
    ProgramRecognising() {
        if (QApplication::instance() == nullptr) m_application = std::make_unique<QApplication>(m_argc, m_argv);
        m_hooks = InstallProgramHooks();
    }

private:
    int m_argc = 1;
    char m_name[32] = "lyr_recognition_accuracy_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_application;
    decltype(InstallProgramHooks()) m_hooks;
};

std::filesystem::path CorpusFolder() { return SourcePath("tests/data/recognition/corpus"); }

std::vector<accuracy::CorpusEntry> CorpusIndex() {
    std::ifstream in(CorpusFolder() / "pages", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<accuracy::CorpusEntry> entries;
    std::string error;
    EXPECT_TRUE(accuracy::ParseCorpusIndex(text, entries, error)) << error;
    return entries;
}

// The truth of a page of the index.
accuracy::PageContent ReadTruth(const std::string& page) {
    for (const accuracy::CorpusEntry& entry : CorpusIndex()) {
        if (entry.page != page) continue;
        std::string error;
        accuracy::PageContent truth = accuracy::ReadCorpusTruth(CorpusFolder() / (entry.truth + ".midi"),
                                                                CorpusFolder() / (entry.truth + ".listing"), error);
        EXPECT_TRUE(error.empty()) << error;
        return truth;
    }
    ADD_FAILURE() << page << " is not in the corpus index";
    return {};
}

std::filesystem::path CopyFile(const std::string& page, const std::string& copy) {
    const std::string suffix = copy == "300" ? ".tif" : copy == "200" ? "-200.tif" : "-scan.tif";
    return CorpusFolder() / (page + suffix);
}

// The degrees of a "turned N" copy, 0 for the others.
double TurnOf(const std::string& copy) {
    const std::string prefix = "turned ";
    return copy.rfind(prefix, 0) == 0 ? std::stod(copy.substr(prefix.size())) : 0.0;
}

// The 200-dpi page turned and speckled as recognition_accuracy makes it (the
// same seed), recognised.
accuracy::CorpusPageRun RecognizeTurnedCopy(const std::string& page, double degrees) {
    const std::filesystem::path turned = std::filesystem::temp_directory_path() /
                                         ("lyr-turned-" + std::to_string(::getpid()) + ".tif");
    if (!accuracy::MakeCorpusTurnedCopy(CopyFile(page, "200"), degrees, turned)) {
        ADD_FAILURE() << page << ": cannot make the turned copy";
        return {};
    }
    accuracy::CorpusPageRun run = accuracy::RecognizeCorpusPage(turned);
    std::filesystem::remove(turned);
    return run;
}

TEST_P(CorpusAccuracyTest, NotesStayAtTheRecordedFigures) {
    const RecordedPage& page = GetParam();
    ProgramRecognising program;
    const accuracy::PageContent truth = ReadTruth(page.name);
    ASSERT_FALSE(truth.empty());
    const double degrees = TurnOf(page.copy);
    const accuracy::CorpusPageRun run = degrees != 0.0 ? RecognizeTurnedCopy(page.name, degrees)
                                                       : accuracy::RecognizeCorpusPage(CopyFile(page.name, page.copy));
    EXPECT_EQ(run.pages, 1) << page.name;
    EXPECT_EQ(run.localizerStaves, 0);
    if (degrees != 0.0) {
        EXPECT_EQ(run.retries, 1) << "a turned copy is turned level once";
    } else if (std::string(page.copy) != "scan") {
        EXPECT_EQ(run.retries, 0) << "an engraved page is level";
    }
    const accuracy::PageScores scores = accuracy::ComparePage(truth, run.content);
    EXPECT_TRUE(run.rendered) << page.name << " " << page.copy;
    EXPECT_GE(100.0 * scores.notes.Recall() + 0.05, page.recall) << page.name << " " << page.copy;
    EXPECT_GE(100.0 * scores.notes.Precision() + 0.05, page.precision) << page.name << " " << page.copy;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusAccuracyTest, testing::ValuesIn(kRecordedPages),
                         [](const testing::TestParamInfo<RecordedPage>& info) {
                             std::string name = std::string(info.param.name) + "_" + info.param.copy;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A page added to the index without figures would go untested.
TEST(CorpusIndexTest, EveryPageHasItsRecordedFigures) {
    std::set<std::string> recorded;
    for (const RecordedPage& page : kRecordedPages) recorded.insert(std::string(page.name) + " " + page.copy);
    const std::vector<accuracy::CorpusEntry> entries = CorpusIndex();
    EXPECT_GE(entries.size(), 24u);
    for (const accuracy::CorpusEntry& entry : entries) {
        for (const char* copy : {"300", "200", "scan"}) {
            EXPECT_TRUE(recorded.count(entry.page + " " + copy)) << entry.page << " " << copy;
            EXPECT_TRUE(std::filesystem::exists(CopyFile(entry.page, copy))) << entry.page << " " << copy;
        }
        for (const char* copy : {"turned 1", "turned 2"}) {
            EXPECT_TRUE(recorded.count(entry.page + " " + copy)) << entry.page << " " << copy;
        }
    }
}

TEST(CorpusIndexTest, ReadsPagesAndRefusesWhatIsNotAnIndexLine) {
    std::vector<accuracy::CorpusEntry> entries;
    std::string error;
    ASSERT_TRUE(accuracy::ParseCorpusIndex("# comment\n\nsong song LilyPond\r\n"
                                           "musescore/trio-bravura musescore/trio MuseScore Bravura  \n",
                                           entries, error))
        << error;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].engraver, "LilyPond");
    EXPECT_EQ(entries[1].page, "musescore/trio-bravura");
    EXPECT_EQ(entries[1].truth, "musescore/trio");
    EXPECT_EQ(entries[1].engraver, "MuseScore Bravura");
    struct BadCase {
        const char* text;
        const char* error;
    };
    for (const BadCase& c : {BadCase{"song song\n", "index line 1: not \"<page> <truth> <engraver>\""},
                             BadCase{"a a A\n../x x LilyPond\n", "index line 2: a path outside the corpus folder"},
                             BadCase{"/etc/x x LilyPond\n", "index line 1: a path outside the corpus folder"},
                             BadCase{"x a//b LilyPond\n", "index line 1: a path outside the corpus folder"}}) {
        std::vector<accuracy::CorpusEntry> bad;
        std::string message;
        EXPECT_FALSE(accuracy::ParseCorpusIndex(c.text, bad, message)) << c.text;
        EXPECT_EQ(message, c.error) << c.text;
    }
}

// MuseScore ends its notes a tick early and abc2midi starts them a tick
// late: both land on the grid; LilyPond's exact ticks, a 128th among them,
// stay where they are.
TEST(CorpusTruthTest, NoteTicksLandOnTheGrid) {
    struct TickCase {
        std::int64_t tick, division, snapped;
    };
    for (const TickCase& c : {TickCase{479, 480, 480}, TickCase{1, 480, 0}, TickCase{241, 480, 240},
                              TickCase{30, 480, 30}, TickCase{12, 384, 12}, TickCase{383, 384, 384},
                              TickCase{7, 24, 7}}) {
        EXPECT_EQ(accuracy::SnapTick(c.tick, c.division), c.snapped) << c.tick << " of " << c.division;
    }
}

// Each kind of miss, told by what was read in the note's place.
TEST(CorpusMissTest, MissesAreToldByWhatWasReadInstead) {
    using accuracy::MissKind;
    using accuracy::Note;
    const auto note = [](int pitch, std::int64_t onset, std::int64_t duration) {
        return Note{pitch, accuracy::Whole(onset, 8), accuracy::Whole(duration, 8)};
    };
    struct MissCase {
        const char* what;
        std::vector<Note> truth, read;
        std::vector<MissKind> kinds;  // of the notes missed, in the order of the truth
    };
    const MissCase cases[] = {
        {"all read", {note(60, 0, 2), note(62, 2, 2)}, {note(62, 2, 2), note(60, 0, 2)}, {}},
        {"a quarter read as an eighth", {note(60, 0, 2)}, {note(60, 0, 1)}, {MissKind::Value}},
        {"a sharp missed", {note(61, 0, 2)}, {note(60, 0, 2)}, {MissKind::Semitone}},
        {"a head a line off", {note(64, 0, 2)}, {note(67, 0, 2)}, {MissKind::Line}},
        {"a clef missed", {note(43, 0, 2)}, {note(64, 0, 2)}, {MissKind::Line}},
        {"every note after a missed 6/8 shifted",
         {note(60, 6, 1), note(62, 7, 1), note(64, 8, 1)},
         {note(60, 4, 1), note(62, 5, 1), note(64, 6, 1)},
         {MissKind::TimeShift, MissKind::TimeShift, MissKind::TimeShift}},
        {"nothing read", {note(60, 0, 2), note(62, 2, 2)}, {note(62, 2, 2)}, {MissKind::NotFound}},
        {"one note read stands for one miss", {note(60, 0, 2), note(60, 0, 2)}, {note(60, 0, 1)},
         {MissKind::Value, MissKind::NotFound}},
        {"a value before a shift", {note(60, 0, 2), note(60, 4, 2)}, {note(60, 0, 4)},
         {MissKind::Value, MissKind::NotFound}},
    };
    for (const MissCase& c : cases) {
        std::vector<MissKind> kinds;
        for (const accuracy::NoteMiss& miss : accuracy::ClassifyMisses(c.truth, c.read)) kinds.push_back(miss.kind);
        EXPECT_EQ(kinds, c.kinds) << c.what;
    }
    // The detail names the kind and what was read.
    accuracy::PageContent truth(1), read(1);
    truth[0].notes = {note(61, 0, 2), note(65, 2, 2)};
    read[0].notes = {note(60, 0, 2), note(70, 6, 1)};
    EXPECT_EQ(accuracy::Differences(truth, read),
              (std::vector<std::string>{"staff 1 missed note 61 at 0/1 for 1/4: semitone, read 60 at 0/1 for 1/4",
                                        "staff 1 missed note 65 at 1/4 for 1/4: not found",
                                        "staff 1 extra note 70 at 3/4 for 1/8"}));
    const accuracy::PageScores scores = accuracy::ComparePage(truth, read);
    EXPECT_EQ(scores.misses[MissKind::Semitone], 1);
    EXPECT_EQ(scores.misses[MissKind::NotFound], 1);
    EXPECT_EQ(scores.misses.Total(), 2);
}

// The 200-dpi pages as scanned copies turned and speckled: a turned copy is
// handed back once with its skew and recognised turned level; every page
// leaves nothing behind.
struct TurnedCopy {
    const char* name;
    double degrees;
};

class TurnedCopyTest : public ::testing::TestWithParam<TurnedCopy> {};

TEST_P(TurnedCopyTest, IsRecognisedLevelAndLeavesTheLocalizerEmpty) {
    const TurnedCopy& copy = GetParam();
    ProgramRecognising program;
    const accuracy::PageContent truth = ReadTruth(copy.name);
    ASSERT_FALSE(truth.empty());
    const accuracy::CorpusPageRun run = RecognizeTurnedCopy(copy.name, copy.degrees);
    EXPECT_EQ(run.pages, 1);
    EXPECT_EQ(run.retries, 1) << "a skewed page is turned level once";
    EXPECT_EQ(run.localizerStaves, 0);
    EXPECT_TRUE(run.messages.empty());
    ASSERT_EQ(run.content.size(), truth.size()) << "staves";
    const accuracy::PageScores scores = accuracy::ComparePage(truth, run.content);
    EXPECT_GT(scores.notes.Recall(), 0.0) << "notes are read from the levelled page";
}

INSTANTIATE_TEST_SUITE_P(Turned200, TurnedCopyTest,
                         testing::Values(TurnedCopy{"piano", 1}, TurnedCopy{"piano", 2}, TurnedCopy{"quartet", 1},
                                         TurnedCopy{"quartet", 2}, TurnedCopy{"marks", 1}, TurnedCopy{"marks", 2},
                                         TurnedCopy{"song", 1}, TurnedCopy{"song", 2},
                                         TurnedCopy{"musescore/trio-bravura", 1}, TurnedCopy{"abc/lantern", 2}),
                         [](const testing::TestParamInfo<TurnedCopy>& info) {
                             std::string name = std::string(info.param.name) + std::to_string(static_cast<int>(info.param.degrees));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A quarter on the middle line of row 0's staff at staff-relative x.
bool PutQuarter(bench::BenchScore& score, int x) {
    const int result = EmfPutNoteAtPoint(score.data, score.StaffPoint(x), 4, 0,
                                         rec::stem::kStemUp | rec::stem::kOwnFlags, 1, 0, kPlaceByPitch, 0);
    return result >= 0 && (result & 0xFFFF) != 0xFFFF;
}

// The song turned by a degree and speckled, as the accuracy tool makes it: the
// job turns it level again, and on the levelled page a chord is read into the
// treble clef, before the key signature. The key (one flat) stays the
// staff's start key, so every B on the staff reads B flat.
TEST(CorpusTurnedPageTest, TheSongTurnedByADegreeKeepsItsKey) {
    ProgramRecognising program;
    const auto corpus = SourcePath("tests/data/recognition/corpus");
    const auto turned = std::filesystem::temp_directory_path() /
                        ("lyr-turned-song-" + std::to_string(getpid()) + ".tif");
    ASSERT_TRUE(accuracy::MakeCorpusTurnedCopy(corpus / "song-200.tif", 1.0, turned));
    const accuracy::CorpusPageRun run = accuracy::RecognizeCorpusPage(turned);
    std::filesystem::remove(turned);
    EXPECT_EQ(run.pages, 1);
    EXPECT_EQ(run.retries, 1) << "the page is turned level once";
    ASSERT_EQ(run.content.size(), 1u);
    const std::vector<accuracy::Sign>& keys = run.content[0].keys;
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].value + " in measure " + std::to_string(keys[0].measure), "-1 in measure 1");
    int flats = 0;
    int naturals = 0;
    for (const accuracy::Note& note : run.content[0].notes) {
        flats += note.pitch == 70 ? 1 : 0;
        naturals += note.pitch == 71 ? 1 : 0;
    }
    EXPECT_GE(flats, 3) << "the song's three B flats";
    EXPECT_EQ(naturals, 0);
}

// A fresh-seed page (run seed 5551, piece 832030235, abcm2ps, its scanned
// copy): linking a tie inserts a record into the staff, which moved the staff's
// records while the tie pass still read the note it stood at from the old
// place.
TEST(CorpusFreshPageTest, LinkingTiesOnAScannedPageReadsNoMovedRecord) {
    ProgramRecognising program;
    const accuracy::CorpusPageRun run =
        accuracy::RecognizeCorpusPage(SourcePath("tests/data/recognition/fresh/abcm2ps-832030235-scan.tif"));
    EXPECT_EQ(run.pages, 1);
    ASSERT_EQ(run.content.size(), 1u) << "the bassoon's staff";
    EXPECT_GT(run.content[0].notes.size(), 20u);
}

// A fresh-seed piano piece (run seed 17350, piece 162718150, LilyPond, its
// three systems): seven sharps, then behind the first system's last barline
// five naturals and two sharps, the key the second and third systems start
// with. The courtesy key was misread, and the key carried over the system
// break replaced the two sharps read at the later systems' starts.
TEST(CorpusFreshPageTest, AKeyReadAtLaterSystemsStartsIsKeptOverTheCarriedOne) {
    ProgramRecognising program;
    const accuracy::CorpusPageRun run = accuracy::RecognizeCorpusPage(
        SourcePath("tests/data/recognition/fresh/lilypond-162718150-key-change-at-system-break.tif"));
    EXPECT_EQ(run.pages, 1);
    ASSERT_EQ(run.content.size(), 2u) << "the piano's two staves";
    for (std::size_t staff = 0; staff < run.content.size(); ++staff) {
        const std::vector<accuracy::Sign>& keys = run.content[staff].keys;
        ASSERT_GE(keys.size(), 2u) << "staff " << staff;
        EXPECT_EQ(keys.front().value, "7") << "staff " << staff;
        for (std::size_t k = 1; k < keys.size(); ++k)
            EXPECT_EQ(keys[k].value, "2") << "staff " << staff << ", measure " << keys[k].measure;
    }
}

// A fresh-seed song (seed 4501, piece 608524380, LilyPond, the top 700 rows
// of its page): the flute's staff is its systems' only staff, so the lyrics
// stand under each system's last staff. Read with --text, as a job with Text
// on that asks for them there, they are the chords' lyrics, not texts.
// A fresh page recognised with text, as a job with Text on and English.
accuracy::CorpusPageRun RecognizeWithText(const char* file) {
    ProgramRecognising program;
    SetTextDictionaryFolder(kBuiltDictionaryFolder);
    const accuracy::CorpusPageRun run =
        accuracy::RecognizeCorpusPage(SourcePath(std::string("tests/data/recognition/fresh/") + file), true, true, true);
    SetTextDictionaryFolder(".");
    OcrLoadDictionary(kLanguageNone, nullptr);
    return run;
}

TEST(CorpusFreshPageTest, ASongsLyricsUnderItsOnlyStaffAreReadAsLyrics) {
    const accuracy::CorpusPageRun run = RecognizeWithText("lilypond-608524380-song-lyrics.tif");
    EXPECT_EQ(run.pages, 1);
    EXPECT_EQ(run.words.lyrics,
              (std::vector<std::string>{"home", "far", "softly", "far", "softly", "calling", "light", "hill", "love"}));
    for (const char* lyric : {"home", "softly", "calling"})
        EXPECT_EQ(std::find(run.words.text.begin(), run.words.text.end(), lyric), run.words.text.end()) << lyric;
}

// The same song engraved by MuseScore 3 with Bravura (the top 760 rows): the
// mark's dotted quarter, "=" and "120" are read as words close after the
// tempo "Moderato". Joined to it into one text, they took the tempo word
// into the refusal of what lies on the mark.
TEST(CorpusFreshPageTest, TheTempoWordBeforeAMetronomeMarkIsReadAsText) {
    const accuracy::CorpusPageRun run = RecognizeWithText("bravura-608524380-tempo-before-mark.tif");
    EXPECT_EQ(run.pages, 1);
    EXPECT_NE(std::find(run.words.text.begin(), run.words.text.end(), "Moderato"), run.words.text.end());
    ASSERT_FALSE(run.content.empty());
    EXPECT_EQ(run.content.front().tempos.size(), 1u);  // the mark is still the tempo
}

// Fresh-seed pages printing a tempo word and a metronome mark: the mark is
// the score's tempo, its note, "=" and number are no words of the score's
// texts, and the tempo word is read as a text of its own.
// - seed 269158390, piece 844564707, LilyPond, its first three systems:
//   "Allegro (♩ = 128)", whose number the engine read as "12s)";
// - seed 1409263463, piece 1677333789, MuseScore 3 with Bravura, scanned, its
//   its top 1500 rows: "Andantino ♩. = 164" over a slur across the system.
//   Alone, the word met the slur's box, and a text of one or two words
//   meeting a record of the staff was taken for a misread sign.
TEST(CorpusFreshPageTest, AMetronomeMarkLeavesNoWordsBehindAndItsTempoWordIsRead) {
    const struct {
        const char* file;
        const char* tempoWord;
    } cases[] = {{"lilypond-844564707-allegro-mark.tif", "Allegro"},
                 {"bravura-1677333789-tempo-over-slur.tif", "Andantino"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const accuracy::CorpusPageRun run = RecognizeWithText(c.file);
        EXPECT_EQ(run.pages, 1);
        ASSERT_FALSE(run.content.empty());
        EXPECT_EQ(run.content.front().tempos.size(), 1u);
        EXPECT_NE(std::find(run.words.text.begin(), run.words.text.end(), c.tempoWord), run.words.text.end());
        for (const std::string& word : run.words.text)
            EXPECT_EQ(word.find_first_of("0123456789="), std::string::npos) << word;
    }
}

// A fresh page at 200 dpi (piece 1007121633, MuseScore 3 with MuseJazz, the
// top 900 rows): "Lento ♩ = 100", each zero of whose number falls into "("
// and ")". Once the first pair was read as one "0", the second, as wide as
// two and a half of the word's narrow pieces, was kept apart, its "(" cut
// in two, and the number read "10": the mark was no tempo.
TEST(CorpusFreshPageTest, AMarksTwoZerosBrokenInTwoAreReadAt200Dpi) {
    const accuracy::CorpusPageRun run = RecognizeWithText("musejazz-1007121633-200-lento-mark.tif");
    EXPECT_EQ(run.pages, 1);
    ASSERT_FALSE(run.content.empty());
    ASSERT_EQ(run.content.front().tempos.size(), 1u);
    EXPECT_EQ(run.content.front().tempos.front().value, "1/4=100");
}

// LilyPond's marks turned by 1 and 2 degrees and speckled, m. 4: the 3 of
// the triplet under the beam of C6 B5 A5 stands inside the staff, the two
// lower lines running through its top and bottom strokes. Counting the
// lines' black as the figure's left no blank column beside it, so its width
// was the whole search band's and its thin middle stroke fell under the
// share of that width a stroke needs. The eighths were read plain and G5
// and E5 came late.
TEST(CorpusTurnedPageTest, TheMarksTripletInsideTheStaffIsRead) {
    ProgramRecognising program;
    const auto corpus = SourcePath("tests/data/recognition/corpus");
    for (const double degrees : {1.0, 2.0}) {
        const auto turned = std::filesystem::temp_directory_path() /
                            ("lyr-turned-marks-" + std::to_string(getpid()) + ".tif");
        ASSERT_TRUE(accuracy::MakeCorpusTurnedCopy(corpus / "marks-200.tif", degrees, turned));
        const accuracy::CorpusPageRun run = accuracy::RecognizeCorpusPage(turned);
        std::filesystem::remove(turned);
        ASSERT_EQ(run.content.size(), 1u) << degrees;
        // The measure's notes: pitch, onset and duration in whole notes.
        struct Expected {
            int pitch;
            std::uint32_t onset[2], duration[2];
        };
        const std::vector<Expected> expected = {{84, {3, 1}, {1, 12}},
                                                {83, {37, 12}, {1, 12}},
                                                {81, {19, 6}, {1, 12}},
                                                {79, {13, 4}, {1, 4}},
                                                {76, {7, 2}, {1, 2}}};
        std::vector<const accuracy::Note*> measure;
        for (const accuracy::Note& note : run.content[0].notes)
            if (note.onset.Numerator() >= 3 * note.onset.Denominator() &&
                note.onset.Numerator() < 4 * note.onset.Denominator())
                measure.push_back(&note);
        ASSERT_EQ(measure.size(), expected.size()) << degrees;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(measure[i]->pitch, expected[i].pitch) << degrees << " note " << i;
            EXPECT_TRUE(measure[i]->onset.Equals(expected[i].onset[0], expected[i].onset[1])) << degrees << " note " << i;
            EXPECT_TRUE(measure[i]->duration.Equals(expected[i].duration[0], expected[i].duration[1]))
                << degrees << " note " << i;
        }
    }
}

// The walk's arithmetic: note values with dots.
TEST(CorpusScoreWalkTest, ValuesFollowTheNotation) {
    struct ValueCase {
        int value, dots;
        std::uint32_t numerator, denominator;
    };
    for (const ValueCase& c : {ValueCase{1, 0, 2, 1}, ValueCase{2, 0, 1, 1}, ValueCase{4, 1, 3, 8},
                               ValueCase{5, 2, 7, 32}, ValueCase{7, 0, 1, 32}, ValueCase{10, 0, 0, 1}}) {
        const CRational d = accuracy::ValueDuration(c.value, c.dots);
        EXPECT_TRUE(d.Equals(c.numerator, c.denominator)) << c.value << " " << c.dots;
    }
}

// One empty staff opened by a treble clef, for the walk's and the
// rendering's fixtures.
struct OneStaffScore : bench::BenchScore {
    OneStaffScore() {
        AddEmptyPart(1);
        NumberStaves();
        ready = On(0, 0, 0, 0) && EmfInsertClef(data, StaffPoint(4), rec::clef::kTreble) != 0xFFFF;
    }
    bool Ready() const { return ready; }
    // A quarter on the middle line at staff-relative x.
    bool Quarter(int x) { return PutQuarter(*this, x); }
    bool ready = false;
};

// A quarter, a bass clef, a barline, a quarter, a treble clef, a quarter, a barline.
void BuildClefChanges(OneStaffScore& score) {
    ASSERT_TRUE(score.Quarter(100));
    ASSERT_NE(EmfInsertClef(score.data, score.StaffPoint(250), rec::clef::kBass), 0xFFFF);
    ASSERT_NE(EmfInsertBarlineAtPoint(score.data, score.StaffPoint(320), rec::barl::kSingle), 0xFFFF);
    ASSERT_TRUE(score.Quarter(400));
    ASSERT_NE(EmfInsertClef(score.data, score.StaffPoint(480), rec::clef::kTreble), 0xFFFF);
    ASSERT_TRUE(score.Quarter(560));
    ASSERT_NE(EmfInsertBarlineAtPoint(score.data, score.StaffPoint(640), rec::barl::kSingle), 0xFFFF);
}

// A clef change engraved before a barline, as at the end of a system, counts
// in the measure after the barline, as the listings give it; a clef followed
// by a chord in its measure counts in that measure.
TEST(CorpusScoreWalkTest, ClefBeforeABarlineCountsInTheNextMeasure) {
    OneStaffScore score;
    ASSERT_TRUE(score.Ready());
    ASSERT_NO_FATAL_FAILURE(BuildClefChanges(score));

    const accuracy::PageContent page = accuracy::WalkScore(score.data);
    ASSERT_FALSE(page.empty());
    const std::vector<accuracy::Sign>& clefs = page[0].clefs;
    ASSERT_EQ(clefs.size(), 3u);
    EXPECT_EQ(clefs[0].value + std::to_string(clefs[0].measure), "G1");
    EXPECT_EQ(clefs[1].value + std::to_string(clefs[1].measure), "F2");
    EXPECT_EQ(clefs[2].value + std::to_string(clefs[2].measure), "G2");
    EXPECT_EQ(page[0].measures, 2);
    EXPECT_TRUE(page[0].notes.empty()) << "notes come from the rendering";
}

// A time change engraved after a system's last barline and again at the
// next system's start is one change, as the listings give it.
TEST(CorpusScoreWalkTest, ATimeChangeAcrossASystemBreakCountsOnce) {
    bench::BenchScore score;
    score.AddEmptyPart(1);
    auto note = [&](int x) { return PutQuarter(score, x); };
    for (int system = 0; system < 2; ++system) {
        for (int staff = 0; staff < bench::kStavesPerSystem; ++staff) {
            ASSERT_TRUE(score.On(0, 0, system, staff));
            ASSERT_NE(EmfInsertClef(score.data, score.StaffPoint(4), rec::clef::kTreble), 0xFFFF);
        }
    }
    ASSERT_TRUE(score.On(0, 0, 0, 0));
    ASSERT_NE(EmfInsertTimeSignatureAtPoint(score.data, score.StaffPoint(20), 4, 4, 0), 0xFFFF);
    ASSERT_TRUE(note(100));
    ASSERT_NE(EmfInsertBarlineAtPoint(score.data, score.StaffPoint(320), rec::barl::kSingle), 0xFFFF);
    ASSERT_NE(EmfInsertTimeSignatureAtPoint(score.data, score.StaffPoint(400), 3, 4, 0), 0xFFFF);
    ASSERT_TRUE(score.On(0, 0, 1, 0));
    ASSERT_NE(EmfInsertTimeSignatureAtPoint(score.data, score.StaffPoint(20), 3, 4, 0), 0xFFFF);
    ASSERT_TRUE(note(100));
    ASSERT_NE(EmfInsertBarlineAtPoint(score.data, score.StaffPoint(320), rec::barl::kSingle), 0xFFFF);
    ASSERT_NE(EmfInsertTimeSignatureAtPoint(score.data, score.StaffPoint(400), 3, 4, 0), 0xFFFF);

    const accuracy::PageContent page = accuracy::WalkScore(score.data);
    ASSERT_FALSE(page.empty());
    std::vector<std::string> times;
    for (const accuracy::Sign& t : page[0].times) times.push_back(t.value + " in " + std::to_string(t.measure));
    // The 3/4 after the second system's barline is a third sign: a measure later.
    EXPECT_EQ(times, (std::vector<std::string>{"4/4 in 1", "3/4 in 2", "3/4 in 3"}));
}

// A part whose staves open with a treble clef, its first staff (the cursor's)
// in the given time.
struct TimedScore : bench::BenchScore {
    TimedScore(int numerator, int denominator) {
        AddEmptyPart(1);
        NumberStaves();
        ready = true;
        for (int staff = 0; staff < bench::kStavesPerSystem; ++staff)
            ready = ready && On(0, 0, 0, staff) && EmfInsertClef(data, StaffPoint(4), rec::clef::kTreble) != 0xFFFF;
        ready = ready && On(0, 0, 0, 0) &&
                EmfInsertTimeSignatureAtPoint(data, StaffPoint(20), numerator, denominator, 0) != 0xFFFF;
    }
    bool Ready() const { return ready; }
    bool ready = false;
};

// 3/4: a pickup quarter, a barline, three quarters, a barline, a quarter.
void BuildPickup(TimedScore& score) {
    ASSERT_TRUE(PutQuarter(score, 100));
    ASSERT_NE(EmfInsertBarlineAtPoint(score.data, score.StaffPoint(200), rec::barl::kSingle), 0xFFFF);
    for (int x : {300, 400, 500}) ASSERT_TRUE(PutQuarter(score, x));
    ASSERT_NE(EmfInsertBarlineAtPoint(score.data, score.StaffPoint(600), rec::barl::kSingle), 0xFFFF);
    ASSERT_TRUE(PutQuarter(score, 700));
}

// 3/8: a whole rest alone, a barline, a whole note alone, a barline, a quarter.
void BuildRestMeasure(TimedScore& score) {
    const int rest = EmfPutNoteAtPoint(score.data, score.StaffPoint(150), 2, 0, 0, 0, 0, kPlaceByPitch, 0);
    ASSERT_NE(rest & 0xFFFF, 0xFFFF);
    ASSERT_NE(EmfInsertBarlineAtPoint(score.data, score.StaffPoint(320), rec::barl::kSingle), 0xFFFF);
    const int whole = EmfPutNoteAtPoint(score.data, score.StaffPoint(400, 10), 2, 0, rec::stem::kStemUp, 1, 0,
                                        kPlaceByPitch, 0);
    ASSERT_NE(whole & 0xFFFF, 0xFFFF);
    ASSERT_NE(EmfInsertBarlineAtPoint(score.data, score.StaffPoint(640), rec::barl::kSingle), 0xFFFF);
    ASSERT_TRUE(PutQuarter(score, 700));
}

// A first measure shorter than its time signature is a pickup, as the
// engravings begin their tunes: it counts as complete.
TEST(CorpusScoreWalkTest, APickupMeasureCountsAsComplete) {
    TimedScore score(3, 4);
    ASSERT_TRUE(score.Ready());
    ASSERT_NO_FATAL_FAILURE(BuildPickup(score));

    const accuracy::PageContent page = accuracy::WalkScore(score.data);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page[0].measures, 2);
    EXPECT_EQ(page[0].completeMeasures, 2);
}

// A whole rest alone in its measure is the measure's rest, as the score
// fills an empty measure and as abcm2ps prints a rest filling a 3/8 measure:
// it lasts the time signature. A whole note alone is no measure rest.
TEST(CorpusScoreWalkTest, AWholeRestAloneLastsItsMeasure) {
    TimedScore score(3, 8);
    ASSERT_TRUE(score.Ready());
    ASSERT_NO_FATAL_FAILURE(BuildRestMeasure(score));

    const accuracy::PageContent page = accuracy::WalkScore(score.data);
    ASSERT_FALSE(page.empty());
    ASSERT_EQ(page[0].rests.size(), 1u);
    EXPECT_TRUE(page[0].rests[0].duration.Equals(3, 8));
    EXPECT_EQ(page[0].measures, 2);
    EXPECT_EQ(page[0].completeMeasures, 1) << "the rest's measure, not the whole note's";
}

// The notes of a score as its rendering sounds them, "key at onset for
// duration" in whole notes, on the staves the walk gives its signs.
std::vector<std::string> RenderedNotes(bench::BenchScore& score, std::size_t staff = 0) {
    ProgramRecognising program;
    accuracy::PageContent page;
    EXPECT_TRUE(accuracy::AddRenderedNotes(score.header, score.data, page));
    std::vector<std::string> notes;
    if (page.size() <= staff) return notes;
    for (const accuracy::Note& n : page[staff].notes) {
        notes.push_back(std::to_string(n.pitch) + " at " + std::to_string(n.onset.Numerator()) + "/" +
                        std::to_string(n.onset.Denominator()) + " for " + std::to_string(n.duration.Numerator()) +
                        "/" + std::to_string(n.duration.Denominator()));
    }
    return notes;
}

// Hands each record of the tag on row 0's staff, with its number from 0, to `edit`.
template <typename Edit>
void EditRecords(bench::BenchScore& score, std::uint32_t recordTag, Edit edit) {
    const std::span<std::uint8_t> block = EmfCurrentStaffBlock(score.data, kEditRow);
    const StaffStreamView view(block);
    const auto base = static_cast<std::size_t>(view.Stream().data() - block.data());
    int seen = 0;
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        if (view.TagAt(at) == recordTag) edit(seen++, block.subspan(base + static_cast<std::size_t>(at)));
    }
}

// Keys by clef, a clef before a barline sounding from the next measure on,
// and every measure as long as its time signature (4/4 when none is written).
TEST(CorpusRenderedNotesTest, KeysFollowTheClefInForce) {
    OneStaffScore score;
    ASSERT_TRUE(score.Ready());
    ASSERT_NO_FATAL_FAILURE(BuildClefChanges(score));
    EXPECT_EQ(RenderedNotes(score), (std::vector<std::string>{"71 at 0/1 for 1/4", "50 at 1/1 for 1/4",
                                                              "71 at 5/4 for 1/4"}));
}

// A triplet's first stem carries the "tupl", the others a "tup~": each of
// the three quarters lasts a sixth, and the chord after them starts at a
// half. The stems of one chord start together: a half note and a whole
// note at the same x; the quarter after them, stem up as the half, goes on
// in the half's voice.
TEST(CorpusRenderedNotesTest, TupletsAndChordsKeepTheirTimes) {
    OneStaffScore triplet;
    ASSERT_TRUE(triplet.Ready());
    for (int x : {100, 200, 300, 400}) ASSERT_TRUE(triplet.Quarter(x));
    const CShortRect staff = ReadRect16(EmfCurrentStaffBlock(triplet.data, 0), layout::staff::kRect);
    const CShortRect over{static_cast<std::int16_t>(staff.left + 80), static_cast<std::int16_t>(staff.top + 60),
                          static_cast<std::int16_t>(staff.left + 330), static_cast<std::int16_t>(staff.top - 20)};
    ASSERT_NE(EmfMakeTupletInRect(triplet.data, over, 3, 2), 0xFFFF);
    EXPECT_EQ(RenderedNotes(triplet), (std::vector<std::string>{"71 at 0/1 for 1/6", "71 at 1/6 for 1/6",
                                                                "71 at 1/3 for 1/6", "71 at 1/2 for 1/4"}));

    OneStaffScore chord;
    ASSERT_TRUE(chord.Ready());
    const int half = EmfPutNoteAtPoint(chord.data, chord.StaffPoint(100, 10), 3, 0, rec::stem::kStemUp, 1, 0,
                                       kPlaceByPitch, 0);
    ASSERT_NE(half & 0xFFFF, 0xFFFF);
    const int whole = EmfPutNoteAtPoint(chord.data, chord.StaffPoint(100, 30), 2, 0, rec::stem::kStemDown, 1, 0,
                                        kPlaceByPitch, 0);
    ASSERT_NE(whole & 0xFFFF, 0xFFFF);
    ASSERT_TRUE(chord.Quarter(300));
    EXPECT_EQ(RenderedNotes(chord), (std::vector<std::string>{"74 at 0/1 for 1/2", "67 at 0/1 for 1/1",
                                                              "71 at 1/2 for 1/4"}));
}

// A tie makes one note of the two it joins; a staccato is not played short
// (the corpus compares written lengths); a note on the third staff of the
// system counts on that staff.
TEST(CorpusRenderedNotesTest, TiesJoinAndArticulationsAreLeftOut) {
    TimedScore score(4, 4);
    ASSERT_TRUE(score.Ready());
    for (int x : {100, 200, 300}) ASSERT_TRUE(PutQuarter(score, x));
    EditRecords(score, tag::kNote, [](int n, std::span<std::uint8_t> note) {
        if (n < 2) SetField(note, rec::note::kTies, n == 0 ? rec::note::kTiedOnward : rec::note::kTiedBack);
    });
    EditRecords(score, tag::kStem, [](int n, std::span<std::uint8_t> stem) {
        if (n != 2) return;
        SetField(stem, rec::stem::kArticulations, rec::stem::kStaccato);
        SetField(stem, rec::stem::kStaccatoPlayback, 50);
    });
    ASSERT_TRUE(score.On(0, 0, 0, 2));
    ASSERT_TRUE(PutQuarter(score, 100));
    EXPECT_EQ(RenderedNotes(score), (std::vector<std::string>{"71 at 0/1 for 1/2", "71 at 1/2 for 1/4"}));
    EXPECT_EQ(RenderedNotes(score, 2), (std::vector<std::string>{"71 at 0/1 for 1/4"}));
}

// A note written in one staff with its head on the staff above or below
// counts on the staff its head stands on, as the engraver's MIDI file has
// it; the note beside it, not written across, stays on its own staff.
TEST(CorpusRenderedNotesTest, ANoteWrittenAcrossCountsOnItsHeadsStaff) {
    struct Case {
        std::uint8_t bits;
        std::size_t headStaff;
    };
    for (const Case c : {Case{rec::note::kOnStaffAbove, 0}, Case{rec::note::kOnStaffBelow, 2}}) {
        TimedScore score(4, 4);
        ASSERT_TRUE(score.Ready());
        ASSERT_TRUE(score.On(0, 0, 0, 1));
        for (int x : {100, 200}) ASSERT_TRUE(PutQuarter(score, x));
        EditRecords(score, tag::kNote, [&](int n, std::span<std::uint8_t> note) {
            if (n == 0) SetField(note, rec::note::kHead, GetField(note, rec::note::kHead) | c.bits);
        });
        ProgramRecognising program;
        accuracy::PageContent page;
        ASSERT_TRUE(accuracy::AddRenderedNotes(score.header, score.data, page));
        ASSERT_GT(page.size(), c.headStaff);
        ASSERT_EQ(page[c.headStaff].notes.size(), 1u) << "head bits " << int{c.bits};
        EXPECT_TRUE(page[c.headStaff].notes[0].onset.Equals(0, 1));
        ASSERT_EQ(page[1].notes.size(), 1u);
        EXPECT_TRUE(page[1].notes[0].onset.Equals(1, 4));
    }
}

// Locked to its time signature, the rendering plays a pickup as a whole
// measure; the corpus run moves the notes after it back to where the
// engraving's MIDI file has them, staff by staff as the walk found it.
TEST(CorpusRenderedNotesTest, APickupIsShortenedToItsNotes) {
    TimedScore score(3, 4);
    ASSERT_TRUE(score.Ready());
    ASSERT_NO_FATAL_FAILURE(BuildPickup(score));
    const std::vector<std::string> rendered = RenderedNotes(score);
    ASSERT_EQ(rendered.size(), 5u);
    EXPECT_EQ(rendered[1], "71 at 3/4 for 1/4") << "a whole measure first";

    accuracy::PageContent page = accuracy::WalkScore(score.data);
    ASSERT_FALSE(page.empty());
    EXPECT_TRUE(page[0].firstSignature.Equals(3, 4));
    EXPECT_TRUE(page[0].firstLength.Equals(1, 4));
    // A second staff whose first measure is full keeps its times.
    page.resize(2);
    page[1].firstSignature = accuracy::Whole(3, 4);
    page[1].firstLength = accuracy::Whole(3, 4);
    for (std::size_t staff = 0; staff < 2; ++staff) {
        page[staff].notes = {{71, accuracy::Whole(0, 1), accuracy::Whole(1, 4)},
                             {72, accuracy::Whole(3, 4), accuracy::Whole(1, 4)},
                             {74, accuracy::Whole(3, 2), accuracy::Whole(1, 4)}};
    }
    accuracy::ShortenPickup(page);
    EXPECT_TRUE(page[0].notes[0].onset.Equals(0, 1));
    EXPECT_TRUE(page[0].notes[1].onset.Equals(1, 4)) << "the first full measure starts after the pickup";
    EXPECT_TRUE(page[0].notes[2].onset.Equals(1, 1));
    EXPECT_TRUE(page[1].notes[1].onset.Equals(3, 4));
}

// A whole rest alone in a 3/8 measure lasts the measure; a whole note
// alone in the next sounds until its barline.
TEST(CorpusRenderedNotesTest, AWholeRestAloneLastsItsMeasure) {
    TimedScore score(3, 8);
    ASSERT_TRUE(score.Ready());
    ASSERT_NO_FATAL_FAILURE(BuildRestMeasure(score));
    EXPECT_EQ(RenderedNotes(score), (std::vector<std::string>{"74 at 3/8 for 3/8", "71 at 3/4 for 1/4"}));
}

// A listing reads into staves; a line that is not one is refused by number.
TEST(CorpusListingTest, ReadsSignsAndRefusesWhatIsNotAListing) {
    accuracy::PageContent page;
    std::string error;
    ASSERT_TRUE(accuracy::ParseListing("1 clef 1 0 clefs.G\n1 key 1 0 -2\n1 time 1 0 3/4\n2 rest 1 0 3/8\n"
                                       "2 bar 2 3/4 |\n2 bar 3 3/2 |.\n",
                                       page, error))
        << error;
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].clefs.size(), 1u);
    EXPECT_EQ(page[0].clefs[0].value, "G");
    EXPECT_EQ(page[0].keys[0].value, "-2");
    EXPECT_EQ(page[0].times[0].value, "3/4");
    ASSERT_EQ(page[1].rests.size(), 1u);
    EXPECT_TRUE(page[1].rests[0].duration.Equals(3, 8));
    EXPECT_EQ(page[1].measures, 2);

    struct BadCase {
        const char* text;
        const char* error;
    };
    for (const BadCase& c : {BadCase{"1 clef 1 0\n", "listing line 1: not a listing line"},
                             BadCase{"1 bar 2 1 |\n65 bar 2 1 |\n", "listing line 2: not a listing line"},
                             BadCase{"1 rest 3 7/4 1/0\n", "listing line 1: bad rest value"},
                             BadCase{"1 rest 3 99999999999999999999/4 1/4\n", "listing line 1: not a listing line"},
                             BadCase{"1 bar 200000 1 |\n", "listing line 1: not a listing line"},
                             BadCase{"1 slur 2 1 (\n", "listing line 1: unknown sign \"slur\""}}) {
        accuracy::PageContent bad;
        std::string message;
        EXPECT_FALSE(accuracy::ParseListing(c.text, bad, message)) << c.text;
        EXPECT_EQ(message, c.error) << c.text;
    }
}

// A words file reads by kind, a kind's lines adding up; a line of another
// kind is refused by number.
TEST(CorpusWordsTest, ReadsKindsAndRefusesAnotherKind) {
    accuracy::WordLists words;
    std::string error;
    ASSERT_TRUE(accuracy::ParseWords("title Air  for Two\r\n\ncomposer Mira Holst\ntempo Con moto\n"
                                     "lyrics sing the\nlyrics river\n",
                                     words, error))
        << error;
    using Words = std::vector<std::string>;
    EXPECT_EQ(words[0], (Words{"Air", "for", "Two"}));
    EXPECT_EQ(words[1], (Words{"Mira", "Holst"}));
    EXPECT_EQ(words[2], (Words{"Con", "moto"}));
    EXPECT_EQ(words[3], (Words{"sing", "the", "river"}));

    accuracy::WordLists bad;
    EXPECT_FALSE(accuracy::ParseWords("title Air\nbass line\n", bad, error));
    EXPECT_EQ(error, "words line 2: not a kind of words (title, composer, tempo, lyrics)");
}

// A word is right when it is read with exactly its text, in the truth's
// order; words read that were not printed cost nothing; a word not matched
// is told with the nearest word read between the same matched neighbours.
TEST(CorpusWordsTest, WordsMatchByTextInOrder) {
    using Words = std::vector<std::string>;
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    struct AlignCase {
        const char* what;
        Words truth, read;
        int matched;
        Pairs misread;
    };
    const AlignCase cases[] = {
        {"all read", {"Air", "for", "Two"}, {"Air", "for", "Two"}, 3, {}},
        {"among other texts", {"Air", "for", "Two"}, {"=", "80", "Air", "Flute", "for", "Two", "Mira"}, 3, {}},
        {"out of order", {"Con", "moto"}, {"moto", "Con"}, 1, {{"Con", ""}}},
        {"a word read once", {"the", "the"}, {"the"}, 1, {{"the", ""}}},
        {"letter case", {"Dance"}, {"dance"}, 0, {{"Dance", "dance"}}},
        {"nothing read", {"Allegro"}, {}, 0, {{"Allegro", ""}}},
        {"misread between matches", {"hill", "far", "away"}, {"hill", "Oboe", "fan", "away"}, 2, {{"far", "fan"}}},
        {"misread, far words not taken", {"Mira", "Holst"}, {"Flute", "Mira", "Ho1st", "Oboe"}, 1, {{"Holst", "Ho1st"}}},
        {"two misreads in one gap", {"toilets", "tants"}, {"tarts", "toilet"}, 0, {{"toilets", "toilet"}, {"tants", "tarts"}}},
    };
    for (const AlignCase& c : cases) {
        const accuracy::WordAlignment alignment = accuracy::AlignWords(c.truth, c.read);
        EXPECT_EQ(alignment.matched, c.matched) << c.what;
        EXPECT_EQ(alignment.misread, c.misread) << c.what;
    }

    // The title, composer and tempo are looked for among the texts, the lyrics among the lyrics.
    accuracy::WordLists truth{Words{"Air"}, Words{"Mira", "Holst"}, Words{"Allegro"}, Words{"sing", "river"}};
    accuracy::ReadWords read{{"Allegro", "Mira", "Holst", "sing"}, {"Air", "river"}};
    accuracy::PageScores scores;
    accuracy::CompareWords(truth, read, scores);
    EXPECT_EQ(scores.wordPages, 1);
    const int expected[accuracy::kWordKinds][2] = {{0, 1}, {2, 2}, {1, 1}, {1, 2}};
    for (int k = 0; k < accuracy::kWordKinds; ++k) {
        EXPECT_EQ(scores.words[static_cast<std::size_t>(k)].matched, expected[k][0]) << k;
        EXPECT_EQ(scores.words[static_cast<std::size_t>(k)].truth, expected[k][1]) << k;
    }
    EXPECT_EQ(accuracy::WordDifferences(truth, read),
              (Words{"title: \"Air\" not read", "lyrics: \"sing\" not read"}));
}

// The walk reads the words recognition writes: a text item's words, a tempo
// word as the score prints it, and the chords' lyrics verse by verse, a
// syllable a hyphen follows joined to the next.
TEST(CorpusScoreWalkTest, ReadsTextsTempoWordsAndLyrics) {
    OneStaffScore score;
    ASSERT_TRUE(score.Ready());
    for (const int x : {100, 200, 300}) ASSERT_TRUE(score.Quarter(x));
    ASSERT_TRUE(score.On(0, 0, 0, 0));
    std::vector<int> chords;
    const StaffStreamView view = EmfStaffStreamView(score.data, 0);
    for (int at = 0; at >= 0; at = view.NextRecord(at))
        if (view.TagAt(at) == tag::kVrte) chords.push_back(at);
    ASSERT_EQ(chords.size(), 3u);
    auto verse = [](char code, const std::string& text) { return std::string{kRunMarker, code} + text; };
    // "ri-ver far" in the first verse, "two" in the second under the first chord.
    const std::string lyrics[] = {verse(0x0E, "ri") + verse(0x0D, "two"), verse(0x0D, "ver"), verse(0x0D, "far")};
    for (std::size_t i = 0; i < chords.size(); ++i)
        ASSERT_GT(CVrteElement(score.score.get(), 0, chords[i]).SetLyric(lyrics[i].c_str()), 0);
    std::string title = "Air for  Two";
    CTextBlock::WriteStyleRun(&title, 0, nullptr);
    ASSERT_GT(CTextElement(score.score.get(), 0, -1).InsertText(RECT{200, 10, 400, 30}, title.c_str()), 0);
    ASSERT_TRUE(score.On(0, 0, 0, 0));
    const int tempo = EmfInsertTempo(score.data, score.StaffPoint(40, -20), 5);  // "Allegro"
    ASSERT_TRUE(tempo >= 0 && (tempo & 0xFFFF) != 0xFFFF);

    // The walk finds the texts' and lyrics' strings through the document's score object, as recognition does.
    const CEMFEditScore document(score.header, score.data);
    accuracy::ReadWords words;
    accuracy::WalkScore(score.data, &words);
    std::sort(words.text.begin(), words.text.end());
    EXPECT_EQ(words.text, (std::vector<std::string>{"Air", "Allegro", "Two", "for"}));
    EXPECT_EQ(words.lyrics, (std::vector<std::string>{"river", "far", "two"}));
}

}  // namespace
}  // namespace lyr::test
