// The Glissando tool in a new score's window over the program's hooks: a
// click on a note joins it to the next note of its voice on the next system,
// the line shows on the page, Delete by Group takes it away and Undo brings
// it back.

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <optional>

#include "document/palettes/PaletteManager.h"
#include "model/elements/ChordElements.h"
#include "model/elements/RecordAccess.h"
#include "model/score/ViewSettings.h"
#include "notation/edit/records/EditModes.h"
#include "store/edits/NotesAtPoint.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "tests/app/ProgramScoreWindow.h"

namespace lyr::test {
namespace {

class GlissandoInWindowTest : public ProgramScoreWindow {
protected:
    void SetUp() override {
        ProgramScoreWindow::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(musicFont->Loaded());
        view->SetZoom(9, nullptr, nullptr);  // 100 %
        savedFlags = ViewSettings().Word(vovviewblock::kFlags);
        ViewSettings().SetWord(vovviewblock::kFlags, 0);  // Copy draws in page units
    }
    void TearDown() override {
        ViewSettings().SetWord(vovviewblock::kFlags, savedFlags);
        ProgramScoreWindow::TearDown();
    }
    // A quarter note put on the upper staff of a system at staff x and y.
    void PutNote(int system, int x, int y) {
        const RECT staff = OnStaff(system);
        const int chord = EmfPutNoteAtPoint(Score().GetData(), PackStaffPoint(staff.left + x, staff.top + y), 4, 0,
                                            rec::stem::kStemUp | rec::stem::kOwnFlags, 1, 0, kPlaceByPitch, 0);
        ASSERT_NE(chord & 0xFFFF, 0xFFFF);
    }
    // The first stem of the system's upper staff and its glissando role.
    int StemOf(int system) {
        OnStaff(system);
        const StaffStreamView stream = EmfStaffStreamView(Score().GetData(), 0);
        for (int at = 0; at >= 0; at = stream.NextRecord(at)) {
            if (stream.TagAt(at) == tag::kStem) return at;
        }
        return -1;
    }
    int Role(int system) {
        const int stem = StemOf(system);
        return stem < 0 ? -1 : CStemElement(&Score(), 0, stem).GetStem()[28];
    }
    // The middle of the system's first head on the page.
    POINT Head(int system) {
        const int stem = StemOf(system);
        const RECT staff = OnStaff(system);
        const RECT box = RecordBoxRect(CStemElement(&Score(), 0, stem).GetStem());
        return POINT{staff.left + (box.left + box.right) / 2, staff.top + box.bottom - (staff.bottom - staff.top) / 8};
    }
    POINT Client(POINT page) const {
        const POINT scroll = view->GetPixelScrollPos();
        return POINT{view->Zoom().Scale(page.x) - scroll.x, view->Zoom().Scale(page.y) - scroll.y};
    }
    // The tool clicked on a head, its page scrolled into the window first.
    void ClickOn(POINT page, int editMode) {
        PaletteManager().SetToolBits(0xFFFFFFFF, static_cast<std::uint32_t>(editMode));
        PaletteManager().SelectTool(tool::kGlissando);
        view->ScrollToPosition(POINT{view->Zoom().Scale(page.x) - 300, view->Zoom().Scale(page.y) - 200});
        const POINT at = Client(page);
        view->OnMouseMove(0, at);
        view->OnLButtonDown(MK_LBUTTON, at);
        view->OnLButtonUp(0, at);
        QCoreApplication::processEvents();
    }
    // Whether the page, drawn as Copy draws it (black and white, page units),
    // has ink within two units of the point.
    bool InkNear(POINT page) {
        view->Tracker().rect = RECT{page.x - 10, page.y - 10, page.x + 10, page.y + 10};
        const QImage picture = view->CopyPicture().convertToFormat(QImage::Format_RGB32);
        if (picture.size() != QSize(20, 20)) return false;
        for (int y = 8; y <= 12; ++y) {
            for (int x = 8; x <= 12; ++x) {
                if (qGray(picture.pixel(x, y)) < 128) return true;
            }
        }
        return false;
    }

    std::uint16_t savedFlags = 0;
};

TEST_F(GlissandoInWindowTest, AClickJoinsTheLastNoteOfASystemToTheFirstOfTheNextAndDeleteAndUndoFollow) {
    // The last note of system 0 in the top space, the first of system 1 in
    // the third: the line leaves the head's middle for the staff's end at
    // the height halfway between, the middle of the second space.
    const RECT staff = OnStaff(0);
    const int spacing = (staff.bottom - staff.top) / 4;
    PutNote(0, staff.right - staff.left - 700, spacing / 2);
    PutNote(1, 300, 5 * spacing / 2);
    if (HasFatalFailure()) return;
    const POINT from = Head(0);
    ASSERT_EQ(from.y, staff.top + spacing / 2);
    const int start = staff.left + RecordBoxRect(CStemElement(&Score(), 0, StemOf(0)).GetStem()).right;
    OnStaff(0);
    // A quarter of the way along, clear of the staff lines.
    const POINT along{start + (staff.right - start) / 4, staff.top + spacing / 2 + spacing / 4};
    ASSERT_FALSE(InkNear(along)) << "nothing there yet";

    // The first click makes the staff the active one.
    ClickOn(from, editmode::kInsert);
    ClickOn(from, editmode::kInsert);
    EXPECT_EQ(Role(0), kTieStartMark);
    EXPECT_EQ(Role(1), kTieEndMark);
    EXPECT_TRUE(InkNear(along)) << "the line runs towards the staff's end";

    ClickOn(Head(1), editmode::kDeleteGroup);
    ClickOn(Head(1), editmode::kDeleteGroup);
    EXPECT_EQ(Role(0), 0);
    EXPECT_EQ(Role(1), 0);
    EXPECT_FALSE(InkNear(along));

    CEMFDoc* doc = view->ScoreDocument();
    ASSERT_TRUE(doc->CanUndo());
    doc->OnEditUndo();
    EXPECT_EQ(Role(0), kTieStartMark);
    EXPECT_EQ(Role(1), kTieEndMark);
    EXPECT_TRUE(InkNear(along));
}

}  // namespace
}  // namespace lyr::test
