// The rest recogniser on painted pages: the block test of whole and half
// rests, the refusals before any scorer, and the shape features of the
// short rests (jagged profiles, the zigzag rows, steady strokes, flag blobs,
// the traced stem, the eighth rest's empty rows). A level stave of spacing
// 20 with lines at 400 … 480, two pixels thick; the scorers' rule tables are
// measured on engraved rests (EngravedRestsTest).

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "recognition/localizer/BoxProfiles.h"
#include "recognition/localizer/RestRecognizer.h"
#include "tests/recognition/localizer/ZoneFixture.h"

namespace lyr::test {
namespace {

constexpr int kSpacing = 20;

class RestRecognizerTest : public ZoneFixture {
protected:
    void SetUp() override {
        ZoneFixture::SetUp();
        m_staves.m_nStaves = 2;
        m_staves.m_aEntries[0] = Stave(50, 1150, 400, kSpacing);
        // A wider stave for the steady-stroke cases (spacing 40), lines not painted.
        m_staves.m_aEntries[1] = Stave(50, 1150, 700, 40);
        m_page.Staff(StaffLayout{50, 1150, 400, kSpacing, 2, 0});
        m_buffer.assign(kWidth, 0);
    }
    // A recogniser set on `staff` for `box`.
    CRestRecognizer Recognizer(const RECT& box, int staff = 0) {
        CRestRecognizer recognizer(CurrentAnalysisPage(), &m_staves, m_buffer);
        recognizer.SetStave(box, staff);
        return recognizer;
    }

