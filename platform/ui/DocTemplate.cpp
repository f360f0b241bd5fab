/*
 * Ties a kind of document to its frame, views and file types. OpenDocumentFile drives the work:
 * CreateNewDocument runs the document factory and lists the result, CreateNewFrame hands document
 * and view factory to the frame in a context, the document is filled, and InitialUpdateFrame comes
 * last, when there is content to show. Document and template point at each other; AddDocument,
 * RemoveDocument and both destructors keep the two sides in step.
 */
#include "platform/ui/DocTemplate.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/ui/Document.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

// Empty parts are kept so that later ones hold their index: "a\n\nb" gives "a", "" and "b", and an
// empty text gives one empty part.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

std::string Lower(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

CDocTemplate::CDocTemplate(UINT nIDResource, std::string docString, DocumentFactory newDocument, FrameFactory newFrame,
                           ViewFactory newView)
    : m_nIDResource(nIDResource),
      m_docStrings(Split(docString, '\n')),
      m_newDocument(std::move(newDocument)),
      m_newFrame(std::move(newFrame)),
      m_newView(std::move(newView)),
      m_nMenuSerial(NewMenuSerial()) {}

CDocTemplate::~CDocTemplate() {
    // Documents may outlive the template; without this their destructor would call RemoveDocument
    // on a dead object.
    for (CDocument* doc : m_docList) doc->m_pDocTemplate = nullptr;
}

std::string CDocTemplate::GetDocString(DocStringIndex index) const {
    const auto i = static_cast<std::size_t>(index);
    return i < m_docStrings.size() ? m_docStrings[i] : std::string();
}

std::vector<std::string> CDocTemplate::GetExtensions() const {
    std::vector<std::string> extensions;
    for (std::string part : Split(GetDocString(filterExt), ';')) {
        // Strips any leading run of dots and stars: ".mid;*.rmi" gives "mid" and "rmi", while
        // "*.*" has nothing left and is skipped.
        const std::size_t start = part.find_first_not_of("*.");
        if (start == std::string::npos) continue;
        extensions.push_back(part.substr(start));
    }
    return extensions;
}

std::string CDocTemplate::GetDefaultExtension() const {
    const std::vector<std::string> extensions = GetExtensions();
    return extensions.empty() ? std::string() : extensions.front();
}

void CDocTemplate::SetMenu(MenuBarDef menu, AccelTable accel) {
    m_menu = std::move(menu);
    m_accel = std::move(accel);
    m_nMenuSerial = NewMenuSerial();
    // The main frame shows them at once when this kind is the active one.
    if (auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd())) frame->OnUpdateFrameMenu();
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
    if (pDoc == nullptr || std::find(m_docList.begin(), m_docList.end(), pDoc) != m_docList.end()) return;
    // A document is listed by one template at a time, so the former one lets go before the pointer
    // changes.
    if (pDoc->m_pDocTemplate != nullptr && pDoc->m_pDocTemplate != this) pDoc->m_pDocTemplate->RemoveDocument(pDoc);
    m_docList.push_back(pDoc);
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    const auto it = std::find(m_docList.begin(), m_docList.end(), pDoc);
    if (it == m_docList.end()) return;
    m_docList.erase(it);
    pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument() {
    CDocument* doc = m_newDocument ? m_newDocument() : nullptr;
    if (doc != nullptr) AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    CCreateContext context;
    context.m_pNewViewClass = m_newView;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewDocTemplate = this;
    context.m_pCurrentFrame = pOther;
    CFrameWnd* frame = m_newFrame ? m_newFrame() : nullptr;
    if (frame == nullptr) return nullptr;
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        frame->DestroyWindow();
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, bool bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

CDocument* CDocTemplate::OpenDocumentFile(const std::string& path, bool bMakeVisible) {
    CDocument* doc = CreateNewDocument();
    if (doc == nullptr) return nullptr;
    // The document survives a frame that fails half-way; it is dropped below.
    const bool bAutoDelete = doc->m_bAutoDelete;
    // With the flag set, losing its only view would make the document close and delete itself, and
    // the delete below would free it a second time.
    doc->m_bAutoDelete = false;
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = bAutoDelete;
    if (frame == nullptr) {
        delete doc;
        return nullptr;
    }
    const auto drop = [&]() -> CDocument* {
        // Frame and document go; the document's DeleteContents tidies what
        // the failed step left.
        doc->m_bAutoDelete = false;
        frame->DestroyWindow();
        doc->m_bAutoDelete = bAutoDelete;
        // The flag is restored by now, so OnCloseDocument deletes an auto-deleting document
        // itself. The next line handles the other kind and tests the local copy, because doc may
        // already be gone.
        doc->OnCloseDocument();
        if (!bAutoDelete) delete doc;
        return nullptr;
    };
    if (path.empty()) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) return drop();
        // Counts only after success, so a failed attempt does not use up a number: with a count of
        // 2 the title ends in 3, and ends in 3 again on the next try.
        ++m_nUntitledCount;
    } else {
        CWaitCursor wait;
        if (!doc->OnOpenDocument(path)) return drop();
        // The path is set after the read succeeds, so a file that fails to open does not reach the
        // recent files.
        doc->SetPathName(path);
    }
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

void CDocTemplate::SetDefaultTitle(CDocument* pDoc) {
    std::string name = GetDocString(docName);
    if (name.empty()) name = "Untitled";
    pDoc->SetTitle(name + std::to_string(m_nUntitledCount + 1));
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const std::string& path, CDocument*& rpDocMatch) const {
    rpDocMatch = nullptr;
    // Normalising is purely textual: "a/./b.vov" equals "a/b.vov", but links are not resolved and
    // a relative path does not match its absolute form.
    const std::filesystem::path wanted = std::filesystem::path(path).lexically_normal();
    for (CDocument* doc : m_docList) {
        if (!doc->GetPathName().empty() && std::filesystem::path(doc->GetPathName()).lexically_normal() == wanted) {
            rpDocMatch = doc;
            return yesAlreadyOpen;
        }
    }
    std::string ext = wanted.extension().string();
    if (!ext.empty()) {
        // extension() includes the dot, so ".VOV" becomes "vov" before it is compared with the
        // template's own extensions.
        ext = Lower(ext.substr(1));
        for (const std::string& own : GetExtensions()) {
            if (Lower(own) == ext) return yesAttemptNative;
        }
    }
    return maybeAttemptForeign;
}

bool CDocTemplate::SaveAllModified() {
    // Saving can run dialogs and change the list, so a copy is walked. A document that has left
    // the list is skipped by comparing its pointer, without touching the object.
    const std::vector<CDocument*> docs = m_docList;
    for (CDocument* doc : docs) {
        if (std::find(m_docList.begin(), m_docList.end(), doc) == m_docList.end()) continue;
        if (!doc->SaveModified()) return false;
    }
    return true;
}

void CDocTemplate::CloseAllDocuments(bool) {
    // Closing one document may close others (linked ones): take the next
    // document still open each time, once each.
    std::vector<CDocument*> tried;
    // The list is searched afresh on each pass because OnCloseDocument can remove several entries:
    // if closing A also closes B, the next pass finds C. A document that stays listed after its
    // close is in `tried`, so the loop still ends. Pointers in `tried` are compared and not
    // dereferenced, as their documents may be deleted.
    while (true) {
        const auto next = std::find_if(m_docList.begin(), m_docList.end(), [&](CDocument* doc) {
            return std::find(tried.begin(), tried.end(), doc) == tried.end();
        });
        if (next == m_docList.end()) break;
        CDocument* doc = *next;
        tried.push_back(doc);
        doc->OnCloseDocument();
    }
}

bool PromptDocumentFileName(std::string& fileName, std::string_view title, DWORD flags, bool bOpenFileDialog,
                            const CDocTemplate* pTemplate) {
    std::vector<FileFilter> filters;
    std::string defaultExt;
    if (pTemplate != nullptr) {
        const std::string name = pTemplate->GetDocString(CDocTemplate::filterName);
        std::string patterns;
        for (const std::string& ext : pTemplate->GetExtensions()) {
            if (!patterns.empty()) patterns += ';';
            // Rebuilds the pattern list in one form: ".mid;*.rmi" becomes "*.mid;*.rmi".
            patterns += "*." + ext;
        }
        // A template lacking a filter name or extensions adds no filter, which leaves "All Files"
        // alone.
        if (!name.empty() && !patterns.empty()) filters.push_back(FileFilter{name, patterns});
        defaultExt = pTemplate->GetDefaultExtension();
    }
    filters.push_back(FileFilter{"All Files (*.*)", "*.*"});
    CFileDialog dialog(bOpenFileDialog, defaultExt, fileName, flags, filters);
    dialog.m_strTitle = std::string(title);
    if (dialog.DoModal() != IDOK) return false;
    fileName = dialog.GetPathName();
    return true;
}

}  // namespace lyr
