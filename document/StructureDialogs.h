#pragma once
// The dialogs of score structure editing that the score document opens
// (System Manager, Stave and Instrument Templates, Re-link Parts, Join
// Voices, Score Structure). Each call takes the values the dialog opens with
// and hands back what the user chose; true for OK. Structure editing
// installs the dialogs; until then every one is cancelled.
//
// A command that needs another of them adds its call here (values in and
// out, Cancel by default).

#include <cstdint>
#include <vector>

#include "platform/core/HookSlot.h"

namespace lyr {

class CEMFDoc;
class CEMFScore;

// What the Re-link Parts dialog opens with: copies of the current system's
// staff table, of the score part's part table and of the instrument table.
struct RelinkPartsTables {
    std::vector<std::uint8_t> staffTable, partTable, instruments;
};

class StructureDialogs {
public:
    virtual ~StructureDialogs() = default;
    // Re-link Parts on the score of `doc` (its "Merge with" buttons call the
    // document's MergeWithPreviousSystem and MergeWithNextSystem).
    virtual bool RelinkParts(CEMFDoc& /*doc*/, CEMFScore& /*score*/, RelinkPartsTables& /*tables*/) { return false; }
    // Score Structure: on OK the dialog's arranged items are built into a
    // new score through the score-structure builder.
    virtual bool ScoreStructure(CEMFDoc& /*doc*/) { return false; }
};

HookSlot<StructureDialogs>& StructureDialogsSlot();
inline StructureDialogs& StructureDialog() { return *StructureDialogsSlot().Get(); }

}  // namespace lyr
