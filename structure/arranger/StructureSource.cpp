/*
 * Walks the open scores and turns their documents, score parts, parts and used voices into linked
 * items of the arrangement. The constructor adds a document's item first and CollectScore then
 * fills the columns to its right, because a child needs the id its parent was given. One row
 * counter runs on through all documents, and the maps filled on the way lead from ids back to
 * their sources. The snapshot is copied last, so later edits of the model do not reach it.
 */
#include "structure/arranger/StructureSource.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "model/score/EMFScore.h"
#include "model/score/ProgramNames.h"
#include "model/score/VoiceTable.h"
#include "notation/edit/records/RecordColours.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/PartNames.h"
#include "store/parts/VoiceQueries.h"
#include "store/parts/VoiceUsage.h"
#include "structure/arranger/StructureDocuments.h"

namespace lyr {

using namespace structure;

namespace {

// The rows of one part's voices stay apart from the next part's.
constexpr int kRowsPerPart = 4;
constexpr const char* kSingleScorePartName = "Super System";

// A field without a zero byte is taken whole; one that holds V, l, n, 0 and leftovers gives "Vln".
std::string FixedText(std::span<const std::uint8_t> field) {
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return {field.begin(), end};
}

std::string PartNameOf(ScoreData data, int part) {
    std::span<std::uint8_t> name;
    if (!EmfGetPartName(data, kEditRow, part, &name, nullptr)) return {};
    return FixedText(name);
}

// The rows of the score parts, parts and voices of one score.
void CollectScore(CStructureModel& model, CEMFScore& score, int document, int& row,
                  std::unordered_map<int, int>& scoreParts, std::unordered_map<int, int>& parts,
                  std::unordered_map<int, int>& voices) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    SavedCursor saved{};
    // The walk moves the edit row's cursor, so its place is kept here and put back after the loop,
    // which has no early return.
    EmfSaveCursor(data, kEditRow, saved);
    EmfResetCursor(data, kEditRow);
    const int count = EmfPartCount(data, kEditRow);
    for (int sp = 0; sp < count && EmfSeekPart(data, kEditRow, sp); ++sp) {
        std::string name = FixedText(EmfPartName(data, kEditRow));
        if (name.empty() && count == 1) name = kSingleScorePartName;
        // A score part shares its row with its first part, and each part moves the row on by 4:
        // two score parts of three staves in the first score start at rows 0 and 12.
        const int scorePartId = model.AddCollected(kScoreParts, document, row, std::move(name));
        scoreParts[scorePartId] = EmfCurPart(data, kEditRow);
        VoiceUsageTable usage{};
        EmfPartVoiceUsage(data, kScratchRow, sp, usage);
        const CVoiceTable table(score.GetRowVoiceTable(kEditRow));
        const CStaffTable staves = table.Staves();
        for (int p = 0; p < table.Count() && p < layout::kMaxStaves; ++p) {
            const int partId = model.AddCollected(kParts, scorePartId, row, PartNameOf(data, p));
            parts[partId] = p;
            for (int v = 0; v < 4; ++v) {
                if (usage[static_cast<std::size_t>(p)][static_cast<std::size_t>(v)] == 0) continue;
                // Read before the item is added, because the id also serves as its row and as the
                // map key. A part using voices 0 and 2 gets two successive ids, mapped to 0 and 2.
                const int id = model.m_columns[kVoices].nextId;
                const COLORREF colour = GetVoiceColor(score, kEditRow, v, kWindowText, staves.Instrument(p, v));
                std::string instrument;
                GetProgramDisplayName(instrument, EmfGetVoiceProgram(data, kEditRow, p, v), 0);
                model.AddCollected(kVoices, partId, id, std::move(instrument), colour);
                voices[id] = v;
            }
            row += kRowsPerPart;
        }
    }
    EmfResetCursor(data, kEditRow);
    EmfRestoreCursor(data, kEditRow, saved);
}

}  // namespace

// Index and id agree in the snapshot only when the model comes in empty, with its next ids at 0.
StructureSource::StructureSource(StructureDocuments& documents, CStructureModel& model) {
    int row = 0;
    for (StructureDocument* document : documents.OpenScores()) {
        const int id = model.AddCollected(kDocuments, -1, row, document->Title());
        m_documents[id] = document;
        if (CEMFScore* score = document->Score()) CollectScore(model, *score, id, row, m_scoreParts, m_parts, m_voices);
    }
    model.RecountRows();
    m_snapshot.CopyItemsFrom(model);
}

int StructureSource::Find(const std::unordered_map<int, int>& map, int id) {
    const auto it = map.find(id);
    return it == map.end() ? -1 : it->second;
}

// The pointers are borrowed; nothing here deletes a document.
StructureDocument* StructureSource::DocumentOf(int id) const {
    const auto it = m_documents.find(id);
    return it == m_documents.end() ? nullptr : it->second;
}

}  // namespace lyr
