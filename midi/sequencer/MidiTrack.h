#pragma once
// One track of a MIDI song: its objects in time order (the End of Track meta
// event last), and what the views, the playback console and the score link
// read without walking them: which channels the track uses and how often,
// the route of each channel onto the document's ports, the voice keys that
// colour a score-rendered track, and its score-anchor bookkeeping.
//
// The track owns the objects of its list (copies, freed with FreeStorage when
// the track goes); the song owns the track and sets its number.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "midi/sequencer/AnchorIdTable.h"
#include "midi/sequencer/HandleList.h"
#include "midi/sequencer/MidiChunkFile.h"
#include "midi/sequencer/MidiFileDamage.h"
#include "midi/sequencer/MidiChannelUse.h"
#include "midi/sequencer/items/KeyBoardSeam.h"
#include "midi/sequencer/MidiItemOwner.h"

namespace lyr {

class CCoordMap;
class CMidItemList;
class CGrCtPane;
class CGrCtPointBuffer;
class CGrCtPointSink;
class CMidiEvent;
class CMidiSong;
class CScoreAnchor;
class MidiView;
struct MidiInstrumentSet;
struct FontDesc;
struct TrackDrawing;

class CMidiTrack : public CMidiItemOwner {
public:
    // m_wFlags
    static constexpr std::uint16_t kMuted = 1;
    static constexpr std::uint16_t kTempoTrack = 2;  // set exactly for track 0
    static constexpr std::uint16_t kSelected = 4;
    static constexpr std::uint16_t kFromScore = 8;

    static constexpr std::uint16_t kNoVoiceKey = 0xFFFF;
    static constexpr int kMaxVoiceKeys = 16;
    // Logical height of the piano roll's key range (96 rows of 128 units).
    static constexpr std::int32_t kKeyRangeHeight = 96 * 128;
    // The span of ticks over the piano roll's whole key range, as a hint's
    // logical rectangle (top above bottom: y grows upwards).
    static RECT KeyRangeRect(std::int32_t from, std::int32_t to);
    // Labels (FormatTrackName flags).
    static constexpr int kLabelWord = 1;
    static constexpr int kLabelNumber = 2;
    static constexpr int kLabelName = 4;

    CMidiTrack();
    // Frees every object (without their destructors' side effects) and tells
    // the views that the track is gone.
    ~CMidiTrack() override;
    CMidiTrack(const CMidiTrack&) = delete;

    MidiClassTag GetClassTag() const override { return MidiClassTag::Track; }

    // Reads the next "MTrk" chunk of the file into the (empty) track,
    // skipping chunks of other kinds: records within the chunk's size, the
    // file left at the chunk's end. A size past the end of the file reads to
    // its end, or to the End of Track record, after which the next chunk is
    // looked for. 1 when a chunk was read (even cut short), 0 when there is
    // none. What could not be read is noted in `damage` when given.
    int ReadChunk(MidiChunkFile& file, MidiFileDamage* damage = nullptr);

    MidiChunkInfo m_chunk;  // the "MTrk" chunk the track was read from or written to
    MidiNode m_nNameNode = kNoNode;        // Track Name meta event seen while reading
    MidiNode m_nInstrumentNode = kNoNode;  // Instrument Name meta event seen while reading
    std::uint16_t m_wFlags = 0;
    std::int8_t m_nNumber = 0;  // 0 to 126 main table, negative the second table
    std::int32_t m_nDisplayNumber = 0;
    CHandleList m_objects;
    std::int32_t m_nLength = 0;  // end tick
    // Counted channel objects (bit c of the mask set while channel c has any).
    MidiChannelUse m_channelUse;
    // Route of each channel: port << 4 | channel of the document's channel table.
    std::array<std::uint16_t, 16> m_awRoutes{};
    // Voice keys: voice in the low byte (255 none), score instrument in the high.
    std::array<std::uint16_t, kMaxVoiceKeys> m_awVoiceKeys{};
    std::uint16_t m_nVoiceKeyCount = 0;
    // Score anchors (kept by the anchors themselves).
    std::uint16_t m_nAnchorCount = 0;
    // The track's keyboard in the piano roll (its keys and their items),
    // made by the views' keyboard when it is first drawn.
    mutable std::unique_ptr<MidiKeyboardState> m_keyboard;
    CScoreAnchor* m_pFirstAnchor = nullptr;
    CScoreAnchor* m_pFirstLeader = nullptr;
    std::array<CScoreAnchor*, 64> m_apPageHeads{};
    // The 16-bit ids of the track's anchors, which score records keep.
    AnchorIdTable m_anchorIds;

