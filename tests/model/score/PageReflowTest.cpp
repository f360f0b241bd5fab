/*
 * Checks how the systems of a source score are packed onto the pages of a work score: systems that
 * fit share a page, a system too tall for its page raises a question and enlarges the page, and a
 * text above a staff pushes its system down. The fixture builds the source in `data`, `SetFrame`
 * gives it a page size, and `Reflow` copies it into `work` and flows the source's systems into
 * that copy. `SetFrame` has to run before `Reflow`, because the copy takes the frame along.
 * Results are read through cursor row 2 of `work`, which `Pages` and `Systems` move.
 */
#include <gtest/gtest.h>

#include <array>

#include "model/score/EMFScore.h"
#include "model/score/PageTopRequest.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/CursorRow.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/Rect16.h"
#include "store/records/StaffStream.h"
#include "tests/store/support/ScoreFixture.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

using namespace layout;

// Two source pages of one system with one staff (type 0, 40 high); the
// systems flow into the work score.
class PageReflowTest : public ScoreFixture {
protected:
    static constexpr int kMargin = 100;

    void SetUp() override {
        ScoreFixture::SetUp();
        // A failed ASSERT leaves just the function it stands in, so the base set-up and `AddPart`
        // can fail and still return here; without these checks the rest would run on a half-built
        // score.
        if (HasFatalFailure()) return;
        auto types = EmfStaffTypeTable(data);
        fld::SetU16(types, stafftypes::kCount, 1);
        fld::SetU16(types, stafftypes::Entry(0) + stafftypes::kLines, 5);
        fld::SetU16(types, stafftypes::Entry(0) + stafftypes::kTypeSize, 40);
        AddPart("Solo", 2, {1});
        if (HasFatalFailure()) return;
        // The part's staff table and every system's: one staff of type 0, 100 below it.
        const auto fill = [](std::span<std::uint8_t> table) {
            fld::SetU16(table, stafftable::kCount, 1);
            fld::SetU16(table, stafftable::Entry(0) + stafftable::kDistance, 100);
        };
        // Which staff table is current depends on the level the row holds: here the part's own, in
        // the loop below that of the system sought.
        ASSERT_EQ(SeekTo(0, 0), kDepthPart);
        fill(EmfCurrentStaffTable(data, 0));
        for (int page = 0; page < 2; ++page) {
            ASSERT_EQ(SeekTo(0, 0, page, 0), kDepthSystem);
            fill(EmfCurrentStaffTable(data, 0));
        }
        EmfResetCursor(data, 0);
    }

    // All four margins are 100, so a height of 3300 leaves 3100 for systems, while a height of 150
    // is less than the margins together and no system can fit.
    void SetFrame(int height) {
        std::array<std::uint8_t, frame::kSize> frame{};
        fld::SetU16(frame, frame::kSet, 1);
        fld::SetU16(frame, frame::kWidth, 2400);
        fld::SetU16(frame, frame::kHeight, static_cast<std::uint16_t>(height));
        for (std::size_t at : {frame::kMarginTop, frame::kMarginBottom, frame::kMarginLeft, frame::kMarginRight}) {
            fld::SetU16(frame, at, kMargin);
        }
        // The row must hold no level here, so that the frame is set for the score as a whole and
        // not for whichever page the row last stood on.
        EmfResetCursor(data, 0);
        ASSERT_EQ(EmfSetFrameInfo(data, 0, frame), 1);
    }

    // Reflows the active version into a fresh work score.
    int Reflow(PageTopRequest* request = nullptr) {
        // Every call replaces `work`, so results of an earlier reflow are gone. EXPECT is used
        // below because ASSERT cannot be used in a function that returns a value.
        work = EmfNewWorkScore(header);
        EXPECT_EQ(EmfCopyScoreData(work, data), 1);
        CEMFScore source(header, data);
        CEMFScore target(header, work);
        return target.ReflowPagesFrom(source, request);
    }
    // A failed seek gives -1, which cannot be mistaken for a count of zero.
    int Pages() { return SeekIn(work, 2, 0) ? EmfPageCount(work, 2) : -1; }
    // Row 2 stays on the page asked for; the tests rely on this when they read the current frame
    // afterwards.
    int Systems(int page) { return SeekIn(work, 2, 0, page) ? EmfSystemCount(work, 2) : -1; }

    ScoreData work;
    RecordingMessageSink messages;
};

