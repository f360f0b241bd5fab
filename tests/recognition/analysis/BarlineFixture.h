#pragma once
// Fixture of the barline tests: painted staves on a page at 300 dpi (u = 4),
// the page stave table filled from the painted layouts as the staff finder
// would fill it, empty barline tables and a column profile buffer. Every
// process-wide table is cleared before and after each test.

#include <vector>

#include "recognition/analysis/BarlineBoxes.h"
#include "recognition/analysis/BarlineTables.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/ProfileSegments.h"
#include "recognition/analysis/SolidShapeHook.h"
#include "tests/recognition/analysis/RunImageFixture.h"

namespace lyr::test {

class BarlineTest : public RunImageTest {
protected:
    void SetUp() override {
        RunImageTest::SetUp();
        ResetTables();
    }
    void TearDown() override {
        ResetTables();
        InstallSolidShapeTest(nullptr);
        RunImageTest::TearDown();
    }

    static void ResetTables() {
        AnalysisStaveTable() = PageStaveTable{};
        ClearBarlineTables();
        AnalysisSegmentList() = BarSegmentList{};
    }

    // Builds the run images, makes the page the one under analysis and
    // sizes the profile buffer as the barline finder does (bytes per line × 8
    // values).
    void Use(const PageSynth& page) {
        ASSERT_TRUE(Build(page));
        AnalysisPageHeader() = page.Header();
        m_profile.assign(static_cast<std::size_t>(page.Header().bytesPerLine) * 8, 0);
    }

    // Paints the stave and enters it into the stave table with three samples
    // (lines at their top rows), S = spacing and T = 5 × thickness. A stave
    // `joined` to the one before gets link 0x08, the one before 0x04.
    // Answers its index.
    static int AddStave(PageSynth& page, const StaffLayout& layout, bool joined = false) {
        page.Staff(layout);
        return EnterStave(layout, joined);
    }
    static int EnterStave(const StaffLayout& layout, bool joined = false) {
        PageStaveTable& table = AnalysisStaveTable();
        const int i = table.m_nStaves++;
        PageStaveEntry& e = table.m_aEntries[i];
        e.m_nLeftX = layout.left;
        e.m_nRightX = layout.right;
        e.m_nSpacing = layout.spacing;
        e.m_nPlainColumnBlack = 5 * layout.thickness;
        e.m_nSamples = 3;
        const int xs[3] = {layout.left, (layout.left + layout.right) / 2, layout.right - 1};
        for (int k = 0; k < 3; ++k) {
            e.m_aSamples[k].m_nX = xs[k];
            for (int line = 0; line < 5; ++line) e.m_aSamples[k].m_aY[line] = PageSynth::LineY(layout, line, xs[k]);
        }
        if (joined && i > 0) {
            e.m_nSystemLink |= 0x08;
            table.m_aEntries[i - 1].m_nSystemLink |= 0x04;
        }
        return i;
    }

    // A barline over the full height of the stave at x: from line 1 to the
    // bottom of line 5.
    static void StaveBarline(PageSynth& page, const StaffLayout& layout, int x, int width) {
        page.Barline(x, layout.top, PageSynth::LineY(layout, 4, x) + layout.thickness, width);
    }

    // The segment list of the stave's columns at or above `threshold`
    // (default: T + S, above plain staff-line columns).
    BarSegmentList StaveSegments(int stave, int threshold = -1) {
        const PageStaveEntry& e = AnalysisStaveTable().m_aEntries[stave];
        const int u = AnalysisUnit();
        const CShortRect box = PageBox(e.m_nLeftX, e.m_aSamples[0].m_aY[0] - u, e.m_nRightX, e.m_aSamples[0].m_aY[4] + u);
        ColumnProfile(box, m_profile, CurrentAnalysisPage());
        BarSegmentList list;
        FindProfileSegments(threshold >= 0 ? threshold : e.m_nPlainColumnBlack + e.m_nSpacing, box, m_profile, list);
        return list;
    }

    // The segment of the list that covers x; 0 when none does.
    static int SegmentAt(const BarSegmentList& list, int x) {
        for (int j = kFirstSegment; list.Has(j); j += 2) {
            if (list.X(j) <= x && x < list.End(j)) return j;
        }
        return 0;
    }

    std::vector<std::int16_t> m_profile;
};

}  // namespace lyr::test
