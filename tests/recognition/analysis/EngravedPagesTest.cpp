// Staves and systems of pages engraved by LilyPond (tests/data/recognition,
// made by its make_fixtures.sh): 300-dpi bilevel G4 TIFF pages.

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <vector>

#include "imaging/library/ImageObject.h"
#include "imaging/library/TiffFiles.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/StaffFinder.h"
#include "tests/recognition/analysis/RunImageFixture.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {
namespace {

class EngravedPagesTest : public RunImageTest {
protected:
    void TearDown() override {
        ImgFreeData(&m_image);
        AnalysisStaveTable() = PageStaveTable{};
        EmfSetPageResolution(m_resolution);
        RunImageTest::TearDown();
    }

    // Loads the page (of `dpi`), makes it the page under analysis and runs the
    // staff pass.
    const PageStaveTable& Find(const char* name, int dpi = 300) {
        const std::filesystem::path path = SourcePath("tests/data/recognition") / name;
        EXPECT_EQ(ImgLoadTiffFile(path, &m_image), 0) << path;
        EXPECT_EQ(ImgGetType(&m_image), kImgBilevel);
        EXPECT_EQ(ImgGetXDpi(&m_image), dpi);
        const int width = ImgGetWidth(&m_image);
        const int height = ImgGetHeight(&m_image);
        const PageHeader header =
            MakePageHeader(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), kSetBitBlack);
        EmfSetPageResolution(ImgGetXDpi(&m_image));
        const std::span<const std::uint8_t> bits(m_image.m_pBits,
                                                 static_cast<std::size_t>(ImgGetBytesPerLine(&m_image)) * height);
        EXPECT_EQ(RebuildRunImages(header, bits, CurrentAnalysisPage()), 1);
        AnalysisPageHeader() = header;
        AnalysisStaveTable() = PageStaveTable{};
        EXPECT_EQ(RunStaffPass(AnalysisStaveTable(), CurrentAnalysisPage()), 1);
        return AnalysisStaveTable();
    }

    // Every stave has the engraving's staff space (1.75 mm, about 20.7
    // pixels at 300 dpi) and spans most of the page width.
    void ExpectPlainStaves(const PageStaveTable& table) {
        const int width = ImgGetWidth(&m_image);
        for (int k = 0; k < table.m_nStaves; ++k) {
            const PageStaveEntry& e = table.m_aEntries[k];
            EXPECT_NEAR(e.m_nSpacing, 21, 2) << k;
            EXPECT_GT(e.m_nRightX - e.m_nLeftX, width * 3 / 4) << k;
            for (int line = 1; line < 5; ++line)
                EXPECT_NEAR(e.m_aSamples[0].m_aY[line] - e.m_aSamples[0].m_aY[line - 1], 21, 2) << k;
        }
    }

    ImageObject m_image;
    // The page resolution the tests after this one expect.
    int m_resolution = EmfPageScale().resolution;
};

TEST_F(EngravedPagesTest, SingleStaff) {
    const PageStaveTable& table = Find("single_staff.tif");
    ASSERT_EQ(table.m_nStaves, 1);
    ExpectPlainStaves(table);
    EXPECT_EQ(table.m_aEntries[0].m_nSystemLink & 0x0C, 0);
    EXPECT_EQ(table.m_nSkew, 0);
}

TEST_F(EngravedPagesTest, PianoScoreIsOneSystemOfTwoStaves) {
    const PageStaveTable& table = Find("piano_score.tif");
    ASSERT_EQ(table.m_nStaves, 2);
    ExpectPlainStaves(table);
    EXPECT_EQ(table.m_aEntries[0].m_nSystemLink & 0x0C, 0x04);
    EXPECT_EQ(table.m_aEntries[1].m_nSystemLink & 0x0C, 0x08);
    EXPECT_NEAR(table.m_aEntries[0].m_nLeftX, table.m_aEntries[1].m_nLeftX, 2);
}

TEST_F(EngravedPagesTest, FourStaffScoreIsOneSystem) {
    const PageStaveTable& table = Find("four_staves.tif");
    ASSERT_EQ(table.m_nStaves, 4);
    ExpectPlainStaves(table);
    EXPECT_EQ(table.m_aEntries[0].m_nSystemLink & 0x0C, 0x04);
    EXPECT_EQ(table.m_aEntries[1].m_nSystemLink & 0x0C, 0x0C);
    EXPECT_EQ(table.m_aEntries[2].m_nSystemLink & 0x0C, 0x0C);
    EXPECT_EQ(table.m_aEntries[3].m_nSystemLink & 0x0C, 0x08);
    EXPECT_EQ(table.m_nSkew, 0);
}

// Fresh-seed pages (run seed 3326791870) whose staves the pass did not find.
// abcm2ps, piece 1533907992, clean 300 dpi: one system of six short staves
// in the left half of a Letter page, so no line crosses the page's middle.
TEST_F(EngravedPagesTest, NarrowSystemLeftOfThePageMiddleIsFound) {
    const PageStaveTable& table = Find("fresh/abcm2ps-1533907992-narrow-system.tif");
    ASSERT_EQ(table.m_nStaves, 6);
    EXPECT_EQ(table.m_nSkew, 0);
    for (int k = 0; k < table.m_nStaves; ++k) {
        const PageStaveEntry& e = table.m_aEntries[k];
        EXPECT_LT(e.m_nRightX, ImgGetWidth(&m_image) / 2) << k;
        EXPECT_GT(e.m_nRightX - e.m_nLeftX, ImgGetWidth(&m_image) / 4) << k;
    }
}

