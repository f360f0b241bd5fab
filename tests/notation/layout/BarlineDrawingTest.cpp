// Barlines drawn into the recording DC (filled columns are logged as
// Rectangle, dots as the music font's '4'): columns and dots by kind, the
// flush right end, one-line staves, endings and measure numbers, barline
// groups and the selected system's colour.

#include "notation/layout/BarlineDrawing.h"

#include <gtest/gtest.h>

#include <string>

#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "model/score/DocumentSettings.h"
#include "notation/layout/NotationDrawOptions.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/StaffRowRenderer.h"
#include "notation/layout/SystemDrawing.h"
#include "model/score/StaffTable.h"
#include "platform/gfx/RecordingDC.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/CursorRow.h"
#include "tests/model/support/HandleFixture.h"
#include "tests/notation/layout/GlyphLog.h"

namespace lyr::test {
namespace {

// One bare staff is enough here: geometry is built once in SetUp and options start at their
// defaults. Tests change both directly, which is harmless to the others because gtest makes a new
// fixture object for each test.
class BarlineDrawingTest : public OneStaffFixture {
protected:
    // An ASSERT that fails in the base SetUp only leaves that function, so the HasFatalFailure
    // check is what keeps geometry.Init from running on a score that was not set up.
    void SetUp() override {
        OneStaffFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(geometry.Init(score.get(), 0, nullptr), 1);
    }
    // Each call draws one barline into a new DC, so the counts taken from the result belong to
    // that barline alone, even when the row holds several.
    RecordingDC Draw(int barline) {
        RecordingDC dc(RECT{0, 0, 3000, 3000});
        EXPECT_EQ(DrawBarline(score.get(), 0, &dc, barline, geometry, options), 1);
        return dc;
    }
    static int Dots(const RecordingDC& dc) {
        // Dots are found by subtraction: each TextOut that TextsOf does not return counts as a
        // dot.
        return dc.CountCalls("TextOut(") - static_cast<int>(TextsOf(dc).size());
    }
    // The texts drawn that are not a dot.
    static std::vector<std::string> TextsOf(const RecordingDC& dc) {
        std::vector<std::string> texts;
        const std::string dot = GlyphCallEnd(52);
        for (const std::string& call : dc.CallsStartingWith("TextOut(")) {
            // The kept part runs from the opening quote to the end of the logged call, which is
            // why expected texts are written with a closing bracket, as in "5").
            if (!call.ends_with(dot)) texts.push_back(call.substr(call.find('"')));
        }
        return texts;
    }
    CStaffGeometry geometry;
    NotationDrawOptions options;
};

TEST_F(BarlineDrawingTest, ColumnsAndDotsByKind) {
    struct Case {
        int kind;
        int columns;
        int dots;
    };
    // Each row is kind, filled columns, dots. Kinds 128 and 147 lie just outside the drawn range
    // and must leave nothing, as must 141 inside it. The columns are logged rectangles, so a
    // single barline kind can need up to six.
    const Case cases[] = {{129, 1, 0}, {130, 3, 0}, {131, 2, 0}, {132, 4, 0}, {133, 4, 0}, {134, 2, 2},
                          {135, 2, 2}, {136, 4, 2}, {137, 4, 2}, {138, 3, 4}, {139, 2, 4}, {140, 5, 4},
                          {141, 0, 0}, {142, 6, 0}, {143, 6, 2}, {144, 6, 2}, {145, 6, 4}, {146, 3, 0},
                          {128, 0, 0}, {147, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        const int barline = PutBarline(500, c.kind);
        Set(barline, rec::barl::kKind, c.kind);
        const RecordingDC dc = Draw(barline);
        EXPECT_EQ(dc.CountCalls("Rectangle("), c.columns);
        EXPECT_EQ(Dots(dc), c.dots);
        // The barline is deleted so that the next kind is put at 500 in a row without the previous
        // one.
        CScoreElement(score.get(), 0, barline).Delete();
    }
}

TEST_F(BarlineDrawingTest, ABarlineNearTheEndIsFlushWithTheStaff) {
    // Five units short of the staff's width is near enough to the end for the column to be moved
    // onto it.
    const int barline = PutBarline(kWidth - 5, 129);
    const RecordingDC dc = Draw(barline);
    // The prefix stops after the first coordinate, so only the left edge is compared. Its comma
    // ends the number; without it 50 would also match 500.
    const std::string left = "Rectangle(" + std::to_string(geometry.m_nZoomWidth + geometry.m_nZoomLeft) + ",";
    EXPECT_EQ(dc.CountCalls(left), 1) << testing::PrintToString(dc.Calls());
    const int thick = PutBarline(kWidth - 5, 133);
    const int u = geometry.m_nZoomUnit;
    const RecordingDC both = Draw(thick);
    // Kind 133 spans six column positions, one unit apart. For the sixth to stand at the staff's
    // width the first must start five units before it: with a unit of 2, that is 10 to the left.
    const std::string start = "Rectangle(" + std::to_string(geometry.m_nZoomWidth - 5 * u + geometry.m_nZoomLeft) + ",";
    EXPECT_EQ(both.CountCalls(start), 1) << "the last of six columns ends the staff";
}

TEST_F(BarlineDrawingTest, NoDotsOnAOneLineStaff) {
    const int barline = PutBarline(500, 135);
    EXPECT_EQ(Dots(Draw(barline)), 2);
    // Only the geometry changes between the two draws, so the loss of the dots comes from the
    // one-line flag and not from the record.
    geometry.m_bOneLine = 1;
    EXPECT_EQ(Dots(Draw(barline)), 0);
}

TEST_F(BarlineDrawingTest, AnEndingNamesItsEndings) {
    const int barline = PutBarline(500, 129);
    // With kEndings at 1 and a count of 2 the text becomes "1. 2.".
    Set(barline, rec::barl::kEndings, 1);
    Set(barline, rec::barl::kEndingCount, 2);
    Set(barline, rec::barl::kMeasure.field, 4);
    options.measureNumberMode = 2;
    const RecordingDC dc = Draw(barline);
    EXPECT_EQ(TextsOf(dc), std::vector<std::string>{"\"1. 2.\")"}) << "no measure number under an ending";
    // Kind 129 alone draws one column, so the other two rectangles belong to the ending.
    EXPECT_EQ(dc.CountCalls("Rectangle("), 3) << "the column, the hook and the line";
}

TEST_F(BarlineDrawingTest, MeasureNumbersByMode) {
    const int near = PutBarline(10, 129);
    const int far = PutBarline(500, 129);
    Set(near, rec::barl::kMeasure.field, 5);
    Set(far, rec::barl::kMeasure.field, 6);
    struct Case {
        int mode;
        int offset;
        std::vector<std::string> nearText;
        std::vector<std::string> farText;
    };
    // Mode 0 writes no number, mode 1 only the one near the staff's start, mode 2 both. The offset
    // is added before the number is judged: with -5, measure 5 becomes 0 and is left out, while 6
    // becomes 1 and is written.
    const Case cases[] = {{0, 0, {}, {}},
                          {1, 0, {"\"5\")"}, {}},
                          {2, 0, {"\"5\")"}, {"\"6\")"}},
                          {2, 10, {"\"15\")"}, {"\"16\")"}},
                          {2, -5, {}, {"\"1\")"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " offset " << c.offset);
        options.measureNumberMode = c.mode;
        options.measureNumberOffset = c.offset;
        EXPECT_EQ(TextsOf(Draw(near)), c.nearText);
        EXPECT_EQ(TextsOf(Draw(far)), c.farText);
    }
}

// The middle staff of a system of three.
class BarlineGroupTest : public HandleFixture {
protected:
    void SetUp() override {
        HandleFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({3});
        MakeScore(3);
        // The score must stand on the middle staff before geometry.Init, which measures the staff
        // the score is on.
        ASSERT_TRUE(On(0, 0, 1));
        ASSERT_EQ(geometry.Init(score.get(), 0, nullptr), 1);
    }
    // The extent (top, bottom) of the first column drawn, relative to the staff.
    std::pair<int, int> Extent(int barline) {
        RecordingDC dc(RECT{0, 0, 3000, 3000});
        EXPECT_EQ(DrawBarline(score.get(), 0, &dc, barline, geometry, options), 1);
        const std::vector<std::string> columns = dc.CallsStartingWith("Rectangle(");
        // This pair cannot equal a real extent of the staff, so a barline that draws nothing fails
        // the comparisons with ownGroup.
        if (columns.empty()) return {-9999, -9999};
        const std::string& call = columns.front();
        // The logged call reads left, top, right, bottom. The three positions follow its commas,
        // and stoi stops at the next one: "Rectangle(50,6,52,50)" gives top 6 and bottom 50.
        const std::size_t a = call.find(',') + 1, b = call.find(',', a) + 1, c = call.find(',', b) + 1;
        return {std::stoi(call.substr(a)) - geometry.m_nZoomTop, std::stoi(call.substr(c)) - geometry.m_nZoomTop};
    }
    CStaffGeometry geometry;
    NotationDrawOptions options;
};

TEST_F(BarlineGroupTest, BarlinesStopAtTheEndsOfTheirGroupOnlyWhenAskedAndPastTheStaffStart) {
    CStaffTable(EmfCurrentStaffTable(data, 0)).SetGroupFlags(1, 0x7);  // one barline group of this staff alone
    const int inside = PutBarline(500, 129);
    const int start = PutBarline(geometry.m_nHeight / 2, 129);
    const std::pair<int, int> joined = Extent(inside);
    // Relative to the staff, a barline kept to its own group runs from the top line to one unit
    // past the zoomed height.
    const std::pair<int, int> ownGroup{0, geometry.m_nZoomHeight + geometry.m_nZoomUnit};
    // Without this difference the checks below would hold even if the option did nothing.
    ASSERT_NE(joined, ownGroup) << "a middle staff's barline reaches its neighbours";
    options.barlinesBreakAtGroups = true;
    EXPECT_EQ(Extent(inside), ownGroup);
    // The two barlines stand at different x, but Extent returns only top and bottom, so they can
    // be compared.
    EXPECT_EQ(Extent(start), joined) << "the barline at the staff's start still joins the system";
    options.barlinesBreakAtGroups = false;
    EXPECT_EQ(Extent(start), joined);
}

// System drawing draws a staff's records with the break between groups taken
// from the document options (bit 0x100 of word 38).
TEST_F(BarlineGroupTest, SystemDrawingBreaksBarlinesAtGroupsWhenTheDocumentSaysSo) {
    CStaffTable(EmfCurrentStaffTable(data, 0)).SetGroupFlags(1, 0x7);
    PutBarline(500, 129);
    const auto firstColumn = [&] {
        RecordingDC dc(RECT{0, 0, 3000, 3000});
        DrawStaffRecords(*score, 0, &dc, geometry);
        const std::vector<std::string> columns = dc.CallsStartingWith("Rectangle(");
        return columns.empty() ? std::string() : columns.front();
    };
    VovDocumentSettings& settings = DocumentSettings();
    // The settings are shared beyond this test, so they are copied here and put back before the
    // first ASSERT, which could otherwise leave the test with the bit still changed.
    const VovDocumentSettings saved = settings;
    // The bit is cleared and later set explicitly, so the result does not depend on its earlier
    // value; the other bits of the word stay as they were.
    settings.SetWord(38, static_cast<std::uint16_t>(settings.Word(38) & ~0x100));
    const std::string joined = firstColumn();
    settings.SetWord(38, static_cast<std::uint16_t>(settings.Word(38) | 0x100));
    const std::string broken = firstColumn();
    settings = saved;
    // An empty text means no column was drawn, and comparing it with a drawn one would pass for
    // the wrong reason.
    ASSERT_FALSE(joined.empty());
    EXPECT_NE(joined, broken);
}

TEST_F(BarlineGroupTest, ASelectedSystemDrawsItsBarlinesInMagenta) {
    const int barline = PutBarline(500, 129);
    const auto magenta = [&] {
        RecordingDC dc(RECT{0, 0, 3000, 3000});
        DrawBarline(score.get(), 0, &dc, barline, geometry, options);
        int n = 0;
        for (const std::string& call : dc.CallsStartingWith("SelectBrush(")) {
            // The match is added as 0 or 1, and either case of the hex digits is accepted.
            n += call.find("FF00FF") != std::string::npos || call.find("ff00ff") != std::string::npos;
        }
        return n;
    };
    options.barlineToolActive = true;
    // The tool's own colour must not be magenta, or the count after selecting would prove nothing.
    EXPECT_EQ(magenta(), 0);
    // The flag is set on the system level of the cursor row, not on the barline record, and is
    // or-ed in to keep the other flags.
    CursorRow(data, 0).LevelBytes(layout::kLevelSystem)[layout::system::kFlags] |= kBlockSelected;
    EXPECT_GT(magenta(), 0) << "over the barline tool's colour";
    options.text.colourMode = 2;
    EXPECT_EQ(magenta(), 0) << "the colour modes come first";
}

}  // namespace
}  // namespace lyr::test
