// The part groups over the program's hooks in a new score's window: the
// staff and part commands, a system merge and the System Manager's new score
// leave every system showing its score part's groups; Bracketing runs the
// real dialog in one undo step, and with Shift and Ctrl held beeps and only
// shows the system's groups.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListView>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/AppDesktop.h"
#include "document/DocumentShell.h"
#include "document/EMFDoc.h"
#include "document/PartArrangeCommands.h"
#include "document/ScoreAppFlags.h"
#include "document/SetupCommands.h"
#include "document/StaffCommands.h"
#include "document/StructureDialogs.h"
#include "document/SystemMerge.h"
#include "document/SystemTemplate.h"
#include "model/score/DocumentSettings.h"
#include "model/score/StaffTable.h"
#include "model/vov/VovFile.h"
#include "platform/core/KeyState.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"
#include "tests/app/CountingDesktop.h"
#include "tests/app/ProgramScoreWindow.h"
#include "tools/dialogs/BracketingDlg.h"
#include "tools/groups/GroupFlags.h"

namespace lyr::test {
namespace {

// A global because HeldKeys is installed as a plain function and can capture nothing. SetUp clears
// it so that no test starts with the keys held.
bool g_shiftAndControl = false;
// Stands in for the keyboard during a test: Shift and Ctrl read as held together when the flag is
// set, and any other key reads as up, whatever is really pressed.
int HeldKeys(int key) {
    return g_shiftAndControl && (key == kVkShiftKey || key == kVkControlKey) ? kKeyDownBit : 0;
}

using test::CountingDesktop;

// Re-link Parts answered OK with the tables as they are.
class AcceptingRelink : public StructureDialogs {
public:
    bool Has(Kind) const override { return true; }
    bool RelinkParts(CEMFDoc&, CEMFScore&, RelinkPartsTables&) override { return ++relinked, true; }
    int relinked = 0;
};

constexpr UINT kSetBracket = 1024, kClearBarlines = 1028, kBreakBarlines = 1041;

// The cursor rows are shared out: the table readers move row 3, while row 0 holds the place the
// commands edit. Reading the tables between EditAt and a command therefore does not move the edit
// position. The command tests first spoil the group marks, so that a command which forgets to
// refresh them cannot pass.
class PartGroupsWiringTest : public ProgramScoreWindow {
protected:
    void SetUp() override {
        ProgramScoreWindow::SetUp();
        g_shiftAndControl = false;
        // In front of the program's key state, installed with its hooks.
        keys = std::make_unique<ScopedHook<KeyStateFunction>>(KeyStateSlot(), &HeldKeys);
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: this hook goes before the base class removes
        // what lies beneath it.
        keys.reset();
        ProgramScoreWindow::TearDown();
    }
    CEMFDoc& Doc() const { return *view->ScoreDocument(); }
    // Makes the window's document the current score before handing out its data, so the helpers
    // built on this one read the right score even after other code has made another one current.
    ScoreData Data() const {
        SetCurrentScore(Doc().GetHeader());
        return Score().GetData();
    }
    // The score part's table, through row 3.
    CStaffTable Parts() {
        // The table returned is a view, not a copy: SetGroupFlags on it writes into the score,
        // which SpoilGroups relies on. The call also moves row 3, so a place held there is lost.
        const ScoreData data = Data();
        EmfResetCursor(data, 3);
        EmfSeekPart(data, 3, 0);
        return CStaffTable(Score().GetRowVoiceTable(3).first(layout::stafftable::kSize));
    }
    // Every system's table: (page, system) in order.
    template <class Visit>
    void ForEachSystemTable(Visit visit) {
        // Walks until a seek returns 0, starting again at system 0 on each page. The visitor must
        // leave row 3 alone, because the walk steps with it, so Parts must not be called from
        // inside a visit.
        const ScoreData data = Data();
        EmfResetCursor(data, 3);
        EmfSeekPart(data, 3, 0);
        for (int page = 0; EmfSeekPage(data, 3, page) != 0; ++page)
            for (int system = 0; EmfSeekSystem(data, 3, system) != 0; ++system)
                visit(CStaffTable(EmfCurrentStaffTable(data, 3)));
    }
    // Brackets over every part written as bare members (no start, no end)
    // and every system's group marks cleared, as no rule would leave them.
    void SpoilGroups() {
        const CStaffTable parts = Parts();
        // In a group value 1 marks a member, 2 its start and 4 its end. A run of two staves should
        // read 3, 5; here both are written as 1, which a command has to repair.
        for (int i = 0; i < parts.Count(); ++i) parts.SetGroupFlags(i, WithGroupValue(parts.GroupFlags(i), GroupField::Bracket, 1));
        ForEachSystemTable([](const CStaffTable& system) {
            // A table that is not in force is left as it is.
            if (system.InForce() == 0) return;
            for (int i = 0; i < system.Count(); ++i) system.SetGroupFlags(i, system.GroupFlags(i) & kOtherGroupBits);
        });
    }
    // The score part's brackets normalised, and every system showing what
    // CopyGroupsToSystem makes of the score part's table.
    void ExpectSystemsFollowTheParts() {
        // A copy of the score part's table, for two reasons: row 3 is about to walk over the
        // systems, and CorrectGroupRuns gets a table it may write to without repairing the score
        // under test.
        StaffTableImage partImage{};
        const auto partBytes = Parts().Bytes();
        std::copy_n(partBytes.begin(), partImage.size(), partImage.begin());
        const CStaffTable parts(partImage);
        ASSERT_GE(parts.Count(), 2);
        // SpoilGroups left a 1 here, so 3 (member and start) shows that the command itself
        // normalised the score part.
        EXPECT_EQ(GroupValue(parts.GroupFlags(0), GroupField::Bracket), 3) << "the run was opened";
        EXPECT_EQ(CorrectGroupRuns(parts, 0), -1);
        int systems = 0;
        ForEachSystemTable([&](const CStaffTable& system) {
            ++systems;
            StaffTableImage expected{};
            // The expected table starts from the system's own bytes, so it lists the same staves
            // as the system, and CopyGroupsToSystem then fills in the groups.
            std::copy_n(system.Bytes().begin(), expected.size(), expected.begin());
            CopyGroupsToSystem(parts, CStaffTable(expected));
            for (int i = 0; i < system.Count(); ++i)
                EXPECT_EQ(system.GroupFlags(i), CStaffTable(expected).GroupFlags(i)) << "system " << systems << " staff " << i;
            // Checked apart from the comparison above: a system still carrying its cleared marks
            // has no start on its first staff and fails here.
            EXPECT_EQ(GroupValue(system.GroupFlags(0), GroupField::Bracket) & kGroupStart, kGroupStart);
        });
        // Without this, a walk that met no system would pass with nothing compared.
        EXPECT_GT(systems, 0);
    }
    // Row 0 on a staff of the first page.
    void EditAt(int system, int staff) {
        const ScoreData data = Data();
        EmfResetCursor(data, 0);
        // The seeks go from the outside in, each within the place found by the one before, and the
        // first that fails stops the rest. A failed assertion leaves this helper but not the test
        // that called it.
        ASSERT_TRUE(EmfSeekPart(data, 0, 0) && EmfSeekPage(data, 0, 0) && EmfSeekSystem(data, 0, system) &&
                    EmfSeekStaff(data, 0, staff));
    }
    // The whole score as it would be written, drum segments included, so comparing two results
    // catches a change anywhere in it and not just in the group marks.
    std::vector<std::uint8_t> Bytes() {
        std::vector<std::uint8_t> out;
        SetCurrentScore(Doc().GetHeader());
        EXPECT_EQ(WriteScoreBytes(Score(), &Doc().DrumSegments(), out), 1);
        return out;
    }
    // Runs Bracketing with `act` on the real dialog.
    void Bracketing(std::function<void(CBracketingDlg&)> act) {
        // The action is queued before EditBracketing, which does not return until its modal dialog
        // closes. For the same reason `act` must end with accept or reject. Some other dialog is
        // closed unanswered, so the test fails on `reached` instead of hanging.
        bool reached = false;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CBracketingDlg*>(&modal);
            reached = dialog != nullptr;
            if (dialog != nullptr) act(*dialog);
            else modal.close();
        });
        EditBracketing(Doc());
        EXPECT_TRUE(reached) << "the Bracketing dialog opened";
    }
    static void Click(CBracketingDlg& dialog, UINT id) {
        // A missing button is reported without stopping, so the caller still reaches its accept
        // and the dialog's loop ends.
        if (auto* button = dynamic_cast<QAbstractButton*>(GetDlgItem(&dialog, id))) button->click();
        else ADD_FAILURE() << "no control " << id;
    }

