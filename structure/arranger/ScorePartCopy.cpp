// A score part of the plan copied whole from its one source score part:
// the parts it uses appended once each, put into plan order with their
// voices remapped, parts used again inserted as further copies, and text
// styles and staff types mapped into the new score's tables.

#include <algorithm>
#include <array>

#include "model/clipboard/PartAssembly.h"
#include "model/score/EMFScore.h"
#include "model/score/VoiceTable.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/PartRearrange.h"
#include "store/parts/VoiceLayout.h"
#include "structure/arranger/ScoreBuildSteps.h"
#include "structure/arranger/ScoreStructureBuilder.h"
#include "structure/arranger/StructureDocuments.h"

namespace lyr {

using namespace layout;

namespace {

// 1 drops a source voice, 0 keeps it. Plan voices 2 and 0 give {0, 1, 0, 1}; a part holding only
// inserted voices drops all four.
VoiceMask LeftOutVoices(const PlanPart& part) {
    VoiceMask drops = {1, 1, 1, 1};
    for (const PlanVoice& voice : part.voices) {
        if (voice.sourceVoice >= 0 && voice.sourceVoice < kVoicesPerPart) drops[static_cast<std::size_t>(voice.sourceVoice)] = 0;
    }
    return drops;
}

// An empty map counts as identity, so the callers skip the remapping for it.
bool IsIdentity(const std::vector<int>& map) {
    for (std::size_t i = 0; i < map.size(); ++i) {
        if (map[i] != static_cast<int>(i)) return false;
    }
    return true;
}

// A type outside the map becomes 0. A table may go through the map only once: with {1, 2, 0} a
// second pass would take type 0 on from 1 to 2.
void RemapTypes(const CStaffTable& table, const std::vector<int>& map) {
    for (int i = 0; i < table.Count(); ++i) {
        const int type = table.StaffType(i);
        table.SetStaffType(i, type >= 0 && type < static_cast<int>(map.size()) ? map[static_cast<std::size_t>(type)] : 0);
    }
}

// The source part's staff types through the map, in the score part row 0
// stands on and in every one of its systems.
void RemapStaffTypesOfPart(CEMFScore& score, const std::vector<int>& map) {
    const ScoreData data = score.GetData();
    RemapTypes(CVoiceTable(score.GetRowVoiceTable(kEditRow)).Staves(), map);
    // Remembered because the walk moves row 0, which is put back on this score part at the end.
    const int scorePart = EmfCurPart(data, kEditRow);
    for (int page = 0; EmfSeekPage(data, kEditRow, page); ++page) {
        for (int system = 0; EmfSeekSystem(data, kEditRow, system); ++system)
            RemapTypes(CStaffTable(EmfCurrentStaffTable(data, kEditRow)), map);
    }
    EmfResetCursor(data, kEditRow);
    EmfSeekPart(data, kEditRow, scorePart);
}

// A further use of a source part already taken: `position` is its index among the plan's parts,
// with its own dropped voices and voice order.
struct DuplicatePart {
    int position = 0;
    int sourcePart = 0;
    VoiceMask drops{};
    VoiceOrder order{};
};

}  // namespace

// The node must have a source document with a score, as both are used unchecked. True means every
// step succeeded; after a failure an incomplete score part may remain in the new score.
bool ScoreStructureBuilder::CopyScorePart(const PlanScorePart& node) {
    CEMFScore& source = *node.sourceDocument->Score();
    const ScoreData from = source.GetData();
    const ScoreData to = m_score->GetData();
    source.SelectContext();
    // The source is an open score whose row 0 is borrowed here, so its position is saved and given
    // back before the first return.
    SavedCursor saved{};
    EmfSaveCursor(from, kEditRow, saved);
    EmfResetCursor(from, kEditRow);
    // The append further down is not told the source score part, so row 0 of the source has to
    // stay on it until then.
    const bool found = EmfSeekPart(from, kEditRow, node.sourceScorePart) != 0;
    const int sourceParts = found ? CVoiceTable(source.GetRowVoiceTable(kEditRow)).Count() : 0;

    // `chosen` and `drops` are indexed by source part, but `orders` by place in the new score
    // part. Plan parts 2, 0, 2 choose 0 and 2, make firstUse 2, 0 with orders[0] for part 2, and
    // leave one duplicate at position 2.
    std::array<int, kPartsPerScorePart> chosen{};
    std::array<VoiceMask, kPartsPerScorePart> drops{};
    drops.fill({1, 1, 1, 1});
    std::vector<int> firstUse;
    std::array<VoiceOrder, kPartsPerScorePart> orders{};
    orders.fill(kVoicesUnchanged);
    std::vector<DuplicatePart> duplicates;
    for (std::size_t k = 0; k < node.parts.size(); ++k) {
        const PlanPart& part = node.parts[k];
        if (part.sourcePart < 0 || part.sourcePart >= sourceParts) continue;
        const auto at = static_cast<std::size_t>(part.sourcePart);
        if (chosen[at] == 0) {
            chosen[at] = 1;
            drops[at] = LeftOutVoices(part);
            // The size is read before the push, so it is the place this part is about to take.
            orders[firstUse.size()] = VoiceOrderOf(part);
            firstUse.push_back(part.sourcePart);
        } else {
            duplicates.push_back({static_cast<int>(k), part.sourcePart, LeftOutVoices(part), VoiceOrderOf(part)});
        }
    }

    bool whole = false;
    int scorePart = -1;
    if (!firstUse.empty()) {
        std::array<std::int16_t, kPartsPerScorePart + 1> origin{};
        origin.fill(-1);
        m_score->SelectContext();
        whole = EmfAppendPartFromScore(*m_score, source, chosen, sourceParts, drops, origin, false) == 1;
        m_score->SelectContext();
        EmfResetCursor(to, kEditRow);
        // The appended score part is the last one.
        scorePart = EmfPartCount(to, kEditRow) - 1;
        if (whole) {
            // Appended in source order: put them into plan order.
            std::vector<int> order;
            for (int part : firstUse) {
                // `origin` tells which source part each appended part came from. For firstUse 2, 0
                // it begins 0, 2, so the order becomes 1, 0: for each new place, where its part
                // stands now.
                const auto n = std::find(origin.begin(), origin.end(), static_cast<std::int16_t>(part)) - origin.begin();
                order.push_back(static_cast<int>(n));
            }
            // -1 closes a list that does not fill all places.
            if (order.size() < kPartsPerScorePart) order.push_back(-1);
            // Parts go first, because the voice orders are indexed by the parts' final places.
            whole = EmfReorderParts(to, kEditRow, scorePart, order) == 1 && EmfReorderVoices(to, kEditRow, scorePart, orders) == 1;
        }
        // Insertion must run upwards so that all places before a duplicate are filled. For plan 2,
        // 2, 0 the first uses stand as 2, 0, and inserting at 1 gives 2, 2, 0.
        std::sort(duplicates.begin(), duplicates.end(), [](const DuplicatePart& a, const DuplicatePart& b) { return a.position < b.position; });
        for (const DuplicatePart& duplicate : duplicates) {
            if (!whole) break;
            // The insertion is not given the source score part either, so the source's row 0 is
            // set on it anew each time.
            source.SelectContext();
            EmfResetCursor(from, kEditRow);
            EmfSeekPart(from, kEditRow, node.sourceScorePart);
            whole = EmfInsertPartFromScore(*m_score, scorePart, duplicate.position, source, duplicate.sourcePart, duplicate.drops,
                                           duplicate.order) == 1;
        }
    }
    source.SelectContext();
    EmfResetCursor(from, kEditRow);
    EmfRestoreCursor(from, kEditRow, saved);
    // No part of the node could be used, so nothing was appended and there is nothing to remap.
    if (scorePart < 0) return false;

    m_score->SelectContext();
    EmfResetCursor(to, kEditRow);
    if (!EmfSeekPart(to, kEditRow, scorePart)) return false;
    // The maps are kept per source score; a source without one, or with an identity map, needs no
    // pass.
    if (const auto styles = m_styleMaps.find(&source); styles != m_styleMaps.end() && !IsIdentity(styles->second))
        EmfRemapTextStylesInPart(*m_score, kEditRow, scorePart, styles->second);
    // RemapStaffTypesOfPart works on the score part row 0 stands on, so the row is set again after
    // the text styles.
    m_score->SelectContext();
    EmfResetCursor(to, kEditRow);
    EmfSeekPart(to, kEditRow, scorePart);
    if (const auto types = m_staffTypeMaps.find(&source); types != m_staffTypeMaps.end() && !IsIdentity(types->second))
        RemapStaffTypesOfPart(*m_score, types->second);
    return whole;
}

}  // namespace lyr
