// After start-up the store's calls into the score object reach the element
// handles of the open documents' score objects.

#include <gtest/gtest.h>

#include <memory>

#include "app/CompositionRoot.h"
#include "model/elements/ChordElements.h"
#include "model/score/EditScore.h"
#include "store/hooks/ScoreObjectHooks.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class ScoreHooksWiringTest : public SystemFixture {
protected:
    void SetUp() override {
        SystemFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({1});
    }
};

TEST_F(ScoreHooksWiringTest, TheStoreRemovesTiesAndFindsNotesThroughTheHandles) {
    const int a = PutChord(100, 120);
    const int b = PutChord(300, 320);
    const int stemA = a + 24, stemB = b + 24;
    Set(stemA, rec::stem::kTieMark, kTieStartMark);
    Set(stemB, rec::stem::kTieMark, kTieEndMark);
    Set(stemA + 36, rec::note::kStep, 132);
    const std::int32_t onHead = PackStaffPoint(kLeft + 101, StaffRect().top + 20);

    // Without the program's hooks nothing answers.
    EmfRemoveStemTie(data, 0, stemB);
    EXPECT_EQ(Field(stemA, rec::stem::kTieMark), kTieStartMark);
    EXPECT_EQ(ScoreHitTestNote(0, onHead) & 0xFFFF, 0xFFFF);

    auto hooks = InstallProgramHooks();
    // A score without a document score object still gets no answer.
    EXPECT_EQ(ScoreHitTestNote(0, onHead) & 0xFFFF, 0xFFFF);

    CEMFEditScore score(header, data);
    EXPECT_EQ(ScoreHitTestNote(0, onHead) & 0xFFFF, stemA + 36);
    EmfRemoveStemTie(data, 0, stemB);
    EXPECT_EQ(Field(stemA, rec::stem::kTieMark), 0);
    EXPECT_EQ(Field(stemB, rec::stem::kTieMark), 0);
}

}  // namespace
}  // namespace lyr::test
