// Pages of several systems engraved by LilyPond (tests/data/recognition, made
// by its make_fixtures.sh) against where LilyPond put their staff lines (the
// .staves file beside each page): every stave, its lines and ends, the
// systems and the brace and bracket marks; and the same pages resampled to
// 200 dpi, or turned by a degree or two with speckles, which the first pass
// hands back with their skew to be turned level and analysed again.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "imaging/library/TiffFiles.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/StaffFinder.h"
#include "recognition/analysis/StaveBraces.h"
#include "recognition/analysis/TurnedPageSkew.h"
#include "tests/recognition/analysis/EngravedPageImages.h"
#include "tests/recognition/analysis/RunImageFixture.h"
#include "tests/recognition/support/PageVariants.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {
namespace {

// A stave as LilyPond engraved it: 300-dpi page pixels, continuous
// coordinates (a line centred at y covers the rows around y − 0.5).
struct EngravedStave {
    int system = 0;
    double left = 0.0;
    double right = 0.0;
    double y[5] = {};
};

std::vector<EngravedStave> ReadStaves(const std::string& name) {
    std::ifstream in(SourcePath("tests/data/recognition") / (name + ".staves"));
    EXPECT_TRUE(in.is_open()) << name;
    std::vector<EngravedStave> staves;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind != "stave") continue;
        EngravedStave s;
        words >> s.system >> s.left >> s.right;
        for (double& y : s.y) words >> y;
        staves.push_back(s);
    }
    return staves;
}

enum class Group { None, Brace, Bracket };

struct EngravedPage {
    const char* name;
    Group group;  // what joins the staves of a system at their left ends
};

constexpr EngravedPage kPages[] = {
    {"piano_systems", Group::Brace},
    {"string_quartet", Group::Bracket},
    {"short_last_system", Group::None},
};

// The copies of every page: its resolution and the turn given to it.
struct PageCopy {
    int dpi;
    double degrees;
};

std::string Describe(const EngravedPage& page, const PageCopy& copy) {
    std::ostringstream text;
    text << page.name << " at " << copy.dpi << " dpi turned by " << copy.degrees << " degrees";
    return text.str();
}

class EngravedSystemsTest : public RunImageTest, public testing::WithParamInterface<EngravedPage> {
protected:
    void TearDown() override {
        m_pages.Free();
        AnalysisStaveTable() = PageStaveTable{};
        RunImageTest::TearDown();
    }

    ImageObject& Keep(const ImageObject& image) { return m_pages.Keep(image); }

    const ImageObject& Load(const std::string& name) {
        const ImageObject& page = m_pages.Load(name);
        EXPECT_EQ(ImgGetXDpi(&page), 300);
        return page;
    }

    // The copy of the page: turned, resampled, speckled; `placements` take a
    // point of the page to the copy, in order.
    const ImageObject& MakeCopy(const ImageObject& page, const PageCopy& copy, std::vector<PagePlacement>& placements) {
        ImageObject* made = nullptr;
        if (copy.degrees != 0.0) {
            ImageObject turned;
            PagePlacement placement;
            EXPECT_TRUE(TurnPage(turned, page, copy.degrees, placement));
            made = &Keep(turned);
            placements.push_back(placement);
        }
        if (copy.dpi != ImgGetXDpi(&page)) {
            ImageObject resampled;
            PagePlacement placement;
            EXPECT_TRUE(ResamplePage(resampled, made ? *made : page, copy.dpi, placement));
            made = &Keep(resampled);
            placements.push_back(placement);
        }
        if (!made) return page;
        AddSpeckles(*made, 0.001, 0.001, 7);
        return *made;
    }

