#pragma once
// Documents: the data one or more views show.
//
// Protocol: a template creates the document empty, then exactly one of
// OnNewDocument or OnOpenDocument fills it (both start with DeleteContents);
// OnSaveDocument writes it; closing asks SaveModified (Yes saves, No
// discards, Cancel keeps the document open) and then OnCloseDocument
// destroys its frames, calls DeleteContents and deletes the document.
// A document deletes itself when its last view goes (m_bAutoDelete).

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/CmdTarget.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

class CDocTemplate;
class CFrameWnd;
class CObject;
class CView;

class CDocument : public CCmdTarget {
public:
    CDocument();
    ~CDocument() override;

    // The title shown in frame captions; the file name once a path is set.
    const std::string& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(std::string title);
    // The file the document belongs to (empty for a new document).
    const std::string& GetPathName() const { return m_strPathName; }
    // Sets the path and takes its file name as the title.
    virtual void SetPathName(std::string path);

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    virtual bool IsModified();
    virtual void SetModifiedFlag(bool bModified = true);

    // Views in the order they were added.
    const std::vector<CView*>& GetViews() const { return m_viewList; }
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    // After a view came or went: closes the document when none is left.
    virtual void OnChangedViewList();

    // Calls OnUpdate of every view except the sender, synchronously, in view
    // order. A hint object may carry a query the views answer by writing into it.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    // Empties the document (before new, open, and close).
    virtual void DeleteContents();
    // DeleteContents, no path, not modified.
    virtual bool OnNewDocument();
    // The base empties the document and clears the modified flag; kinds that
    // read files call it first and then read `path`.
    virtual bool OnOpenDocument(const std::string& path);
    // Writes the document to `path`; the base writes nothing and fails, so a
    // kind that keeps files overrides it (and clears the modified flag).
    virtual bool OnSaveDocument(const std::string& path);
    // Destroys the frames of all views, DeleteContents, then deletes itself
    // when m_bAutoDelete is set.
    virtual void OnCloseDocument();
    // Asks whether to save changes when modified: true to go on (saved or
    // discarded), false to stay (cancelled or the save failed).
    virtual bool SaveModified();
    // Saves to `path`, or asks for a path when it is empty; `bReplace` makes
    // the saved file the document's path.
    virtual bool DoSave(const std::string& path, bool bReplace = true);
    // File > Save: to the document's path, or Save As when it has none.
    virtual bool DoFileSave();
    // Before `pFrame` closes: when it is the document's last frame, SaveModified.
    virtual bool CanCloseFrame(CFrameWnd* pFrame);
    // A frame of the document is about to be destroyed.
    virtual void PreCloseFrame(CFrameWnd* pFrame);

    // Renumbers the frames showing the document and updates their captions.
    void UpdateFrameCounts();

    bool m_bAutoDelete = true;

protected:
    friend class CDocTemplate;

    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

    std::string m_strTitle;
    std::string m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_viewList;
    bool m_bModified = false;
};

}  // namespace lyr
