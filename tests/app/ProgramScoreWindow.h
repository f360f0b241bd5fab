#pragma once
// A new score in its window with the program's hooks installed (drawing,
// editing, the palettes' tool state), as the program's own views have them.

#include <memory>

#include "app/CompositionRoot.h"
#include "document/palettes/PaletteManager.h"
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

    std::unique_ptr<ProgramHooks> hooks;
    CEMFView* view = nullptr;
};

}  // namespace lyr::test
