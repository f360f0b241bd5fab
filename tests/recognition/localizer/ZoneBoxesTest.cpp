// The box operations on measure zones: bands of black rows, staff lines
// against symbols, and the rectangle-list bookkeeping. A painted stave of
// spacing 20 with line 1 at row 300 (U = 4 at 300 dpi).

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "recognition/notes/ShortLists.h"
#include "recognition/notes/ZoneBoxes.h"
#include "store/records/Rect16.h"
#include "tests/recognition/localizer/ZoneFixture.h"
#include "tests/recognition/support/PageSynth.h"

namespace lyr::test {
namespace {

CShortRect Box(int l, int t, int r, int b) {
    CShortRect box{};
    box.Set(l, t, r, b);
    return box;
}

// Builds the word list that the rectangle functions work on. Both leading words start at 4, the
// same empty state MakeTransferBuffers gives the driver's buffers, and must be set before the
// first insertion. The capacity counts 16-bit words, not rectangles. Insertion orders the boxes by
// left edge, so a test may name them in any order but must expect them sorted.
std::vector<std::uint16_t> Rects(std::initializer_list<CShortRect> rects, int capacity = 64) {
    std::vector<std::uint16_t> list(capacity, 0);
    list[0] = list[1] = 4;
    for (const CShortRect& r : rects) InsertSortedRect(r, list.data(), capacity);
    return list;
}

// Reads the list back as plain boxes, so that a comparison covers the number of entries and their
// order as well as their edges.
std::vector<CShortRect> Entries(const std::vector<std::uint16_t>& list) {
    std::vector<CShortRect> out;
    for (int i = 0; i < ListEntries(list.data()); ++i) out.push_back(ListRect(list.data(), i));
    return out;
}

class ZoneBoxesTest : public ZoneFixture {
protected:
    // Left, right, top and spacing must agree with m_stave below: the paint puts ink on the page,
    // the entry tells the functions where the lines are.
    void PaintStaff() { m_page.Staff({100, 1100, 300, 20, 2, 0}); }
    const PageStaveEntry m_stave = Stave(100, 1100, 300);
};

TEST_F(ZoneBoxesTest, StaffLinesAgainstSymbols) {
    PaintStaff();
    m_page.FilledHead(515, 330, 20);   // a head in the second space
    m_page.Stem(600, 280, 400, 2);     // a stem across the stave
    m_page.FillRect(700, 400, 730, 402);  // a ledger line below the stave
    Publish();
    // A box without any ink also counts as only lines, so a true result does not prove that a line
    // is there. The ledger line passes although it lies 20 rows below the bottom line at 380.
    const struct {
        const char* name;
        CShortRect box;
        bool onlyLines;
    } cases[] = {
        {"bare lines", Box(400, 290, 440, 390), true},
        {"a head", Box(495, 290, 535, 390), false},
        {"a stem", Box(580, 290, 620, 390), false},
        {"a ledger line", Box(690, 392, 740, 410), true},
        {"empty", Box(400, 150, 440, 200), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsOnlyStaffLines(Runs(), c.box, m_buffers[4], m_stave), c.onlyLines);
    }
}

TEST_F(ZoneBoxesTest, SymbolBandsOfAZoneTopFirst) {
    PaintStaff();
    m_page.FillRect(350, 120, 450, 122);  // a thin line: passed over
    m_page.FillRect(500, 200, 530, 230);  // a symbol above the stave
    m_page.FillRect(500, 460, 530, 490);  // one far below the stave
    Publish();
    // Each call consumes one band by moving zone.top to the band's end. A result of 0 therefore
    // does not mean the zone is finished: the thin line gives 0 with the top at 122, and the next
    // call still finds the symbol. The zone is used up once its top equals its bottom.
    CShortRect zone = Box(300, 100, 900, 290);
    CShortRect box{};
    EXPECT_EQ(NextSymbolBand(Runs(), false, zone, box, m_buffers[4], m_stave), 0);
    EXPECT_EQ(zone.top, 122);
    ASSERT_EQ(NextSymbolBand(Runs(), false, zone, box, m_buffers[4], m_stave), 1);
    // Grown sideways by U/2 until no ink touches its edges.
    EXPECT_EQ(box, Box(498, 200, 532, 230));
    EXPECT_EQ(zone.top, 230);
    EXPECT_EQ(NextSymbolBand(Runs(), false, zone, box, m_buffers[4], m_stave), 0);
    EXPECT_EQ(zone.top, zone.bottom);

    CShortRect below = Box(300, 390, 900, 600);
    // The refused band is consumed all the same, so the top moves on to 490. In the zone above the
    // stave, with the flag false, a band starting 78 rows below the zone's top (122 to 200) was
    // taken.
    EXPECT_EQ(NextSymbolBand(Runs(), true, below, box, m_buffers[4], m_stave), 0);  // starts 70 rows down
    EXPECT_EQ(below.top, 490);
}

TEST_F(ZoneBoxesTest, CollectsTheSymbolsOfAZone) {
    PaintStaff();
    m_page.FillRect(400, 200, 440, 220);
    m_page.FillRect(350, 150, 370, 153);  // three rows: not a symbol
    m_page.FillRect(600, 240, 630, 270);
    Publish();
    std::vector<std::uint16_t> list = Rects({});
    // The two symbols share no rows (200 to 220 and 240 to 270), so each forms a band of its own.
    // Their boxes carry the same two columns of growth on either side as in the test before.
    EXPECT_EQ(CollectZoneBoxes(Runs(), Box(300, 100, 900, 290), list.data(), 64, m_buffers[4], m_stave), 2);
    EXPECT_EQ(Entries(list), (std::vector<CShortRect>{Box(398, 200, 442, 220), Box(598, 240, 632, 270)}));
}

// Two boxes join when the gap between them is small and their tops nearly level. With the last
// argument 10 a gap of 6 columns passes and one of 80 does not; the tops may differ by (10 + 2)/4
// = 3 rows, so 2 passes and 5 fails.
TEST(ZoneRectListsTest, MergeNeighbours) {
    const CShortRect a = Box(100, 100, 120, 140);
    const CShortRect near = Box(126, 102, 140, 150);  // 6 right, 2 lower
    const CShortRect low = Box(126, 105, 140, 150);   // 5 lower: not within (10 + 2)/4
    const CShortRect far = Box(200, 100, 220, 140);
    // The exclusion box lies within the second box's columns, not in the gap from 120 to 126, and
    // still prevents the join. The stop box ends at column 110, inside the first box.
    const struct {
        const char* name;
        CShortRect second;
        std::vector<CShortRect> exclusion;
        CShortRect stop;
        int joins;
    } cases[] = {
        {"joined", near, {}, Box(0, 0, 1000, 1000), 1},
        {"too low", low, {}, Box(0, 0, 1000, 1000), 0},
        {"too far", far, {}, Box(0, 0, 1000, 1000), 0},
        {"excluded", near, {Box(130, 90, 132, 110)}, Box(0, 0, 1000, 1000), 0},
        {"past the stop box", near, {}, Box(0, 0, 110, 1000), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint16_t> list = Rects({a, c.second});
        std::vector<std::uint16_t> exclusion = Rects({});
        for (const CShortRect& e : c.exclusion) InsertSortedRect(e, exclusion.data(), 64);
        EXPECT_EQ(MergeNeighbourRects(list.data(), exclusion.data(), c.stop, 10), c.joins);
        // A join leaves one entry, the union of both boxes; a refused pair must stay in the list
        // unchanged.
        if (c.joins) EXPECT_EQ(Entries(list), (std::vector<CShortRect>{Box(100, 100, 140, 150)}));
        else EXPECT_EQ(Entries(list), (std::vector<CShortRect>{a, c.second}));
    }
}

TEST(ZoneRectListsTest, StepOverAStaffLine) {
    const std::int16_t line[] = {0, 30, 40, 40, 28, 0};
    const std::int16_t beam[] = {0, 30, 30, 30, 0, 0};
    // From index 1 the inked rows 30, 40, 40, 28 include a full 40, so the result is the first
    // index after them, 5. Where no line is recognised the start index comes back, as for the beam
    // and for a start on an empty row.
    EXPECT_EQ(StepOverStaffLine(line, 6, 1, 40), 5);
    EXPECT_EQ(StepOverStaffLine(line, 4, 1, 40), 4);  // stops at the profile's end
    EXPECT_EQ(StepOverStaffLine(beam, 6, 1, 40), 1);  // no full row: not a line
    EXPECT_EQ(StepOverStaffLine(line, 6, 0, 40), 0);
}

TEST(ZoneRectListsTest, CutAndClipZones) {
    // A box in the lower half ends the zone, one in the upper half starts it.
    std::vector<std::uint16_t> boxes = Rects({Box(150, 250, 170, 270), Box(200, 110, 220, 130), Box(50, 120, 120, 140)});
    // Both cuts keep five rows clear of the box: the bottom becomes 250 - 5 = 245 and the top 130
    // + 5 = 135. Had the box reaching out on the left been used, the top would be 140 + 5 = 145.
    // Only the part cut off below goes into the second list, not the rows above 135.
    std::vector<std::uint16_t> cut = Rects({});
    CShortRect zone = Box(100, 100, 300, 300);
    EXPECT_EQ(CutZoneAroundBoxes(zone, 40, boxes.data(), cut.data(), 64), 1);
    EXPECT_EQ(zone, Box(100, 135, 300, 245));  // the box reaching out of the zone is not used
    EXPECT_EQ(Entries(cut), (std::vector<CShortRect>{Box(100, 245, 300, 300)}));

    // A box that fills the zone leaves nothing of it, which the result 0 reports.
    std::vector<std::uint16_t> filling = Rects({Box(100, 100, 300, 300)});
    CShortRect full = Box(100, 100, 300, 300);
    EXPECT_EQ(CutZoneAroundBoxes(full, 40, filling.data(), cut.data(), 64), 0);

    // Unlike the cut above, clipping works with a box that reaches out of the zone, and it keeps
    // no margin: the zone ends exactly at the box's top, 200, or starts at its bottom, 120. The
    // last box crosses the zone's top row too, but shares no columns with it.
    const struct {
        const char* name;
        CShortRect box;
        int clipped;
        CShortRect zone;
    } clips[] = {
        {"below", Box(150, 200, 170, 350), 1, Box(100, 100, 300, 200)},
        {"over the top", Box(150, 50, 170, 120), 1, Box(100, 120, 300, 300)},
        {"apart", Box(400, 50, 420, 120), 0, Box(100, 100, 300, 300)},
    };
    for (const auto& c : clips) {
        SCOPED_TRACE(c.name);
        CShortRect z = Box(100, 100, 300, 300);
        std::vector<std::uint16_t> list = Rects({c.box});
        EXPECT_EQ(ClipZoneAtBox(z, list.data()), c.clipped);
        EXPECT_EQ(z, c.zone);
    }
}

TEST(ZoneRectListsTest, CommonTopAndAddedBottom) {
    std::vector<std::uint16_t> list = Rects({Box(10, 50, 20, 60), Box(30, 55, 40, 65)});
    const std::vector<std::uint16_t> other = Rects({Box(15, 0, 25, 5)});
    // Boxes already in the list get the top 40 and keep their bottoms; added ones get the bottom
    // 90 and keep their own top, here 0. The addition is sorted in by its left edge, 15, between
    // 10 and 30.
    SetRectsTopAndAdd(list.data(), 64, 40, other.data(), 90);
    EXPECT_EQ(Entries(list),
              (std::vector<CShortRect>{Box(10, 40, 20, 60), Box(15, 0, 25, 90), Box(30, 40, 40, 65)}));
    // A full list takes no more.
    std::vector<std::uint16_t> small = Rects({Box(10, 50, 20, 60)}, 8);
    // Eight words hold the four leading ones and a single box, so the addition is dropped, while
    // the box already there still gets its new top.
    SetRectsTopAndAdd(small.data(), 8, 40, other.data(), 90);
    EXPECT_EQ(Entries(small), (std::vector<CShortRect>{Box(10, 40, 20, 60)}));
}

}  // namespace
}  // namespace lyr::test
