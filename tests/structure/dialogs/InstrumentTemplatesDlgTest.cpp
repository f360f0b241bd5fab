// The Instrument Templates dialog run modally on the offscreen platform and
// answered from the event loop: cell editors, drum templates, the template
// limit, colours, and the template file written and read by its buttons.

#include "structure/dialogs/InstrumentTemplatesDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/view/ViewDialogs.h"
#include "model/setup/InstrumentTemplates.h"
#include "platform/core/HookSlot.h"
#include "platform/ui/DlgItems.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "structure/dialogs/ColumnListBox.h"
#include "tests/support/DoubleClick.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedFileSizeLimit.h"

namespace lyr {
namespace {

namespace fields = layout::instruments;
using namespace templatecolumn;

// The program's colour dialog answered with a fixed colour.
class ScriptedColours final : public ViewDialogs {
public:
    // Answers as if the user had pressed OK. The incoming colour is kept first, because the same
    // reference then carries the choice back.
    bool ChooseColour(COLORREF& colour) override {
        offered = colour;
        colour = chosen;
        return true;
    }
    COLORREF chosen = 0x00C000;
    // Not a plain 0x00BBGGRR colour, so a dialog that was never asked can be told from one opened
    // on black or white.
    COLORREF offered = 0xFFFFFFFF;
};

// Binary mode keeps "\r\n" as it stands, so files can be compared byte for byte. A file that
// cannot be opened gives an empty string.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class InstrumentTemplatesDlgTest : public ::testing::Test {
protected:
    // Every test starts from the built-in table of 69 templates and changes it before running the
    // dialog.
    InstrumentTemplatesDlgTest() : table(fields::kSize) { Builtin().LoadBuiltin(); }
    // Returns a view by value, not a copy of the templates: a change made through the temporary,
    // such as SetCount(3), lands in `table`.
    CInstrumentTable Builtin() { return CInstrumentTable(table); }
    // Runs the dialog; `act` answers it and should end it.
    bool Run(const std::function<void(CInstrumentTemplatesDlg&)>& act, int initialRow = 0) {
        // Has to be set up before the next line, which blocks in the modal loop until `act` has
        // ended the dialog. The cast relies on the shown modal being this dialog.
        test::QtTestApp::WhenModalShown([&](QWidget& modal) { act(static_cast<CInstrumentTemplatesDlg&>(modal)); });
        return RunInstrumentTemplatesDialog(table, initialRow, nullptr);
    }
    static void Click(CInstrumentTemplatesDlg& dialog, UINT id) { static_cast<QPushButton*>(GetDlgItem(&dialog, id))->click(); }
    // Ctrl+A selects the old text, so the typed text replaces it. The last key decides the edit's
    // fate: Return keeps it, Escape drops it.
    static void Type(QWidget* editor, const char* text, Qt::Key end = Qt::Key_Return) {
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::fromLatin1(text));
        QTest::keyClick(editor, end);
    }

    test::QtTestApp qt;
    test::RecordingMessageSink sink;
    test::ScopedDataHome dataHome;
    ScriptedColours colours;
    // Declared after `colours`, so it is destroyed first and the slot does not outlive the object
    // it points to.
    ScopedHook<ViewDialogs> colourHook{ViewDialogsSlot(), &colours};
    std::vector<std::uint8_t> table;
};

TEST_F(InstrumentTemplatesDlgTest, CellsAreEditedInPlaceEnterKeepsEscapeDrops) {
    const bool ok = Run([](CInstrumentTemplatesDlg& dialog) {
        EXPECT_EQ(dialog.List()->GetCount(), 69);
        EXPECT_EQ(dialog.List()->GetCurSel(), 2) << "the initial row";
        // The column comes first and the row second, here as in the dialog's other cell calls.
        dialog.ClickCell(kName, 1);
        EXPECT_EQ(dialog.OpenEditor(), dialog.TextEditor());
        EXPECT_EQ(dialog.TextEditor()->text(), "PianoL");
        EXPECT_EQ(dialog.TextEditor()->maxLength(), 25);
        EXPECT_FALSE(dialog.List()->isEnabled()) << "the list waits while a cell is edited";
        EXPECT_FALSE(dialog.AddButton()->isEnabled());
        Type(dialog.TextEditor(), "Left Hand");
        EXPECT_TRUE(dialog.isVisible()) << "Enter closes the edit, not the dialog";
        EXPECT_EQ(dialog.OpenEditor(), nullptr);
        EXPECT_EQ(dialog.List()->GetText(1).substr(0, 11), "\tLeft Hand\t");
        EXPECT_EQ(dialog.List()->GetCurSel(), 1);

        dialog.ClickCell(kAbbreviation, 1);
        EXPECT_EQ(dialog.TextEditor()->maxLength(), 11);
        Type(dialog.TextEditor(), "Nothing", Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible()) << "Escape closes the edit, not the dialog";

        dialog.ClickCell(kTranspose, 28);  // "Clarinet (Bb)", -2
        ASSERT_EQ(dialog.OpenEditor(), dialog.TransposeEditor());
        EXPECT_EQ(dialog.TransposeEditor()->currentText(), "-2");
        // The entries run downwards: index 24 - n stands for a transposition of n, so index 19 is
        // the 5 expected at the end.
        dialog.TransposeEditor()->setCurrentIndex(24 - 5);
        dialog.ClickCell(kInstrument, 28);  // a click elsewhere keeps the value
        EXPECT_EQ(dialog.OpenEditor(), dialog.ProgramEditor());
        dialog.ProgramEditor()->setCurrentIndex(71);
        // This Return only closes the program editor. The next one goes to the dialog with no edit
        // open and ends it with OK.
        QTest::keyClick(dialog.ProgramEditor(), Qt::Key_Return);
        QTest::keyClick(&dialog, Qt::Key_Return);
    }, 2);
    ASSERT_TRUE(ok);
    const CInstrumentTable result(table);
    EXPECT_EQ(result.Name(1), "Left Hand");
    // Still the old abbreviation: Escape dropped "Nothing", and renaming row 1 did not derive a
    // new one.
    EXPECT_EQ(result.Abbreviation(1), "PiaL");
    EXPECT_EQ(result.Transposition(28), 5);
    EXPECT_EQ(result.Program(28), 71);
}

