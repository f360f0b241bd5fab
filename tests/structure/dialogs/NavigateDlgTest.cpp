// The navigating dialog base on a real score: its six buttons move cursor
// row 0 and enable by the place reached, and pending edits are asked about
// through the document shell before a move.

#include "structure/dialogs/NavigateDlg.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <array>
#include <vector>

#include "document/DocumentShell.h"
#include "model/score/EMFScore.h"
#include "model/score/ViewSettings.h"
#include "platform/core/HookSlot.h"
#include "tests/store/support/ScoreFixture.h"
#include "tests/support/QtTestApp.h"

namespace lyr {
namespace {

using States = std::array<bool, kNavMoves>;

// The shell's question answered from a script: button and box.
class ScriptedShell final : public DocumentShell {
public:
    // Keeps the question for the test, then answers by button index: 0 is Apply, 1 Discard and 2
    // Cancel, in the order of the question's buttons. The box is written only when the caller
    // passes one.
    int Ask(const ButtonQuestion& question, bool* checked) override {
        asked.push_back(question);
        if (checked != nullptr) *checked = tick;
        return button;
    }
    int button = 2;
    bool tick = false;
    std::vector<ButtonQuestion> asked;
};

// A dialog with pending edits that asks before every move.
class EditingDlg final : public CNavigateDlg {
public:
    using CNavigateDlg::OnInitDialog;
    int applied = 0, reloaded = 0;

protected:
    // The way into the question: a move first asks this, and ConfirmLeaveSystem then looks at the
    // pending edits and the option bits.
    bool CanLeaveSystem() override { return ConfirmLeaveSystem(); }
    // Clearing the flag marks the edits as done, so that the next move finds nothing pending. The
    // counter lets the tests tell applied edits from discarded ones.
    void ApplySystemChanges() override {
        ++applied;
        m_bModified = false;
    }
    void OnSystemChanged() override { ++reloaded; }
};

class NavigateDlgTest : public test::ScoreFixture {
protected:
    void SetUp() override {
        test::ScoreFixture::SetUp();
        AddPart("One", 2, {1, 2});  // two pages of two systems
        AddPart("Two", 1, {1});
        SeekTo(0, 0, 0, 0, 0);
        // The option word is shared settings, not part of the score, so it is saved here and put
        // back in TearDown before the next test reads it.
        savedOptions = AppSettingsBlock().DWord(0);
    }
    void TearDown() override {
        AppSettingsBlock().SetDWord(0, savedOptions);
        test::ScoreFixture::TearDown();
    }
    // Lists the buttons in NavMove order: previous part, page and system, then next system, page
    // and part.
    States Enabled(const CNavigateDlg& dialog) const {
        States states{};
        for (int i = 0; i < kNavMoves; ++i) states[static_cast<std::size_t>(i)] = dialog.NavButton(static_cast<NavMove>(i))->isEnabled();
        return states;
    }
    std::array<int, 3> At(const CEMFScore& score) const { return {score.GetCurPart(0), score.GetCurPage(0), score.GetCurSystem(0)}; }

