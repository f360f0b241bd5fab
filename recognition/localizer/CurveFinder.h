#pragma once
// The curve finder: the long thin line symbols of a page. Its recognition
// stage scans every staff zone row by row for long black runs, traces the
// tie or slur that grew from each, and keeps what it found; its writing
// stage, the last of the page, links ties to the notes already written and
// inserts and shapes the slurs.
//
// Units, from the working staff: H the staff height, W the open-head width,
// T the beam thickness, L the staff's line-stroke value, D its line spacing.

#include <memory>
#include <vector>

#include "platform/core/Geometry.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/localizer/CurveCandidates.h"
#include "recognition/localizer/StaveParams.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CLocalizer;
struct PageStaveEntry;
struct PageStaveTable;
struct RecPageContext;

// The staff step of the page point on a stave of the table (128 its line 5,
// one more per line or space upward); `staffHeight` takes the stave's
// height at x.
int StaffPositionAt(int x, int y, const PageStaveTable& staves, int stave, int& staffHeight);

class CCurveFinder {
public:
    // The curve finder of `localizer`, whose staves and claimed zones it reads.
    explicit CCurveFinder(CLocalizer& localizer);
    ~CCurveFinder();
    CCurveFinder(const CCurveFinder&) = delete;
    CCurveFinder& operator=(const CCurveFinder&) = delete;

    // Scans every staff of the table over the page's row image; a staff
    // whose parameters fail is skipped. The page context is not used.
    void RunStage(RecPageContext* page, const AnalysisPage& runs, PageStaveTable* staves, TransferBuffers* buffers);
    // Writes every candidate through the cursor row, the ties linked to the
    // notes by the page's run images; the curves written.
    int WriteResults(const AnalysisPage& runs, ScoreData data, int row);
    void RemoveAll();

    // The steps, open to the tests.
    // Makes staff s the working staff; false when it has no usable parameters.
    bool SelectStaff(int staff);
    // The rows of the working staff's zone: from halfway to the staff above
    // (2H above line 1 for the first) to halfway to the staff below (3H below
    // line 1 for the last), inside the page.
    RECT StaffZone() const;
    void ScanStave(const RECT& zone);
    void TestRun(int x1, int y, int x2, bool downward);
    bool TestCurve(int x1, int y, int x2, bool downward);
    void RemoveDuplicateCurves();
    // The tie pass over the written notes of the page.
    void LinkNoteTies(const AnalysisPage& runs, ScoreData data, int row);
    // +1, -1 or 0 from the white space left of the note head at the page point.
    int TieDirection(const AnalysisPage& runs, int x, int y) const;
    // A new tie or slur against the known ones: true when it is dropped (a
    // known curve may have taken its values or grown by it). The first step
    // settles conflicts; the second joins a curve cut short at an obstacle
    // to the curve it belongs to.
    bool MergeConflicts(CCurveCandidate& n);
    bool JoinCutCurve(CCurveCandidate& n);
    // Whether a complete tuplet bracket (widened by 10) holds the box.
    bool InCompleteBracket(const RECT& box) const;

    // Hairpins: true when a candidate was added (or was known).
    bool TestCrescendo(int x1, int y, int x2);
    bool TestDecrescendo(int x1, int y, int x2);
    // Follow a line falling left (right) down from the run start..end of one
    // row, tracking its left (right) end; true when it moved a row at least.
    bool FollowLineDownLeft(POINT& start, POINT& end) const;
    bool FollowLineDownRight(POINT& start, POINT& end) const;

    // Tuplet brackets.
    void TestBracketRun(int x1, int y, int x2);
    void TestBracketLine(int x1, int y, int x2);
    bool BracketFromCurve(const CCurveCandidate& c);
    void CompleteBrackets();
    void TupletsFromBeamGroups();
    // 1 when a digit 3 stands in the region of the page whose run images are
    // `runs`; `figure` takes its box.
    static int FindTupletNumber(const AnalysisPage& runs, const RECT& region, int side, const CStaveParams* params,
                                bool strict, RECT* figure = nullptr);

    // Alternative endings.
    bool TestEnding(int x1, int y, int x2);
    // Follows a thin line beyond both ends of the run; `topRow` takes the
    // highest row reached.
    void ExtendLine(int& x1, int y, int& x2, bool allowSteps, int& topRow) const;
    static double MeanLineThickness(const AnalysisPage& runs, int x1, int y, int x2, const CStaveParams& params);

    static bool Black(const AnalysisPage& runs, int x, int y);

    int Staff() const { return m_nStaff; }
    int StaffCount() const { return m_nStaffCount; }
    const CStaveParams& Params() const { return m_params; }
    const PageStaveTable* Staves() const { return m_pStaves; }
    // The run images of the page the stage scans, and their rows.
    const AnalysisPage& Runs() const { return *m_pRuns; }
    const RlePageImage& Rows() const { return m_pRuns->rowRuns; }
    TransferBuffers* Buffers() const { return m_pBuffers; }
    int StaffTop(int staff, int x) const;
    int StaffBottom(int staff, int x) const;

    CStaveParams m_params;
    const PageStaveEntry* m_pStave = nullptr;
    PageStaveTable* m_pStaves = nullptr;
    const AnalysisPage* m_pRuns = nullptr;
    int m_nStaff = 0;
    int m_nStaffCount = 0;
    std::vector<std::unique_ptr<CCurveCandidate>> m_aCurves;
    std::vector<std::unique_ptr<CBracketCandidate>> m_aBrackets;
    std::vector<std::unique_ptr<CEndingCandidate>> m_aEndings;
    int m_nMinExtension = 0;
    TransferBuffers* m_pBuffers = nullptr;

private:
    enum class Shape { Cup, Arch };

    CLocalizer& m_localizer;
    struct Trace;

    int H() const { return m_params.m_nStaffHeight; }
    int W() const { return m_params.m_nHeadWidthB; }
    int T() const { return m_params.m_nBeamThickness; }
    int L() const;
    int D() const;
    int Top(int x) const { return m_params.TopLineAt(x); }
    int Bottom(int x) const { return m_params.BottomLineAt(x); }

    bool InKnownCurve(int x1, int y, int x2) const;
    bool ColumnTest(int x1, int y, int x2) const;
    bool TestShape(int x1, int y, int x2, Shape shape, bool inStaff);
    bool TraceEnd(int x, int y, int step, Shape shape, bool inStaff, POINT& end) const;
    bool CrossObstacle(Trace& trace, bool inStaff, bool first) const;
    void Limits(int x, int y, int& upper, int& lower) const;
    int FarEdge(int x, int y, Shape shape) const;
    void AssignStaff(CCurveCandidate& c, bool inStaff) const;
    bool InStaffShapeOk(const CCurveCandidate& c, int y) const;
    bool OutsideShapeOk(const CCurveCandidate& c) const;
    bool DensityOk(const CCurveCandidate& c) const;
    double ExtensionFill(const CCurveCandidate& c) const;
    bool EnclosedBetweenTies(const CCurveCandidate& c) const;
    bool FollowLineDown(POINT& start, POINT& end, bool leftEnd) const;
    bool FollowFromApex(POINT apex, bool rightward, int wideSpan, POINT& from, POINT& to) const;
    bool TestHairpin(int x1, int y, int x2, bool crescendo);
    bool MeetsBracket(const RECT& box, bool completeOnly) const;
    void AddBracket(std::unique_ptr<CBracketCandidate> bracket, bool half);
};

}  // namespace lyr
