// The score view's mouse, keys, clipboard and option commands over the
// program's hooks: synthetic presses, moves and keys on a new score.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <optional>
#include <set>

#include "app/CompositionRoot.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/ViewDrags.h"
#include "notation/layout/ScoreEditState.h"
#include "platform/core/KeyState.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/VirtualKeys.h"
#include "store/records/StaffStream.h"
#include "store/blocks/StaffWalk.h"
#include "tests/document/view/ScoreWindowFixture.h"

namespace lyr::test {
namespace {

// Keys the test holds (virtual-key codes; 0x100 + key: toggled on).
std::set<int>* g_held = nullptr;
int HeldKeys(int key) {
    if (g_held == nullptr) return 0;
    int state = g_held->count(key) != 0 ? kKeyDownBit : 0;
    if (g_held->count(0x100 + key) != 0) state |= kKeyToggledBit;
    return state;
}

class ScoreViewInputTest : public ScoreWindowFixture {
protected:
    void SetUp() override {
        hooks = InstallProgramHooks();
        ScoreWindowFixture::SetUp();
        g_held = &held;
        keys.emplace(KeyStateSlot(), &HeldKeys);
        view = OpenNewScore();
        ASSERT_NE(view, nullptr);
        doc = view->ScoreDocument();
        PaletteManager().ResetToolFlags(true);
        PaletteManager().SetToolBits(0xFFFFFFFF, 0x10);
        PaletteManager().SelectTool(tool::kQuarterNote);
    }
    void TearDown() override {
        keys.reset();
        g_held = nullptr;
        PaletteManager().SetToolBits(0xFFFFFFFF, 0x10);
        ScoreWindowFixture::TearDown();
        hooks.reset();
    }

    CEMFEditScore& Score() const { return *doc->GetScore(); }
    // The page rectangle of a staff of the first system.
    RECT StaffRect(int staff) const {
        SetCurrentScore(doc->GetHeader());
        Score().SyncRow(3, 0, layout::kDepthPage);
        Score().SeekSystem(3, 0);
        Score().SeekStaff(3, staff);
        RECT r{};
        Score().GetStaffRect(3, &r);
        return r;
    }
    POINT Client(POINT page) const {
        const POINT scroll = view->GetPixelScrollPos();
        return POINT{view->Zoom().Scale(page.x) - scroll.x, view->Zoom().Scale(page.y) - scroll.y};
    }
    void Hover(POINT page) { view->OnMouseMove(0, Client(page)); }
    void Click(POINT page, UINT flags = 0) {
        Hover(page);
        view->OnLButtonDown(MK_LBUTTON | flags, Client(page));
        view->OnLButtonUp(flags, Client(page));
    }
    // The records of a tag on the first system's staff.
    int Count(std::uint32_t tag, int staff = 0) const {
        int n = 0;
        ForEachStaff(Score().GetData(), [&](const StaffPlace& place, MemBlock block) {
            if (place.system != 0 || place.staff != staff) return true;
            const StaffStreamView stream(block.Bytes());
            for (int at = 0; at >= 0; at = stream.NextRecord(at)) n += stream.TagAt(at) == tag ? 1 : 0;
            return false;
        });
        return n;
    }

    std::unique_ptr<ProgramHooks> hooks;
    std::set<int> held;
    std::optional<ScopedHook<KeyStateFunction>> keys;
    CEMFView* view = nullptr;
    CEMFDoc* doc = nullptr;
};

constexpr std::uint32_t Tag(const char (&s)[5]) {
    return static_cast<std::uint32_t>(s[0]) | static_cast<std::uint32_t>(s[1]) << 8 |
           static_cast<std::uint32_t>(s[2]) << 16 | static_cast<std::uint32_t>(s[3]) << 24;
}

TEST_F(ScoreViewInputTest, ClicksWithTheQuarterNoteToolPutNotes) {
    const RECT staff = StaffRect(0);
    std::printf("staff %d %d %d %d zoom %d\n", (int)staff.left, (int)staff.top, (int)staff.right, (int)staff.bottom, view->ZoomIndex());
    const int before = Count(Tag("vrte"));
    const int mid = (staff.top + staff.bottom) / 2;
    for (int i = 0; i < 4; ++i) Click(POINT{staff.left + 300 + 150 * i, mid - 10 * i});
    std::printf("vrte %d -> %d\n", before, Count(Tag("vrte")));
    EXPECT_EQ(Count(Tag("vrte")), before + 4);
}

}  // namespace
}  // namespace lyr::test
