#pragma once
// Document templates: one per kind of document window, naming the document,
// frame and view kinds, the kind's strings (file filter, extension, type id
// and name) and its menu and accelerators. A template creates documents with
// their frame and view, opens files, and keeps the list of its documents.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Accelerators.h"
#include "platform/ui/CreateContext.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

class CDocument;
class CFrameWnd;

using DocumentFactory = std::function<CDocument*()>;
using FrameFactory = std::function<CFrameWnd*()>;

class CDocTemplate {
public:
    // The parts of the document string, separated by '\n' in this order.
    enum DocStringIndex {
        windowTitle,
        docName,          // base of new documents' titles ("VOV" gives "VOV1")
        fileNewName,
        filterName,       // "VOV Files (*.vov)"
        filterExt,        // ".vov", or several: ".mid;*.rmi"
        regFileTypeId,    // "enffile"
        regFileTypeName,  // "Enhanced Notation Format"
    };

    CDocTemplate(UINT nIDResource, std::string docString, DocumentFactory newDocument, FrameFactory newFrame,
                 ViewFactory newView);
    virtual ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    UINT GetResourceID() const { return m_nIDResource; }
    // One part of the document string (empty when the string has no such part).
    std::string GetDocString(DocStringIndex index) const;
    // The first extension of filterExt without its dot ("vov"), empty when none.
    std::string GetDefaultExtension() const;
    // The extensions of filterExt without dots.
    std::vector<std::string> GetExtensions() const;

    // The kind's menu bar and accelerators (empty: the main frame's own).
    void SetMenu(MenuBarDef menu, AccelTable accel);
    const MenuBarDef& GetMenu() const { return m_menu; }
    const AccelTable& GetAccelTable() const { return m_accel; }
    std::uint64_t GetMenuSerial() const { return m_nMenuSerial; }

    // Open documents, oldest first.
    const std::vector<CDocument*>& GetDocuments() const { return m_docList; }
    int GetDocumentCount() const { return static_cast<int>(m_docList.size()); }
    void AddDocument(CDocument* pDoc);
    void RemoveDocument(CDocument* pDoc);

    // A new empty document of the kind, in the list (nullptr when the factory fails).
    virtual CDocument* CreateNewDocument();
    // A frame with its view(s) on `pDoc`; nullptr when it cannot be made.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, bool bMakeVisible = true);
    // A new document (empty path: OnNewDocument with a default title) or the
    // file at `path` (OnOpenDocument), with its frame and view; nullptr when
    // any step fails, and nothing of it stays.
    virtual CDocument* OpenDocumentFile(const std::string& path, bool bMakeVisible = true);
    virtual void SetDefaultTitle(CDocument* pDoc);

    // How well a file fits: 0 not at all, 1 maybe (other extension), 2 its
    // extension, 3 it is already open in `rpDocMatch`.
    enum Confidence { noAttempt = 0, maybeAttemptForeign = 1, yesAttemptNative = 2, yesAlreadyOpen = 3 };
    virtual Confidence MatchDocType(const std::string& path, CDocument*& rpDocMatch) const;

    // SaveModified for every document; false at the first refusal.
    bool SaveAllModified();
    // Closes every document without asking.
    void CloseAllDocuments(bool bEndSession);

private:
    UINT m_nIDResource;
    std::vector<std::string> m_docStrings;
    DocumentFactory m_newDocument;
    FrameFactory m_newFrame;
    ViewFactory m_newView;
    MenuBarDef m_menu;
    AccelTable m_accel;
    std::uint64_t m_nMenuSerial;
    std::vector<CDocument*> m_docList;
    int m_nUntitledCount = 0;
};

// The file dialog of a document kind: the template's filter first, then
// "All Files"; the chosen path replaces `fileName`. False when cancelled.
bool PromptDocumentFileName(std::string& fileName, std::string_view title, DWORD flags, bool bOpenFileDialog,
                            const CDocTemplate* pTemplate);

}  // namespace lyr
