// File > Import of a NIFF file in the running program: a file the program
// exported opens as a new score window titled after it, modified, with
// nothing to undo, showing its staves; a damaged file is reported and
// changes nothing.

#include <gtest/gtest.h>

#include <QImage>
#include <QMenuBar>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/SettingsBlocks.h"
#include "app/program/DocumentCommands.h"
#include "document/EMFDoc.h"
#include "document/ScoreAppFlags.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/MenuStates.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/ScoreUser.h"

namespace lyr {
namespace {

struct Layout {
    int pages = 0;
    std::vector<int> staves;  // per system of the first page
    std::vector<RECT> rects;  // the first page's staves, system after system
};

Layout LayoutOf(CEMFDoc& doc) {
    SetCurrentScore(doc.GetHeader());
    CEMFScore& score = *doc.GetScore();
    const ScoreData data = score.GetData();
    Layout layout;
    EmfResetCursor(data, kScratchRow);
    if (!score.SeekPart(kScratchRow, 0)) return layout;
    layout.pages = score.GetPageCount(kScratchRow);
    if (!score.SeekPage(kScratchRow, 0)) return layout;
    for (int system = 0; system < score.GetSystemCount(kScratchRow) && score.SeekSystem(kScratchRow, system); ++system) {
        layout.staves.push_back(score.GetStaffCount(kScratchRow));
        for (int staff = 0; staff < layout.staves.back() && score.SeekStaff(kScratchRow, staff); ++staff) {
            RECT r{};
            score.GetStaffRect(kScratchRow, &r);
            layout.rects.push_back(r);
        }
    }
    return layout;
}

CEMFDoc* NewestScore(CWinApp& app) {
    const auto scores = app.GetOpenDocuments(kMaskScore);
    return scores.empty() ? nullptr : dynamic_cast<CEMFDoc*>(scores.back());
}

// Where the first system's notes, clefs and barlines stand on the page (the
// heads at their chord's middle and step, the clefs' and barlines' boxes).
struct Music {
    std::vector<POINT> heads;
    std::vector<RECT> clefs, barlines;
    RECT firstStaff{};
};

Music MusicOf(CEMFDoc& doc) {
    SetCurrentScore(doc.GetHeader());
    CEMFScore& score = *doc.GetScore();
    const ScoreData data = score.GetData();
    Music music;
    EmfResetCursor(data, kScratchRow);
    if (!score.SeekPart(kScratchRow, 0) || !score.SeekPage(kScratchRow, 0) || !score.SeekSystem(kScratchRow, 0)) return music;
    for (int staff = 0; staff < score.GetStaffCount(kScratchRow) && score.SeekStaff(kScratchRow, staff); ++staff) {
        RECT r{};
        score.GetStaffRect(kScratchRow, &r);
        if (staff == 0) music.firstStaff = r;
        const StaffStreamView view(EmfCurrentStaffBlock(data, kScratchRow));
        const auto stream = view.Stream();
        CShortRect chord{};
        for (int at = 0; at >= 0; at = view.NextRecord(at)) {
            const CShortRect box = view.BoxAt(at);
            const RECT page{r.left + box.left, r.top + box.top, r.left + box.right, r.top + box.bottom};
            const std::uint32_t tag = view.TagAt(at);
            if (tag == tag::kVrte) chord = box;
            if (tag == tag::kClef) music.clefs.push_back(page);
            if (tag == tag::kBarl) music.barlines.push_back(page);
            if (tag == tag::kNote) {
                const int step = stream[static_cast<std::size_t>(at) + 9];
                music.heads.push_back({r.left + (chord.left + chord.right) / 2, r.top + (r.bottom - r.top) * (136 - step) / 8});
            }
        }
    }
    return music;
}

// Dark pixels in the active window at each head, in each clef and on each barline of `music`.
void ExpectDrawn(test::ScoreUser& user, const Music& music) {
    user.view->viewport()->repaint();
    const QImage shot = user.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto darkestIn = [&](const QRect& area) {
        int dark = 255;
        const QRect inside = area.intersected(shot.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) dark = std::min(dark, qGray(shot.pixel(x, y)));
        }
        return inside.isEmpty() ? 255 : dark;
    };

