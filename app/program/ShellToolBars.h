#pragma once
// The main frame's toolbars besides the image toolbar and the Mini Console
// (midi/views/console): their buttons, and the score toolbar with its two
// voice buttons drawn in music-font glyphs.

#include <vector>

#include "app/program/DocumentCommands.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/views/console/MiniConsoleBar.h"
#include "platform/ui/ToolBar.h"

namespace lyr {

// Bar ids (also their resources).
inline constexpr UINT kMainToolBarId = 128;
inline constexpr UINT kTextToolBarId = 131;
inline constexpr UINT kScoreToolBarId = 134;
inline constexpr UINT kMidiToolBarId = 244;
inline constexpr UINT kPreviewToolBarId = 901;
inline constexpr UINT kTransportBarId = kMiniConsoleBarId;
inline constexpr UINT kNavigatorBarId = 16395;

// Play/Pause of the transport (also the Space key of the main frame) is
// the MIDI document's kPlayPauseCommand.
// The Mini Console's buttons: Jump to the beginning, Stop, Play/Pause, Record.
inline constexpr UINT ID_TRANSPORT_FIRST = kMiniRewindId;
inline constexpr UINT ID_TRANSPORT_LAST = kMiniRecordId;

// The buttons of each bar, separators as command 0.
std::vector<ToolButton> MainToolButtons();
std::vector<ToolButton> NavigatorButtons();
std::vector<ToolButton> ScoreToolButtons();
std::vector<ToolButton> TextToolButtons();
std::vector<ToolButton> MidiToolButtons();
std::vector<ToolButton> PreviewToolButtons();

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

}  // namespace lyr
