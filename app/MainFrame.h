#pragma once
// The main window of the program: the MDI frame with the menu and keys of
// the application's commands while no document window is open, its bars
// (main and image toolbars, status bar) with one layout per kind of active
// view, and the timer module's notifications, which it hands to the current
// MIDI document.

#include <QByteArray>

#include <array>

#include "app/TimerMessageRelay.h"
#include "app/program/BarLayouts.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/ui/MDIFrameWnd.h"

namespace lyr {

class CImageToolBar;
class CMainStatusBar;
class CToolBar;

inline constexpr const char* kAppTitle = "Lyrandelle";

// The menu while no document window is open: the application's own commands.
MenuBarDef NoDocumentMenu();
// The main accelerator table: play and pause, and the clipboard keys.
AccelTable MainKeys();

// The frame's place at its first start: the work area right of the
// palettes' column, which starts at the work area's left edge.
inline constexpr int kPaletteColumnWidth = 58;
RECT FirstFramePlace(const RECT& workArea);

inline constexpr UINT ID_VIEW_PALETTES_RESET = 32877;
inline constexpr UINT ID_VIEW_RESET_TOOLS = 32928;
inline constexpr UINT ID_VIEW_IMAGE_TOOLBAR = 32799;

class CMainFrame : public CMDIFrameWnd {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // No command runs while a progress dialog handles events: a command could
    // close or edit the document the long operation works on. It is posted
    // again once the progress is over.
    bool OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) override;

    // A bar by its resource id (128 main, 133 image, 59393 status); nullptr for one not built.
    QWidget* GetControlBar(UINT nID) const;
    CImageToolBar& ImageToolBar() { return *m_wndImageBar; }
    CMainStatusBar& StatusBar() { return *m_wndStatusBar; }

    // The template mask bit of the active document window's view (0 without one).
    std::uint32_t ActiveViewKind() const;

    int ToolbarMode() const { return m_nToolbarMode; }
    void SetToolbarMode(int mode, bool force);
    // The kind of the view just activated (1 score, 30 MIDI, 32 image).
    void OnViewKindActivated(int kind);
    // After a document window went: the no-view layout once none is left.
    void ResetToNoViewLayout();
    void OnMDIChildDestroyed(CMDIChildWnd* pChild) override;

    // View > Palettes > Reset and View > Reset Tools and Palettes.
    void ResetPalettes();
    void ResetToolsAndPalettes();

    // The mode layouts and the frame's place go to the profile.
    void SaveLayouts();

protected:
    void OnClose() override;

private:
    void CreateBars();
    void LoadLayouts();
    void RecordLayout();
    void ApplyMode(int mode);
    void ShowBar(MainBar bar, bool show);

    struct Layout {
        bool saved = false;
        QByteArray state;
    };

    TimerMessageRelay m_timerMessages;
    CToolBar* m_wndMainBar = nullptr;
    CImageToolBar* m_wndImageBar = nullptr;
    CMainStatusBar* m_wndStatusBar = nullptr;
    int m_nToolbarMode = -1;
    std::array<Layout, kModeCount> m_layouts;
    QByteArray m_defaultLayout;
};

// The main window of the application, when it is this frame.
CMainFrame* MainFrameWindow();

}  // namespace lyr
