#include "app/program/ShellToolBars.h"

#include <QAction>
#include <QToolButton>

#include "app/program/BarGlyphs.h"
#include "document/ControllerCommands.h"
#include "document/ScoreCommandIds.h"
#include "document/view/EMFView.h"
#include "document/view/ZoomTable.h"
#include "midi/document/MidDoc.h"
#include "model/score/ViewSettings.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"

namespace lyr {
namespace {

constexpr UINT kPlayPause = 32922;
constexpr UINT kCutAction = ID_EDIT_CUT;
constexpr UINT kPropertiesMode = 33186;
constexpr UINT kHandMode = 33207;
constexpr UINT kAlignLyricsLeftButton = 33130;
// The graphical controllers' display modes (invisible, background, filled,
// line) and lane kinds (velocity, tempo).
constexpr UINT kControllersFirst = 32980;
constexpr UINT kVelocityLane = 32988;
constexpr UINT kTempoLane = 32989;

UINT ZoomCommandOf(int percent) {
    for (std::size_t i = 0; i < kScoreZoomPercents.size(); ++i) {
        if (kScoreZoomPercents[i] == percent) return viewcmd::kZoomFirst + static_cast<UINT>(i);
    }
    return 0;
}

}  // namespace

std::vector<ToolButton> MainToolButtons() {
    return {{ID_FILE_NEW, "New", {}},       {ID_OPEN_VOV, "Open VOV", {}},     {ID_OPEN_IMAGE, "Open Image", {}},
            {ID_MIDI_INPUT, "MIDI", {}},    {ID_FILE_SAVE, "Save", {}},        {0, {}, {}},
            {kCutAction, "Cut", {}},        {ID_EDIT_COPY, "Copy", {}},        {ID_EDIT_PASTE, "Paste", {}},
            {0, {}, {}},                    {ID_SELECT_MODE, "Select", {}},    {0, {}, {}},
            {ID_FILE_PRINT, "Print", {}},   {ID_APP_ABOUT, "About", {}}};
}

std::vector<ToolButton> NavigatorButtons() {
    return {{viewcmd::kPreviousPage, "Previous Page", {}}, {viewcmd::kNextPage, "Next Page", {}},
            {viewcmd::kGoTo, "Go To", {}},                 {0, {}, {}},
            {ZoomCommandOf(25), "25%", {}},                {ZoomCommandOf(100), "100%", {}}};
}

std::vector<ToolButton> ScoreToolButtons() {
    return {{scorecmd::kInsertMode, "Insert", {}},         {scorecmd::kChangeMode, "Change", {}},
            {scorecmd::kDeleteGroupMode, "Delete Group", {}}, {scorecmd::kDeleteAnyMode, "Delete Any", {}},
            {scorecmd::kEditShapeMode, "Edit Shape", {}},  {scorecmd::kZoomMode, "Zoom", {}},
            {kPropertiesMode, "Properties", {}}, {kHandMode, "Hand", {}},
            {0, {}, {}},                         {ID_VOICE_COLOUR, "Voice Color", {}},
            {ID_VOICE_VISIBILITY, "Voice Visibility", {}}, {0, {}, {}},
            {scorecmd::kFlipStem, "Flip Stem", {}},        {scorecmd::kBeamNotes, "Beam Notes", {}},
            {0, {}, {}},                         {kPlayPause, "Play/Pause", {}}};
}

std::vector<ToolButton> TextToolButtons() {
    return {{kControllersFirst, "Controllers Off", {}},  {kControllersFirst + 1, "Background", {}},
            {kControllersFirst + 2, "Filled", {}},       {kControllersFirst + 3, "Lines", {}},
            {0, {}, {}},                                 {kVelocityLane, "Velocity", {}},
            {kTempoLane, "Tempo", {}},                   {0, {}, {}},
            {static_cast<UINT>(cmd::kResetVelocity), "Reset Velocity", {}},
            {static_cast<UINT>(cmd::kResetTempo), "Reset Tempo", {}}, {0, {}, {}},
            {kAlignLyricsLeftButton, "Lyrics Left", {}}, {scorecmd::kMelismaDash, "Melisma Dash", {}},
            {scorecmd::kMelismaUnderline, "Melisma Line", {}}};
}

std::vector<ToolButton> MidiToolButtons() {
    return {{scorecmd::kMidiViewFirst, "Piano Roll", {}},     {scorecmd::kMidiViewFirst + 1, "Event List", {}},
            {scorecmd::kMidiViewFirst + 2, "Overview", {}},   {scorecmd::kMidiViewLast, "Karaoke", {}},
            {0, {}, {}},                            {scorecmd::kVirtualDrumKit, "Drum Kit", {}},
            {static_cast<UINT>(cmd::kRefreshMidi), "Refresh MIDI", {}}};
}

std::vector<ToolButton> PreviewToolButtons() {
    return {{ID_FILE_PRINT, "Print", {}},          {viewcmd::kSaveAsPdf, "Save as PDF", {}},
            {0, {}, {}},                           {viewcmd::kPreviousPage, "Previous Page", {}},
            {viewcmd::kNextPage, "Next Page", {}}, {0, {}, {}},
            {viewcmd::kReturnToMainView, "Close Preview", {}}};
}

std::vector<ToolButton> TransportButtons() {
    return {{ID_TRANSPORT_FIRST, "Jump to the beginning", {}},
            {ID_TRANSPORT_FIRST + 1, "Stop playing", {}},
            {ID_TRANSPORT_FIRST + 2, "Play/Pause playing", {}},
            {ID_TRANSPORT_LAST, "Record", {}}};
}

bool CreateShellBar(CToolBar& bar, CFrameWnd* frame, UINT nID, const char* name, const char* title,
                    const std::vector<ToolButton>& buttons) {
    if (!bar.Create(frame, nID)) return false;
    bar.setObjectName(QString::fromLatin1(name));
    bar.setWindowTitle(QString::fromLatin1(title));
    bar.SetButtons(buttons);
    return true;
}

void SetFlatButtons(CToolBar& bar, bool flat) {
    for (QAction* action : bar.actions()) {
        if (auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(action))) button->setAutoRaise(flat);
    }
}

