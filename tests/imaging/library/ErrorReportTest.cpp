/*
 * Pins down how errors and traces reach their callbacks and what the default handlers write to
 * stderr. The fixture installs the default handlers and a known threshold while it is constructed,
 * and restores the previous ones afterwards, since they are shared by the whole process. The tests
 * capture stderr around each call and compare the exact text.
 */
#include "imaging/library/ErrorReport.h"

#include <gtest/gtest.h>

#include "imaging/library/ImageShell.h"
#include "imaging/library/ImageResults.h"
#include "platform/core/MemBlock.h"

namespace lyr {
namespace {

// Puts the process-wide callbacks and threshold back after each test.
class ErrorReportTest : public ::testing::Test {
protected:
    void TearDown() override {
        ImgSetErrorHandler(m_error);
        ImgSetTraceHandler(m_trace);
        ImgSetTraceLevel(m_level);
        // Cancels an allocation failure that a test armed but did not use up.
        MemFailNextAllocations(0);
    }

    // Each setter answers the previous value, so one call both installs the default and remembers
    // what TearDown must restore.
    ImgErrorHandler m_error = ImgSetErrorHandler(DefaultErrorHandler);
    ImgTraceHandler m_trace = ImgSetTraceHandler(DefaultTraceHandler);
    int m_level = ImgSetTraceLevel(kTraceError);
};

TEST_F(ErrorReportTest, DefaultTraceShowsOnlyLevelsUpToTheThreshold) {
    testing::internal::CaptureStderr();
    // The fixture's threshold is kTraceError, so a detail message is dropped.
    ImgTrace("Rotate", kTraceDetail, "Rotation d'image d'un angle = %f", 90.0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ImgSetTraceLevel(3);
    testing::internal::CaptureStderr();
    ImgTrace("Rotate", kTraceDetail, "Rotation d'image d'un angle = %f", 90.0);
    // The handler adds the mark, the name, the full stop and the line end; %f gives six decimals.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "  ** Rotate: Rotation d'image d'un angle = 90.000000.\n");
}

TEST_F(ErrorReportTest, DefaultTraceMarksEachLevelAndOmitsAMissingName) {
    // High enough to let each level in the table through.
    ImgSetTraceLevel(9);
    const struct {
        int level;
        const char* expected;
    } cases[] = {
        {1, "**** f: x.\n"},
        {2, " *** f: x.\n"},
        {3, "  ** f: x.\n"},
        {7, "   * f: x.\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        ImgTrace("f", c.level, "x");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected) << c.level;
    }
    testing::internal::CaptureStderr();
    // Without a name the colon goes too, but the mark stays.
    ImgTrace(nullptr, 1, "no name %d", 5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "**** no name 5.\n");
}

TEST_F(ErrorReportTest, WithoutATraceCallbackNothingIsWrittenAtAnyLevel) {
    ImgSetTraceHandler(nullptr);
    ImgSetTraceLevel(9);
    testing::internal::CaptureStderr();
    ImgTrace("f", 1, "lost");
    ImgTrace("f", 5, "lost");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ErrorReportTest, DefaultErrorHandlerWritesTheNameTheTextAndAFullStop) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(ImgReportError("PutInShell", "Out of memory"), 0);
    ImgReportError(nullptr, "%d pages", 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "PutInShell: Out of memory.\n3 pages.\n");
}

int AnswerSeven(const char*, const char*, std::va_list) { return 7; }

// With no callback set, reporting an error answers 0.
TEST_F(ErrorReportTest, ReportErrorAnswersTheCallbacksResultAndSetterAnswersThePreviousOne) {
    EXPECT_EQ(ImgSetErrorHandler(AnswerSeven), DefaultErrorHandler);
    EXPECT_EQ(ImgReportError("f", "x"), 7);
    EXPECT_EQ(ImgSetErrorHandler(nullptr), AnswerSeven);
    EXPECT_EQ(ImgReportError("f", "x"), 0);
}

TEST_F(ErrorReportTest, WithoutAnErrorCallbackAFailingOperationStillAnswersItsCode) {
    ImgSetErrorHandler(nullptr);
    ImageShell* shell = ShellNew();
    ImageObject image;
    ASSERT_EQ(ImgAlloc(&image, 1, 1, kImgBilevel), kImgOk);
    // Armed after ImgAlloc, so the failure hits PutInShell and not the image's own block.
    MemFailNextAllocations(1);  // the item array
    testing::internal::CaptureStderr();
    EXPECT_EQ(PutInShell(shell, &image), kImgNoMemory);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ShellCount(shell), 0);
    // The failed PutInShell did not take the image, so its data is still the test's to free.
    ImgFreeData(&image);
    ShellDelete(shell);
}

}  // namespace
}  // namespace lyr
