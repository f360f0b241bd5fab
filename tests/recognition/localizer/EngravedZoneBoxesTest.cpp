// The staff-line test on engraved pages, with the staves where LilyPond put
// them: every engraved stem is more than staff lines, and the stretch of a
// staff between its left end and its clef is nothing but staff lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/RunImageBuild.h"
#include "recognition/notes/ZoneBoxes.h"
#include "store/blocks/PageScale.h"
#include "store/records/Rect16.h"
#include "tests/recognition/localizer/EngravingTruth.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

// Checks IsOnlyStaffLines on real engraved pages, using LilyPond's own staff positions instead of
// staves found by page analysis. TruthStave turns one staff read from the truth file into the
// PageStaveEntry the check expects. The fixture saves and restores the global page scale and
// header. The test loads a page, builds the global run images from its bits, and then asks about
// one box per stem and one box at each staff's start. The run images must exist before the first
// question is asked.
PageStaveEntry TruthStave(const EngravedStave& s) {
    PageStaveEntry e;
    e.m_nLeftX = static_cast<int>(std::lround(s.left));
    e.m_nRightX = static_cast<int>(std::lround(s.right));
    // Four spaces lie between the outer lines, so lines at 300 and 380 give a spacing of 20.
    e.m_nSpacing = static_cast<int>(std::lround((s.lines[4] - s.lines[0]) / 4));
    e.m_nPlainColumnBlack = 5 * 3;
    e.m_nSamples = 3;
    for (int i = 0; i < 3; ++i) {
        // Samples sit at the left end, the middle and the right end, all with the same line rows,
        // so the staff counts as level. Integer halving can leave the last one a pixel short: from
        // 100 to 2301 they fall at 100, 1200 and 2300.
        e.m_aSamples[i].m_nX = e.m_nLeftX + (e.m_nRightX - e.m_nLeftX) / 2 * i;
        for (int line = 0; line < 5; ++line) e.m_aSamples[i].m_aY[line] = static_cast<int>(std::lround(s.lines[line]));
    }
    return e;
}

class EngravedZoneBoxesTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        m_savedScale = EmfPageScale();
        m_savedPage = AnalysisPageHeader();
        // The truth files are in 300-dpi pixels, so the scale has to match them.
        EmfSetPageResolution(300);
    }
    void TearDown() override {
        // Both run images are global and were filled by the test body, so they are released here,
        // even after a failed assertion.
        FreeRunImage(RowRunImage());
        FreeRunImage(ColumnRunImage());
        EmfPageScale() = m_savedScale;
        AnalysisPageHeader() = m_savedPage;
    }

private:
    PageScale m_savedScale;
    PageHeader m_savedPage;
};

TEST_P(EngravedZoneBoxesTest, StemsAreMoreThanStaffLines) {
    const std::string name = GetParam();
    const std::vector<EngravedStave> staves = ReadEngraving(name);
    ASSERT_FALSE(staves.empty());
    ImageObject page = LoadEngravedPage(name + ".tif");
    ASSERT_TRUE(page.m_pBits);
    const int width = ImgGetWidth(&page);
    const int height = ImgGetHeight(&page);
    const PageHeader header =
        MakePageHeader(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), kSetBitBlack);
    const std::span<const std::uint8_t> bits{page.m_pBits, static_cast<std::size_t>(page.m_nBytesPerLine) * height};
    ASSERT_EQ(RebuildRunImages(header, bits, CurrentAnalysisPage()), 1);
    AnalysisPageHeader() = header;
    // IsOnlyStaffLines gets only a bare pointer to this work space, so its size has to be right
    // here; one buffer serves every call.
    std::vector<std::uint16_t> buffer(4 * std::max(width, height));

    for (std::size_t s = 0; s < staves.size(); ++s) {
        SCOPED_TRACE("staff " + std::to_string(s));
        const PageStaveEntry stave = TruthStave(staves[s]);
        const int d = stave.m_nSpacing;
        const int top = stave.m_aSamples[0].m_aY[0];
        const int bottom = stave.m_aSamples[0].m_aY[4];
        for (const EngravedStem& stem : staves[s].stems) {
            const int x = static_cast<int>(std::lround(stem.x));
            CShortRect box{};
            // Seven columns around the stem, cut to at most one space beyond the staff. With d 20
            // and the top line at 300, a stem reaching up to 250 is tested from 280, while one
            // starting at 310 keeps its own top.
            box.Set(x - 3, std::max<int>(std::lround(stem.top), top - d), x + 4,
                    std::min<int>(std::lround(stem.bottom), bottom + d));
            EXPECT_FALSE(IsOnlyStaffLines(CurrentAnalysisPage(), box, buffer.data(), stave)) << "stem at " << x;
        }
        CShortRect start{};
        // A box half a space wide, starting a quarter space inside the staff: with d 20 it covers
        // columns 5 to 15 from the left end, and reaches 10 rows beyond the outer lines.
        start.Set(stave.m_nLeftX + d / 4, top - d / 2, stave.m_nLeftX + d / 2 + d / 4, bottom + d / 2);
        EXPECT_TRUE(IsOnlyStaffLines(CurrentAnalysisPage(), start, buffer.data(), stave));
    }
    ImgFreeData(&page);
}

INSTANTIATE_TEST_SUITE_P(Pages, EngravedZoneBoxesTest,
                         testing::Values("stems", "piano_systems", "string_quartet", "short_last_system"));

}  // namespace
}  // namespace lyr::test
