// Pages recognised with File > Recognize... and saved with File > Save As as
// a MIDI file. A tempo word and a metronome mark over the first measure: the
// song plays at the printed mark, whether the recognition read the page's
// words (the tempo word then becomes a tempo mark of the score) or not. A
// page opening with a pickup: the measures after it last the printed meter.
// A page with a repeat: the played-out repeat ends every note once; with
// Endings ticked, its first ending is left out on the second pass.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/ScoreCommandIds.h"
#include "document/UnifyAfterRecognitionDlg.h"
#include "document/recognition/BeginRecognitionDlg.h"
#include "document/recognition/RecognitionOptionControls.h"
#include "midi/views/controllers/TempoBuffer.h"
#include "ocr/TextRecognitionDriver.h"
#include "platform/core/HookSlot.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Profile.h"
#include "platform/ui/WinApp.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "store/blocks/StaffWalk.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/RecognitionEnd.h"
#include "tests/midi/sequencer/MidoReading.h"
#include "tests/ocr/engine/DictionaryPaths.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/support/TestPaths.h"
#include "tools/dialogs/SystemReportDlg.h"

namespace lyr::test {
namespace {

// The tempo marks the recognition placed in the score.
int TempoMarks(ScoreData data) {
    int marks = 0;
    ForEachStaff(data, [&](const StaffPlace&, MemBlock block) {
        const StaffStreamView stream(block.Bytes());
        for (int at = 0; at >= 0; at = stream.NextRecord(at))
            if (stream.TagAt(at) == tag::kTemp) ++marks;
        return true;
    });
    return marks;
}

// Every tempo of the file, in beats a minute, in the order written.
std::vector<int> TemposOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<int> tempos;
    for (std::size_t at = bytes.find("\xFF\x51\x03"); at != std::string::npos && at + 6 <= bytes.size();
         at = bytes.find("\xFF\x51\x03", at + 6)) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
        const unsigned micros = byte(at + 3) << 16 | byte(at + 4) << 8 | byte(at + 5);
        if (micros > 0) tempos.push_back(static_cast<int>((60000000u + micros / 2) / micros));
    }
    return tempos;
}

// The first staves' barlines that carry an ending mark, in score order:
// "system kind endings count".
std::vector<std::string> EndingBarlines(ScoreData data) {
    std::vector<std::string> found;
    ForEachStaff(data, [&](const StaffPlace& place, MemBlock block) {
        if (place.staff != 0) return true;
        const StaffStreamView stream(block.Bytes());
        for (int at = 0; at >= 0; at = stream.NextRecord(at)) {
            if (stream.TagAt(at) != tag::kBarl) continue;
            const auto record = stream.Stream().subspan(static_cast<std::size_t>(at));
            const int endings = GetField(record, rec::barl::kEndings);
            if (endings == 0) continue;
            found.push_back(std::to_string(place.system) + " " + std::to_string(GetField(record, rec::barl::kKind)) +
                            " " + std::to_string(endings) + " " +
                            std::to_string(GetField(record, rec::barl::kEndingCount)));
        }
        return true;
    });
    return found;
}

struct Saved {
    bool reported = false;
    std::vector<std::string> endings;  // EndingBarlines
    int tempoMarks = 0;
    std::vector<int> tempos;
    std::vector<std::pair<int, int>> curve;  // the tempo curve's points: measure, value
    MidoEvents read;                          // the saved file as mido reads it
};

