/*
 * Builds new scores from a plan, one document at a time. Instruments, staff types and text styles
 * of the sources are first mapped to indices of the new score, because the later steps translate
 * by these maps. Each score part is then either copied whole or inserted empty and merged from its
 * sources, and gets its names. Layout, groups and MIDI channels are settled over the whole score
 * after the last part. A score part that fails is noted and reported at the end, without stopping
 * the rest.
 */
#include "structure/arranger/ScoreStructureBuilder.h"

#include <algorithm>
#include <cstring>

#include "model/elements/ArpeggioElement.h"
#include "model/elements/StaffScans.h"
#include "model/score/BuiltinTables.h"
#include "model/score/EMFScore.h"
#include "model/score/InstrumentTable.h"
#include "model/score/ScoreFormatDefaults.h"
#include "model/score/StaffTypeTable.h"
#include "model/score/VoiceTable.h"
#include "platform/core/ByteFields.h"
#include "platform/core/MessageSink.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/Barlines.h"
#include "store/edits/SignatureCarry.h"
#include "store/edits/StaffEditRow.h"
#include "store/parts/PartNames.h"
#include "store/parts/VoiceChannels.h"
#include "store/parts/VoiceLayout.h"
#include "structure/arranger/NewScoreTitle.h"
#include "structure/arranger/ScoreBuildSteps.h"
#include "structure/arranger/StructureDocuments.h"
#include "tools/groups/GroupFlags.h"
#include "tools/groups/RebuildGroups.h"

