#pragma once
// Calls the sequencer's objects and tracks make into the layers that own them:
// the current MIDI document with its song, selection, undo list, views and
// transport, score playback, and the instrument-name tables. Those layers
// install their implementation; until then every call answers as if there
// were no current MIDI document (nothing selected, nothing recorded, nothing
// told).

#include <cstdint>
#include <string>

#include "midi/sequencer/MidiHint.h"
#include "midi/sequencer/MidiUndoRecord.h"
#include "midi/sequencer/ProgramChangeFields.h"
#include "platform/core/HookSlot.h"

namespace lyr {

class CHandleList;
class CMeasureTable;
class CMidiEvent;
class CMidiSong;
class CMidiTrack;
struct MidiChannelUse;
struct MidiViewItem;

// A channel entry of the document's table of 32 ports by 16 channels.
struct MidiChannelEntry {
    int instrumentSet = 0;  // the instrument set of the entry's port
    int program = 0;        // the channel's current program
    // Console values the channel holds for files (bit 0 program, bit 1
    // volume, bit 2 pan) and the held volume and pan.
    std::uint8_t heldFlags = 0;
    int volume = 100;
    int pan = 64;
    // Semitones the score instrument of the channel transposes its notes by
    // in a file (signed byte).
    int scoreTranspose = 0;
};

// An instrument set of a port: its two naming systems and its drum channels.
struct MidiInstrumentSet {
    int instrumentSystem = 0;
    int drumSystem = 0;
    std::uint16_t drumChannels = 0;  // bit c: MIDI channel c plays drums
};

// What the channel pickers compare of a naming system.
struct MidiNamingSystem {
    int drumNameCount = 0;
    int drumNameBase = 0;  // string base of the drum names
    int lastField = 1;
    int drumFirstKey = 0;  // the first key with a drum name (drumNameCount keys from it)
    // Keys without a drum name show no number (drum sets), else their number.
    bool blankUnnamed = true;
};

// The document's time base and the note settings the song and the events
// read; the MIDI document keeps it (one record, so that the song's division
// arithmetic sees one consistent state).
struct MidiTimeBase {
    bool fixedRate = false;                 // time-code song: tempo changes keep the rate
    std::uint16_t wholeNoteTicks = 384;     // ticks per whole note of the song
    std::uint16_t curWholeNoteTicks = 384;  // in effect while playing
    std::uint16_t ticksPerSecond = 192;     // timer rate
    std::uint16_t curTicksPerSecond = 192;  // in effect while playing
    std::uint8_t framesPerSecond = 0;       // of a time-code song, else 0
    std::uint8_t numerator = 4;
    std::uint8_t curNumerator = 4;
    std::uint8_t denominatorPower = 2;
    std::uint8_t curDenominatorPower = 2;
    std::int32_t defaultNoteLength = 24;  // length of a note inserted without one
    std::uint8_t defaultVelocity = 100;   // velocity of a note drawn in a view
    // Note pairing: off (the default) pairs strictly and lets the tracks
    // resolve overlapping notes; on keeps every note as it comes.
    bool keepLinkedNotes = false;
};

class MidiSequencerHooks {
public:
    virtual ~MidiSequencerHooks() = default;