// File > Recognize..., Add Files to List... with the page, the Options
// tab's Text (and Endings) as given, Begin Recognition, the System Report
// closed; then File > Save As "MIDI Format 1".
Saved RecogniseAndSaveMidi(const std::filesystem::path& page, bool text, bool endings = false) {
    ScopedXdgFolders folders;
    RecordingMessageSink messages;
    const std::string midi = folders.TempFolder() + "/allegro.mid";
    bool saving = false;
    ScopedFileChooser chooser([&](const FileDialogRequest&) {
        FileDialogAnswer answer;
        answer.bAccepted = true;
        answer.paths = {saving ? midi : page.string()};
        if (saving) answer.nFilterIndex = 3;
        return answer;
    });
    Saved out;
    RunProgram(
        [&](CWinApp& app, CMainFrame& frame) {
            QtTestApp::WhenModalShown([&](QWidget& modal) {
                auto* dialog = dynamic_cast<CBeginRecognitionDlg*>(&modal);
                ASSERT_NE(dialog, nullptr);
                for (QPushButton* button : dialog->findChildren<QPushButton*>())
                    if (button->text() == QStringLiteral("&Add Files to List...")) button->click();
                dialog->Tabs()->setCurrentIndex(kOptionsTab);
                dialog->Options()->Text()->setChecked(text);
                dialog->Options()->Endings()->setChecked(endings);
                if (text) dialog->Options()->Language()->setCurrentIndex(1);
                CloseSystemReport(out.reported);
                dialog->BeginButton()->click();
            });
            FindMenuAction(frame.menuBar(), scorecmd::kRecognize)->trigger();
            ASSERT_TRUE(QTest::qWaitFor([&] { return out.reported; }, 10000));
            const std::vector<CDocument*> scores = app.GetOpenDocuments(kMaskScore);
            ASSERT_EQ(scores.size(), 1u);
            auto* doc = dynamic_cast<CEMFDoc*>(scores.front());
            ASSERT_NE(doc, nullptr);
            out.tempoMarks = TempoMarks(doc->GetScore()->GetData());
            out.endings = EndingBarlines(doc->GetScore()->GetData());
            SetAppSettingsFlags(AppSettingsFlags() & ~appsetting::kAskArticulations);
            saving = true;
            FindMenuAction(frame.menuBar(), ID_FILE_SAVE_AS)->trigger();
            out.tempos = TemposOf(midi);
            if (MidoInstalled()) out.read = MidoRead(midi);
            if (const auto* buffer = dynamic_cast<const TempoBuffer*>(doc->GetScore()->TempoBuffer()))
                for (const GrCtTempoPoint& point : buffer->Points()) out.curve.emplace_back(point.nMeasure, point.nValue);
            // The recognised score closes unsaved.
            messages.Answer(MsgAnswer::No);
        },
        [&] {
            SetMessageSink(&messages);
            SetTextDictionaryFolder(kBuiltDictionaryFolder);
            UnifyQuestionSlot().Set(&KeepSignatures);
        });
    SetTextDictionaryFolder(".");
    return out;
}

struct PrintedMark {
    const char* page;
    int bpm;
};

// The first systems of a LilyPond page printing "Allegro (♩ = 128)"; the
// first system of a MuseScore string quartet printing "Lento ♩ = 176" (its
// staves open with the system's barline, before the tempo word).
class RecognisedTempoPagesTest : public ::testing::TestWithParam<PrintedMark> {};

TEST_P(RecognisedTempoPagesTest, TheSavedSongPlaysAtThePrintedMetronomeMark) {
    const std::filesystem::path page = SourcePath(GetParam().page);
    const Saved notesOnly = RecogniseAndSaveMidi(page, false);
    EXPECT_TRUE(notesOnly.reported);
    ASSERT_FALSE(notesOnly.tempos.empty());
    EXPECT_EQ(notesOnly.tempos.front(), GetParam().bpm);
    EXPECT_EQ(notesOnly.tempoMarks, 0);

    if (*kBuiltDictionaryFolder == '\0') GTEST_SKIP() << "the build made no dictionaries";
    // With the words read, the tempo word is a tempo mark of the score; it
    // plays at the printed mark beside it, not at the tempo table's value.
    const Saved withWords = RecogniseAndSaveMidi(page, true);
    EXPECT_EQ(withWords.tempoMarks, 1);
    ASSERT_FALSE(withWords.tempos.empty());
    EXPECT_EQ(withWords.tempos, std::vector<int>(withWords.tempos.size(), GetParam().bpm));
}

INSTANTIATE_TEST_SUITE_P(Pages, RecognisedTempoPagesTest,
                         ::testing::Values(PrintedMark{"tests/data/recognition/fresh/lilypond-844564707-allegro-mark.tif", 128},
                                           PrintedMark{"tests/data/recognition/fresh/musescore-musejazz-750926090-lento-mark-quartet.tif",
                                                       176}));

// A narrow first measure (clef, key, time and four quarters in a fifth of
// the staff) still holds the tempo word over it: the word is the first point
// of the score's tempo curve, so an edit of its value is heard.
TEST(RecognisedTempoUserTest, TheTempoWordOverANarrowFirstMeasureIsOnTheTempoCurve) {
    if (*kBuiltDictionaryFolder == '\0') GTEST_SKIP() << "the build made no dictionaries";
    const Saved allegro = RecogniseAndSaveMidi(SourcePath("tests/data/recognition/metronome-lily-allegro.tif"), true);
    EXPECT_EQ(allegro.tempoMarks, 1);
    EXPECT_EQ(allegro.curve, (std::vector<std::pair<int, int>>{{1, 135}}));
    EXPECT_EQ(allegro.tempos, std::vector<int>{135});
}

