// File Settings over a MIDI document: what it shows, the naming list's
// systems, and what the document takes from it.

#include <gtest/gtest.h>

#include "midi/document/MidiDeviceTables.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QTest>

#include "midi/views/dialogs/CheckedEdit.h"
#include "midi/views/dialogs/FileSettingsDlg.h"
#include "midi/views/dialogs/NumericScrollField.h"
#include "midi/views/dialogs/ProgramMidiDialogs.h"
#include "tests/midi/views/roll/RollFixture.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// Checks the File Settings dialog from both ends: the widgets it opens with, and the values the
// document holds after it closes. Two plain functions map naming systems to list items and back,
// and are tested without a dialog. The other tests hand Run a lambda, which works the widgets
// while the dialog is up and has to close it by accept, reject or Enter. Only then does control
// return to the test, which reads the song, the time base or the naming system.
TEST(NamingSystemItemsTest, TheListsItemsStandForGeneralMidiMt32NumericOrAnyOther) {
    // System numbers: 0 General MIDI, 1 MT-32, 2 Roland GS, 3 Yamaha XG, 4 Numeric, 5 custom.
    const int items[] = {0, 1, 3, 3, 2, 3};
    for (int system = 0; system < 6; ++system) EXPECT_EQ(NamingItemOfSystem(system), items[system]) << system;
    EXPECT_EQ(NamingSystemOfItem(0, 3), 0);
    EXPECT_EQ(NamingSystemOfItem(1, 3), 1);
    EXPECT_EQ(NamingSystemOfItem(2, 3), 4);
    EXPECT_EQ(NamingSystemOfItem(3, 3), 3);  // the blank item keeps Yamaha XG
    EXPECT_EQ(NamingSystemOfItem(3, 2), 2);
}

class FileSettingsTest : public RollFixture {
protected:
    void SetUp() override {
        RollFixture::SetUp();
        ASSERT_TRUE(OpenRoll());
    }
    // The naming systems live in the process-wide device tables: the next
    // test finds them as they were.
    void TearDown() override {
        // Restored before the base fixture's teardown, because the naming tests store systems 3
        // and 4 through the document.
        MutableMidiDeviceTables() = m_tables;
        RollFixture::TearDown();
    }
    // Copied while the fixture is constructed, so before SetUp opens a document.
    const MidiDeviceTables m_tables = GetMidiDeviceTables();
    // Runs the document's File Settings with `act` on the dialog.
    void Run(const std::function<void(CFileSettingsDlg&)>& act) {
        // Registered before the dialog is opened, since the modal call returns only after the
        // dialog has closed.
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CFileSettingsDlg*>(&modal);
            if (!dialog) {
                ADD_FAILURE() << "no File Settings dialog";
                // Closing an unexpected modal ends its loop, so the test fails instead of hanging.
                modal.close();
                return;
            }
            act(*dialog);
        });
        doc->OnFileSettings();
    }
    // Microseconds per quarter note at tick 0: 500000 is 120 quarters a minute, as 60,000,000 /
    // 500,000 = 120.
    std::uint32_t TempoAtStart() const {
        std::uint32_t quarter = 0;
        doc->m_Song.GetTempoAt(quarter, 0);
        return quarter;
    }

    ProgramMidiDialogs dialogs;
    // Declared after dialogs, so it is destroyed first and its pointer never outlives the object.
    ScopedMidiDialogs install{&dialogs};
};