    // The event at a node, null when the node holds none.
    CMidiEvent* EventAt(MidiNode node) const;
    // CHandleList::Step over the track's events.
    CMidiEvent* StepEvent(MidiNode& pos, bool forward) const;

    // Absolute time of the last object; kNoTime when the track is empty.
    std::int32_t GetEndTime() const;
    // 1 + the lowest channel in use; 0 when none.
    int GetFirstChannel() const;

    // Channel counting (channels 0 to 15; others are ignored). The first
    // object of a channel settles its route and tells the transport; the
    // song's counters follow the track's.
    void AddChannelUse(std::uint8_t channel, bool flag);
    void ReleaseChannelUse(std::uint8_t channel, bool flag);
    std::int32_t CountChannelObjects(std::uint8_t channel, bool all) const;

    // Voice keys and colours; `mode` is the document's colour mode.
    std::uint8_t AddVoiceKey(std::uint8_t voice, std::uint8_t instrument, int mode);
    int GetVoiceSlotCount() const;
    std::uint32_t GetColor(int slot) const;
    // Index of the document's brush for a slot.
    int GetBrush(int slot) const;

    // Naming systems of a channel's instrument set; -1 for a channel above 15.
    // Throw std::invalid_argument when the port has no instrument set.
    int GetNameTable(std::uint8_t channel) const;
    int GetInstrumentNameTable(std::uint8_t channel) const;
    int GetDrumNameTable(std::uint8_t channel) const;
    // Equal for two channels exactly when their names come from the same kind
    // of naming system; 0 for a channel above 15.
    int GetKeyNamingStyle(std::uint8_t channel) const;
    // Program (-1: the channel's current one) or drum-key names.
    int GetProgramName(std::string& text, int capacity, std::uint8_t channel, int program) const;
    int GetDrumName(std::string& text, int capacity, std::uint8_t channel, int key) const;

    // The track's key: a Key Signature event at the tick (replacing one
    // there) within one undo group; the one in force at the tick (0 sharps,
    // major when none).
    void SetKeySignatureAt(std::int8_t sharps, bool minor, std::int32_t tick);
    void GetKeySignatureAt(std::int8_t* sharps, bool* minor, std::int32_t tick) const;

    // Settings kept as events. The name: a Track Name event at tick 0 (one
    // undo group; with `notify` the views, the console and a linked score
    // hear of it).
    void SetTrackName(const std::string& name, bool notify);
    bool HasLyrics() const;
    // The program of the first Program Change of the channel at or after the
    // tick, and the value of the last Control Change of the channel and
    // controller at or before it; 0 (`node` not written) for a channel the
    // track does not use, 0 with node 0 when there is none.
    std::uint8_t GetProgramAt(std::uint8_t channel, std::int32_t tick, MidiNode* node = nullptr) const;
    std::uint8_t GetControllerAt(std::uint8_t channel, std::uint8_t controller, std::int32_t tick,
                                 MidiNode* node = nullptr) const;
    // A Control Change or Program Change at the tick, replacing one of the same
    // setting there; the song grows to the tick. The node (0: none inserted).
    // The callers open the undo group.
    MidiNode InsertControlChange(std::uint8_t channel, std::int32_t tick, std::uint8_t controller, std::uint8_t value);
    MidiNode InsertProgramChange(std::uint8_t channel, std::int32_t tick, std::uint8_t program);
    // The channel's first program and, into `text` (at most capacity - 1
    // characters), its name: the Instrument Name event before the Program
    // Change when a Channel Prefix of the channel stands before that, else
    // the program's name. 0 and an empty text without a Program Change.
    std::uint8_t GetChannelInstrumentName(std::uint8_t channel, std::string* text, int capacity) const;
    // A program at tick 0 of a slot, preceded by its Channel Prefix and
    // Instrument Name events (a name given), as one undo group; false when
    // the Program Change could not be inserted.
    bool SetInstrument(std::uint8_t slot, const std::string* name, std::uint8_t program, bool notify);
    // Settles the slot's channel key when the slot is first used (the
    // document moves it off keys other tracks use and primes its entry).
    void AllocateChannelKey(std::uint8_t slot);
    void AllocateAllChannelKeys();