// The first system of a PMX page in 3/4 opening with a quarter pickup: a
// dotted half over a half tied to a quarter, then a whole-measure rest over
// three quarters, then a measure of 2/4. The pickup plays as a 1/4 measure
// and the 3/4 comes back after it; the rest lasts the 3/4 measure, so the
// 2/4 and both staves' next notes come at the seventh quarter.
TEST(RecognisedTempoUserTest, AfterAPickupTheMeasuresLastThePrintedMeter) {
    if (!MidoInstalled()) GTEST_SKIP() << "python3-mido is not installed (scripts/install-deps.sh)";
    const Saved saved =
        RecogniseAndSaveMidi(SourcePath("tests/data/recognition/fresh/pmx-327756428-200-pickup-then-rest.tif"), false);
    ASSERT_TRUE(saved.read.read) << saved.read.output;
    // numerator denominator tick, 96 ticks a quarter
    EXPECT_EQ(saved.read.meters, (std::vector<std::string>{"1 4 0", "3 4 96", "2 4 672"}));
    // "track channel key on off velocity": each staff's first onset after
    // the sixth quarter is the 2/4 measure's.
    std::map<int, int> firstAfter;
    for (const std::string& note : saved.read.notes) {
        int track = 0, channel = 0, key = 0, on = 0;
        if (std::sscanf(note.c_str(), "%d %d %d %d", &track, &channel, &key, &on) != 4 || on <= 576) continue;
        if (!firstAfter.contains(track) || on < firstAfter[track]) firstAfter[track] = on;
    }
    EXPECT_EQ(firstAfter.size(), 2u) << saved.read.output;
    for (const auto& [track, on] : firstAfter) EXPECT_EQ(on, 672) << "track " << track;
}

// Two systems of a PMX page whose start-repeat barline follows notes ending
// on it; the repeat is played out in the file. Every note-off ends a note
// that sounds (mido rejects one that does not), and no note is ended twice.
TEST(RecognisedTempoUserTest, APlayedOutRepeatEndsEachNoteOnce) {
    if (!MidoInstalled()) GTEST_SKIP() << "python3-mido is not installed (scripts/install-deps.sh)";
    const Saved saved =
        RecogniseAndSaveMidi(SourcePath("tests/data/recognition/fresh/pmx-sonata-200-repeat-after-barline-notes.tif"), false);
    ASSERT_TRUE(saved.read.read) << saved.read.output;
    // The notes opening the repeat at the ninth quarter (96 ticks a quarter)
    // open it again at the thirteenth, each ended at its own length.
    std::map<int, std::vector<std::string>> opening;  // onset: "track channel key length"
    for (const std::string& note : saved.read.notes) {
        int track = 0, channel = 0, key = 0, on = 0, off = 0;
        if (std::sscanf(note.c_str(), "%d %d %d %d %d", &track, &channel, &key, &on, &off) != 5) continue;
        if (on == 864 || on == 1248)
            opening[on].push_back(std::to_string(track) + " " + std::to_string(channel) + " " + std::to_string(key) +
                                  " " + std::to_string(off - on));
    }
    EXPECT_FALSE(opening[864].empty()) << saved.read.output;
    EXPECT_EQ(opening[864], opening[1248]);
}

// The same systems: measure 6 under a "1." bracket ends with the repeat
// back to measure 5, measure 7 stands under an open "2." bracket and the
// 3/8 follows it. Read with Endings, the brackets mark the barlines as the
// ending tools do (the first ending starts on the single barline before
// measure 6, ends on the repeat where the second starts) and the song plays
// measures 5, 6, 5, 7: the 3/8 comes at the seventeenth quarter.
TEST(RecognisedTempoUserTest, TheFirstEndingIsLeftOutOnTheSecondPass) {
    if (!MidoInstalled()) GTEST_SKIP() << "python3-mido is not installed (scripts/install-deps.sh)";
    const Saved saved = RecogniseAndSaveMidi(
        SourcePath("tests/data/recognition/fresh/pmx-sonata-200-repeat-after-barline-notes.tif"), false, true);
    ASSERT_TRUE(saved.read.read) << saved.read.output;
    EXPECT_EQ(saved.endings, (std::vector<std::string>{"1 129 1 1", "1 137 34 1"}));
    EXPECT_EQ(saved.read.meters, (std::vector<std::string>{"1 4 0", "3 4 96", "2 4 672", "3 8 1632"}));
}

}  // namespace
}  // namespace lyr::test
