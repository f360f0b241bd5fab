// Writing the dynamics and pedal lists into the score: one 18-byte record
// per entry at its box, on the entry's staff.

#include "model/elements/TaggedElements.h"
#include "model/score/OpenScores.h"
#include "model/vov/TagSets.h"
#include "recognition/localizer/DynamicsLists.h"
#include "recognition/localizer/LocRect.h"
#include "recognition/localizer/PageStaffSeek.h"

namespace lyr {
namespace {

// Sorts the list and inserts a record of the tool's tag and code per entry;
// without a score document for the data nothing is written. Answers the
// number of entries.
template <typename Element, typename AfterInsert>
int WriteTagged(CCandidateList& list, const CTagSet& set, int toolId, ScoreData data, int row, AfterInsert after) {
    const int count = list.Sort();
    const int at = set.Contains(static_cast<std::uint16_t>(toolId));
    CEMFScore* score = GetScoreOfData(data);
    if (at < 0 || !score) return count;
    const TagSetEntry& entry = set.Entry(at);
    for (int i = 0; i < count; ++i) {
        const CandidateEntry& e = list.GetEntry(i);
        if (i == 0 || e.m_nStave != list.GetEntry(i - 1).m_nStave) SeekPageStaff(data, row, e.m_nStave);
        Element element(score, row, 0);
        element.m_nTag = entry.tag;
        if (element.Insert(e.m_rcBox, entry.kind) > 0) after(element);
    }
    return count;
}

}  // namespace

int CDynamicsList::WriteAll(ScoreData data, int row) {
    return WriteTagged<CDynamicMarkElement>(*this, DynamicsSet(), m_nToolId, data, row,
                       [](CDynamicMarkElement& element) { CDynamicsRecognizer::SetVelocity(element); });
}

int CSignList::WriteAll(ScoreData data, int row) {
    return WriteTagged<CTaggedElementOf<tag::kPedl>>(*this, SingleByteMarkSet(), m_nToolId, data, row,
                                                     [](CTaggedElement&) {});
}

void DynamicsMarkLists::MarkAreas(CSymbolEraser& eraser) {
    pedal.MarkAreas(eraser);
    pedalAlt.MarkAreas(eraser);
    for (int i = 0; i < kDynamicMarkLists; ++i) All()[static_cast<std::size_t>(i)]->MarkAreas(eraser);
}

int DynamicsMarkLists::WritePedals(ScoreData data, int row) {
    return pedal.WriteAll(data, row) + pedalAlt.WriteAll(data, row);
}

int DynamicsMarkLists::WriteDynamics(ScoreData data, int row) {
    int count = 0;
    for (int i = 0; i < kDynamicMarkLists; ++i) count += All()[static_cast<std::size_t>(i)]->WriteAll(data, row);
    return count;
}

}  // namespace lyr
