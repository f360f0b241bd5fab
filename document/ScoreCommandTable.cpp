#include "document/ScoreCommandTable.h"

#include "document/CommandAvailability.h"
#include "document/DocumentShell.h"
#include "document/EMFDoc.h"
#include "document/EditModeCommands.h"
#include "document/OptionCommands.h"
#include "document/ScoreCommandIds.h"
#include "document/ScoreToolDialogs.h"
#include "document/StemCommands.h"
#include "document/StructureCommandMap.h"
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
    doc.MapCommand(scorecmd::kAutoSaveOptions, [&doc] { doc.OnAutoSaveOptions(); });
    // Posted to the main window when a recognition has finished.
    doc.MapCommand(postcmd::kSystemReport, [&doc] { doc.OnSystemReport(); });
    // The Error Check window belongs to the score tools.
    doc.MapCommand(scorecmd::kErrorCheck, [&doc] { ScoreToolDialog().ErrorCheck(doc); });
    MapEditModeCommands(doc);
    MapOptionCommands(doc);
    MapStemCommands(doc);
    // Structure, setup, controller and MIDI-window commands.
    MapStructureCommands(doc);
    // Last: the commands disabled while what they need is not built.
    MapCommandAvailability(doc);
}

}  // namespace lyr
