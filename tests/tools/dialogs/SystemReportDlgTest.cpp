// The System Report's text and the codes of its buttons.

#include "tools/dialogs/SystemReportDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "tests/support/QtTestApp.h"

namespace lyr {
namespace {

TEST(SystemReportDlgTest, TheTextNamesThePageOfALoneSystemElseHowManySystems) {
    SystemReportValues one;
    one.systems = 1, one.pages = 1;
    one.mostStaves = 4, one.mostSystems = 1, one.mostPage = 1;
    one.fewestStaves = 4, one.fewestSystems = 1, one.fewestPage = 1;
    EXPECT_EQ(SystemReportText(one),
              "Number of Systems Found = 1  system(s) found on 1 pages\r\n"
              "Largest System Found = 4 parts found in 1 system on Page 1\r\n"
              "Smallest System Found = 4 parts found in 1 system on Page 1\r\n");
    SystemReportValues many;
    many.systems = 8, many.pages = 4;
    // Page 3 is filled in but must not appear, because two systems share this size. The smallest
    // size has a single system, so its line does name page 2.
    many.mostStaves = 4, many.mostSystems = 2, many.mostPage = 3;
    many.fewestStaves = 2, many.fewestSystems = 1, many.fewestPage = 2;
    EXPECT_EQ(SystemReportText(many),
              "Number of Systems Found = 8  system(s) found on 4 pages\r\n"
              "Largest System Found = 4 parts found in 2 systems\r\n"
              "Smallest System Found = 2 parts found in 1 system on Page 2\r\n");
}

TEST(SystemReportDlgTest, ItsButtonsAnswerTheirWayOnAndTheBoxIsHandedBack) {
    test::QtTestApp qt;
    struct Case {
        const char* button;  // null: Escape
        int code;
        bool tick;
    };
    // A button's text() keeps the & that marks its shortcut letter, so the labels are matched with
    // it. Two cases tick the box, one of them leaving by Escape, to show that the tick is handed
    // back even on cancel.
    for (const Case c : {Case{"Open VOV file", kReportSave, false}, Case{"Open &Image Editor", kReportImageEditor, true},
                         Case{"Open Super &System", kReportSystemManager, false}, Case{nullptr, kReportCancel, true}}) {
        SystemReportValues values;
        values.systems = 2;
        // The handler must be in place before the dialog runs, since RunSystemReportDialog returns
        // only once the dialog has closed.
        test::QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto& dialog = static_cast<CSystemReportDlg&>(modal);
            EXPECT_TRUE(dialog.Report()->isReadOnly());
            if (c.tick) dialog.DontShowAgain()->click();
            // The return also ends the handler, so no button label is compared with a null
            // pointer.
            if (c.button == nullptr) return QTest::keyClick(&dialog, Qt::Key_Escape);
            // The buttons are found by label. Should none match, nothing closes the dialog from
            // here.
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (button->text() == QString::fromLatin1(c.button)) button->click();
        });
        EXPECT_EQ(RunSystemReportDialog(values), c.code) << (c.button ? c.button : "Escape");
        EXPECT_EQ(values.dontShowAgain, c.tick);
    }
}

}  // namespace
}  // namespace lyr
