/*
 * Checks how engine messages reach a sink and how their answers come back. Creating a recording
 * sink makes it the current one, and ending its scope restores the one before. Messages are kept
 * in order, and scripted answers are used up first to last before the defaults apply. With no sink
 * set, the text goes to the standard error stream.
 */
#include "platform/core/MessageSink.h"

#include <gtest/gtest.h>

#include "tests/support/RecordingMessageSink.h"

namespace lyr {
namespace {

TEST(MessageSinkTest, EngineHelpersUseTheirCaptionAndIcon) {
    // Takes effect by being constructed, so it must come before the calls it is to record.
    test::RecordingMessageSink sink;
    ShowErrorMessage("Not enough memory");
    ShowWarningMessage("w");
    ShowInfoMessage("m");
    ASSERT_EQ(sink.Messages().size(), 3u);
    EXPECT_EQ(sink.Messages()[0].caption, "ERROR");
    EXPECT_EQ(sink.Messages()[0].text, "Not enough memory");
    EXPECT_EQ(sink.Messages()[0].icon, MsgIcon::Stop);
    EXPECT_EQ(sink.Messages()[1].caption, "WARNING");
    EXPECT_EQ(sink.Messages()[1].icon, MsgIcon::Exclamation);
    EXPECT_EQ(sink.Messages()[2].caption, "MESSAGE");
    EXPECT_EQ(sink.Messages()[2].icon, MsgIcon::Information);
}

TEST(MessageSinkTest, ScriptedAnswersComeInOrderThenDefaults) {
    test::RecordingMessageSink sink;
    sink.Answer(MsgAnswer::No);
    sink.Answer(MsgAnswer::Cancel);
    EXPECT_EQ(EngineMessageBox("q1", "MESSAGE", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::No);
    EXPECT_EQ(EngineMessageBox("q2", "MESSAGE", MsgIcon::Question, MsgButtons::YesNoCancel), MsgAnswer::Cancel);
    // Both scripted answers are spent, so this gets the default for its buttons, Retry.
    EXPECT_EQ(EngineMessageBox("q3", "MESSAGE", MsgIcon::Question, MsgButtons::RetryCancel), MsgAnswer::Retry);
    EXPECT_EQ(sink.Messages().size(), 3u);
}

TEST(MessageSinkTest, WithoutASinkMessagesGoToStderrWithTheDefaultAnswer) {
    // Depends on no sink being left set by an earlier test; otherwise nothing would reach the
    // captured stream.
    ASSERT_EQ(GetMessageSink(), nullptr);
    testing::internal::CaptureStderr();
    const MsgAnswer answer = EngineMessageBox("disk full", "ERROR", MsgIcon::Stop, MsgButtons::OkCancel);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: disk full\n");
    EXPECT_EQ(answer, MsgAnswer::Ok);
}

TEST(MessageSinkTest, ScopedSinksNestAndRestore) {
    test::RecordingMessageSink outer;
    {
        test::RecordingMessageSink inner;
        EXPECT_EQ(GetMessageSink(), &inner);
        ShowInfoMessage("inner");
        EXPECT_EQ(inner.Messages().size(), 1u);
    }
    // The inner sink has restored the outer one, whose count of 1 below shows it never got the
    // inner message.
    EXPECT_EQ(GetMessageSink(), &outer);
    ShowInfoMessage("outer");
    EXPECT_EQ(outer.Messages().size(), 1u);
}

}  // namespace
}  // namespace lyr