    std::unique_ptr<ScopedHook<KeyStateFunction>> keys;
};

TEST_F(PartGroupsWiringTest, StaffAndPartCommandsLeaveEverySystemShowingThePartGroups) {
    SpoilGroups();
    EditAt(0, 0);
    ASSERT_NE(InsertStaffBelow(Doc()), 0);
    ExpectSystemsFollowTheParts();

    // Spoiled again, so that the second command cannot pass on the marks the first one put right.
    SpoilGroups();
    EditAt(0, 0);
    AcceptingRelink relink;
    ScopedHook<StructureDialogs> relinkGuard{StructureDialogsSlot(), &relink};
    PartLinking(Doc());
    EXPECT_EQ(relink.relinked, 1);
    ExpectSystemsFollowTheParts();
}

TEST_F(PartGroupsWiringTest, ASystemMergeLeavesEverySystemShowingThePartGroups) {
    const auto staffCounts = [this] {
        std::vector<int> counts;
        ForEachSystemTable([&](const CStaffTable& system) { counts.push_back(system.Count()); });
        return counts;
    };
    const std::vector<int> before = staffCounts();
    ASSERT_GE(before.size(), 2u);
    SpoilGroups();
    EditAt(0, 0);
    MergeWithNextSystem(Doc());
    const std::vector<int> after = staffCounts();
    ASSERT_EQ(after.size(), before.size() - 1) << "the systems were merged";
    // The first system takes the staves of both: counts of 2, 2, 2 would become 4, 2.
    EXPECT_EQ(after[0], before[0] + before[1]);
    ExpectSystemsFollowTheParts();
}

