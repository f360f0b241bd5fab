// Articulation marks painted round a chord on a staff of H = 80 (line
// stroke L = 10, filled head width N = 23): each mark found in its zone
// reaches the stem's mark word; the test order and its exclusions hold.

#include <gtest/gtest.h>

#include <functional>

#include "model/score/DocumentSettings.h"
#include "recognition/localizer/RecognitionOptions.h"
#include "recognition/notes/ChordMarks.h"
#include "recognition/notes/WorkBuffers.h"
#include "tests/recognition/localizer/StemFixture.h"

namespace lyr::test {
namespace {

// Paints marks round a chord on a synthetic page, runs the mark tests on it and compares the mark
// word. Marks() does one full round: it clears the page, paints, adds the stem, calls Ready(),
// sets the options, builds the stem record with its head and tests it. A copy of the stem stays in
// m_last for tests that look at the mark boxes. The V tracer and the fermata test for rests are
// also called directly, again after painting and Ready().
class ChordMarksTest : public StemFixture {
protected:
    // A stem inside the staff from row 310 to line 5 with one head beside
    // it: R = (477, 310, 503, 380), T = 300, B = 380.
    static constexpr RECT kStem{500, 310, 503, 380};
    // A head 23 × 14 that touches the stem's left edge; its centre, row 340, is step 132, the step
    // Marks() gives the note.
    static constexpr RECT kHead{477, 333, 500, 347};

    // The settings outlive a test, so the options word read when the fixture was constructed is
    // put back.
    void TearDown() override {
        DocumentSettings().SetWord(42, m_savedOptions);
        StemFixture::TearDown();
    }

    std::uint32_t Marks(const std::function<void()>& paint, bool bowings = false) {
        // Starting from a blank page keeps the marks of one table case out of the next.
        m_page.FillRect(0, 0, kWidth, kHeight, false);
        paint();
        m_page.Stem(kStem.left, kStem.top, kStem.bottom, 3);
        Ready();
        // The whole word is replaced, so the other option bits are off whatever the settings held
        // before.
        DocumentSettings().SetWord(42, bowings ? kOptionBowings : 0);
        CLocStem& stem = NewStem(kStem);
        CLocNote& note = stem.TakeNote();
        note.Init(132, kHead);
        note.m_bLeft = 1;
        note.m_bBlack = 1;
        stem.UpdateBounds(1);
        stem.TestChordMarks(Params());
        m_last = stem;
        return stem.m_dwMarks;
    }

    MarkBuffers Buffers() { return MarkBuffers{WorkBuffer(Params(), 4), WorkBuffer(Params(), 5), &Runs()}; }

