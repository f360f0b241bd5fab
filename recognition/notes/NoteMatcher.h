#pragma once
// The note matcher: open heads without a stem (whole notes, alone or stacked)
// that the vertical-run recogniser finds during the sign stage become pending
// stemless chords, one list per staff. After the dispatcher's run each
// pending chord is finished (duplicate heads, accidentals, marks, dots) and a
// copy goes into its staff's stem array, where the chord writers take it.

#include <memory>
#include <span>
#include <vector>

#include "platform/core/Geometry.h"

namespace lyr {

class CLocStem;
class CLocStemArray;
class CVerticalRunRecognizer;
struct AnalysisPage;
struct RecPageContext;
class CLocalizer;

// A head the vertical-run recogniser collected: its staff step and box.
struct StemlessHead {
    int step = 0;
    RECT box{};
};

class CNoteMatcher {
public:
    // One empty list per leading staff with a stem array of the localizer.
    explicit CNoteMatcher(CLocalizer& localizer);
    ~CNoteMatcher();
    CNoteMatcher(const CNoteMatcher&) = delete;
    CNoteMatcher& operator=(const CNoteMatcher&) = delete;

    // The heads of one candidate box join the pending chord at their x or
    // start one. A full chord throws the stem store's CLocExc; the heads
    // added before it stay. False without heads or without the staff's list.
    bool AddVerticalRuns(int staff, const CVerticalRunRecognizer& heads);
    bool AddHeads(int staff, std::span<const StemlessHead> heads);
    // Finishes every pending chord on the unmarked page and inserts a copy
    // into its staff's stem array; 0 when there are no lists.
    int CommitChords(RecPageContext& page, AnalysisPage& runs);

    // Inserts a copy before the first stem further left (the arrays run
    // right to left) and tells the beam groups.
    void InsertStemByX(int staff, const CLocStem& stem);
    // Of two heads one step apart whose left edges nearly coincide one is a
    // duplicate: a head on a line goes when it comes first, else the second.
    static void RemoveAdjacentDuplicates(CLocStem& stem);
    // Chords split where their steps leave gaps wider than 3, into at most
    // `parts` pieces; nothing for `parts` <= 1.
    void SplitPendingChords(int parts);

    int ListCount() const { return static_cast<int>(m_lists.size()); }
    // The pending chords of a staff, in the order they were made.
    const std::vector<std::unique_ptr<CLocStem>>& Pending(int staff) const;

private:
    bool HasList(int staff) const { return staff >= 0 && staff < ListCount(); }
    void FinishChord(int staff, CLocStem& chord, CLocStemArray& stems);

    CLocalizer& m_localizer;
    std::vector<std::vector<std::unique_ptr<CLocStem>>> m_lists;
};

// The ledger lines between a stemless head (staff step, box) and its staff
// of the localizer: 0 for heads on the staff.
int CountLedgerLinesForHead(int step, const RECT& box, CLocalizer& localizer, int staff);

// The same split for stem `index` of a staff's array, at gaps of at least 4
// steps; every part is inserted after the stem.
void SplitStemAtGaps(CLocStemArray& stems, int index, int parts);

}  // namespace lyr
