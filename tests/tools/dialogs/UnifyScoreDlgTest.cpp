// Unify Score: each basis can be chosen only while its box is ticked, and
// unticking a box keeps the basis chosen under it.

#include "tools/dialogs/UnifyScoreDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include "tests/support/QtTestApp.h"

namespace lyr {
namespace {

TEST(UnifyScoreDlgTest, UntickingABoxDisablesItsBasesAndKeepsTheirValue) {
    test::QtTestApp qt;
    UnifyChoices choices;  // key and time on from the top staff line, clefs off
    test::QtTestApp::WhenModalShown([](QWidget& modal) {
        auto& dialog = static_cast<CUnifyScoreDlg&>(modal);
        EXPECT_TRUE(dialog.KeyBasis(1)->isEnabled());
        EXPECT_TRUE(dialog.KeyBasis(1)->isChecked());
        EXPECT_FALSE(dialog.ClefBasis(0)->isEnabled()) << "clefs are not unified";
        dialog.KeyBasis(0)->click();
        dialog.KeyAndTime()->click();
        EXPECT_FALSE(dialog.KeyBasis(0)->isEnabled());
        EXPECT_FALSE(dialog.KeyBasis(1)->isEnabled());
        EXPECT_TRUE(dialog.KeyBasis(0)->isChecked()) << "the value stays";
        dialog.Clefs()->click();
        EXPECT_TRUE(dialog.ClefBasis(1)->isEnabled());
        dialog.ClefBasis(1)->click();
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    ASSERT_TRUE(RunUnifyScoreDialog(choices));
    EXPECT_FALSE(choices.keyAndTime);
    EXPECT_EQ(choices.keyBasis, 0);
    EXPECT_TRUE(choices.clefs);
    EXPECT_EQ(choices.clefBasis, 1);
    EXPECT_FALSE(choices.emptyRests);

    UnifyChoices kept = choices;
    test::QtTestApp::WhenModalShown([](QWidget& modal) {
        auto& dialog = static_cast<CUnifyScoreDlg&>(modal);
        EXPECT_FALSE(dialog.KeyBasis(0)->isEnabled()) << "opens as it was left";
        dialog.Clefs()->click();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(RunUnifyScoreDialog(kept));
    EXPECT_TRUE(kept.clefs) << "Cancel changes nothing";
}

}  // namespace
}  // namespace lyr
