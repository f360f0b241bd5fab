#pragma once
// A new score in its window with the program's hooks installed (drawing,
// editing, the palettes' tool state), as the program's own views have them.

#include <memory>

#include "app/CompositionRoot.h"
#include "document/palettes/PaletteManager.h"
#include "model/score/EditScore.h"
#include "store/cursor/ScoreCursor.h"
#include "tests/document/view/ScoreWindowFixture.h"

namespace lyr::test {

class ProgramScoreWindow : public ScoreWindowFixture {
protected:
    void SetUp() override {
        hooks = InstallProgramHooks();
        ScoreWindowFixture::SetUp();
        view = OpenNewScore();
        ASSERT_NE(view, nullptr);
        PaletteManager().SetToolBits(0xFFFFFFFF, 0x10);
    }
    void TearDown() override {
        PaletteManager().SetToolBits(0xFFFFFFFF, 0x10);
        ScoreWindowFixture::TearDown();
        hooks.reset();
    }

    CEMFEditScore& Score() const { return *view->ScoreDocument()->GetScore(); }
    // Row 0 on the upper staff of a system of the first page; its rectangle.
    RECT OnStaff(int system) {
        CEMFEditScore& score = Score();
        SetCurrentScore(view->ScoreDocument()->GetHeader());
        const ScoreData data = score.GetData();
        EmfResetCursor(data, 0);
        EmfSeekPart(data, 0, 0);
        EmfSeekPage(data, 0, 0);
        EXPECT_TRUE(score.SeekSystem(0, system));
        EXPECT_TRUE(score.SeekStaff(0, 0));
        RECT r{};
        score.GetStaffRect(0, &r);
        return r;
    }

    std::unique_ptr<ProgramHooks> hooks;
    CEMFView* view = nullptr;
};

}  // namespace lyr::test
