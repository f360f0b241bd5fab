#pragma once
// The steps of building a new score that read or write one table or one
// score part at a time: where a plan part's contents come from, the mapping
// of instruments, the score-wide settings taken from a source, the mapped
// instruments written back, the opening time signatures made one, and the
// chords of a merged score part laid out again.

#include <vector>

#include "store/blocks/ScoreBlocks.h"
#include "store/parts/PartRearrange.h"
#include "structure/arranger/BuildPlan.h"

namespace lyr {

class CEMFScore;
class CInstrumentTable;

// The source a plan part's contents come from: its own when its document
// has a score, else its first voice's with one.
struct PartSource {
    StructureDocument* document = nullptr;
    CEMFScore* score = nullptr;
    int scorePart = -1;
    int part = -1;
};
PartSource SourceOf(const PlanPart& part);

// The part table of a source score part, read on the source's scratch row.
class SourcePartTables {
public:
    SourcePartTables(CEMFScore& source, int scorePart, int part);
    bool Found() const { return m_found; }
    // The instrument of the part's name entry (-1: own name; -2 not found).
    int PartInstrument() const;
    // The instrument byte of one of its voices (-2 not found).
    int VoiceInstrument(int voice) const;

private:
    CEMFScore& m_source;
    int m_part;
    bool m_found = false;
};

// The index in `to` standing for entry `index` of `from`: an equal entry,
// else a copy appended, else when full the first of the same key, else 0.
// `changed` is set when the answer differs from `index`.
int MapInstrument(const CInstrumentTable& to, const CInstrumentTable& from, int index, bool& changed);

// Every score the plan's parts and voices come from, each once, in plan order.
std::vector<CEMFScore*> DistinctSources(const PlanDocument& document);

// The score texts, base tempo and the word after it, the controller points
// (a copy of their block) and the frame record of `source` into `target`.
void CopyScoreWideSettings(ScoreData target, ScoreData source);

// New voice i takes the source voice of the part's i-th voice; the voices
// left out fill the places after them, so the order stays a permutation.
VoiceOrder VoiceOrderOf(const PlanPart& part);

// The mapped instruments of the plan's parts and voices written into the
// score part row 0 stands on: part entries, its staff table and every
// system's. A part or voice without a mapping keeps its index.
void ApplyMappedInstruments(CEMFScore& score, const PlanScorePart& node);

// Gives every score part the first opening time signature found among them.
void UnifyOpeningTimeSignatures(CEMFScore& score);

// Lays out every chord of every staff of score part `scorePart` again.
void RelayoutScorePartChords(CEMFScore& score, int scorePart);

}  // namespace lyr
