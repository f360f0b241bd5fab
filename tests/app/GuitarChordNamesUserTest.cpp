// File > Recognize... of an engraved page of chord diagrams
// (tests/data/recognition/fretboards.ly: C, G, D and F above one staff): the
// tidy-up after the recognition names the diagrams from the program's chord
// library (the built-in one: the user has none), and the score window draws
// each name above its diagram.

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/program/OpenByExtension.h"
#include "document/EMFDoc.h"
#include "document/EMFFrame.h"
#include "document/ScoreCommandIds.h"
#include "document/UnifyAfterRecognitionDlg.h"
#include "document/recognition/RecognitionDialogs.h"
#include "document/view/EMFView.h"
#include "model/elements/GuitarChordElement.h"
#include "model/score/ViewSettings.h"
#include "platform/core/HookSlot.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "recognition/analysis/RecognitionPageList.h"
#include "store/blocks/StaffWalk.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestPaths.h"
#include "tools/dialogs/SystemReportDlg.h"

namespace lyr::test {
namespace {

// Recognition Options confirmed; Begin Recognition lists the page of chord diagrams.
class FretboardPage : public RecognitionDialogs {
public:
    bool RecognitionOptions() override { return true; }
    bool BeginRecognition(RecognitionPageList& list) override {
        list.AddGroup("fretboards");
        list.AddPage(SourcePath("tests/data/recognition/fretboards.tif").string(), 1);
        return true;
    }
};

int KeepTheSignatures(int) { return 0; }

// The names of the score's guitar chords, in staff order, as the view shows them.
std::vector<std::string> ChordNames(CEMFDoc& doc) {
    std::vector<std::string> names;
    ForEachStaff(doc.GetScore()->GetData(), [&](const StaffPlace&, MemBlock block) {
        const StaffStreamView stream(block.Bytes());
        for (int at = 0; at >= 0; at = stream.NextRecord(at)) {
            if (stream.TagAt(at) != tag::kGuch) continue;
            std::vector<std::uint8_t> record(stream.Stream().begin() + at, stream.Stream().begin() + at + 72);
            CGuitarChordElement chord(record.data(), CGuitarChordElement::kShortKinds, 90);
            std::string name;
            chord.FormatName(name);
            names.push_back(name);
        }
        return true;
    });
    return names;
}

// The score pane painted with the chords shown as `mode` (0 not at all, 1 names, 2 diagrams, 3 both).
QImage Painted(CEMFView& view, int mode) {
    ViewSettings().bytes[vovviewblock::kChordDisplay] =
        static_cast<std::uint8_t>((ViewSettings().bytes[vovviewblock::kChordDisplay] & ~0x3) | mode);
    view.Invalidate(true);
    return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels that differ between two paintings.
std::vector<QPoint> Differences(const QImage& a, const QImage& b) {
    std::vector<QPoint> points;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) points.emplace_back(x, y);
    return points;
}

TEST(GuitarChordNamesUserTest, RecognisedDiagramsAreNamedFromTheLibraryAndTheNamesDrawnAboveThem) {
    ScopedXdgFolders folders;
    RecordingMessageSink messages;
    FretboardPage page;
    std::vector<std::string> names;
    std::vector<QPoint> nameInk, diagramInk;
    RunProgram(
        [&](CWinApp& app, CMainFrame& frame) {
            QAction* recognize = FindMenuAction(frame.menuBar(), scorecmd::kRecognize);
            EXPECT_NE(recognize, nullptr);
            if (recognize == nullptr) return;
            // The System Report after the recognition: closed, as a user who
            // only wants to see the score does.
            QtTestApp::WhenModalShown([](QWidget& modal) {
                EXPECT_NE(dynamic_cast<CSystemReportDlg*>(&modal), nullptr);
                if (auto* dialog = qobject_cast<QDialog*>(&modal)) dialog->reject();
            });
            recognize->trigger();
            auto* window = dynamic_cast<CEMFFrame*>(frame.MDIGetActive());
            auto* view = window != nullptr ? dynamic_cast<CEMFView*>(window->GetSplitter()->GetPane(0, 0)) : nullptr;
            EXPECT_NE(view, nullptr) << "the recognised score's window";
            if (view == nullptr) return;
            EXPECT_EQ(app.CountOpenDocuments(kMaskScore), 1);
            names = ChordNames(*view->ScoreDocument());
            QTest::qWait(50);
            const int shown = ViewSettings().bytes[vovviewblock::kChordDisplay] & 0x3;
            const QImage diagrams = Painted(*view, 2);
            nameInk = Differences(Painted(*view, 3), diagrams);
            diagramInk = Differences(diagrams, Painted(*view, 0));
            Painted(*view, shown);
        },
        [&] {
            SetMessageSink(&messages);
            RecognitionDialogsSlot().Set(&page);
            UnifyQuestionSlot().Set(&KeepTheSignatures);
        });

    // F's barre shape is the first such shape of the library's natural roots.
    EXPECT_EQ(names, (std::vector<std::string>{"C", "G", "D", "F"}));
    for (const Message& message : messages.Messages()) ADD_FAILURE() << "message: " << message.text;

    // The first diagram: the leftmost ink of the diagrams, as wide as its
    // cluster; its name is drawn above it, within its columns.
    ASSERT_FALSE(diagramInk.empty());
    ASSERT_FALSE(nameInk.empty()) << "the names are drawn";
    const int left = std::min_element(diagramInk.begin(), diagramInk.end(), [](QPoint a, QPoint b) {
                         return a.x() < b.x();
                     })->x();
    int right = left, top = INT_MAX;
    for (bool grew = true; grew;) {
        grew = false;
        for (const QPoint& p : diagramInk)
            if (p.x() > right && p.x() <= right + 3) right = p.x(), grew = true;
    }
    for (const QPoint& p : diagramInk)
        if (p.x() >= left && p.x() <= right) top = std::min(top, p.y());
    int above = 0;
    for (const QPoint& p : nameInk) above += p.x() >= left - 10 && p.x() <= right + 10 && p.y() < top ? 1 : 0;
    EXPECT_GT(above, 10) << "diagram at x " << left << ".." << right << ", top " << top;
}

}  // namespace
}  // namespace lyr::test
