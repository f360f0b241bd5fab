#pragma once
// The open score documents collected into a first arrangement: one item per
// document, score part, part and used voice, with maps from each collected
// id to where it came from, and a snapshot of the arrangement as collected
// (index = id in every column) through which the builder finds the source
// of every item of the final arrangement.

#include <unordered_map>

#include "structure/arranger/StructureModel.h"

namespace lyr {

class StructureDocument;
class StructureDocuments;

class StructureSource {
public:
    // Collects every open score document into `model`.
    StructureSource(StructureDocuments& documents, CStructureModel& model);

    const CStructureModel& Snapshot() const { return m_snapshot; }
    // -1 (null) for an id that was not collected.
    int VoiceOf(int id) const { return Find(m_voices, id); }
    int PartOf(int id) const { return Find(m_parts, id); }
    int ScorePartOf(int id) const { return Find(m_scoreParts, id); }
    StructureDocument* DocumentOf(int id) const;

private:
    static int Find(const std::unordered_map<int, int>& map, int id);

    std::unordered_map<int, int> m_voices;
    std::unordered_map<int, int> m_parts;
    std::unordered_map<int, int> m_scoreParts;
    std::unordered_map<int, StructureDocument*> m_documents;
    CStructureModel m_snapshot;
};

}  // namespace lyr