    // At the window's zoom the symbols are drawn in grey on the white page.
    const int paper = 240, ink = 225;
    for (const POINT head : music.heads) {
        const QPoint at = user.Client(head.x, head.y);
        EXPECT_LT(darkestIn(QRect(at.x() - 1, at.y() - 1, 3, 3)), ink) << "a head at " << head.x << "," << head.y;
        // Clear of the staff, two head heights above, the page is white.
        const int clear = user.Client(head.x, music.firstStaff.top - 40).y();
        EXPECT_GT(darkestIn(QRect(at.x() - 1, std::min(clear, at.y()), 3, 1)), paper - 1) << "nothing over the head";
    }
    for (const RECT clef : music.clefs) {
        EXPECT_LT(darkestIn(QRect(user.Client(clef.left, clef.top), user.Client(clef.right, clef.bottom))), ink)
            << "a clef at " << clef.left << "," << clef.top;
    }
    const int spacing = (music.firstStaff.bottom - music.firstStaff.top) / 4;
    for (const RECT barline : music.barlines) {
        // Between the first staff's top two lines, where only the barline is drawn.
        const QPoint at = user.Client((barline.left + barline.right) / 2, music.firstStaff.top + spacing / 2);
        EXPECT_LT(darkestIn(QRect(at.x() - 2, at.y(), 5, 1)), ink) << "a barline at " << barline.left;
        EXPECT_GT(darkestIn(QRect(at.x() - 30, at.y(), 1, 1)), paper - 1) << "the space before the barline";
    }
}

// File > Save As "NIFF (*.nif)" of the active score to `path` (the Sibelius
// advice off), then File > Import... of that file; no message may be shown.
void SaveAsNiffAndImport(CMainFrame& frame, const std::string& path) {
    SetAppSettingsFlags(AppSettingsFlags() & ~appsetting::kSibeliusAdvice);
    test::ShownMessages shown;
    ScopedHook<MessageSink> sink(MessageSinkSlot(), &shown);
    {
        ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {path}, 6}; });
        frame.OnCommand(ID_FILE_SAVE_AS);
    }
    shown.shown.clear();
    {
        ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {path}, 1}; });
        FindMenuAction(frame.menuBar(), ID_FILE_IMPORT)->trigger();
    }
    QTest::qWait(20);
    for (const Message& m : shown.shown) ADD_FAILURE() << "a message was shown: " << m.text;
}

class NiffImportUserTest : public ::testing::Test {
protected:
    test::ScopedXdgFolders folders;
};

TEST_F(NiffImportUserTest, AnExportedFileOpensInANewScoreWindowTitledAfterIt) {
    test::RunProgram([&](CWinApp& app, CMainFrame& frame) {
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        QTest::qWait(10);
        CEMFDoc* original = NewestScore(app);
        ASSERT_NE(original, nullptr);
        const Layout before = LayoutOf(*original);
        ASSERT_FALSE(before.rects.empty());
        SaveAsNiffAndImport(frame, folders.TempFolder() + "/Quartet.nif");
        ASSERT_EQ(app.GetOpenDocuments(kMaskScore).size(), 2U);
        CEMFDoc* imported = NewestScore(app);
        ASSERT_NE(imported, nullptr);
        EXPECT_EQ(imported->GetTitle(), "Quartet");
        EXPECT_TRUE(imported->IsModified());
        EXPECT_FALSE(test::MenuState(frame, ID_EDIT_UNDO).enabled) << "nothing to undo";

        const Layout after = LayoutOf(*imported);
        EXPECT_EQ(after.pages, before.pages);
        EXPECT_EQ(after.staves, before.staves);
        ASSERT_EQ(after.rects.size(), before.rects.size());
        for (std::size_t i = 0; i < before.rects.size(); ++i) {
            EXPECT_NEAR(after.rects[i].top, before.rects[i].top, 1) << i;
            EXPECT_NEAR(after.rects[i].bottom, before.rects[i].bottom, 1) << i;
            EXPECT_NEAR(after.rects[i].left, before.rects[i].left, 1) << i;
        }

        // The window shows the first staff's five lines where the score has them.
        test::ScoreUser user{{frame}};
        ASSERT_TRUE(user.TakeActiveView());
        EXPECT_EQ(&user.Doc(), imported);
        user.view->viewport()->repaint();
        const QImage shot = user.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const RECT staff = after.rects.front();
        const int spacing = (staff.bottom - staff.top) / 4;
        auto darkest = [&](int pageX, int pageY) {
            const QPoint at = user.Client(pageX, pageY);
            int dark = 255;
            for (int dy = -2; dy <= 2; ++dy) {
                const QPoint p(at.x(), at.y() + dy);
                if (shot.rect().contains(p)) dark = std::min(dark, qGray(shot.pixel(p)));
            }
            return dark;
        };
        const int x = (staff.left + staff.right) / 2 + 7;
        // At the window's zoom a line is thinner than a pixel: it shows as grey on the white page.
        const QPoint gap = user.Client(x, staff.top + spacing / 2);
        ASSERT_TRUE(shot.rect().contains(gap));
        const int paper = qGray(shot.pixel(gap));
        EXPECT_GT(paper, 240) << "between the lines";
        for (int line = 0; line < 5; ++line) {
            EXPECT_LT(darkest(x, staff.top + line * spacing), paper - 40) << "line " << line;
        }
        EXPECT_GT(darkest(x, staff.top - spacing), 240) << "above the staff";
        test::CloseScoresUnsaved();
    });
}

