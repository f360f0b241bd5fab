// The Re-link Parts dialog run modally on the offscreen platform over a score
// document and answered from the event loop: boxes ticked, the count checked,
// the apply through one work copy (refused copies change nothing), names typed
// into the part table, "System +", "Merge with" and the ten boxed rows.

#include "structure/dialogs/RelinkPartsDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "document/DocumentShell.h"
#include "model/score/EditScore.h"
#include "model/score/InstrumentTable.h"
#include "model/score/StaffTable.h"
#include "model/score/ViewSettings.h"
#include "model/score/VoiceTable.h"
#include "model/setup/PartNameStrings.h"
#include "platform/core/MemBlock.h"
#include "store/parts/PartNames.h"
#include "structure/dialogs/ColumnListBox.h"
#include "structure/dialogs/InstrumentTemplatesDlg.h"
#include "tests/document/StructureFixture.h"
#include "tests/support/ShownTextFaults.h"

namespace lyr {
namespace {

using Parts = std::vector<int>;

// The question before leaving a system with pending edits, answered Apply.
class ApplyWhenAsked final : public DocumentShell {
public:
    // Button 0 is Apply. The box is left unticked so that the asking bit stays set and the next
    // move with pending edits asks again.
    int Ask(const ButtonQuestion&, bool* checked) override {
        ++asked;
        if (checked != nullptr) *checked = false;
        return 0;
    }
    int asked = 0;
};

class RelinkPartsDlgTest : public test::StructureFixture {
protected:
    // A new score whose score part has `parts` parts named "Part n", each
    // with voice templates of its own; its systems keep their two staves
    // on parts 0 and 1. Row 0 on the first system.
    CEMFDoc& ScoreOfParts(int parts) {
        // A new document for each call, so changes to parts and links cannot reach another test.
        CEMFDoc& doc = FreshDoc();
        EXPECT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
        CEMFScore& score = *doc.GetScore();
        // A view of the score's own part table: the changes below go straight into the score,
        // without an undo step.
        const CStaffTable staves = CVoiceTable(score.GetRowVoiceTable(0)).Staves();
        const int had = staves.Count();
        staves.SetCount(parts);
        for (int part = 0; part < parts; ++part) {
            // Only entries beyond the old count need their first values; the ones already there
            // keep theirs apart from the instruments and the name.
            if (part >= had) {
                staves.InitEntry(part, part);
                staves.SetPartNumber(part, part);
            }
            // Gives neighbouring parts different templates, so a test can tell from a staff's
            // instrument which part it follows: part 2 has 2, part 4 has 1.
            staves.SetInstruments(part, part % 3);
            const std::string name = "Part " + std::to_string(part);
            EXPECT_EQ(EmfSetPartName(score.GetData(), 0, part, name.c_str(), ("P" + std::to_string(part)).c_str()), 1);
        }
        return doc;
    }
    // Reads the part number of each staff of a system on the first page. It moves the cursor to
    // that system and leaves it there, so tests go back with GoTo before they run the dialog. A
    // system that cannot be reached gives an empty list.
    static Parts LinksOf(CEMFDoc& doc, int system) {
        Parts parts;
        if (!test::GoTo(doc, 0, 0, system, 0)) return parts;
        const CStaffTable table(EmfCurrentStaffTable(doc.GetScore()->GetData(), 0));
        for (int staff = 0; staff < table.Count(); ++staff) parts.push_back(table.PartNumber(staff));
        return parts;
    }
    // The name comes from the part table of row 0, with the score's instrument table beside it.
    // The score is made current first, since another may have been selected in between.
    static std::string PartName(CEMFDoc& doc, int part) {
        CEMFScore& score = *doc.GetScore();
        score.SelectContext();
        return PartNameToCString(score.GetRowVoiceTable(0), part, CInstrumentTable(score.GetInstrumentTable()));
    }
    // Counts the systems on the first page of the first part. It uses cursor row 3, so row 0,
    // where the dialog works, stays in place. A failed seek gives 0.
    static int SystemsOf(CEMFDoc& doc) {
        SetCurrentScore(doc.GetHeader());
        const ScoreData data = doc.GetScore()->GetData();
        EmfResetCursor(data, 3);
        return EmfSeekPart(data, 3, 0) && EmfSeekPage(data, 3, 0) ? EmfSystemCount(data, 3) : 0;
    }

