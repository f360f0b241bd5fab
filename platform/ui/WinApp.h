#pragma once
// The application object: start-up and exit hooks around the event loop, a
// catch-all around event dispatch and idle processing that calls the
// emergency-stop hook, idle processing, the wait cursor, the process-wide
// application flag word, and the document templates.
//
// One application object exists at a time (AfxGetApp). It works on the
// QApplication the program (UiApplication) or a test made before it.
//
// Templates are addressed by a mask: the template registered first has bit
// 1, the next bit 2, then 4, 8, 16, 32 and so on.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/CmdTarget.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

struct KeyMsg;
class CDocTemplate;
class CDocument;
class CFrameWnd;
class CWnd;

inline constexpr std::uint32_t kAllTemplates = 0xFFFFFFFF;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(std::string appName = {});
    ~CWinApp() override;

    // The application's title: the caption of its questions. Defaults to
    // the QApplication's name.
    std::string m_strAppName;
    // The main window; its destruction ends the event loop.
    CWnd* m_pMainWnd = nullptr;
    // The process-wide application flag word (0 at start).
    std::uint32_t m_nAppFlags = 0;

    // Profile values go under Software/<company>/<m_strAppName>.
    void SetRegistryKey(std::string_view company);

    // Start-up; false ends Run before the event loop (ExitInstance still runs).
    virtual bool InitInstance();
    // Shutdown after the event loop; answers the process's exit code.
    virtual int ExitInstance();
    // InitInstance, the event loop while the main window lives, ExitInstance.
    int Run();

    // Idle processing: called with 0, 1, 2... once the queued events are
    // handled, until it answers false; the count starts again at 0 after
    // the next event. The default updates the frames' bars at count 0 and
    // answers false from count 1 on.
    virtual bool OnIdle(long lCount);
    // Runs the idle steps now, counting from 0 until OnIdle answers false;
    // may be called from inside an event handler or from OnIdle itself.
    void RunIdle();

    // Key messages on their way to a window: the default offers the message
    // to the receiving window and its parents up to its top-level window (the
    // main frame translates its accelerators), and to the main frame for
    // modeless windows of their own; not while a modal dialog or a popup
    // menu is open.
    virtual bool PreTranslateMessage(const KeyMsg& msg);

    // Called when an exception escaped an event handler, a command, a timer,
    // a key pre-translation or idle processing. The event counts as handled
    // and the idle steps stop; the program keeps running.
    virtual void OnEmergencyStop();

    // The wait cursor, nested: shown from the first Begin to the last End.
    void BeginWaitCursor();
    void EndWaitCursor();
    // Shows it again after something (a dialog) replaced it.
    void RestoreWaitCursor();
    int WaitCursorCount() const { return m_nWaitCursorCount; }

    // Templates in registration order.
    CDocTemplate* AddDocTemplate(std::unique_ptr<CDocTemplate> pTemplate);
    int GetDocTemplateCount() const { return static_cast<int>(m_templates.size()); }
    CDocTemplate* GetDocTemplateAt(int index) const;
    // The first template whose bit is in the mask.
    CDocTemplate* GetDocTemplate(std::uint32_t mask) const;
    std::uint32_t GetTemplateMask(const CDocTemplate* pTemplate) const;
    int CountOpenDocuments(std::uint32_t mask) const;
    std::vector<CDocument*> GetOpenDocuments(std::uint32_t mask) const;
    // Asks every modified document of the masked templates to save (Yes/No/Cancel);
    // false at the first refusal.
    bool SaveAllModified(std::uint32_t mask = kAllTemplates);
    // Closes every document of the masked templates without asking.
    void CloseAllDocuments(bool bEndSession, std::uint32_t mask = kAllTemplates);
    // Opens a file through the template whose extension matches (else the
    // first); a document already open on the path is activated instead.
    virtual CDocument* OpenDocumentFile(const std::string& path);
    // The file dialog for a document's Save As (and Open): the template's
    // filter and "All Files". False when cancelled.
    virtual bool DoPromptFileName(std::string& fileName, std::string_view title, DWORD flags, bool bOpenFileDialog,
                                  CDocTemplate* pTemplate);

    // The main window as a frame (nullptr when there is none or it is another kind).
    CFrameWnd* GetMainFrame() const;
    // The main window is going; the event loop ends.
    void OnMainWindowDestroyed(CWnd* pWnd);

    // For the layer: an event of ours was dispatched (idle processing starts
    // again afterwards), and the catch-all's report.
    static void NoteActivity();
    static void HandleUnhandledException();

private:
    class Hooks;
    void EnsureHooks();
    bool GuardedIdle(long lCount);

    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::unique_ptr<Hooks> m_pHooks;
    int m_nWaitCursorCount = 0;
    int m_nExitCode = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The application's title (the QApplication's name without an application object).
std::string AfxGetAppName();

// The wait cursor for a scope.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();

private:
    CWinApp* m_pApp;
};

}  // namespace lyr
