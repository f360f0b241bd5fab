/*
 * Connects the score document's structure commands to the program's notation passes and dialogs.
 * Each override forwards to a function defined elsewhere and keeps no state, so one shared object
 * serves every caller.
 */
#include "app/StructureCommandCalls.h"

#include "app/AppDesktop.h"
#include "app/StaffPassCalls.h"
#include "app/TransposeCalls.h"
#include "document/StructureCommandHooks.h"
#include "midi/views/dialogs/DrumTrackDlg.h"
#include "notation/edit/operations/ScoreNotes.h"
#include "tools/groups/GroupFlags.h"
#include "tools/groups/RebuildGroups.h"

namespace lyr {
namespace {

class NotationStructureCommands final : public StructureCommandHooks {
public:
    // Only a result of exactly 1 asks for unification.
    bool NeedsSignatureUnify(CEMFScore& score) override { return HasSignatureChanges(score) == 1; }
    bool HasVelocityPasses() const override { return true; }
    int ResetVelocityController(CEMFScore& score) override { return ResetVelocities(score); }
    int NormalizeVelocityController(CEMFScore& score, double factor) override {
        return NormalizeVelocities(score, factor);
    }
    bool DrumTrackDialog(DrumSegmentList& segments) override { return RunDrumTrackDialog(segments); }
    void NormalizeGroupFlags(std::span<std::uint8_t> partTable) override { NormalizePartTableGroups(partTable); }
    // The lyr:: prefix is needed: inside the class the bare name finds this member first, and the
    // call would recurse without end.
    void RebuildGroups(CEMFScore& score, int row) override { lyr::RebuildGroups(score, row); }
    void Beep() override { Desktop().Beep(); }
    TransposeOutcome Transpose(CEMFScore& score, const TransposeRequest& request) override { return RunTransposition(score, request); }
    void JoinVoicesRun(CEMFScore& score) override { RemoveOrphanTieEnds(score); }
};

}  // namespace

StructureCommandHooks& NotationStructureCalls() {
    // Built on the first call and kept until the program exits, so the returned reference can be
    // held.
    static NotationStructureCommands calls;
    return calls;
}

}  // namespace lyr
