// Go To a measure and the stored position, through a score window at
// 100 %, where a page is larger than the window.

#include <gtest/gtest.h>

#include "document/ScoreToolDialogs.h"
#include "store/edits/Barlines.h"
#include "store/edits/MeasureNumbers.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"
#include "tests/document/view/TwoPartScore.h"

namespace lyr {
namespace {

// Go To's dialog: the measure asked for.
class MeasureDialog : public ScoreToolDialogs {
public:
    bool Has(Kind dialog) const override { return dialog == Kind::GoTo; }
    bool GoTo(GoToChoices& choices) override {
        choices.location = 2;
        choices.number = number;
        return true;
    }
    int number = 1;
};

class GoToTest : public test::TwoPartScoreFixture {
protected:
    // The two-part score at 100 %, its view scrolled back to the first page's corner.
    CEMFView* OpenAtFullSize() {
        CEMFView* view = OpenTwoByTwo();
        if (view == nullptr) return nullptr;
        view->SetZoom(9, nullptr, nullptr);
        view->ScrollToPixel(0, 0);
        return view;
    }
    CEMFEditScore& Score(CEMFView* view) { return *view->ScoreDocument()->GetScore(); }
    bool Seek(CEMFView* view, int row, int part, int page, int system, int staff) {
        CEMFEditScore& score = Score(view);
        score.SelectContext();
        const ScoreData data = score.GetData();
        EmfResetCursor(data, row);
        return EmfSeekPart(data, row, part) && EmfSeekPage(data, row, page) && EmfSeekSystem(data, row, system) &&
               EmfSeekStaff(data, row, staff);
    }
    // A page point in the viewport's pixels, as the mouse maps them back.
    static POINT ClientPoint(CEMFView* view, int x, int y) {
        const POINT scroll = view->GetPixelScrollPos();
        const POINT scaled = view->Zoom().ScalePoint(x, y);
        return POINT{scaled.x - scroll.x, scaled.y - scroll.y};
    }
    static bool Visible(CEMFView* view, POINT client) {
        const QSize size = view->viewport()->size();
        return client.x >= 0 && client.x < size.width() && client.y >= 0 && client.y < size.height();
    }
    // Row 0's position: score part, page, system, staff.
    std::array<int, 4> Place(CEMFView* view, int row) {
        CEMFEditScore& score = Score(view);
        return {score.GetCurPart(row), score.GetCurPage(row), score.GetCurSystem(row), score.GetCurStaff(row)};
    }
};

// A measure that begins far right in its system is shown from its barline:
// the barline lies in the window, as the system's start did before.
TEST_F(GoToTest, AMeasureIsShownFromItsBarline) {
    CEMFView* view = OpenAtFullSize();
    ASSERT_NE(view, nullptr);
    MeasureDialog dialog;
    ScopedHook<ScoreToolDialogs> guard{ScoreToolDialogsSlot(), &dialog};
    CEMFEditScore& score = Score(view);
    const ScoreData data = score.GetData();
    // Barlines on both staves of the first page's third system: one early, one
    // near the staff's end and the one that closes the system.
    ASSERT_TRUE(Seek(view, 0, 0, 0, 2, 0));
    RECT staff{};
    score.GetStaffRect(0, &staff);
    const int lateX = staff.right - staff.left - 150;
    for (int x : {300, lateX, static_cast<int>(staff.right - staff.left - 10)}) {
        ASSERT_TRUE(Seek(view, 0, 0, 0, 2, 0));
        ASSERT_NE(EmfInsertBarlineAtPoint(data, PackStaffPoint(staff.left + x, staff.top), 1), 0xFFFF);
    }
    ASSERT_EQ(EmfNumberMeasures(data, 0), 1);
    // The measure that begins at the late barline.
    ASSERT_TRUE(Seek(view, 0, 0, 0, 2, 0));
    int measure = 0;
    const StaffStreamView stream = EmfStaffStreamView(data, 0);
    for (int at = stream.NextRecord(0); at >= 0; at = stream.NextRecord(at)) {
        if (stream.TypeAt(at) == kTypeBarl && std::abs(stream.PositionAt(at) - lateX) < 20)
            measure = GetField(stream.Stream().subspan(static_cast<std::size_t>(at)), rec::barl::kMeasure.field);
    }
    ASSERT_GT(measure, 1);
    const POINT barline{staff.left + lateX, staff.top};
    ASSERT_FALSE(Visible(view, ClientPoint(view, barline.x, barline.y))) << "the window starts elsewhere";

    ASSERT_TRUE(Seek(view, 0, 0, 0, 0, 0));
    dialog.number = score.AddOffset(measure);
    view->OnCommand(viewcmd::kGoTo);
    EXPECT_EQ(Place(view, 0), (std::array<int, 4>{0, 0, 2, 0}));
    EXPECT_TRUE(Visible(view, ClientPoint(view, barline.x, barline.y)))
        << "barline at " << ClientPoint(view, barline.x, barline.y).x;
}

// The position the score's tools store (a found symbol, a faulty measure) is
// returned to from anywhere: the view's row and row 0 on its staff, its box
// in the window. A position that no longer exists moves no further than its
// levels go, and row 0 stays.
TEST_F(GoToTest, TheStoredPositionIsReturnedTo) {
    CEMFView* view = OpenAtFullSize();
    ASSERT_NE(view, nullptr);
    CEMFEditScore& score = Score(view);
    const int row = view->CursorRow();
    ASSERT_TRUE(Seek(view, 0, 1, 1, 3, 1));
    RECT staff{};
    score.GetStaffRect(0, &staff);
    ErrorCheckPosition& stored = score.ErrorCheck();
    stored.scorePart = 1, stored.page = 1, stored.system = 3, stored.staff = 1;
    stored.rect = RECT{staff.left + 900, staff.top, staff.left + 1100, staff.bottom};

    ASSERT_TRUE(Seek(view, 0, 0, 0, 0, 0));
    view->OnUpdate(nullptr, 0, nullptr);
    view->ScrollToPixel(0, 0);
    ASSERT_FALSE(Visible(view, ClientPoint(view, stored.rect.left, stored.rect.top)));
    view->ShowErrorPosition();
    EXPECT_EQ(Place(view, row), (std::array<int, 4>{1, 1, 3, 1}));
    EXPECT_EQ(Place(view, 0), (std::array<int, 4>{1, 1, 3, 1}));
    const RECT& box = stored.rect;
    for (POINT corner : {POINT{box.left, box.top}, POINT{box.right, box.bottom}})
        EXPECT_TRUE(Visible(view, ClientPoint(view, corner.x, corner.y))) << corner.x << "," << corner.y;

    struct Gone {
        const char* name;
        int part, page, system;
        std::array<int, 4> viewRow;
    };
    for (const Gone& g : {Gone{"a system past the page's last", 1, 1, 40, {1, 1, -1, -1}},
                          Gone{"a score part before the first", -1, 0, 0, {0, 0, 0, 0}}}) {
        SCOPED_TRACE(g.name);
        ASSERT_TRUE(Seek(view, 0, 0, 0, 0, 0));
        ASSERT_TRUE(Seek(view, row, 0, 0, 0, 0));
        stored.scorePart = g.part, stored.page = g.page, stored.system = g.system;
        view->ShowErrorPosition();
        EXPECT_EQ(Place(view, row)[0], g.viewRow[0]);
        EXPECT_EQ(Place(view, row)[1], g.viewRow[1]);
        EXPECT_EQ(Place(view, 0), (std::array<int, 4>{0, 0, 0, 0})) << "row 0 stays";
    }
}

}  // namespace
}  // namespace lyr
