// The Guitar Chord dialog over a library file of the test's own, its chord
// editor sheet and Advanced Library Management.

#include "tools/dialogs/GuitarChordDlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <fstream>

#include "platform/ui/DlgItems.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinDefs.h"
#include "store/records/RecordLayouts.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/tools/dialogs/ModalHelpers.h"
#include "tests/tools/libraries/ChordEntries.h"
#include "tools/dialogs/ChordLabelPanel.h"
#include "tools/dialogs/ChordPreview.h"
#include "tools/dialogs/GuchEditSheet.h"
#include "tools/dialogs/GuchLibraryDlg.h"

namespace lyr {
namespace {

using test::FileBytes;
using test::WhenModal;

using test::Chord;
using test::QtTestApp;
using test::kA, test::kC, test::kG;

// One word for each string, string 0 first. A dot is 16 plus its fret row, so 0x13 on string 1 is
// a dot on row 3.
constexpr std::initializer_list<std::uint16_t> kOpenC = {0x20, 0x13, 0x12, 0x10, 0x11, 0x10};
// String 2 has 0x13 here and 0x12 in kOpenC, which lets the delete test tell the two C entries
// apart.
constexpr std::initializer_list<std::uint16_t> kBarreC = {0x20, 0x11, 0x13, 0x13, 0x13, 0x11};
constexpr std::initializer_list<std::uint16_t> kOpenG = {0x13, 0x12, 0x10, 0x10, 0x10, 0x13};
constexpr std::initializer_list<std::uint16_t> kOpenAm = {0x20, 0x10, 0x12, 0x12, 0x11, 0x10};

class GuitarChordDlgTest : public ::testing::Test {
protected:
    // The program's library file holds `entries`.
    void WriteLibrary(std::initializer_list<GuitarChordEntry> entries) {
        // Entries keep the order of the list, and the tests count on it: with {gMajor, cMajor},
        // index 1 is cMajor.
        CGuchLibrary library;
        for (const GuitarChordEntry& entry : entries) library.AddEntry(test::Record(entry));
        ASSERT_TRUE(library.SaveToFile(GetGuchLibraryPath()));
    }
    // The default of 90 percent is position 0 of the dialog's scale spin.
    static GuitarChordEdit EditOf(const GuitarChordEntry& entry, int percent = 90) {
        GuitarChordEdit edit;
        edit.record = test::Record(entry);
        edit.record[6] = 0x5A;  // the record's own word, kept by the caller
        edit.percent = percent;
        return edit;
    }
    static bool Enabled(QWidget& dialog, UINT id) { return GetDlgItem(&dialog, id)->isEnabled(); }
    // QAbstractButton takes in every kind of Qt button. click() does nothing on a disabled one,
    // and a failed ASSERT here leaves this helper but not the calling test.
    static void Click(QWidget& dialog, UINT id) {
        auto* button = dynamic_cast<QAbstractButton*>(GetDlgItem(&dialog, id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    // Runs the dialog on `edit`, `action` acting inside it before it is closed with `end`.
    int Run(CGuitarChordDlg& dialog, const std::function<void(CGuitarChordDlg&)>& action, int end = IDCANCEL) {
        // Registered before DoModal, which blocks until the dialog closes. The references captured
        // here stay valid for that whole time.
        WhenModal<CGuitarChordDlg>([&](CGuitarChordDlg& shown) {
            action(shown);
            // An action may have closed the dialog itself; `end` then has no effect.
            if (shown.isVisible()) end == IDOK ? shown.accept() : shown.reject();
        });
        return dialog.DoModal();
    }

    QtTestApp qt;
    test::ScopedDataHome home;
    test::RecordingMessageSink sink;
    // "M" here and "maj" in the next entry are two spellings of one tonality, so both entries
    // answer to the same label.
    const GuitarChordEntry cMajor = Chord({kC, "M"}, 1, kOpenC);
    const GuitarChordEntry cMajorBarre = Chord({kC, "maj"}, 3, kBarreC);
    const GuitarChordEntry gMajor = Chord({kG}, 1, kOpenG);
    const GuitarChordEntry aMinor = Chord({kA, "m"}, 1, kOpenAm);
};

TEST_F(GuitarChordDlgTest, WithAnEmptyLibraryOnlyAddingIsOffered) {
    WriteLibrary({});
    CGuitarChordDlg dialog;
    ASSERT_TRUE(dialog.Load(EditOf(gMajor)));
    Run(dialog, [&](CGuitarChordDlg& shown) {
        // -1 stands for no current entry: the chord being edited is not in the library.
        EXPECT_EQ(shown.Current(), -1);
        EXPECT_FALSE(shown.Slider()->isEnabled());
        EXPECT_FALSE(shown.IndexSpin()->isEnabled());
        for (UINT id : {CGuitarChordDlg::kChange, CGuitarChordDlg::kDelete, CGuitarChordDlg::kReorder})
            EXPECT_FALSE(Enabled(shown, id)) << id;
        EXPECT_TRUE(Enabled(shown, CGuitarChordDlg::kAdd));
        EXPECT_EQ(shown.Preview()->Chord(), nullptr) << "the static's text shows";
        EXPECT_TRUE(shown.Preview()->Text().startsWith(QStringLiteral("There is no entry for this label")));
        // The range counts from 1 up to the library's size, so an empty library shows an upper
        // bound of 0.
        EXPECT_EQ(shown.IndexLabel()->text(), QStringLiteral("&Index (1..0)"));
    });
}

TEST_F(GuitarChordDlgTest, ALabelFindsItsEntriesInEitherTonalityFormAndCountsThem) {
    // The two C entries stand at 1 and 3 with another label between them, so a place within the
    // label cannot be mistaken for an index in the library.
    WriteLibrary({gMajor, cMajor, aMinor, cMajorBarre});
    CGuitarChordDlg dialog;
    ASSERT_TRUE(dialog.Load(EditOf(gMajor)));
    Run(dialog, [&](CGuitarChordDlg& shown) {
        EXPECT_EQ(shown.Current(), 0) << "the chord is the library's first";
        auto* root = dynamic_cast<QComboBox*>(GetDlgItem(&shown, 1136));
        auto* tonality = dynamic_cast<QComboBox*>(GetDlgItem(&shown, 1138));
        // The combo's signal runs the lookup before this call returns, so the result can be
        // checked at once.
        root->setCurrentIndex(0);  // C
        EXPECT_EQ(shown.Current(), -1) << "plain C is not in the library";
        EXPECT_EQ(shown.Preview()->Chord(), nullptr);
        EXPECT_EQ(shown.Chord().StringWord(1), 0) << "its diagram cleared";
        tonality->setEditText(QStringLiteral("maj"));
        EXPECT_EQ(shown.Current(), 1) << "\"maj\" finds the entry stored as \"M\"";
        EXPECT_EQ(shown.CountDisplay()->text(), QStringLiteral("1/2"));
        EXPECT_EQ(shown.Chord().StringWord(1), 0x13) << "the entry's diagram";
        EXPECT_TRUE(Enabled(shown, CGuitarChordDlg::kPrimary)) << "the label has two entries";
        // The slider counts from 0 and the spin box from 1: slider 3 reads as 4 in the spin box.
        shown.Slider()->setValue(3);
        EXPECT_EQ(shown.Current(), 3);
        EXPECT_EQ(shown.CountDisplay()->text(), QStringLiteral("2/2")) << "the one stored as \"maj\"";
        EXPECT_EQ(shown.IndexSpin()->value(), 4);
        // The library has four entries, so 9 is cut to 4, which is index 3.
        shown.IndexSpin()->setValue(9);
        EXPECT_EQ(shown.Current(), 3) << "held to the last entry";
        // The spin box runs against its usual direction: a step up goes from index 3 to index 2.
        shown.IndexSpin()->stepBy(1);
        EXPECT_EQ(shown.Current(), 2) << "up moves toward entry 1";
        shown.Slider()->setValue(-1);
        EXPECT_EQ(shown.Current(), 0) << "a scroll to -1 snaps to the first entry";
    });
}

TEST_F(GuitarChordDlgTest, OkHandsBackTheChordTheScaleAndTheIndex) {
    WriteLibrary({gMajor, cMajor});
    // `position` is what is set in the scale spin, `percent` what Store has to hand back for it.
    struct Case {
        int position, percent;
    };
    // A position is worth 5 percent, with 0 at 90: -6 gives 90 - 30 = 60 and 2 gives 90 + 10 =
    // 100.
    for (const Case c : {Case{-6, 60}, Case{2, 100}, Case{0, 90}}) {
        GuitarChordEdit edit = EditOf(gMajor, 75);
        CGuitarChordDlg dialog;
        ASSERT_TRUE(dialog.Load(edit));
        int opened = 0;
        const int result = Run(
            dialog,
            [&](CGuitarChordDlg& shown) {
                // Read before the next line overwrites it; the check follows after the dialog has
                // closed.
                opened = shown.ScaleSpin()->value();
                shown.ScaleSpin()->setValue(c.position);
                // Selects cMajor after the scale was set, so the test also shows that changing the
                // entry leaves the scale alone.
                shown.Slider()->setValue(1);
            },
            IDOK);
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(opened, -3) << "75 % opens at 2 - 25 / 5";
        // The caller's edit gets the results here, after DoModal has returned.
        dialog.Store(edit);
        EXPECT_EQ(edit.percent, c.percent) << c.position;
        EXPECT_EQ(edit.chosen, 1);
        EXPECT_EQ(edit.record[6], 0x5A);
        // The first 16 elements are left out because element 6 among them keeps the caller's
        // value; the rest must be cMajor's. The temporary record lives until the whole expression
        // ends, so its iterators hold during the comparison.
        EXPECT_TRUE(std::equal(edit.record.begin() + 16, edit.record.end(), test::Record(cMajor).begin() + 16));
    }
    EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(GuitarChordDlgTest, DeletingALabelsLastEntryLeavesNoneAndAnEmptyDiagram) {
    // The two C entries are neighbours at 2 and 3, so deleting the first moves the second into its
    // place.
    WriteLibrary({gMajor, aMinor, cMajor, cMajorBarre});
    CGuitarChordDlg dialog;
    ASSERT_TRUE(dialog.Load(EditOf(cMajor)));
    Run(dialog, [&](CGuitarChordDlg& shown) {
        EXPECT_EQ(shown.Current(), 2);
        // The index stays 2 but now means the barre chord, so the diagram is checked as well as
        // the number.
        Click(shown, CGuitarChordDlg::kDelete);
        EXPECT_EQ(shown.Current(), 2) << "the label's other entry (now at 2)";
        EXPECT_EQ(shown.Chord().StringWord(2), 0x13) << "its diagram";
        // No entry with this label is left, and the dialog does not move on to G or Am.
        Click(shown, CGuitarChordDlg::kDelete);
        EXPECT_EQ(shown.Current(), -1);
        EXPECT_EQ(shown.Chord().StringCount(), 0) << "an empty diagram";
        EXPECT_EQ(shown.Library().GetSize(), 2);
        EXPECT_FALSE(Enabled(shown, CGuitarChordDlg::kChange));
    });
    CGuchLibrary saved;
    // LoadFromFile returns the number of entries read, here G and Am.
    EXPECT_EQ(saved.LoadFromFile(GetGuchLibraryPath()), 2) << "Cancel still writes the library";
}

TEST_F(GuitarChordDlgTest, CancelAfterReorderWritesTheReorderedFile) {
    WriteLibrary({gMajor, aMinor, cMajor});
    CGuitarChordDlg dialog;
    ASSERT_TRUE(dialog.Load(EditOf(gMajor)));
    const int result = Run(dialog, [&](CGuitarChordDlg& shown) {
        Click(shown, CGuitarChordDlg::kReorder);
        // Sorting moves gMajor from 0 to 1, so the expected index is looked up and not written as
        // a number.
        EXPECT_EQ(shown.Current(), shown.Library().FindChord(test::Record(gMajor))) << "still on its chord";
    });
    EXPECT_EQ(result, IDCANCEL);
    CGuchLibrary saved;
    ASSERT_EQ(saved.LoadFromFile(GetGuchLibraryPath()), 3);
    // The order is C, G, A: roots are sorted upward from C and not by letter.
    EXPECT_EQ(saved.At(0), cMajor) << "sorted";
    EXPECT_EQ(saved.At(1), gMajor);
    EXPECT_EQ(saved.At(2), aMinor);
}

TEST_F(GuitarChordDlgTest, AddingAsksAboutAnExistingLabelAndRefusesTheSameChord) {
    WriteLibrary({gMajor, cMajor});
    CGuitarChordDlg dialog;
    ASSERT_TRUE(dialog.Load(EditOf(cMajor)));
    // Both start as the opposite of what is expected, so the test fails if the sheet's actions
    // never run.
    bool addEnabledForSame = true, addEnabledAfterDrawing = false;
    Run(dialog, [&](CGuitarChordDlg& shown) {
        // The sheet is modal inside the dialog, so its actions are registered before the click on
        // kAdd, which returns once the sheet has closed.
        WhenModal<CGuchEditSheet>([&](CGuchEditSheet& sheet) {
            QTest::qWait(20);  // the queued check of "Add"
            addEnabledForSame = sheet.OkButton()->isEnabled();
            EXPECT_EQ(sheet.OkButton()->text(), QStringLiteral("Add"));
            EXPECT_EQ(sheet.Tabs()->count(), 2);
            // Another diagram of the same label: a barre over the first fret.
            sheet.Chord().SetBarreFret(0, 1);
            sheet.Chord().SetBarre(0, 5);
            // The chord was changed directly and not through the preview, so the sheet has to be
            // told. Its check is queued, hence the wait before the button is read.
            sheet.PostChanged();
            QTest::qWait(20);
            addEnabledAfterDrawing = sheet.OkButton()->isEnabled();
            // The answer must be in place before the click that raises the question. After No the
            // sheet stays open, so the same button can be clicked again with Yes.
            sink.Answer(MsgAnswer::No);
            sheet.OkButton()->click();
            EXPECT_EQ(shown.Library().GetSize(), 2) << "No adds nothing";
            sink.Answer(MsgAnswer::Yes);
            sheet.OkButton()->click();  // the Ready notice closes itself
            EXPECT_EQ(shown.Library().GetSize(), 3);
            QTest::qWait(20);
            EXPECT_FALSE(sheet.OkButton()->isEnabled()) << "added: Add is off again";
            sheet.CancelButton()->click();  // Done
        });
        Click(shown, CGuitarChordDlg::kAdd);
        // The new entry went to the end, behind indexes 0 and 1.
        EXPECT_EQ(shown.Current(), 2) << "the dialog shows the chord added";
        EXPECT_TRUE(shown.LibraryChanged());
    });
    EXPECT_FALSE(addEnabledForSame) << "the very same chord cannot be added";
    EXPECT_TRUE(addEnabledAfterDrawing);
    // Two clicks on Add leave two messages; the Ready notice adds none.
    ASSERT_EQ(sink.Messages().size(), 2u);
    // The label reads 'Cmaj' although both chords carry the tonality "M".
    EXPECT_EQ(sink.Messages()[0].text,
              "The guitar chord with label 'Cmaj' already exists in the library.\nIt differs from the selected one only "
              "with graphical symbol.\n\nDo you wish to add the selected chord to the library?");
    EXPECT_EQ(sink.Messages()[0].buttons, MsgButtons::YesNo);
    CGuchLibrary saved;
    EXPECT_EQ(saved.LoadFromFile(GetGuchLibraryPath()), 3);
}

TEST_F(GuitarChordDlgTest, ChangeRewritesTheEntryAndTheLookupModeClosesWithTheSheet) {
    WriteLibrary({gMajor, cMajor});
    // In this mode DoModal goes straight to the sheet, so the test registers actions for the sheet
    // and none for the dialog.
    CGuitarChordDlg dialog(CGuitarChordDlg::kOpenToChange);
    ASSERT_TRUE(dialog.Load(EditOf(cMajor)));
    WhenModal<CGuchEditSheet>([&](CGuchEditSheet& sheet) {
        EXPECT_EQ(sheet.Tabs()->count(), 1) << "the Frets page alone";
        // The sheet's chord is at 100 percent although the edit was loaded with 90.
        EXPECT_EQ(sheet.Chord().Scale(), 100);
        // Ids belong to their own dialog: 1136 is the size list in this sheet and the root list in
        // the main dialog.
        auto* sizes = dynamic_cast<QComboBox*>(GetDlgItem(&sheet, 1136));
        sizes->setCurrentIndex(5);  // "4 × 6"
        sheet.OkButton()->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK) << "the sheet's result closes the dialog";
    EXPECT_EQ(dialog.Library().At(1)[chord_entry::kDiagramSize], 0x47);
    CGuchLibrary saved;
    // The size is still 2, so the changed chord replaced its entry and was not added beside it.
    ASSERT_EQ(saved.LoadFromFile(GetGuchLibraryPath()), 2);
    EXPECT_EQ(saved.At(1)[chord_entry::kDiagramSize], 0x47);
}

TEST_F(GuitarChordDlgTest, FileActsOnTheLibraryAndAFileThatDoesNotReadChangesNothing) {
    WriteLibrary({gMajor, cMajor, aMinor});
    const std::filesystem::path folder = home.ProgramFolder();
    const std::filesystem::path exported = folder / "mine.GCL";
    // The chooser captures this by reference, so assigning a new path changes its next answer.
    std::string offered;
    ScopedFileChooser chooser([&](const FileDialogRequest& request) {
        FileDialogAnswer answer;
        answer.bAccepted = true;
        answer.paths = {offered};
        EXPECT_EQ(request.filters.at(0).name, "Guitar Chord Library (*.gcl)");
        return answer;
    });
    struct Case {
        const char* what;
        UINT button;
        int result, size;
    };
    // The order matters: export writes the three entries, clear empties the library, and import
    // brings the three back from the exported file. The size of -1 for reset means that the loop
    // does not compare it.
    const Case cases[] = {
        {"export", 1024, CGuchLibraryDlg::kExported, 3},
        {"clear", 1027, CGuchLibraryDlg::kCleared, 0},
        {"import", 1025, CGuchLibraryDlg::kImported, 3},
        {"reset", 1026, CGuchLibraryDlg::kReset, -1},
    };
    CGuchLibrary library;
    library.LoadFromFile(GetGuchLibraryPath());
    for (const Case& c : cases) {
        offered = exported.string();
        CGuchLibraryDlg dialog(&library);
        // One click is enough to end the dialog: a command that succeeds closes it with its own
        // result.
        WhenModal<CGuchLibraryDlg>([&](CGuchLibraryDlg& shown) { Click(shown, c.button); });
        EXPECT_EQ(dialog.DoModal(), c.result) << c.what;
        if (c.size >= 0) {
            EXPECT_EQ(library.GetSize(), c.size) << c.what;
        }
    }
    EXPECT_GT(library.GetSize(), 3) << "the built-in chords";
    // Closing without a command gives kNothing, the same result a failed import has to give below.
    CGuchLibraryDlg closed(&library);
    WhenModal<CGuchLibraryDlg>([&](CGuchLibraryDlg& shown) { shown.reject(); });
    EXPECT_EQ(closed.DoModal(), CGuchLibraryDlg::kNothing);

    // A newer version and a cut file: a message, and nothing changes.
    std::vector<std::uint8_t> newer = FileBytes(exported);
    // This byte alone makes the file count as a newer version; its length and its entries stay as
    // exported.
    newer[4] = 4;
    std::vector<std::uint8_t> cut = FileBytes(exported);
    // Dropping the last ten bytes leaves the start of the file as it was and ends the data too
    // early.
    cut.resize(cut.size() - 10);
    for (const auto& [name, bytes] : {std::pair{"newer.GCL", newer}, std::pair{"cut.GCL", cut}}) {
        const std::filesystem::path path = folder / name;
        // The unnamed stream is closed at the end of this statement, so the file is complete on
        // disk before the dialog reads it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        offered = path.string();
        // The library in memory and the program's file are both recorded, because a failed import
        // must leave both as they were.
        const std::vector<std::uint8_t> before = library.FileBytes();
        const std::vector<std::uint8_t> programFile = FileBytes(GetGuchLibraryPath());
        // Without this the second round could pass on the message left by the first.
        sink.Clear();
        CGuchLibraryDlg dialog(&library);
        WhenModal<CGuchLibraryDlg>([&](CGuchLibraryDlg& shown) {
            Click(shown, 1025);
            EXPECT_TRUE(shown.isVisible()) << name << ": the dialog stays";
            // A failed import does not close the dialog, so it is closed here; even when accepted
            // it reports kNothing.
            shown.accept();
        });
        EXPECT_EQ(dialog.DoModal(), CGuchLibraryDlg::kNothing) << name;
        EXPECT_EQ(library.FileBytes(), before) << name;
        EXPECT_EQ(FileBytes(GetGuchLibraryPath()), programFile) << name;
        EXPECT_FALSE(sink.Messages().empty()) << name;
        // Only the last message is compared, so others may come before it.
        EXPECT_NE(sink.Messages().back().text.find("could not be imported"), std::string::npos) << name;
    }
}

TEST_F(GuitarChordDlgTest, AFailedImportInTheDialogKeepsTheProgramsLibraryFile) {
    WriteLibrary({gMajor, cMajor});
    // Taken before the dialog opens, to be compared byte for byte after it has closed.
    const std::vector<std::uint8_t> programFile = FileBytes(GetGuchLibraryPath());
    const std::filesystem::path foreign = home.ProgramFolder() / "foreign.GCL";
    std::ofstream(foreign, std::ios::binary) << "not a chord library at all";
    ScopedFileChooser chooser([&](const FileDialogRequest&) {
        FileDialogAnswer answer;
        answer.bAccepted = true;
        answer.paths = {foreign.string()};
        return answer;
    });
    CGuitarChordDlg dialog;
    ASSERT_TRUE(dialog.Load(EditOf(cMajor)));
    Run(dialog, [&](CGuitarChordDlg& shown) {
        // Registered before the click on kFile, which opens this dialog and waits for it to close.
        WhenModal<CGuchLibraryDlg>([&](CGuchLibraryDlg& management) {
            Click(management, 1025);
            management.accept();
        });
        Click(shown, CGuitarChordDlg::kFile);
        // The flag decides the outcome: after a deletion even Cancel writes the library, but here
        // nothing changed and the file is left alone.
        EXPECT_FALSE(shown.LibraryChanged());
        EXPECT_EQ(shown.Library().GetSize(), 2);
    });
    EXPECT_EQ(FileBytes(GetGuchLibraryPath()), programFile) << "closing writes nothing";
}

// The Frets page draws with the mouse on its preview.
TEST_F(GuitarChordDlgTest, TheFretsPageDrawsWithTheMouse) {
    CGuchLibrary library;
    CGuchEditSheet sheet(QStringLiteral("Change Guitar Chord"), nullptr, 0, nullptr);
    // Starting from an empty diagram means that the string words checked below come from the
    // mouse.
    sheet.Chord().ResetToEmpty();
    WhenModal<CGuchEditSheet>([&](CGuchEditSheet& shown) {
        CChordPreview* preview = shown.FretsPreview();
        ASSERT_NE(preview, nullptr);
        // The preview must have the same size as `client`, or the points computed below would miss
        // the grid it draws.
        preview->resize(200, 200);
        const RECT client{0, 0, 200, 200};
        RECT grid = ChordDiagramArea(shown.Chord(), client);
        int width = 0, height = 0;
        // `width` and `height` receive the size of one cell, from which `at` works out its points.
        ASSERT_TRUE(shown.Chord().ComputeGrid(grid, width, height));
        // The point lies on the string's line and halfway down the row. With a height of 20, row 2
        // is at 40 - 10 = 30 below the top, the middle of the span from 20 to 40.
        const auto at = [&](int string, int row) {
            return QPoint(grid.left + string * width, grid.top + row * height - height / 2);
        };
        QTest::mouseClick(preview, Qt::LeftButton, {}, at(2, 2));
        EXPECT_EQ(shown.Chord().StringWord(2), 16 + 2);
        // The mute tool does not apply to a fret row, so the click at row 3 draws a dot and the
        // current tool goes back to the dot.
        Click(shown, 1025);  // the mute tool
        QTest::mouseClick(preview, Qt::LeftButton, {}, at(3, 3));
        EXPECT_EQ(shown.Chord().StringWord(3), 16 + 3) << "a dot on a fret row";
        EXPECT_EQ(CurrentDiagramTool(), DiagramTool::kDot);
        Click(shown, 1026);  // the barre tool
        // A barre is drawn by dragging: the press sets the row and the first string, the release
        // the last string.
        QTest::mousePress(preview, Qt::LeftButton, {}, at(0, 1));
        QTest::mouseMove(preview, at(4, 1));
        QTest::mouseRelease(preview, Qt::LeftButton, {}, at(4, 1));
        // The first string's word holds the barre: row 1 from bit 8 and last string 4 from bit 12,
        // together with 0x80, make 0x4180.
        EXPECT_EQ(shown.Chord().StringWord(0), 0x80 | 1 << 8 | 4 << 12);
        // The right button erases the dot on string 2, whichever tool was chosen last.
        QTest::mouseClick(preview, Qt::RightButton, {}, at(2, 2));
        EXPECT_EQ(shown.Chord().StringWord(2), 0);
        // Copied before the clear, so the paste can bring the barre back with the same word.
        Click(shown, 1028);  // copy
        Click(shown, 1027);  // clear
        EXPECT_EQ(shown.Chord().StringWord(0), 0);
        EXPECT_EQ(shown.Chord().StringCount(), 6) << "size kept";
        Click(shown, 1029);  // paste
        EXPECT_EQ(shown.Chord().StringWord(0), 0x80 | 1 << 8 | 4 << 12);
        // The sheet is modal, so DoModal below returns once this click has closed it.
        shown.CancelButton()->click();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

}  // namespace
}  // namespace lyr
