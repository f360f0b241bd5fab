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

class StructureDialogs {
public:
    virtual ~StructureDialogs() = default;
    virtual void RunPass(CEMFDoc& /*doc*/, StructurePass /*pass*/) {}
    // Join Voices over the whole score with the joining distance and flag.
    virtual void JoinVoices(CEMFDoc& /*doc*/, int /*distance*/, int /*flag*/) {}
    // Score Structure: fills the document's new score; false when it fails.
    virtual bool BuildNewScore(CEMFDoc& /*doc*/) { return false; }
};

HookSlot<StructureDialogs>& StructureDialogsSlot();
inline StructureDialogs& StructureDialog() { return *StructureDialogsSlot().Get(); }

}  // namespace lyr
