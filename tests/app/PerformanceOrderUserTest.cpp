// A user writes repeats, endings and jumps into a new score with the
// palette's tools, one whole note of its own pitch in every measure: the
// score's MIDI document follows the signs, and File > Save As with a MIDI
// type writes the measures in the order they are performed.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <ostream>
#include <string>
#include <vector>

#include "document/RepeatsDlg.h"
#include "document/ScoreAppFlags.h"
#include "document/ScoreCommandIds.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/FileDialog.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/ToolIds.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/LinkedSongNotes.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/ScoreWindowUser.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

constexpr int kWholeNote = 16401;
constexpr int kLeftRepeat = 16459;
constexpr int kDaCapoAlFine = 16463;
constexpr int kDalSegnoAlCoda = 16464;
constexpr int kFine = 16466;
constexpr int kSegno = 16467;
constexpr int kCoda = 16471;
constexpr int kToCoda = 16472;
constexpr int kLastBarline = -1;

// A tool clicked on a barline (counted from the first after the system's
// start; kLastBarline: the score's end), `high` above the middle line; the
// Repeats dialog of the ending tools is answered with `repeats`.
struct Sign {
    int tool = 0;
    int barline = 0;
    bool high = false;
    const char* repeats = "1";
};

struct SignedScore {
    const char* name;
    int measures = 0;
    int leftRepeatAt = -1;  // the barline put in with the left repeat tool
    std::vector<Sign> signs;
    std::vector<int> order;  // measures from 1, as they sound
};

void PrintTo(const SignedScore& score, std::ostream* out) { *out << score.name; }

// The first staff's barlines after its start, left to right, as page x of
// their centres.
std::vector<int> FirstStaffBarlineCentres(CEMFDoc& doc) {
    CEMFEditScore& score = *doc.GetScore();
    const RECT staff = FirstPageStaffRect(doc, 0);
    std::vector<int> centres;
    for (const int at : FirstStaffRecordOffsets(score, 3, tag::kBarl)) {
        const CShortRect box = RowStream(score, 3).BoxAt(at);
        if (box.right > 100) centres.push_back(staff.left + (box.left + box.right) / 2);
    }
    return centres;
}

// Measures of even width between the time signature and the end of the
// first system, each with a whole note a step higher than the one before.
void WriteMeasures(ScoreWindowUser& user, const SignedScore& c) {
    const RECT staff = FirstPageStaffRect(user.Doc(), 0);
    const int middle = (staff.top + staff.bottom) / 2;
    const int step = (staff.bottom - staff.top) / 8;
    const int first = staff.left + 400;
    const int width = (staff.right - 100 - first) / c.measures;
    for (int b = 0; b + 1 < c.measures; ++b) {
        ASSERT_TRUE(ScoreWindowUser::ChooseTool(b == c.leftRepeatAt ? kLeftRepeat : tool::kBarline));
        user.ClickAt(first + width * (b + 1), middle);
    }
    ASSERT_EQ(FirstStaffBarlineCentres(user.Doc()).size(), static_cast<std::size_t>(c.measures)) << "and the final barline";
    ASSERT_TRUE(ScoreWindowUser::ChooseTool(kWholeNote));
    for (int m = 0; m < c.measures; ++m) {
        const std::vector<int> bars = FirstStaffBarlineCentres(user.Doc());
        const int from = m == 0 ? first - 100 : bars[static_cast<std::size_t>(m - 1)];
        const int to = bars[static_cast<std::size_t>(m)];
        user.ClickAt(from + (to - from) / 3, middle - step * (m - 2));
    }
}

