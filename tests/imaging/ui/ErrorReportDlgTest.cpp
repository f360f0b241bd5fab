// The Error Report dialog and ShowErrorReport.

#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "imaging/ui/ErrorReportDlg.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

class ErrorReportDlgTest : public ::testing::Test {
protected:
    QtTestApp m_qt;
};

TEST_F(ErrorReportDlgTest, ShowsEveryEntryWithItsCodeTextAndNothingForNone) {
    QString listed;
    QtTestApp::WhenModalShown([&](QWidget& widget) {
        listed = dynamic_cast<CErrorReportDlg&>(widget).m_pList->toPlainText();
        dynamic_cast<CErrorReportDlg&>(widget).accept();
    });
    EXPECT_EQ(ShowErrorReport(2), 1);
    EXPECT_EQ(listed, QStringLiteral("[0]  (0) Code=-1 (0, 0)\nError-Failure\n\n[1]  (0) Code=-1 (0, 0)\nError-Failure\n\n"));
    // Nothing is shown for no entries: a dialog would wait here for ever.
    EXPECT_EQ(ShowErrorReport(0), 0);
    QtTestApp::WhenModalShown([&](QWidget& widget) {
        listed = dynamic_cast<CErrorReportDlg&>(widget).m_pList->toPlainText();
        dynamic_cast<CErrorReportDlg&>(widget).accept();
    });
    EXPECT_EQ(ShowErrorReport(-1), 1);
    EXPECT_EQ(listed, QString());
}

}  // namespace
}  // namespace lyr::test
