// The System Manager run modally on the offscreen platform over a score
// document of three parts on two systems, answered from the event loop:
// leaving a system with edits asks first and applies without the loss
// question, a refused work copy keeps the dialog open, and the programs of
// the voices are chosen in the instrument picker of the score's MIDI
// document (none without one).

#include "structure/dialogs/SystemManagerDlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "document/DocumentShell.h"
#include "document/MidiLinkHooks.h"
#include "midi/document/MidDoc.h"
#include "midi/playback/link/InstrumentCombo.h"
#include "model/score/ProgramNames.h"
#include "platform/core/MemBlock.h"
#include "store/parts/VoiceLayout.h"
#include "structure/dialogs/ColumnHeading.h"
#include "structure/dialogs/ColumnListBox.h"
#include "structure/dialogs/NavigationRules.h"
#include "tests/structure/apply/SystemManagerFixture.h"
#include "tests/support/ShownTextFaults.h"

namespace lyr {
namespace {

// The questions of the document's shell, answered by button index.
class AnsweringShell final : public DocumentShell {
public:
    int Ask(const ButtonQuestion& question, bool* checked) override {
        asked.push_back(question.text);
        if (checked != nullptr) *checked = false;
        return answer;
    }
    std::vector<std::string> asked;
    int answer = 0;
};

// Pickers of a plain combo box, counted.
class CountingPickers final : public InstrumentComboFactory {
public:
    CWnd* Make(LinkedMidiDoc&, CWnd& parent) override {
        ++made;
        auto* combo = new CWndOn<QComboBox>();
        combo->setParent(parent.GetWidget());
        combo->addItem(QStringLiteral("the song's own name"));
        combo->show();
        return combo;
    }
    int made = 0;
};

// Names that tell the program list from the drum-key list.
class NumberedNames final : public ProgramNameHooks {
public:
    std::string InstrumentName(int program, int) override { return "Instrument " + std::to_string(program); }
    std::string DrumSoundName(int key, int) override { return "Drum " + std::to_string(key); }
};

class SystemManagerDlgTest : public test::SystemManagerFixture {
protected:
    void SetUp() override {
        SystemManagerFixture::SetUp();
        m_options = AppSettingsBlock().DWord(0);
    }
    void TearDown() override {
        AppSettingsBlock().SetDWord(0, m_options);
        SystemManagerFixture::TearDown();
    }

    // Runs the dialog on row 0's system, as the command does; `act` ends it.
    int Run(const std::function<void(CSystemManagerDlg&)>& act) {
        EXPECT_TRUE(GoToSystem(0, 0));
        bool acted = false;
        test::QtTestApp::WhenModalShown([&](QWidget& modal) {
            acted = true;
            act(static_cast<CSystemManagerDlg&>(modal));
        });
        SystemManagerChoices choices;
        const int result = RunSystemManagerDialog(*doc, choices);
        EXPECT_TRUE(acted);
        return result;
    }
    static void ChooseScope(CSystemManagerDlg& dialog, ApplyScope scope) {
        dialog.ApplyTo()->setCurrentIndex(static_cast<int>(scope));
        Q_EMIT dialog.ApplyTo()->activated(static_cast<int>(scope));
    }
    static void Close(CSystemManagerDlg& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }

