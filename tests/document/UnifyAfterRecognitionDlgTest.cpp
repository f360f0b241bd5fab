// The question after a recognition, answered by clicks on the offscreen
// platform: Yes and No with and without "Don't show this window again".

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "document/StructureChoices.h"
#include "document/UnifyAfterRecognitionDlg.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// Each reply sets kUnifyAnswered. The Yes button, 1188, adds kUnifyYes, and a box left clear adds
// kUnifyKeepAsking, so ticking the box removes a flag.
TEST(UnifyAfterRecognitionDlgTest, TheAnswerAndTheBoxComeBackAsFlags) {
    QtTestApp qt;
    const struct {
        const char* button;
        bool dontShow;
        int flags;
    } cases[] = {{"1188", true, kUnifyAnswered | kUnifyYes},
                 {"1188", false, kUnifyAnswered | kUnifyYes | kUnifyKeepAsking},
                 {"1189", true, kUnifyAnswered},
                 {"1189", false, kUnifyAnswered | kUnifyKeepAsking}};
    for (const auto& c : cases) {
        bool yesIsDefault = false;
        // The reply is registered before the question is asked, because the call blocks until the
        // dialog closes. That also keeps the captured locals alive while the handler uses them.
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto& dialog = static_cast<CUnifyAfterRecognitionDlg&>(modal);
            yesIsDefault = modal.findChild<QPushButton*>(QStringLiteral("1188"))->isDefault();
            dialog.DontShowBox()->setChecked(c.dontShow);
            QTest::mouseClick(modal.findChild<QPushButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
        });
        EXPECT_EQ(AskUnifyAfterRecognition(kUnifyYes), c.flags) << c.button << " " << c.dontShow;
        EXPECT_TRUE(yesIsDefault) << "the last answer is the default";
    }
}

// Zero differs from a No with the box ticked, which still carries kUnifyAnswered, so the caller
// can tell a dismissed dialog from an answered one.
TEST(UnifyAfterRecognitionDlgTest, ClosingWithoutAnAnswerGivesZero) {
    QtTestApp qt;
    QtTestApp::WhenModalShown([](QWidget& modal) { QTest::keyClick(&modal, Qt::Key_Escape); });
    EXPECT_EQ(AskUnifyAfterRecognition(0), 0);
}

}  // namespace
}  // namespace lyr::test
