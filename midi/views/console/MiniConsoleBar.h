#pragma once
// The Mini Console: the main frame's dockable transport bar over the
// current MIDI document. Four skinned buttons (Jump to the beginning, Stop,
// Play/Pause, Record) whose clicks are the frame's commands 1171 to 1174,
// and a spring-loaded tempo slider that speeds playback up or slows it down
// while it is held off centre. Wide (219 x 32) or compact (132 x 55, the
// slider under the buttons) by the place it is offered. Without a current
// MIDI document the buttons do nothing; the slider still sends its speed.

#include <array>

#include "midi/views/console/MiniConsoleLayout.h"
#include "platform/ui/ToolBar.h"

class QResizeEvent;

namespace lyr {

class CMCButton;
class CMCScrollBar;
class MiniConsoleFace;

inline constexpr UINT kMiniConsoleBarId = 1170;
inline constexpr UINT kMiniRewindId = 1171;
inline constexpr UINT kMiniStopId = 1172;
inline constexpr UINT kMiniPlayPauseId = 1173;
inline constexpr UINT kMiniRecordId = 1174;
inline constexpr UINT kMiniTempoSliderId = 1175;
// The bar's background picture: only its size is used.
inline constexpr UINT kMiniBackgroundPicture = 20782;

class CMiniConsoleBar : public CToolBar {
public:
    CMiniConsoleBar();
    ~CMiniConsoleBar() override;

    // Docks the bar at the top of the frame, builds its controls and maps
    // the buttons' commands on the frame. False when the frame is no main
    // window, or when the background picture is missing (the bar is then
    // empty: the frame hides it).
    bool Create(CFrameWnd* frame);

    // Enables or disables the buttons and the slider (the buttons only
    // while a MIDI document is current).
    void EnableAll(bool enable);
    bool IsEnabled() const { return m_bEnabled; }

    // A transport notification: kind 12 (the transport's state changed)
    // shows the current MIDI document's state on the buttons; nothing else
    // does anything, nor does anything without a document.
    void UpdateButtons(int kind);

    // The size for a place offered: `length` and `mode` (mini_layout_mode
    // bits). The layout chosen is shown.
    SIZE CalcDynamicLayout(int length, unsigned mode);
    MiniLayout Layout() const { return m_layout; }
    const MiniConsoleGeometry& Geometry() const { return m_geometry; }

    CMCButton* Button(UINT nID) const;
    CMCScrollBar* TempoSlider() const { return m_pSlider; }
    // The widget that holds the controls, at the layout's size.
    QWidget* Face() const;

    // The buttons are enabled through the frame's update handlers.
    void OnUpdateCmdUI(CFrameWnd* pTarget, bool bDisableIfNoHandler) override;
    // Keys go to the current document's virtual drum kit while it is on.
    bool PreTranslateMessage(const KeyMsg& msg) override;

protected:
    // A floating bar resized: the size offered chooses the layout.
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void CreateControls();
    void MapCommands(CFrameWnd& frame);
    void ShowLayout(MiniLayout layout);
    // Docked: the dock's direction decides; floating: the layout stays.
    void FollowDock();
    void OnTempoScroll(UINT code, int position);

    MiniConsoleGeometry m_geometry;
    MiniLayout m_layout = MiniLayout::Wide;
    bool m_bEnabled = true;
    bool m_bFitting = false;  // the floating window is being fitted to the layout
    MiniConsoleFace* m_pFace = nullptr;
    std::array<CMCButton*, kMiniButtonCount> m_buttons{};
    CMCScrollBar* m_pSlider = nullptr;
};

}  // namespace lyr
