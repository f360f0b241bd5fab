#pragma once
// The content of a MIDI document: its tracks in two tables, the Standard MIDI
// File header values, the selection, the song-wide channel counters, and the
// song-level settings that live in track 0 (tempo, meter, key, SMPTE offset).
//
// Track numbers are signed bytes: 0 to 126 index the main table, a negative n
// entry ~n of the second table (-1 is its entry 0), 127 means no track. The
// tracks of the song are the non-null entries of the main table, by number.
// The song owns its tracks.
//
// The document's time base (whole-note ticks, ticks per second, time-code
// rate) is the time-base record of the sequencer hooks; the song converts the
// file's division to and from it.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "midi/sequencer/HandleList.h"
#include "midi/sequencer/MidiChannelUse.h"
#include "midi/sequencer/MidiFileDamage.h"
#include "midi/sequencer/MidiItemOwner.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/MidUndoList.h"

namespace lyr {

class CCoordMap;
class CMidDoc;
class CMeasureTable;
class CMidItemList;
class CMidiEvent;
class MidiView;
struct MidiClip;

// The "MThd" values of a Standard MIDI File.
class CMidiFileHeader : public CMidiObject {
public:
    MidiClassTag GetClassTag() const override { return MidiClassTag::None; }

    MidiChunkInfo m_chunk;
    std::uint16_t m_wFormat = 0;
    std::uint16_t m_wTrackCount = 0;
    // Ticks per quarter note, or with bit 15 set a time code: the high byte
    // minus the frames per second, the low byte the ticks per frame.
    std::uint16_t m_wDivision = 96;

    // Reads the "MThd" chunk at the file's position (its six bytes; the
    // file is left at the chunk's end). 0, after telling the user, when it
    // is not there.
    int Read(MidiChunkFile& file);
    // The "MThd" chunk of a save kind (MidiSaveKind) with `count` track chunks.
    bool Write(MidiChunkFile& file, int kind, std::uint16_t count) const;

protected:
    CMidiObject* NewCopy() const override { return nullptr; }
};

// Whether the bytes (the first twelve of a file will do) start a Standard
// MIDI File ("MThd") or one wrapped in a RIFF "RMID" file, whatever the
// file's name.
bool IsMidiFileStart(std::span<const std::uint8_t> bytes);

// How a song is saved: plain or wrapped in a RIFF "RMID" file, format 0 or 1.
enum MidiSaveKind : int {
    kSaveFormat0 = 1,
    kSaveFormat1 = 2,
    kSaveRiffFormat0 = 3,
    kSaveRiffFormat1 = 4,
};

class CMidiSong : public CMidiItemOwner {
public:
    static constexpr std::int8_t kNoTrack = 127;
    // The highest division in ticks per quarter note whose whole note still
    // fits the 16-bit whole-note count.
    static constexpr std::uint16_t kMaxQuarterTicks = 16383;

    CMidiSong() = default;
    // Deletes the tracks that Clear has not deleted, without telling anyone.
    ~CMidiSong() override;
    CMidiSong(const CMidiSong&) = delete;

    MidiClassTag GetClassTag() const override { return MidiClassTag::None; }

    MidiChunkInfo m_chunk;  // of the enclosing RIFF chunk
    CMidiFileHeader m_header;
    std::vector<CMidiTrack*> m_tracks;         // entry n: track n, or null
    std::vector<CMidiTrack*> m_specialTracks;  // entry k: track -(k + 1), or null
    CHandleList m_selection;
    std::int8_t m_nCurrentTrack = kNoTrack;  // last picked in a view
    MidiChannelUse m_channelUse;             // song-wide twins of the tracks' counters
    CMidUndoList m_undoList;
    CMidUndoList m_redoList;
    CMidDoc* m_pDocument = nullptr;  // the document that owns the song (none for a song of its own)