void WriteSigns(ScoreWindowUser& user, const SignedScore& c) {
    const RECT staff = FirstPageStaffRect(user.Doc(), 0);
    for (const Sign& sign : c.signs) {
        const std::vector<int> bars = FirstStaffBarlineCentres(user.Doc());
        const int x = bars[sign.barline == kLastBarline ? bars.size() - 1 : static_cast<std::size_t>(sign.barline)];
        if (!PaletteManager().IsChecked(sign.tool)) {
            ASSERT_TRUE(ScoreWindowUser::ChooseTool(sign.tool)) << sign.tool;
        }
        const char* repeats = sign.repeats;
        QtTestApp::WhenModalShown([repeats](QWidget& modal) {
            auto* dialog = dynamic_cast<CRepeatsDlg*>(&modal);
            if (dialog == nullptr) return static_cast<void>(static_cast<QDialog&>(modal).reject());
            dialog->CountEdit()->setText(QString::fromLatin1(repeats));
            QTest::keyClick(dialog->CountEdit(), Qt::Key_Return);
        });
        const int quarter = (staff.bottom - staff.top) / 4;
        user.ClickAt(x, sign.high ? staff.top + quarter : staff.bottom - quarter);
    }
}

class PerformanceOrderUserTest : public ::testing::TestWithParam<SignedScore> {
protected:
    ScopedXdgFolders folders;
};

TEST_P(PerformanceOrderUserTest, TheSavedSongPlaysTheMeasuresInTheWrittenOrderOfPerformance) {
    const SignedScore& c = GetParam();
    const std::uint32_t toolState = PaletteManager().State();
    ShownMessages shown;
    RunProgram([&](CWinApp&, CMainFrame& frame) {
        ScopedHook<MessageSink> sink(MessageSinkSlot(), &shown);
        ScoreWindowUser user{frame};
        ASSERT_TRUE(user.NewScore());
        frame.OnCommand(scorecmd::kInsertMode);
        WriteMeasures(user, c);
        if (HasFatalFailure()) return;
        WriteSigns(user, c);
        if (HasFatalFailure()) return;
        CMidDoc* midi = LinkedMidiOf(user.Doc());
        ASSERT_NE(midi, nullptr);

        // The song holds every measure once, one note each, in the written order.
        const std::vector<int> written = Keys(SongNotes(midi->m_Song));
        ASSERT_EQ(written.size(), static_cast<std::size_t>(c.measures));
        for (std::size_t m = 1; m < written.size(); ++m) ASSERT_GT(written[m], written[m - 1]) << "pitches rise";
        std::vector<int> expected;
        for (const int m : c.order) expected.push_back(written[static_cast<std::size_t>(m - 1)]);

        SetAppSettingsFlags(AppSettingsFlags() & ~appsetting::kAskArticulations);
        const std::string path = folders.TempFolder() + "/performed.mid";
        {
            ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {path}, 3}; });
            FindMenuAction(frame.menuBar(), ID_FILE_SAVE_AS)->trigger();
        }
        std::string messages;
        for (const Message& m : shown.shown) messages += m.text + "\n";
        EXPECT_EQ(Keys(FileNotes(path)), expected) << "messages shown:\n" << messages;
        CloseScoresUnsaved();
    });
    PaletteManager().ResetToolFlags(true);
    PaletteManager().SetToolBits(0xFFFFFFFF, toolState);
}

const SignedScore kSignedScores[] = {
    {"RepeatWithFirstAndSecondEndings",
     6,
     0,
     {{tool::kEndingStart, 2}, {tool::kEndingEnd, 3}, {tool::kEndingStart, 3}, {tool::kEndingEnd, 4}},
     {1, 2, 3, 4, 2, 3, 5, 6}},
    {"DaCapoAlFine", 4, -1, {{kFine, 1}, {kDaCapoAlFine, kLastBarline}}, {1, 2, 3, 4, 1, 2}},
    {"DalSegnoAlCoda",
     5,
     -1,
     {{kSegno, 0}, {kToCoda, 2}, {kDalSegnoAlCoda, 3, true}, {kCoda, 3}},
     {1, 2, 3, 4, 2, 3, 5}},
};

INSTANTIATE_TEST_SUITE_P(Signs, PerformanceOrderUserTest, ::testing::ValuesIn(kSignedScores),
                         [](const ::testing::TestParamInfo<SignedScore>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