    // Runs the dialog on the document's system at row 0, as the command hands it over; `act` ends it.
    bool Run(CEMFDoc& doc, const std::function<void(CRelinkPartsDlg&)>& act) {
        CEMFScore& score = *doc.GetScore();
        score.SelectContext();
        RelinkPartsTables tables;
        const auto staffTable = EmfCurrentStaffTable(score.GetData(), 0);
        // The three tables are copied into vectors, so the dialog's edits do not touch the score
        // before they are applied.
        tables.staffTable.assign(staffTable.begin(), staffTable.end());
        const auto parts = score.GetRowVoiceTable(0);
        tables.partTable.assign(parts.begin(), parts.end());
        const auto instruments = score.GetInstrumentTable();
        tables.instruments.assign(instruments.begin(), instruments.end());
        // Shows that the dialog really opened. Without it, a run that returned early would skip
        // all expectations inside `act` and still pass.
        bool acted = false;
        // Set up before RunRelinkPartsDialog, which blocks until `act` has closed the dialog.
        test::QtTestApp::WhenModalShown([&](QWidget& modal) {
            acted = true;
            act(static_cast<CRelinkPartsDlg&>(modal));
        });
        const bool ok = RunRelinkPartsDialog(doc, tables);
        EXPECT_TRUE(acted);
        return ok;
    }
    // Return closes the cell editor and keeps the text; the dialog itself stays open.
    static void Type(QWidget* editor, const char* text) {
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::fromLatin1(text));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Sent to the dialog, so it means OK only while no cell editor is open.
    static void Ok(CRelinkPartsDlg& dialog) { QTest::keyClick(&dialog, Qt::Key_Return); }

    test::QtTestApp qt;
};

TEST_F(RelinkPartsDlgTest, TheStavesTakeTheTickedPartsInOneUndoStep) {
    CEMFDoc& doc = ScoreOfParts(3);
    ASSERT_EQ(LinksOf(doc, 0), (Parts{0, 1}));
    // LinksOf has moved the cursor; the dialog works on the system at row 0.
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    // Taken right before the run, as the state that one undo has to bring back exactly.
    const auto before = Bytes(doc);
    const bool ok = Run(doc, [](CRelinkPartsDlg& dialog) {
        EXPECT_EQ(dialog.List()->GetCount(), 3);
        EXPECT_EQ(dialog.List()->GetText(2), "\tPart 2\tP2");
        // At the start the ticks mirror the links: the two staves are on parts 0 and 1, and part 2
        // is unused.
        EXPECT_TRUE(dialog.IsTicked(0) && dialog.IsTicked(1) && !dialog.IsTicked(2));
        EXPECT_TRUE(dialog.List()->IsChecked(1));
        EXPECT_EQ(dialog.ApplyTo()->currentText(), "System");
        // Unticking part 1 and ticking part 2 keeps the number at two, one part for each staff,
        // which OK insists on.
        dialog.ClickBox(1);
        dialog.ClickBox(2);
        EXPECT_EQ(dialog.TickedCount(), 2);
        EXPECT_TRUE(dialog.m_bModified);
        Ok(dialog);
    });
    EXPECT_TRUE(ok);
    // The ticked parts go to the staves from top to bottom: staff 0 keeps part 0 and staff 1
    // changes from part 1 to part 2.
    EXPECT_EQ(LinksOf(doc, 0), (Parts{0, 2}));
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 1));
    EXPECT_EQ(CStaffTable(EmfCurrentStaffTable(doc.GetScore()->GetData(), 0)).Instrument(1, 3), 2)
        << "the staff plays part 2's templates";
    EXPECT_EQ(LinksOf(doc, 1), (Parts{0, 1})) << "the other systems stay";
    EXPECT_TRUE(sink.Messages().empty());
    // All changes of one OK share a single undo step, so one call brings the whole document back.
    EXPECT_EQ(test::UndoDepth(doc), 1);
    doc.OnEditUndo();
    EXPECT_EQ(Bytes(doc), before);
}

