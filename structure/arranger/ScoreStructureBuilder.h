#pragma once
// Builds new scores from a build plan: one new score document per plan
// document, made through the program's File New, which calls back the
// active builder's BuildNewScore. Each score part is copied whole from its
// one source score part (parts reordered, left out or used twice, voices
// remapped) or, when its parts come from several sources, merged measure by
// measure. Instruments, staff types, text styles and score-wide settings of
// the sources are mapped into the new score.

#include <map>
#include <string>
#include <vector>

#include "structure/arranger/BuildPlan.h"

namespace lyr {

class CEMFScore;
class ScoreStructureBuilder;

// While it lives, the builder it names is the one File New calls back; the
// one before it is active again after it.
class ActiveBuilderScope {
public:
    explicit ActiveBuilderScope(ScoreStructureBuilder& builder);
    ~ActiveBuilderScope();
    ActiveBuilderScope(const ActiveBuilderScope&) = delete;
    ActiveBuilderScope& operator=(const ActiveBuilderScope&) = delete;

private:
    ScoreStructureBuilder* m_previous;
};

// The builder of the running Score Structure command; null outside it.
ScoreStructureBuilder* ActiveStructureBuilder();

class ScoreStructureBuilder {
public:
    explicit ScoreStructureBuilder(StructureDocuments& documents) : m_documents(documents) {}
    virtual ~ScoreStructureBuilder() = default;
    ScoreStructureBuilder(const ScoreStructureBuilder&) = delete;
    ScoreStructureBuilder& operator=(const ScoreStructureBuilder&) = delete;

    // For each plan document in order: File New builds it. The number of
    // documents built.
    int Run(const BuildPlan& plan);
    // Fills the new document's score from the plan document being built.
    // False when it cannot be prepared or its work copy stays pending; a
    // score part that could not be finished is built as far as it got and
    // named in a message.
    bool BuildNewScore(StructureDocument& target);

    // Per source score: its index in a table -> index in the new score's.
    using IndexMap = std::vector<int>;

private:
    bool PrepareScore();
    void MapInstruments();
    bool MapStaffTypes();
    void MapTextStyles();
    void CopyScoreSettings();
    bool CopyScorePart(const PlanScorePart& node);
    bool MergeScorePart(const PlanScorePart& node);
    bool SetUpMergedScorePart(const PlanScorePart& node);
    void FinishScorePart(const PlanScorePart& node);
    void UnifyOpeningTime();
    // Barlines aligned, signatures carried, groups and MIDI channels set, merged chords laid out.
    void FinishLayout(const std::vector<bool>& merged);

    StructureDocuments& m_documents;
    PlanDocument m_document;
    StructureDocument* m_target = nullptr;
    CEMFScore* m_score = nullptr;
    std::map<const CEMFScore*, IndexMap> m_styleMaps;
    std::map<const CEMFScore*, IndexMap> m_staffTypeMaps;
    bool m_instrumentsChanged = false;
    std::vector<std::string> m_incomplete;
};

// The source score of a plan node: its own source's, else its first child's with one.
CEMFScore* SourceScoreOf(const PlanPart& part);
CEMFScore* SourceScoreOf(const PlanScorePart& scorePart);
CEMFScore* SourceScoreOf(const PlanDocument& document);

}  // namespace lyr