    // Score anchors (keys as CScoreAnchor describes them).
    // The key of the anchor at the node: 0 for node 0 or an object that is no
    // anchor, -1 for kEndNode.
    std::int32_t GetAnchorKey(MidiNode node) const;
    // The node of the anchor with the key; 0 when none or the ordinal is 0,
    // kEndNode for key -1.
    MidiNode FindAnchorByKey(std::int32_t key) const;
    // The node of the first anchor, in page walk order, whose key is at or
    // above the given one; 0 when none or the ordinal is 0, kEndNode for -1.
    MidiNode FindAnchorAtOrAfterKey(std::int32_t key) const;
    // The anchors of the key's page and system; 0 for key -1.
    int CountAnchorsAt(std::int32_t key) const;
    // The node of the anchor with this 16-bit id; 0 when the track has none.
    MidiNode FindAnchorById(std::uint16_t id) const;
    // The first anchor after the tick, else the last anchor; 0 without anchors.
    MidiNode FindAnchorAfter(std::int32_t tick) const;
    // Removes what the anchors between two nodes hold for a staff (every
    // staff when negative), and every time signature on the way; note-offs
    // of other anchors are re-sorted.
    void ClearBetween(MidiNode from, MidiNode to, int staff);
    // Finds the anchors of a place and their neighbours; with `remove` takes
    // them out (with what lies between them). Outputs may be null: the
    // nodes of the anchors before and after the place, and the tick of the
    // object after the place (the song length when none follows, 0 without
    // anchors).
    void RemoveAnchorsAt(std::uint8_t part, std::uint8_t page, std::uint8_t system, MidiNode* previous,
                         MidiNode* next, std::int32_t* tick, bool remove);

    // Draws the track's objects into the view in layers: the objects of the
    // view's channel (and, on its first channel, the score anchors) are
    // drawn again over the others. The item list, when given, starts with
    // the lane's note-drawing item. True.
    bool DrawObjects(MidiView& view, CCoordMap& dc, CMidItemList* items, TrackDrawing& drawing);
    // The track's header in the overview: its number and name in the
    // header column over the lane's height, and the header's item.
    void DrawOverviewHeader(MidiView& view, CCoordMap& dc, CMidItemList* items, const RECT& clip,
                            const FontDesc& font, const RECT& header) const;

    // Makes this new, empty track a copy of the source: its chunk, name and
    // instrument nodes, flags, length, channel routes and a copy of every
    // object (each insertion recorded for undo). The time selection
    // collapses and nothing stays selected.
    void CopyFrom(const CMidiTrack& source);
    // Hands every note of the track back to its record in the linked score
    // (MidiScoreRef.h) and refreshes the score's views; nothing when the
    // document renders no score.
    void WriteNotesToScore() const;

