// The match and curve stages on a painted page: chords and lists painted out
// of the page bitmap, the accidentals found on the cleaned page, the
// unmarked copy for the curve recognisers and back.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/RecPageContext.h"
#include "recognition/notes/AccidentalSearch.h"
#include "recognition/notes/RunLookup.h"
#include "tests/recognition/analysis/AccidentalPainter.h"
#include "tests/recognition/localizer/StemFixture.h"

namespace lyr::test {
namespace {

class MatchCurveStagesTest : public StemFixture {
protected:
    // The painted page as page analysis hands it over: a 1-bit bitmap,
    // rows bottom-up, set bits white.
    void MakeBitmap() {
        const int rowBytes = ((kWidth + 7) / 8 + 3) & ~3;
        m_rowBytes = rowBytes;
        m_dib.assign(48 + static_cast<std::size_t>(rowBytes) * kHeight, 0xFF);
        const auto put = [&](int at, int v) {
            for (int i = 0; i < 4; ++i) m_dib[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        put(0, 40);
        put(4, kWidth);
        put(8, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (m_page.Black(x, y)) Byte(x, y) = static_cast<std::uint8_t>(Byte(x, y) & ~(0x80 >> (x & 7)));
        m_context.m_pBitmap = m_dib.data();
        m_context.m_dib = m_dib;
        m_table.m_nStaves = 1;
        m_table.m_aEntries[0] = m_stave;
    }
    std::uint8_t& Byte(int x, int y) {
        return m_dib[48 + static_cast<std::size_t>((kHeight - 1 - y) * m_rowBytes + x / 8)];
    }
    bool Ink(int x, int y) { return !(Byte(x, y) & (0x80 >> (x & 7))); }
    static bool CopyInk(const std::vector<std::uint8_t>& dib, int rowBytes, int x, int y) {
        return !(dib[48 + static_cast<std::size_t>((kHeight - 1 - y) * rowBytes + x / 8)] & (0x80 >> (x & 7)));
    }

    // A stem-up chord of one filled head at step 131 left of a stem at x 400,
    // in the localizer's staff 0.
    CLocStem& LocalizerChord() {
        m_page.Stem(400, StepRow(131) - 70, StepRow(131) + 2, 3);
        m_page.Head(388, StepRow(131) + 1, 25, 22, 20, false);
        CLocStemArray& stems = TheLocalizer().GetStaffStems(0);
        stems.Params().Set(&m_stave, &m_header, 23, 25);
        stems.Params().SetTransferBuffers(&m_buffers, &Runs());
        CLocStem& stem = stems.AddStem();
        stem.SetStemAndChord(RECT{400, StepRow(131) - 70, 403, StepRow(131) + 2});
        CLocNote& note = stem.TakeNote();
        note.Init(131, RECT{376, StepRow(131) - 10, 401, StepRow(131) + 12});
        note.m_bLeft = 1;
        note.m_bBlack = 1;
        stem.UpdateBounds(1);
        return stem;
    }

    std::vector<std::uint8_t> m_dib;
    int m_rowBytes = 0;
    RecPageContext m_context;
    PageStaveTable m_table;
};

TEST_F(MatchCurveStagesTest, WithoutAccidentalsThePageStaysMarkedAndTheCurvesSeeItWhole) {
    LocalizerChord();
    Ready();
    MakeBitmap();
    const int headX = 388, headY = StepRow(131) + 1;
    ASSERT_TRUE(Ink(headX, headY));
    CLocalizer& localizer = TheLocalizer();
    EXPECT_EQ(localizer.MatchStage(m_context, m_table, CurrentAnalysisPage()), 0);
    // The chord is painted out of the bitmap and of the run images; the copy keeps it.
    EXPECT_FALSE(Ink(headX, headY));
    EXPECT_FALSE(Ink(401, StepRow(131) - 40));
    EXPECT_TRUE(RowRunAt(CurrentAnalysisPage(), headX, headY).white);
    ASSERT_EQ(localizer.SwapImage().size(), m_dib.size());
    EXPECT_TRUE(CopyInk(localizer.SwapImage(), m_rowBytes, headX, headY));
    // The staff lines stay.
    EXPECT_TRUE(Ink(200, LineRow(2)));

    localizer.CurveStage(m_context, CurrentAnalysisPage());
    // The marked bitmap is back; the run images describe the unmarked page.
    EXPECT_FALSE(Ink(headX, headY));
    EXPECT_TRUE(CopyInk(localizer.SwapImage(), m_rowBytes, headX, headY));
    EXPECT_FALSE(RowRunAt(CurrentAnalysisPage(), headX, headY).white);

    ResetLocalizer();
    EXPECT_TRUE(localizer.SwapImage().empty());
}

TEST_F(MatchCurveStagesTest, AccidentalsFoundOnTheCleanedPageAreTakenAndPaintedOut) {
    CLocStem& stem = LocalizerChord();
    PaintSharp(m_page, 358, StepRow(131));
    Ready();
    MakeBitmap();
    EXPECT_EQ(TheLocalizer().MatchStage(m_context, m_table, CurrentAnalysisPage()), 1);
    ASSERT_EQ(stem.m_nNotes, 1);
    EXPECT_EQ(stem.m_notes[0].m_nSign, kSharpCode);
    EXPECT_EQ(stem.m_notes[0].m_bSignTaken, 1);
    EXPECT_FALSE(Ink(358 + 5, StepRow(131)));  // the sharp's right stroke
    EXPECT_TRUE(CopyInk(TheLocalizer().SwapImage(), m_rowBytes, 358 + 5, StepRow(131)));
    ResetLocalizer();
}

TEST_F(MatchCurveStagesTest, TheMarkedBitmapComesBackWhenTheCurveWorkThrows) {
    LocalizerChord();
    Ready();
    MakeBitmap();
    CLocalizer& localizer = TheLocalizer();
    localizer.MatchStage(m_context, m_table, CurrentAnalysisPage());
    const std::vector<std::uint8_t> marked = m_dib;
    const std::vector<std::uint8_t> unmarked = localizer.SwapImage();
    bool sawUnmarked = false;
    EXPECT_THROW(localizer.WithUnmarkedPage(m_context, CurrentAnalysisPage(),
                                            [&] {
                                                sawUnmarked = m_dib == unmarked;
                                                throw std::runtime_error("curve work failed");
                                            }),
                 std::runtime_error);
    EXPECT_TRUE(sawUnmarked);
    EXPECT_EQ(m_dib, marked);
    EXPECT_EQ(localizer.SwapImage(), unmarked);
    ResetLocalizer();
}

}  // namespace
}  // namespace lyr::test