TEST_F(PartGroupsWiringTest, BracketingOkIsOneUndoStepAndCancelChangesNothing) {
    const auto before = Bytes();
    const std::uint16_t word = DocumentSettings().Word(38);
    // Break Barlines starts switched off, so the click on its button below turns it on whatever
    // the setting was before. The old word is put back at the end, since the settings are not
    // reached through the document.
    DocumentSettings().SetWord(38, static_cast<std::uint16_t>(word & ~kBreakBarlinesByBrackets));
    Bracketing([](CBracketingDlg& dialog) { dialog.reject(); });
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(Doc().CanUndo());

    Bracketing([](CBracketingDlg& dialog) {
        dialog.SelectRows({0, 1});
        Click(dialog, kSetBracket);
        Click(dialog, kBreakBarlines);
        dialog.accept();
    });
    EXPECT_NE(DocumentSettings().Word(38) & kBreakBarlinesByBrackets, 0) << "Break Barlines is on";
    ForEachSystemTable([](const CStaffTable& system) {
        // The two selected rows form one run: 3 is member and start on the first staff, 5 is
        // member and end on the second.
        EXPECT_EQ(GroupValue(system.GroupFlags(0), GroupField::Bracket), 3);
        EXPECT_EQ(GroupValue(system.GroupFlags(1), GroupField::Bracket), 5);
        // No barline button was clicked; this group comes from the bracket, because Break Barlines
        // is on.
        EXPECT_EQ(GroupValue(system.GroupFlags(0), GroupField::Barline), 3) << "barlines run through the bracket";
    });
    EXPECT_TRUE(Doc().IsModified());
    ASSERT_TRUE(Doc().CanUndo());
    Doc().OnEditUndo();
    EXPECT_EQ(Bytes(), before) << "one Undo takes the groups back";
    // Nothing is left to undo after one step, so the dialog's two changes were recorded together.
    EXPECT_FALSE(Doc().CanUndo());
    DocumentSettings().SetWord(38, word);
}

TEST_F(PartGroupsWiringTest, ClearAllLeavesNoSystemWithABarlineGroup) {
    Bracketing([](CBracketingDlg& dialog) {
        dialog.SelectRows({0, 1});
        Click(dialog, 1027);  // | Set Sel |
        dialog.accept();
    });
    // Makes sure there are barline groups to clear; otherwise the check after Clear All would hold
    // without the button doing anything.
    int grouped = 0;
    ForEachSystemTable([&](const CStaffTable& system) { grouped += GroupValue(system.GroupFlags(0), GroupField::Barline) != 0; });
    EXPECT_GT(grouped, 0);
    Bracketing([](CBracketingDlg& dialog) {
        Click(dialog, kClearBarlines);
        dialog.accept();
    });
    ForEachSystemTable([](const CStaffTable& system) {
        for (int i = 0; i < system.Count(); ++i) EXPECT_EQ(GroupValue(system.GroupFlags(i), GroupField::Barline), 0);
    });
}

