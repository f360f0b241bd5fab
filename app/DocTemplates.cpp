/*
 * Adds the program's document kinds to the application object and then gives them their menus and
 * accelerators. The kinds have to be added first, because the menu steps look each one up by its
 * mask. The extension check walks the same list, so it knows only the kinds already registered.
 */
#include "app/DocTemplates.h"

#include <memory>

#include "app/MidiMenu.h"
#include "app/ScoreWindows.h"
#include "app/program/OpenByExtension.h"
#include "app/program/ScanCommands.h"
#include "imaging/ui/ImageDocTemplate.h"
#include "midi/document/MidiDocTemplates.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/WinApp.h"

namespace lyr {

void RegisterDocTemplates(CWinApp& app) {
    app.AddDocTemplate(MakeScoreDocTemplate());
    for (const MidiViewKind kind :
         {MidiViewKind::Overview, MidiViewKind::PianoRoll, MidiViewKind::EventList, MidiViewKind::Karaoke})
        app.AddDocTemplate(MakeMidiDocTemplate(kind));
    app.AddDocTemplate(MakeImageDocTemplate());
    // The MIDI windows have their own menu bar and keys.
    for (const std::uint32_t mask : {4u, 8u}) {
        if (CDocTemplate* kind = app.GetDocTemplate(mask)) kind->SetMenu(WithRecentFiles(MidiMenu()), MidiAccelerators());
    }
    if (CDocTemplate* overview = app.GetDocTemplate(2u))
        overview->SetMenu(WithRecentFiles(OverviewMenu()), MidiAccelerators());
    if (CDocTemplate* karaoke = app.GetDocTemplate(16u)) karaoke->SetMenu(WithRecentFiles(KaraokeMenu()), MidiAccelerators());
    // Scanning and the recent files are offered from the File menus of scores and images too.
    for (const std::uint32_t mask : {kMaskScore, kMaskImage}) {
        CDocTemplate* kind = app.GetDocTemplate(mask);
        // The kind's current menu is wrapped, not replaced, and its own accelerator table is
        // handed back because SetMenu takes both.
        kind->SetMenu(WithRecentFiles(WithRecognitionMenus(kind->GetMenu())), kind->GetAccelTable());
    }
}

bool HasDocumentKindFor(const CWinApp& app, const std::string& path) {
    for (int i = 0; i < app.GetDocTemplateCount(); ++i) {
        CDocument* open = nullptr;
        // `open` only satisfies the call and is ignored; a match weaker than yesAttemptNative
        // moves on to the next kind.
        if (app.GetDocTemplateAt(i)->MatchDocType(path, open) >= CDocTemplate::yesAttemptNative) return true;
    }
    return false;
}

}  // namespace lyr
