/*
 * Paints small two-stave pages and checks how a vertical run of ink in the free gap between the
 * staves is classified: thin, thick, short or other bar, or nothing. Each case paints a page,
 * builds a column profile of the gap, cuts it into segments and classifies the one at a given
 * column. The connection test, which looks at the ink beside a bar, is also run directly. The
 * profile, segment list and stave table are shared fixture state, so a page must be painted before
 * anything is classified.
 */
#include <functional>
#include <vector>

#include "recognition/analysis/GapSegments.h"
#include "tests/recognition/analysis/BarlineFixture.h"

namespace lyr {
namespace {

using test::BarlineTest;
using test::PageSynth;
using test::StaffLayout;

// A system of two staves at 300 dpi (S = 20, T = 10): the free gap between
// them runs from row 184 (line 5 of the upper stave + u) to 276 (line 1 of
// the lower stave − u), 92 rows.
const StaffLayout kUpper{200, 680, 100, 20, 2};
const StaffLayout kLower{200, 680, 280, 20, 2};
// With u = 4 these are 100 + 4 * 20 + 4 = 184 and 280 - 4 = 276. The bottom row is exclusive,
// which gives the 92 rows. They must be worked out again if either stave moves or its spacing
// changes.
constexpr int kGapTop = 184;
constexpr int kGapBottom = 276;

class GapSegmentsTest : public BarlineTest {
protected:
    // The tables are reset first, so a test can paint several pages in turn and the lower stave is
    // entry 1 each time. The callback draws after the staves, over their lines.
    void Paint(const std::function<void(PageSynth&)>& paint) {
        ResetTables();
        PageSynth page(700, 400);
        AddStave(page, kUpper);
        AddStave(page, kLower, true);
        paint(page);
        Use(page);
        AnalysisStaveTable().m_nCurrent = 1;  // the lower stave of the gap
    }

    // The gap's segment list at the threshold and the class of the segment at x.
    int Classify(int x, BarlineRecord& record, int threshold = 8) {
        const CShortRect box = PageBox(kUpper.left, kGapTop, kUpper.right, kGapBottom);
        ColumnProfile(box, m_profile, CurrentAnalysisPage());
        FindProfileSegments(threshold, box, m_profile, m_list);
        // Index 0 stands for no segment at that column.
        const int j = SegmentAt(m_list, x);
        EXPECT_NE(j, 0) << "no segment at " << x;
        return ClassifyGapSegment(AnalysisStaveTable(), m_list, j, kLower.spacing, record, m_profile, CurrentAnalysisPage());
    }

    // Runs the connection test alone on columns left to right (exclusive) of the gap, without
    // building a segment list.
    int Connection(int left, int right) {
        return TestStaveConnection(AnalysisStaveTable().m_aEntries[1], PageBox(left, kGapTop, right, kGapBottom),
                                   kLower.spacing, m_profile, CurrentAnalysisPage());
    }

