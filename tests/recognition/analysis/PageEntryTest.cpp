// The page entry on painted pages: two systems of two staves with single,
// double, final and repeat barlines, through the staff pass, the barline
// finder, the store passes and a recording localizer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/core/Progress.h"
#include "recognition/analysis/BarlineTables.h"
#include "recognition/analysis/PageStaveTable.h"
#include "tests/recognition/analysis/PageEntryFixture.h"

namespace lyr::test {
namespace {

constexpr int kLeft = 200;
constexpr int kRight = 1800;
constexpr int kSpacing = 20;
constexpr int kThickness = 2;
constexpr int kThin = 3;
constexpr int kThick = 10;

// A bar through all the staves of a system (top of the first to the bottom
// of the last).
struct SystemBars {
    PageSynth& page;
    int top;     // line 1 of the upper stave
    int bottom;  // one past line 5 of the lower stave
    int lowerTop;

    void Bar(int x, int width) const { page.Barline(x, top, bottom, width); }
    // Repeat dots in the middle spaces of both staves, centred at x.
    void Dots(int x) const {
        for (const int t : {top, lowerTop}) {
            page.Dot(x, t + 31, 9);
            page.Dot(x, t + 51, 9);
        }
    }
};

// The painted page: systems at rows 200 and 800, staves 200 rows apart.
void PaintTwoSystems(PageSynth& page) {
    for (const int top : {200, 400, 800, 1000}) page.Staff(StaffLayout{kLeft, kRight, top, kSpacing, kThickness});
    const SystemBars first{page, 200, 400 + 4 * kSpacing + kThickness, 400};
    const SystemBars second{page, 800, 1000 + 4 * kSpacing + kThickness, 1000};
    for (const SystemBars* s : {&first, &second}) s->Bar(kLeft, kThin);  // the opening lines

    first.Bar(600, kThin);                                   // single
    first.Bar(1000, kThick), first.Bar(1014, kThin);         // start repeat
    first.Dots(1026);
    first.Bar(1400, kThin), first.Bar(1408, kThick);         // end repeat
    first.Dots(1390);
    first.Bar(kRight - 18, kThin), first.Bar(kRight - kThick, kThick);  // final

    second.Bar(600, kThin), second.Bar(608, kThick), second.Bar(622, kThin);  // thin, thick, thin
    second.Dots(590);
    second.Dots(634);
    second.Bar(1000, kThin), second.Bar(1010, kThin);  // double
    second.Bar(1400, kThin);
    second.Bar(kRight - kThin, kThin);  // the end of the system
}

TEST_F(PageEntryTest, PaintedSystemsBecomeSystemsStavesBarlinesAndMeasures) {
    PageSynth page(2000, 1400);
    PaintTwoSystems(page);
    const auto dib = Dib(page);
    ASSERT_EQ(Recognize(dib), 1);
    EXPECT_TRUE(m_messages.Messages().empty());
    EXPECT_EQ(m_localizer.pages, 1);
    EXPECT_EQ(m_job.localizerOut, 7);

    const auto systems = Stored();
    ASSERT_EQ(systems.size(), 2u);
    for (const auto& staffs : systems) {
        ASSERT_EQ(staffs.size(), 2u);
        for (const StoredStaff& st : staffs) {
            SCOPED_TRACE(::testing::PrintToString(st.barlineKinds));
            EXPECT_EQ(st.rect.bottom - st.rect.top, 80) << "the staff type's size";
        }
    }
    const std::vector<int> firstKinds = {129, 129, 136, 137, 132};
    const std::vector<int> secondKinds = {129, 140, 131, 129, 129};
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(systems[0][static_cast<std::size_t>(k)].barlineKinds, firstKinds) << "staff " << k;
        EXPECT_EQ(systems[1][static_cast<std::size_t>(k)].barlineKinds, secondKinds) << "staff " << k;
    }
    // One anchor per barline and staff.
    std::vector<int> ids;
    for (const auto& staffs : systems) {
        for (const StoredStaff& st : staffs) {
            ids.insert(ids.end(), st.anchorIds.begin(), st.anchorIds.end());
            for (int m : st.measures) std::printf("%d ", m);
            std::printf("\n");
        }
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(ids.size(), 2 * (firstKinds.size() + secondKinds.size()));
    EXPECT_GT(ids.front(), 0);
    for (const LocatedBox& b : m_localizer.located) std::printf("%d %d %d %d\n", b.stave, b.kind, b.box.left, b.box.right);
}

}  // namespace
}  // namespace lyr::test