TEST_F(PartGroupsWiringTest, ShiftAndControlBeepAndShowTheSystemsGroupsWritingNothing) {
    // The first system shows only part 0, with a bracket of its own.
    EditAt(0, 0);
    // A view of the first system's table in the score, so the two writes below change the system
    // itself. They come before the bytes are taken and are not counted as the dialog's work.
    const CStaffTable system(EmfCurrentStaffTable(Data(), 0));
    ASSERT_NE(system.InForce(), 0);
    // With one staff here and at least the two parts of the score, the row count tells whether the
    // dialog lists the system or the score part.
    system.SetCount(1);
    system.SetGroupFlags(0, 0x0070);
    const auto before = Bytes();
    CountingDesktop desktop;
    ScopedAppDesktop desktopGuard(&desktop);
    g_shiftAndControl = true;
    int rows = -1;
    std::uint16_t shown = 0;
    EditAt(0, 0);
    Bracketing([&](CBracketingDlg& dialog) {
        rows = dialog.PartList()->model()->rowCount();
        // Read while the dialog is open, to show that opening it has not rewritten the system's
        // own bracket.
        shown = system.GroupFlags(0);
        dialog.SelectRows({0});
        // Gives OK a change that it would write in the ordinary mode.
        Click(dialog, 1026);  // &Clear Selected Parts
        dialog.accept();
    });
    g_shiftAndControl = false;
    EXPECT_EQ(desktop.beeps, 1);
    EXPECT_EQ(rows, 1) << "the system's one staff";
    EXPECT_EQ(shown, 0x0070);
    EXPECT_EQ(Bytes(), before) << "OK writes nothing";
    EXPECT_FALSE(Doc().CanUndo());
}

TEST_F(PartGroupsWiringTest, TheSystemManagersNewScoreShowsItsGroupsOnEverySystem) {
    const CStaffTable parts = Parts();
    ASSERT_GE(parts.Count(), 2);
    // A group left open on purpose: 3 starts it and the 1 on the next part never ends it. The new
    // score's systems must show 3, 5.
    parts.SetGroupFlags(0, WithGroupValue(parts.GroupFlags(0), GroupField::Bracket, 3));
    parts.SetGroupFlags(1, WithGroupValue(parts.GroupFlags(1), GroupField::Bracket, 1));
    CEMFDoc& source = Doc();
    // The template is put on this document, so it has to be the one the shell holds as active when
    // the new score is made.
    ASSERT_EQ(Shell().ActiveScoreDocument(), &source);
    source.m_pTemplate = std::make_unique<SystemTemplate>();
    source.m_pTemplate->staves.assign(static_cast<std::size_t>(parts.Count()), 1);
    AfxGetApp()->m_nAppFlags |= appflag::kFromSystemTemplate;
    auto* made = dynamic_cast<CEMFDoc*>(score->OpenDocumentFile({}));
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, &source);
    // The walk is written out here because the fixture's helpers read the window's document, not
    // the new one, which must be made current first.
    SetCurrentScore(made->GetHeader());
    const ScoreData data = made->GetScore()->GetData();
    EmfResetCursor(data, 3);
    ASSERT_NE(EmfSeekPart(data, 3, 0), 0);
    int systems = 0;
    for (int page = 0; EmfSeekPage(data, 3, page) != 0; ++page) {
        for (int system = 0; EmfSeekSystem(data, 3, system) != 0; ++system) {
            ++systems;
            const CStaffTable table(EmfCurrentStaffTable(data, 3));
            ASSERT_GE(table.Count(), 2);
            EXPECT_EQ(GroupValue(table.GroupFlags(0), GroupField::Bracket), 3);
            EXPECT_EQ(GroupValue(table.GroupFlags(1), GroupField::Bracket), 5) << "the open group closes on the system";
        }
    }
    EXPECT_GT(systems, 0);
}

}  // namespace
}  // namespace lyr::test
