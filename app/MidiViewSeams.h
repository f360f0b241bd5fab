#pragma once
// The program's answers to what the MIDI document asks of the MIDI views:
// the piano roll, the overview (the kind that opens files) and the
// karaoke view, their frames, and the track a view shows; and the score documents a linked MIDI document reaches.

#include "midi/document/MidiDocumentSeams.h"

namespace lyr {

// Closing the playback console of a song without score runs Convert MIDI
// to VOV (MidiConsoleSeams.cpp); a disabled command does nothing.
void ConvertClosedConsoleSong(CMidDoc& document);
// Shows the playback console of the current MIDI document, or closes it.
void ShowConsoleWindow(bool show, bool convert);

class ProgramMidiSeams : public MidiDocumentSeams {
public:
    CView* CreateView(int kind) override;
    bool HasViews() override { return true; }
    bool HasView(int kind) override;
    int TrackViewTrack(const CView& view) override;
    int ViewKind(const CView& view) override;
    // The piano roll's window splits; the other kinds' do not.
    CFrameWnd* CreateFrame(int kind) override;
    void ShowTrack(CView& view, int track, std::int32_t ticks) override;
    // New windows are chosen in the New View dialog (midi/views/dialogs).
    bool RunNewViewDialog(CMidDoc& document, NewViewChoice& choice) override;
    bool HasNewViewDialog() override { return true; }
    // The transport bar (the main frame's Mini Console) is enabled while a
    // song shows it; kind 0 is the playback console.
    void ShowPlaybackConsole(int kind, bool show, bool visible, bool convert) override;
    // The transport's notifications reach the transport bar's buttons
    // (CMiniConsoleBar::UpdateButtons) and the playback console.
    void NotifyTransport(int code, int kind, int value) override;

    // The playback console (MidiConsoleSeams.cpp, midi/views/console): its
    // position and tempo, and its rows.
    void RefreshConsolePosition() override;
    void RefreshConsoleTempo() override;
    void ConsoleUpdateRows(int key, int firstColumn, int lastColumn) override;
    void ConsoleRefreshRows(int kind, int track, int slot) override;

    // The score side of a linked MIDI document (MidiScoreLinkSeams.cpp): a
    // score document's header, the linked score's title and path, and the
    // Refresh MIDI question in the program's message box.
    ScoreHeader ScoreHeaderOf(const CDocument& document) override;
    bool LinkedScore(const CMidDoc& document, std::string& title, std::string& path) override;
    // Play/Pause of the linked score's first view: the score plays with that view following.
    bool PlayPauseScore(const CMidDoc& document) override;
    int AskRefreshMidi(bool defaultRefresh) override;
    // Refresh MIDI renders the whole score again (ScoreMidi_Refresh).
    bool RenderScore(CMidDoc& document, CDocument& score) override;
    bool CanRenderScore() override { return true; }
    // What a track wrote back shows in the score's views (MidiLink_RefreshScoreViews).
    void RefreshScoreViews(CDocument& score) override;
    // Voice tracks: a renamed track names its part (ScoreMidi_RenamePart).
    void RenameScorePart(CDocument& score, int scorePart, int part, const std::string& name) override;
    // Create Automatic Drum Track Pattern: the drum style definition dialog
    // (CDrumStyleFromTrackDlg, midi/views/dialogs).
    bool RunDrumStyleDialog(CMidDoc& document) override;
    bool HasDrumStyleDialog() override { return true; }

    // The virtual drum kit (MidiDrumKitSeams.cpp): every MIDI document's is a
    // CDrumKeyMap, and its keys are defined in CDrumKitDefinitionDlg.
    std::unique_ptr<DocumentDrumKit> CreateDrumKit() override;
    bool HasVirtualDrumKitDialog() override { return true; }
    bool RunVirtualDrumKitDialog(CMidDoc& document) override;
};

}  // namespace lyr
