/*
 * Connects command ids to the functions that carry them out, each called with the document the map
 * belongs to. Two small templates bind plain functions that take the document, one for running a
 * command and one for its enabled state. Commands that need their id, or that show a check mark as
 * well, get a lambda of their own. An id without an update entry here gets no enabled test from
 * this code.
 */
#include "document/StructureCommandMap.h"

#include "document/ControllerCommands.h"
#include "document/EMFDoc.h"
#include "document/PartArrangeCommands.h"
#include "document/ScoreCommandIds.h"
#include "document/ScoreFormatCommands.h"
#include "document/SetupCommands.h"
#include "document/StaffCommands.h"
#include "document/SystemCommands.h"
#include "document/WholeScoreCommands.h"
#include "platform/ui/CmdUI.h"

namespace lyr {

namespace {

// Turns a function of the document into a handler without parameters. The function is copied into
// the handler but `doc` is held by reference, so the document has to outlive its map entries.
template <class Command>
void Map(CEMFDoc& doc, int id, Command command) {
    doc.MapCommand(static_cast<UINT>(id), [&doc, command] { command(doc); });
}

template <class Test>
void MapEnabled(CEMFDoc& doc, int id, Test test) {
    // The test runs at each update, not once at mapping time, so the item follows the score as it
    // changes.
    doc.MapUpdate(static_cast<UINT>(id), [&doc, test](CCmdUI& ui) { ui.Enable(test(doc)); });
}

}  // namespace

void MapStructureCommands(CEMFDoc& doc) {
    Map(doc, cmd::kInsertSystemAbove, InsertSystemAbove);
    Map(doc, cmd::kInsertSystemBelow, InsertSystemBelow);
    Map(doc, cmd::kRemoveSystem, RemoveSystem);
    // A score part with one system on one page disables the command; a second system on row 0's
    // page, or a second page, enables it.
    MapEnabled(doc, cmd::kRemoveSystem, CanRemoveSystem);
    Map(doc, cmd::kRemovePart, RemovePart);
    MapEnabled(doc, cmd::kRemovePart, CanRemovePart);

    Map(doc, cmd::kInsertStaffAbove, InsertStaffAbove);
    Map(doc, cmd::kInsertStaffBelow, InsertStaffBelow);
    Map(doc, cmd::kRemoveStaff, RemoveStaff);
    MapEnabled(doc, cmd::kInsertStaffAbove, CanInsertStaff);
    MapEnabled(doc, cmd::kInsertStaffBelow, CanInsertStaff);
    MapEnabled(doc, cmd::kRemoveStaff, CanRemoveStaff);

    Map(doc, cmd::kUnifySignatures, UnifySignatures);
    Map(doc, cmd::kUnifyAfterRecognition, UnifyAfterRecognition);
    Map(doc, cmd::kFormatScore, FormatScore);
    Map(doc, cmd::kPageSetup, PageSetup);
    Map(doc, cmd::kTempo, SetTempo);

    Map(doc, cmd::kInstrumentTemplates, EditInstrumentTemplates);
    Map(doc, cmd::kSystemManager, SystemManager);
    Map(doc, cmd::kBracketing, EditBracketing);
    Map(doc, cmd::kDrumSet, EditDrumSet);

    // The whole range shares one handler, so the id is passed on to tell which entry was chosen.
    doc.MapCommandRange(cmd::kResetVelocity, cmd::kResetTempo, [&doc](UINT id) { ResetController(doc, static_cast<int>(id)); });
    doc.MapCommandRange(cmd::kNormalizeVelocityFirst, cmd::kNormalizeVelocityLast,
                        [&doc](UINT id) { NormalizeVelocity(doc, static_cast<int>(id)); });
    doc.MapCommandRange(cmd::kNormalizeTempoFirst, cmd::kNormalizeTempoLast,
                        [&doc](UINT id) { NormalizeTempo(doc, static_cast<int>(id)); });
    Map(doc, scorecmd::kVirtualDrumKit, ToggleDrumKitRecording);
    doc.MapUpdate(scorecmd::kVirtualDrumKit, [&doc](CCmdUI& ui) {
        // Both start as false, so the item has a defined state even if DrumKitState leaves them
        // untouched.
        bool enabled = false;
        bool checked = false;
        DrumKitState(doc, &enabled, &checked);
        ui.Enable(enabled);
        ui.SetCheck(checked ? 1 : 0);
    });
    Map(doc, scorecmd::kDrumKitDefinition, EditDrumKit);
    Map(doc, cmd::kRefreshMidi, RefreshMidi);

    Map(doc, cmd::kInsertPartBefore, InsertPartBefore);
    Map(doc, cmd::kInsertPartAfter, InsertPartAfter);
    Map(doc, cmd::kPartLinking, PartLinking);
    Map(doc, cmd::kArrangeSystems, ArrangeSystems);
    Map(doc, cmd::kScoreStructure, ScoreStructure);

    Map(doc, cmd::kTranspose, TransposeScore);
    Map(doc, cmd::kScoreHeader, EditScoreHeader);
    Map(doc, cmd::kAutomaticDrumTrack, AutomaticDrumTrack);
    Map(doc, scorecmd::kNewMidiView, NewMidiView);
    doc.MapCommandRange(scorecmd::kMidiViewFirst, scorecmd::kMidiViewLast, [&doc](UINT id) { MidiWindow(doc, static_cast<int>(id)); });
}

}  // namespace lyr
