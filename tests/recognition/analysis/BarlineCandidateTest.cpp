#include <functional>

#include "recognition/analysis/BarlineCandidateTests.h"
#include "tests/recognition/analysis/BarlineFixture.h"

namespace lyr {
namespace {

using test::BarlineTest;
using test::PageSynth;
using test::StaffLayout;

// One stave at 300 dpi: S = 20, lines 2 thick (T = 10), line 1 at row 100 and
// line 5 at row 180, from x 200 to 680. The pass's margin p = T / 8 + S.
const StaffLayout kStave{200, 680, 100, 20, 2};
constexpr int kMargin = 21;

using CandidateTest = int (*)(PageStaveTable&, BarlineTable&, const BarSegmentList&, int, int, int,
                              BarlineRecord&, std::span<std::int16_t>, const AnalysisPage&);
const struct {
    const char* name;
    CandidateTest test;
} kTests[] = {{"system stave", TestStaveBarline}, {"single stave", TestSingleStaveBarline}};

class BarlineCandidateTest : public BarlineTest {
protected:
    // Paints the stave and whatever `paint` adds, then tests the segment
    // that covers column x as record k.
    int Candidate(CandidateTest test, const std::function<void(PageSynth&)>& paint, int x, BarlineRecord& record, int k = 1) {
        ResetTables();
        PageSynth page(700, 260);
        AddStave(page, kStave);
        paint(page);
        Use(page);
        const BarSegmentList list = StaveSegments(0);
        const int j = SegmentAt(list, x);
        EXPECT_NE(j, 0) << "no segment at " << x;
        return test(AnalysisStaveTable(), AnalysisPageBarLines(), list, j, k, kMargin, record, m_profile,
                    CurrentAnalysisPage());
    }
};

TEST_F(BarlineCandidateTest, ThinThickAndTooWideAcrossWidths) {
    // u = 4: thin below 8 columns, thick below 16, nothing from 16 on.
    const struct {
        int width;
        int kind;
    } cases[] = {{1, kBarThin}, {3, kBarThin}, {7, kBarThin}, {8, kBarThick}, {12, kBarThick},
                 {15, kBarThick}, {16, 0}, {20, 0}};
    for (const auto& t : kTests) {
        for (const auto& c : cases) {
            BarlineRecord r{};
            const int kind = Candidate(t.test, [&](PageSynth& p) { StaveBarline(p, kStave, 400, c.width); }, 400, r);
            EXPECT_EQ(kind, c.kind) << t.name << " width " << c.width;
            EXPECT_EQ(r.m_nKind, c.kind) << t.name << " width " << c.width;
            if (c.kind != 0) {
                // From y1 − u down to the window top plus the longest column (82).
                EXPECT_EQ(r, (BarlineRecord{400, 96, static_cast<std::int16_t>(400 + c.width), 178,
                                            static_cast<std::int16_t>(c.kind)}))
                    << t.name << " width " << c.width;
            }
        }
    }
}

TEST_F(BarlineCandidateTest, StemsWithANoteheadAreRejected) {
    const struct {
        const char* name;
        int top;
        int bottom;
        int headX;  // 0: no head
        int headY;
        int kind;
    } cases[] = {
        {"a barline", 100, 182, 0, 0, kBarThin},
        {"the same bar with a head on line 3", 100, 182, 391, 140, 0},
        {"a stem of 3.5 spaces", 100, 170, 0, 0, kBarThin},
        {"that stem on its notehead (line 4)", 100, 170, 391, 160, 0},
        {"a head right of a stem down from line 2", 110, 182, 412, 120, 0},
    };
    for (const auto& t : kTests) {
        for (const auto& c : cases) {
            BarlineRecord r{};
            const auto paint = [&](PageSynth& p) {
                p.Stem(400, c.top, c.bottom, 3);
                if (c.headX != 0) p.FilledHead(c.headX, c.headY, kStave.spacing);
            };
            EXPECT_EQ(Candidate(t.test, paint, 401, r), c.kind) << t.name << ": " << c.name;
        }
    }
}

TEST_F(BarlineCandidateTest, AFullHeightBarTakesTheShortcut) {
    // Rows 98 … 183: the window's height (88) within u + u / 2, the stave's
    // rows (80) within u of it less 2u. The record spans y1 − u … y5 + u.
    const auto paint = [](PageSynth& p) { p.Barline(400, 98, 184, 3); };
    BarlineRecord r{};
    EXPECT_EQ(Candidate(TestStaveBarline, paint, 401, r), kBarThin);
    EXPECT_EQ(r, (BarlineRecord{400, 96, 403, 184, kBarThin}));

    // The record before lies within u: the bar is that record's; the box is
    // written, the kind left as it was.
    const struct {
        int previousX;
        int result;
        int kind;
    } cases[] = {{397, 0, 9}, {403, 0, 9}, {396, kBarThin, kBarThin}, {404, kBarThin, kBarThin}};
    for (const auto& c : cases) {
        BarlineRecord out{0, 0, 0, 0, 9};
        const auto withPrevious = [&](PageSynth& p) {
            paint(p);
            AppendBarlineRecord(AnalysisPageBarLines().m_aSlots[0],
                                BarlineRecord{static_cast<std::int16_t>(c.previousX), 96, 0, 184, kBarThin});
        };
        EXPECT_EQ(Candidate(TestStaveBarline, withPrevious, 401, out, 2), c.result) << c.previousX;
        EXPECT_EQ(out, (BarlineRecord{400, 96, 403, 184, static_cast<std::int16_t>(c.kind)})) << c.previousX;
    }
}

TEST_F(BarlineCandidateTest, TheStavesStart) {
    const struct {
        const char* name;
        int x;
        int top;
        int bottom;
        int width;
        int kind;
        int singleKind;
    } cases[] = {
        // Too short for the thick measure (70 rows < 88 − 3u), thick by the start rule.
        {"a thick opening line", 200, 100, 170, 10, kBarThick, 0},
        // Too wide for a barline anywhere else.
        {"a heavy opening line 4u wide", 200, 100, 182, 16, kBarThick, kBarThick},
        // A partial line; a single stave wants a line of 4S − S / 2 first.
        {"within 2u of the start, shorter than T + 2S", 202, 110, 150, 3, kBarPartial, 0},
        {"the clef's zone", 220, 100, 182, 3, 0, 0},
        {"right of the clef's zone", 250, 100, 182, 3, kBarThin, kBarThin},
    };
    for (const auto& c : cases) {
        const auto paint = [&](PageSynth& p) { p.Barline(c.x, c.top, c.bottom, c.width); };
        BarlineRecord r{};
        EXPECT_EQ(Candidate(TestStaveBarline, paint, c.x + 1, r), c.kind) << c.name;
        EXPECT_EQ(Candidate(TestSingleStaveBarline, paint, c.x + 1, r), c.singleKind) << c.name << " (single)";
    }
}

TEST_F(BarlineCandidateTest, NoCurrentStaveOrSegmentRejects) {
    PageSynth page(700, 260);
    AddStave(page, kStave);
    StaveBarline(page, kStave, 400, 3);
    Use(page);
    const BarSegmentList list = StaveSegments(0);
    BarlineRecord r{0, 0, 0, 0, 5};
    EXPECT_EQ(TestStaveBarline(AnalysisStaveTable(), AnalysisPageBarLines(), list, list.Last() + 2, 1, kMargin, r,
                               m_profile, CurrentAnalysisPage()),
              0);
    EXPECT_EQ(r.m_nKind, 0);
    AnalysisStaveTable().m_nCurrent = kMaxPageStaves;
    r.m_nKind = 5;
    EXPECT_EQ(TestSingleStaveBarline(AnalysisStaveTable(), AnalysisPageBarLines(), list, kFirstSegment, 1, kMargin, r,
                                     m_profile, CurrentAnalysisPage()),
              0);
    EXPECT_EQ(r.m_nKind, 0);
}

}  // namespace
}  // namespace lyr