    // Makes the image the page under analysis and runs the staff pass.
    const PageStaveTable& Analyse(const ImageObject& image) {
        const int width = ImgGetWidth(&image);
        const int height = ImgGetHeight(&image);
        const PageHeader header =
            MakePageHeader(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), kSetBitBlack);
        EmfSetPageResolution(ImgGetXDpi(&image));
        const std::span<const std::uint8_t> bits(image.m_pBits,
                                                 static_cast<std::size_t>(ImgGetBytesPerLine(&image)) * height);
        EXPECT_EQ(RebuildRunImages(header, bits, CurrentAnalysisPage()), 1);
        AnalysisPageHeader() = header;
        AnalysisStaveTable() = PageStaveTable{};
        EXPECT_EQ(RunStaffPass(AnalysisStaveTable(), CurrentAnalysisPage()), 1);
        return AnalysisStaveTable();
    }

    // Every engraved stave found where it lies on the copy: lines within
    // `tolerance` rows at every sample, both ends within u (and `endSlack`
    // more on a page turned back and forth); the staves joined
    // into the systems they were engraved in, with the page's brace or
    // bracket marks on every joined pair.
    void ExpectEngraving(const EngravedPage& page, const std::vector<EngravedStave>& engraved,
                         const std::vector<PagePlacement>& placements, int tolerance, int endSlack,
                         const std::string& what) {
        SCOPED_TRACE(what);
        auto place = [&](double x, double y) {
            PagePoint p{x, y};
            for (const PagePlacement& placement : placements) {
                // Page pixels are turned as indices (centres at i + 0.5) and
                // scaled as lengths.
                if (placement.angle != 0.0) {
                    p = PlacePoint(placement, p.x - 0.5, p.y - 0.5);
                    p = {p.x + 0.5, p.y + 0.5};
                } else {
                    p = PlacePoint(placement, p.x, p.y);
                }
            }
            return p;
        };
        const PageStaveTable& table = AnalysisStaveTable();
        const int u = SnapDistance();
        ASSERT_EQ(table.m_nStaves, static_cast<int>(engraved.size()));
        for (int k = 0; k < table.m_nStaves; ++k) {
            SCOPED_TRACE("stave " + std::to_string(k));
            const PageStaveEntry& found = table.m_aEntries[k];
            const EngravedStave& stave = engraved[static_cast<std::size_t>(k)];
            const PagePoint left = place(stave.left, stave.y[0]);
            const PagePoint right = place(stave.right, stave.y[0]);
            EXPECT_NEAR(found.m_nLeftX, left.x, u + endSlack);
            EXPECT_NEAR(found.m_nRightX, right.x, u + endSlack);
            for (int j = 0; j < found.m_nSamples; ++j) {
                const StaveSample& sample = found.m_aSamples[j];
                for (int line = 0; line < 5; ++line) {
                    const PagePoint a = place(stave.left, stave.y[line]);
                    const PagePoint b = place(stave.right, stave.y[line]);
                    const double y = a.y + (b.y - a.y) * (sample.m_nX - a.x) / (b.x - a.x);
                    EXPECT_NEAR(sample.m_aY[line], y - 0.5, tolerance) << "sample " << j << " line " << line;
                }
            }
            EXPECT_EQ(found.m_nSystemLink & 0x0C, Joins(engraved, k));
        }
        std::vector<std::int16_t> profile(static_cast<std::size_t>(RowRunImage().m_page.width) + 1);
        FindStaveBraces(AnalysisStaveTable(), profile, CurrentAnalysisPage());
        for (int k = 0; k < table.m_nStaves; ++k) {
            const int marks = Joins(engraved, k);
            EXPECT_EQ(table.m_aEntries[k].m_nGroupC, page.group == Group::Brace ? marks : 0) << "brace, stave " << k;
            EXPECT_EQ(table.m_aEntries[k].m_nGroupB, page.group == Group::Bracket ? marks : 0) << "bracket, stave " << k;
        }
    }

    // 0x04 when stave k was engraved in one system with the next, 0x08 with the previous.
    static int Joins(const std::vector<EngravedStave>& engraved, int k) {
        const auto system = [&](int i) { return engraved[static_cast<std::size_t>(i)].system; };
        const int last = static_cast<int>(engraved.size()) - 1;
        return (k < last && system(k + 1) == system(k) ? kJoinsNext : 0) |
               (k > 0 && system(k - 1) == system(k) ? kJoinsPrevious : 0);
    }

    EngravedPageImages m_pages;
};

TEST_P(EngravedSystemsTest, EveryStaveLineEndAndSystemIsFound) {
    const EngravedPage& page = GetParam();
    const std::vector<EngravedStave> engraved = ReadStaves(page.name);
    ASSERT_FALSE(engraved.empty());
    const ImageObject& original = Load(page.name);
    for (const PageCopy copy : {PageCopy{300, 0.0}, PageCopy{200, 0.0}}) {
        std::vector<PagePlacement> placements;
        const ImageObject& image = MakeCopy(original, copy, placements);
        const PageStaveTable& table = Analyse(image);
        EXPECT_EQ(table.m_nSkew, 0) << Describe(page, copy);
        ExpectEngraving(page, engraved, placements, copy.dpi == 300 ? 1 : 2, 0, Describe(page, copy));
    }
}

TEST_P(EngravedSystemsTest, TurnedPagesAreHandedBackWithTheirSkewAndFoundWhenTurnedLevel) {
    const EngravedPage& page = GetParam();
    const std::vector<EngravedStave> engraved = ReadStaves(page.name);
    const ImageObject& original = Load(page.name);
    for (const PageCopy copy : {PageCopy{300, 1.0}, PageCopy{300, -2.0}, PageCopy{200, -1.0}, PageCopy{200, 2.0}}) {
        const std::string what = Describe(page, copy);
        std::vector<PagePlacement> placements;
        const ImageObject& turned = MakeCopy(original, copy, placements);
        const int skew = Analyse(turned).m_nSkew;
        ASSERT_NE(skew, 0) << what;
        EXPECT_NEAR(SkewLevellingDegrees(skew), -copy.degrees, 0.2) << what;

        ImageObject level;
        PagePlacement placement;
        ASSERT_TRUE(TurnPage(level, turned, SkewLevellingDegrees(skew), placement));
        Keep(level);
        placements.push_back(placement);
        EXPECT_EQ(Analyse(level).m_nSkew, 0) << what;
        ExpectEngraving(page, engraved, placements, 3, 2, what + ", then turned level");
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, EngravedSystemsTest, testing::ValuesIn(kPages),
                         [](const testing::TestParamInfo<EngravedPage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lyr::test
