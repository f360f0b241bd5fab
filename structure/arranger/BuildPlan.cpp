/*
 * Flattens the arranged columns into a tree of plan nodes and ties each node to the place it was
 * collected from. One nested loop per column walks documents, score parts, parts and voices, and
 * ChainOf climbs the snapshot from an item's source id to fill in the source indices. Document ids
 * met on the way are gathered and checked at the end against the open scores, so a plan is handed
 * back complete or empty. IsPureCopy works on the finished nodes alone.
 */
#include "structure/arranger/BuildPlan.h"

#include <algorithm>

#include "structure/arranger/StructureDocuments.h"
#include "structure/arranger/StructureModel.h"
#include "structure/arranger/StructureSource.h"

namespace lyr {

using namespace structure;

namespace {

// Where a collected item of the snapshot came from, walking up its parents.
struct SourceChain {
    // -1 marks a level the climb did not fill: a chain begun at a score part keeps voice and part
    // at -1.
    int voice = -1, part = -1, scorePart = -1;
    int documentId = -1;
};

// The pointer leads into the snapshot's own items; null when the column holds no such id.
const StructureItem* SnapshotItem(const StructureSource& source, int column, int id) {
    const CStructureModel& snapshot = source.Snapshot();
    const int index = snapshot.IndexOfId(column, id);
    return index < 0 ? nullptr : &snapshot.Items(column)[static_cast<std::size_t>(index)];
}

// From a voice the climb runs through part, score part and document, one column a step. A parent
// that is not found ends it early and leaves the levels above at -1, the document among them.
SourceChain ChainOf(const StructureSource& source, int column, int sourceId) {
    SourceChain chain;
    const StructureItem* item = SnapshotItem(source, column, sourceId);
    for (int c = column; item && c >= kDocuments; --c) {
        switch (c) {
        case kVoices: chain.voice = source.VoiceOf(item->id); break;
        case kParts: chain.part = source.PartOf(item->id); break;
        case kScoreParts: chain.scorePart = source.ScorePartOf(item->id); break;
        default: chain.documentId = item->id; break;
        }
        // Ids are looked up per column, so the parent id must be searched in the column before
        // this one.
        item = c > kDocuments ? SnapshotItem(source, c - 1, item->parent) : nullptr;
    }
    return chain;
}

}  // namespace

// An item with a negative source was inserted by the user: its node is still made and numbered,
// but its source fields keep their defaults.
std::string MakeBuildPlan(CStructureModel& arranged, const StructureSource& source, StructureDocuments& documents,
                          BuildPlan& plan) {
    plan.clear();
    // The sort must come first: node indices and the order of children are taken straight from the
    // order of the items.
    arranged.SortAll();
    std::vector<int> usedDocuments;
    // Notes the id for the closing check as well as finding the document. An id may be noted many
    // times, which only repeats the check.
    auto document = [&](const SourceChain& chain) {
        if (chain.documentId >= 0) usedDocuments.push_back(chain.documentId);
        return source.DocumentOf(chain.documentId);
    };
    // The pointers stay good because the arranged model is not changed again after the sort.
    auto childrenOf = [&arranged](int column, int parentId) {
        std::vector<const StructureItem*> children;
        for (const StructureItem& item : arranged.Items(column)) {
            if (item.parent == parentId) children.push_back(&item);
        }
        return children;
    };

    const std::vector<StructureItem>& documentItems = arranged.Items(kDocuments);
    for (std::size_t d = 0; d < documentItems.size(); ++d) {
        const StructureItem& item = documentItems[d];
        // The reference holds until the next emplace_back on the same vector, and by then the
        // whole subtree is filled. The nodes below follow the same pattern.
        PlanDocument& node = plan.emplace_back();
        node.index = static_cast<int>(d);
        node.name = item.name;
        if (item.source >= 0) node.sourceDocument = document(ChainOf(source, kDocuments, item.source));
        for (const StructureItem* sp : childrenOf(kScoreParts, item.id)) {
            PlanScorePart& scorePart = node.scoreParts.emplace_back();
            // The node is already in the vector, so the first one gets 1 - 1 = 0.
            scorePart.index = static_cast<int>(node.scoreParts.size()) - 1;
            scorePart.name = sp->name;
            if (sp->source >= 0) {
                const SourceChain chain = ChainOf(source, kScoreParts, sp->source);
                scorePart.sourceScorePart = chain.scorePart;
                scorePart.sourceDocument = document(chain);
            }
            for (const StructureItem* p : childrenOf(kParts, sp->id)) {
                PlanPart& part = scorePart.parts.emplace_back();
                part.index = static_cast<int>(scorePart.parts.size()) - 1;
                part.name = p->name;
                if (p->source >= 0) {
                    const SourceChain chain = ChainOf(source, kParts, p->source);
                    part.sourcePart = chain.part;
                    part.sourceScorePart = chain.scorePart;
                    part.sourceDocument = document(chain);
                }
                for (const StructureItem* v : childrenOf(kVoices, p->id)) {
                    PlanVoice& voice = part.voices.emplace_back();
                    voice.index = static_cast<int>(part.voices.size()) - 1;
                    if (v->source < 0) continue;
                    const SourceChain chain = ChainOf(source, kVoices, v->source);
                    voice.sourceVoice = chain.voice;
                    voice.sourcePart = chain.part;
                    voice.sourceScorePart = chain.scorePart;
                    voice.sourceDocument = document(chain);
                }
            }
        }
    }

    // The documents were collected when the command began; one closed since
    // then cannot be read, and half a build is worse than none.
    const std::vector<StructureDocument*> open = documents.OpenScores();
    for (int id : usedDocuments) {
        StructureDocument* used = source.DocumentOf(id);
        // The document is only compared by address here, not read, since it may be closed by now.
        if (used && std::find(open.begin(), open.end(), used) != open.end()) continue;
        // The name comes from the snapshot, which does not need the document to be open, and
        // clearing the plan does not touch it.
        const StructureItem* item = SnapshotItem(source, kDocuments, id);
        plan.clear();
        return "The score \"" + (item ? item->name : std::string()) +
               "\" was closed after the arrangement was made.\nNo new score was built.";
    }
    return {};
}

// Order, omissions and repeats do not matter: source parts 2, 0, 2 of one score part still pass.
// An inserted part or voice fails, as its null document differs from the one above it. A score
// part with a source but no parts passes.
bool IsPureCopy(const PlanScorePart& scorePart) {
    if (!scorePart.sourceDocument || scorePart.sourceScorePart < 0) return false;
    for (const PlanPart& part : scorePart.parts) {
        if (part.sourceDocument != scorePart.sourceDocument || part.sourceScorePart != scorePart.sourceScorePart) return false;
        for (const PlanVoice& voice : part.voices) {
            // The source part is compared too, so a voice moved over from another part of the same
            // score part fails.
            if (voice.sourceDocument != part.sourceDocument || voice.sourceScorePart != part.sourceScorePart ||
                voice.sourcePart != part.sourcePart) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace lyr
