// Pairing two neighbouring strokes of a box list into one two-stroke sign,
// on painted strokes well away from the stave (line spacing 20).

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "recognition/notes/BoxLists.h"
#include "store/records/Rect16.h"
#include "tests/recognition/localizer/ZoneFixture.h"

namespace lyr::test {
namespace {

struct StrokePairCase {
    const char* name;
    CShortRect left;         // painted and listed
    CShortRect right;        // painted
    CShortRect rightListed;  // what the list saw of the right stroke
    int answer;
    int flagsAdded;          // to the kind word on success
    int pairBottom;
};

class PairStrokesTest : public ZoneFixture {
protected:
    static CShortRect Rect(int l, int t, int r, int b) {
        CShortRect box{};
        box.Set(l, t, r, b);
        return box;
    }
    // A box list of the given entries, the last one current.
    static std::vector<std::int16_t> List(std::initializer_list<CShortRect> entries) {
        std::vector<std::int16_t> list = {4, 0, 0, 4};
        for (const CShortRect& e : entries) list.insert(list.end(), {e.left, e.top, e.right, e.bottom});
        list[0] = static_cast<std::int16_t>(list.size());
        list[3] = static_cast<std::int16_t>(list.size() - 4);
        return list;
    }
    const PageStaveEntry m_stave = Stave(100, 1100, 600);
};

TEST_F(PairStrokesTest, SharpNaturalAndBrokenStrokes) {
    const StrokePairCase cases[] = {
        // the left stroke lower: a sharp's pair
        {"sharp", Rect(400, 110, 403, 180), Rect(412, 100, 415, 170), Rect(412, 100, 415, 170), 1, 0x8000, 170},
        // the right stroke lower, overlapping by a space and a half: a natural's
        {"natural", Rect(400, 100, 403, 160), Rect(412, 130, 415, 190), Rect(412, 130, 415, 190), 1, 0x800, 190},
        // the list saw only the natural's upper part: its column is followed down
        {"broken", Rect(400, 100, 403, 160), Rect(412, 130, 415, 190), Rect(412, 130, 415, 150), 1, 0x800, 190},
        // more than two spaces apart: no pair
        {"apart", Rect(360, 110, 363, 180), Rect(412, 100, 415, 170), Rect(412, 100, 415, 170), 0, 0, 170},
        // side by side at the same height: neither test holds
        {"level", Rect(400, 100, 403, 170), Rect(412, 100, 415, 170), Rect(412, 100, 415, 170), 0, 0, 170},
    };
    for (const StrokePairCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_page.FillRect(0, 0, kWidth, kHeight, false);
        m_page.FillRect(c.left.left, c.left.top, c.left.right, c.left.bottom);
        m_page.FillRect(c.right.left, c.right.top, c.right.right, c.right.bottom);
        Publish();
        std::vector<std::int16_t> list = List({c.left, c.rightListed});
        const std::vector<std::int16_t> before = list;
        int points[4] = {c.rightListed.left, c.rightListed.top, c.rightListed.right, c.rightListed.bottom};
        int kind = 4;
        EXPECT_EQ(PairStrokes(Runs(), points, kind, list.data(), m_stave, m_buffers[4]), c.answer);
        EXPECT_EQ(kind, 4 + c.flagsAdded);
        EXPECT_EQ(points[3], c.pairBottom);
        if (!c.answer) {
            EXPECT_EQ(list, before);
            continue;
        }
        EXPECT_EQ(points[0], c.left.left);
        EXPECT_EQ(points[2], c.right.right);
        // Both entries carry the kind code; unmarking gives them back.
        EXPECT_EQ(list[4 + 2], 3 + 4 * 256);
        EXPECT_EQ(list[8 + 2], 3 + 4 * 256);
        EXPECT_LT(list[4 + 1], 0);
        EXPECT_LT(list[8 + 3], 0);
        list[3] = list[0];  // the walk starts before the current entry: take both
        BoxListUnmarkPairs(list.data(), 10, c.right.left, false, nullptr, nullptr);
        list[3] = before[3];
        EXPECT_EQ(list, before);
    }
}

TEST_F(PairStrokesTest, AMarkedStrokeIsNotPairedAgain) {
    m_page.FillRect(388, 110, 391, 180);
    m_page.FillRect(400, 110, 403, 180);
    m_page.FillRect(412, 100, 415, 170);
    Publish();
    // The nearer stroke already belongs to a pair; the one behind it lies
    // too far from the current stroke for either test.
    std::vector<std::int16_t> list = List({Rect(388, 110, 391, 180), Rect(400, -110, 403 - 400 + 4 * 256, -180),
                                           Rect(412, 100, 415, 170)});
    const std::vector<std::int16_t> before = list;
    int points[4] = {412, 100, 415, 170};
    int kind = 4;
    EXPECT_EQ(PairStrokes(Runs(), points, kind, list.data(), m_stave, m_buffers[4]), 0);
    EXPECT_EQ(list, before);
}

}  // namespace
}  // namespace lyr::test