bool CScoreToolBar::Create(CFrameWnd* frame) {
    return CreateShellBar(*this, frame, kScoreToolBarId, "ScoreToolBar", "VOV", ScoreToolButtons());
}

void CScoreToolBar::UpdateVoiceButtons(int voice, bool coloured) {
    QAction* colourButton = GetButtonAction(CommandToIndex(ID_VOICE_COLOUR));
    QAction* visibilityButton = GetButtonAction(CommandToIndex(ID_VOICE_VISIBILITY));
    if (colourButton == nullptr || visibilityButton == nullptr) return;
    const int entry = voice == kAllVoicesButton ? vovviewblock::kNoVoiceColour : vovviewblock::kNoVoiceColour + voice;
    const COLORREF colour = ViewSettings().DWord(vovviewblock::ColourAt(entry));
    colourButton->setIcon(GlyphButtonIcon(
        [voice, colour](DeviceContext& dc, const RECT& cell) { DrawVoiceColourGlyph(dc, cell, voice, colour); }));
    visibilityButton->setIcon(GlyphButtonIcon(
        [coloured](DeviceContext& dc, const RECT& cell) { DrawVoiceVisibilityGlyph(dc, cell, coloured); }));
    update();
}

bool CMiniConsoleBar::Create(CFrameWnd* frame) {
    if (!CreateShellBar(*this, frame, kTransportBarId, "MiniConsole", "Mini Console", TransportButtons())) return false;
    // The buttons work on the current MIDI document; without one they do nothing.
    const auto onCurrent = [](void (MidiTransport::*command)()) {
        return [command] {
            if (CMidDoc* document = CMidDoc::GetCurrent()) (document->Transport().*command)();
        };
    };
    frame->MapCommand(ID_TRANSPORT_FIRST, onCurrent(&MidiTransport::Rewind));
    frame->MapCommand(ID_TRANSPORT_FIRST + 1, onCurrent(&MidiTransport::OnRealtimeStop));
    frame->MapCommand(ID_TRANSPORT_FIRST + 2, onCurrent(&MidiTransport::OnPlayPause));
    frame->MapCommand(ID_TRANSPORT_LAST, onCurrent(&MidiTransport::OnRecord));
    for (UINT nID = ID_TRANSPORT_FIRST; nID <= ID_TRANSPORT_LAST; ++nID) {
        frame->MapUpdate(nID, [this](CCmdUI& ui) { ui.Enable(m_bEnabled && CMidDoc::GetCurrent() != nullptr); });
    }
    return true;
}

void CMiniConsoleBar::EnableAll(bool enable) {
    m_bEnabled = enable;
    for (QAction* action : actions()) action->setEnabled(enable && CMidDoc::GetCurrent() != nullptr);
}

}  // namespace lyr