    test::QtTestApp qt;
    ScriptedShell shell;
    // Declared after `shell`, so the hook is gone before the object it points to is destroyed.
    ScopedHook<DocumentShell> shellHook{DocumentShellSlot(), &shell};
    std::uint32_t savedOptions = 0;
};

TEST_F(NavigateDlgTest, ButtonsMoveRowZeroAndEnableByThePlaceReached) {
    CEMFScore score(header, data);
    EditingDlg dialog;
    // Initialised before a score is set, to show that the dialog copes without one and leaves all
    // six buttons off.
    dialog.OnInitDialog();
    EXPECT_EQ(Enabled(dialog), States{}) << "no score: every button off";
    dialog.SetScore(&score);
    dialog.UpdateNavButtons(true);
    // At 0/0/0 nothing lies before the cursor, while a system, a page and a part follow.
    EXPECT_EQ(Enabled(dialog), (States{false, false, false, true, true, true}));

    dialog.NavButton(NavMove::NextPart)->click();
    EXPECT_EQ(At(score), (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(score.GetCurStaff(0), 0);
    // Part "Two" has one page with one system, so the way back to the first part is the only move
    // left.
    EXPECT_EQ(Enabled(dialog), (States{true, false, false, false, false, false}));

    dialog.NavButton(NavMove::PrevPart)->click();
    EXPECT_EQ(At(score), (std::array<int, 3>{0, 1, 1})) << "the last system of the previous part's last page";
    // One reload for each of the two moves.
    EXPECT_EQ(dialog.reloaded, 2);
    EXPECT_TRUE(shell.asked.empty()) << "nothing pending, nothing asked";
}

TEST_F(NavigateDlgTest, CancelKeepsTheCursorAndATickedApplyAppliesSilentlyLater) {
    CEMFScore score(header, data);
    EditingDlg dialog;
    dialog.SetScore(&score);
    dialog.OnInitDialog();
    // Only the asking bit is set, so whether edits are applied is up to the answer.
    AppSettingsBlock().SetDWord(0, kAskBeforeLeavingSystem);

    dialog.m_bModified = true;
    shell.button = 2;  // Cancel
    dialog.NavButton(NavMove::NextSystem)->click();
    ASSERT_EQ(shell.asked.size(), 1U);
    EXPECT_EQ(shell.asked[0].text, kLeaveSystemQuestion);
    EXPECT_EQ(shell.asked[0].buttons, (std::vector<std::string>{"Apply", "Discard", "Cancel"}));
    // Cancel must leave everything as it was: the cursor, the edits and the modified flag.
    EXPECT_EQ(At(score), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(dialog.applied, 0);
    EXPECT_TRUE(dialog.m_bModified);

    shell.button = 0;  // Apply, and do not ask again
    shell.tick = true;
    dialog.NavButton(NavMove::NextSystem)->click();
    EXPECT_EQ(At(score), (std::array<int, 3>{0, 0, 1}));
    EXPECT_EQ(dialog.applied, 1);
    // The ticked box clears the asking bit, and the answer Apply sets the applying bit, which
    // later moves then follow.
    EXPECT_EQ(AppSettingsBlock().DWord(0) & (kAskBeforeLeavingSystem | kApplyWhenLeavingSystem), kApplyWhenLeavingSystem);

    dialog.m_bModified = true;
    // From the last system of page 0 the cursor goes on to the first system of page 1, applying
    // the edits without a question.
    dialog.NavButton(NavMove::NextSystem)->click();
    EXPECT_EQ(shell.asked.size(), 2U) << "not asked again";
    EXPECT_EQ(dialog.applied, 2);
    EXPECT_EQ(At(score), (std::array<int, 3>{0, 1, 0}));
}

TEST_F(NavigateDlgTest, DiscardDropsTheEditsAndClearsTheApplyBit) {
    CEMFScore score(header, data);
    EditingDlg dialog;
    dialog.SetScore(&score);
    dialog.OnInitDialog();
    // Both bits are set at the start, so the answer Discard has an applying bit to clear. The box
    // stays unticked, which keeps the asking bit.
    AppSettingsBlock().SetDWord(0, kAskBeforeLeavingSystem | kApplyWhenLeavingSystem);
    dialog.m_bModified = true;
    shell.button = 1;
    dialog.NavButton(NavMove::NextPage)->click();
    EXPECT_EQ(At(score), (std::array<int, 3>{0, 1, 0}));
    EXPECT_EQ(dialog.applied, 0);
    // Discard clears the flag without a call to ApplySystemChanges, as the count of 0 above shows.
    EXPECT_FALSE(dialog.m_bModified);
    EXPECT_EQ(AppSettingsBlock().DWord(0), kAskBeforeLeavingSystem);
}

}  // namespace
}  // namespace lyr