TEST_F(RelinkPartsDlgTest, TheHeadingReadsAsMeant) {
    CEMFDoc& doc = ScoreOfParts(3);
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    Run(doc, [](CRelinkPartsDlg& dialog) {
        // Lets the pending layout and paint events run, so the texts are checked as they are
        // shown.
        QCoreApplication::processEvents();
        EXPECT_EQ(test::ShownTextFaults(dialog), std::vector<std::string>{});
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
}

TEST_F(RelinkPartsDlgTest, TickingAnotherNumberOfPartsIsRefusedAndLosesNothing) {
    CEMFDoc& doc = ScoreOfParts(3);
    const auto before = Bytes(doc);
    const bool ok = Run(doc, [this](CRelinkPartsDlg& dialog) {
        // Three ticks for two staves: one too many.
        dialog.ClickBox(2);
        Ok(dialog);
        ASSERT_EQ(sink.Messages().size(), 1U);
        EXPECT_EQ(sink.Messages()[0].text, "You cannot change number of parts in system.\nPlease uncheck 1 part(s).");
        EXPECT_TRUE(dialog.isVisible());
        // Unticking parts 0 and 1 leaves only part 2 ticked, now one too few for the two staves,
        // and the message changes from "uncheck" to "check".
        dialog.ClickBox(0);
        dialog.ClickBox(1);
        Ok(dialog);
        ASSERT_EQ(sink.Messages().size(), 2U);
        EXPECT_EQ(sink.Messages()[1].text, "You cannot change number of parts in system.\nPlease check 1 part(s).");
        EXPECT_TRUE(dialog.IsTicked(2)) << "the ticks stay as the user left them";
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(Bytes(doc), before);
    // Neither refused OK may leave an undo step behind.
    EXPECT_FALSE(doc.CanUndo());
}

TEST_F(RelinkPartsDlgTest, ARefusedWorkCopyIsReportedAndTheDialogStaysOpen) {
    CEMFDoc& doc = ScoreOfParts(3);
    const auto before = Bytes(doc);
    const bool ok = Run(doc, [this](CRelinkPartsDlg& dialog) {
        // The ticks are valid, two for two staves, so the refusal that follows comes from the
        // failed allocation and not from the count.
        dialog.ClickBox(1);
        dialog.ClickBox(2);
        // Makes the next allocation fail, which is the work copy taken on OK. It is switched on
        // only now, so that opening the dialog is not affected.
        MemFailNextAllocations(1);
        Ok(dialog);
        // Back to normal before anything else allocates, whether or not the failure was used up.
        MemFailNextAllocations(0);
        ASSERT_FALSE(sink.Messages().empty());
        EXPECT_EQ(sink.Messages().back().text, kRelinkNotApplied);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.m_bModified) << "the edits are still there to apply";
        EXPECT_TRUE(dialog.IsTicked(2));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(Bytes(doc), before);
    // The changes are made in the copy first, so a copy that cannot be had leaves the document
    // without any change or undo step.
    EXPECT_FALSE(doc.CanUndo());
}

TEST_F(RelinkPartsDlgTest, ApplyingOnTheWayToAnotherSystemStaysWhenTheCountIsWrong) {
    CEMFDoc& doc = ScoreOfParts(3);
    ApplyWhenAsked shell;
    const ScopedHook<DocumentShell> shellHook(DocumentShellSlot(), &shell);
    // Saved and put back at the end, because the option word outlives this test.
    const std::uint32_t options = AppSettingsBlock().DWord(0);
    AppSettingsBlock().SetDWord(0, kAskBeforeLeavingSystem);
    Run(doc, [&](CRelinkPartsDlg& dialog) {
        CEMFScore& score = *doc.GetScore();
        // Three ticks for two staves, so the Apply that the shell answers cannot succeed.
        dialog.ClickBox(2);
        // The move asks first, is told to apply, and is given up when applying fails: the cursor
        // must still be on system 0.
        dialog.NavButton(NavMove::NextSystem)->click();
        EXPECT_EQ(shell.asked, 1);
        ASSERT_EQ(sink.Messages().size(), 1U);
        EXPECT_EQ(sink.Messages()[0].text, "You cannot change number of parts in system.\nPlease uncheck 1 part(s).");
        EXPECT_EQ(score.GetCurSystem(0), 0) << "the user stays with the edits";
        EXPECT_TRUE(dialog.IsTicked(2));

        // Parts 0 and 2 remain ticked, two for two staves, so the same move now applies the edits
        // and goes on.
        dialog.ClickBox(1);
        dialog.NavButton(NavMove::NextSystem)->click();
        EXPECT_EQ(shell.asked, 2);
        EXPECT_EQ(sink.Messages().size(), 1U);
        EXPECT_EQ(score.GetCurSystem(0), 1);
        EXPECT_FALSE(dialog.m_bModified);
        // The ticks are loaded anew from system 1, which is still on parts 0 and 1; those of the
        // system just left are not carried over.
        EXPECT_TRUE(dialog.IsTicked(1) && !dialog.IsTicked(2)) << "the next system as it is";
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    AppSettingsBlock().SetDWord(0, options);
    EXPECT_EQ(LinksOf(doc, 0), (Parts{0, 2}));
    EXPECT_EQ(LinksOf(doc, 1), (Parts{0, 1}));
}

TEST_F(RelinkPartsDlgTest, SystemPlusSkipsASystemLinkedOtherwise) {
    CEMFDoc& doc = ScoreOfParts(3);
    // Three systems are the least this needs: the one edited, the one to be skipped and one after
    // it.
    ASSERT_GE(SystemsOf(doc), 3);
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 1, 0));
    // Puts staff 1 of the second system on part 2, so its links are {0, 2} and no longer match the
    // {0, 1} of the first system.
    CStaffTable(EmfCurrentStaffTable(doc.GetScore()->GetData(), 0)).SetPartNumber(1, 2);
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    Run(doc, [](CRelinkPartsDlg& dialog) {
        // Entry 1 is "System +", which carries the change on to the following systems with the
        // same links as the edited one.
        dialog.ApplyTo()->setCurrentIndex(1);
        dialog.ClickBox(0);
        dialog.ClickBox(2);
        Ok(dialog);
    });
    EXPECT_EQ(LinksOf(doc, 0), (Parts{1, 2}));
    EXPECT_EQ(LinksOf(doc, 1), (Parts{0, 2})) << "linked otherwise";
    // The systems behind the differing one are changed too: it is skipped and does not end the
    // run. Counting inside the loop is harmless, since SystemsOf uses a cursor row of its own.
    for (int system = 2; system < SystemsOf(doc); ++system) EXPECT_EQ(LinksOf(doc, system), (Parts{1, 2})) << system;
}

TEST_F(RelinkPartsDlgTest, TypedNamesAndAbbreviationsReachTheScore) {
    CEMFDoc& doc = ScoreOfParts(3);
    Run(doc, [](CRelinkPartsDlg& dialog) {
        // Opens the editor for a cell, with the column given first. Part 2 can be renamed although
        // no staff of this system is linked to it.
        dialog.DoubleClickCell(relinkcolumn::kName, 2);
        ASSERT_EQ(dialog.OpenEditor(), dialog.NameEditor());
        EXPECT_EQ(dialog.NameEditor()->currentText(), "Part 2");
        EXPECT_EQ(dialog.NameEditor()->itemText(0), "Add New Part...");
        EXPECT_EQ(dialog.NameEditor()->lineEdit()->maxLength(), 127);
        Type(dialog.NameEditor()->lineEdit(), "  Viola da gamba bassa ");
        EXPECT_TRUE(dialog.isVisible()) << "Enter closes the edit, not the dialog";
        EXPECT_EQ(dialog.OpenEditor(), nullptr);
        // The blanks around the name are cut off, and the abbreviation is made from the new name:
        // its first 14 characters and a dot fill the 15 allowed.
        EXPECT_EQ(dialog.List()->GetText(2), "\tViola da gamba bassa\tViola da gamba.");

        dialog.DoubleClickCell(relinkcolumn::kAbbreviation, 1);
        ASSERT_EQ(dialog.OpenEditor(), dialog.AbbreviationEditor());
        EXPECT_EQ(dialog.AbbreviationEditor()->maxLength(), 15);
        Type(dialog.AbbreviationEditor(), "Vc.");
        // Escape drops an edit.
        dialog.DoubleClickCell(relinkcolumn::kName, 0);
        QTest::keyClick(dialog.NameEditor()->lineEdit(), Qt::Key_X);
        // With an editor open, Escape drops the edit and leaves the dialog, so the X typed into
        // the name of part 0 is lost.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        Ok(dialog);
    });
    EXPECT_EQ(PartName(doc, 2), "Viola da gamba bassa");
    CEMFScore& score = *doc.GetScore();
    EXPECT_EQ(PartAbbrevToCString(score.GetRowVoiceTable(0), 1, CInstrumentTable(score.GetInstrumentTable())), "Vc.");
    EXPECT_EQ(PartName(doc, 0), "Part 0");
    // Editing names alone leaves the links of the staves untouched.
    EXPECT_EQ(LinksOf(doc, 0), (Parts{0, 1}));
}

TEST_F(RelinkPartsDlgTest, AddNewPartNamesThePartAfterANewTemplate) {
    CEMFDoc& doc = ScoreOfParts(3);
    doc.GetScore()->SelectContext();
    const int templates = CInstrumentTable(doc.GetScore()->GetInstrumentTable()).Count();
    Run(doc, [](CRelinkPartsDlg& dialog) {
        dialog.DoubleClickCell(relinkcolumn::kName, 1);
        // Set up before the entry is activated, since that opens the second modal dialog and
        // blocks until it is closed.
        test::QtTestApp::WhenModalShown([](QWidget& modal) {
            auto* templates = dynamic_cast<CInstrumentTemplatesDlg*>(&modal);
            ASSERT_NE(templates, nullptr);
            QTest::qWait(20);  // the new template is added once the dialog runs
            ASSERT_EQ(templates->OpenEditor(), templates->TextEditor());
            QTest::keyClicks(templates->TextEditor(), QStringLiteral("Theremin"));
            // The first Return ends the name edit and the second closes the templates dialog with
            // OK.
            QTest::keyClick(templates->TextEditor(), Qt::Key_Return);
            QTest::keyClick(templates, Qt::Key_Return);
        });
        dialog.NameEditor()->setCurrentIndex(0);
        // Qt sends `activated` only when a user picks an entry, not for setCurrentIndex, so the
        // test sends it itself.
        Q_EMIT dialog.NameEditor()->activated(0);
        EXPECT_EQ(dialog.OpenEditor(), nullptr) << "the chosen template's name was committed";
        EXPECT_EQ(dialog.List()->GetText(1).substr(0, 10), "\tTheremin\t");
        Ok(dialog);
    });
    CEMFScore& score = *doc.GetScore();
    score.SelectContext();
    const CInstrumentTable instruments(score.GetInstrumentTable());
    // OK brings the new template into the score's own instrument table. It is appended, so the old
    // count is its index.
    EXPECT_EQ(instruments.Count(), templates + 1);
    EXPECT_EQ(instruments.Name(templates), "Theremin");
    EXPECT_EQ(PartName(doc, 1), "Theremin");
}

TEST_F(RelinkPartsDlgTest, MergeWithNextSystemMergesAndReloads) {
    CEMFDoc& doc = ScoreOfParts(3);
    ASSERT_GE(SystemsOf(doc), 2);
    const int systems = SystemsOf(doc);
    // Both systems get the same two barlines, so that their measures agree when they are merged.
    test::GiveBarlines(doc, 0, 0, {400, 800});
    test::GiveBarlines(doc, 0, 1, {400, 800});
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    Run(doc, [](CRelinkPartsDlg& dialog) {
        EXPECT_EQ(dialog.List()->GetCount(), 3);
        // With this box ticked, the button for the next system merges that system into the current
        // one instead of moving on to it.
        dialog.MergeBox()->setChecked(true);
        dialog.NavButton(NavMove::NextSystem)->click();
        // Two staves from each of the two systems give four ticks. The merge is already done in
        // the score, so nothing is pending and Escape does not take it back.
        EXPECT_EQ(dialog.TickedCount(), 4) << "the dialog shows the merged system";
        EXPECT_FALSE(dialog.m_bModified);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    // The second system has become part of the first, which leaves one system fewer with four
    // staves.
    EXPECT_EQ(SystemsOf(doc), systems - 1);
    EXPECT_EQ(LinksOf(doc, 0).size(), 4U);
}

TEST_F(RelinkPartsDlgTest, OnlyTheFirstTenRowsHaveABoxWithoutScrolling) {
    // Twelve parts make rows 10 and 11 the ones that lie below the visible area.
    CEMFDoc& doc = ScoreOfParts(12);
    Run(doc, [](CRelinkPartsDlg& dialog) {
        CColumnListBox& list = *dialog.List();
        const QRect shown = list.viewport()->rect();
        // Row 9 must fit completely and row 10 must not show even one pixel, so exactly ten boxes
        // are in view.
        EXPECT_TRUE(shown.contains(list.CellRect(9, relinkcolumn::kBox)));
        EXPECT_FALSE(shown.intersects(list.CellRect(10, relinkcolumn::kBox)));
        list.scrollToBottom();
        // CellRect follows the scrolling, so a row's rectangle has to be fetched again after it.
        // The same row 11 is inside the viewport now.
        EXPECT_TRUE(shown.contains(list.CellRect(11, relinkcolumn::kBox)));
        // A click on a scrolled row's box ticks its part.
        const QRect box = list.CellRect(11, relinkcolumn::kBox);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box.center());
        EXPECT_TRUE(dialog.IsTicked(11));
        // Parts 0 and 1 were ticked at the start, and part 11 is the third.
        EXPECT_EQ(dialog.TickedCount(), 3);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
}

}  // namespace
}  // namespace lyr
