// Undo of an edit in a measure whose beam runs across the barline, in a new
// score's window over the program's hooks, with Do Not Break on: the beam
// comes back as one beam over both measures.

#include <gtest/gtest.h>

#include <QTest>

#include <cstdint>

#include "document/EMFDoc.h"
#include "document/ScoreCommandIds.h"
#include "document/palettes/PaletteManager.h"
#include "model/score/ViewSettings.h"
#include "store/edits/Barlines.h"
#include "store/edits/NotesAtPoint.h"
#include "store/records/RecordLayouts.h"
#include "store/records/ToolIds.h"
#include "tests/app/ProgramScoreWindow.h"
#include "tests/midi/playback/render/BeamAcrossBarline.h"

namespace lyr::test {
namespace {

class CrossMeasureBeamUndoTest : public ProgramScoreWindow {
protected:
    void SetUp() override {
        ProgramScoreWindow::SetUp();
        if (HasFatalFailure()) return;
        savedFlags = ViewSettings().Word(vovviewblock::kFlags);
        ViewSettings().SetWord(vovviewblock::kFlags, static_cast<std::uint16_t>(savedFlags | 0x80));  // Do Not Break
    }
    void TearDown() override {
        ViewSettings().SetWord(vovviewblock::kFlags, savedFlags);
        ProgramScoreWindow::TearDown();
    }
    std::uint16_t savedFlags = 0;
};

TEST_F(CrossMeasureBeamUndoTest, UndoOfAnEditInTheMeasureLeavesTheBeamJoined) {
    const RECT staff = OnStaff(0);
    const int spacing = (staff.bottom - staff.top) / 4;
    const ScoreData data = Score().GetData();
    const auto at = [&](int x, int y) { return PackStaffPoint(staff.left + x, staff.top + y); };
    for (int x : {700, 800, 1000, 1100}) {
        OnStaff(0);
        ASSERT_NE(EmfPutNoteAtPoint(data, at(x, 2 * spacing), 5, 0, rec::stem::kStemUp | rec::stem::kBeamFollows, 1,
                                    0x11, kPlaceByPitch, 1) & 0xFFFF,
                  0xFFFF);
    }
    OnStaff(0);
    ASSERT_NE(EmfInsertBarlineAtPoint(data, at(900, 2 * spacing), rec::barl::kSingle) & 0xFFFF, 0xFFFF);
    OnStaff(0);
    JoinAcrossTheBarline(data, 0);
    ExpectOneBeamOfFourStems(data, 0);

    // The edit: a quarter note clicked into the first measure, before its eighths.
    view->OnCommand(scorecmd::kInsertMode);
    PaletteManager().ResetToolFlags(true);
    PaletteManager().SelectTool(tool::kQuarterNote);
    const POINT page{staff.left + 600, staff.top + spacing};
    view->ScrollToPosition(POINT{view->Zoom().Scale(page.x) - 300, view->Zoom().Scale(page.y) - 200});
    const POINT scroll = view->GetPixelScrollPos();
    const QPoint client(view->Zoom().Scale(page.x) - scroll.x, view->Zoom().Scale(page.y) - scroll.y);
    QTest::mouseMove(view->viewport(), client);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, client);
    QCoreApplication::processEvents();
    CEMFDoc& doc = *view->ScoreDocument();
    OnStaff(0);
    ASSERT_EQ(StaffStems(Score().GetData(), 0).size(), 5u) << "the note went in";
    ASSERT_TRUE(doc.CanUndo());

    doc.OnEditUndo();
    OnStaff(0);
    ASSERT_EQ(StaffStems(Score().GetData(), 0).size(), 4u);
    ExpectOneBeamOfFourStems(Score().GetData(), 0);
}

}  // namespace
}  // namespace lyr::test