    // Tracks.
    // The track with this number; null for 127 and for an empty or missing entry.
    // (The object's own track number, GetTrack(), stays reachable.)
    using CMidiObject::GetTrack;
    CMidiTrack* GetTrack(int number) const;
    std::int32_t CountTracks() const;
    // Walking the main table; 127 when there is no such track. A negative
    // number throws std::invalid_argument.
    std::int8_t GetFirstTrack() const;
    std::int8_t GetNextTrack(int number) const;
    std::int8_t GetLastTrack() const;
    std::int8_t GetPrevTrack(int number) const;
    // The number of the k-th track (from 0).
    std::int8_t GetNthTrack(int ordinal) const;
    // How many tracks come before this one; 127 when the entry is past the
    // table or empty.
    std::int8_t GetTrackOrdinal(int number) const;
    // Creates track 0 (k = 0) or entry k - 1 of the second table, numbered
    // -k, unless it exists; with `header` it gets a key signature of C major
    // and an End of Track at tick 0. k, or 127 when no track could be made.
    std::int8_t CreateSpecialTrack(bool header, int k);
    // Appends a track after the last entry of the main table, holding an End
    // of Track at tick 0; its number, 127 when the table is full or no track
    // could be made.
    std::int8_t AppendTrack();
    // Deletes entry k - 1 of the second table and trims the table's empty
    // tail; k = 0 goes to the document's deletion of track 0. k, or 127.
    std::int8_t DeleteSpecialTrack(int k, int first, int second);
    // Empties the song for a new document or a load: tracks, selection,
    // counters, header; the document's time base back to its defaults.
    void Clear();
    // The latest end tick over all tracks; 0 for an empty song.
    std::int32_t GetEndTime() const;
    std::uint16_t GetCurrentDivision() const;
    std::int32_t CountChannelObjects(std::uint8_t channel, bool all) const;
    // Writes up to `capacity` channel keys (port << 4 | channel) of the
    // document's enabled output ports that no track routes a used channel to,
    // by port and channel; channel 9 (drums) is never offered. How many.
    std::int32_t FindFreeChannelKeys(std::uint16_t* keys, std::int32_t capacity) const;

    // Settings across the tracks whose used channels route to a channel key.
    // The Control Change of the controller in force at the tick (the latest
    // at or before it, the earliest track winning a tie); null when none.
    CMidiEvent* FindLatestController(std::uint8_t controller, std::uint16_t key, std::int32_t tick) const;
    // The Program Change in force at the tick: the latest at or before it,
    // else the earliest after it; null when none.
    CMidiEvent* FindLatestProgram(std::uint16_t key, std::int32_t tick) const;
    // A Control Change at the tick in every track and channel with objects
    // that routes to the key; the number of table entries.
    std::int32_t SendControllerToKey(std::uint16_t key, std::int32_t tick, std::uint8_t controller, std::uint8_t value);
    // A Program Change at the tick in every used slot of every track routed
    // to the key.
    void SetProgramForKey(std::uint16_t key, std::int32_t tick, std::uint8_t program);
    // The slot (counted from 1) a new recording or part of the track uses;
    // with a free key given the slot is routed to it.
    int AssignChannelSlot(int track, std::uint16_t key);
    // The lowest pitch that is not 0 (0x7FFF when none) and the highest
    // (0 when none) of the objects from start to end, in one track or, for
    // 127, every track; either output may be null.
    void GetPitchRange(std::int32_t* lowest, std::int32_t* highest, std::int32_t start, std::int32_t end,
                       int track) const;

    // Song-level settings in track 0 (without track 0 setters do nothing
    // and lookups give their defaults).
    // Microseconds per quarter note in force at the tick; left as it is
    // without track 0.
    void GetTempoAt(std::uint32_t& tempo, std::int32_t tick) const;
    // Inserts or replaces a Set Tempo event (tempo 0: 500,000; below 256 a
    // tempo mark of the score rendering). Its node; kEndNode for a tempo of
    // 2^24 or more or without track 0, kNoNode when it could not be inserted.
    MidiNode SetTempoAt(std::uint32_t tempo, std::int32_t tick, bool forward, bool replace, MidiNode start,
                        bool notify, std::uint8_t percentage);
    // The time signature in force; any output may be null; zeros read as defaults.
    void GetTimeSignatureAt(std::uint8_t* numerator, std::uint8_t* denominatorPower, std::uint8_t* beatTicks,
                            std::uint8_t* thirtySeconds, std::int32_t tick) const;
    void SetTimeSignatureAt(std::uint8_t numerator, std::uint8_t denominatorPower, std::uint8_t beatTicks,
                            std::uint8_t thirtySeconds, std::int32_t tick);
    void GetKeySignatureAt(std::int8_t* sharps, bool* minor, std::int32_t tick) const;
    void SetKeySignatureAt(std::int8_t sharps, bool minor, std::int32_t tick);
    void GetSmpteOffset(std::uint8_t* hours, std::uint8_t* minutes, std::uint8_t* seconds, std::uint8_t* frames,
                        std::uint8_t* fractions) const;
    void SetSmpteOffset(std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds, std::uint8_t frames,
                        std::uint8_t fractions);
    // The time base in effect at the tick for this tempo and meter (0: look
    // them up); at tick 0 the base values follow.
    void SyncTempoAndMeter(std::int32_t tick, std::uint32_t tempo, std::uint8_t numerator,
                           std::uint8_t denominatorPower);
    // The document's time base from the header's division. False, with the
    // time base unchanged, for a division of more than 16,383 ticks per
    // quarter note: its whole note does not fit the 16-bit tick count.
    bool ApplyDivision();
    // The header's division from the document's time base; the division.
    std::uint16_t StoreDivision();

