#pragma once
// The MIDI document a score renders into, as score playback sees it: its
// song, time base and tracks, the score it renders, the busy counter that
// keeps the renderer's own writes from counting as MIDI edits, the in-sync
// flag, the measure table and the views' hints. The MIDI document
// (midi/document) implements it; the link table (MidiLinkTable.h) finds it.

#include <cstdint>
#include <string>

#include "midi/sequencer/MidiHint.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CMidiEvent;
class CMidiPlayer;
class CMidiSong;
class CWnd;
class MidiPlayerHost;
class MidiRecording;
class MidiSequencerHooks;
struct MidiChannelEntry;

// The document's commands and states the link table forwards to (see
// LinkedMidiDoc::Command); each answers 1 or 0.
enum class LinkedCommand {
    StartPlay,        // from the cursor
    TogglePlay,       // argument 0: only pause what runs unpaused
    CanStartPlayback,
    IsPlayEnabled,
    IsRunning,        // the document's own test (plays or records)
    Rewind,
    CanRewind,
    PauseOrStop,
    Stop,
    ToggleSolo,
    CanToggleSolo,
    IsSoloOn,
    CanToggleLoop,
    IsLoopOn,
    SetLoop,          // argument: on (1) or off (0)
    ToggleConsole,    // argument: the console (0 the playback console)
    CanShowConsole,
    IsConsoleShown,   // argument: the console
    StepTimeRecord,
    CanRecord,
    ValidateTrackPorts,
    RunDevicesDialog,
    InstrumentSettings,
    VirtualDrumKit,   // argument: the track (127 any)
    VirtualDrumKitDefinition,
    IsDrumKitActive,
    Reinitialise,     // the song again from the score, players and console afresh
};

class LinkedMidiDoc {
public:
    virtual ~LinkedMidiDoc() = default;
    virtual CMidiSong& Song() = 0;
    // The time base: 4 x ticks per quarter.
    virtual int TicksPerWhole() const = 0;
    // The track of a part of a score part; 127: none.
    virtual int TrackFromStaffVoice(int scorePart, int part) = 0;
    virtual ScoreHeader LinkedHeader() const = 0;
    virtual ScoreData LinkedData() const = 0;
    // The copies of the score's header and data; the document renders a
    // score exactly while the header is set.
    virtual void SetLinkedScore(ScoreHeader header, ScoreData data) = 0;
    // The busy counter: raised around every change the score side makes,
    // lowered again, never below 0. Hold it with MidiBusyScope.
    virtual int BusyCount() const = 0;
    virtual void RaiseBusy() = 0;
    virtual void LowerBusy() = 0;
    // Set while the MIDI data follows the score; cleared when it is edited
    // directly.
    virtual bool InSync() const = 0;
    virtual void SetInSync(bool inSync) = 0;
    virtual bool MeasureRebuildSuppressed() const = 0;
    virtual void SetMeasureRebuildSuppressed(bool suppressed) = 0;
    // The measure table again from the song's tempo and meter (nothing while
    // the rebuild is suppressed).
    virtual void RebuildMeasureTable() = 0;
    // Broadcast to the document's views.
    virtual void Hint(int code, const MidiHint& hint) = 0;
    // To the playback console and the transport bar.
    virtual void NotifyTransport(int code, int kind, int value) = 0;
    virtual void MarkModified(bool modified) = 0;

    // Measure structure.
    // The parts a score part's tracks hold so far (the highest part number
    // used plus one).
    virtual int PartCount(int scorePart) const = 0;
    // Stops the player when it plays.
    virtual void StopPlayer() = 0;

    // Channel events.
    // The track colour mode, which decides how voices share output slots.
    virtual int ColorMode() = 0;
    // The channel table's entry of a key (port << 4 | channel); null outside it.
    virtual MidiChannelEntry* ChannelEntry(int key) = 0;
    // The soloed key (4095: none); soloing one key mutes the others; ending
    // the solo unmutes every channel.
    virtual std::uint16_t SoloKey() const = 0;
    virtual void SoloChannel(std::uint16_t key) = 0;
    virtual void EndSolo() = 0;
    virtual void ConsoleUpdateRows(int key, int firstColumn, int lastColumn) = 0;
    // Writes a note's velocity into its record of the linked score.
    virtual void WriteNoteVelocityToScore(const CMidiEvent& note) = 0;
    // Sounds a note at once for as long as `ticks` last, when the player is
    // idle; whether it sounded.
    virtual bool PreviewNote(std::uint16_t key, std::uint8_t pitch, std::uint8_t velocity, std::int32_t ticks) = 0;

    // Link table.
    // Makes the document the sequencer's current one.
    virtual void MakeCurrent() = 0;
    // Sends the document's timer rate and ticks per whole note to the timer
    // module (made current first).
    virtual void SendTimeBase() = 0;
    // Closes the document with its windows and deletes it: the link table
    // owns linked documents.
    virtual void CloseAndDelete() = 0;
    // The document as the sequencer and the player see it (measure table,
    // play range, output devices, views, tempo), its player and its recorder.
    virtual MidiSequencerHooks& Sequencer() = 0;
    virtual MidiPlayerHost& PlayerHost() = 0;
    virtual CMidiPlayer& Player() = 0;
    virtual MidiRecording& Recorder() = 0;
    virtual int Command(LinkedCommand command, int argument) = 0;
    // The score view acknowledged a follow message; whether following is on.
    virtual bool FollowAnswered() = 0;
    // The score window that receives the follow messages (null: none).
    virtual void SetFollowWindow(CWnd* window) = 0;
    // Renders the score into the document again, asking first when `ask`
    // and the document was changed; 1 when it was rendered.
    virtual int RefreshFromScore(bool ask, bool closing) = 0;
    virtual int PlaybackOption() const = 0;
    virtual void SetPlaybackOption(int value) = 0;
    // Undo recording switched; the previous state.
    virtual bool SetUndoRecording(bool on) = 0;
    // A window of a view kind (1 piano roll, 2 event list, 3 overview, 4
    // karaoke; 0 the kind chooser) on a track (127: none).
    virtual bool OpenView(int kind, int track) = 0;
    // The song as a Standard MIDI File (mode: the format plus 1).
    virtual bool WriteSong(const std::string& path, int mode) = 0;
    // The document's path (not a recent file) and title; its frames' captions follow.
    virtual void SetNames(const std::string& path, const std::string& title) = 0;
    virtual std::string PathName() const = 0;
    virtual std::string Title() const = 0;
    // The output devices the document plays to (bit d: device d), the
    // volume of one (both sides), and its general transposition.
    virtual std::uint32_t OutputDevices() = 0;
    virtual void SetDeviceVolume(int device, int volume) = 0;
    virtual void SetGeneralTransposition(int halftones) = 0;
    // The playback console's tempo shows the song's.
    virtual void RefreshConsoleTempo() = 0;
};

// Holds the busy counter for its lifetime: raised in the constructor,
// lowered on every way out.
class MidiBusyScope {
public:
    explicit MidiBusyScope(LinkedMidiDoc& doc) : m_doc(doc) { m_doc.RaiseBusy(); }
    ~MidiBusyScope() { m_doc.LowerBusy(); }
    MidiBusyScope(const MidiBusyScope&) = delete;
    MidiBusyScope& operator=(const MidiBusyScope&) = delete;

private:
    LinkedMidiDoc& m_doc;
};

}  // namespace lyr
