#include "app/DocTemplates.h"

#include <memory>

#include "imaging/ui/ImageDocTemplate.h"
#include "midi/document/MidiDocTemplates.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

// A kind whose windows are not built yet: it takes no file and makes no document.
class StandInTemplate : public CDocTemplate {
public:
    StandInTemplate(UINT id, std::string docString)
        : CDocTemplate(id, std::move(docString), [] { return nullptr; }, [] { return nullptr; },
                       [] { return nullptr; }) {}
    CDocument* CreateNewDocument() override { return nullptr; }
    CDocument* OpenDocumentFile(const std::string&, bool) override { return nullptr; }
    Confidence MatchDocType(const std::string&, CDocument*& rpDocMatch) const override {
        rpDocMatch = nullptr;
        return noAttempt;
    }
};

}  // namespace

void RegisterDocTemplates(CWinApp& app) {
    app.AddDocTemplate(std::make_unique<StandInTemplate>(129, "\nVOV\nVOV"));
    for (const MidiViewKind kind :
         {MidiViewKind::Overview, MidiViewKind::PianoRoll, MidiViewKind::EventList, MidiViewKind::Karaoke})
        app.AddDocTemplate(MakeMidiDocTemplate(kind));
    app.AddDocTemplate(MakeImageDocTemplate());
}

bool HasDocumentKindFor(const CWinApp& app, const std::string& path) {
    for (int i = 0; i < app.GetDocTemplateCount(); ++i) {
        CDocument* open = nullptr;
        if (app.GetDocTemplateAt(i)->MatchDocType(path, open) >= CDocTemplate::yesAttemptNative) return true;
    }
    return false;
}

}  // namespace lyr
