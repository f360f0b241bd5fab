#pragma once
// A new score's window over the program's hooks, clicked as the mouse does:
// Insert mode with the quarter-note tool to start with, the first staff's
// middle line and left edge at hand, records counted by tag.

#include <QTest>

#include "app/CompositionRoot.h"
#include "document/ScoreCommandIds.h"
#include "document/palettes/PaletteManager.h"
#include "imaging/ui/ImageSettings.h"
#include "store/blocks/StaffWalk.h"
#include "store/records/StaffStream.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/document/view/ScoreWindowFixture.h"

namespace lyr::test {

// The records of a tag on every staff of a score.
inline int CountOfTag(ScoreData data, std::uint32_t tag) {
    int n = 0;
    ForEachStaff(data, [&](const StaffPlace&, MemBlock block) {
        const StaffStreamView stream(block.Bytes());
        for (int at = 0; at >= 0; at = stream.NextRecord(at)) n += stream.TagAt(at) == tag ? 1 : 0;
        return true;
    });
    return n;
}

class NewScoreClickFixture : public ScoreWindowFixture {
protected:
    void SetUp() override {
        hooks = InstallProgramHooks();
        // 25 %, whatever zoom an earlier test left: the whole page width in the window.
        savedZoom = ImageViewSettingsBytes()[imagesettings::kZoomIndex];
        ImageViewSettingsBytes()[imagesettings::kZoomIndex] = kQuarterSizeZoom;
        ScoreWindowFixture::SetUp();
        view = OpenNewScore();
        ASSERT_NE(view, nullptr);
        doc = view->ScoreDocument();
        PaletteManager().ResetToolFlags(true);
        Mode(scorecmd::kInsertMode);
        PaletteManager().SelectTool(tool::kQuarterNote);
        const RECT staff = FirstPageStaffRect(*doc, 0);
        middle = (staff.top + staff.bottom) / 2;
        left = staff.left;
    }
    void TearDown() override {
        PaletteManager().SetToolBits(0xFFFFFFFF, 0x10);
        ScoreWindowFixture::TearDown();
        ImageViewSettingsBytes()[imagesettings::kZoomIndex] = savedZoom;
        hooks.reset();
    }

    void Mode(UINT command) { view->OnCommand(command); }
    // A click as the mouse makes it, at a page point.
    void ClickAt(POINT page) {
        const POINT scroll = view->GetPixelScrollPos();
        const QPoint client(view->Zoom().Scale(page.x) - scroll.x, view->Zoom().Scale(page.y) - scroll.y);
        QTest::mouseMove(view->viewport(), client);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, client);
        QCoreApplication::processEvents();
    }
    // A quarter note's head: the note tool puts the stem's box at the click, the head half a head right of it.
    static POINT HeadOf(POINT click) { return POINT{click.x + 16, click.y}; }
    int Count(std::uint32_t tag) const { return CountOfTag(doc->GetScore()->GetData(), tag); }

    static constexpr std::uint8_t kQuarterSizeZoom = 6;
    std::unique_ptr<ProgramHooks> hooks;
    std::uint8_t savedZoom = 0;
    CEMFView* view = nullptr;
    CEMFDoc* doc = nullptr;
    int middle = 0;
    int left = 0;
};

}  // namespace lyr::test
