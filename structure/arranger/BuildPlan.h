#pragma once
// The final arrangement as a build plan: documents, score parts, parts and
// voices in row order, each node naming the source it copies (the open
// document, score part, part and voice; -1 and null for an item the user
// inserted). The builder makes one new score per plan document.

#include <string>
#include <vector>

namespace lyr {

class CStructureModel;
class StructureDocument;
class StructureDocuments;
class StructureSource;

struct PlanVoice {
    int index = 0;
    int sourceVoice = -1;
    int sourcePart = -1;
    int sourceScorePart = -1;
    StructureDocument* sourceDocument = nullptr;
    int newInstrument = -1;
};

struct PlanPart {
    int index = 0;
    int sourcePart = -1;
    int sourceScorePart = -1;
    StructureDocument* sourceDocument = nullptr;
    int newInstrument = -1;
    std::vector<PlanVoice> voices;
    std::string name;
};

struct PlanScorePart {
    int index = 0;
    int sourceScorePart = -1;
    StructureDocument* sourceDocument = nullptr;
    std::vector<PlanPart> parts;
    std::string name;
};

struct PlanDocument {
    int index = 0;
    StructureDocument* sourceDocument = nullptr;
    std::vector<PlanScorePart> scoreParts;
    std::string name;
};

using BuildPlan = std::vector<PlanDocument>;

// Fills `plan` from the arranged model (its columns sorted by row). Every
// source is found through the collected snapshot; a source document that
// is no longer open refuses the whole plan: the answer is then the message
// to show and the plan is left empty. An empty answer on success.
std::string MakeBuildPlan(CStructureModel& arranged, const StructureSource& source, StructureDocuments& documents,
                          BuildPlan& plan);

// Every part has its score part's source and every voice its part's.
bool IsPureCopy(const PlanScorePart& scorePart);

}  // namespace lyr
