/*
 * Keeps a document's title, path, modified flag and views, and carries it through saving and
 * closing. The view list decides its life: AddView and RemoveView report to OnChangedViewList,
 * which renumbers the frames or, when no view is left and m_bAutoDelete is set, closes the
 * document. OnFileClose asks SaveModified first; OnCloseDocument itself does not ask. Saving goes
 * through DoSave, which settles the path before OnSaveDocument writes. After OnCloseDocument or
 * RemoveView the object may be deleted.
 */
#include "platform/ui/Document.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/MessageSink.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

namespace lyr {

CDocument::CDocument() {
    MapCommand(ID_FILE_CLOSE, [this] { OnFileClose(); });
    MapCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    MapCommand(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
}

CDocument::~CDocument() {
    // Clears the back pointers so that no remaining view refers to a freed document.
    for (CView* view : m_viewList) view->m_pDocument = nullptr;
    m_viewList.clear();
    if (m_pDocTemplate != nullptr) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(std::string title) {
    m_strTitle = std::move(title);
    UpdateFrameCounts();
}

void CDocument::SetPathName(std::string path) {
    m_strPathName = std::move(path);
    // "/music/trio.vov" gives the title "trio.vov"; an empty path gives an empty title.
    SetTitle(std::filesystem::path(m_strPathName).filename().string());
    // A file opened or saved joins the File menu's recent files; a name
    // given before anything is on disk does not.
    std::error_code error;
    // The overload with an error code reports failure as false instead of throwing.
    if (!m_strPathName.empty() && std::filesystem::is_regular_file(m_strPathName, error)) AddToRecentFileList(m_strPathName);
}

bool CDocument::IsModified() { return m_bModified; }

void CDocument::SetModifiedFlag(bool bModified) {
    m_bModified = bModified;
    CWinApp::RequestIdle();
}

void CDocument::AddView(CView* pView) {
    if (pView == nullptr || std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end()) return;
    // Taking the last view from an auto-deleting document closes and deletes that document.
    if (pView->m_pDocument != nullptr && pView->m_pDocument != this) pView->m_pDocument->RemoveView(pView);
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
    const auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
    if (it == m_viewList.end()) return;
    m_viewList.erase(it);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::OnChangedViewList() {
    if (m_viewList.empty() && m_bAutoDelete) {
        // This may delete the object, so return at once without touching a member.
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    // A view may close or split while it updates: walk a copy and skip views that left.
    CWinApp::RequestIdle();
    const std::vector<CView*> views = m_viewList;
    for (CView* view : views) {
        if (view == pSender) continue;
        if (std::find(m_viewList.begin(), m_viewList.end(), view) == m_viewList.end()) continue;
        view->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::DeleteContents() {}

bool CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const std::string&) {
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const std::string&) { return false; }

void CDocument::OnCloseDocument() {
    // Destroying the frames removes the views; the document must not delete
    // itself while that happens.
    const bool bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = false;
    while (!m_viewList.empty()) {
        CView* view = m_viewList.front();
        if (CFrameWnd* frame = view->GetParentFrame()) {
            PreCloseFrame(frame);
            frame->DestroyWindow();
        }
        // Three steps, each tried only if the view is still first in the list: destroy its frame,
        // destroy the view, then unlink it by hand. The last one makes sure that each pass
        // shortens the list, so the loop ends even for a view without a frame.
        if (!m_viewList.empty() && m_viewList.front() == view) view->DestroyWindow();
        if (!m_viewList.empty() && m_viewList.front() == view) RemoveView(view);
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    // Deletion comes last because DeleteContents still needs the object; callers must not use the
    // document afterwards.
    if (m_bAutoDelete) delete this;
}

bool CDocument::SaveModified() {
    if (!IsModified()) return true;
    std::string name = m_strPathName.empty() ? m_strTitle : m_strPathName;
    if (name.empty()) name = "Untitled";
    const MsgAnswer answer =
        ShowMessage(Message{AfxGetAppName(), "Save changes to " + name + "?", MsgIcon::Exclamation,
                            MsgButtons::YesNoCancel});
    switch (answer) {
        // A cancelled Save As or a failed write gives false here, which keeps the document open.
        case MsgAnswer::Yes: return DoFileSave();
        case MsgAnswer::No: return true;
        default: return false;
    }
}

bool CDocument::DoSave(const std::string& path, bool bReplace) {
    std::string newName = path;
    if (newName.empty()) {
        newName = m_strPathName;
        if (bReplace && newName.empty()) {
            // Offer the title as the file name, with the kind's extension.
            newName = m_strTitle;
            // A slash would be read as a folder: "Trio 3/4" is offered as "Trio 3_4".
            std::replace(newName.begin(), newName.end(), '/', '_');
            if (m_pDocTemplate != nullptr && !newName.empty()) {
                const std::string ext = m_pDocTemplate->GetDefaultExtension();
                // "VOV1" with the extension "vov" becomes "VOV1.vov"; a title that already has an
                // extension keeps it.
                if (!ext.empty() && std::filesystem::path(newName).extension().empty()) newName += "." + ext;
            }
        }
        const std::string title = bReplace ? "Save As" : "Save Copy As";
        const DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
        CWinApp* app = AfxGetApp();
        const bool bChosen = app != nullptr ? app->DoPromptFileName(newName, title, flags, false, m_pDocTemplate)
                                            : PromptDocumentFileName(newName, title, flags, false, m_pDocTemplate);
        if (!bChosen) return false;
    }
    CWaitCursor wait;
    if (!OnSaveDocument(newName)) return false;
    // Path and title change only after the write succeeded, so a failed save leaves the document
    // tied to its former file. A saved copy does not change them at all.
    if (bReplace) SetPathName(newName);
    return true;
}

bool CDocument::DoFileSave() { return DoSave(m_strPathName); }

bool CDocument::CanCloseFrame(CFrameWnd* pFrame) {
    for (CView* view : m_viewList) {
        if (view->GetParentFrame() != pFrame) return true;  // the document stays in another frame
    }
    // Also reached by a document without views, since the loop then finds no other frame.
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

void CDocument::UpdateFrameCounts() {
    std::vector<CFrameWnd*> frames;
    for (CView* view : m_viewList) {
        CFrameWnd* frame = view->GetParentFrame();
        // Frames count once however many views they hold, and frames already destroyed are left
        // out.
        if (frame != nullptr && !frame->IsDestroyed() && std::find(frames.begin(), frames.end(), frame) == frames.end()) {
            frames.push_back(frame);
        }
    }
    const int count = static_cast<int>(frames.size());
    for (int i = 0; i < count; ++i) {
        // Two frames are numbered 1 and 2 in view order; when one goes, the other returns to 0,
        // the value for a single frame.
        frames[static_cast<std::size_t>(i)]->m_nWindow = count > 1 ? i + 1 : 0;
        frames[static_cast<std::size_t>(i)]->OnUpdateFrameTitle(true);
    }
}

void CDocument::OnFileClose() {
    if (!SaveModified()) return;
    // The document may be gone when this returns, so nothing may follow it.
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave({}); }

}  // namespace lyr