// LilyPond, piece 186066684, the first system of the clean 300-dpi page: a
// tie over the piano's lower stave runs along it a little less than a
// spacing above its top line and into that line. The pass took the tie for
// the stave's top line and left out its bottom line, and the stave began at
// the tie's start.
TEST_F(EngravedPagesTest, TieAlongAStaveIsNotItsTopLine) {
    const PageStaveTable& table = Find("fresh/lilypond-186066684-slur-over-stave.tif");
    ASSERT_EQ(table.m_nStaves, 2);
    for (int k = 0; k < 2; ++k) {
        const PageStaveEntry& e = table.m_aEntries[k];
        EXPECT_NEAR(e.m_nSpacing, 17, 2) << k;
        for (int line = 1; line < 5; ++line)
            EXPECT_NEAR(e.m_aSamples[0].m_aY[line] - e.m_aSamples[0].m_aY[line - 1], 17, 2) << k << " " << line;
    }
    EXPECT_NEAR(table.m_aEntries[0].m_nLeftX, table.m_aEntries[1].m_nLeftX, 2);
    EXPECT_EQ(table.m_aEntries[0].m_nSystemLink & 0x0C, 0x04);
    EXPECT_EQ(table.m_aEntries[1].m_nSystemLink & 0x0C, 0x08);
}

// A levelled scan of two quartet systems whose hairpin between the first two
// staves runs two spacings above the second, over the middle of the page,
// where one of that stave's lines is broken. The pass built a stave of twice
// the spacing from the hairpin and every other line below it, and the first
// stave lost its start.
TEST_F(EngravedPagesTest, HairpinOverAStaveIsNotAStaveOfTwiceTheSpacing) {
    const PageStaveTable& table = Find("fresh/musescore-bravura-2044479542-hairpin.tif");
    ASSERT_EQ(table.m_nStaves, 8);
    for (int k = 0; k < 8; ++k) {
        const PageStaveEntry& e = table.m_aEntries[k];
        EXPECT_NEAR(e.m_nSpacing, 16, 2) << k;
        EXPECT_LT(e.m_nLeftX, 300) << k;
    }
}

// The first system of a levelled scan (Bravura quartet, piece 1158858519):
// the viola's beams of a group of short notes under its stave, and the slur
// over the cello's, are what the off-centre windows meet in the rows no
// stave covers. They were taken for a fifth stave of less than half the
// page's spacing between the viola and the cello.
TEST_F(EngravedPagesTest, BeamsBetweenStavesAreNoStaveOfTheirOwn) {
    const PageStaveTable& table = Find("fresh/musescore-bravura-1158858519-levelled-beams.tif");
    ASSERT_EQ(table.m_nStaves, 4);
    for (int k = 0; k < 4; ++k) {
        const StaveSample& first = table.m_aEntries[k].m_aSamples[0];
        for (int line = 1; line < 5; ++line) EXPECT_NEAR(first.m_aY[line] - first.m_aY[line - 1], 17.3, 1.5) << k;
    }
    EXPECT_EQ(table.m_aEntries[3].m_nSystemLink & 0x0C, 0x08);
}

// MuseScore (Bravura) systems of clean 200-dpi copies whose thin lines fell
// below the copy's threshold along their whole width. Piece 1446470019 (seed
// 7301) lost the fourth line of both staves; piece 1000099881 (seed 7301) the
// third and fifth of the violin's and of the piano's upper stave, whose
// barline runs on into the lower one; piece 1426971488 (seed 10613), a
// quartet, lost the third and fifth line of its first stave, the top line of
// its second, the second and fourth of its third (found as a stave of twice
// the spacing over the three left) and the third of its fourth, and the
// staves found began at the first chord, past their clefs and keys.
TEST_F(EngravedPagesTest, StavesThatLostLinesAreFoundWithTheirFiveLines) {
    struct LostLines {
        const char* page;
        std::vector<double> tops;  // the painted top line of each stave
        double spacing;
        int start;  // where the staves start, 0 when not checked
    };
    const LostLines cases[] = {
        {"fresh/musescore-bravura-1446470019-200-lost-inner-line.tif", {45, 198}, 14.5, 0},
        {"fresh/musescore-bravura-1000099881-200-lost-lines.tif", {37, 164}, 11.7, 0},
        {"fresh/musescore-bravura-1426971488-200-lost-lines.tif", {45.3, 177.3, 310, 442}, 12.65, 196},
    };
    for (const LostLines& c : cases) {
        SCOPED_TRACE(c.page);
        const PageStaveTable& table = Find(c.page, 200);
        ASSERT_EQ(table.m_nStaves, static_cast<int>(c.tops.size()));
        for (int k = 0; k < table.m_nStaves; ++k) {
            const PageStaveEntry& e = table.m_aEntries[k];
            EXPECT_NEAR(e.m_nSpacing, c.spacing, 1.5) << k;
            if (c.start != 0) {
                EXPECT_NEAR(e.m_nLeftX, c.start, 3) << k;
            }
            for (int j = 0; j < e.m_nSamples; ++j)
                for (int line = 0; line < 5; ++line)
                    EXPECT_NEAR(e.m_aSamples[j].m_aY[line], c.tops[static_cast<std::size_t>(k)] + line * c.spacing, 1.5)
                        << k << " sample " << j << " line " << line;
        }
        ImgFreeData(&m_image);
    }
}

}  // namespace

}  // namespace lyr::test