    // Curves of the controller panes (CurvePoints.h): a controller number
    // on a channel, kCurveTempo or kCurveVelocity.
    // Adds the curve's points to the sink in list order: tempo events (their
    // beats per minute), the rounded mean velocity of the note-ons of each
    // tick, or the controller's values on the channel.
    void GetCurvePoints(CGrCtPointSink& sink, std::uint8_t channel, int kind) const;
    // The events that make a tempo or controller curve (0 for the velocities).
    std::int32_t CountCurveEvents(std::uint8_t channel, int kind) const;
    // Takes those events off the track without telling the views. The ones
    // the undo list keeps go into `taken` (the others are freed); the number
    // taken.
    std::int32_t TakeCurveEvents(std::uint8_t channel, int kind, std::vector<CMidiEvent*>* taken);
    // One event per point: a tempo (the value in beats of the current meter)
    // into the song's track 0, else a Control Change on this track. The
    // events inserted go into `inserted`; the number of points.
    std::int32_t InsertCurvePoints(const CGrCtPointBuffer& buffer, std::uint8_t channel, int kind,
                                   std::vector<CMidiEvent*>* inserted, CMidiSong& song);
    // Replaces a tempo or controller curve by the buffer's points: one undo
    // group and one kHintCurveEdited from `source` (null: the buffer's pane).
    void ReplaceCurve(const CGrCtPointBuffer& buffer, std::uint8_t channel, int kind, CMidiSong& song,
                      CGrCtPane* source);
    // Moves the velocities of the note-ons of each tick that has a point so
    // that their rounded mean is the point's value, keeping their spread
    // where 1 to 127 allows it: one undo group and one kHintCurveEdited.
    void ApplyVelocityCurve(const CGrCtPointBuffer& buffer, CGrCtPane* source);

    // Moves the object at the node to its place in time order; true when it
    // moved. The move is recorded for undo unless `record` is false.
    bool ResortObject(MidiNode node, bool record = true);

    // Overlapping notes: two notes of one key and channel where one starts
    // before the other has ended. Only while the document keeps linked
    // notes can a track hold them; otherwise edits resolve them.
    // Whether the track holds any (always false while notes are not kept linked).
    bool HasOverlappingNotes() const;
    // Resolves one overlap of the other note (`other`, a note-on) with the
    // note being resolved (`note`, a note-on), changing only the other one:
    // cut short, started later, split around the note or removed. True when
    // something changed.
    bool MergeNotePair(CMidiEvent* other, CMidiEvent* note);
    // Resolves the note whose note-on is at the node against every note of
    // its key and channel that overlaps it; the view, when given, repaints
    // what changed. 0 nothing changed, kHintEventChanged notes changed,
    // kHintEventRemoved the note itself was removed (unpaired or empty).
    // A caller that knows no note of the track is longer than `longest`
    // ticks (LongestNote) lets the walk stop that far after the note's
    // start: no note sounding across its start reaches further.
    std::int32_t ResolveNoteOverlaps(MidiNode node, MidiView* view, std::int32_t longest = kNoLongest);
    static constexpr std::int32_t kNoLongest = -1;
    // The length of the track's longest note, in ticks; 0 without notes.
    std::int32_t LongestNote() const;
    // Resolves every note of the track, head to tail. True.
    bool ResolveAllOverlaps(MidiView* view);
    // Sets or clears the selected flag; the previous state.
    bool SetSelected(bool on);
    // The track's label (flags kLabelWord, kLabelNumber, kLabelName), at most
    // capacity - 1 characters; its length.
    int FormatTrackName(std::string& text, std::uint16_t capacity, int flags) const;

protected:
    // Tracks are not copied.
    CMidiObject* NewCopy() const override { return nullptr; }

private:
    bool InstrumentSetOf(std::uint8_t channel, MidiInstrumentSet& set) const;
    int NameOf(std::string& text, int capacity, std::uint8_t channel, int program, bool drums) const;
};

// The current song's track with this number; throws std::invalid_argument
// when the song has none.
CMidiTrack& SongTrack(int index);

}  // namespace lyr