    // Holds the list of the last Classify call, so a test can still look up the segment's end
    // afterwards.
    BarSegmentList m_list;
};

TEST_F(GapSegmentsTest, ClassesOfGapSegments) {
    const auto bar = [](int top, int bottom, int width) {
        // Captured by value, because the returned closure is called after the arguments of bar
        // have gone.
        return [=](PageSynth& p) { p.Barline(500, top, bottom, width); };
    };
    // The limits follow from u = 4 and 92 rows: thin up to 8 columns, thick up to 4 + 16 = 20,
    // spanning above 69 rows, too short below 57.5. Only ink inside the gap counts: a bar from 100
    // to 253 fills rows 184 to 252, which is 69. The bar from 210 to 280 has 66 rows there, so its
    // bottom is 184 + 66 = 250, although its ink reaches the lower stave.
    const struct {
        const char* name;
        std::function<void(PageSynth&)> paint;
        int kind;
        int bottom;  // of the record: the gap's top plus the longest column
    } cases[] = {
        {"a hairline barline", bar(100, 362, 1), kGapThinBar, kGapBottom},
        {"thin up to 2u", bar(100, 362, 8), kGapThinBar, kGapBottom},
        {"thick from 2u + 1", bar(100, 362, 9), kGapThickBar, kGapBottom},
        {"thick up to max(u, 3) + 4u", bar(100, 362, 20), kGapThickBar, kGapBottom},
        {"too wide", bar(100, 362, 30), kGapNone, 0},
        {"a narrow bar over less than 3/4 of the gap", bar(100, 250, 3), kGapShortBar, 250},
        {"exactly 3/4 of the gap (69 of 92) is not spanning", bar(100, 253, 3), kGapShortBar, 253},
        {"one row more spans", bar(100, 254, 3), kGapThinBar, 254},
        {"too short (dpi > 192: below 5/8 of the gap)", bar(200, 240, 3), kGapNone, 0},
        {"a solid block", [](PageSynth& p) { p.FillRect(500, 184, 525, 244); }, kGapOther, 244},
        // An ending's bracket hangs its hook between the staves.
        {"a short bar touching neither stave", bar(200, 266, 3), kGapNone, 0},
        {"a short bar touching the lower stave only", bar(210, 280, 3), kGapShortBar, 250},
    };
    for (const auto& c : cases) {
        Paint(c.paint);
        // The record starts with the whole gap as its rows, so a shorter bottom such as 250 must
        // have been written by the classifier.
        BarlineRecord r{0, kGapTop, 0, kGapBottom, 0};
        EXPECT_EQ(Classify(500, r), c.kind) << c.name;
        if (c.kind != kGapNone) {
            EXPECT_EQ(r.m_nLeft, 500) << c.name;
            EXPECT_EQ(r.m_nTop, kGapTop) << c.name;
            EXPECT_EQ(r.m_nRight, m_list.End(SegmentAt(m_list, 500))) << c.name;
            EXPECT_EQ(r.m_nBottom, c.bottom) << c.name;
        } else {
            EXPECT_EQ(r, (BarlineRecord{0, kGapTop, 0, kGapBottom, 0})) << c.name << ": the record stays";
        }
    }
}

TEST_F(GapSegmentsTest, ASegmentTouchingItsNeighbourSkipsTheConnectionTest) {
    // A barline with a notehead beside it in the gap does not connect the
    // staves; at a segment threshold of 40 the head is no segment itself.
    const auto withHead = [](PageSynth& p) {
        p.Barline(500, 100, 362, 3);
        p.FilledHead(490, 230, 20);
    };
    Paint(withHead);
    // The window takes S / 2 = 10 columns on each side of the bar, which covers columns 500 to
    // 502.
    EXPECT_EQ(Connection(490, 513), 0);
    BarlineRecord r{};
    EXPECT_EQ(Classify(501, r, 40), kGapNone);

    // Another bar 2 columns to the right: classified without the test.
    Paint([&](PageSynth& p) {
        withHead(p);
        // Columns 503 and 504 stay white between the two bars.
        p.Barline(505, 100, 362, 2);
    });
    EXPECT_EQ(Classify(501, r, 40), kGapThinBar);
    // 3 columns away the test applies again.
    Paint([&](PageSynth& p) {
        withHead(p);
        // Now columns 503 to 505 are white, one more than before.
        p.Barline(506, 100, 362, 2);
    });
    EXPECT_EQ(Classify(501, r, 40), kGapNone);
}

TEST_F(GapSegmentsTest, StaveConnections) {
    const struct {
        const char* name;
        std::function<void(PageSynth&)> paint;
        int left;
        int right;
        int result;
    } cases[] = {
        {"a bar across the gap", [](PageSynth& p) { p.Barline(500, 100, 362, 3); }, 490, 513, 1},
        {"a bar over the gap's upper half only", [](PageSynth& p) { p.Barline(500, 100, 230, 3); }, 490, 513, 0},
        {"a bar with a head on one side",
         [](PageSynth& p) {
             p.Barline(500, 100, 362, 3);
             p.FilledHead(490, 230, 20);
         },
         490, 513, 0},
        {"the same at the stave's right end",
         [](PageSynth& p) {
             // The previous case moved 176 columns to the right. The window now runs past the
             // stave's end at 680, and the same head no longer breaks the connection.
             p.Barline(676, 100, 362, 3);
             p.FilledHead(666, 230, 20);
         },
         666, 689, 1},
        {"a bar between dark blocks",
         [](PageSynth& p) {
             p.Barline(500, 100, 362, 3);
             p.FillRect(480, 190, 500, 230);
             p.FillRect(503, 200, 520, 230);
         },
         490, 513, -1},
    };
    for (const auto& c : cases) {
        Paint(c.paint);
        EXPECT_EQ(Connection(c.left, c.right), c.result) << c.name;
    }
}

// Keeps each box it is asked about and gives a preset answer, where 1 reports a solid shape.
class RecordingShapeTest final : public SolidShapeTest {
public:
    std::uint8_t BoxHoldsSolidShape(const AnalysisPage&, const CShortRect& box) override {
        m_boxes.push_back(box);
        return m_nAnswer;
    }
    std::uint8_t m_nAnswer = 1;
    std::vector<CShortRect> m_boxes;
};

TEST_F(GapSegmentsTest, TheInstalledShapeTestRejectsSolidShapes) {
    Paint([](PageSynth& p) { p.Barline(500, 100, 362, 3); });
    RecordingShapeTest shapes;
    InstallSolidShapeTest(&shapes);
    BarlineRecord r{};
    EXPECT_EQ(Classify(501, r), kGapNone);
    ASSERT_EQ(shapes.m_boxes.size(), 1u);
    CShortRect window{};
    window.Set(490, kGapTop, 513, kGapBottom);  // S / 2 beside the segment, over the free gap
    EXPECT_EQ(shapes.m_boxes[0], window);

    shapes.m_nAnswer = 0;
    // The page is the same; only the answer has changed, so the earlier rejection came from the
    // shape test alone.
    EXPECT_EQ(Classify(501, r), kGapThinBar);
    InstallSolidShapeTest(nullptr);
    EXPECT_EQ(BoxHoldsSolidShape(CurrentAnalysisPage(), window), 0) << "the default finds no solid shapes";
}

TEST_F(GapSegmentsTest, TheGapNeedsAStaveAbove) {
    Paint([](PageSynth& p) { p.Barline(500, 100, 362, 3); });
    const CShortRect box = PageBox(kUpper.left, kGapTop, kUpper.right, kGapBottom);
    ColumnProfile(box, m_profile, CurrentAnalysisPage());
    FindProfileSegments(8, box, m_profile, m_list);
    BarlineRecord r{};
    // Stave 0 is the upper one and has no gap above it, so the bar that counts as thin for stave 1
    // is refused here.
    AnalysisStaveTable().m_nCurrent = 0;
    EXPECT_EQ(ClassifyGapSegment(AnalysisStaveTable(), m_list, kFirstSegment, 20, r, m_profile, CurrentAnalysisPage()), kGapNone);
    AnalysisStaveTable().m_nCurrent = 1;
    EXPECT_EQ(ClassifyGapSegment(AnalysisStaveTable(), m_list, kFirstSegment, 20, r, m_profile, CurrentAnalysisPage()), kGapThinBar);
}

}  // namespace
}  // namespace lyr
