#include "app/program/ScanPages.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/MainFrame.h"
#include "app/SettingsStore.h"
#include "app/program/OpenByExtension.h"
#include "app/program/ScanDialogs.h"
#include "document/DocumentShell.h"
#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "imaging/interface/ImageBuffer.h"
#include "imaging/ui/ImageDoc.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace lyr {
namespace {

// The toolbar layout of image views.
constexpr int kImageToolbarMode = 3;

// The save dialog's filters and the file formats they stand for.
constexpr int kUncompressedFilter = 1;
constexpr int kG4Filter = 2;

CDocument* ActiveDocumentOf(CWinApp& app) {
    CFrameWnd* frame = app.GetMainFrame();
    return frame != nullptr ? frame->GetActiveDocument() : nullptr;
}

QWidget* SaveDialogParent() {
    CWnd* mainWnd = AfxGetMainWnd();
    return mainWnd != nullptr && !mainWnd->IsDestroyed() ? mainWnd->GetWidget() : nullptr;
}

// The scores are closed before recognition unless the user keeps them; false
// when a save was refused.
bool CloseScoresForRecognition(CWinApp& app, ScanDialogs& dialogs) {
    if (app.CountOpenDocuments(kMaskScore) == 0) return true;
    CDocument* active = ActiveDocumentOf(app);
    const bool askFirst = active == nullptr || dynamic_cast<CEMFDoc*>(active) != nullptr;
    if (askFirst && !dialogs.AskCloseScores()) return true;
    if (!app.SaveAllModified(kMaskScore)) return false;
    app.CloseAllDocuments(false, kMaskScore);
    MidiLink().CloseScore(ScoreHeader{});
    return true;
}

// The file the pages go to, with the filter chosen; empty when cancelled.
std::filesystem::path AskScanFile(int& filter) {
    CFileDialog dialog(false, {}, {}, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       {{"Tiff Uncompressed (*.tif)", "*.tif"}, {"Tiff CCITT G4 (*.tif)", "*.tif"}},
                       SaveDialogParent());
    dialog.m_nFilterIndex = kG4Filter;
    dialog.m_strInitialDir = SettingsStrings().dirSaveImage;
    if (dialog.DoModal() != IDOK) return {};
    std::filesystem::path path(dialog.GetPathName());
    SettingsStrings().dirSaveImage = path.parent_path().string();
    filter = std::clamp(dialog.m_nFilterIndex, kUncompressedFilter, kG4Filter);
    // Both filters write TIFF files.
    path.replace_extension(".tif");
    return path;
}

// Writes the pages into one file; they stay in the list. The file is made
// beside the target and takes its place only when every page is in it, so a
// failed write leaves an older file of that name as it was.
bool WritePages(PageList& pages, const std::filesystem::path& path, std::int32_t format) {
    std::filesystem::path partial = path;
    partial += ".partial";
    std::error_code error;
    std::filesystem::remove(partial, error);
    ImageBuffer holder;
    bool written = true;
    int count = 0;
    for (ImageHandle slot : pages.slots) {
        if (!IsImageHandleValid(slot)) continue;
        holder.Adopt(*slot);
        const int result = holder.SaveToFile(partial, format, count > 0);
        *slot = holder.Detach();
        if (result != 0) {
            written = false;
            break;
        }
        ++count;
    }
    if (written && count > 0) {
        std::filesystem::rename(partial, path, error);
        if (!error) return true;
    }
    std::filesystem::remove(partial, error);
    ShowMessage(Message{AfxGetAppName(), "The scanned pages could not be saved to\n" + path.string() + ".",
                        MsgIcon::Exclamation, MsgButtons::Ok});
    return false;
}

}  // namespace

PageList::~PageList() { FreePageList(*this); }

int FreePageList(PageList& pages) {
    while (!pages.slots.empty()) {
        FreeImageHandle(&pages.slots.back());
        pages.slots.pop_back();
    }
    return 1;
}

int OpenPagesAsImageDocument(CWinApp& app, PageList& pages) {
    if (pages.slots.empty()) return 0;
    CDocTemplate* images = app.GetDocTemplate(kMaskImage);
    auto* doc = images != nullptr ? dynamic_cast<CImageDoc*>(images->OpenDocumentFile({})) : nullptr;
    if (doc == nullptr) return 0;
    bool allAccepted = true;
    for (ImageHandle& slot : pages.slots) {
        // The document keeps its pages in the imaging library's polarity.
        if (IsImageHandleValid(slot)) SetLibraryPolarity(*slot);
        if (!doc->AppendPage(slot)) allAccepted = false;
        // A refused page goes with its handle; an accepted one leaves the handle empty.
        FreeImageHandle(&slot);
    }
    pages.slots.clear();
    if (allAccepted) doc->NormalizePages();
    doc->SetCurrentPage(0);
    doc->UpdateAllViews(nullptr);
    doc->SetModifiedFlag(true);
    if (CMainFrame* frame = MainFrameWindow()) frame->SetToolbarMode(kImageToolbarMode, false);
    doc->SetTool(kToolSelection);
    return 1;
}

int RecognizeImages(CWinApp& app, PageList& pages, bool startRecognition, ScanDialogs& dialogs) {
    if (pages.slots.empty()) return 0;
    if (startRecognition && !CloseScoresForRecognition(app, dialogs)) return 0;
    std::string& scanFile = ImageFileToRecognize();
    scanFile.clear();
    int filter = kG4Filter;
    const std::filesystem::path path = AskScanFile(filter);
    if (path.empty()) return 0;
    if (!WritePages(pages, path, filter == kUncompressedFilter ? kSaveTiffNone : kSaveTiffG4)) return 0;
    FreePageList(pages);
    AddToRecentFileList(path.string());
    scanFile = path.string();
    if (startRecognition) {
        if (auto* score = dynamic_cast<CEMFDoc*>(ActiveDocumentOf(app))) {
            if (score->RecognizeIntoScore()) score->UpdateAllViews(nullptr);
        } else if (CDocTemplate* scores = app.GetDocTemplate(kMaskScore)) {
            app.m_nAppFlags |= appflag::kFromRecognition;
            scores->OpenDocumentFile({});
        }
    }
    scanFile.clear();
    return 1;
}

}  // namespace lyr