    test::QtTestApp qt;

private:
    std::uint32_t m_options = 0;
};

struct LeaveCase {
    int button;  // of Apply, Discard, Cancel
    std::vector<int> first;
    int systemAfter;
};

// The headings read as they are meant, whole, each over its column.
TEST_F(SystemManagerDlgTest, TheColumnHeadingsShowWholeOverTheirColumns) {
    Run([](CSystemManagerDlg& dialog) {
        QCoreApplication::processEvents();
        EXPECT_EQ(test::ShownTextFaults(dialog), std::vector<std::string>{});
        const CColumnHeading* heading = dialog.Heading();
        ASSERT_NE(heading, nullptr);
        EXPECT_FALSE(test::NarrowerThanItsText(*heading));
        const std::vector<int> edges = heading->TitleEdges();
        ASSERT_EQ(edges.size(), 7u);
        const int frame = dialog.List()->frameWidth();
        const int column[] = {managercolumn::kName, managercolumn::kFirstVoice, managercolumn::kFirstVoice + 1,
                              managercolumn::kFirstVoice + 2, managercolumn::kFirstVoice + 3, managercolumn::kHeight,
                              managercolumn::kSpacing};
        for (std::size_t i = 0; i < edges.size(); ++i) {
            const int left = frame + dialog.List()->CellRect(0, column[i]).left();
            EXPECT_GE(edges[i], left) << "title " << i;
        }
        EXPECT_EQ(edges[0], frame + dialog.List()->CellRect(0, managercolumn::kName).left());
        Close(dialog);
    });
}

TEST_F(SystemManagerDlgTest, LeavingASystemWithEditsAsksAndApplyThereSkipsTheLossQuestion) {
    const LeaveCase cases[] = {
        {0, {0, 2}, 1},     // applied to this system alone, then on to the next
        {1, {0, 1, 2}, 1},  // dropped
        {2, {0, 1, 2}, 0},  // the user stays with the edits
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.button);
        UndoAll();
        const auto before = Bytes(*doc);
        AnsweringShell shell;
        shell.answer = c.button;
        const ScopedHook<DocumentShell> shellHook(DocumentShellSlot(), &shell);
        AppSettingsBlock().SetDWord(0, kAskBeforeLeavingSystem | 0x1000);
        Run([&](CSystemManagerDlg& dialog) {
            ChooseScope(dialog, ApplyScope::System);
            dialog.ClickPartBox(dialog.Model().RowOfPart(1));
            EXPECT_TRUE(dialog.Model().m_bModified);
            dialog.NavButton(NavMove::NextSystem)->click();
            EXPECT_EQ(shell.asked, std::vector<std::string>{kLeaveSystemQuestion}) << "never the loss question";
            EXPECT_EQ(doc->GetScore()->GetCurSystem(kEditRow), c.systemAfter);
            EXPECT_EQ(dialog.Model().InSystem(1), c.button != 2) << "the next system as it is, or the edit kept";
            EXPECT_TRUE(dialog.isVisible());
            Close(dialog);
        });
        EXPECT_EQ(PartsOf(0, 0), c.first);
        EXPECT_EQ(PartsOf(0, 1), (std::vector<int>{0, 1, 2}));
        if (c.button != 0) {
            EXPECT_EQ(Bytes(*doc), before);
        }
    }
}

TEST_F(SystemManagerDlgTest, ARefusedWorkCopyIsReportedAndTheDialogStaysOpen) {
    const auto before = Bytes(*doc);
    AnsweringShell shell;
    shell.answer = 1;  // "OK" to the loss question
    const ScopedHook<DocumentShell> shellHook(DocumentShellSlot(), &shell);
    const int result = Run([&](CSystemManagerDlg& dialog) {
        ChooseScope(dialog, ApplyScope::System);
        dialog.ClickPartBox(dialog.Model().RowOfPart(2));
        MemFailNextAllocations(1);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        MemFailNextAllocations(0);
        EXPECT_EQ(shell.asked, std::vector<std::string>{kDataLossQuestion});
        EXPECT_EQ(sink.Messages().empty() ? "" : sink.Messages().back().text, kApplyRefused);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.Model().m_bModified) << "the edits wait for another try";
        EXPECT_FALSE(dialog.Model().InSystem(2));
        Close(dialog);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Bytes(*doc), before);
    EXPECT_FALSE(doc->CanUndo());
}

// A Visibility apply is two work copies: the first puts in the staves of
// the parts ticked, the second takes out those left out. When memory runs
// out as the second begins, the first is in the score: the apply says so,
// goes on and the dialog shows what the score now holds. The allocation
// that fails is found by failing each one in turn on a fresh document.
TEST_F(SystemManagerDlgTest, ASecondWorkCopyThatCannotBeginStillReloadsTheDialog) {
    AnsweringShell shell;
    shell.answer = 1;
    const ScopedHook<DocumentShell> shellHook(DocumentShellSlot(), &shell);
    bool reached = false;
    for (int pass = 0; pass < 3000 && !reached && !HasFatalFailure(); ++pass) {
        if (pass > 0) {
            TearDown();
            SetUp();
        }
        sink.Clear();
        Run([&](CSystemManagerDlg& dialog) {
            ChooseScope(dialog, ApplyScope::System);
            dialog.ClickPartBox(dialog.Model().RowOfPart(2));
            MemFailNextAllocations(1, pass);
            QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
            MemFailNextAllocations(0);
            // A copy refused after the first step is in the score.
            const auto& shown = sink.Messages();
            reached = doc->CanUndo() && std::any_of(shown.begin(), shown.end(), [](const Message& m) {
                          return m.text == kStavesNotRemoved || m.text == kApplyRefused;
                      });
            if (reached) {
                EXPECT_EQ(shown.back().text, kStavesNotRemoved) << "not \"nothing was changed\"";
                EXPECT_FALSE(dialog.Model().m_bModified) << "the dialog reloaded";
                EXPECT_TRUE(dialog.Model().InSystem(2)) << "the part's staff is still there, and the dialog says so";
                EXPECT_TRUE(dialog.isVisible());
            }
            Close(dialog);
        });
    }
    EXPECT_TRUE(reached) << "no allocation failed as the second work copy began";
    EXPECT_EQ(PartsOf(0, 0), (std::vector<int>{0, 1, 2}));
}

TEST_F(SystemManagerDlgTest, WithoutALinkedMidiDocumentTheVoicesHaveNoPicker) {
    ASSERT_GE(AddNote(1, 0), 0);
    CountingPickers pickers;
    const ScopedHook<InstrumentComboFactory> pickerHook(InstrumentComboSlot(), &pickers);
    Run([](CSystemManagerDlg& dialog) {
        EXPECT_EQ(dialog.ProgramEditor(), nullptr);
        dialog.ClickCell(managercolumn::kFirstVoice, dialog.Model().RowOfPart(1));
        EXPECT_EQ(dialog.OpenEditor(), nullptr);
        Close(dialog);
    });
    EXPECT_EQ(pickers.made, 0);
}

TEST_F(SystemManagerDlgTest, AVoicesProgramIsChosenInTheMidiDocumentsPickerByGeneralMidiNames) {
    ASSERT_GE(AddNote(1, 0), 0);
    ASSERT_GE(AddNote(2, 1), 0);
    // Part 2's second voice plays on the drum channel.
    ASSERT_TRUE(GoToSystem(0, 0));
    namespace at = layout;
    const auto parts = doc->GetScore()->GetRowVoiceTable(kEditRow);
    parts[at::parttable::kVoices + (2 * at::kVoicesPerPart + 1) * at::voiceentry::kSize + at::voiceentry::kChannel] =
        at::kDrumChannel;
    test::RecordingMidiLink link;
    link.linked = doc->GetScore()->GetData();
    const ScopedHook<MidiLinkHooks> linkHook(MidiLinkSlot(), &link);
    CMidDoc midi;
    midi.MakeCurrent();
    CountingPickers pickers;
    const ScopedHook<InstrumentComboFactory> pickerHook(InstrumentComboSlot(), &pickers);
    NumberedNames names;
    const ScopedHook<ProgramNameHooks> namesHook(ProgramNameSlot(), &names);

    Run([&](CSystemManagerDlg& dialog) {
        QComboBox* picker = dialog.ProgramEditor();
        if (picker == nullptr) return ADD_FAILURE() << "no picker", Close(dialog);
        EXPECT_EQ(pickers.made, 1);
        EXPECT_FALSE(picker->isVisible()) << "until a voice's cell is edited";
        EXPECT_EQ(dialog.OpenEditor(), nullptr);
        dialog.ClickCell(managercolumn::kFirstVoice + 1, dialog.Model().RowOfPart(1));
        EXPECT_EQ(dialog.OpenEditor(), nullptr) << "a voice without notes";

        dialog.ClickCell(managercolumn::kFirstVoice, dialog.Model().RowOfPart(1));
        EXPECT_EQ(dialog.OpenEditor(), picker);
        EXPECT_EQ(picker->count(), 128);
        EXPECT_EQ(picker->itemText(0), QStringLiteral("Instrument 0")) << "not the song's own names";
        EXPECT_EQ(picker->currentIndex(), dialog.Model().ProgramOf(1, 0));
        picker->setCurrentIndex(46);
        EXPECT_TRUE(dialog.CloseCellEdit(true));
        EXPECT_EQ(dialog.Model().ProgramOf(1, 0), 46);
        EXPECT_NE(dialog.List()->GetText(dialog.Model().RowOfPart(1)).find("Instrument 46"), std::string::npos);

        dialog.ClickCell(managercolumn::kFirstVoice + 1, dialog.Model().RowOfPart(2));
        EXPECT_EQ(dialog.OpenEditor(), picker);
        EXPECT_EQ(picker->count(), 128);
        EXPECT_EQ(picker->itemText(36), QStringLiteral("Drum 36")) << "a drum voice lists the drum keys";
        EXPECT_TRUE(dialog.CloseCellEdit(false));
        Close(dialog);
    });
}

}  // namespace
}  // namespace lyr
