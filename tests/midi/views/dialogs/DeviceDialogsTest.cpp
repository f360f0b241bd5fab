// The device dialogs driven offscreen: Midi devices, INSTRUMENT SETTINGS
// (with its ".CIF" Save and Load), Custom Instrument Names and METRONOME
// SETTINGS, through the program's dialog seam where the caller's copies
// matter.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

#include "midi/document/MidiDeviceTables.h"
#include "midi/views/controls/PortComboBox.h"
#include "midi/views/dialogs/CustomNamesDlg.h"
#include "midi/views/dialogs/DigitsEdit.h"
#include "midi/views/dialogs/InstrumentSettingsDlg.h"
#include "midi/views/dialogs/MetronomeDlg.h"
#include "midi/views/dialogs/MidiDevicesDlg.h"
#include "midi/views/dialogs/ProgramDeviceDialogs.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Profile.h"
#include "platform/ui/WinDefs.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

// Delivers the focus-out straight to the field with sendEvent, so its handler has finished when
// this returns and no other widget has to take the focus. The bank test needs it after typing or
// setText, because the typed bank is taken up when the field is left.
void LeaveField(QWidget* field) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

// Reads the program's own custom names rather than a dialog's list, so a check made after the
// dialog has closed shows what was really stored. The program number counts from 0: 0 gives
// "Acoustic Grand Piano" with the default names.
std::string CustomInstrument(int program) {
    std::string text;
    GetInstrumentNameText(program, text, kCustomNameSize, kCustomInstrumentSystem);
    return text;
}

// Replaces the program-wide device tables and custom names for each test and puts them back
// afterwards. The slots stand for the caller's copies, which the dialogs may change on OK only.
class DeviceDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = GetMidiDeviceTables();
        MidiDeviceTables& tables = MutableMidiDeviceTables();
        // Ten names of each kind are two more than the eight that the devices dialog lists, so its
        // row counts show the limit at work.
        tables.inputs = {"Keys", "Pads", "In 2", "In 3", "In 4", "In 5", "In 6", "In 7", "In 8", "In 9"};
        tables.outputs = {"Built-in synthesizer", "Port A", "Port B", "Port C", "Port D",
                          "Port E", "Port F",               "Port G", "Port H", "Port I"};
        tables.inputMask = 0x3;
        tables.outputMask = 0x7;
        // A new slot already holds bank 0, so the two entries added below give port 1 the banks 0
        // to 2 while ports 0 and 2 keep one bank each. Bank 1 has naming 2 and bank 2 naming 3;
        // the difference lets a test tell whose settings the controls show.
        slots.resize(3);
        slots[1].AddEntry(MidiBankEntry{2, 8, 0x1});
        slots[1].AddEntry(MidiBankEntry{3, 9, 0x2});
        // The custom names are shared by the whole program. They are rebuilt here and again in
        // TearDown, so a name set by one test cannot reach the next.
        BuildDefaultCustomNames();
    }
    void TearDown() override {
        MutableMidiDeviceTables() = saved;
        BuildDefaultCustomNames();
        // OK stores the choice in the profile, which the other test programs
        // of a run read at start: leave the start-up devices there.
        WriteProfileInt("Midi Devs", "InpDevs", savedInputs);
        WriteProfileInt("Midi Devs", "OutDevs", savedOutputs);
    }
    // Read while the fixture is constructed, before SetUp and the test body can write to the
    // profile. A missing entry reads as 1, and TearDown then writes that 1.
    const int savedInputs = GetProfileInt("Midi Devs", "InpDevs", 1);
    const int savedOutputs = GetProfileInt("Midi Devs", "OutDevs", 1);
    // Runs the Instrument Settings dialog on the slots' copies through the seam.
    bool RunInstrumentSettings(int port, int bank, std::function<void(CInstrumentSettingsDlg&)> act) {
        QtTestApp::WhenModalShown([act = std::move(act)](QWidget& modal) {
            auto& dialog = static_cast<CInstrumentSettingsDlg&>(modal);
            act(dialog);
        });
        return ProgramMidiDeviceDialogs().InstrumentSettings(slots, port, bank);
    }

    QtTestApp qt;
    MidiDeviceTables saved;
    std::vector<CMidiOutDeviceSettings> slots;
};

