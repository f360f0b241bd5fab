#pragma once
// The application object: start-up and exit hooks around the event loop,
// the emergency stop that the one exception handler at the top of event
// dispatch (UiApplication) runs, idle processing, the key hook, the wait
// cursor, the process-wide application flag word, and the document templates.
//
// One application object exists at a time (AfxGetApp). It works on the
// UiApplication the program or a test made before it.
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

    // Profile values go to <company>/<m_strAppName>.ini.
    void SetRegistryKey(std::string_view company);

    // Start-up; false ends Run before the event loop (ExitInstance still runs).
    virtual bool InitInstance();
    // Shutdown after the event loop; answers the process's exit code.
    virtual int ExitInstance();
    // InitInstance, the event loop while the main window lives, ExitInstance,
    // then the profile is written out.
    int Run();

    // Idle processing: called with 0, 1, 2... (one step per turn of the event
    // loop) after something asked for it with RequestIdle, until it answers
    // false; a new request starts the count at 0 again. The default updates
    // the main frame's visible bars at count 0 and answers false from count 1 on.
    virtual bool OnIdle(long lCount);
    // Runs the idle steps now, counting from 0 until OnIdle answers false;
    // may be called from inside an event handler or from OnIdle itself. An
    // exception from OnIdle ends the steps with the emergency stop.
    void RunIdle();
    // Something may have changed what the bars show (a command, a message, a
    // timer, input, a document change): the idle steps run once the current
    // events are done. Asking again before then changes nothing.
    static void RequestIdle();

    // Key messages on their way to a window, before the main frame's
    // shortcuts: the default offers the message to the receiving window and
    // its parents up to its top-level window; a modeless window of its own
    // gets the main frame's shortcuts here too (Qt applies them only in the
    // main window), except while a modal dialog or a popup menu is open.
    virtual bool PreTranslateMessage(const KeyMsg& msg);

    // Called when an exception escaped an event handler, a command, a timer,
    // a key pre-translation or idle processing, before m_strEmergencyStopText
    // is shown. The event counts as handled and the idle steps stop; the
    // program keeps running.
    virtual void OnEmergencyStop();
    // Called once the message was shown (the default does nothing more).
    virtual void AfterEmergencyStop() {}
    std::string m_strEmergencyStopText = "A critical error has occurred.";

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
    // File > 1 to 4: opens that recent file; a file gone since leaves the
    // list with a message.
    void OnOpenRecentFile(UINT nID);
    // Names the recent-file item of the File menu, or hides it beyond the list.
    static void UpdateRecentFileItem(CCmdUI& ui);
    // The file dialog for a document's Save As (and Open): the template's
    // filter and "All Files". False when cancelled.
    virtual bool DoPromptFileName(std::string& fileName, std::string_view title, DWORD flags, bool bOpenFileDialog,
                                  CDocTemplate* pTemplate);

    // The main window as a frame (nullptr when there is none or it is another kind).
    CFrameWnd* GetMainFrame() const;
    // The main window is going; the event loop ends.
    void OnMainWindowDestroyed(CWnd* pWnd);

    // The one exception handler's report: the emergency stop, then the
    // message through the message sink.
    static void HandleUnhandledException();

private:
    class Hooks;
    void EnsureHooks();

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
