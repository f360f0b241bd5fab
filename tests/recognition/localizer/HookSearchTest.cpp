// Hooks at the free end of an unbeamed stem up, painted on a staff of H = 80:
// traced flags counted up to six, short or narrow strokes refused, and the
// Hymnal band count.

#include <gtest/gtest.h>

#include <vector>

#include "recognition/notes/HookSearch.h"
#include "recognition/notes/ProfileShapes.h"
#include "tests/recognition/localizer/StemFixture.h"

namespace lyr::test {
namespace {

class HookSearchTest : public StemFixture {
protected:
    static constexpr int kStemLeft = 500, kStemTop = 100, kStemBottom = 420;
    static constexpr RECT kStem{kStemLeft, kStemTop, kStemLeft + 3, kStemBottom};

    // A flag from row `top`: eight rows joined to the stem, widening by two
    // pixels a row (to `reach` at most), then a stroke `width` wide drifting
    // right for `tail` rows, apart from the stem.
    void Flag(int top, int tail, int reach = 15, int width = 8) {
        const int x0 = kStemLeft + 3;
        for (int k = 0; k < 8; ++k) m_page.FillRect(x0, top + k, x0 + std::min(2 * k, reach - 1), top + k + 1);
        for (int r = 0; r < tail; ++r) {
            const int left = x0 + 5 + r / 2;
            m_page.FillRect(left, top + 8 + r, left + width, top + 9 + r);
        }
    }
    int Count(RECT& hooks) {
        m_page.Stem(kStemLeft, kStemTop, kStemBottom, 3);
        Ready(false);
        return CountHooks(kStem, 1, hooks, Params());
    }
};

TEST_F(HookSearchTest, FlagsAreCountedUpToSix) {
    struct Case {
        const char* what;
        int flags, tail, reach, width;
        int hooks;
    } cases[] = {
        {"no ink beside the stem", 0, 0, 15, 8, 0},
        {"one flag", 1, 28, 15, 8, 1},
        {"two flags", 2, 28, 15, 8, 2},
        {"seven flags", 7, 28, 15, 8, 6},
        {"a stroke shorter than a fifth of H", 1, 6, 15, 8, 0},
        {"a stroke reaching less than an eighth of H", 1, 28, 5, 2, 0},
    };
    for (const Case& c : cases) {
        m_page.FillRect(0, 0, kWidth, kHeight, false);
        for (int f = 0; f < c.flags; ++f) Flag(kStemTop + 40 * f, c.tail, c.reach, c.width);
        RECT hooks{1, 2, 3, 4};
        EXPECT_EQ(Count(hooks), c.hooks) << c.what;
        if (c.hooks == 0) {
            EXPECT_EQ(hooks, (RECT{1, 2, 3, 4})) << c.what << ": the box is left alone";
        } else {
            EXPECT_EQ(hooks.left, kStemLeft + 3) << c.what;
            EXPECT_GE(hooks.right - hooks.left, 10) << c.what;
            EXPECT_GE(hooks.top, kStemTop) << c.what;
        }
    }
}

TEST(HookPeakTest, APeakFallingByMoreThanHalfInOneRowIsRefused) {
    struct Case {
        std::vector<int> profile;
        int peak;
        int up;
        bool steep;
    } cases[] = {
        {{1, 2, 4, 7, 10, 12, 1, 1}, 5, 1, true},   // falls gently toward the free end
        {{1, 1, 2, 10, 12, 12, 1, 1}, 5, 1, false}, // 10 to 2 in one row
        {{1, 1, 12, 12, 10, 2, 1, 1}, 3, 0, false}, // the same toward a stem down's free end
        {{1, 1, 12, 11, 9, 6, 1, 1}, 2, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSteepPeak(c.peak, static_cast<int>(c.profile.size()), c.profile.data(), c.up), c.steep)
            << c.peak;

    std::vector<int> p{1, 1, 3, 6, 9, 4, 2, 1, 1, 5, 8};
    EXPECT_EQ(ProfileIndexOf(p.data(), 9), 4);
    EXPECT_EQ(ProfileFlatLength(p.data(), 11), 1);
    EXPECT_EQ(ProfileFlatLength(std::vector<int>{4, 4, 4}.data(), 3), 2);
    int end = static_cast<int>(p.size());
    EXPECT_EQ(FindProfilePeak(p.data(), 1, end), 4);
    EXPECT_EQ(end, 8) << "the descent stops where the next rise begins";
    end = 3;
    EXPECT_EQ(FindProfilePeak(p.data(), 3, end), -1);
}

TEST_F(HookSearchTest, HymnalBandsCountByTheirHeight) {
    struct Case {
        int rows;
        int hooks;
    } cases[] = {{10, 0}, {20, 1}, {40, 2}};  // H / 8, H / 4, H / 2
    for (const Case& c : cases) {
        m_page.FillRect(0, 0, kWidth, kHeight, false);
        m_page.FillRect(kStemLeft + 3, 120, kStemLeft + 15, 120 + c.rows);
        m_page.Stem(kStemLeft, kStemTop, kStemBottom, 3);
        Ready(false);
        RECT hooks{};
        EXPECT_EQ(CountHooksHymnal(kStem, 1, hooks, Params()), c.hooks) << c.rows;
        if (c.hooks > 0) {
            EXPECT_EQ(hooks, (RECT{kStemLeft + 3, 120, kStemLeft + 3 + 23, 120 + c.rows})) << c.rows;
        }
    }
}

}  // namespace
}  // namespace lyr::test