    // The current MIDI document and its song.
    virtual bool HasDocument() { return false; }
    // The song's track with this number (0 to 126, or negative for the second
    // table); null when the song has none.
    virtual CMidiTrack* GetTrack(int /*index*/) { return nullptr; }
    // The document's selection list; null: nothing can be selected.
    virtual CHandleList* SelectionList() { return nullptr; }
    virtual void UnselectAll() {}
    // The song-wide twins of the tracks' channel counters.
    virtual MidiChannelUse* SongChannelUse() { return nullptr; }
    virtual std::int32_t GetSongLength() { return 0; }
    // The events' way to lengthen the song; the document answers with
    // SetMidiSongLength (MidiDocumentTiming.h).
    virtual void SetSongLength(std::int32_t /*tick*/, bool /*updateMeasures*/, bool /*notify*/) {}
    // Only stores the document's song length (SetMidiSongLength does the rest).
    virtual void StoreSongLength(std::int32_t /*tick*/) {}
    // The document's measure table; null: no document.
    virtual CMeasureTable* MeasureTable() { return nullptr; }
    // The process-wide text formats: times 1 ticks, 2 measure:beat:tick,
    // 3 measure : beat; velocities 0 plain, 1 percent.
    virtual int TimeFormat() { return 2; }
    virtual int VelocityFormat() { return 0; }
    // The timer module's MIDI message entry (message, argument).
    virtual void TimerMidiMessage(std::uint32_t /*message*/, std::uint32_t /*argument*/) {}
    // The document's time selection (empty while start is not before end).
    virtual void GetTimeRange(std::int32_t& start, std::int32_t& end) { start = end = 0; }
    virtual void SetTimeRange(std::int32_t /*start*/, std::int32_t /*end*/) {}
    // The document's play range: the ticks playing starts and ends at
    // (2,147,483,647 each: not set). The measure records that start or end
    // it keep it attached when the measures are rebuilt.
    virtual void GetPlayRange(std::int32_t& start, std::int32_t& end) { start = end = 2147483647; }
    virtual void SetPlayRange(std::int32_t /*start*/, std::int32_t /*end*/) {}
    // The song takes the document's time selection as its selection range.
    virtual void SongSelectRange(std::int32_t /*start*/, std::int32_t /*end*/) {}
    // The tick rounded to the snap grid counted from the start of its measure.
    virtual std::int32_t SnapToMeasureGrid(std::int32_t tick) { return tick; }
    virtual bool NotificationsSuspended() { return false; }
    // The document's snap step in ticks (0: no snap).
    virtual std::int32_t GetSnap() { return 0; }
    // The step times are rounded to: the snap step while snapping is on,
    // else 0 (times stay as they are).
    virtual std::int32_t SnapGrid() { return 0; }
    virtual void SetSnap(std::int32_t /*ticks*/) {}
    // The document's time base; null: no document (readers take the defaults).
    virtual MidiTimeBase* TimeBase() { return nullptr; }
    // A tempo or meter event changed: the document recomputes its tempo and
    // meter state and tells the views.
    virtual void TempoOrMeterChanged() {}
    virtual void SetModifiedFlag() {}
    virtual void UpdateViews(int /*hint*/, MidiView* /*source*/, const MidiHint& /*hint*/) {}
    // The item's view deletes the item and unregisters it, unless the view is busy.
    virtual void ReleaseViewItem(MidiViewItem* /*item*/) {}

    // The current document's undo list, its redo list emptied first (a new
    // edit forgets what could be redone); null without a document or while
    // the document records no undo.
    virtual CMidUndoList* DocumentUndoList() { return nullptr; }
    // The undo recordings an object makes without a list of its own: into
    // the document's undo list. Answers the object when the list took it (a
    // removal) or recorded it, else null.
    virtual CMidiObject* RecordUndo(MidiUndoKind kind, CMidiObject& object);
    // Undo took back a change of a track's name: the playback console and the
    // linked score follow.
    virtual void TrackNameChanged(int /*track*/) {}
    // Undo took back a recorded note-on at the tick: step recording goes
    // back there.
    virtual void StepNoteUndone(std::int32_t /*tick*/) {}

    // One undo group around a command's changes (nested groups join the
    // outer one); `flags` as BeginMidiUndoGroup takes them (MidUndoList.h).
    virtual void BeginUndoGroup(std::uint16_t /*flags*/) {}
    virtual void EndUndoGroup(std::uint16_t /*flags*/) {}
    // The song's tempo map changed: the document rebuilds its measure table and end tick.
    virtual void RebuildMeasures() {}
    // The song grew: the document's measure table is extended to its
    // length (by default the table alone), and its end tick follows.
    virtual bool ExtendMeasures();
    // A new or cleared song: the document's snap, play cursor, play range and
    // per-part voice counts go back to their new-song values.
    virtual void ResetForNewSong() {}
    // The document's deletion of a main-table track, telling the views
    // (`notify` non-zero) and recorded for undo (`undo` non-zero); the
    // number deleted, 127 when none.
    virtual int DeleteTrack(int /*number*/, int /*notify*/, int /*undo*/) { return 127; }
    // The track a view shows; 127 for no view, an overview or a busy view.
    virtual int ViewTrack(MidiView* /*view*/) { return 127; }
    // The current document's song; null: no document.
    virtual CMidiSong* Song() { return nullptr; }
    // What the overview's items ask of the document: a piano roll of a
    // track (false when none opened), the title of the linked score, and
    // the Track Properties and File Settings dialogs (false: not shown).
    virtual bool OpenTrackView(int /*track*/) { return false; }
    virtual void TitleFromScore() {}
    // The document's title as its windows show it.
    virtual std::string DocumentTitle() { return {}; }
    virtual bool ShowTrackProperties(int /*track*/) { return false; }
    virtual bool ShowFileSettings() { return false; }
    // The Program Change dialog over a marker's event of a track: false
    // when it was cancelled (or there is none), else the fields hold the choice.
    virtual bool RunProgramChangeDialog(int /*track*/, ProgramChangeFields& /*fields*/) { return false; }
    // The Measure Settings of a measure of the document's table, applied on
    // OK; false when nothing was shown or it was cancelled.
    virtual bool EditMeasureSettings(int /*measure*/) { return false; }

