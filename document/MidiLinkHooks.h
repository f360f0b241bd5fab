#pragma once
// The score document's calls into score playback about the MIDI rendering
// of its score: every open score has a MIDI document of its own, kept in
// playback's link table under the score's header. Until score playback
// installs itself no score has a link: nothing is created, every look-up
// finds nothing and the calls answer 0. (The renderer itself, ScoreMidi_*,
// is reached through ScoreMidiHooks, store/hooks/ScoreMidiHooks.h.)
//
// One virtual per call the document makes; a document command that needs
// another call adds it here with a default that behaves as "no link".

#include <string>

#include "platform/core/HookSlot.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CDocument;
class CEMFDoc;
class CWnd;

struct MidiConversionNames {
    std::string path;
    std::string title;
};

class MidiLinkHooks {
public:
    virtual ~MidiLinkHooks() = default;

    // Creates the MIDI document of the score and registers the link; null
    // when refused (the table is full or the score has one).
    virtual CDocument* Create(CEMFDoc* /*doc*/, ScoreData /*data*/) { return nullptr; }
    // Closes and unregisters every MIDI document linked to the header.
    virtual void CloseScore(ScoreHeader /*header*/) {}
    // The MIDI document linked to the score, null without one.
    virtual CDocument* GetDoc(ScoreHeader /*header*/, ScoreData /*data*/) { return nullptr; }

    // Gives the linked MIDI document the score's path and title (with the
    // MIDI document's own extension); 0 without a link.
    virtual int MatchTrackNames(ScoreHeader, ScoreData, const std::string& /*path*/, const std::string& /*title*/) {
        return 0;
    }
    // The linked MIDI document brings itself up to date with its song.
    virtual int Update(ScoreHeader, ScoreData) { return 0; }
    virtual int SetModifiedFlag(ScoreHeader, ScoreData, bool /*modified*/) { return 0; }
    // Renders the linked MIDI document again from the score when it was
    // edited on its own, after asking whether to save it first (from a
    // command also offering to keep it; when a score closes, not).
    virtual void RefreshDoc(ScoreHeader, ScoreData, bool /*fromCommand*/) {}
    // Whether RefreshDoc can render the score, and EditDrumKit has its dialog.
    virtual bool CanRefresh() { return false; }
    virtual bool CanEditDrumKit() { return false; }
    // Writes the linked MIDI document's song as a Standard MIDI File (mode:
    // its format plus 1) and clears its modified flag; false without a link
    // or when writing fails.
    virtual bool WriteSong(ScoreHeader, ScoreData, const std::string& /*path*/, int /*mode*/) { return false; }
    // Prepares the linked MIDI document for a NIFF import's bulk loading.
    virtual void PrepareImport(ScoreHeader, ScoreData) {}

