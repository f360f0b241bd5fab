#include "app/program/OpenByExtension.h"

#include <algorithm>
#include <cctype>

#include "platform/core/MessageSink.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

bool EqualNoCase(std::string_view left, std::string_view right) {
    return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

CDocument* ActiveDocument(CWinApp& app) {
    CFrameWnd* frame = app.GetMainFrame();
    return frame != nullptr ? frame->GetActiveDocument() : nullptr;
}

// Asks whether the other documents may be closed; the text names the kind
// that has to be alone or that goes.
bool MayCloseDocuments(const std::string& question) {
    return ShowMessage(Message{AfxGetAppName(), question, MsgIcon::Question, MsgButtons::OkCancel}) == MsgAnswer::Ok;
}

// Saves (with prompts) and closes the documents of each template in the mask;
// false at the first refusal (documents closed by then stay closed).
bool SaveAndClose(CWinApp& app, std::uint32_t mask) {
    for (std::uint32_t bit = 1; bit <= kMaskAll; bit <<= 1) {
        if ((mask & bit) == 0 || app.CountOpenDocuments(bit) == 0) continue;
        if (!app.SaveAllModified(bit)) return false;
        app.CloseAllDocuments(false, bit);
    }
    return true;
}

}  // namespace

std::uint32_t TemplateMaskOfPath(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return kMaskImage;
    const std::string_view extension = name.substr(dot + 1);
    if (EqualNoCase(extension, "vov")) return kMaskScore;
    if (EqualNoCase(extension, "mid") || EqualNoCase(extension, "rmi")) return kMaskMidiOverview;
    return kMaskImage;
}

CDocument* OpenByExtension(CWinApp& app, const std::string& path) {
    const std::uint32_t mask = TemplateMaskOfPath(path);
    CDocTemplate* target = app.GetDocTemplate(mask);
    if (target == nullptr) return nullptr;

    for (CDocument* open : app.GetOpenDocuments(mask)) {
        if (open->GetPathName().empty() || !EqualNoCase(open->GetPathName(), path)) continue;
        if (open->IsModified() &&
            ShowMessage(Message{AfxGetAppName(),
                                "Document \"" + open->GetTitle() + "\" has been modified since last saving.\nReload ?",
                                MsgIcon::Question, MsgButtons::YesNo}) == MsgAnswer::Yes) {
            open->OnCloseDocument();
            break;
        }
        if (!open->GetViews().empty()) {
            if (CFrameWnd* frame = open->GetViews().front()->GetParentFrame()) frame->ActivateFrame(-1);
        }
        return open;
    }

    if (mask == kMaskMidiOverview) {
        if (app.CountOpenDocuments(kMaskAll) > 0 &&
            !MayCloseDocuments("MIDI document must be the only document open at a time.\n"
                               "Do you want to close all document windows ?"))
            return ActiveDocument(app);
        if (!SaveAndClose(app, kMaskAll)) return ActiveDocument(app);
    } else if (app.CountOpenDocuments(kMaskMidi) > 0) {
        if (!MayCloseDocuments("This will close all MIDI document windows.\nDo you want to continue ?"))
            return ActiveDocument(app);
        if (!SaveAndClose(app, kMaskMidi)) return ActiveDocument(app);
    }
    return target->OpenDocumentFile(path, true);
}

}  // namespace lyr