    PageStaveTable m_staves;
    std::vector<std::int16_t> m_buffer;
};

TEST_F(RestRecognizerTest, BlockTestOfWholeAndHalfRests) {
    // 0.65 × 1.5 spacings: 13 rows, 30 columns.
    struct Case {
        const char* name;
        RECT block;
        std::function<void(PageSynth&)> more;
        int restClass;  // 0: the block test fails
        bool bothTouched;
    };
    const auto none = [](PageSynth&) {};
    const std::vector<Case> cases = {
        {"hanging from line 2", {300, 420, 330, 433}, none, kRestWhole, false},
        {"standing on line 3", {300, 428, 330, 441}, none, kRestHalf, false},
        {"clear of every line", {300, 340, 330, 353}, none, 0, false},
        {"a ledger line at its top", {300, 340, 330, 353}, [](PageSynth& p) { p.LedgerLine(315, 338, 50, 2); },
         kRestWhole, false},
        {"ledger lines at top and bottom", {300, 340, 330, 353},
         [](PageSynth& p) {
             p.LedgerLine(315, 338, 50, 2);
             p.LedgerLine(315, 353, 50, 2);
         },
         0, true},
    };
    for (const Case& c : cases) {
        m_page.FillRect(0, 300, kWidth, 360, false);
        m_page.FillRect(c.block.left, c.block.top, c.block.right, c.block.bottom);
        c.more(m_page);
        Publish();
        CRestRecognizer recognizer = Recognizer(c.block);
        const bool block = recognizer.TestWholeHalf(c.block);
        EXPECT_EQ(block, c.restClass != 0) << c.name << " score " << recognizer.WholeHalfScore();
        EXPECT_EQ(recognizer.Hangs() && recognizer.Sits(), c.bothTouched) << c.name;
        if (c.restClass) {
            EXPECT_NEAR(recognizer.BlockHeight(), 0.65, 1e-9) << c.name;
            EXPECT_NEAR(recognizer.BlockWidth(), 1.5, 1e-9) << c.name;
            RECT box = c.block;
            int restClass = 0, score = -1;
            ASSERT_TRUE(recognizer.Classify(box, 0, restClass, score)) << c.name;
            EXPECT_EQ(restClass, c.restClass) << c.name;
            EXPECT_EQ(score, 0) << c.name;
            EXPECT_EQ(box, c.block) << c.name;
        }
    }
}

TEST_F(RestRecognizerTest, ABlockTallerThanFiveSpacingsIsNoBlock) {
    const RECT tall{300, 420, 330, 521};
    m_page.FillRect(tall.left, tall.top, tall.right, tall.bottom);
    Publish();
    CRestRecognizer recognizer = Recognizer(tall);
    EXPECT_FALSE(recognizer.TestWholeHalf(tall));
    EXPECT_EQ(recognizer.WholeHalfScore(), 0.0);
}

TEST_F(RestRecognizerTest, StaffIndexAndClassNames) {
    CRestRecognizer recognizer(CurrentAnalysisPage(), &m_staves, m_buffer);
    RECT box{300, 420, 330, 433};
    int restClass = 9, score = 9;
    EXPECT_FALSE(recognizer.SetStave(box, 36));
    EXPECT_FALSE(recognizer.Classify(box, 36, restClass, score));
    EXPECT_EQ(restClass, 0);
    EXPECT_EQ(score, 0);
    const std::array<std::pair<int, const char*>, 6> names = {{{2, "Other class"},
                                                               {3, "Other class"},
                                                               {4, "Rest 1/4"},
                                                               {5, "Rest 1/8"},
                                                               {6, "Rest 1/16"},
                                                               {7, "Other class"}}};
    for (const auto& [code, name] : names) {
        std::string text;
        CRestRecognizer::GetClassName(code, text);
        EXPECT_EQ(text, name) << code;
    }
}

// Every profile goes into the zone buffer: a box taller than it is measured
// only as far as the buffer reaches (the sanitizer build reports any write
// beyond it).
TEST_F(RestRecognizerTest, ABoxLongerThanTheZoneBufferStaysInsideIt) {
    m_page.FillRect(300, 100, 330, 700);
    Publish();
    std::vector<std::int16_t> small(50, 0);
    CRestRecognizer recognizer(CurrentAnalysisPage(), &m_staves, small);
    RECT box{300, 100, 330, 700};
    int restClass = 0, score = 0;
    EXPECT_FALSE(recognizer.Classify(box, 0, restClass, score));
    RECT wide{0, 300, 1200, 340};
    EXPECT_FALSE(recognizer.Classify(wide, 0, restClass, score));
}

// Columns of black standing on row 360, each `heights` tall, from x = 300.
void Columns(PageSynth& page, const std::vector<int>& heights) {
    for (std::size_t i = 0; i < heights.size(); ++i)
        page.FillRect(300 + static_cast<int>(i), 360 - heights[i], 301 + static_cast<int>(i), 360);
}

TEST_F(RestRecognizerTest, JaggedColumnProfiles) {
    // Spacing 20: a step of more than 15 (0.75 spacing), rises of more than 6.
    struct Case {
        const char* name;
        std::vector<int> heights;
        bool jagged;
    };
    const std::vector<Case> cases = {
        {"one step over 0.75 spacing", {10, 10, 26, 26, 26}, true},
        {"two rises over 0.3 spacing", {10, 10, 18, 18, 10, 10, 18, 18}, true},
        {"one rise and one fall", {10, 10, 18, 18, 18, 10, 10}, false},
        {"gentle slope", {10, 14, 18, 22, 26, 30}, false},
    };
    for (const Case& c : cases) {
        m_page.FillRect(0, 300, kWidth, 361, false);
        Columns(m_page, c.heights);
        Publish();
        const RECT box{300, 320, 300 + static_cast<int>(c.heights.size()), 360};
        CRestRecognizer recognizer = Recognizer(box);
        EXPECT_EQ(recognizer.IsJaggedProfile(box), c.jagged) << c.name;
    }
}

TEST_F(RestRecognizerTest, QuarterRowsNeedMoreThanOneAndAHalfSpacings) {
    m_page.FillRect(300, 300, 316, 350);
    Publish();
    const RECT low{300, 300, 316, 330};  // 1.5 spacings: no lower part
    CRestRecognizer recognizer = Recognizer(low);
    recognizer.QuarterRowFeatures(low);
    const QuarterFeatures& q = recognizer.Quarter();
    for (double v : {q.Q1, q.Q2, q.Q3, q.Q4, q.Q5, q.Q6}) EXPECT_EQ(v, 0.0);
    const RECT taller{300, 300, 316, 350};
    recognizer.QuarterRowFeatures(taller);
    EXPECT_GT(recognizer.Quarter().Q1, 0.0);
    EXPECT_NEAR(recognizer.Quarter().Q2, 16.0 / kSpacing, 1e-9);
}

TEST_F(RestRecognizerTest, AFlagBlobBeyondTheReachIsAbandoned) {
    // The reach: line stroke 10 + 4 spacings = 90.
    m_page.FillRect(100, 200, 200, 214);  // 100 wide
    m_page.FillRect(400, 200, 412, 212);  // 12 × 12
    Publish();
    const RECT wideBox{100, 200, 220, 260};
    CRestRecognizer recognizer = Recognizer(wideBox);
    ASSERT_EQ(recognizer.Reach(), 90);
    recognizer.FindFlag(wideBox, CRestRecognizer::Flag::SixteenthUpper);
    EXPECT_EQ(recognizer.FlagHigh(), RECT{});
    EXPECT_EQ(recognizer.Sixteenth().upper.FH, 0.0);
    EXPECT_EQ(recognizer.Sixteenth().upper.FW, 0.0);
    EXPECT_EQ(recognizer.Sixteenth().upper.FF, 0.0);
    const RECT smallBox{400, 200, 420, 240};
    recognizer.FindFlag(smallBox, CRestRecognizer::Flag::SixteenthUpper);
    EXPECT_EQ(recognizer.FlagHigh(), (RECT{400, 200, 412, 212}));
    EXPECT_NEAR(recognizer.Sixteenth().upper.FF, 1.0, 1e-9);
}

TEST_F(RestRecognizerTest, SteadyStrokes) {
    // Spacing 40: the drift allowed is 2 pixels. A stroke 4 wide, 80 rows.
    struct Case {
        const char* name;
        int everyRows;  // the stroke moves one pixel right every this many rows (0: never)
        int maxShift;   // by at most this much in all
        bool steady;
    };
    const std::array<Case, 4> cases = {{
        {"upright", 0, 0, true},
        {"drifting within the tolerance", 1, 2, true},
        {"drifting beyond it", 1, 80, false},
        {"a wide block", 0, 0, false},
    }};
    for (const Case& c : cases) {
        m_page.FillRect(0, 100, kWidth, 200, false);
        const bool wide = std::string(c.name) == "a wide block";
        for (int r = 0; r < 80; ++r) {
            const int shift = c.everyRows ? std::min(r / c.everyRows, c.maxShift) : 0;
            m_page.FillRect(300 + shift, 110 + r, 304 + shift + (wide ? 20 : 0), 111 + r);
        }
        Publish();
        const RECT box{296, 110, 400, 190};
        CRestRecognizer recognizer = Recognizer(box, 1);
        const double s = recognizer.SteadyStrokeFeature(box);
        EXPECT_EQ(s > 1.5, c.steady) << c.name << " S " << s;
    }
}

TEST_F(RestRecognizerTest, ARejectedStemTraceGoesOnWithTheNextRun) {
    // A stroke too wide for a stem (SW 0.6) rises from the foot of the box
    // left of a thin one: the thin one is taken.
    m_page.FillRect(302, 300, 314, 340);
    m_page.FillRect(330, 305, 334, 340);
    // A stroke too short (SL 0.25) alone: no stem.
    m_page.FillRect(502, 334, 506, 340);
    Publish();
    const RECT box{300, 300, 340, 340};
    CRestRecognizer recognizer = Recognizer(box);
    recognizer.TraceRestStem(box);
    EXPECT_EQ(recognizer.RestStem(), (RECT{330, 305, 334, 340}));
    EXPECT_NEAR(recognizer.Eighth().SL, 34.0 / kSpacing, 1e-9);
    EXPECT_NEAR(recognizer.Eighth().SW, 4.0 / kSpacing, 1e-9);
    EXPECT_EQ(recognizer.Sixteenth().SL, recognizer.Eighth().SL);
    EXPECT_EQ(recognizer.ThirtySecond().SW, recognizer.Eighth().SW);
    const RECT shortBox{500, 300, 540, 340};
    recognizer.TraceRestStem(shortBox);
    EXPECT_EQ(recognizer.RestStem(), RECT{});
    EXPECT_EQ(recognizer.Eighth().SL, 0.0);
}

TEST_F(RestRecognizerTest, EighthRestEmptyRows) {
    // A parallelogram 12 wide in a box 16 wide (no row over 0.85 of it, no
    // jagged columns), some rows left empty.
    struct Case {
        const char* name;
        int rows;
        std::vector<int> empty;
        bool passes;  // gets past the empty-row test to the flag and stem search
    };
    const std::vector<Case> cases = {
        {"30 rows, 3 empty", 30, {8, 9, 10}, false},
        {"30 rows, 2 empty", 30, {8, 9}, true},
        {"9 rows, 1 empty", 9, {2}, false},
        {"9 rows, none empty", 9, {}, true},
    };
    for (const Case& c : cases) {
        m_page.FillRect(0, 180, kWidth, 240, false);
        for (int r = 0; r < c.rows; ++r) {
            if (std::find(c.empty.begin(), c.empty.end(), r) != c.empty.end()) continue;
            const int shift = r * 4 / c.rows;
            m_page.FillRect(300 + shift, 200 + r, 312 + shift, 201 + r);
        }
        Publish();
        RECT box{300, 200, 316, 200 + c.rows};
        CRestRecognizer recognizer = Recognizer(RECT{0, 0, 1, 1});
        int score = 0;
        EXPECT_FALSE(recognizer.ScoreEighth(box, score)) << c.name;
        // The measuring steps set the box size; a rejection before them leaves it.
        EXPECT_EQ(recognizer.Height() == c.rows, c.passes) << c.name << " height " << recognizer.Height();
    }
}

}  // namespace
}  // namespace lyr::test
