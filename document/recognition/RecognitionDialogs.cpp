#include "document/recognition/RecognitionDialogs.h"

#include <QApplication>

#include "document/recognition/BeginRecognitionDlg.h"
#include "document/recognition/RecognitionOptionsDlg.h"
#include "imaging/ui/ImageDoc.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinDefs.h"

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

// The files of the open image documents, in the order they were opened.
std::vector<std::string> OpenImageFiles() {
    std::vector<std::string> files;
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return files;
    for (CDocument* doc : app->GetOpenDocuments(kAllTemplates)) {
        auto* image = dynamic_cast<CImageDoc*>(doc);
        if (image != nullptr && ReadyToOffer(*image)) files.push_back(image->GetPathName());
    }
    return files;
}

class ProgramDialogs : public RecognitionDialogs {
public:
    bool BeginRecognition(RecognitionPageList& list) override {
        CBeginRecognitionDlg dialog(list, QApplication::activeWindow());
        dialog.OfferImageFiles(OpenImageFiles());
        return dialog.DoModal() == IDOK;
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