// Rows come back in list order, not in the order they were chosen, so clicking 3 and then 2 also
// gives {2, 3}.
std::vector<int> SelectedRows(const QListWidget& list) {
    std::vector<int> rows;
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->isSelected()) rows.push_back(row);
    return rows;
}

// Goes through the list's real mouse handling, modifiers included, which setSelected would bypass.
// An item view receives its clicks on the viewport, and visualItemRect is in viewport coordinates,
// so the event must go there; the row has to be scrolled into view.
void ClickRow(QListWidget& list, int row, Qt::KeyboardModifiers keys = {}) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, keys, list.visualItemRect(list.item(row)).center());
}

// Output row 0, the synthesizer, excludes the other outputs. Each step records the selection after
// the dialog has corrected it, and the checks follow once the dialog has closed.
TEST_F(DeviceDialogsTest, MidiDevicesListsEightOfEachKindAndTheSynthesizerPlaysAlone) {
    CMidiDevicesDlg dialog;
    dialog.m_inputMask = 0x3;
    dialog.m_outputMask = 0x1;
    std::vector<std::vector<int>> seen;
    int inputs = 0;
    int outputs = 0;
    QtTestApp::WhenModalShown([&](QWidget&) {
        inputs = dialog.m_pInputs->count();
        outputs = dialog.m_pOutputs->count();
        QListWidget& list = *dialog.m_pOutputs;
        seen.push_back(SelectedRows(*dialog.m_pInputs));
        seen.push_back(SelectedRows(list));
        list.item(2)->setSelected(true);  // added to the synthesizer: dropped
        seen.push_back(SelectedRows(list));
        ClickRow(list, 2);  // a click chooses the device alone
        ClickRow(list, 3, Qt::ControlModifier);
        seen.push_back(SelectedRows(list));
        // Ctrl toggles a row, so these two clicks clear rows 2 and 3. With no output left the
        // dialog selects row 0 again, as an empty output choice is not allowed.
        ClickRow(list, 2, Qt::ControlModifier);
        ClickRow(list, 3, Qt::ControlModifier);  // the last one dropped
        seen.push_back(SelectedRows(list));
        // Chooses two ports again so that OK has something other than the starting mask to give:
        // rows 2 and 3 are bits 2 and 3, 0x4 + 0x8 = 0xC.
        ClickRow(list, 2);
        ClickRow(list, 3, Qt::ControlModifier);
        dialog.accept();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(inputs, 8);
    EXPECT_EQ(outputs, 8);
    // Asserted rather than expected, because the lines below index the vector and would read past
    // its end if a step had not run.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], (std::vector<int>{0, 1}));
    EXPECT_EQ(seen[1], (std::vector<int>{0}));
    EXPECT_EQ(seen[2], (std::vector<int>{0}));
    EXPECT_EQ(seen[3], (std::vector<int>{2, 3}));
    EXPECT_EQ(seen[4], (std::vector<int>{0})) << "no output left: the synthesizer again";
    EXPECT_EQ(dialog.m_inputMask, 0x3u);
    EXPECT_EQ(dialog.m_outputMask, 0xCu);
    // The default of 0 differs from both expected masks, so an entry that OK failed to write
    // cannot pass by chance.
    EXPECT_EQ(GetProfileInt("Midi Devs", "OutDevs", 0), 0xC);
    EXPECT_EQ(GetProfileInt("Midi Devs", "InpDevs", 0), 0x3);
}

// The incoming input mask 0x5 names devices that are no longer there. OK must give 0 instead of
// handing the stale bits back, while output bit 1 still has its device and survives.
TEST_F(DeviceDialogsTest, MidiDevicesWithoutInputsGivesMaskZero) {
    MutableMidiDeviceTables().inputs.clear();
    std::uint32_t inputMask = 0x5;
    std::uint32_t outputMask = 0x2;
    QtTestApp::WhenModalShown([](QWidget& modal) { static_cast<CDialog&>(modal).accept(); });
    ASSERT_TRUE(ProgramMidiDeviceDialogs().MidiDevices(inputMask, outputMask));
    EXPECT_EQ(inputMask, 0u);
    EXPECT_EQ(outputMask, 0x2u);
}

// Opened for all devices there is no single bank to pick, so the bank field, its label and the All
// box are disabled. What is chosen goes into each existing entry of the three ports.
TEST_F(DeviceDialogsTest, InstrumentSettingsForAllDevicesOverwritesEveryBankOfEveryPort) {
    bool allEnabled = true;
    bool labelEnabled = true;
    bool bankEnabled = true;
    EXPECT_TRUE(RunInstrumentSettings(-1, -1, [&](CInstrumentSettingsDlg& d) {
        allEnabled = d.m_pAll->isEnabled();
        labelEnabled = d.m_pBankLabel->isEnabled();
        bankEnabled = d.m_pBank->isEnabled();
        d.m_pInstruments->setCurrentIndex(2);
        d.m_pDrumKits->setCurrentIndex(3);
        d.m_drumRadios[0]->setChecked(true);
        d.accept();
    }));
    EXPECT_FALSE(allEnabled);
    EXPECT_FALSE(labelEnabled);
    EXPECT_FALSE(bankEnabled);
    for (std::size_t port = 0; port < slots.size(); ++port) {
        for (int bank = 0; bank < slots[port].EntryCount(); ++bank) {
            const MidiBankEntry& entry = slots[port].Entry(bank);
            EXPECT_EQ(entry.namingSystem, 2) << port << "/" << bank;
            // The drum set is not the list index: row 3 of the drum kits stands for set 9.
            EXPECT_EQ(entry.drumSet, 9) << port << "/" << bank;
            // Port 1's banks began with the channel masks 0x1 and 0x2 and now hold 0x201 like the
            // rest, so the mask is replaced and not merged; otherwise bank 2 would still have bit
            // 1.
            EXPECT_EQ(entry.drumChannels, 0x201) << port << "/" << bank;
        }
    }
    // Writing to all banks makes no new ones: port 1 still has the three from SetUp.
    EXPECT_EQ(slots[1].EntryCount(), 3);
}

// Opens on bank 2 of port 1 and then widens the choice with All. Naming 4 must reach banks 0 to 2
// of that port, while ports 0 and 2 keep naming 0.
TEST_F(DeviceDialogsTest, AllBanksOfOnePortTouchItsExistingEntriesOnly) {
    EXPECT_TRUE(RunInstrumentSettings(1, 2, [&](CInstrumentSettingsDlg& d) {
        d.m_pAll->click();
        d.m_pInstruments->setCurrentIndex(4);
        d.accept();
    }));
    ASSERT_EQ(slots[1].EntryCount(), 3);
    for (int bank = 0; bank < 3; ++bank) EXPECT_EQ(slots[1].Entry(bank).namingSystem, 4);
    EXPECT_EQ(slots[0].Entry(0).namingSystem, 0);
    EXPECT_EQ(slots[2].Entry(0).namingSystem, 0);
}

// Walks the bank field from bank 2 down to its lower end, up to its upper end, and then to a bank
// the table lacks. Each entry of seen pairs the field's text with the state of the controls at
// that moment.
TEST_F(DeviceDialogsTest, TheBankRefusesLettersStopsAtItsEndsAndANewBankIsMadeOnOk) {
    QStringList seen;
    int refusals = 0;
    EXPECT_TRUE(RunInstrumentSettings(1, 2, [&](CInstrumentSettingsDlg& d) {
        seen << d.m_pBank->text() + " " + QString::number(d.m_pInstruments->currentIndex());
        d.m_pBank->setFocus();
        d.m_pBank->selectAll();
        // The selected "2" is replaced by "1", then the letter is refused. A refusal puts the text
        // back and selects all of it, which is why the text and the selection both read "1".
        QTest::keyClicks(d.m_pBank, "1a");
        refusals = d.m_pBank->Refusals();
        seen << d.m_pBank->text() + " " + d.m_pBank->selectedText();
        LeaveField(d.m_pBank);
        seen << QString::number(d.m_pInstruments->currentIndex());  // bank 1's naming
        // From bank 1 the first step down reaches 0 and the second stays there.
        d.StepBank(false);
        d.StepBank(false);
        seen << d.m_pBank->text();
        // The number is cut to 16383, the largest 14-bit value, and the step up does not pass it.
        // No entry exists there, so the naming list still shows the 0 it had for bank 0.
        d.m_pBank->setText("99999");
        LeaveField(d.m_pBank);
        d.StepBank(true);
        seen << d.m_pBank->text() + " " + QString::number(d.m_pInstruments->currentIndex());
        // Bank 5 lies beyond the three entries. The naming chosen for it is kept by the dialog
        // until OK, which then has to extend the table.
        d.m_pBank->setText("5");
        LeaveField(d.m_pBank);
        d.m_pInstruments->setCurrentIndex(1);
        d.accept();
    }));
    ASSERT_EQ(seen.size(), 5);
    EXPECT_EQ(seen[0], "2 3");
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(seen[1], "1 1") << "the letter taken back, the text selected";
    EXPECT_EQ(seen[2], "2");
    EXPECT_EQ(seen[3], "0");
    EXPECT_EQ(seen[4], "16383 0") << "a bank beyond the table leaves the controls as they were";
    // Entries are indexed by bank, so reaching bank 5 takes six of them, with 3 and 4 made on the
    // way. Just passing through 16383 created nothing, and bank 2 keeps its naming 3.
    ASSERT_EQ(slots[1].EntryCount(), 6);
    EXPECT_EQ(slots[1].Entry(5).namingSystem, 1);
    EXPECT_EQ(slots[1].Entry(2).namingSystem, 3);
}

TEST_F(DeviceDialogsTest, CancelDiscardsEveryChange) {
    // Copied before the dialog runs, because slots itself is handed to it and could not serve as
    // its own reference.
    const std::vector<CMidiOutDeviceSettings> before = slots;
    EXPECT_FALSE(RunInstrumentSettings(1, 0, [&](CInstrumentSettingsDlg& d) {
        d.m_pInstruments->setCurrentIndex(3);
        d.m_pAll->click();
        d.reject();
    }));
    // Sizes are asserted first here and for each port, since the comparisons below index both
    // sides with the same numbers.
    ASSERT_EQ(slots.size(), before.size());
    for (std::size_t port = 0; port < slots.size(); ++port) {
        ASSERT_EQ(slots[port].EntryCount(), before[port].EntryCount());
        for (int bank = 0; bank < slots[port].EntryCount(); ++bank)
            EXPECT_EQ(slots[port].Entry(bank).namingSystem, before[port].Entry(bank).namingSystem);
    }
}

// Answers the file dialog without showing it and records the message boxes. A test sets chosen
// before it clicks Load or Save; the chooser reads it at the time of the request, so one test can
// switch paths between runs.
class CustomNamesFileDialogTest : public DeviceDialogsTest {
protected:
    // Only composes the path and creates nothing on disk, so a name with subfolders in it stays a
    // path that cannot be written.
    std::string PathOf(const char* name) const { return (std::filesystem::path(folder.path().toStdString()) / name).string(); }
    QTemporaryDir folder;
    std::string chosen;
    // Declared after chosen, which its lambda reads through this. Members are destroyed in reverse
    // order, so the chooser goes before the string it uses. An empty string is answered as a
    // cancelled dialog.
    ScopedFileChooser chooser{[this](const FileDialogRequest&) {
        FileDialogAnswer answer;
        answer.bAccepted = !chosen.empty();
        if (answer.bAccepted) answer.paths = {chosen};
        return answer;
    }};
    RecordingMessageSink messages;
};

TEST_F(CustomNamesFileDialogTest, LoadOfADamagedFileTellsAndKeepsTheNames) {
    chosen = PathOf("damaged.CIF");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before Load opens it.
    std::ofstream(chosen, std::ios::binary) << "\x01\x02 not a names file";
    SetCustomInstrumentName(0, "Mine");
    QString instrument;
    EXPECT_TRUE(RunInstrumentSettings(0, 0, [&](CInstrumentSettingsDlg& d) {
        d.m_pLoad->click();
        instrument = d.m_pInstruments->currentText();
        d.accept();
    }));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Cannot load instrument names from file:\n" + chosen);
    // Two names are needed here: name 0 shows that the changed name was not lost to the defaults,
    // and name 1 that nothing from the damaged file got in.
    EXPECT_EQ(CustomInstrument(0), "Mine");
    EXPECT_EQ(CustomInstrument(1), "Bright Acoustic Piano");
    EXPECT_EQ(instrument, "Custom");
}

// Save and Load act at once and do not wait for OK: every run here ends with reject, yet the file
// is written and the loaded names stay. Only the naming choice follows the Cancel.
TEST_F(CustomNamesFileDialogTest, SaveWritesTheNamesOnlyAndLoadReadsThemBack) {
    chosen = PathOf("mine.CIF");
    SetCustomInstrumentName(0, "Saved Piano");
    EXPECT_FALSE(RunInstrumentSettings(0, 0, [&](CInstrumentSettingsDlg& d) {
        d.m_pInstruments->setCurrentIndex(1);
        d.m_pSave->click();
        d.reject();
    }));
    EXPECT_EQ(slots[0].Entry(0).namingSystem, 0) << "the naming choice is not kept";
    std::ifstream file(chosen, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("[InstrumentNames]"), std::string::npos);
    EXPECT_NE(bytes.find("0=Saved Piano"), std::string::npos);
    EXPECT_EQ(bytes.find("MT32"), std::string::npos);

    // Changes the name in memory after the save, so "Saved Piano" can come back only from the
    // file.
    SetCustomInstrumentName(0, "Other");
    EXPECT_FALSE(RunInstrumentSettings(0, 0, [&](CInstrumentSettingsDlg& d) {
        d.m_pLoad->click();
        d.reject();
    }));
    EXPECT_EQ(CustomInstrument(0), "Saved Piano");
    EXPECT_TRUE(messages.Messages().empty());

    // The parent folder does not exist, so the file cannot be opened for writing and Save must
    // report it. No message had been recorded up to here, so the single one counted below belongs
    // to this attempt.
    chosen = PathOf("no/such/folder/x.CIF");
    EXPECT_FALSE(RunInstrumentSettings(0, 0, [&](CInstrumentSettingsDlg& d) {
        d.m_pSave->click();
        d.reject();
    }));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Cannot save instrument names to file:\n" + chosen);
}

class CustomNamesDialogTest : public DeviceDialogsTest {
protected:
    // Column 1 holds the name; column 0 holds the line's number, which counts from 1 while the
    // line argument counts from 0.
    static QString Line(const CCustomNamesDlg& d, int line) { return d.m_pList->topLevelItem(line)->text(1); }
    static void Select(CCustomNamesDlg& d, int line) {
        d.m_pList->setCurrentItem(d.m_pList->topLevelItem(line));
    }
    static void Key(QWidget* widget, Qt::Key key) { QTest::keyClick(widget, key); }
};

// Return has two meanings, decided by whether an edit is open. On the list it opens the edit of
// the selected line, in the edit it commits the text, and after a commit the next Return on the
// list accepts the dialog. The flags record open, closed, and still visible.
TEST_F(CustomNamesDialogTest, EnterCommitsTheEditAndASecondEnterClosesWithOk) {
    CCustomNamesDlg dialog;
    std::vector<bool> editing;
    QString line;
    QtTestApp::WhenModalShown([&](QWidget&) {
        Select(dialog, 2);
        Key(dialog.m_pList, Qt::Key_Return);
        editing.push_back(dialog.IsEditing());
        dialog.m_pName->selectAll();
        QTest::keyClicks(dialog.m_pName, "Mine");
        Key(dialog.m_pName, Qt::Key_Return);
        editing.push_back(dialog.IsEditing());
        editing.push_back(dialog.isVisible());
        line = Line(dialog, 2);
        Key(dialog.m_pList, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(editing, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(line, "Mine");
    EXPECT_EQ(CustomInstrument(2), "Mine");
}

// Escape also works in two stages: inside the edit it drops the typed text and leaves the dialog
// open, on the list it cancels the dialog. Clear All is pressed in between to show that even a
// change to the whole list is discarded.
TEST_F(CustomNamesDialogTest, EscapeDropsTheTextAndCancelStoresNothing) {
    CCustomNamesDlg dialog;
    bool stillOpen = false;
    QString line;
    QtTestApp::WhenModalShown([&](QWidget&) {
        Select(dialog, 0);
        dialog.m_pEdit->click();
        QTest::keyClicks(dialog.m_pName, "Dropped");
        Key(dialog.m_pName, Qt::Key_Escape);
        stillOpen = dialog.isVisible() && !dialog.IsEditing();
        line = Line(dialog, 0);
        dialog.m_pClearAll->click();
        Key(dialog.m_pList, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(line, "Acoustic Grand Piano");
    EXPECT_EQ(CustomInstrument(0), "Acoustic Grand Piano");
}

TEST_F(CustomNamesDialogTest, UpAndDownMoveTheEditButNotPastTheLastLine) {
    CCustomNamesDlg dialog;
    QStringList seen;
    QtTestApp::WhenModalShown([&](QWidget&) {
        Select(dialog, 126);
        dialog.m_pEdit->click();
        dialog.m_pName->setText("Next to last");
        Key(dialog.m_pName, Qt::Key_Down);
        seen << QString::number(dialog.SelectedLine()) + " " + QString::number(dialog.IsEditing());
        Key(dialog.m_pName, Qt::Key_Down);
        seen << QString::number(dialog.SelectedLine()) + " " + QString::number(dialog.IsEditing());
        seen << QString::number(dialog.m_pName->maxLength());
        dialog.m_pName->selectAll();
        // Seventy characters are typed against a limit of 63, so the last seven are dropped. Up
        // then commits the line, and its length is read back from the list as 63.
        QTest::keyClicks(dialog.m_pName, QString(70, 'y'));
        seen << QString::number(dialog.m_pName->text().size());
        Key(dialog.m_pName, Qt::Key_Up);
        seen << Line(dialog, 126) + " / " + QString::number(Line(dialog, 127).size());
        seen << QString::number(dialog.m_pClearAll->isEnabled()) + QString::number(dialog.m_pTabs->isEnabled());
        dialog.accept();  // ends the edit
        dialog.accept();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(seen.size(), 6);
    EXPECT_EQ(seen[0], "127 1");
    EXPECT_EQ(seen[1], "127 1") << "the last line keeps its edit";
    EXPECT_EQ(seen[2], "63");
    EXPECT_EQ(seen[3], "63");
    EXPECT_EQ(seen[4], "Next to last / 63");
    EXPECT_EQ(seen[5], "00") << "an open edit holds the other controls";
    EXPECT_EQ(CustomInstrument(126), "Next to last");
}

TEST_F(CustomNamesDialogTest, NumericOnTheDrumsTabFillsTheDrumNames) {
    CCustomNamesDlg dialog;
    QStringList sources;
    QString first;
    QtTestApp::WhenModalShown([&](QWidget&) {
        dialog.m_pTabs->setCurrentIndex(1);
        // The sources are read after the switch to the drums tab, since the list offered there is
        // that of the drum sets.
        for (int i = 0; i < dialog.m_pSource->count(); ++i) sources << dialog.m_pSource->itemText(i);
        dialog.m_pSource->setCurrentIndex(dialog.m_pSource->findText("Numeric"));
        dialog.m_pTake->click();
        first = dialog.m_pList->topLevelItem(0)->text(0) + " " + Line(dialog, 0);
        dialog.accept();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(sources, (QStringList{"General Midi Drums", "Roland GS Drums", "Yamaha XG Drums", "Numeric"}));
    EXPECT_EQ(first, "1 1");
    // Numeric names count from 1, so drum 0 becomes "1". The instrument name checked next must be
    // unchanged, because Take fills the names of the current tab only.
    std::string drum;
    GetDrumNameText(0, drum, kCustomNameSize, kCustomDrumSet);
    EXPECT_EQ(drum, "1");
    EXPECT_EQ(CustomInstrument(0), "Acoustic Grand Piano");
}

// Metronome on and step on exclude each other, and so do synchro start and a count-in. The clicks
// run through these rules in order, each starting from the state the last one left, so moving a
// step changes the later expectations.
TEST_F(DeviceDialogsTest, MetronomeSwitchesKeepTheirRulesAndOkGivesTheChoice) {
    MetronomeFields fields;
    fields.metronomeOn = true;
    fields.primaryOn = true;
    fields.leadIn = 2;
    fields.primaryVolume = 127;
    fields.secondaryVolume = 0;
    fields.channel = 9;
    fields.port = 1;
    fields.primaryKey = 76;
    fields.secondaryKey = 77;
    QStringList seen;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto& d = static_cast<CMetronomeDlg&>(modal);
        // The channel is stored from 0 and shown from 1, so field 9 reads "10".
        seen << QString::number(d.m_pPrimaryKey->count()) + " " + d.m_pChannel->currentText() + " " +
                    QString::number(d.m_pPort->GetSelectedData());
        d.m_pStepOn->click();
        seen << QString::number(d.m_pMetronomeOn->isChecked()) + QString::number(d.m_pStepOn->isChecked());
        d.m_pMetronomeOn->click();
        seen << QString::number(d.m_pMetronomeOn->isChecked()) + QString::number(d.m_pStepOn->isChecked());
        d.m_pSynchroOn->click();
        seen << d.m_pLeadIn->text();
        // A vertical scroll bar's value falls as it goes up, so the Sub action is the up arrow and
        // raises the count-in from 0 to 1. The volume arrows below work the same way: Sub tries to
        // pass 127 and Add to go under 0.
        d.m_pLeadInArrows->triggerAction(QAbstractSlider::SliderSingleStepSub);
        seen << d.m_pLeadIn->text() + " " + QString::number(d.m_pSynchroOn->isChecked());
        d.m_pPrimaryArrows->triggerAction(QAbstractSlider::SliderSingleStepSub);
        d.m_pSecondaryArrows->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        seen << d.m_pPrimaryVolume->text() + " " + d.m_pSecondaryVolume->text();
        d.m_pPrimaryVolume->setFocus();
        d.m_pPrimaryVolume->selectAll();
        QTest::keyClicks(d.m_pPrimaryVolume, "9x");
        seen << d.m_pPrimaryVolume->text() + " " + QString::number(d.m_pPrimaryVolume->Refusals());
        // The keys are listed from high to low, so the index is 107 minus the key: 107 - 60 = 47
        // selects key 60.
        d.m_pSecondaryKey->setCurrentIndex(107 - 60);
        d.accept();
    });
    ASSERT_TRUE(ProgramMidiDeviceDialogs().MetronomeSettings(fields));
    ASSERT_EQ(seen.size(), 7);
    EXPECT_EQ(seen[0], "96 10 1");
    EXPECT_EQ(seen[1], "01") << "step on switches the metronome off";
    EXPECT_EQ(seen[2], "10") << "the metronome on switches step off";
    EXPECT_EQ(seen[3], "0") << "synchro start leaves no count-in";
    EXPECT_EQ(seen[4], "1 0") << "a count-in switches synchro start off";
    EXPECT_EQ(seen[5], "127 0") << "the volumes stop at 127 and 0";
    EXPECT_EQ(seen[6], "9 1");
    EXPECT_TRUE(fields.metronomeOn);
    EXPECT_FALSE(fields.stepOn);
    EXPECT_FALSE(fields.synchroOn);
    EXPECT_EQ(fields.leadIn, 1);
    EXPECT_EQ(fields.primaryVolume, 9);
    EXPECT_EQ(fields.channel, 9);
    EXPECT_EQ(fields.port, 1);
    EXPECT_EQ(fields.primaryKey, 76);
    EXPECT_EQ(fields.secondaryKey, 60);
}

// Port 0x7F is 127, far beyond the ten outputs of the tables, so no row can stand for it. OK
// without a choice must hand it back unchanged and not fall to some listed device.
TEST_F(DeviceDialogsTest, AMetronomePortNoDeviceShowsIsKeptUnlessAnotherIsChosen) {
    MetronomeFields fields;
    fields.port = 0x7F;
    fields.primaryKey = 76;
    fields.secondaryKey = 77;
    QtTestApp::WhenModalShown([](QWidget& modal) { static_cast<CDialog&>(modal).accept(); });
    ASSERT_TRUE(ProgramMidiDeviceDialogs().MetronomeSettings(fields));
    EXPECT_EQ(fields.port, 0x7F);
}

}  // namespace
}  // namespace lyr::test
