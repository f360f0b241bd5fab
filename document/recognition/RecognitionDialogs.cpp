#include "document/recognition/RecognitionDialogs.h"

#include <QApplication>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "document/recognition/BeginRecognitionDlg.h"
#include "document/recognition/RecognitionOptionsDlg.h"
#include "imaging/ui/ImageDoc.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinDefs.h"
#include "recognition/analysis/RecognitionPageList.h"

namespace lyr {

namespace {

// The recognition reads image files, not what a window shows: an image
// document with changes not in its file is saved first when the user wants.
// False when it is not to be offered (cancelled, or no file after all).
bool ReadyToOffer(CImageDoc& image) {
    if (image.IsModified()) {
        const std::string& path = image.GetPathName();
        const std::string name = path.empty() ? image.GetTitle() : path;
        const MsgAnswer answer = ShowMessage(
            Message{AfxGetAppName(),
                    name + " has changes that are not saved in its file.\nThe recognition reads the file: save the "
                           "changes first?",
                    MsgIcon::Question, MsgButtons::YesNoCancel});
        if (answer == MsgAnswer::Cancel) return false;
        if (answer == MsgAnswer::Yes && !image.DoFileSave()) return false;
    }
    return !image.GetPathName().empty();
}

std::vector<CImageDoc*> OpenImageDocuments() {
    std::vector<CImageDoc*> images;
    if (CWinApp* app = AfxGetApp()) {
        for (CDocument* doc : app->GetOpenDocuments(kAllTemplates)) {
            if (auto* image = dynamic_cast<CImageDoc*>(doc)) images.push_back(image);
        }
    }
    return images;
}

// The files of the open image documents not recognised yet, in the order
// they were opened: a page recognised before stays open beside its score,
// and offering it again would make it a page of the next score too.
std::vector<std::string> ImageFilesToOffer() {
    std::vector<std::string> files;
    for (CImageDoc* image : OpenImageDocuments()) {
        if (!image->WasRecognised() && ReadyToOffer(*image)) files.push_back(image->GetPathName());
    }
    return files;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return a == b || std::filesystem::equivalent(a, b, error);
}

bool ListHolds(RecognitionPageList& list, const std::string& path) {
    for (std::size_t i = 0; i < list.Size(); ++i) {
        RecognitionPageItem& item = list.At(i);
        if (item.IsGroup() ? ListHolds(*item.pages, path) : SameFile(item.path, path)) return true;
    }
    return false;
}

// The open images whose files the confirmed list recognises.
void MarkRecognised(RecognitionPageList& list) {
    for (CImageDoc* image : OpenImageDocuments()) {
        if (!image->GetPathName().empty() && ListHolds(list, image->GetPathName())) image->MarkRecognised();
    }
}

class ProgramDialogs : public RecognitionDialogs {
public:
    bool BeginRecognition(RecognitionPageList& list) override {
        CBeginRecognitionDlg dialog(list, QApplication::activeWindow());
        dialog.OfferImageFiles(ImageFilesToOffer());
        if (dialog.DoModal() != IDOK) return false;
        MarkRecognised(list);
        return true;
    }
    bool RecognitionOptions() override {
        CRecognitionOptionsDlg dialog(QApplication::activeWindow());
        return dialog.DoModal() == IDOK;
    }
};

}  // namespace

HookSlot<RecognitionDialogs>& RecognitionDialogsSlot() {
    static RecognitionDialogs cancelled;
    static HookSlot<RecognitionDialogs> slot(&cancelled);
    return slot;
}

RecognitionDialogs& ProgramRecognitionDialogs() {
    static ProgramDialogs dialogs;
    return dialogs;
}

}  // namespace lyr
