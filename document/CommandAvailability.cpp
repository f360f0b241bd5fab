/*
 * Ties the enabled state of score commands to whether the installed hooks can carry them out. Two
 * tables pair command ids with the dialog they need, and MapCommandAvailability turns them,
 * together with the MIDI and velocity commands, into update handlers on the document. The
 * conditions are asked again when a handler runs, so a hook installed later enables its command
 * without mapping again. The MIDI commands also need a linked MIDI document, whose lookup selects
 * the score's context first.
 */
#include "document/CommandAvailability.h"

#include "document/ControllerCommands.h"
#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/PartArrangeCommands.h"
#include "document/ScoreCommandIds.h"
#include "document/ScoreFormatCommands.h"
#include "document/ScoreToolDialogs.h"
#include "document/SetupCommands.h"
#include "document/StructureCommandHooks.h"
#include "document/StructureDialogs.h"
#include "document/SystemCommands.h"
#include "document/WholeScoreCommands.h"
#include "platform/ui/CmdUI.h"

namespace lyr {
namespace {

using ToolDialog = ScoreToolDialogs::Kind;
using StructureDialogKind = StructureDialogs::Kind;

struct ToolDialogCommand {
    int id;
    ToolDialog dialog;
};
constexpr ToolDialogCommand kToolDialogCommands[] = {
    {cmd::kUnifySignatures, ToolDialog::UnifyScore},
    {cmd::kPageSetup, ToolDialog::PageSetup},
    {cmd::kTempo, ToolDialog::Tempo},
    {cmd::kBracketing, ToolDialog::Bracketing},
    {cmd::kDrumSet, ToolDialog::DrumSet},
    {cmd::kArrangeSystems, ToolDialog::ArrangeSystems},
    {cmd::kTranspose, ToolDialog::Transpose},
    {cmd::kScoreHeader, ToolDialog::Titles},
    {static_cast<int>(scorecmd::kErrorCheck), ToolDialog::ErrorCheck},
    {static_cast<int>(scorecmd::kStartingMeasure), ToolDialog::StartingMeasure},
};

struct StructureDialogCommand {
    int id;
    StructureDialogKind dialog;
};
constexpr StructureDialogCommand kStructureDialogCommands[] = {
    {cmd::kInstrumentTemplates, StructureDialogKind::InstrumentTemplates},
    {cmd::kSystemManager, StructureDialogKind::SystemManager},
    {cmd::kPartLinking, StructureDialogKind::RelinkParts},
    {cmd::kScoreStructure, StructureDialogKind::ScoreStructure},
    {static_cast<int>(scorecmd::kJoinVoices), StructureDialogKind::JoinVoices},
};

// The commands that work on the linked MIDI document.
constexpr int kLinkedMidiCommands[] = {scorecmd::kNewMidiView};

// The test is copied into the handler and evaluated when the handler runs, not here. Tests that
// capture doc hold a reference, so the handlers must not outlive that document.
template <class Test>
void EnableWhen(CEMFDoc& doc, int id, Test test) {
    doc.MapUpdate(static_cast<UINT>(id), [test](CCmdUI& ui) { ui.Enable(test()); });
}

}  // namespace

bool HasLinkedMidiDocument(CEMFDoc& doc) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return false;
    // The lookup leaves this score's context selected, so even an update handler that only asks
    // has this side effect.
    score->SelectContext();
    return MidiLink().GetDoc(doc.GetHeader(), score->GetData()) != nullptr;
}

void MapCommandAvailability(CEMFDoc& doc) {
    for (const ToolDialogCommand& command : kToolDialogCommands)
        EnableWhen(doc, command.id, [dialog = command.dialog] { return HasScoreToolDialog(dialog); });
    for (const StructureDialogCommand& command : kStructureDialogCommands)
        EnableWhen(doc, command.id, [dialog = command.dialog] { return HasStructureDialog(dialog); });
    for (const int id : kLinkedMidiCommands) EnableWhen(doc, id, [&doc] { return HasLinkedMidiDocument(doc); });
    // The hook's ability is tested first, so the score's context is touched only when a refresh
    // could run at all.
    EnableWhen(doc, cmd::kRefreshMidi, [&doc] { return MidiLink().CanRefresh() && HasLinkedMidiDocument(doc); });
    EnableWhen(doc, scorecmd::kDrumKitDefinition,
               [&doc] { return MidiLink().CanEditDrumKit() && HasLinkedMidiDocument(doc); });
    // Window > Piano Roll, Event List, Overview, Karaoke View: each once its kind of view exists.
    for (UINT id = scorecmd::kMidiViewFirst; id <= scorecmd::kMidiViewLast; ++id) {
        // Kinds count from 1 in id order: kMidiViewFirst gives 0 + 1 = 1, the id after it 2. The
        // handler captures the value by copy, because it runs long after the loop has moved on.
        const int kind = static_cast<int>(id - scorecmd::kMidiViewFirst) + 1;
        EnableWhen(doc, static_cast<int>(id), [&doc, kind] { return MidiLink().CanOpenView(kind) && HasLinkedMidiDocument(doc); });
    }
    // The velocity lane's passes belong to notation editing.
    const auto velocityPasses = [] { return StructureCommands().HasVelocityPasses(); };
    EnableWhen(doc, cmd::kResetVelocity, velocityPasses);
    for (int id = cmd::kNormalizeVelocityFirst; id <= cmd::kNormalizeVelocityLast; ++id)
        EnableWhen(doc, id, velocityPasses);
}

}  // namespace lyr
