#pragma once
// The main window of the program: the MDI frame with the menu and keys of
// the application's commands while no document window is open, its bars
// (navigator, main, score, text and controllers, image, MIDI and print-preview
// toolbars, the Mini Console and the status bar) with one layout per kind of
// active view, and the timer module's notifications, which it hands to the current
// MIDI document.

#include <QByteArray>

#include <array>
#include <initializer_list>
#include <vector>

#include "app/TimerMessageRelay.h"
#include "app/program/BarLayouts.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/ui/MDIFrameWnd.h"

namespace lyr {

class CImageToolBar;
class CMainStatusBar;
class CMiniConsoleBar;
class CScoreToolBar;
class CToolBar;

inline constexpr const char* kAppTitle = "Lyrandelle";

// The menu while no document window is open: the application's own commands.
MenuBarDef NoDocumentMenu();
// View's items of the bars: each toolbar's show-and-hide item, the Mini
// Console's, the palettes' reset and Reset Tools and Palettes.
std::vector<MenuItem> BarMenuItems();
// Menu items of several parts, in order.
std::vector<MenuItem> Joined(std::initializer_list<std::vector<MenuItem>> parts);
// The main accelerator table: play and pause, and the clipboard keys.
AccelTable MainKeys();
// The keys in force while no document window is open.
AccelTable NoDocumentKeys();

// The frame's place at its first start: the work area right of the
// palettes' column, which starts at the work area's left edge.
inline constexpr int kPaletteColumnWidth = 58;
RECT FirstFramePlace(const RECT& workArea);

inline constexpr UINT ID_VIEW_PALETTES_RESET = 32877;
inline constexpr UINT ID_VIEW_RESET_TOOLS = 32928;
inline constexpr UINT ID_VIEW_IMAGE_TOOLBAR = 32799;
inline constexpr UINT ID_VIEW_MINI_CONSOLE = 32935;
inline constexpr UINT ID_VIEW_NAVIGATOR = 32912;
inline constexpr UINT ID_VIEW_SCORE_TOOLBAR = 32838;
inline constexpr UINT ID_VIEW_TEXT_TOOLBAR = 32930;
inline constexpr UINT ID_VIEW_MIDI_TOOLBAR = 32929;
inline constexpr UINT ID_VIEW_PREVIEW_TOOLBAR = 34108;

class CMainFrame : public CMDIFrameWnd {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // No command runs while a progress dialog handles events: a command could
    // close or edit the document the long operation works on. It is posted
    // again once the progress is over.
    bool OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) override;

    // A bar by its resource id: 128 main, 131 text and controllers, 133 image,
    // 134 score, 244 MIDI, 901 print preview, 1170 Mini Console, 16395
    // navigator, 59393 status; nullptr for any other.
    QWidget* GetControlBar(UINT nID) const;
    CImageToolBar& ImageToolBar() { return *m_wndImageBar; }
    CMiniConsoleBar& MiniConsole() { return *m_wndTransportBar; }

    // The score toolbar's voice buttons: the current voice (1 to 4, 5 all
    // voices) and whether the voice colour mode is not black. The score view
    // calls this when the current voice or the colour mode changes.
    void UpdateVoiceButtons(int voice, bool coloured);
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

    // View > (bar): shows the bar when hidden and hides it when shown; the
    // print-preview toolbar's item works only in print preview.
    void MapBarToggle(UINT nID, QWidget* bar, bool previewOnly = false);

    TimerMessageRelay m_timerMessages;
    CToolBar* m_wndNavigatorBar = nullptr;
    CToolBar* m_wndMainBar = nullptr;
    CToolBar* m_wndPreviewBar = nullptr;
    CScoreToolBar* m_wndScoreBar = nullptr;
    CToolBar* m_wndTextBar = nullptr;
    CImageToolBar* m_wndImageBar = nullptr;
    CMiniConsoleBar* m_wndTransportBar = nullptr;
    CToolBar* m_wndMidiBar = nullptr;
    CMainStatusBar* m_wndStatusBar = nullptr;
    int m_nToolbarMode = -1;
    std::array<Layout, kModeCount> m_layouts;
    QByteArray m_defaultLayout;
};

// The main window of the application, when it is this frame.
CMainFrame* MainFrameWindow();

}  // namespace lyr
