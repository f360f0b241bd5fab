#pragma once
// The main frame's toolbars besides the image toolbar: their buttons, the
// score toolbar with its two voice buttons drawn in music-font glyphs, and
// the Mini Console's buttons, enabled while a MIDI document plays through it.

#include <vector>

#include "app/program/DocumentCommands.h"
#include "midi/document/MidiCommandIds.h"
#include "platform/ui/ToolBar.h"

namespace lyr {

// Bar ids (also their resources).
inline constexpr UINT kMainToolBarId = 128;
inline constexpr UINT kTextToolBarId = 131;
inline constexpr UINT kScoreToolBarId = 134;
inline constexpr UINT kMidiToolBarId = 244;
inline constexpr UINT kPreviewToolBarId = 901;
inline constexpr UINT kTransportBarId = 1170;
inline constexpr UINT kNavigatorBarId = 16395;

// Play/Pause of the transport (also the Space key of the main frame) is
// the MIDI document's kPlayPauseCommand.
// The Mini Console's buttons: Jump to the beginning, Stop, Play/Pause, Record.
inline constexpr UINT ID_TRANSPORT_FIRST = 1171;
inline constexpr UINT ID_TRANSPORT_LAST = 1174;

// The buttons of each bar, separators as command 0.
std::vector<ToolButton> MainToolButtons();
std::vector<ToolButton> NavigatorButtons();
std::vector<ToolButton> ScoreToolButtons();
std::vector<ToolButton> TextToolButtons();
std::vector<ToolButton> MidiToolButtons();
std::vector<ToolButton> PreviewToolButtons();
std::vector<ToolButton> TransportButtons();

// A bar of the main frame with its id, name and title.
bool CreateShellBar(CToolBar& bar, CFrameWnd* frame, UINT nID, const char* name, const char* title,
                    const std::vector<ToolButton>& buttons);

// Buttons raised only under the mouse (flat) or always.
void SetFlatButtons(CToolBar& bar, bool flat);

class CScoreToolBar : public CToolBar {
public:
    bool Create(CFrameWnd* frame);
    // Redraws the voice colour button for `voice` (1 to 4, 5 all voices) in
    // its colour of the VOVView colour table, and the visibility button, its
    // question mark red when `coloured` (the voice colour mode is not black).
    // Nothing happens unless both buttons are on the bar.
    void UpdateVoiceButtons(int voice, bool coloured);
};

// The Mini Console: its buttons are enabled by the flag the MIDI document
// sets (`EnableAll`), whatever their commands answer.
class CMiniConsoleBar : public CToolBar {
public:
    bool Create(CFrameWnd* frame);
    void EnableAll(bool enable);
    bool IsEnabled() const { return m_bEnabled; }

private:
    bool m_bEnabled = true;
};

}  // namespace lyr
