// The Virtual Drum Kit Definition dialog, run modally (offscreen) over a
// settings block of the test: its rows, a key taken with Shift and Ctrl,
// Add with the new row's key and instrument given up, OK refused while a
// key or an instrument is used twice, OK storing the kit, and Default then
// Cancel storing nothing.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "midi/views/controls/DrumKeyMap.h"
#include "midi/views/controls/DrumKitSettings.h"
#include "midi/views/dialogs/DrumKitDefinitionDlg.h"
#include "midi/views/dialogs/DrumKitListBox.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/platform/ui/UiTestKinds.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

// Stands in for the program's stored kit. It outlives the single tests, so each one fills it with
// Store before it runs the dialog.
std::array<std::uint8_t, kDrumKitBlockSize> g_block{};
std::span<std::uint8_t> TestBlock() { return g_block; }

// Points the kit's block function at g_block and records the message boxes, so a test can compare
// the stored bytes before and after a run.
class DrumKitDefinitionDlgTest : public UiFixture {
protected:
    // The block holds these (key, note) pairs.
    void Store(const std::vector<std::pair<std::uint16_t, int>>& pads) {
        // Each note owns two bytes at note * 2, the key code's low byte first; both zero mean the
        // note has no key. 'X' (0x58) on note 36 puts 0x58 into byte 72 and 0 into byte 73.
        g_block.fill(0);
        for (const auto& [code, note] : pads) {
            g_block[note * 2u] = static_cast<std::uint8_t>(code);
            g_block[note * 2u + 1] = static_cast<std::uint8_t>(code >> 8);
        }
    }
    // Runs the dialog; `steps` drive it once it shows and leave it open or
    // ended; its result.
    int Run(const std::function<void(CDrumKitDefinitionDlg&)>& steps) {
        CDrumKitDefinitionDlg dialog;
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* shown = dynamic_cast<CDrumKitDefinitionDlg*>(&modal);
            EXPECT_EQ(shown, &dialog);
            if (shown) steps(*shown);
            // DoModal returns only when the dialog ends, so one that the steps left open is
            // cancelled here. A test whose OK was refused therefore sees IDCANCEL.
            if (shown && shown->isVisible()) shown->m_pCancel->click();
        });
        return dialog.DoModal();
    }
    // Gives each row as "instrument | key" in the order of the list, so a check covers both
    // columns and the row's place.
    static std::vector<std::string> Rows(const CDrumKitDefinitionDlg& dialog) {
        std::vector<std::string> rows;
        for (int row = 0; row < dialog.m_pList->Count(); ++row) {
            const QTreeWidgetItem* item = dialog.m_pList->topLevelItem(row);
            rows.push_back(item->text(0).toStdString() + " | " + item->text(1).toStdString());
        }
        return rows;
    }
    static std::string Name(int note) { return CDrumKitListBox::InstrumentName(note); }

    ScopedHook<DrumKitBlockFunction> block{DrumKitBlockSlot(), &TestBlock};
    RecordingMessageSink messages;
};

TEST_F(DrumKitDefinitionDlgTest, AKeyIsTakenWithItsModifiersAndAnAddedRowGivenUpKeepsAAndNoteZero) {
    Store({{'C', 38}, {'X', 36}});
    const auto saved = g_block;
    Run([&](CDrumKitDefinitionDlg& dialog) {
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{Name(38) + " | C", Name(36) + " | X"}));
        EXPECT_FALSE(dialog.m_pChangeKey->isEnabled()) << "no row selected";
        dialog.m_pList->SelectRow(0);
        EXPECT_TRUE(dialog.m_pChangeKey->isEnabled());

        // Change Key, then Ctrl+Shift+Q: Shift and Ctrl alone are no key.
        dialog.m_pChangeKey->click();
        EXPECT_TRUE(dialog.IsTakingKey());
        EXPECT_TRUE(dialog.m_pKeyPrompt->isVisible());
        EXPECT_FALSE(dialog.m_pOk->isEnabled());
        EXPECT_FALSE(dialog.m_pList->isEnabled());
        // A modifier pressed alone must not end the prompt; only the Q that follows is taken,
        // together with the Shift and Ctrl held at that time.
        QTest::keyPress(&dialog, Qt::Key_Shift, Qt::ShiftModifier);
        QTest::keyPress(&dialog, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_TRUE(dialog.IsTakingKey());
        QTest::keyPress(&dialog, Qt::Key_Q, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_FALSE(dialog.IsTakingKey());
        EXPECT_FALSE(dialog.m_pKeyPrompt->isVisible());
        EXPECT_EQ(Rows(dialog)[0], Name(38) + " | Q + Shift + Ctrl");
        EXPECT_EQ(dialog.m_pList->CurrentRow(), 0);
        // The modifiers are part of the key code, so note 38 is found under Q with both flags and
        // not under plain Q.
        EXPECT_EQ(dialog.WorkingKit().NoteOf(CDrumKeyMap::KeyCode('Q', true, true)), 38);

        // Add, Escape at the prompt, Escape at the instrument: "A" on note 0.
        dialog.m_pAdd->click();
        EXPECT_TRUE(dialog.IsTakingKey());
        // Escape at the key prompt does not remove the added row. It keeps the key A, and the
        // dialog goes on to ask for the instrument, where index 0 is already chosen.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.IsChangingInstrument()) << "a new row asks for its instrument next";
        EXPECT_TRUE(dialog.m_pInstrument->isVisible());
        EXPECT_EQ(dialog.m_pInstrument->currentIndex(), 0);
        // This Escape enters through PreTranslateMessage, where the dialog can use it to end the
        // instrument change before it would count as Cancel.
        dialog.PreTranslateMessage(KeyMsg{WM_KEYDOWN, VK_ESCAPE});
        EXPECT_FALSE(dialog.IsChangingInstrument());
        EXPECT_TRUE(dialog.isVisible()) << "Escape ended the change, not the dialog";
        ASSERT_EQ(dialog.m_pList->Count(), 3);
        EXPECT_EQ(Rows(dialog)[2], Name(0) + " | A");
    });
    EXPECT_EQ(g_block, saved) << "cancelled: nothing stored";
}

