/*
 * Sorts a file into a document template by its name or first bytes and opens it there.
 * OpenByExtension works in a fixed order: choose the mask, refuse what is no image, look for a
 * document already open on the path, then ask about, save and close the documents in the way, and
 * open last. The masks are sets of template bits; kMaskMidi (30) joins 2, 4, 8 and 16, so one
 * value can stand for several kinds.
 */
#include "app/program/OpenByExtension.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "app/AppServices.h"
#include "app/SettingsBlocks.h"
#include "imaging/library/ImageFileProblem.h"
#include "midi/sequencer/MidiSong.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

CDocument* ActiveDocument(CWinApp& app) {
    CFrameWnd* frame = app.GetMainFrame();
    return frame != nullptr ? frame->GetActiveDocument() : nullptr;
}

// The span covers just the bytes really read: fewer than 12 for a short file, none for one that
// cannot be opened. The zeros head starts with are therefore not taken for file contents.
bool StartsAsMidiFile(const std::string& path) {
    std::array<std::uint8_t, 12> head{};
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    return IsMidiFileStart(std::span<const std::uint8_t>(head.data(), static_cast<std::size_t>(file.gcount())));
}

// A file that is neither MIDI nor an image is refused with a message before
// anything is activated or closed; the image document would only refuse it
// later.
bool RefuseFile(const std::string& path, std::uint32_t mask) {
    // Scores, MIDI files and names ending in .pdf skip the image test. An image file with some
    // other problem is let through as well, since NotAnImage alone leads to a refusal.
    if (mask != kMaskImage || EqualNoCase(std::filesystem::path(path).extension().string(), ".pdf") ||
        DiagnoseImageFile(path).problem != ImageFileProblem::NotAnImage)
        return false;
    ShowMessage(Message{AfxGetAppName(), NeitherMidiNorImageText(path), MsgIcon::Exclamation, MsgButtons::Ok});
    return true;
}

}  // namespace

bool EqualNoCase(std::string_view left, std::string_view right) {
    // The sizes are compared first because std::equal reads right for the full length of left. The
    // casts are needed because tolower is undefined for negative char values other than EOF.
    return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool AskCloseDocuments(const std::string& question) {
    // A suppressed question counts as OK, so callers go straight on to saving and closing.
    if (!IsWarningShown(kAskCloseDocumentsWarning)) return true;
    bool dontShow = false;
    const MsgAnswer answer = ShowMessage(Message{AfxGetAppName(), question, MsgIcon::Exclamation, MsgButtons::OkCancel,
                                                 "Do not display this dialog box in the future", &dontShow});
    // The tick is stored whichever button was pressed, so it holds after Cancel too.
    if (dontShow) {
        SuppressWarning(kAskCloseDocumentsWarning);
    } else {
        SetApplicationFlags(ApplicationFlags() | kAskCloseDocumentsWarning);
    }
    return answer == MsgAnswer::Ok;
}

std::string OnlyDocumentQuestion(const std::string& kind) {
    return kind + " document must be the only document open at a time.\nDo you want to close all document windows ?";
}

std::string NeitherMidiNorImageText(const std::string& path) {
    return "Cannot open " + path + ":\nthe file is neither a MIDI file nor a TIFF or BMP image.";
}

std::string CloseWindowsQuestion(const std::string& kind) {
    return "This will close all " + kind + " document windows.\nDo you want to continue ?";
}

bool SaveAndCloseDocuments(CWinApp& app, std::uint32_t mask) {
    // Takes one template bit at a time: 1, 2, 4 and so on to 32, ending at 64, which is above
    // kMaskAll (63). A kind is closed only after its own save went through, so a refusal keeps
    // that kind and the later ones open.
    for (std::uint32_t bit = 1; bit <= kMaskAll; bit <<= 1) {
        if ((mask & bit) == 0 || app.CountOpenDocuments(bit) == 0) continue;
        if (!app.SaveAllModified(bit)) return false;
        app.CloseAllDocuments(false, bit);
    }
    return true;
}

std::uint32_t TemplateMaskOfPath(std::string_view path) {
    // The directory part is cut off first so that a dot in it is not taken for an extension:
    // "a.mid/tune" gives kMaskImage.
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return kMaskImage;
    const std::string_view extension = name.substr(dot + 1);
    if (EqualNoCase(extension, "vov")) return kMaskScore;
    if (EqualNoCase(extension, "mid") || EqualNoCase(extension, "rmi")) return kMaskMidiOverview;
    return kMaskImage;
}

std::uint32_t TemplateMaskOfFile(const std::string& path) {
    const std::uint32_t mask = TemplateMaskOfPath(path);
    // The file is read only when its name does not settle the kind, so a .vov or .mid name wins
    // over the contents.
    return mask == kMaskImage && StartsAsMidiFile(path) ? kMaskMidiOverview : mask;
}

CDocument* OpenByExtension(CWinApp& app, const std::string& path) {
    const std::uint32_t mask = TemplateMaskOfFile(path);
    if (RefuseFile(path, mask)) return nullptr;
    CDocTemplate* target = app.GetDocTemplate(mask);
    if (target == nullptr) return nullptr;

    for (CDocument* open : app.GetOpenDocuments(mask)) {
        // Documents without a path, not yet tied to a file, cannot match.
        if (open->GetPathName().empty() || !EqualNoCase(open->GetPathName(), path)) continue;
        if (open->IsModified() &&
            ShowMessage(Message{AfxGetAppName(),
                                "Document \"" + open->GetTitle() + "\" has been modified since last saving.\nReload ?",
                                MsgIcon::Question, MsgButtons::YesNo}) == MsgAnswer::Yes) {
            open->OnCloseDocument();
            // The document was just closed, so neither it nor the rest of the list is used again;
            // the file is opened anew below, after the usual closing steps.
            break;
        }
        if (!open->GetViews().empty()) {
            if (CFrameWnd* frame = open->GetViews().front()->GetParentFrame()) {
                // Its window already in front would show nothing: the user is told.
                CFrameWnd* main = app.GetMainFrame();
                if (main != nullptr && main->GetActiveFrame() == frame) {
                    ShowMessage(Message{AfxGetAppName(), "\"" + open->GetTitle() + "\" is already open.",
                                        MsgIcon::Information, MsgButtons::Ok});
                }
                frame->ActivateFrame(-1);
            }
        }
        return open;
    }

    // A MIDI file needs everything else closed, other files just the MIDI kinds. The count is
    // tested first so that no question appears when there is nothing to close. After an OK a save
    // can still be refused, hence the second way out.
    if (mask == kMaskMidiOverview) {
        if (app.CountOpenDocuments(kMaskAll) > 0 && !AskCloseDocuments(OnlyDocumentQuestion("MIDI")))
            return ActiveDocument(app);
        if (!SaveAndCloseDocuments(app, kMaskAll)) return ActiveDocument(app);
    } else if (app.CountOpenDocuments(kMaskMidi) > 0) {
        if (!AskCloseDocuments(CloseWindowsQuestion("MIDI"))) return ActiveDocument(app);
        if (!SaveAndCloseDocuments(app, kMaskMidi)) return ActiveDocument(app);
    }
    return target->OpenDocumentFile(path, true);
}

}  // namespace lyr
