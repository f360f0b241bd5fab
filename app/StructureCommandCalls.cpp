#include "app/StructureCommandCalls.h"

#include "app/StaffPassCalls.h"
#include "document/StructureCommandHooks.h"
#include "midi/views/dialogs/DrumTrackDlg.h"
#include "notation/edit/operations/ScoreNotes.h"

namespace lyr {
namespace {

class NotationStructureCommands final : public StructureCommandHooks {
public:
    bool NeedsSignatureUnify(CEMFScore& score) override { return HasSignatureChanges(score) == 1; }
    bool HasVelocityPasses() const override { return true; }
    int ResetVelocityController(CEMFScore& score) override { return ResetVelocities(score); }
    int NormalizeVelocityController(CEMFScore& score, double factor) override {
        return NormalizeVelocities(score, factor);
    }
    bool DrumTrackDialog(DrumSegmentList& segments) override { return RunDrumTrackDialog(segments); }
    void JoinVoicesRun(CEMFScore& score) override { RemoveOrphanTieEnds(score); }
};

}  // namespace

StructureCommandHooks& NotationStructureCalls() {
    static NotationStructureCommands calls;
    return calls;
}

}  // namespace lyr
