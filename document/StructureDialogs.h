#pragma once
// The dialogs of score structure editing that the score document opens
// (System Manager, Stave and Instrument Templates, Re-link Parts, Join
// Voices, Score Structure). Each call takes the values the dialog opens with
// and hands back what the user chose; true for OK. Structure editing
// installs the dialogs; until then every one is cancelled.
//
// The commands that open them add their call here (values in and out,
// Cancel by default) when they are built.

#include "platform/core/HookSlot.h"

namespace lyr {

class CEMFScore;

class StructureDialogs {
public:
    virtual ~StructureDialogs() = default;
    // Join Voices: the largest distance (1..20) of offset voices to join.
    virtual bool JoinVoices(int& /*distance*/) { return false; }
    // The join-voices passes over every measure of the score with the
    // distance, the flag and the spacing recognition found (a progress text
    // shown while they run); without structure editing nothing is joined.
    virtual void RunJoinVoices(CEMFScore& /*score*/, int /*distance*/, int /*flag*/, int /*spacing*/) {}
};

HookSlot<StructureDialogs>& StructureDialogsSlot();
inline StructureDialogs& StructureDialog() { return *StructureDialogsSlot().Get(); }

}  // namespace lyr
