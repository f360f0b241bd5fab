// The program's windows paint without a Qt warning: every widget of the
// score window with its status bar, the palettes and the Zoom Window is
// painted while every warning Qt gives is collected.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "document/palettes/PaletteManager.h"
#include "store/records/ToolIds.h"
#include "document/zoom/ZoomWnd.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Menus.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramRun.h"

namespace lyr {
namespace {

std::vector<std::string>* g_warnings = nullptr;

void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg && g_warnings != nullptr) g_warnings->push_back(text.toStdString());
}

// Collects Qt's warnings while it lives.
class WarningsCollected {
public:
    explicit WarningsCollected(std::vector<std::string>& into) : m_previous(qInstallMessageHandler(CollectWarnings)) {
        g_warnings = &into;
    }
    ~WarningsCollected() {
        g_warnings = nullptr;
        qInstallMessageHandler(m_previous);
    }
    WarningsCollected(const WarningsCollected&) = delete;
    WarningsCollected& operator=(const WarningsCollected&) = delete;

private:
    QtMessageHandler m_previous;
};

TEST(ProgramPaintTest, TheScoreWindowPalettesStatusBarAndZoomWindowPaintWithoutWarnings) {
    test::ScopedXdgFolders folders;
    const std::uint32_t toolState = PaletteManager().State();
    std::vector<std::string> warnings;
    int painted = 0;
    test::RunProgram([&](CWinApp&, CMainFrame& frame) {
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        // Shown before the collection starts: the test platform warns that it cannot raise a window.
        CPaletteManager& palettes = PaletteManager();
        for (int palette = 0; palette < tool::kPaletteCount; ++palette) {
            if (!palettes.IsPaletteVisible(palette)) palettes.TogglePalette(tool::kFirstPaletteId + palette);
        }
        TheZoomWnd().Show();
        QTest::qWait(20);
        {
            const WarningsCollected collected(warnings);
            // Every shown widget, each painted on its own.
            for (QWidget* widget : QApplication::allWidgets()) {
                if (!widget->isVisible()) continue;
                widget->repaint();
                ++painted;
            }
            QTest::qWait(10);
        }
        TheZoomWnd().Hide();
    });
    PaletteManager().ResetToolFlags(true);
    PaletteManager().SetToolBits(0xFFFFFFFF, toolState);
    EXPECT_GT(painted, 3) << "the main frame, palettes and the Zoom Window were shown";
    EXPECT_TRUE(warnings.empty()) << warnings.size() << " warnings, the first: " << (warnings.empty() ? "" : warnings.front());
}

}  // namespace
}  // namespace lyr
