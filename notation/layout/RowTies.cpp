/*
 * Finds the stems of a row's staff that carry tie marks, then asks each stem's handle how far its
 * tie reaches or has it check its chain. The record offsets are collected before any handle acts,
 * so the walk over the stream does not run while marks are being cleared.
 */
#include "notation/layout/RowTies.h"

#include <vector>

#include "model/elements/ChordElements.h"
#include "model/score/EMFScore.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

// The stems of the row's staff whose tie mark is one of the two, in order.
std::vector<int> TiedStems(CEMFScore& score, int row, bool endsToo) {
    std::vector<int> stems;
    const StaffStreamView view = EmfStaffStreamView(score.GetData(), row);
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
        // The record must lie wholly within the used bytes before its tie mark is read.
        if (view.TypeAt(at) != kTypeStem || at + CStemElement::kSize > view.Used()) continue;
        const int mark = view.Stream()[static_cast<std::size_t>(at) + rec::stem::kTieMark.offset];
        if (mark == kTieStartMark || (endsToo && mark == kTieEndMark)) stems.push_back(at);
    }
    return stems;
}

}  // namespace

int MinTieReach(CEMFScore& score, int row) {
    int smallest = 0;
    for (const int at : TiedStems(score, row, false)) {
        CStemElement stem(&score, row, at);
        if (!stem.IsSingleNote()) continue;
        const int reach = stem.FindTieEnd();
        // Here 0 stands for nothing found yet; reaches of 256 and 64 give 64.
        if (reach != 0 && (smallest == 0 || reach < smallest)) smallest = reach;
    }
    return smallest;
}

int RemoveRowTieChains(CEMFScore& score, int row) {
    const std::vector<int> stems = TiedStems(score, row, true);
    for (const int at : stems) CStemElement(&score, row, at).RemoveTieChain();
    // Counts the stems visited, not the marks cleared.
    return static_cast<int>(stems.size());
}

}  // namespace lyr
