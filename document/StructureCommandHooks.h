#pragma once
// The calls the score document's structure commands make into other
// subsystems: the bracket-group passes of the score tools, the measure-table
// preparation of structure editing, the transposition run of the score tools
// and the main window's command queue. Until their owners install them the
// group passes and the measure tables do nothing, a transposition changes
// nothing, the drum-track dialog is cancelled, and a posted command goes to
// the application's main window.

#include <cstdint>
#include <span>

#include "platform/core/HookSlot.h"

namespace lyr {

class CEMFScore;
class DrumSegmentList;

// What the Transpose sheet asked for, with the range resolved to measures.
struct TransposeRequest {
    int staff = -2;         // the voice entry of the chosen staff, -1 all, -2 none (a selection without a staff)
    int firstMeasure = -1;  // -1 with lastMeasure -1: the whole score
    int lastMeasure = -1;
    int key = 0;            // the key in force at the first measure for the staff
    int clef = 1;           // the clef in force there
    int newKey = 0;         // the key chosen on the sheet
    int newClef = 1;        // the clef chosen on the sheet
    int voice = -1;         // 0..3, -1 all
    int mode = 0;           // 0 to a clef, 1 to a key, 2 by half steps
};

// What a transposition run did.
struct TransposeOutcome {
    bool changed = false;
    bool failed = false;     // the run could not finish: the change is to be taken back
    bool cancelled = false;  // the user stopped it: the change is to be taken back
};

class StructureCommandHooks {
public:
    virtual ~StructureCommandHooks() = default;
    // Makes the group runs of a score part's part table consistent.
    virtual void NormalizeGroupFlags(std::span<std::uint8_t> /*partTable*/) {}
    // Copies the part table's group flags onto every system of the row's score part.
    virtual void RebuildGroups(CEMFScore& /*score*/, int /*row*/) {}
    // Whether the key and time signatures of the score call for unification
    // (after a recognition); until the owner is installed a score always does.
    virtual bool NeedsSignatureUnify(CEMFScore& /*score*/) { return true; }
    // Whether the velocity passes below are installed (Reset and Normalize
    // Velocity are disabled without them).
    virtual bool HasVelocityPasses() const { return false; }
    // The velocity lane's values: reset, or pulled by the factor towards
    // their middle; 1 when anything changed.
    virtual int ResetVelocityController(CEMFScore& /*score*/) { return 0; }
    virtual int NormalizeVelocityController(CEMFScore& /*score*/, double /*factor*/) { return 0; }
    // Prepares the measure tables a whole-score run works through.
    virtual void JoinVoicesRun(CEMFScore& /*score*/) {}
    // Runs a transposition over the score.
    virtual TransposeOutcome Transpose(CEMFScore& /*score*/, const TransposeRequest& /*request*/) { return {}; }
    // The Automatic Drum Track dialog of score playback on a copy of the
    // document's drum-segment list; true for OK with the list edited.
    virtual bool DrumTrackDialog(DrumSegmentList& /*segments*/) { return false; }
    // Queues a command for the main window (the default posts WM_COMMAND to it).
    virtual void PostMainCommand(int id);
    // The beep of a command run with Shift and Ctrl held (silent until installed).
    virtual void Beep() {}
};

HookSlot<StructureCommandHooks>& StructureCommandSlot();
inline StructureCommandHooks& StructureCommands() { return *StructureCommandSlot().Get(); }

}  // namespace lyr
