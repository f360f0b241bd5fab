/*
 * Runs dialogs through whole user sessions without a user. DoModal does not return until the
 * dialog ends, so a test first registers a handler with WhenModalShown, which acts from inside the
 * modal loop, and afterwards checks the end code and the dialog's members. File dialogs are mostly
 * answered by a ScopedFileChooser, which receives the request and returns the answer in place of a
 * window; one test goes without it and drives the QFileDialog itself. The remaining tests cover
 * modeless dialogs, filter strings and control ids.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/FileDialog.h"
#include "tests/platform/ui/UiTestKinds.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

// A dialog with one control for each kind of exchange. The values are plain members, separate from
// the controls, so a test can compare the two sides. The controls are children of the dialog,
// which deletes them.
class OptionsDialog : public CDialog {
public:
    OptionsDialog() {
        auto* layout = new QVBoxLayout(this);
        for (QWidget* control : std::initializer_list<QWidget*>{m_pCheck, m_pName, m_pCount, m_pSpin}) {
            layout->addWidget(control);
        }
        m_pSpin->setRange(1, 16);
    }

    int m_nCheck = 1;
    std::string m_strName = "Violin";
    int m_nCount = 4;
    int m_nSpin = 3;
    int m_nEndInInit = 0;  // non-zero: EndDialog with it from OnInitDialog

    QCheckBox* m_pCheck = new QCheckBox(this);
    QLineEdit* m_pName = new QLineEdit(this);
    QLineEdit* m_pCount = new QLineEdit(this);
    QSpinBox* m_pSpin = new QSpinBox(this);

protected:
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        if (m_nEndInInit != 0) EndDialog(m_nEndInInit);
        return true;
    }
    // The same calls serve both directions, and dx tells which one is running. The range check
    // comes straight after the DDX_Text of m_nCount, because it checks the value which that call
    // has just read.
    void DoDataExchange(CDataExchange& dx) override {
        DDX_Check(dx, m_pCheck, m_nCheck);
        DDX_Text(dx, m_pName, m_strName);
        DDX_Text(dx, m_pCount, m_nCount);
        DDV_MinMaxInt(dx, m_nCount, 1, 36);
        DDX_Spin(dx, m_pSpin, m_nSpin);
    }
};

// Members are built in order and destroyed in reverse, so the Qt application exists before m_app
// and outlives it.
class DialogTest : public ::testing::Test {
protected:
    QtTestApp m_qt;
    TestApp m_app;
};

TEST_F(DialogTest, DoModalAnswersTheEndCode) {
    OptionsDialog dialog;
    int nested = 0;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        // A second DoModal on a running dialog answers -1 at once and leaves the first run
        // undisturbed, which still ends with 42.
        nested = dialog.DoModal();  // already running
        static_cast<CDialog&>(modal).EndDialog(42);
    });
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_EQ(nested, -1);
    EXPECT_FALSE(dialog.isVisible());

    // The close box cancels; the dialog can run again.
    QtTestApp::WhenModalShown([](QWidget& modal) { modal.close(); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);

    // Ended before it showed.
    dialog.m_nEndInInit = 7;
    EXPECT_EQ(dialog.DoModal(), 7);
}

TEST_F(DialogTest, DataExchangeLoadsTheControlsAndReadsThemBackOnOk) {
    OptionsDialog dialog;
    // Collects the messages of the refused input, so no message box opens and holds up the
    // handler.
    RecordingMessageSink sink;
    bool loaded = false;
    QtTestApp::WhenModalShown([&](QWidget&) {
        loaded = dialog.m_pCheck->isChecked() && dialog.m_pName->text() == "Violin" && dialog.m_pCount->text() == "4" &&
                 dialog.m_pSpin->value() == 3;
        dialog.m_pCheck->setChecked(false);
        dialog.m_pName->setText("Viola");
        dialog.m_pCount->setText("many");
        dialog.m_pSpin->setValue(9);
        // A refusal leaves the dialog open, so the same handler can correct the field and try
        // again.
        dialog.accept();  // refused: not a number
        EXPECT_TRUE(dialog.isVisible());
        dialog.m_pCount->setText("40");
        dialog.accept();  // refused: out of range
        // The blanks around the number are accepted, and the value read is 12.
        dialog.m_pCount->setText(" 12 ");
        dialog.accept();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(dialog.m_nCheck, 0);
    EXPECT_EQ(dialog.m_strName, "Viola");
    EXPECT_EQ(dialog.m_nCount, 12);
    EXPECT_EQ(dialog.m_nSpin, 9);
    // One message for each refused attempt, "many" and then 40; the third attempt adds none.
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_EQ(sink.Messages()[0].text, "Please enter an integer.");
    EXPECT_EQ(sink.Messages()[1].text, "Please enter an integer between 1 and 36.");
}

TEST_F(DialogTest, AModelessDialogStaysUntilItIsClosed) {
    OptionsDialog dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.m_pName->text(), "Violin");
    // The dialog already exists, so a second Create is refused.
    EXPECT_FALSE(dialog.Create());
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DialogTest, FilterStringsSplitIntoNamesAndPatterns) {
    // Names and patterns alternate between the bars. A name with nothing after its bar makes no
    // filter, while a last pair without a closing bar still counts.
    const std::vector<FileFilter> filters = ParseFilterString("NIFF Files (*.nif)|*.nif|All (*.*)|*.*||");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].name, "NIFF Files (*.nif)");
    EXPECT_EQ(filters[0].patterns, "*.nif");
    EXPECT_EQ(filters[1].patterns, "*.*");
    EXPECT_TRUE(ParseFilterString("").empty());
    EXPECT_TRUE(ParseFilterString("No patterns|").empty());
    EXPECT_EQ(ParseFilterString("Unclosed|*.x").size(), 1u);
}

TEST_F(DialogTest, AChooserAnswersForTheUser) {
    const std::vector<FileFilter> filters{{"Lyrandelle Files", "*.vov"}, {"MIDI Files", "*.rmi;*.mid"},
                                          {"Image Files", "*.tif;*.pdf;*.bmp"}, {"All files (*.*)", "*.*"}};
    FileDialogRequest seen;
    // Stores the request for the checks below and answers with two files and filter 2, whatever
    // was asked.
    ScopedFileChooser chooser([&](const FileDialogRequest& request) {
        seen = request;
        return FileDialogAnswer{true, {"/music/a.mid", "/music/b.rmi"}, 2};
    });
    CFileDialog open(true, "vov", {}, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT, filters);
    // Filter 3 goes into the request and the user's choice, 2, comes back in the same member.
    open.m_nFilterIndex = 3;
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_TRUE(seen.bOpen);
    EXPECT_TRUE(seen.bMultiSelect);
    EXPECT_EQ(seen.nFilterIndex, 3);
    EXPECT_EQ(seen.filters.size(), 4u);
    EXPECT_EQ(open.m_nFilterIndex, 2);  // the filter the user ended on
    EXPECT_EQ(open.GetPathNames(), (std::vector<std::string>{"/music/a.mid", "/music/b.rmi"}));
    // With several files chosen, the extension and the title are those of the first.
    EXPECT_EQ(open.GetFileExt(), "mid");
    EXPECT_EQ(open.GetFileTitle(), "a");

    // Saving completes a name typed without an extension; one file only.
    CFileDialog save(false, "vov", "Untitled", OFN_OVERWRITEPROMPT, filters);
    // The first chooser is still in force and answers two files again, but saving keeps only the
    // first.
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_TRUE(seen.bOverwritePrompt);
    EXPECT_FALSE(seen.bMultiSelect);
    EXPECT_EQ(seen.fileName, "Untitled");
    EXPECT_EQ(save.GetPathNames(), std::vector<std::string>{"/music/a.mid"});

    // The chooser made last is the one asked, although the first still exists.
    ScopedFileChooser typed([](const FileDialogRequest&) { return FileDialogAnswer{true, {"/music/score"}, 1}; });
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), "/music/score.vov");

    // A name typed without an extension takes the chosen type's: a score
    // saved as MIDI never goes under the score's own extension. Types of
    // several or wildcard patterns leave the dialog's default.
    const std::vector<FileFilter> saveTypes{{"VOV File (*.vov)", "*.vov"}, {"MIDI Format 1 (*.mid)", "*.mid"},
                                            {"MIDI Files", "*.rmi;*.mid"}, {"All files (*.*)", "*.*"}};
    for (const auto& [type, expected] : {std::pair{1, "/music/score.vov"}, std::pair{2, "/music/score.mid"},
                                         std::pair{3, "/music/score.vov"}, std::pair{4, "/music/score.vov"}}) {
        // Lives for one pass of the loop, so each type is answered by its own chooser.
        ScopedFileChooser typedAs([type](const FileDialogRequest&) { return FileDialogAnswer{true, {"/music/score"}, type}; });
        CFileDialog saveAs(false, "vov", "score", OFN_OVERWRITEPROMPT, saveTypes);
        ASSERT_EQ(saveAs.DoModal(), IDOK);
        EXPECT_EQ(saveAs.GetPathName(), expected) << type;
    }

    // A default answer means cancelled. The path from the earlier run must not remain in the
    // dialog.
    ScopedFileChooser cancel([](const FileDialogRequest&) { return FileDialogAnswer{}; });
    EXPECT_EQ(save.DoModal(), IDCANCEL);
    EXPECT_TRUE(save.GetPathName().empty());
}

TEST_F(DialogTest, TheQtDialogIsOursAndNotTheDesktops) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList shownFilters;
    bool bNative = true;
    // No chooser is in scope here, so DoModal opens the QFileDialog, and the handler plays the
    // user.
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        bNative = !dialog->testOption(QFileDialog::DontUseNativeDialog);
        shownFilters = dialog->nameFilters();
        // Qt's list counts from 0 and m_nFilterIndex from 1, so entry 1 is expected back as 2.
        dialog->selectNameFilter(shownFilters.value(1));
        dialog->selectFile(folder.filePath("take"));
        // QFileDialog::accept is protected, so it is invoked by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    CFileDialog save(false, "mid", {}, OFN_HIDEREADONLY,
                     {{"VOV File (*.vov)", "*.vov"}, {"MIDI Format 0 (*.mid)", "*.mid"}});
    save.m_strInitialDir = folder.path().toStdString();
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_FALSE(bNative);
    EXPECT_EQ(shownFilters, (QStringList{"VOV File (*.vov)", "MIDI Format 0 (*.mid)"}));
    EXPECT_EQ(save.m_nFilterIndex, 2);
    EXPECT_EQ(save.GetPathName(), folder.filePath("take.mid").toStdString());

    // The score's Save As: ".vov" by default, "MIDI Format 1" chosen in the
    // dialog and "song" typed: the dialog itself completes "song.mid", and
    // the "song.vov" beside it brings no overwrite question (a question
    // would be a second modal, not the file dialog, and fail the handler).
    QFile score(folder.filePath("song.vov"));
    // An empty file is enough: it only has to exist, so that completing the name to "song.vov"
    // would meet it.
    ASSERT_TRUE(score.open(QIODevice::WriteOnly));
    score.close();
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectNameFilter(dialog->nameFilters().value(1));
        dialog->selectFile(folder.filePath("song"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    CFileDialog saveAs(false, "vov", "song", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       {{"VOV File (*.vov)", "*.vov"}, {"MIDI Format 1 (*.mid)", "*.mid"}});
    saveAs.m_strInitialDir = folder.path().toStdString();
    ASSERT_EQ(saveAs.DoModal(), IDOK);
    EXPECT_EQ(saveAs.m_nFilterIndex, 2);
    // The default extension is "vov", so "mid" can only have come from the chosen filter.
    EXPECT_EQ(saveAs.GetPathName(), folder.filePath("song.mid").toStdString());
}

TEST_F(DialogTest, ControlsAreFoundByTheirIdsAtAnyDepth) {
    OptionsDialog dialog;
    // The edit inside this group is a grandchild of the dialog, which a search of the direct
    // children would miss.
    auto* group = new QWidget(&dialog);
    auto* nested = new QLineEdit(group);
    SetDlgItemID(dialog.m_pName, 1001);
    SetDlgItemID(nested, 1002);
    EXPECT_EQ(GetDlgItem(&dialog, 1001), dialog.m_pName);
    EXPECT_EQ(GetDlgItem(&dialog, 1002), nested);
    EXPECT_EQ(GetDlgItem(&dialog, 1003), nullptr);
    EXPECT_EQ(GetDlgItem(&dialog, 0), nullptr);  // no id is not an id
    EXPECT_EQ(GetDlgItemID(dialog.m_pCheck), 0U);

    // A window of ours keeps its id itself.
    CDialog inner(&dialog);
    // The inner dialog is declared after its parent and so destroyed first, which takes it off the
    // parent's list of children before the parent deletes them.
    SetDlgItemID(&inner, 1004);
    EXPECT_EQ(inner.GetDlgCtrlID(), 1004U);
    EXPECT_EQ(GetDlgItem(&dialog, 1004), &inner);
}

}  // namespace
}  // namespace lyr::test