TEST_F(FileSettingsTest, SixEightAtQuarter120ShowsAnEighthTempoOf240NextTime) {
    QString shown;
    Run([&](CFileSettingsDlg& dialog) {
        shown = dialog.Tempo()->Edit()->text();
        // Item indices, not values: index 5 is the numerator 6 and index 3 the denominator 8, as
        // the second run confirms.
        dialog.Numerator()->setCurrentIndex(5);
        dialog.Denominator()->setCurrentIndex(3);
        dialog.accept();
    });
    EXPECT_EQ(shown, QStringLiteral("120"));
    Run([&](CFileSettingsDlg& dialog) {
        shown = dialog.Tempo()->Edit()->text();
        EXPECT_EQ(dialog.Numerator()->currentText(), QStringLiteral("6"));
        EXPECT_EQ(dialog.Denominator()->currentText(), QStringLiteral("8"));
        dialog.reject();
    });
    EXPECT_EQ(shown, QStringLiteral("240"));
    // The new denominator changes only the unit shown. 240 eighths a minute are 120 quarters, so
    // the stored quarter stays at 500000.
    EXPECT_EQ(TempoAtStart(), 500000u);
}

TEST_F(FileSettingsTest, ATempoTypedBecomesTheTempoAtTheStartAndUndoes) {
    Run([&](CFileSettingsDlg& dialog) {
        CCheckedEdit* edit = dialog.Tempo()->Edit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("100"));
        // Enter in the field: OK takes the typed text.
        QTest::keyClick(edit, Qt::Key_Return);
    });
    // 60,000,000 / 100 = 600,000 microseconds a quarter; a single undo brings back 120.
    EXPECT_EQ(TempoAtStart(), 600000u);
    doc->OnEditUndo();
    EXPECT_EQ(TempoAtStart(), 500000u);
}

TEST_F(FileSettingsTest, ATimeBaseOfZeroOrAWordChangesNothing) {
    const std::uint16_t before = doc->m_timeBase.wholeNoteTicks;
    // One number out of range and one text that is no number; both go through accept, so it is the
    // value that is turned down, not the dialog cancelled.
    for (const char* typed : {"0", "fast"}) {
        SCOPED_TRACE(typed);
        Run([&](CFileSettingsDlg& dialog) {
            dialog.TimeBase()->setEditText(QString::fromLatin1(typed));
            dialog.accept();
        });
        EXPECT_EQ(doc->m_timeBase.wholeNoteTicks, before);
    }
    Run([&](CFileSettingsDlg& dialog) {
        dialog.TimeBase()->setCurrentIndex(dialog.TimeBase()->findText(QStringLiteral("192")));
        dialog.accept();
    });
    // The list counts ticks per quarter note while the document keeps ticks per whole note: 4 *
    // 192 = 768.
    EXPECT_EQ(doc->m_timeBase.wholeNoteTicks, 4 * 192);
}

TEST_F(FileSettingsTest, NumericIsStoredAsTheNumericSystemAndTheBlankItemKeepsAnotherOne) {
    // System 3 has no item of its own and shows as item 3, so an untouched OK must leave it at 3.
    doc->SetNamingSystemAll(3);
    int shownItem = -1;
    Run([&](CFileSettingsDlg& dialog) {
        shownItem = dialog.Naming()->currentIndex();
        dialog.accept();
    });
    EXPECT_EQ(shownItem, 3);
    EXPECT_EQ(doc->GetNamingSystem(0, 0), 3);
    Run([&](CFileSettingsDlg& dialog) {
        dialog.Naming()->setCurrentIndex(2);
        dialog.accept();
    });
    // Item 2 is stored as system 4; the item's index is not the system's number.
    EXPECT_EQ(doc->GetNamingSystem(0, 0), 4);
}

TEST_F(FileSettingsTest, CancelChangesNothing) {
    Run([&](CFileSettingsDlg& dialog) {
        dialog.Key()->setCurrentIndex(9);
        dialog.Mode()->button(1)->setChecked(true);
        dialog.reject();
    });
    std::int8_t sharps = 0;
    bool minor = false;
    doc->m_Song.GetTrack(0)->GetKeySignatureAt(&sharps, &minor, 0);
    EXPECT_EQ(sharps, 0);
    EXPECT_FALSE(minor);
    EXPECT_EQ(TempoAtStart(), 500000u);
}

}  // namespace
}  // namespace lyr::test
