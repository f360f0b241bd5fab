#pragma once
// What the MIDI document asks of the layers above it, each with a silent
// fallback: the MIDI views (the view and frame of a kind for the templates,
// which track a view shows), the playback console and transport bar, the
// score link (the score document, its rendering, naming, tempo and views,
// the refresh question and the drum dialogs), and the device names, which
// the real-time module gives. (The channel table's held values come through
// the sequencer's hooks: nothing is held.)

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "midi/document/DocumentDrumKit.h"
#include "platform/core/HookSlot.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CDocument;
class CFrameWnd;
class CMidDoc;
class CView;
struct KeyMsg;

// The choice of the New View dialog: the view kind (1 piano roll, 2 event
// list, 3 overview, 4 karaoke) and the track, counted over the song's
// non-empty tracks (-1: none chosen; the count itself: a new track).
struct NewViewChoice {
    int kind = 1;
    int track = -1;
    // The list ends with an item for a new track and the kind is fixed.
    bool newTrack = false;
};

class MidiDocumentSeams {
public:
    virtual ~MidiDocumentSeams() = default;

    // The view of a kind (1 piano roll, 2 event list, 3 overview, 4
    // karaoke) for a new frame of the MIDI templates; null: no MIDI view is
    // built, and the templates take no file.
    virtual CView* CreateView(int /*kind*/) { return nullptr; }
    virtual bool HasViews() { return false; }
    // Whether CreateView makes a view of the kind (commands that would open
    // one are disabled until it does).
    virtual bool HasView(int /*kind*/) { return false; }
    // The track a view of the document shows when it is a piano roll, a
    // controller view or an event list; 127 for every other view.
    virtual int TrackViewTrack(const CView& /*view*/) { return 127; }
    // The kind of a MIDI view (1 to 4, as CreateView takes it); 0 for any
    // other view.
    virtual int ViewKind(const CView& /*view*/) { return 0; }
    // The frame of a new window of a kind; null: a plain MDI child frame.
    virtual CFrameWnd* CreateFrame(int /*kind*/) { return nullptr; }
    // The New View dialog with the choice preselected; on OK the choice
    // made. False on Cancel, and while the dialog is not built (its
    // commands are disabled until HasNewViewDialog).
    virtual bool RunNewViewDialog(CMidDoc& /*document*/, NewViewChoice& /*choice*/) { return false; }
    virtual bool HasNewViewDialog() { return false; }
    // A piano roll or an event list shows a track (a piano roll: its channel, the key range of its notes
    // or its saved settings, and `ticks` ticks across).
    virtual void ShowTrack(CView& /*view*/, int /*track*/, std::int32_t /*ticks*/) {}

    // The playback console and the main frame's transport bar: a transport
    // state (code, kind, value), the play position and tempo shown, the
    // console rows of a channel key (a column range).
    virtual void NotifyTransport(int /*code*/, int /*kind*/, int /*value*/) {}
    virtual void RefreshConsolePosition() {}
    virtual void RefreshConsoleTempo() {}
    virtual void ConsoleUpdateRows(int /*key*/, int /*firstColumn*/, int /*lastColumn*/) {}
    // The console rows of a track (127: all) and channel slot (255: all),
    // for a kind of change (26: the track's name).
    virtual void ConsoleRefreshRows(int /*kind*/, int /*track*/, int /*slot*/) {}
    // Kind 0: shows (creates) or hides (destroys) the playback console, and
    // hiding it with `convert` converts a song without score into one; kind
    // 1: enables the transport bar when `show` and `visible`, else disables it.
    virtual void ShowPlaybackConsole(int /*kind*/, bool /*show*/, bool /*visible*/, bool /*convert*/) {}

    // The names of the MIDI outputs after the built-in synthesizer and of the
    // MIDI inputs: by default the real-time module's (the ALSA sequencer's
    // ports; none without a sequencer). Tests give their own.
    virtual std::vector<std::string> OutputDevices();
    virtual std::vector<std::string> InputDevices();

    // The score document linked to this MIDI document: its title and path;
    // false when none is open.
    virtual bool LinkedScore(const CMidDoc& /*document*/, std::string& /*title*/, std::string& /*path*/) {
        return false;
    }
    // Play/Pause of the linked score document (its first view's command);
    // false when none is open.
    virtual bool PlayPauseScore(const CMidDoc& /*document*/) { return false; }

    // The score side of the link. The score header a score document holds
    // (none for any other document), by which CMidDoc::FindScoreDoc finds
    // its score among the open documents.
    virtual ScoreHeader ScoreHeaderOf(const CDocument& /*document*/) { return {}; }
    // Renders the whole score into the document again; false when nothing
    // was rendered.
    virtual bool RenderScore(CMidDoc& /*document*/, CDocument& /*score*/) { return false; }
    // Whether RenderScore renders (Refresh MIDI is disabled until it does).
    virtual bool CanRenderScore() { return false; }
    // Names a part of a score part of the score after a track.
    virtual void RenameScorePart(CDocument& /*score*/, int /*scorePart*/, int /*part*/, const std::string& /*name*/) {}
    // The score's views and graphical controllers show what was written back.
    virtual void RefreshScoreViews(CDocument& /*score*/) {}
    // Sets the score's tempo value.
    virtual void SetScoreTempo(CDocument& /*score*/, int /*value*/) {}
    // The question before a modified document is rendered again: 6 "Save as
    // MIDI", 7 "Refresh and Continue" (the default button when
    // `defaultRefresh`, else "Save as MIDI"), 2 "Keep MIDI", which the
    // fallback answers: nothing is lost.
    virtual int AskRefreshMidi(bool /*defaultRefresh*/) { return 2; }
    // The drum style definition dialog on the document's drum tracks; false
    // when it did not run.
    virtual bool RunDrumStyleDialog(CMidDoc& /*document*/) { return false; }
    // Whether that dialog exists (Create Automatic Drum Track Pattern is
    // disabled until it does).
    virtual bool HasDrumStyleDialog() { return false; }
    // The Virtual Drum Kit Definition dialog: the kit's keys in the
    // application's settings; false on Cancel, nothing changed. Whether that
    // dialog exists (its command is disabled until it does).
    virtual bool HasVirtualDrumKitDialog() { return false; }
    virtual bool RunVirtualDrumKitDialog(CMidDoc& /*document*/) { return false; }

    // The virtual drum kit a new document carries; null: none (no key ever
    // plays a drum).
    virtual std::unique_ptr<DocumentDrumKit> CreateDrumKit() { return nullptr; }
    // The document's virtual drum kit: whether it is on, and a key message
    // (key-down and key-up become drum notes) handed to it; answers whether
    // the kit took the message. By default the document's own kit answers
    // (no kit: off, nothing taken).
    virtual bool IsDrumKeyMapActive(const CMidDoc& document);
    virtual bool HandleDrumKeyMessage(CMidDoc& document, const KeyMsg& msg);
};

HookSlot<MidiDocumentSeams>& MidiDocumentSeamSlot();
inline MidiDocumentSeams& MidiDocumentCalls() { return *MidiDocumentSeamSlot().Get(); }

class ScopedMidiDocumentSeams : public ScopedHook<MidiDocumentSeams> {
public:
    explicit ScopedMidiDocumentSeams(MidiDocumentSeams* seams) : ScopedHook(MidiDocumentSeamSlot(), seams) {}
};

}  // namespace lyr