    // Draws the keyboard of track `number` (of track 0 in a format-0 song,
    // whatever the number) in the view, named in the naming system of the
    // view's channel; 0 when nothing was drawn: the view shows no keyboard,
    // or there is no such track. `clip` in device pixels.
    std::int32_t DrawTrackKeyboard(int number, MidiView& view, CCoordMap& dc, CMidItemList* items,
                                   const RECT& clip, const std::array<RECT, 4>& extents) const;

    // The overview's lane headers: one per track (track 0 only when the
    // view shows it) from the first lane down, m_LogDY logical units apart,
    // drawn where they meet the clip; and the title box with the
    // document's title. Logical rectangles; each makes or moves its item.
    void DrawOverviewLanes(MidiView& view, CCoordMap& dc, CMidItemList* items, const RECT& clip,
                           const RECT& firstLane);
    void DrawOverviewTitle(MidiView& view, CCoordMap& dc, CMidItemList* items, const RECT& clip,
                           const RECT& title) const;

    // Measures.
    // Refills the table from the first track's tempo, time and key
    // signatures (4/4 at 500,000 microseconds a quarter until the first),
    // reusing its records, up to one measure past the song length; a change
    // takes effect at the next bar. 1; 0, with the table as it was, while
    // notifications are suspended or without a first track.
    int RebuildMeasureTable(CMeasureTable& table);
    // Writes the repeat, ending, jump and marker marks of track 0's score
    // anchors into the measures. False when there is no track 0 or no measure.
    bool ApplyScoreMarks(CMeasureTable& table);

    // Standard MIDI Files (plain or RIFF "RMID", format 0 or 1).
    // Reads the file into the (empty) song: every track chunk becomes a
    // track, other chunks are skipped, bad records are dropped. 1 when read;
    // 0 when the file cannot be read or is no MIDI file (the user has been
    // told). A damaged file is read as far as it can be: `damage`, when
    // given, tells what was not (MidiFileDamage.h).
    int ReadFile(const std::string& path, MidiFileDamage* damage = nullptr);
    int ReadMemory(std::span<const std::uint8_t> bytes, MidiFileDamage* damage = nullptr);
    // Writes the song as a save kind. The file is replaced only once the
    // whole new file is on disk: a failed write keeps the old one. The undo
    // history is dropped. 1 when written, 0 when not (the user has been told).
    int WriteFile(const std::string& path, int kind);
    // The file's bytes; false when a record could not be written.
    bool WriteMemory(int kind, std::vector<std::uint8_t>& bytes);
    // One "MTrk" chunk of the objects of tracks first to last that pass the
    // channel filter (bits 0 to 15 channels, 16 objects without channel), in
    // time order with repeats played out; false when a record failed.
    bool WriteTrackChunk(MidiChunkFile& file, int first, int last, std::uint32_t filter);
    // Puts the program, volume and pan values the channel table holds into
    // the tracks at tick 0, as one undo group.
    void ApplyConsoleSettings();
    // Whether the song was read from a RIFF file.
    bool IsRiff() const { return m_chunk.cksize != 0; }

    // Clipboard ("MIDI_EDIT", MidiClipboard.h). The selection as a block
    // for the clipboard, the anchor tick leading (kNoTime: the snapped
    // earliest tick); empty when nothing is selected. The song is unchanged.
    std::vector<std::uint8_t> CopySelection(std::int32_t anchor) const;
    // Pastes a block read whole (ReadMidiClip) at the tick (kNoTime: the
    // time selection's start), snapped: onto the target track (127: each
    // object onto its own) moved by a track offset, as one undo group; the
    // pasted objects end up selected. 1 when something was pasted.
    int PasteClip(const MidiClip& clip, int target, std::int32_t tick, int offset);
    // The track with the number, made (with the tracks before it that are
    // missing) when there is none; null for a number outside 0 to 126 or
    // when no track could be made. `created` is set when one was made.
    CMidiTrack* MakeTrack(int number, bool& created);

    // Writes the notes of a track (-1: of every track of both tables) back
    // to the linked score; track 0 is never written.
    void SyncNotesToScore(int track) const;