TEST_F(InstrumentTemplatesDlgTest, DrumTemplatesShowTheirKeyInRedAndTakeNoTransposition) {
    // Turns the last of the 69 templates into a drum template by writing its fields directly. With
    // this staff kind the program field is shown as a drum key, so 37 becomes the index in the key
    // editor.
    fld::SetU8(Builtin().EntryBytes(68), fields::kStaffKind, 1);
    fld::SetI16(Builtin().EntryBytes(68), fields::kProgram, 37);
    // A transposition other than 0 is stored on purpose: the empty cell below then shows that it
    // is hidden, not merely zero.
    fld::SetI16(Builtin().EntryBytes(68), fields::kTransposition, 3);
    Run([](CInstrumentTemplatesDlg& dialog) {
        // 255 is 0x0000FF, red as a COLORREF, while -1 on the row above means that the cell has no
        // colour of its own.
        EXPECT_EQ(dialog.List()->CellColour(68, kInstrument), 255);
        EXPECT_EQ(dialog.List()->CellColour(67, kInstrument), -1);
        EXPECT_EQ(dialog.List()->GetText(68).substr(dialog.List()->GetText(68).rfind('\t')), "\t") << "no transposition shown";
        dialog.ClickCell(kTranspose, 68);
        EXPECT_EQ(dialog.OpenEditor(), nullptr);
        dialog.ClickCell(kInstrument, 68);
        EXPECT_EQ(dialog.OpenEditor(), dialog.DrumKeyEditor());
        EXPECT_EQ(dialog.DrumKeyEditor()->currentIndex(), 37);
        // The first Escape closes the key editor and the second one the dialog.
        QTest::keyClick(dialog.DrumKeyEditor(), Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
}

TEST_F(InstrumentTemplatesDlgTest, AddStopsAtTheTableLimit) {
    // Leaves room for exactly one more template, which takes index 255 and fills the table at 256.
    Builtin().SetCount(255);
    const bool ok = Run([](CInstrumentTemplatesDlg& dialog) {
        EXPECT_TRUE(dialog.AddButton()->isEnabled());
        dialog.AddButton()->click();
        EXPECT_EQ(dialog.List()->GetCount(), 256);
        EXPECT_EQ(dialog.OpenEditor(), dialog.TextEditor()) << "the new template's name is edited at once";
        Type(dialog.TextEditor(), "Theremin");
        EXPECT_FALSE(dialog.AddButton()->isEnabled());
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    ASSERT_TRUE(ok);
    const CInstrumentTable result(table);
    EXPECT_EQ(result.Count(), 256);
    EXPECT_EQ(result.Name(255), "Theremin");
    // The abbreviation does not follow the typed name: it stays "Pia" although the template is now
    // called "Theremin".
    EXPECT_EQ(result.Abbreviation(255), "Pia") << "the first three letters of the new name";
    EXPECT_EQ(result.Colour(255), 0U);
}

TEST_F(InstrumentTemplatesDlgTest, ADoubleClickOnTheColourBarPicksTheRowsColour) {
    std::string chosen;
    const COLORREF before = Builtin().Colour(2);
    const bool ok = Run([&](CInstrumentTemplatesDlg& dialog) {
        CColumnListBox& list = *dialog.List();
        // The dialog starts on row 0, so this double click also has to select row 2 for
        // GetChosenName to answer with that row's name.
        test::DoubleClick(list.viewport(), list.CellRect(2, kColour).center());
        EXPECT_EQ(list.ItemColour(2), 0x00C000);
        EXPECT_EQ(dialog.OpenEditor(), nullptr) << "the bar opens no editor";
        QTest::keyClick(&dialog, Qt::Key_Return);
        // Still valid after Return: the dialog object lives until the modal run returns, and that
        // happens after this function.
        dialog.GetChosenName(chosen);
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(colours.offered, before) << "the colour dialog opens on the row's colour";
    EXPECT_EQ(CInstrumentTable(table).Colour(2), 0x00C000U);
    EXPECT_EQ(chosen, "Electric Piano");
}

TEST_F(InstrumentTemplatesDlgTest, TheTemplateFileIsWrittenOnRequestAndKeptWhenItCannotBe) {
    const std::filesystem::path file = dataHome.ProgramFolder() / kInstrumentTemplateFile;
    // OK with "Apply these settings..." writes the table.
    Builtin().SetCount(3);
    ASSERT_TRUE(Run([](CInstrumentTemplatesDlg& dialog) {
        // OK writes the file only on request, and this box is the request.
        dialog.FutureFiles()->setChecked(true);
        QTest::keyClick(&dialog, Qt::Key_Return);
    }));
    const std::string written = FileText(file);
    // Compares with the table as it is after OK, so the file must hold the accepted state of three
    // templates.
    EXPECT_EQ(written, FormatInstrumentTemplates(CInstrumentTable(table)));

    // A write that fails: the message, the dialog stays, the old file unchanged.
    bool stayed = false;
    ASSERT_TRUE(Run([&](CInstrumentTemplatesDlg& dialog) {
        dialog.AddButton()->click();
        Type(dialog.TextEditor(), "Celesta");
        dialog.FutureFiles()->setChecked(true);
        {
            // The limit is the size of the old file with its three templates. The table now has
            // four, so its text is longer and the write cannot finish. The block ends the limit
            // right after the one Return it is meant for.
            test::ScopedFileSizeLimit limit(written.size());
            QTest::keyClick(&dialog, Qt::Key_Return);
        }
        stayed = dialog.isVisible();
        // Without the request OK no longer touches the file, so the second Return closes the
        // dialog even though the write failed before.
        dialog.FutureFiles()->setChecked(false);
        QTest::keyClick(&dialog, Qt::Key_Return);
    }));
    EXPECT_TRUE(stayed);
    ASSERT_EQ(sink.Messages().size(), 1U);
    EXPECT_NE(sink.Messages()[0].text.find("instemp.def"), std::string::npos);
    EXPECT_EQ(FileText(file), written);
    // The template added before the failed write survives it and is accepted with the second OK.
    EXPECT_EQ(CInstrumentTable(table).Name(3), "Celesta");
}

TEST_F(InstrumentTemplatesDlgTest, DefaultAsksBeforeReplacingAnUnreadableFileAndResetWritesTheBuiltinTable) {
    const std::filesystem::path file = dataHome.ProgramFolder() / kInstrumentTemplateFile;
    // Kept in a variable so that the file can be compared with it byte for byte after the question
    // is answered with No.
    const std::string malformed = "2, 0, 7,\r\n        5, \"Flute\\0\", \"Fl\\0\", 73, 0, 0, 0,\r\n";
    std::ofstream(file, std::ios::binary) << malformed;
    Builtin().SetCount(4);
    // The answer is set before the dialog runs, because the question comes up while Run is still
    // blocking.
    sink.Answer(MsgAnswer::No);
    ASSERT_TRUE(Run([](CInstrumentTemplatesDlg& dialog) {
        // Button 1026 loads the template file. As this file cannot be read, the dialog falls back
        // to the 69 built-in templates, although it was opened with 4.
        Click(dialog, 1026);
        EXPECT_EQ(dialog.List()->GetCount(), 69) << "the built-in table in the dialog";
        QTest::keyClick(&dialog, Qt::Key_Return);
    }));
    ASSERT_EQ(sink.Messages().size(), 1U);
    EXPECT_EQ(sink.Messages()[0].text, kReplaceUnreadableTemplates);
    EXPECT_EQ(FileText(file), malformed) << "No keeps the user's file";
    EXPECT_EQ(CInstrumentTable(table).Count(), 69);

    // A readable file is loaded; Reset Default writes the 69 built-in templates.
    Builtin().SetCount(2);
    std::ofstream(file, std::ios::binary) << FormatInstrumentTemplates(CInstrumentTable(table));
    // Five in the table against two in the file: a count of 2 in the list can then only have been
    // read from the file.
    Builtin().SetCount(5);
    EXPECT_FALSE(Run([](CInstrumentTemplatesDlg& dialog) {
        Click(dialog, 1026);
        EXPECT_EQ(dialog.List()->GetCount(), 2);
        // Button 1027 puts the 69 templates back into the list and writes them to the file in the
        // same step, so the Escape below cannot take that back.
        Click(dialog, 1027);
        EXPECT_EQ(dialog.List()->GetCount(), 69);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    })) << "the file is written at once, whatever the dialog ends with";
    // Read into a fresh zeroed buffer, so that the count of 69 must come from the file and not
    // from the dialog's table.
    std::vector<std::uint8_t> readBytes(fields::kSize);
    ASSERT_TRUE(ReadInstrumentTemplates(CInstrumentTable(readBytes)));
    EXPECT_EQ(CInstrumentTable(readBytes).Count(), 69);
    EXPECT_EQ(sink.Messages().size(), 1U) << "nothing more asked";
}

}  // namespace
}  // namespace lyr
