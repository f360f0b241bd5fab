#pragma once
// Dynamics and pedal marks. CDynamicsRecognizer is both the base of every
// mark list (its entries are the boxes recognised as its mark, its Test says
// how far a box lies from the mark) and, as an object of its own, the
// recogniser the candidate dispatcher offers boxes to (its entries are then
// the boxes it has tried). Boxes here are page pixels with right and bottom
// inclusive, as the tightening leaves them on the ink.

#include <array>
#include <cstdint>

#include "recognition/localizer/CandidateList.h"

namespace lyr {

struct AnalysisPage;
struct PageStaveTable;
struct DynamicsMarkLists;
class CDynamicMarkElement;

// Candidates whose best distance is not below this are no mark.
inline constexpr int kDynamicsAcceptance = 80;

class CDynamicsRecognizer : public CCandidateList {
public:
    // Binds nothing.
    CDynamicsRecognizer() = default;
    // The recogniser: binds every list of `lists` to the stave table.
    CDynamicsRecognizer(const PageStaveTable* staves, DynamicsMarkLists* lists);
    // The same over eleven lists in the order they are tried: pp, p, mp, fp,
    // mf, f, ff, sfz, sf, then the two pedal signs.
    using MarkLists = std::array<CDynamicsRecognizer*, 11>;
    CDynamicsRecognizer(const PageStaveTable* staves, const MarkLists& lists);
    ~CDynamicsRecognizer() override;

    // The base writes nothing; the mark lists write their records.
    int WriteAll(ScoreData /*data*/, int /*row*/) override { return 0; }
    // The distance of the box (whose invariants `recognizer` holds) to this
    // mark, truncated; −1 when the box is not this mark.
    virtual int Test(const AnalysisPage& runs, const RECT& box, int stave, CDynamicsRecognizer& recognizer);

    // The recogniser's entry: true when a list took the box.
    bool Recognize(const AnalysisPage& runs, RECT box, int stave);
    // Tightens the box around its ink; false when it cannot be a mark.
    bool AdjustBox(const AnalysisPage& runs, RECT& box, int stave);
    void ComputeMoments(const AnalysisPage& runs, const RECT& box);
    void AddBox(int stave, const RECT& box) { AddEntry(stave, box); }
    // A box of the same stave tried before holds the box.
    bool IsTried(const RECT& box, int stave) const;
    // An entry of any mark list (pedals included) meets the box; the first
    // one's box replaces it.
    bool IsTaken(RECT& box) const;
    // Byte 17 of the handle's record: the velocity of its dynamic code.
    static void SetVelocity(CDynamicMarkElement& element);

    void Bind(const PageStaveTable* staves) { m_pStaves = staves; }
    // Euclidean distance of the recogniser's invariants to these references,
    // truncated; −1 over the list's largest distance.
    int Distance(const std::array<int, 6>& references, const CDynamicsRecognizer& recognizer) const;
    int Spacing(int stave) const;

    const std::array<int, 6>& Invariants() const { return m_aInvariants; }
    int InkCount() const { return m_nInk; }
    int Attempts() const { return m_nAttempts; }
    int Skipped() const { return m_nSkipped; }
    int ToolId() const { return m_nToolId; }
    const PageStaveTable* Staves() const { return m_pStaves; }

    // Set by tests that put known invariants under a list.
    void SetInvariants(const std::array<int, 6>& invariants, int ink) {
        m_aInvariants = invariants;
        m_nInk = ink;
    }

protected:
    const PageStaveTable* m_pStaves = nullptr;
    int m_nToolId = 0;
    std::array<int, 6> m_aReferences{};
    int m_nMaxDistance = 20;

private:
    int m_nAttempts = 0;
    int m_nSkipped = 0;
    MarkLists m_lists{};
    bool m_bBound = false;
    std::array<int, 6> m_aInvariants{};
    int m_nInk = 0;
    int m_nLimit = kDynamicsAcceptance;
};

}  // namespace lyr
