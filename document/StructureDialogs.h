#pragma once
// The dialogs of score structure editing that the score document opens
// (System Manager, Stave and Instrument Templates, Re-link Parts, Join
// Voices, Score Structure). Each call takes the values the dialog opens with
// and hands back what the user chose; true for OK. Structure editing
// installs the dialogs; until then every one is cancelled.
//
// The tidy-up after a recognition also runs structure editing's passes
// over the score through this table; until they are installed a pass does
// nothing and Score Structure builds no score.
// A command that needs another of them adds its call here (values in and
// out, Cancel by default).

#include <cstdint>
#include <vector>

#include "document/StructureChoices.h"
#include "platform/core/HookSlot.h"

namespace lyr {

class CEMFDoc;

// Passes of structure editing over the whole score of a document.
enum class StructurePass {
    ChordLayout,    // chords laid out again, measure by measure
    StaffGeometry,  // staff geometry, joining voice runs
    TieLink,        // ties linked across pages
    ElementRect,    // element rectangles
    StaffScan,      // staff scans
};

class CEMFScore;

// What the Re-link Parts dialog opens with: copies of the current system's
// staff table, of the score part's part table and of the instrument table.
struct RelinkPartsTables {
    std::vector<std::uint8_t> staffTable, partTable, instruments;
};

class StructureDialogs {
public:
    virtual ~StructureDialogs() = default;

    // The dialogs below that a command cannot do without: its command is
    // disabled (update-UI) until the installed table has the dialog; an
    // installer answers true for each one it builds.
    enum class Kind { JoinVoices, RelinkParts, ScoreStructure, InstrumentTemplates, StaveTemplates, SystemManager };
    virtual bool Has(Kind /*dialog*/) const { return false; }

    virtual void RunPass(CEMFDoc& /*doc*/, StructurePass /*pass*/) {}
    // Join Voices: the largest distance (1..20) of offset voices to join.
    virtual bool JoinVoices(int& /*distance*/) { return false; }
    // The join-voices passes over every measure of the score with the
    // distance, the flag and the spacing recognition found (a progress text
    // shown while they run); without structure editing nothing is joined.
    virtual void RunJoinVoices(CEMFScore& /*score*/, int /*distance*/, int /*flag*/, int /*spacing*/) {}
    // Score Structure: fills the document's new score; false when it fails.
    virtual bool BuildNewScore(CEMFDoc& /*doc*/) { return false; }
    // Re-link Parts on the score of `doc` (its "Merge with" buttons call the
    // document's MergeWithPreviousSystem and MergeWithNextSystem).
    virtual bool RelinkParts(CEMFDoc& /*doc*/, CEMFScore& /*score*/, RelinkPartsTables& /*tables*/) { return false; }
    // Score Structure: on OK the dialog's arranged items are built into a
    // new score through the score-structure builder.
    virtual bool ScoreStructure(CEMFDoc& /*doc*/) { return false; }
    // Instrument Templates on a copy of the instrument table, the staff
    // kind of row 0's staff preselected.
    virtual bool InstrumentTemplates(CEMFDoc& /*doc*/, std::vector<std::uint8_t>& /*instruments*/, int /*preselect*/) {
        return false;
    }
    // Stave Templates on a copy of the staff-type table and its count.
    virtual bool StaveTemplates(std::vector<std::uint8_t>& /*staffTypes*/) { return false; }
    // The System Manager: it applies its own changes to the score through
    // work copies; answers how it ended (kSystemManagerNewScore: apply to a new score).
    virtual int SystemManager(CEMFDoc& /*doc*/, SystemManagerChoices& /*choices*/) { return 0; }
};

HookSlot<StructureDialogs>& StructureDialogsSlot();
inline StructureDialogs& StructureDialog() { return *StructureDialogsSlot().Get(); }
inline bool HasStructureDialog(StructureDialogs::Kind dialog) { return StructureDialog().Has(dialog); }

}  // namespace lyr
