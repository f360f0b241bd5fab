// The pages of tests/data/recognition/corpus recognised through the
// recognition job with the program's hooks. Clean 300-dpi pages: every page
// is recognised, leaves the localizer empty, and its note recall and
// precision against its MIDI file stay at least at the figures recorded in
// docs/recognition-accuracy.md (raise them there and here when recognition
// gets better). Turned, speckled 200-dpi copies: each is turned level and
// recognised, and leaves the localizer empty.

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/CompositionRoot.h"
#include "bench/BenchScore.h"
#include "bench/accuracy/AccuracyMatch.h"
#include "bench/accuracy/CorpusPageRun.h"
#include "bench/accuracy/CorpusTruth.h"
#include "bench/accuracy/ScoreWalk.h"
#include "store/edits/Barlines.h"
#include "store/edits/ClefRecords.h"
#include "store/blocks/BlockLayouts.h"
#include "store/edits/NotesAtPoint.h"
#include "store/edits/TimeSignatures.h"
#include "store/edits/TupletRecords.h"
#include "store/records/RecordLayouts.h"
#include "store/records/Rect16.h"
#include "store/records/StaffStream.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {
namespace {

struct RecordedPage {
    const char* name;
    double recall;     // percent, as recorded
    double precision;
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

accuracy::PageContent ReadTruth(const std::string& page) {
    const auto corpus = SourcePath("tests/data/recognition/corpus");
    std::string error;
    accuracy::PageContent truth =
        accuracy::ReadCorpusTruth(corpus / (page + ".midi"), corpus / (page + ".listing"), error);
    EXPECT_TRUE(error.empty()) << error;
    return truth;
}

TEST_P(CorpusAccuracyTest, NotesStayAtTheRecordedFigures) {
    const RecordedPage& page = GetParam();
    ProgramRecognising program;
    const accuracy::PageContent truth = ReadTruth(page.name);
    ASSERT_FALSE(truth.empty());
    const accuracy::CorpusPageRun run =
        accuracy::RecognizeCorpusPage(SourcePath("tests/data/recognition/corpus") / (std::string(page.name) + ".tif"));
    EXPECT_EQ(run.pages, 1) << page.name;
    EXPECT_EQ(run.localizerStaves, 0);
    EXPECT_EQ(run.retries, 0) << "an engraved page is level";
    EXPECT_TRUE(run.messages.empty());
    ASSERT_EQ(run.content.size(), truth.size()) << "staves";
    const accuracy::PageScores scores = accuracy::ComparePage(truth, run.content);
    EXPECT_GE(100.0 * scores.notes.Recall() + 0.05, page.recall) << page.name;
    EXPECT_GE(100.0 * scores.notes.Precision() + 0.05, page.precision) << page.name;
}

INSTANTIATE_TEST_SUITE_P(Clean300, CorpusAccuracyTest,
                         testing::Values(RecordedPage{"melodies", 96.8, 96.8}, RecordedPage{"piano", 74.0, 76.3},
                                         RecordedPage{"quartet", 100.0, 100.0}, RecordedPage{"changes", 80.8, 75.0},
                                         RecordedPage{"marks", 96.9, 93.9}, RecordedPage{"song", 100.0, 100.0}),
                         [](const testing::TestParamInfo<RecordedPage>& info) { return std::string(info.param.name); });

// The 200-dpi pages, as rendered (0 degrees) and as scanned copies turned
// and speckled: a turned copy is handed back once with its skew and
// recognised turned level; every page leaves nothing behind.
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
    const std::filesystem::path turned = std::filesystem::temp_directory_path() /
                                         ("lyr-turned-" + std::to_string(::getpid()) + "-" + copy.name + ".tif");
    const std::filesystem::path rendered =
        SourcePath("tests/data/recognition/corpus") / (std::string(copy.name) + "-200.tif");
    if (copy.degrees != 0) {
        ASSERT_TRUE(accuracy::MakeNoisyTurnedCopy(rendered, copy.degrees, 7u + static_cast<unsigned>(copy.degrees),
                                                  turned));
    }
    const accuracy::CorpusPageRun run = accuracy::RecognizeCorpusPage(copy.degrees != 0 ? turned : rendered);
    std::filesystem::remove(turned);
    EXPECT_EQ(run.pages, 1);
    EXPECT_EQ(run.retries, copy.degrees != 0 ? 1 : 0) << "a skewed page is turned level once";
    EXPECT_EQ(run.localizerStaves, 0);
    EXPECT_TRUE(run.messages.empty());
    ASSERT_EQ(run.content.size(), truth.size()) << "staves";
    const accuracy::PageScores scores = accuracy::ComparePage(truth, run.content);
    EXPECT_GT(scores.notes.Recall(), 0.0) << "notes are read from the levelled page";
}

INSTANTIATE_TEST_SUITE_P(Turned200, TurnedCopyTest,
                         testing::Values(TurnedCopy{"piano", 0}, TurnedCopy{"quartet", 0}, TurnedCopy{"marks", 0},
                                         TurnedCopy{"song", 0}, TurnedCopy{"piano", 1}, TurnedCopy{"piano", 2}, TurnedCopy{"quartet", 1},
                                         TurnedCopy{"quartet", 2}, TurnedCopy{"marks", 1}, TurnedCopy{"marks", 2},
                                         TurnedCopy{"song", 1}, TurnedCopy{"song", 2}),
                         [](const testing::TestParamInfo<TurnedCopy>& info) {
                             return std::string(info.param.name) + std::to_string(static_cast<int>(info.param.degrees));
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
    ASSERT_TRUE(accuracy::MakeNoisyTurnedCopy(corpus / "song-200.tif", 1.0, 8u, turned));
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

// The walk's arithmetic: note values with dots, and pitches by clef.
TEST(CorpusScoreWalkTest, ValuesAndPitchesFollowTheNotation) {
    struct ValueCase {
        int value, dots;
        std::uint32_t numerator, denominator;
    };
    for (const ValueCase& c : {ValueCase{1, 0, 2, 1}, ValueCase{2, 0, 1, 1}, ValueCase{4, 1, 3, 8},
                               ValueCase{5, 2, 7, 32}, ValueCase{7, 0, 1, 32}, ValueCase{10, 0, 0, 1}}) {
        const CRational d = accuracy::ValueDuration(c.value, c.dots);
        EXPECT_TRUE(d.Equals(c.numerator, c.denominator)) << c.value << " " << c.dots;
    }
    EXPECT_EQ(accuracy::PitchOfStep(1, 0, 0), 64);   // treble bottom line E4
    EXPECT_EQ(accuracy::PitchOfStep(2, 8, 0), 57);   // bass top line A3
    EXPECT_EQ(accuracy::PitchOfStep(4, 4, 0), 60);   // alto middle line C4
    EXPECT_EQ(accuracy::PitchOfStep(1, 3, 1), 70);   // treble second space A4, sharpened
}

// One empty staff opened by a treble clef, for the walk's fixtures.
struct OneStaffScore : bench::BenchScore {
    OneStaffScore() {
        AddEmptyPart(1);
        ready = On(0, 0, 0, 0) && EmfInsertClef(data, StaffPoint(4), rec::clef::kTreble) != 0xFFFF;
    }
    bool Ready() const { return ready; }
    // A quarter on the middle line at staff-relative x.
    bool Quarter(int x) { return PutQuarter(*this, x); }
    bool ready = false;
};

// A clef change engraved before a barline, as at the end of a system, counts
// in the measure after the barline, as the listings give it; a clef followed
// by a chord in its measure counts in that measure.
TEST(CorpusScoreWalkTest, ClefBeforeABarlineCountsInTheNextMeasure) {
    OneStaffScore score;
    ASSERT_TRUE(score.Ready());
    ASSERT_TRUE(score.Quarter(100));
    ASSERT_NE(EmfInsertClef(score.data, score.StaffPoint(250), rec::clef::kBass), 0xFFFF);
    ASSERT_NE(EmfInsertBarlineAtPoint(score.data, score.StaffPoint(320), rec::barl::kSingle), 0xFFFF);
    ASSERT_TRUE(score.Quarter(400));
    ASSERT_NE(EmfInsertClef(score.data, score.StaffPoint(480), rec::clef::kTreble), 0xFFFF);
    ASSERT_TRUE(score.Quarter(560));
    ASSERT_NE(EmfInsertBarlineAtPoint(score.data, score.StaffPoint(640), rec::barl::kSingle), 0xFFFF);

    const accuracy::PageContent page = accuracy::WalkScore(score.data);
    ASSERT_FALSE(page.empty());
    const std::vector<accuracy::Sign>& clefs = page[0].clefs;
    ASSERT_EQ(clefs.size(), 3u);
    EXPECT_EQ(clefs[0].value + std::to_string(clefs[0].measure), "G1");
    EXPECT_EQ(clefs[1].value + std::to_string(clefs[1].measure), "F2");
    EXPECT_EQ(clefs[2].value + std::to_string(clefs[2].measure), "G2");
    EXPECT_EQ(page[0].measures, 2);
    ASSERT_EQ(page[0].notes.size(), 3u);
    // Without a time signature a measure lasts as long as its voice.
    EXPECT_TRUE(page[0].notes[1].onset.Equals(1, 4)) << "the chord after the barline opens measure 2";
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

// A triplet's first stem carries the "tupl", the others a "tup~": each of
// the three quarters lasts a sixth, and the chord after them starts at a half.
TEST(CorpusScoreWalkTest, EveryStemOfATupletLastsItsShare) {
    OneStaffScore score;
    ASSERT_TRUE(score.Ready());
    for (int x : {100, 200, 300, 400}) ASSERT_TRUE(score.Quarter(x));
    const CShortRect staff = ReadRect16(EmfCurrentStaffBlock(score.data, 0), layout::staff::kRect);
    const CShortRect over{static_cast<std::int16_t>(staff.left + 80), static_cast<std::int16_t>(staff.top + 60),
                          static_cast<std::int16_t>(staff.left + 330), static_cast<std::int16_t>(staff.top - 20)};
    ASSERT_NE(EmfMakeTupletInRect(score.data, over, 3, 2), 0xFFFF);

    const accuracy::PageContent page = accuracy::WalkScore(score.data);
    ASSERT_FALSE(page.empty());
    ASSERT_EQ(page[0].notes.size(), 4u);
    const std::pair<int, int> expected[] = {{0, 1}, {1, 6}, {1, 3}, {1, 2}};
    for (std::size_t i = 0; i < 4; ++i) {
        const accuracy::Note& n = page[0].notes[i];
        EXPECT_TRUE(n.onset.Equals(static_cast<std::uint32_t>(expected[i].first),
                                   static_cast<std::uint32_t>(expected[i].second)))
            << i;
        EXPECT_TRUE(n.duration.Equals(1, i < 3 ? 6 : 4)) << i;
    }
}

// The stems of one chord stand at its time: a half note and a whole note
// put at the same x make one chord of two stems, both starting at 0, and
// the chord after them starts when the longer ends.
TEST(CorpusScoreWalkTest, TheStemsOfAChordStartTogether) {
    OneStaffScore score;
    ASSERT_TRUE(score.Ready());
    const int half = EmfPutNoteAtPoint(score.data, score.StaffPoint(100, 10), 3, 0, rec::stem::kStemUp, 1, 0,
                                       kPlaceByPitch, 0);
    ASSERT_NE(half & 0xFFFF, 0xFFFF);
    const int whole = EmfPutNoteAtPoint(score.data, score.StaffPoint(100, 30), 2, 0, rec::stem::kStemDown, 1, 0,
                                        kPlaceByPitch, 0);
    ASSERT_NE(whole & 0xFFFF, 0xFFFF);
    ASSERT_TRUE(score.Quarter(300));

    const accuracy::PageContent page = accuracy::WalkScore(score.data);
    ASSERT_FALSE(page.empty());
    ASSERT_EQ(page[0].notes.size(), 3u);
    EXPECT_TRUE(page[0].notes[0].onset.Equals(0, 1));
    EXPECT_TRUE(page[0].notes[0].duration.Equals(1, 2));
    EXPECT_TRUE(page[0].notes[1].onset.Equals(0, 1)) << "the second stem of the chord";
    EXPECT_TRUE(page[0].notes[1].duration.Equals(1, 1));
    EXPECT_TRUE(page[0].notes[2].onset.Equals(1, 1));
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

}  // namespace
}  // namespace lyr::test