namespace lyr {

using namespace layout;

namespace {

// The slot is created at its first use and holds the builder of the innermost open scope, or null.
ScoreStructureBuilder*& ActiveSlot() {
    static ScoreStructureBuilder* active = nullptr;
    return active;
}

// Progress texts of the MIDI rendering of a built score.
constexpr int kMidiCreationText = 256;

constexpr double kFirstSystemIndent = 1.0;  // inches

// The voices of no part reach past this many score parts' worth of indices.
constexpr int kMaxInstruments = instruments::kMaxEntries;

std::string Incomplete(const std::vector<std::string>& names) {
    std::string text = names.size() == 1 ? "A score part could not be built completely:" : "Some score parts could not be built completely:";
    for (const std::string& name : names) text += "\n  \"" + name + "\"";
    return text + "\nThe new score holds what could be built of them.";
}

}  // namespace

// The former builder is kept and put back by the destructor, so scopes can be nested if they end
// in reverse order. The builder has to outlive its scope.
ActiveBuilderScope::ActiveBuilderScope(ScoreStructureBuilder& builder) : m_previous(ActiveSlot()) { ActiveSlot() = &builder; }
ActiveBuilderScope::~ActiveBuilderScope() { ActiveSlot() = m_previous; }
ScoreStructureBuilder* ActiveStructureBuilder() { return ActiveSlot(); }

CEMFScore* SourceScoreOf(const PlanPart& part) { return SourceOf(part).score; }

// The score part's own document comes first, then the first part with a source score; null if
// there is neither.
CEMFScore* SourceScoreOf(const PlanScorePart& scorePart) {
    if (scorePart.sourceDocument && scorePart.sourceDocument->Score()) return scorePart.sourceDocument->Score();
    for (const PlanPart& part : scorePart.parts) {
        if (CEMFScore* score = SourceScoreOf(part)) return score;
    }
    return nullptr;
}

CEMFScore* SourceScoreOf(const PlanDocument& document) {
    if (document.sourceDocument && document.sourceDocument->Score()) return document.sourceDocument->Score();
    for (const PlanScorePart& scorePart : document.scoreParts) {
        if (CEMFScore* score = SourceScoreOf(scorePart)) return score;
    }
    return nullptr;
}

int ScoreStructureBuilder::Run(const BuildPlan& plan) {
    const ActiveBuilderScope active(*this);
    int built = 0;
    for (const PlanDocument& document : plan) {
        // A copy, because MapInstruments writes the new instrument numbers into it while the plan
        // stays unchanged. It must be set before NewScore, since the building steps read the
        // document from this member.
        m_document = document;
        if (m_documents.NewScore()) ++built;
    }
    return built;
}

bool ScoreStructureBuilder::BuildNewScore(StructureDocument& target) {
    m_target = &target;
    m_score = target.Score();
    // Maps and notes belong to one document; the maps are keyed by source score and must not carry
    // over from the one built before.
    m_styleMaps.clear();
    m_staffTypeMaps.clear();
    m_instrumentsChanged = false;
    m_incomplete.clear();
    if (!m_score || !PrepareScore()) return false;

    const ScoreData data = m_score->GetData();
    std::vector<bool> merged;
    for (const PlanScorePart& node : m_document.scoreParts) {
        const bool pure = IsPureCopy(node) && node.sourceDocument->Score();
        // One entry for each score part of the plan, in order; FinishLayout uses the position as
        // the score part's index.
        merged.push_back(!pure);
        bool whole = false;
        if (pure) {
            whole = CopyScorePart(node);
        } else {
            m_score->SelectContext();
            const MidiSyncOff sync;
            EmfResetCursor(data, kEditRow);
            const int count = EmfPartCount(data, kEditRow);
            // A new score part goes after the last: with two present the row is put on index 1 and
            // the third follows it. In an empty score it is inserted at 0.
            if (count > 0) EmfSeekPart(data, kEditRow, count - 1);
            // The chain stops at the first failure, so the merge starts only on a score part whose
            // table was set up.
            whole = m_score->InsertPart(count > 0 ? kSeekNext : 0, "", "") != 0 && SetUpMergedScorePart(node) &&
                    MergeScorePart(node);
        }
        m_score->SelectContext();
        EmfResetCursor(data, kEditRow);
        // If the score part is not at its planned index, there is nothing to name, so it is just
        // noted for the warning.
        if (EmfSeekPart(data, kEditRow, node.index) == 0) {
            m_incomplete.push_back(node.name);
            continue;
        }
        // A partly built score part is kept and finished like the others.
        if (!whole) m_incomplete.push_back(node.name);
        FinishScorePart(node);
    }

    m_score->SelectContext();
    m_score->EnsureDefaultStaffType();
    EmfResetCursor(data, kEditRow);
    if (EmfPartCount(data, kEditRow) > 1) UnifyOpeningTime();
    if (!m_target->WorkCopyStep()) return false;
    // The committed work copy is the document's score from here on.
    m_score = m_target->Score();
    if (!m_score) return false;
    FinishLayout(merged);

    m_target->SetTitle(NewScoreTitle(m_document.name, [this](const std::string& title) { return m_documents.TitleTaken(title); }));
    m_target->RenderMidi(kMidiCreationText);
    // Missing pieces lead to a warning, not to failure: the new score is kept and true is
    // returned.
    if (!m_incomplete.empty()) ShowWarningMessage(Incomplete(m_incomplete));
    return true;
}

void ScoreStructureBuilder::FinishLayout(const std::vector<bool>& merged) {
    const ScoreData data = m_score->GetData();
    m_score->SelectContext();
    {
        const MidiSyncOff sync;
        EmfResetCursor(data, kEditRow);
        // Barlines are aligned across the whole score before the starts of the staves and the time
        // signatures are derived again.
        if (EmfSeekPart(data, kEditRow, 0)) EmfAlignBarlinesInScope(data, kDepthScore, 0);
        // An arpeggio over two staves whose parts were parted or swapped is paired again.
        RelinkAllArpeggios(m_score, kEditRow);
        EmfResetCursor(data, kEditRow);
        const int parts = EmfPartCount(data, kEditRow);
        for (int sp = 0; sp < parts; ++sp) {
            EmfResetCursor(data, kEditRow);
            if (!EmfSeekPart(data, kEditRow, sp) || !EmfSeekPage(data, kEditRow, 0) || !EmfSeekSystem(data, kEditRow, 0) ||
                !EmfSeekStaff(data, kEditRow, 0)) {
                continue;
            }
            EmfRederiveStaffStarts(data, true);
            EmfRederiveTimeSignatures(data, false);
            // The steps above worked from the first staff; the group steps need the row back on
            // the score part, so it is sought again.
            EmfResetCursor(data, kEditRow);
            EmfSeekPart(data, kEditRow, sp);
            NormalizeGroupFlags(CVoiceTable(m_score->GetRowVoiceTable(kEditRow)).Staves());
            RebuildGroups(*m_score, kEditRow);
        }
        EmfAssignMidiChannels(data);
    }
    for (std::size_t sp = 0; sp < merged.size(); ++sp) {
        // Chords are laid out again for merged score parts, whose measures may have new widths;
        // score parts copied whole are passed over.
        if (merged[sp]) RelayoutScorePartChords(*m_score, static_cast<int>(sp));
    }
    // Leaves the edit row on the first staff of the score, if there is one.
    EmfResetCursor(data, kEditRow);
    if (EmfSeekPart(data, kEditRow, 0) && EmfSeekPage(data, kEditRow, 0) && EmfSeekSystem(data, kEditRow, 0))
        EmfSeekStaff(data, kEditRow, 0);
}

bool ScoreStructureBuilder::PrepareScore() {
    m_score->SelectContext();
    // The built-in instruments must be in the table before MapInstruments maps the sources'
    // instruments to it. Without them, or without a staff type below, the build is given up.
    if (!CInstrumentTable(m_score->GetInstrumentTable()).LoadBuiltin()) return false;
    MapInstruments();
    if (!MapStaffTypes()) return false;
    MapTextStyles();
    CopyScoreSettings();
    return true;
}

// Writes the instrument number valid in the new score into each plan part and voice. Those without
// a source score or a valid index keep the number they have. m_instrumentsChanged goes through all
// the mappings and decides in FinishScorePart whether the numbers are applied.
void ScoreStructureBuilder::MapInstruments() {
    const CInstrumentTable to(m_score->GetInstrumentTable());
    for (PlanScorePart& scorePart : m_document.scoreParts) {
        for (PlanPart& part : scorePart.parts) {
            if (CEMFScore* source = part.sourceDocument ? part.sourceDocument->Score() : nullptr) {
                const SourcePartTables tables(*source, part.sourceScorePart, part.sourcePart);
                const int index = tables.PartInstrument();
                if (index >= 0) part.newInstrument = MapInstrument(to, CInstrumentTable(source->GetInstrumentTable()), index, m_instrumentsChanged);
            }
            for (PlanVoice& voice : part.voices) {
                CEMFScore* source = voice.sourceDocument ? voice.sourceDocument->Score() : nullptr;
                if (!source || voice.sourceVoice < 0) continue;
                const SourcePartTables tables(*source, voice.sourceScorePart, voice.sourcePart);
                const int index = tables.VoiceInstrument(voice.sourceVoice);
                if (index >= 0 && index < kMaxInstruments)
                    voice.newInstrument = MapInstrument(to, CInstrumentTable(source->GetInstrumentTable()), index, m_instrumentsChanged);
            }
        }
    }
}

bool ScoreStructureBuilder::MapStaffTypes() {
    const CStaffTypeTable to(m_score->GetStaffTypeTable());
    // Entry i of a source's map is the new index of its staff type i, so an entry is pushed for
    // each type, even when no match is found.
    for (CEMFScore* source : DistinctSources(m_document)) {
        const CStaffTypeTable from(source->GetStaffTypeTable());
        IndexMap map;
        for (int i = 0; i < from.Count(); ++i) {
            int at = to.FindOrAdd(from.Lines(i), from.Size(i), from.Spacing(i));
            // If the type can be neither found nor added, one of the same size and line count is
            // taken whatever its spacing, and failing that type 0. A result of -1 followed by 3
            // gives 3; -1 twice gives 0.
            if (at < 0) at = to.Find(from.Size(i), from.Lines(i));
            map.push_back(std::max(at, 0));
        }
        m_staffTypeMaps[source] = std::move(map);
    }
    // Without any source type the table is still empty, and a template is loaded, since staves
    // need at least one type.
    if (to.Count() == 0) LoadStaffTemplateResource(to, 0, 1);
    return to.Count() > 0;
}

void ScoreStructureBuilder::MapTextStyles() {
    CTextStyleLib& to = m_score->TextStyles();
    for (CEMFScore* source : DistinctSources(m_document)) {
        const CTextStyleLib& from = source->TextStyles();
        IndexMap map;
        for (int i = 0; i < from.GetSize(); ++i) {
            // Style 1 is overwritten in place instead of being added, so index 1 maps to 1 for
            // each source. With several sources the style of the last one stays.
            if (i == 1 && to.GetSize() > 1) {
                // The source's style 1 stands for the new score's.
                to.ElementAt(1) = from.GetAt(1);
                map.push_back(1);
                continue;
            }
            // Equal styles of different sources end up on one index; a style is added only if it
            // is not found.
            const int found = to.Find(from.GetAt(i));
            map.push_back(found >= 0 ? found : to.Add(from.GetAt(i)));
        }
        m_styleMaps[source] = std::move(map);
    }
}

void ScoreStructureBuilder::CopyScoreSettings() {
    const std::span<std::uint8_t> to = m_score->GetData().Bytes();
    CEMFScore* source = SourceScoreOf(m_document);
    // With no source score anywhere in the document, the frame gets the default format.
    if (!source) {
        InitScoreFormatDefaults(to.subspan(data::kFrame, frame::kSize), {});
        return;
    }
    CopyScoreWideSettings(m_score->GetData(), source->GetData());
}

void ScoreStructureBuilder::FinishScorePart(const PlanScorePart& node) {
    const ScoreData data = m_score->GetData();
    m_score->SelectContext();
    const CVoiceTable table(m_score->GetRowVoiceTable(kEditRow));
    if (m_instrumentsChanged) ApplyMappedInstruments(*m_score, node);
    // Cut one short of the field's size, which leaves room for a closing zero.
    m_score->SetPartName(kEditRow, node.name.substr(0, part::kNameSize - 1));
    // The first system of every score part is indented by an inch, the others not.
    m_score->SetFirstSystemIndent(kDepthScore, kFirstSystemIndent);
    // Bounded by the table as well as the plan, because a score part that was not built completely
    // can have fewer entries than the plan has parts.
    for (std::size_t k = 0; k < node.parts.size() && static_cast<int>(k) < table.Count(); ++k) {
        const int p = static_cast<int>(k);
        // A part named after its instrument keeps that instrument's
        // abbreviation as its own; every part then carries its own names.
        EmfSetPartName(data, kEditRow, p, node.parts[k].name.c_str(), nullptr);
    }
}

void ScoreStructureBuilder::UnifyOpeningTime() {
    UnifyOpeningTimeSignatures(*m_score);
}

}  // namespace lyr
