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
    auto* doc = new CMidDoc;
    CWinApp* app = AfxGetApp();
    if (CDocTemplate* midi = app ? app->GetDocTemplate(kMidiTemplates) : nullptr) midi->SetDefaultTitle(doc);
    LinkedMidiDoc& face = doc->Linked();
    face.SetLinkedScore(linked ? header : ScoreHeader{}, linked ? data : ScoreData{});
    doc->m_nRenderDepth = 1;
    // Only the link table deletes a linked document.
    doc->m_bAutoDelete = !linked;
    doc->ResetChannelSettings(false);
    if (!linked) {
        if (CDocTemplate* overview = app ? app->GetDocTemplate(kOverviewTemplate) : nullptr)
            overview->AddDocument(doc);
        if (!doc->OnNewDocument()) {
            doc->OnCloseDocument();
            return nullptr;
        }
        return &face;
    }
    // A linked document starts with an empty song and its measures; its
    // windows open on request.
    doc->MakeCurrent();
    doc->m_bUndoOn = false;
    doc->m_Song.Clear();
    doc->m_bUndoOn = true;
    doc->m_nSongLength = 10000;
    doc->RebuildMeasureTable();
    doc->SendChannelStates(0, true, false);
    doc->TitleFromScore();
    return &face;
}

MidDocFactory& ProgramMidDocFactory() {
    static MidDocFactory factory;
    return factory;
}

}  // namespace lyr
