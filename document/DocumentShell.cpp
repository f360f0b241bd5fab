/*
 * Supplies the default answers to what the score document asks of the application, from posted
 * commands and opened images to questions and resolution corrections. Calls go through Shell(),
 * which reads the slot set up here, so a replacement installed in the slot takes over without a
 * change to the callers. Where the application object or a window is missing, a request is dropped
 * or answered with null.
 */
#include "document/DocumentShell.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

#include "imaging/ui/ResolutionDlg.h"
#include "document/EMFDoc.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WinApp.h"

namespace lyr {

namespace {
// Template bit of image documents.
constexpr std::uint32_t kImageTemplate = 32;
}  // namespace

void DocumentShell::PostCommand(UINT id) {
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, id);
}

void DocumentShell::OpenImageFile(const std::string& path) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return;
    if (CDocTemplate* images = app->GetDocTemplate(kImageTemplate)) images->OpenDocumentFile(path);
}

CEMFDoc* DocumentShell::ActiveScoreDocument() {
    CWinApp* app = AfxGetApp();
    CFrameWnd* main = app != nullptr ? app->GetMainFrame() : nullptr;
    CFrameWnd* frame = main != nullptr ? main->GetActiveFrame() : nullptr;
    return frame != nullptr ? dynamic_cast<CEMFDoc*>(frame->GetActiveDocument()) : nullptr;
}

int DocumentShell::Ask(const ButtonQuestion& question, bool* checked) {
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(question.caption.empty() ? AfxGetAppName() : question.caption));
    box.setText(QString::fromStdString(question.text));
    box.setIcon(question.icon == MsgIcon::Exclamation  ? QMessageBox::Warning
                : question.icon == MsgIcon::Stop       ? QMessageBox::Critical
                : question.icon == MsgIcon::Information ? QMessageBox::Information
                                                        : QMessageBox::Question);
    // The buttons are kept in the order of the question, so the index of the clicked one is the
    // answer. With no captions given there is nothing to match and the result is -1.
    std::vector<QPushButton*> buttons;
    for (const std::string& caption : question.buttons)
        buttons.push_back(box.addButton(QString::fromStdString(caption), QMessageBox::AcceptRole));
    QCheckBox* check = nullptr;
    if (!question.check.empty()) {
        check = new QCheckBox(QString::fromStdString(question.check));
        // The message box takes ownership of the check box, so it is not deleted here.
        box.setCheckBox(check);
    }
    box.exec();
    if (checked != nullptr) *checked = check != nullptr && check->isChecked();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i]) return static_cast<int>(i);
    return -1;
}

// The dialog starts from the values passed in, so both pointers must be valid. They are written
// only after OK; a cancelled dialog leaves them as they were.
bool DocumentShell::CorrectResolution(const std::string& name, int page, int* xDpi, int* yDpi) {
    CResolutionDlg dialog;
    dialog.m_strFile = name;
    dialog.m_nPage = page;
    dialog.m_nXDpi = *xDpi;
    dialog.m_nYDpi = *yDpi;
    if (dialog.DoModal() != IDOK) return false;
    *xDpi = dialog.m_nXDpi;
    *yDpi = dialog.m_nYDpi;
    return true;
}

HookSlot<DocumentShell>& DocumentShellSlot() {
    // The fallback is declared before the slot that points to it, so it is built first and
    // destroyed last.
    static DocumentShell program;
    static HookSlot<DocumentShell> slot(&program);
    return slot;
}

std::string& ImageFileToRecognize() {
    static std::string file;
    return file;
}

}  // namespace lyr