    // The MIDI file being converted into a new score: its path (may be
    // empty) and its title.
    virtual MidiConversionNames ConversionNames() { return {}; }
    // Converts that MIDI file into the new score; false when it fails.
    virtual bool ConvertMidiToScore(CEMFDoc* /*doc*/, ScoreData /*data*/) { return false; }
    // Whether MIDI files can be converted into scores at all (Convert MIDI to
    // VOV is disabled until they can).
    virtual bool CanConvertMidi() { return false; }
    // Gives the linked MIDI document's song the tempo (beats per minute,
    // the absolute value counts); 0 without a link or with 0.
    virtual int SetTempo(ScoreHeader, ScoreData, int /*bpm*/) { return 0; }
    // Opens a view of the linked MIDI document (made when missing): kind 0
    // the view chooser, 1 Piano Roll, 2 Event List, 3 Overview, 4 Karaoke
    // View; track 127 for no particular track.
    virtual void OpenView(ScoreHeader, ScoreData, int /*kind*/, int /*track*/) {}
    // Whether a view of the kind (1 to 4, as OpenView takes it) can be opened.
    virtual bool CanOpenView(int /*kind*/) { return false; }
    // The song track that plays a part (a staff's part number) of a score
    // part; 127 when the song has no track for it yet.
    virtual int PartTrack(ScoreHeader, ScoreData, int /*scorePart*/, int /*part*/) { return 127; }
    // The virtual drum kit of the linked MIDI document: recording on play
    // switched for a track (127 any), its definition edited, and its state
    // for the menu item (enabled, checked).
    virtual void ToggleDrumKitRecording(ScoreHeader, ScoreData, int /*track*/) {}
    virtual void EditDrumKit(ScoreHeader, ScoreData) {}
    virtual void GetDrumKitState(ScoreHeader, ScoreData, bool* enabled, bool* checked) {
        *enabled = false;
        *checked = false;
    }
    // The score view's Playback commands. Without a link each does nothing
    // and each state answers false (the commands are then disabled).
    // Stop: recording ends or the player stops; Rewind: back to the start of
    // the play range.
    virtual void Stop(ScoreHeader, ScoreData) {}
    virtual void Rewind(ScoreHeader, ScoreData) {}
    virtual bool CanRewind(ScoreHeader, ScoreData) { return false; }
    // Plays or records, paused or not.
    virtual bool IsBusy(ScoreHeader, ScoreData) { return false; }
    // Playback can start, or runs unpaused (Play/Pause can act).
    virtual bool CanPlayPause(ScoreHeader, ScoreData) { return false; }
    // The playback console (which 0) or the Mini Console (1) shown or hidden.
    virtual void ToggleConsole(ScoreHeader, ScoreData, int /*which*/) {}
    virtual bool CanShowConsole(ScoreHeader, ScoreData) { return false; }
    virtual bool IsConsoleShown(ScoreHeader, ScoreData, int /*which*/) { return false; }
    // The play range in measures from 1 (0 and 0: the whole score).
    virtual void SetPlayRange(ScoreHeader, ScoreData, int /*from*/, int /*to*/) {}
    virtual bool IsLoopOn(ScoreHeader, ScoreData) { return false; }
    virtual void SetLoop(ScoreHeader, ScoreData, bool /*on*/) {}
    // The linked MIDI document (made when missing) starts afresh: its song
    // from the score, its players and its console.
    virtual void Reinitialise(ScoreHeader, ScoreData) {}
    // The Midi devices dialog of the linked MIDI document; whether it can be
    // opened now (the dialog exists, nothing plays or records unpaused).
    virtual void ShowDevicesDialog(ScoreHeader, ScoreData) {}
    virtual bool CanChangeDevices(ScoreHeader, ScoreData) { return false; }
    // The instrument settings of the linked MIDI document (made when
    // missing) for all its tracks.
    virtual void OpenScoreInstrumentSettings(ScoreHeader, ScoreData) {}
    // Step-time recording switched in the current MIDI document.
    virtual void StepTimeRecord() {}

    // False while the linked MIDI document plays or records (a score window
    // is then not split).
    virtual bool CanPlay(ScoreHeader, ScoreData) { return true; }
    // The window that shows the notation and follows playback (the linked
    // MIDI document's follow window, CMidDoc::SetFollowWindow).
    virtual void SetFollowWindow(ScoreHeader, ScoreData, CWnd* /*window*/) {}
    // Whether the linked MIDI document plays or records, not paused.
    virtual bool IsRunning(ScoreHeader, ScoreData) { return false; }
    // Play (1) or pause (0) the linked MIDI document; a pause stops a
    // document that plays or records unpaused.
    virtual void Play(ScoreHeader, ScoreData, int /*play*/) {}
    // The score view handled a follow message (its id): the link lets the player send more once few enough are pending; 0 without a link.
    virtual int AckPlayerMessage(ScoreHeader, ScoreData, unsigned /*message*/) { return 0; }
};

HookSlot<MidiLinkHooks>& MidiLinkSlot();
inline MidiLinkHooks& MidiLink() { return *MidiLinkSlot().Get(); }

}  // namespace lyr