    // Selection.
    // Takes the object off the selection list when its node holds it; the
    // object's own selection node is left to the caller.
    bool Unselect(CMidiObject* object);
    // The number of selected tracks; the first and last selected numbers
    // (written only when there is one).
    std::int32_t CountSelectedTracks(std::int8_t* first, std::int8_t* last) const;
    // From the earliest selected object that is not a note-off to the latest
    // that is not a note-on (left kNoTime, right 0 when none).
    RECT GetSelectionExtent() const;
    // Selects the objects of the selected tracks (of the kinds in `filter`)
    // that lie inside the time selection, notes by both halves; false when
    // the time selection is empty.
    bool SelectObjectsInRange(std::uint32_t filter);
    // Sets the time selection (kNoTime keeps an end), picks the tracks,
    // selects the objects and tells the views of the tracks. True.
    bool SelectRange(std::int32_t start, std::int32_t end, MidiView* view, std::uint32_t filter);
    // Deselects every selected object and tells the views once. True.
    bool UnselectAll(MidiView* view);

    // ---- Edits. Each is one undo group, tells the views and marks the
    // document modified. ----
    // Moves the selected notes by `tickDelta` and transposes them by
    // `pitchDelta` (kept within 0 to 127); with `snap` both ends go to the
    // snap grid of their measure, a note keeping at least one step. The time
    // selection collapses to the earliest new time. 1, or 0 when nothing is
    // selected.
    int MoveSelectedNotes(bool notify, MidiView* view, std::int32_t tickDelta, int pitchDelta, bool snap);
    // The time selection collapsed to its start, and every object deselected.
    void CollapseSelection(bool notify, MidiView* view);
    // Removes every selected object from its track; 0 when nothing is selected.
    int DeleteSelection(bool notify);
    // Channel `channel` (1 to 16) for every selected object; a note through
    // its note-on, with its note-off.
    void SetChannelOfSelection(bool notify, MidiView* view, int channel);
    // Scales the velocity (percent) and the length (percent, about the
    // start 0, centre 1 or end 2) of the selected notes; with `snap` the new
    // ends go to the grid of their measures. 0 when nothing is selected.
    int ApplyVelocityDuration(bool notify, MidiView* view, int velocityPercent, int durationPercent, int anchor,
                              bool snap);
    // Collapses the time selection, deselects everything, then selects every
    // object of tracks first to last that passes the channel filter
    // (CTrackCursor's bits); a single track's views are told.
    void SelectTracks(int first, int last, std::uint32_t filter);
    // The track of the n-th track number in use (from 0); null when there
    // are fewer.
    CMidiTrack* GetNthTrackObject(int ordinal) const;
    // Resolves the overlapping notes of every track of the main table, as
    // one undo group.
    void MergeOverlapsInAllTracks();
    // Whether any track of the main table holds overlapping notes.
    bool HasOverlappingNotes() const;

    // ---- Song structure ----
    // A new song: two tracks holding an End of Track each, format 1, 4/4 at
    // 500,000 microseconds a quarter, song length 10,000, no undo history.
    // 0 when its tracks cannot be made.
    int InitNew();
    // A new track at `number` (127: appended), with an End of Track event
    // when asked; an existing track of that number is answered unchanged.
    // The number, 127 when no track could be made.
    std::int8_t AddTrack(bool endOfTrack, int number, bool notify, bool undo);
    // Deletes a track (negative: of the second table) with its objects; the
    // number, 127 when there is no such track.
    std::int8_t DeleteTrack(int number, bool notify, bool undo);
    // Transposes the notes (pitches kept within 12 to 108) and moves the
    // objects by `tickDelta`, of tracks first to last that pass the channel
    // filter (CTrackCursor's bits) with ticks from `from` to `to`. The range
    // is collected first, then changed: nothing moves twice. A note that
    // crosses the range start is cut there when the range moves later; one
    // that crosses its end is cut there when it moves earlier. Each change
    // is recorded for undo unless `noUndo`.
    void TransposeAndShift(int pitchDelta, std::int32_t tickDelta, int first, int last, std::uint32_t filter,
                           std::int32_t from, std::int32_t to, bool noUndo);
    // Clears a time range of tracks first to last: notes inside it go, notes
    // crossing its borders are cut at them (removed when the range runs to
    // the end of time), other objects go, an End of Track moves to the
    // range start. The range is collected first, then changed.
    void DeleteRange(int first, int last, std::uint32_t filter, std::int32_t from, std::int32_t to, bool notify);

protected:
    CMidiObject* NewCopy() const override { return nullptr; }

private:
    // The table an index addresses; throws std::invalid_argument for a negative number.
    static void CheckNumber(int number);
    // Track 0's event of the probe's setting in force at the tick; null when none.
    const CMidiEvent* FindInTrack0(const CMidiEvent& probe, std::int32_t tick, bool exact) const;
    // Inserts a copy of the event into track 0 at the tick within one undo group.
    MidiNode InsertIntoTrack0(CMidiEvent& event, std::int32_t tick, bool forward, bool replace, MidiNode start);
};

}  // namespace lyr