    // The document's output device mask: bit p set while output port p is
    // enabled (0: no document, no port).
    virtual std::uint32_t OutputDeviceMask() { return 0; }

    // The transport (code, kind, value) and the routing of a track's channel.
    virtual void NotifyTransport(int /*code*/, int /*kind*/, std::int32_t /*value*/) {}
    virtual void AllocateChannelKey(CMidiTrack& /*track*/, int /*channel*/) {}
    // A new track's channel keys move to the lowest enabled output port.
    virtual void RetargetTrackPorts(int /*track*/) {}
    // The playback console's rows of a track and slot (255: all its slots)
    // show their values again; `kind` names what changed.
    virtual void ConsoleRefresh(int /*first*/, int /*kind*/, int /*column*/, int /*track*/, int /*slot*/) {}

    // Track colours: whether the document is linked to a score, its colour
    // mode (1 to 5; 3 when not linked), its slot count for that mode and the
    // colour (0x00BBGGRR) of a score instrument.
    virtual bool IsLinkedToScore() { return false; }
    virtual int ColorMode() { return 3; }
    virtual int ColorSlotCount() { return 16; }
    virtual std::uint32_t PartColor(int /*instrument*/) { return 0; }
    // Whether the voices of the score staff that renders the track have
    // different MIDI settings; `singleVoice` gets the staff's one voice (255:
    // none or several).
    virtual bool StaffVoicesDiffer(const CMidiTrack& /*track*/, std::uint8_t& singleVoice) {
        singleVoice = 255;
        return false;
    }
    // A graded note's velocity written back into its record in the linked
    // score; nothing when the document renders no score.
    virtual void WriteNoteVelocityToScore(const CMidiEvent& /*note*/) {}
    // The playback console's rows of a channel key (4095: all), a column range.
    virtual void ConsoleUpdateRows(int /*key*/, int /*firstColumn*/, int /*lastColumn*/) {}

    // Instrument names.
    virtual MidiChannelEntry GetChannelEntry(std::uint16_t /*channelKey*/) { return {}; }
    virtual int GetInstrumentSetCount(int /*port*/) { return 1; }
    virtual MidiInstrumentSet GetInstrumentSet(int /*port*/, int /*set*/) { return {}; }
    virtual MidiNamingSystem GetNamingSystem(int /*system*/) { return {}; }
    // The name of a program (or drum key) in a naming system, at most
    // capacity - 1 characters; answers what the name tables answer.
    virtual int GetInstrumentNameText(std::string& text, int /*capacity*/, int /*system*/, int /*program*/) {
        text.clear();
        return 0;
    }
    // The drum name of a key in a drum-set row (row 11: the custom drum
    // names), at most capacity - 1 characters; empty when the row has none.
    virtual int GetDrumNameText(std::string& text, int /*capacity*/, int /*row*/, int /*key*/) {
        text.clear();
        return 0;
    }
};

HookSlot<MidiSequencerHooks>& MidiSequencerSlot();
// Installs the hooks (nullptr: back to the silent defaults); answers the previous ones.
inline MidiSequencerHooks* SetMidiSequencerHooks(MidiSequencerHooks* hooks) { return MidiSequencerSlot().Set(hooks); }
inline MidiSequencerHooks& MidiCalls() { return *MidiSequencerSlot().Get(); }
// The current document's time base, or the defaults without one.
inline MidiTimeBase CurrentTimeBase() {
    const MidiTimeBase* base = MidiCalls().TimeBase();
    return base ? *base : MidiTimeBase{};
}

// Installs hooks for the lifetime of the guard and puts the previous ones back.
class ScopedMidiSequencerHooks : public ScopedHook<MidiSequencerHooks> {
public:
    explicit ScopedMidiSequencerHooks(MidiSequencerHooks* hooks) : ScopedHook(MidiSequencerSlot(), hooks) {}
};

}  // namespace lyr