    std::uint16_t m_savedOptions = DocumentSettings().Word(42);
    CLocStem m_last;
};

// A bar 27 columns wide and 6 rows thick with a leg 3 columns wide at each end, open at the
// bottom. The right leg stands in the stem's columns but ends at row 286, 24 rows above the stem.
void DownBow(PageSynth& page) {
    page.FillRect(476, 260, 503, 266);
    page.FillRect(476, 266, 479, 286);
    page.FillRect(500, 266, 503, 286);
}

TEST_F(ChordMarksTest, EachMarkReachesItsBit) {
    // The sizes lie on either side of the limits. With L = 10 a bar may be at most 6 rows thick,
    // so 4 passes and 8 fails; with N = 23 it may be 46 long, so 24 passes and 50 fails.
    struct Case {
        const char* what;
        std::function<void(PageSynth&)> paint;
        bool bowings;
        std::uint32_t expected;
    } cases[] = {
        {"nothing", [](PageSynth&) {}, false, 0},
        {"fermata above", [](PageSynth& p) { p.FermataArc(490, 288, 18, 4, 6, true); }, false, kMarkFermataAbove},
        {"fermata below", [](PageSynth& p) { p.FermataArc(490, 392, 18, 4, 6, false); }, false, kMarkFermataBelow},
        {"fermata above and a dot in the staccato zone",
         [](PageSynth& p) {
             p.FermataArc(490, 288, 18, 4, 6, true);
             // The same dot alone gives a staccato above; here the fermata on that side keeps it
             // from being reported.
             p.Dot(490, 305, 6);
         },
         false, kMarkFermataAbove},
        {"an arc without its dot", [](PageSynth& p) { p.FermataArc(490, 288, 18, 4, 0, true); }, false, 0},
        {"staccato below", [](PageSynth& p) { p.Dot(490, 388, 6); }, false, kMarkStaccatoBelow},
        {"staccato above", [](PageSynth& p) { p.Dot(490, 305, 6); }, false, kMarkStaccatoAbove},
        {"dots above and below",
         [](PageSynth& p) {
             // Each dot counts when it is alone, but with both present only the one below is
             // reported.
             p.Dot(490, 305, 6);
             p.Dot(490, 388, 6);
         },
         false, kMarkStaccatoBelow},
        {"a dot at the zone's right edge", [](PageSynth& p) { p.Dot(499, 388, 6); }, false, 0},
        {"tenuto below", [](PageSynth& p) { p.TenutoBar(490, 398, 24, 4); }, false, kMarkTenutoBelow},
        {"a bar thicker than 2L/3", [](PageSynth& p) { p.TenutoBar(490, 398, 24, 8); }, false, 0},
        {"a bar longer than 2N", [](PageSynth& p) { p.TenutoBar(490, 398, 50, 4); }, false, 0},
        {"accent above", [](PageSynth& p) { p.AccentWedge(478, 268, 24, 16, 3); }, false, kMarkAccentAbove},
        {"an accent whose lower arm runs on",
         [](PageSynth& p) {
             p.AccentWedge(478, 268, 24, 16, 3);
             // Carries the lower arm 99 columns to the left, far beyond the 24 columns of the
             // wedge, so the shape is no accent.
             p.Stroke(479, 283, 380, 283, 3);
         },
         false, 0},
        {"soft accent below", [](PageSynth& p) { p.VWedge(490, 412, 20, 14, 3, true); }, false, kMarkSoftAccentBelow},
        {"up bow with the Bowings option", [](PageSynth& p) { p.VWedge(490, 290, 20, 16, 3, true); }, true, kMarkUpBow},
        {"down bow with the Bowings option", DownBow, true, kMarkDownBow},
        {"down bow without the option", DownBow, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Marks([&] { c.paint(m_page); }, c.bowings), c.expected) << c.what;
    }
}

TEST_F(ChordMarksTest, MarkBoxesGoWithTheirBits) {
    Marks([&] {
        m_page.FermataArc(490, 288, 18, 4, 6, true);
        m_page.TenutoBar(490, 398, 24, 4);
    });
    ASSERT_EQ(m_last.m_dwMarks, kMarkFermataAbove | kMarkTenutoBelow);
    // Entry 2 is the box of the fermata above and entry 9 that of the tenuto below. The arc spans
    // 18 columns each side of 490, 472 to 508, and the limits allow 2 columns of loss at either
    // end.
    const RECT& arc = m_last.m_rcMarks[2];
    EXPECT_LE(arc.left, 474);
    EXPECT_GE(arc.right, 506);
    EXPECT_GE(arc.bottom, 286) << "the arc's box reaches down to its dot";
    const RECT& bar = m_last.m_rcMarks[9];
    // The bar is centred on (490, 398) and is 24 × 4, so its box starts at column 478 and row 396.
    EXPECT_NEAR(bar.top, 396, 2);
    EXPECT_NEAR(bar.left, 478, 2);
}

TEST_F(ChordMarksTest, AVWhoseArmsNeverPartHasNoWidth) {
    m_page.FillRect(0, 0, kWidth, kHeight, false);
    // A solid wedge: one run a row, both sides trace the same runs.
    for (int i = 0; i < 16; ++i) m_page.FillRect(490 - 2 - i, 412 - i, 490 + 3 + i, 413 - i);
    Ready();
    const CShortRect zone{477, 380, 503, 440};
    CShortRect box{};
    // Both start at 0, so the -1 expected below must come from the tracer, which succeeds and
    // still reports no width.
    int left = 0, right = 0;
    ASSERT_TRUE(TraceVMark(zone, 10, 23, Buffers(), 1, box, left, right));
    EXPECT_EQ(left, -1);
    EXPECT_EQ(right, -1);
    // Marks() clears the page, so the wedge is painted again; only the soft accent bit is checked.
    EXPECT_EQ(Marks([&] { for (int i = 0; i < 16; ++i) m_page.FillRect(490 - 2 - i, 412 - i, 490 + 3 + i, 413 - i); }) &
                  kMarkSoftAccentBelow,
              0u);
}

TEST_F(ChordMarksTest, TheRestFermataTestTakesTheRestsBox) {
    m_page.FillRect(0, 0, kWidth, kHeight, false);
    m_page.FermataArc(700, 288, 18, 4, 6, true);
    m_page.FillRect(690, 330, 710, 360);  // the rest
    Ready();
    CShortRect mark{};
    EXPECT_EQ(TestRestFermata(CShortRect{690, 330, 710, 360}, kSpacing, 20, LineRow(0), LineRow(4), Params(), mark),
              kMarkFermataAbove);
    EXPECT_LE(mark.left, 684);
    // The same test 200 columns to the right has no arc over its box and finds nothing.
    EXPECT_EQ(TestRestFermata(CShortRect{890, 330, 910, 360}, kSpacing, 20, LineRow(0), LineRow(4), Params(), mark),
              0u);
}

}  // namespace
}  // namespace lyr::test