// The user enters notes, saves the score as NIFF and imports the file: the
// new window shows the same notes, clefs and barlines in the same places.
TEST_F(NiffImportUserTest, ASavedScoreImportsWithItsNotesClefsAndBarlines) {
    test::RunProgram([&](CWinApp& app, CMainFrame& frame) {
        test::ScoreUser user{{frame}};
        test::MakeTwoPageScore(user, folders.TempFolder() + "/Tune.vov");
        if (::testing::Test::HasFatalFailure()) return;
        CEMFDoc* original = NewestScore(app);
        ASSERT_NE(original, nullptr);
        const Music before = MusicOf(*original);
        ASSERT_EQ(before.heads.size(), 6U) << "three notes on each staff";
        ASSERT_FALSE(before.clefs.empty());
        ASSERT_FALSE(before.barlines.empty());
        ExpectDrawn(user, before);
        SaveAsNiffAndImport(frame, folders.TempFolder() + "/Tune.nif");
        CEMFDoc* imported = NewestScore(app);
        ASSERT_NE(imported, nullptr);
        ASSERT_NE(imported, original);
        EXPECT_EQ(imported->GetTitle(), "Tune");

        const Music after = MusicOf(*imported);
        ASSERT_EQ(after.heads.size(), before.heads.size());
        for (std::size_t i = 0; i < before.heads.size(); ++i) {
            EXPECT_NEAR(after.heads[i].x, before.heads[i].x, 8) << "note " << i;
            EXPECT_EQ(after.heads[i].y, before.heads[i].y) << "note " << i;
        }
        ASSERT_EQ(after.clefs.size(), before.clefs.size());
        ASSERT_EQ(after.barlines.size(), before.barlines.size());
        for (std::size_t i = 0; i < before.barlines.size(); ++i) {
            EXPECT_NEAR(after.barlines[i].left, before.barlines[i].left, 8) << "barline " << i;
        }

        // The window draws them there: dark pixels at each head, in each clef and on each barline.
        ASSERT_TRUE(user.TakeActiveView());
        EXPECT_EQ(&user.Doc(), imported);
        ExpectDrawn(user, after);
        test::CloseScoresUnsaved();
    });
}

TEST_F(NiffImportUserTest, ADamagedFileIsReportedAndOpensNothing) {
    test::RunProgram([&](CWinApp& app, CMainFrame& frame) {
        const std::string path = folders.TempFolder() + "/Cut.nif";
        {
            // A file that claims more than it holds.
            std::ofstream out(path, std::ios::binary);
            const char bytes[] = {'R', 'I', 'F', 'X', 0, 0, 1, 0, 'N', 'I', 'F', 'F', 'L', 'I', 'S', 'T'};
            out.write(bytes, sizeof bytes);
        }
        test::ShownMessages shown;
        ScopedHook<MessageSink> sink(MessageSinkSlot(), &shown);
        const std::size_t scores = app.GetOpenDocuments(kMaskScore).size();
        {
            ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {path}, 1}; });
            FindMenuAction(frame.menuBar(), ID_FILE_IMPORT)->trigger();
        }
        QTest::qWait(10);
        ASSERT_FALSE(shown.shown.empty());
        EXPECT_EQ(shown.shown.front().text, "File \"\"" + path + "\"\" has size mismatch !");
        EXPECT_EQ(app.GetOpenDocuments(kMaskScore).size(), scores);
        test::CloseScoresUnsaved();
    });
}

}  // namespace
}  // namespace lyr
