#pragma once
// The rest recogniser of the candidate dispatcher: decides whether a
// candidate box on a staff holds a rest and which. Whole and half rests are
// found by a block test; quarter to sixty-fourth rests by fuzzy scorers over
// shape features (RestFeatures.cpp) compared with fixed rule tables
// (RestRules.h). Lengths are page pixels compared in line spacings of the
// staff. Boxes are left, top, right, bottom with right and bottom exclusive.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "platform/core/Geometry.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/notes/RunLookup.h"

namespace lyr {

struct AnalysisPage;
struct RecPageContext;

// The rest kinds, as they travel into the rest list and the score.
enum RestClass : int {
    kRestWhole = 2,
    kRestHalf = 3,
    kRestQuarter = 4,
    kRestEighth = 5,
    kRestSixteenth = 6,
    kRestThirtySecond = 7,
    kRestSixtyFourth = 8,
};

// Feature slots of the four short-rest classes, in the order the rule tables use.
struct QuarterFeatures {
    double score = 0, H = 0, A = 0, RF = 0, CF = 0, C1 = 0, C2 = 0, Q1 = 0, Q2 = 0, Q5 = 0, Q6 = 0, Q3 = 0, Q4 = 0,
           S = 0;
};
struct FlagFeatures {
    double FH = 0, FW = 0, FF = 0;
};
struct EighthFeatures {
    double H = 0, A = 0, CF = 0, RF = 0;
    FlagFeatures flag;
    double SL = 0, SW = 0, score = 0;
};
struct SixteenthFeatures {
    double H = 0, A = 0, CF = 0, RF = 0;
    FlagFeatures upper, lower;
    double SL = 0, SW = 0, score = 0;
};
struct ThirtySecondFeatures {
    double H = 0, A = 0, CF = 0, RF = 0;
    FlagFeatures upper, middle, lower;
    double SL = 0, SW = 0, score = 0;
};
struct SixtyFourthFeatures {
    double H = 0, A = 0, CF = 0, RF = 0;
    FlagFeatures upper, second, third, lower;
    double SL = 0, SW = 0, score = 0;
};

class CRestRecognizer {
public:
    // `profile` is the dispatcher's zone buffer (one value per page column);
    // `runs` the page's run images the rests are read from.
    CRestRecognizer(RecPageContext* context, const AnalysisPage& runs, const PageStaveTable* staves,
                    std::span<std::int16_t> profile);
    CRestRecognizer(const AnalysisPage& runs, const PageStaveTable* staves, std::span<std::int16_t> profile);

    bool SetStave(const RECT& box, int staff);
    // True with the class 2 … 8; for 4 … 7 the box becomes the refined box.
    // `score` the accepting scorer's percentage (0 for whole and half rests).
    bool Classify(RECT& box, int staff, int& restClass, int& score);
    static void GetClassName(int code, std::string& text);

    // The steps, open for the tests.
    bool TestWholeHalf(RECT box);
    void RefineBox(RECT& box);
    void FitBoxVertically(RECT& box, int xa, int xb);
    void WidenToClearColumns(RECT& box, int y0, int y1);
    bool IsClearColumn(int x, int y0, int y1) const;
    void TrimStaffColumns(RECT& box);
    bool ScoreEighth(RECT& box, int& score);
    bool ScoreSixteenth(RECT& box, int& score);
    bool ScoreThirtySecond(RECT& box, int& score);
    bool ScoreSixtyFourth(RECT& box, int& score);
    bool ScoreQuarter(RECT& box, int& score);

    // Shape features.
    void SetHeightFeatures();
    void SetAspectFeatures();
    void ColumnFillFeature(const RECT& box);
    void RowFillFeature(const RECT& box);
    bool IsJaggedProfile(const RECT& box);
    void QuarterRowFeatures(const RECT& box);
    void QuarterColumnFeatures(const RECT& box);
    double SteadyStrokeFeature(const RECT& box);
    void FindEighthFlag(const RECT& box);
    RECT PassFlagCapOverLine(const RECT& box) const;
    // The flag finders of the sixteenth, thirty-second and sixty-fourth rests.
    enum class Flag {
        SixteenthUpper,
        SixteenthLower,
        ThirtySecondUpper,
        ThirtySecondMiddle,
        ThirtySecondLower,
        SixtyFourthUpper,
        SixtyFourthSecond,
        SixtyFourthThird,
        SixtyFourthLower
    };
    void FindFlag(const RECT& box, Flag which);
    // With pastSteppedLines the stem's trace up to a flag found before it
    // also passes a staff line the levelling turn stepped by a row at the stem.
    void TraceRestStem(const RECT& box, bool pastSteppedLines = false);
    // The hairline stem hanging in dashes from the box's foot, its width the
    // dashes' mean; empty when none.
    RECT DashedStemBelow(const RECT& box) const;
    static double EmptyFeature() { return 0.0; }