// The working kit may hold duplicates while it is being edited; they are checked when OK is
// clicked. Both cases start from A on 40 and B on 50 and then make the two rows collide, once in
// the key and once in the instrument.
TEST_F(DrumKitDefinitionDlgTest, AKeyOrAnInstrumentUsedTwiceBlocksOk) {
    const std::uint16_t a = 'A';
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint16_t, int>> pads;
        std::function<void(CDrumKitDefinitionDlg&)> edit;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"one key on two instruments", {{a, 40}, {'B', 50}},
         [](CDrumKitDefinitionDlg& dialog) {
             // Row 0 is B on note 50. If it were A on 40, taking A would change nothing and there
             // would be no duplicate to report.
             dialog.m_pList->SelectRow(0);
             dialog.m_pChangeKey->click();
             QTest::keyClick(&dialog, Qt::Key_A);
         },
         "These keys are duplicated\n   A\nPlease change keys for some instruments or remove them."},
        {"two keys on one instrument", {{a, 40}, {'B', 50}},
         [](CDrumKitDefinitionDlg& dialog) {
             dialog.m_pList->SelectRow(0);
             dialog.m_pChangeInstrument->click();
             EXPECT_TRUE(dialog.IsChangingInstrument());
             // Setting the index from code does not emit activated, which Qt sends only for a
             // user's choice, so the signal is emitted by hand on the next line. The index equals
             // the note, here 40, which A already plays.
             dialog.m_pInstrument->setCurrentIndex(40);
             Q_EMIT dialog.m_pInstrument->activated(40);
         },
         "These instruments have more than one key assigned\n   " + CDrumKitListBox::InstrumentName(40) +
             "\nPlease remove some assignements - there can be only one assignment for each instrument."},
    };
    for (const Case& c : cases) {
        Store(c.pads);
        const auto saved = g_block;
        // The recorded messages would add up over the cases, so they are cleared to let each one
        // expect exactly one.
        messages.Clear();
        const int result = Run([&](CDrumKitDefinitionDlg& dialog) {
            c.edit(dialog);
            dialog.m_pOk->click();
            EXPECT_TRUE(dialog.isVisible()) << c.what;
        });
        EXPECT_EQ(result, IDCANCEL) << c.what;
        ASSERT_EQ(messages.Messages().size(), 1u) << c.what;
        EXPECT_EQ(messages.Messages()[0].text, c.message) << c.what;
        EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Stop);
        EXPECT_EQ(g_block, saved) << c.what;
    }
}

// Two runs over the same block: the first loads the 16 default rows into the working kit and
// cancels, the second changes the key of the single row and accepts. The second relies on the
// first having left Q on note 60 in place.
TEST_F(DrumKitDefinitionDlgTest, OkStoresTheRowsAndDefaultThenCancelStoresNothing) {
    Store({{'Q', 60}});
    const auto saved = g_block;
    EXPECT_EQ(Run([](CDrumKitDefinitionDlg& dialog) {
                  dialog.m_pDefault->click();
                  EXPECT_EQ(dialog.m_pList->Count(), 16);
                  EXPECT_EQ(dialog.WorkingKit().NoteOf('C'), 38);
                  dialog.m_pCancel->click();
              }),
              IDCANCEL);
    EXPECT_EQ(g_block, saved);

    EXPECT_EQ(Run([](CDrumKitDefinitionDlg& dialog) {
                  dialog.m_pList->SelectRow(0);
                  dialog.m_pChangeKey->click();
                  QTest::keyClick(&dialog, Qt::Key_W);
                  dialog.m_pOk->click();
              }),
              IDOK);
    // A fresh map reads the kit back from the block, so this checks what was stored and not the
    // dialog's working copy. Size 1 shows that W replaced Q on note 60 and was not added beside
    // it.
    CDrumKeyMap stored;
    EXPECT_EQ(stored.Size(), 1u);
    EXPECT_EQ(stored.NoteOf('W'), 60);
    EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace
}  // namespace lyr::test
