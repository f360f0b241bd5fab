#pragma once
// The dialogs of score structure editing that the score document opens
// (System Manager, Stave and Instrument Templates, Re-link Parts, Join
// Voices, Score Structure). Each call takes the values the dialog opens with
// and hands back what the user chose; true for OK. Structure editing
// installs the dialogs; until then every one is cancelled.
//
// None is opened by the document yet: the commands that open them add their
// call here (values in and out, Cancel by default) when they are built.

#include "platform/core/HookSlot.h"

namespace lyr {

class StructureDialogs {
public:
    virtual ~StructureDialogs() = default;
};

HookSlot<StructureDialogs>& StructureDialogsSlot();
inline StructureDialogs& StructureDialog() { return *StructureDialogsSlot().Get(); }

}  // namespace lyr
