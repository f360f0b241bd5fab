#pragma once
// The vertical-run recogniser of the candidate dispatcher: finds open note
// heads without stems (whole notes and their stacks) in a candidate box the
// rest recogniser turned down. The box is cut into head-sized slots; every
// slot that passes the open-head test adds its head box and staff step to the
// collection (128 the bottom line, 136 the top line), and the places beside
// an accepted head are tried for the seconds of a chord. Boxes are left, top,
// right, bottom with right and bottom exclusive.

#include <array>
#include <cstdint>
#include <span>

#include "platform/core/Geometry.h"
#include "recognition/analysis/PageStaveTable.h"

namespace lyr {

struct AnalysisPage;
struct RecPageContext;
class CStaveParams;

inline constexpr int kMaxVerticalRunHeads = 10;

class CVerticalRunRecognizer {
public:
    CVerticalRunRecognizer(RecPageContext* context, const AnalysisPage& runs, const PageStaveTable* staves,
                           std::span<std::int16_t> profile);
    CVerticalRunRecognizer(const AnalysisPage& runs, const PageStaveTable* staves, std::span<std::int16_t> profile);

    // True when at least one head is collected; `score` becomes 0.
    bool Classify(const RECT& box, int staff, int& value, float& score, CStaveParams& params);
    std::int16_t GetCount() const { return m_nHeads; }
    const RECT& Head(int i) const { return m_heads[static_cast<std::size_t>(i)]; }
    int Step(int i) const { return m_steps[static_cast<std::size_t>(i)]; }

    bool SetStave(const RECT& box, int staff);
    // The stave parameters the ledger-line count reads (Classify sets them).
    void UseStaveParams(CStaveParams& params) { m_pParams = &params; }
    int StaffStep(const RECT& box) const;

    // The steps, open for the tests.
    bool TestAndAdd(RECT& box);
    bool TestNeighbours(const RECT& box);
    bool NormalizeBox(RECT& box);
    void FitColumns(RECT& box);
    void TrimHalfWhiteRows(RECT& box);
    void ExtendShortBox(RECT& box);
    int TestHead(const RECT& box);
    void FindLineThrough(const RECT& box);
    void MeasureHole(const RECT& box);
    int HoleWidth(const RECT& box, int middleRow, int middleColumn);
    int HoleHeight(const RECT& box, int middleRow, int middleColumn);
    int CountCrossings(const RECT& box);
    int CountLedgerLines(const RECT& box);
    int CheckLedgerLines(const RECT& box);
    void UpdateMeans(const RECT& box);
    int LineTolerance() const { return m_stave.m_nPlainColumnBlack / 5 + 2; }

    // Measures of the last head test.
    int Crossings() const { return m_nCrossings; }
    int HoleWidthFound() const { return m_nHoleWidth; }
    int HoleHeightFound() const { return m_nHoleHeight; }
    bool OnLine() const { return m_bOnLine != 0; }
    int LedgerFound() const { return m_nLedgerFound; }
    int LedgerNeeded() const { return m_nLedgerNeeded; }
    double MeanWidth() const { return m_dMeanWidth; }
    int Accepted() const { return m_nAccepted; }

private:
    double Spacing() const { return m_stave.m_nSpacing; }
    StaveSample LinesAt(int x) const;
    void MeasureSplitHole(const RECT& box);

    const AnalysisPage* m_pRuns = nullptr;
    const PageStaveTable* m_pStaves = nullptr;
    std::span<std::int16_t> m_pProfile;
    PageStaveEntry m_stave;
    std::int16_t m_nSlots = 0;
    std::int16_t m_nHeadWidth = 0;
    std::int16_t m_nHeadHeight = 0;
    std::int16_t m_nHoleWidth = -1;
    std::int16_t m_nHoleHeight = -1;
    std::uint8_t m_bOnLine = 0;
    std::int16_t m_nResult = 0;
    int m_yLine = 0;
    std::int16_t m_nLedgerFound = 0;
    std::int16_t m_nLedgerNeeded = -1;
    double m_dHoleRise = 0;
    std::int16_t m_nAccepted = 0;
    double m_dMeanHeight = 0;
    double m_dMeanWidth = 0;
    int m_nHoleRowMean = 0;
    double m_dSpread = 0;
    double m_dInertia = 0;
    std::array<RECT, kMaxVerticalRunHeads> m_heads{};
    std::array<int, kMaxVerticalRunHeads> m_steps{};
    int m_nStep = 0;
    int m_nCrossings = 0;
    std::int16_t m_nHeads = 0;
    CStaveParams* m_pParams = nullptr;
};

}  // namespace lyr
