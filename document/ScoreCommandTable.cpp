#include "document/ScoreCommandTable.h"

#include "document/EMFDoc.h"
#include "document/EditModeCommands.h"
#include "document/MidiLinkHooks.h"
#include "document/OptionCommands.h"
#include "document/ScoreCommandIds.h"
#include "document/ScoreToolDialogs.h"
#include "document/StemCommands.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"

namespace lyr {

void MapScoreCommands(CEMFDoc& doc) {
    doc.MapUpdate(ID_FILE_SAVE, [&doc](CCmdUI& ui) { ui.Enable(doc.IsModified()); });
    doc.MapUpdate(ID_WINDOW_NEW, [&doc](CCmdUI& ui) { ui.Enable(doc.m_nPaneCount < 2); });
    doc.MapCommand(ID_EDIT_UNDO, [&doc] { doc.OnEditUndo(); });
    doc.MapCommand(ID_EDIT_REDO, [&doc] { doc.OnEditRedo(); });
    doc.MapUpdate(ID_EDIT_UNDO, [&doc](CCmdUI& ui) { ui.Enable(doc.CanUndo()); });
    doc.MapUpdate(ID_EDIT_REDO, [&doc](CCmdUI& ui) { ui.Enable(doc.CanRedo()); });
    // Recognize is the application's command; the document only disables it while it recognises.
    doc.MapUpdate(scorecmd::kRecognize, [&doc](CCmdUI& ui) { ui.Enable(doc.m_pRecognitionJob == nullptr); });
    // The MIDI views, the virtual drum kit and the Error Check window belong
    // to score playback and the score tools.
    const auto header = [&doc] { return doc.GetHeader(); };
    const auto data = [&doc] { return doc.GetScore() ? doc.GetScore()->GetData() : ScoreData{}; };
    doc.MapCommand(scorecmd::kNewMidiView, [=] { MidiLink().OpenView(header(), data(), 0); });
    doc.MapUpdate(scorecmd::kNewMidiView, [](CCmdUI& ui) { ui.Enable(true); });
    doc.MapCommandRange(scorecmd::kMidiViewFirst, scorecmd::kMidiViewLast, [=](UINT id) {
        MidiLink().OpenView(header(), data(), static_cast<int>(id - scorecmd::kMidiViewFirst) + 1);
    });
    doc.MapCommand(scorecmd::kVirtualDrumKit, [=] { MidiLink().ToggleDrumKit(header(), data()); });
    doc.MapUpdate(scorecmd::kVirtualDrumKit, [=](CCmdUI& ui) {
        const int state = MidiLink().DrumKitState(header(), data());
        ui.Enable(state >= 0);
        ui.SetCheck(state > 0 ? 1 : 0);
    });
    doc.MapCommand(scorecmd::kDrumKitDefinition, [=] { MidiLink().DrumKitDefinition(header(), data()); });
    doc.MapCommand(scorecmd::kErrorCheck, [&doc] { ScoreToolDialog().ErrorCheck(doc); });
    MapEditModeCommands(doc);
    MapOptionCommands(doc);
    MapStemCommands(doc);
}

}  // namespace lyr
