#pragma once
// A user at the program, for the program tests that work in a score
// window: its palette, its Playback menu and clicks on its staves, and a
// small two-page score made as a user makes it.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include <string>

#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/EMFFrame.h"
#include "document/EMFSplitter.h"
#include "document/palettes/PaletteBar.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "model/score/EditScore.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menus.h"
#include "store/cursor/ScoreCursor.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/ScoreWindowUser.h"
#include "tests/document/view/FirstPageCopy.h"

namespace lyr::test {

// A user at the program: a score window, its palette and its menus, and
// the places of the notes on its staves.
struct ScoreUser : ScoreWindowUser {
    // A staff of the first system of a page, without moving the view's cursor.
    RECT StaffRect(int page, int staff) const {
        SetCurrentScore(Doc().GetHeader());
        const ScoreData data = Score().GetData();
        EmfResetCursor(data, 3);
        EmfSeekPart(data, 3, 0);
        EmfSeekPage(data, 3, page);
        Score().SeekSystem(3, 0);
        Score().SeekStaff(3, staff);
        RECT r{};
        Score().GetStaffRect(3, &r);
        return r;
    }
    int ShownPage() const { return Score().GetCurPage(view->CursorRow()); }
    // Pixels of the selection colour around the place of a note: the
    // n-th beat of the first system's staff of a page.
    int MarkedAt(const QImage& shot, int page, int staff, int beat) const {
        const RECT r = StaffRect(page, staff);
        const int height = r.bottom - r.top;
        const QRect around(Client(NoteX(r, beat) - 40, r.top - height), Client(NoteX(r, beat) + 80, r.bottom + height));
        int count = 0;
        const QRect inside = around.intersected(shot.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) count += shot.pixel(x, y) == qRgb(0xFF, 0x00, 0xFF);
        }
        return count;
    }
    static int NoteX(const RECT& staff, int beat) { return staff.left + 300 + 120 * beat; }
};

// File > New; on each staff of the first system a quarter rest and three
// quarters; the page copied as page 2; saved as a score file.
inline void MakeTwoPageScore(ScoreUser& user, const std::string& path) {
    FindMenuAction(user.frame.menuBar(), ID_FILE_NEW)->trigger();
    QTest::qWait(20);
    ASSERT_TRUE(user.TakeActiveView());
    user.frame.OnCommand(32834);  // Insert mode
    for (int staff = 0; staff < 2; ++staff) {
        const RECT r = FirstPageStaffRect(user.Doc(), staff);
        const int step = (r.bottom - r.top) / 8;
        ASSERT_TRUE(ScoreUser::ChooseTool(16425));  // Rest 1/4
        user.ClickAt(ScoreUser::NoteX(r, 0), (r.top + r.bottom) / 2);
        ASSERT_TRUE(ScoreUser::ChooseTool(16403));  // Note 1/4
        for (int beat = 1; beat < 4; ++beat) user.ClickAt(ScoreUser::NoteX(r, beat), (r.top + r.bottom) / 2 - step * beat);
    }
    ASSERT_TRUE(CopyFirstPageAfterIt(user.Doc()));
    ScopedFileChooser chooser([&](const FileDialogRequest&) { return FileDialogAnswer{true, {path}, 1}; });
    user.frame.OnCommand(ID_FILE_SAVE_AS);
}

}  // namespace lyr::test
