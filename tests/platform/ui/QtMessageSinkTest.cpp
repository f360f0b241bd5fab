/*
 * Shows real message boxes through QtMessageSink and operates them from within, because Show does
 * not return until its box is closed. Each case first arms a callback with WhenModalShown and then
 * calls Show; the callback notes what the box displays and ends it, and the checks follow once the
 * answer is back.
 */
#include "platform/ui/QtMessageSink.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

#include "tests/support/QtTestApp.h"

namespace lyr {
namespace {

struct BoxCase {
    MsgButtons buttons;
    QMessageBox::StandardButton pressed;  // NoButton: the box is closed with Escape
    MsgAnswer expected;
};

TEST(QtMessageSinkTest, ShowsTheMessageAndAnswersTheButtonPressed) {
    test::QtTestApp app;
    QtMessageSink sink;
    const BoxCase cases[] = {
        {MsgButtons::Ok, QMessageBox::Ok, MsgAnswer::Ok},
        {MsgButtons::YesNo, QMessageBox::No, MsgAnswer::No},
        {MsgButtons::YesNoCancel, QMessageBox::Cancel, MsgAnswer::Cancel},
        {MsgButtons::RetryCancel, QMessageBox::Retry, MsgAnswer::Retry},
        {MsgButtons::AbortRetryIgnore, QMessageBox::Ignore, MsgAnswer::Ignore},
        {MsgButtons::OkCancel, QMessageBox::NoButton, MsgAnswer::Cancel},
    };
    for (const BoxCase& c : cases) {
        // Copied out of the box while it is open, so the checks after Show do not have to touch
        // it.
        QString shownCaption, shownText;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        test::QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            ASSERT_NE(box, nullptr);
            shownCaption = box->windowTitle();
            shownText = box->text();
            shownIcon = box->icon();
            if (c.pressed == QMessageBox::NoButton) {
                // Ends the box with no button clicked; the sink has to report this as Cancel.
                box->reject();
            } else {
                ASSERT_NE(box->button(c.pressed), nullptr);
                box->button(c.pressed)->click();
            }
        });
        const MsgAnswer answer = sink.Show(Message{"WARNING", "Page too large", MsgIcon::Exclamation, c.buttons});
        EXPECT_EQ(answer, c.expected) << static_cast<int>(c.buttons);
        EXPECT_EQ(shownCaption, "WARNING");
        EXPECT_EQ(shownText, "Page too large");
        // MsgIcon::Exclamation is shown as Qt's Warning icon.
        EXPECT_EQ(shownIcon, QMessageBox::Warning);
    }
}

}  // namespace
}  // namespace lyr
