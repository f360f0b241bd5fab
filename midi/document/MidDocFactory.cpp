#include "midi/document/MidDocFactory.h"

#include "midi/document/MidDoc.h"
#include "midi/playback/link/LinkedMidiDoc.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

// The MIDI templates' masks: overview 2, piano roll 4, event list 8, karaoke 16.
constexpr std::uint32_t kMidiTemplates = 30;
constexpr std::uint32_t kOverviewTemplate = 2;

}  // namespace

LinkedMidiDoc* MidDocFactory::Make(ScoreHeader header, ScoreData data) {
    const bool linked = header && data;
    CWinApp* app = AfxGetApp();
    if (!linked) {
        // New MIDI: a document of the overview's kind with its window, as
        // File > New of a MIDI template makes it.
        CDocTemplate* overview = app ? app->GetDocTemplate(kOverviewTemplate) : nullptr;
        auto* doc = overview ? dynamic_cast<CMidDoc*>(overview->OpenDocumentFile({})) : nullptr;
        if (doc == nullptr) return nullptr;
        // Its song and the tracks' windows come once the overview is there.
        if (!doc->StartOwnSong(true)) {
            doc->OnCloseDocument();
            return nullptr;
        }
        doc->m_nRenderDepth = 1;
        return &doc->Linked();
    }
    auto* doc = new CMidDoc;
    if (CDocTemplate* midi = app ? app->GetDocTemplate(kMidiTemplates) : nullptr) midi->SetDefaultTitle(doc);
    doc->Linked().SetLinkedScore(header, data);
    doc->m_nRenderDepth = 1;
    // Only the link table deletes a linked document.
    doc->m_bAutoDelete = false;
    doc->ResetChannelSettings(false);
    // It starts with an empty song and its measures; its windows open on request.
    doc->MakeCurrent();
    doc->m_bUndoOn = false;
    doc->m_Song.Clear();
    doc->m_bUndoOn = true;
    doc->m_nSongLength = 10000;
    doc->RebuildMeasureTable();
    doc->SendChannelStates(0, true, false);
    doc->TitleFromScore();
    return &doc->Linked();
}

MidDocFactory& ProgramMidDocFactory() {
    static MidDocFactory factory;
    return factory;
}

}  // namespace lyr
