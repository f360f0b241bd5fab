// The alternative-ending tools clicked on a new score's barlines over the
// program's hooks: the start and the end of an ending go into the barlines
// with the count the Repeats dialog gives, and Undo takes them out again;
// with the active staff held (Caps Lock) a click on the barline of another
// staff of the system finds it there.

#include <gtest/gtest.h>

#include <QLineEdit>

#include "document/RepeatsDlg.h"
#include "platform/core/KeyState.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/CommandIds.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "tests/app/NewScoreClickFixture.h"

namespace lyr::test {
namespace {

constexpr int kBarlineTool = 16456;
constexpr int kStartEnding = 16468;
constexpr int kEndEnding = 16469;

// A barline of the first staff as its record holds it.
struct BarlineState {
    int endings = 0;
    int count = 0;
    int kind = 0;
    RECT box{};  // page units
};

// Caps Lock on: the active staff stays where the mouse leaves it.
int CapsLockOn(int key) { return key == static_cast<int>(VK_CAPITAL) ? kKeyToggledBit : 0; }

class EndingToolsTest : public NewScoreClickFixture {
protected:
    // The barline of the staff whose box holds the page x.
    BarlineState BarlineAt(int x, int staffIndex = 0) const {
        const RECT staff = FirstPageStaffRect(*doc, staffIndex);
        BarlineState found;
        const StaffStreamView view = EmfStaffStreamView(doc->GetScore()->GetData(), 3);
        for (int at = 0; at >= 0; at = view.NextRecord(at)) {
            if (view.TagAt(at) != tag::kBarl) continue;
            const CShortRect box = view.BoxAt(at);
            if (x < staff.left + box.left || x >= staff.left + box.right) continue;
            const auto record = view.Stream().subspan(static_cast<std::size_t>(at));
            found.endings = GetField(record, rec::barl::kEndings);
            found.count = GetField(record, rec::barl::kEndingCount);
            found.kind = GetField(record, rec::barl::kKind);
            found.box = RECT{staff.left + box.left, staff.top + box.top, staff.left + box.right, staff.top + box.bottom};
        }
        return found;
    }
    // The tool's click on the barline, the Repeats dialog answered with `repeats`.
    void EndingClick(int tool, const BarlineState& barline, const char* repeats) {
        EXPECT_TRUE(PaletteManager().IsChecked(tool) || PaletteManager().SelectTool(tool));
        QtTestApp::WhenModalShown([repeats](QWidget& modal) {
            auto& dialog = static_cast<CRepeatsDlg&>(modal);
            dialog.CountEdit()->setText(QString::fromLatin1(repeats));
            QTest::keyClick(dialog.CountEdit(), Qt::Key_Return);
        });
        ClickAt(POINT{(barline.box.left + barline.box.right) / 2, (barline.box.top + barline.box.bottom) / 2});
    }
};

TEST_F(EndingToolsTest, TheStartAndEndToolsMarkTheirBarlinesAndUndoTakesThemOut) {
    const int first = left + 700, second = left + 1300;
    PaletteManager().SelectTool(kBarlineTool);
    ClickAt(POINT{first, middle});
    ClickAt(POINT{second, middle});
    ASSERT_EQ(BarlineAt(first).kind, rec::barl::kSingle);
    ASSERT_EQ(BarlineAt(second).kind, rec::barl::kSingle);

    EndingClick(kStartEnding, BarlineAt(first), "2");
    EXPECT_EQ(BarlineAt(first).endings, 0x01) << "the first ending starts here";
    EXPECT_EQ(BarlineAt(first).count, 2);
    EXPECT_EQ(BarlineAt(first).kind, rec::barl::kSingle);
    EXPECT_TRUE(PaletteManager().IsChecked(kEndEnding)) << "the end tool comes next";

    EndingClick(kEndEnding, BarlineAt(second), "1");
    EXPECT_EQ(BarlineAt(second).endings >> 4, 2) << "the ending played twice ends here as the second";
    EXPECT_EQ(BarlineAt(second).kind, rec::barl::kFinal) << "an end numbered other than 1";
    EXPECT_TRUE(doc->IsModified());

    view->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(BarlineAt(second).endings, 0);
    EXPECT_EQ(BarlineAt(first).endings, 0x01);
    view->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(BarlineAt(first).endings, 0);
    EXPECT_EQ(BarlineAt(first).kind, rec::barl::kSingle);
}

TEST_F(EndingToolsTest, WithTheActiveStaffHeldTheBarlineIsFoundOnAnotherStaffOfTheSystem) {
    const int x = left + 700;
    PaletteManager().SelectTool(kBarlineTool);
    ClickAt(POINT{x, middle});
    const RECT lower = FirstPageStaffRect(*doc, 1);
    ASSERT_GT(lower.top, FirstPageStaffRect(*doc, 0).bottom) << "a system of two staves";
    const BarlineState below = BarlineAt(x, 1);
    ASSERT_EQ(below.kind, rec::barl::kSingle) << "the barline goes on every staff";
    ASSERT_LT(below.box.top, lower.top + (lower.bottom - lower.top) / 2);

    // The first staff is the active one; held there, the mouse goes down to the second.
    const POINT scroll = view->GetPixelScrollPos();
    QTest::mouseMove(view->viewport(), QPoint(view->Zoom().Scale(x + 200) - scroll.x, view->Zoom().Scale(middle) - scroll.y));
    QCoreApplication::processEvents();
    const ScopedHook<KeyStateFunction> capsLock(KeyStateSlot(), &CapsLockOn);
    EndingClick(kStartEnding, BarlineState{0, 0, 0, RECT{below.box.left, lower.top + 4, below.box.right, lower.bottom - 4}},
                "3");
    EXPECT_EQ(BarlineAt(x, 1).endings & 0x0F, 0x01) << "the ending starts on the barline clicked";
    EXPECT_EQ(BarlineAt(x, 0).endings & 0x0F, 0x01) << "and on the whole column";
    EXPECT_EQ(BarlineAt(x, 1).count, 3);
}

}  // namespace
}  // namespace lyr::test
