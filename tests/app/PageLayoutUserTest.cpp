// A user changes the page of a new score: File > Page Setup > Landscape
// reflows the systems onto the shorter pages, keeps every system inside its
// page and the title block clear of the first staff, though the dialog's
// centring leaves a top margin of a few dots; Edit > Staff > Insert Above on
// the first staff keeps the title clear too.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include <functional>
#include <vector>

#include "app/MainFrame.h"
#include "model/score/EditScore.h"
#include "model/score/FrameWords.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/ToolIds.h"
#include "document/ScoreFormatCommands.h"
#include "document/StaffCommands.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/ScoreUser.h"
#include "tests/support/QtTestApp.h"
#include "tools/dialogs/PageSetupDlg.h"

namespace lyr::test::page_layout {
namespace {

// Where a system and its first staff stand on its page.
struct SystemLook {
    int page = 0, system = 0;
    RECT rect{}, firstStaff{};
    int staves = 0;
};

struct ScoreLook {
    std::vector<int> pageHeights;
    std::vector<SystemLook> systems;
};

ScoreLook LookAtScore(CEMFDoc& doc) {
    SetCurrentScore(doc.GetHeader());
    CEMFEditScore& score = *doc.GetScore();
    const ScoreData data = score.GetData();
    ScoreLook look;
    EmfResetCursor(data, kScratchRow);
    if (!EmfSeekPart(data, kScratchRow, 0)) return look;
    for (int page = 0; EmfSeekPage(data, kScratchRow, page); ++page) {
        look.pageHeights.push_back(FrameWord(EmfCurrentFrameInfo(data, kScratchRow), layout::frame::kHeight));
        for (int system = 0; score.SeekSystem(kScratchRow, system); ++system) {
            SystemLook s;
            s.page = page;
            s.system = system;
            score.GetSystemRect(kScratchRow, &s.rect);
            s.staves = EmfStaffCount(data, kScratchRow);
            score.SeekStaff(kScratchRow, 0);
            score.GetStaffRect(kScratchRow, &s.firstStaff);
            EmfReleaseStaff(data, kScratchRow);
            look.systems.push_back(s);
        }
        EmfReleaseSystem(data, kScratchRow);
    }
    return look;
}

// In a modal dialog's own loop, `action` on the first dialog of type D shown.
template <class D>
void WhenDialogShown(std::function<void(D&)> action) {
    QtTestApp::WhenModalShown([action = std::move(action)](QWidget& modal) {
        auto* dialog = dynamic_cast<D*>(&modal);
        if (dialog == nullptr) return static_cast<void>(static_cast<QDialog&>(modal).reject());
        action(*dialog);
    });
}

void ExpectSystemsInsidePages(const ScoreLook& look) {
    for (const SystemLook& s : look.systems) {
        const int height = look.pageHeights[static_cast<std::size_t>(s.page)];
        EXPECT_GE(s.rect.top, 0) << "page " << s.page << " system " << s.system;
        EXPECT_LE(s.rect.bottom, height) << "page " << s.page << " system " << s.system;
    }
}

// The title line is drawn from the title position (0 here) 200 units down,
// the tempo mark of the score above the first staff below it.
constexpr int kTitleAndTempo = 300;

TEST(PageLayoutUserTest, LandscapeAndAStaffInsertedAboveKeepTheTitleClear) {
    ScopedXdgFolders folders;
    const std::uint32_t toolState = PaletteManager().State();
    RunProgram([&](CWinApp&, CMainFrame& frame) {
        ScoreUser user{{frame}};
        ASSERT_TRUE(user.NewScore());
        const ScoreLook portrait = LookAtScore(user.Doc());
        ASSERT_EQ(portrait.pageHeights.size(), 1u);

        WhenDialogShown<CPageSetupDlg>([](CPageSetupDlg& page) {
            page.Orientation()->setCurrentIndex(1);
            page.accept();
        });
        FindMenuAction(frame.menuBar(), cmd::kPageSetup)->trigger();
        QTest::qWait(20);
        const ScoreLook landscape = LookAtScore(user.Doc());
        ASSERT_EQ(landscape.systems.size(), portrait.systems.size());
        EXPECT_GT(landscape.pageHeights.size(), 1u) << "the shorter page takes fewer systems";
        EXPECT_LT(landscape.pageHeights[0], portrait.pageHeights[0]);
        ExpectSystemsInsidePages(landscape);
        EXPECT_GE(landscape.systems[0].firstStaff.top, kTitleAndTempo) << "the title block above the first staff";

        // Edit > Staff > Insert Above on the first staff of the first system.
        user.frame.OnCommand(32834);  // Insert mode
        SeekFirstStaff(user.Score(), kEditRow);
        QAction* insertAbove = FindMenuAction(frame.menuBar(), cmd::kInsertStaffAbove);
        ASSERT_NE(insertAbove, nullptr);
        insertAbove->trigger();
        QTest::qWait(20);
        const ScoreLook inserted = LookAtScore(user.Doc());
        ExpectSystemsInsidePages(inserted);
        EXPECT_GE(inserted.systems[0].firstStaff.top, kTitleAndTempo) << "the title block above the new first staff";
        EXPECT_EQ(inserted.systems[0].staves, landscape.systems[0].staves + 1) << "a staff was added";
        CloseScoresUnsaved();
    });
    RestoreToolsAndReport(toolState, {});
}

}  // namespace
}  // namespace lyr::test::page_layout