TEST_F(PageReflowTest, SystemsOfTwoSourcePagesThatFitLandOnOnePage) {
    SetFrame(3300);
    const ScopedMessageSink sink(&messages);
    EXPECT_EQ(Reflow(), 1);
    EXPECT_EQ(Pages(), 1);
    EXPECT_EQ(Systems(0), 2);
    ASSERT_EQ(SeekIn(work, 2, 0, 0, 1, 0), kDepthStaff);
    const CShortRect staffRect = ReadRect16(EmfStaffRect(work, 2), 0);
    // The sum is 240: top margin 100, staff height 40 and staff distance 100, with the +1 and -1
    // cancelling out.
    EXPECT_EQ(staffRect.top, kMargin + 40 + 1 + 100 - 1) << "below the first staff and its distance";
    EXPECT_EQ(staffRect.left, kMargin);
    EXPECT_EQ(staffRect.right, 2400 - kMargin);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(PageReflowTest, ATooTallSystemAsksOnceAndCancelStops) {
    SetFrame(150);
    const ScopedMessageSink sink(&messages);
    // The answer has to be set before the reflow, which asks while it runs.
    messages.Answer(MsgAnswer::Cancel);
    EXPECT_EQ(Reflow(), 0);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              "Page number 1:\n\nSystem height is greater then page height.\nIf OK is selected, page will be enlarged.");
    EXPECT_EQ(messages.Messages()[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(Pages(), 1);
    EXPECT_EQ(Systems(0), 1) << "the system already placed stays";
    // The new height is 100 + 80 + 100 = 280. Cancel ends the reflow but does not undo the
    // enlargement or the system placed. The frame read is that of page 0, where `Systems(0)` has
    // just put row 2.
    EXPECT_EQ(fld::U16(EmfCurrentFrameInfo(work, 2), frame::kHeight), kMargin + 80 + kMargin) << "the page grew";
}

TEST_F(PageReflowTest, OnOkEachPageThatIsTooSmallGrowsWithItsOwnQuestion) {
    SetFrame(150);  // every page has its own copy of the frame
    const ScopedMessageSink sink(&messages);
    // No answer was set this time, and the reflow carries on as after OK.
    EXPECT_EQ(Reflow(), 1);
    ASSERT_EQ(messages.Messages().size(), 2u);
    // `rfind` with position 0 can match just at the start of the text, so a result of 0 means that
    // the message begins with this page number.
    EXPECT_EQ(messages.Messages()[0].text.rfind("Page number 1:", 0), 0u);
    EXPECT_EQ(messages.Messages()[1].text.rfind("Page number 2:", 0), 0u);
    EXPECT_EQ(Pages(), 2);
    for (int page = 0; page < 2; ++page) {
        EXPECT_EQ(Systems(page), 1);
        // Depends on the line before: `Systems(page)` has moved row 2 to this page, so its own
        // frame is read, 280 high.
        EXPECT_EQ(fld::U16(EmfCurrentFrameInfo(work, 2), frame::kHeight), kMargin + 80 + kMargin);
    }
}

// A text 250 above the first staff of the second system (a chord name over
// it) keeps the system that far below the first one on the shared page, so
// that the text stays clear of the staff above; without texts the system
// follows at the staff's distance.
TEST_F(PageReflowTest, ATextOverAStaffKeepsItsSystemClearOfTheSystemAbove) {
    SetFrame(3300);
    ASSERT_EQ(SeekTo(0, 0, 1, 0, 0), kDepthStaff);
    auto block = EmfCurrentStaffBlock(data, 0);
    // The insertion happens at the current record. Standing on the system end record puts the text
    // in front of it, inside the staff's stream.
    CursorRow(data, 0).SetCurrentRecord(fld::U16(block, staff::kSendOffset));
    std::uint8_t* record = EmfInsertRecord(data, 0, TypeSize(kTypeText), kTypeText);
    ASSERT_NE(record, nullptr);
    // Box coordinates are relative to the staff with y growing downwards, so the text reaches from
    // 250 to 200 above the staff's top.
    WriteRect16(std::span<std::uint8_t>(record, static_cast<std::size_t>(TypeSize(kTypeText))), rec::hdr::kBoxOffset,
                {10, -250, 90, -200});
    EmfResetCursor(data, 0);
    const ScopedMessageSink sink(&messages);
    EXPECT_EQ(Reflow(), 1);
    ASSERT_EQ(Systems(0), 2);
    ASSERT_EQ(SeekIn(work, 2, 0, 0, 0, 0), kDepthStaff);
    const CShortRect first = ReadRect16(EmfStaffRect(work, 2), 0);
    ASSERT_EQ(SeekIn(work, 2, 0, 0, 1, 0), kDepthStaff);
    const CShortRect second = ReadRect16(EmfStaffRect(work, 2), 0);
    EXPECT_GT(second.top - 250, first.bottom) << "the text below the first system";
    // The text's top is at `second.top - 250`, which makes it exactly one unit below the bottom of
    // the first staff. The staff distance of 100 alone would have let the text overlap the staff
    // above.
    EXPECT_EQ(second.top, first.bottom + 1 + 250);
}

}  // namespace
}  // namespace lyr::test