    // Last results.
    int Height() const { return m_nHeight; }
    int Width() const { return m_nWidth; }
    int Reach() const { return m_nReach; }
    double WholeHalfScore() const { return m_dWholeHalf; }
    bool Hangs() const { return m_bHangs != 0; }
    bool Sits() const { return m_bSits != 0; }
    double BlockHeight() const { return m_dBlockHeight; }
    double BlockWidth() const { return m_dBlockWidth; }
    double BlockFill() const { return m_dBlockFill; }
    const QuarterFeatures& Quarter() const { return m_quarter; }
    const EighthFeatures& Eighth() const { return m_eighth; }
    const SixteenthFeatures& Sixteenth() const { return m_sixteenth; }
    const ThirtySecondFeatures& ThirtySecond() const { return m_thirtySecond; }
    const SixtyFourthFeatures& SixtyFourth() const { return m_sixtyFourth; }
    const RECT& RestStem() const { return m_rcRestStem; }
    const RECT& FlagLow() const { return m_rcFlagLow; }
    const RECT& FlagMid() const { return m_rcFlagMid; }
    const RECT& FlagHigh() const { return m_rcFlagHigh; }
    const RECT& FlagThird() const { return m_rcFlagThird; }
    // The row lengths step 9 of the eighth-rest test read, for the tests.
    int EighthTopRow(int i) const { return m_aEighthTopRows[static_cast<std::size_t>(i & 1)]; }

private:
    double Spacing() const { return m_stave.m_nSpacing; }
    // The length the quarter rest's features are measured in: the spacing,
    // or less of it while QuarterScore measures the small quarter rest.
    double QuarterUnit() const { return m_stave.m_nSpacing * m_dQuarterScale; }
    StaveSample LinesAt(int x) const;
    bool NearLine(int y, const StaveSample& lines) const;
    bool ColumnClearBetweenLines(int x, const RECT& box, const StaveSample& lines, int d, bool strokeTest) const;
    bool IsLineAcross(const PixelRun& run, int y, const RECT& box, const StaveSample& lines) const;
    bool IsSteppedLinePiece(const PixelRun& run, int y, const RECT& box, const StaveSample& lines) const;
    bool IsSteppedLineIntoBox(const PixelRun& run, int y, const RECT& box, const StaveSample& lines) const;
    void ClearResults();
    void TrimSparseRows(RECT& box) const;
    bool RunsOnPastRight(const RECT& box) const;
    // A flag blob's features; zero for an abandoned (empty) flag.
    FlagFeatures MeasureFlag(const RECT& flag, long sum) const;
    FlagFeatures MeasureWedge(const RECT& flag, const RECT& box) const;
    bool WedgesFound(std::initializer_list<const RECT*> flags, double apartLow, double apartHigh) const;
    bool ScoreWedgeSixteenth(const RECT& work, RECT& box, int& score);
    bool ScoreWedgeThirtySecond(const RECT& work, RECT& box, int& score);
    bool ScoreWedgeSixtyFourth(const RECT& work, RECT& box, int& score);
    int FlagRightEdge(int left, int top, int bottom, int limit) const;
    int ShortRunMeanHeight(int left, int right, int row) const;
    void TrimHeavyBottom(RECT& box);
    void MeasureFlaggedRest(RECT& box);
    double ScoreRules(int cls) const;
    void QuarterMeasures(const RECT& box);
    double QuarterScore(const RECT& box, double scale);

    const AnalysisPage* m_pRuns = nullptr;
    const PageStaveTable* m_pStaves = nullptr;
    RecPageContext* m_pContext = nullptr;
    std::span<std::int16_t> m_pProfile;
    int m_nHeight = 0;
    int m_nWidth = 0;
    int m_nThinUnit = 0;
    int m_nReach = 0;
    double m_dWholeHalf = 0;
    double m_dQuarterScale = 1;  // the quarter rest's unit in spacings (see QuarterUnit)
    std::int16_t m_bHangs = 0;
    std::int16_t m_bSits = 0;
    double m_dBlockHeight = 0;
    double m_dBlockWidth = 0;
    double m_dBlockFill = 0;
    QuarterFeatures m_quarter;
    EighthFeatures m_eighth;
    SixteenthFeatures m_sixteenth;
    ThirtySecondFeatures m_thirtySecond;
    SixtyFourthFeatures m_sixtyFourth;
    PageStaveEntry m_stave;
    RECT m_rcRestStem{};
    RECT m_rcFlagLow{};
    RECT m_rcFlagMid{};
    RECT m_rcFlagHigh{};
    RECT m_rcFlagThird{};  // the sixty-fourth rest's third flag from the top
    RECT m_rcDashedStem{};  // the dashes the box was grown over (DashedStemBelow)
    std::array<int, 2> m_aEighthTopRows{};
};

}  // namespace lyr
