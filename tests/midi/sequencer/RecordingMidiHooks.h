/*
 * Answers the sequencer's queries from public fields that a test sets beforehand, and appends its
 * calls to vectors that the test reads afterwards. Setters such as SetTimeRange write the same
 * fields their getters read, so a later query sees what the sequencer stored. Undo takes one of
 * three paths, chosen by m_bRecording and m_pUndoList: no record, the base class recording into
 * real lists, or the plain vectors kept here. Objects those vectors must keep alive are listed in
 * m_owned and freed with the document.
 */
#pragma once
// A current MIDI document for the tests: a song of registered tracks, a
// selection list, a time range, song length and channel counters, a small
// undo list, and a record of every call the sequencer made into it.

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "midi/sequencer/HandleList.h"
#include "midi/sequencer/MidiChannelUse.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/MidUndoList.h"

namespace lyr::test {

class RecordingMidiHooks : public MidiSequencerHooks {
public:
    struct HintCall {
        int code;
        MidiView* source;
        MidiHint hint;
    };
    struct LengthCall {
        std::int32_t tick;
        bool updateMeasures;
        bool notify;
    };
    struct TransportCall {
        int code;
        int kind;
        std::int32_t value;
    };

    // Frees undo clones and removed objects. One that has found another owner must be taken out
    // with Disown first, or it would be freed here as well.
    ~RecordingMidiHooks() override {
        for (CMidiObject* object : m_owned) object->FreeStorage();
    }

    // Document and song.
    bool m_bDocument = true;
    // Keyed by the index GetTrack receives. The tracks belong to the test; nothing here frees
    // them.
    std::map<int, CMidiTrack*> m_tracks;
    CHandleList m_selection;
    MidiChannelUse m_songChannels;
    std::int32_t m_nSongLength = 0;
    std::int32_t m_nRangeStart = 0;
    std::int32_t m_nRangeEnd = 0;
    // Both ends start at the largest 32-bit value and stay there until SetPlayRange or the test
    // stores others.
    std::int32_t m_nPlayStart = 2147483647;
    std::int32_t m_nPlayEnd = 2147483647;
    std::int32_t m_nSnap = 0;
    std::int32_t m_nGrid = 0;  // snap grid (0: none), counted from tick 0
    bool m_bSuspended = false;
    MidiTimeBase m_timeBase;
    int m_nTempoChanges = 0;
    CMeasureTable* m_pMeasures = nullptr;
    int m_nTimeFormat = 2;
    int m_nVelocityFormat = 0;
    int m_nRebuilds = 0;
    std::size_t m_nHintsBeforeRebuild = 0;  // hints sent before the last rebuild

    // Colours and names.
    bool m_bLinked = false;
    int m_nColorMode = 3;
    int m_nColorSlots = 16;
    bool m_bVoicesDiffer = false;
    std::uint8_t m_bySingleVoice = 255;
    std::map<int, MidiChannelEntry> m_channelEntries;  // by channel key
    std::map<int, int> m_setCounts;                    // by port (default 1)
    std::map<std::pair<int, int>, MidiInstrumentSet> m_sets;
    std::map<int, MidiNamingSystem> m_systems;

    // Undo: off until a test switches it on.
    bool m_bRecording = false;
    // Runs parallel to m_undoKinds: entry i of one belongs to entry i of the other, so they must
    // grow and shrink together.
    std::vector<MidiUndoRecord> m_undo;
    std::vector<MidiUndoKind> m_undoKinds;
    std::vector<CMidiObject*> m_owned;  // what the undo list holds
    // The document's real lists (null: the recording above is used).
    CMidUndoList* m_pUndoList = nullptr;
    CMidUndoList* m_pRedoList = nullptr;
    std::vector<int> m_renamedTracks;

    // Calls.
    std::vector<HintCall> m_hints;
    std::vector<LengthCall> m_lengths;
    std::vector<TransportCall> m_transport;
    std::vector<int> m_allocatedKeys;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_timerMessages;
    std::vector<std::pair<std::int32_t, std::int32_t>> m_songRanges;
    std::vector<MidiViewItem*> m_releasedItems;
    int m_nModified = 0;
    int m_nUnselectAll = 0;

    std::vector<int> HintCodes() const {
        std::vector<int> codes;
        for (const HintCall& call : m_hints) codes.push_back(call.code);
        return codes;
    }
    // List an object only once, because the destructor frees every entry.
    void Own(CMidiObject* object) { m_owned.push_back(object); }
    // Gives the object back to the caller without freeing it; a pointer that is not listed changes
    // nothing.
    void Disown(CMidiObject* object) { std::erase(m_owned, object); }

    bool HasDocument() override { return m_bDocument; }
    // Uses find rather than operator[], so asking for an unregistered index yields null without
    // adding an empty entry to the map.
    CMidiTrack* GetTrack(int index) override {
        const auto found = m_tracks.find(index);
        return found == m_tracks.end() ? nullptr : found->second;
    }
    CHandleList* SelectionList() override { return m_bDocument ? &m_selection : nullptr; }
    // The events are gathered before the first one is deselected, because SetSelected may change
    // the very list being walked. The selection is expected to hold CMidiEvent objects only.
    void UnselectAll() override {
        ++m_nUnselectAll;
        std::vector<CMidiEvent*> selected;
        MidiNode pos = m_selection.Head();
        while (CMidiObject* object = m_selection.Step(pos, true)) selected.push_back(dynamic_cast<CMidiEvent*>(object));
        for (CMidiEvent* event : selected) event->SetSelected(false, true, nullptr);
    }
    MidiChannelUse* SongChannelUse() override { return &m_songChannels; }
    std::int32_t GetSongLength() override { return m_nSongLength; }
    // Logs the call and stores the length; the two flags are only noted, not acted on.
    // StoreSongLength changes the same field without a log entry, so a test can tell which of the
    // two was used.
    void SetSongLength(std::int32_t tick, bool updateMeasures, bool notify) override {
        m_lengths.push_back({tick, updateMeasures, notify});
        m_nSongLength = tick;
    }
    void StoreSongLength(std::int32_t tick) override { m_nSongLength = tick; }
    CMeasureTable* MeasureTable() override { return m_pMeasures; }
    int TimeFormat() override { return m_nTimeFormat; }
    int VelocityFormat() override { return m_nVelocityFormat; }
    void TimerMidiMessage(std::uint32_t message, std::uint32_t argument) override {
        m_timerMessages.emplace_back(message, argument);
    }
    // Noting the hint count fixes the order between two separate records: with 3 hints before the
    // rebuild and 2 after it, this stays 3 while m_hints grows to 5.
    void RebuildMeasures() override {
        ++m_nRebuilds;
        m_nHintsBeforeRebuild = m_hints.size();
    }
    // Asking for the list has a side effect: the redo list is emptied, since steps undone earlier
    // no longer fit once something new is recorded. With recording off or no real list installed,
    // the redo list is left alone.
    CMidUndoList* DocumentUndoList() override {
        if (!m_bRecording || !m_pUndoList) return nullptr;
        if (m_pRedoList) m_pRedoList->Clear();
        return m_pUndoList;
    }
    void TrackNameChanged(int track) override { m_renamedTracks.push_back(track); }
    void GetTimeRange(std::int32_t& start, std::int32_t& end) override {
        start = m_nRangeStart;
        end = m_nRangeEnd;
    }
    void SetTimeRange(std::int32_t start, std::int32_t end) override {
        m_nRangeStart = start;
        m_nRangeEnd = end;
    }
    void GetPlayRange(std::int32_t& start, std::int32_t& end) override {
        start = m_nPlayStart;
        end = m_nPlayEnd;
    }
    void SetPlayRange(std::int32_t start, std::int32_t end) override {
        m_nPlayStart = start;
        m_nPlayEnd = end;
    }
    // Only logged; the time range that GetTimeRange returns does not change.
    void SongSelectRange(std::int32_t start, std::int32_t end) override { m_songRanges.emplace_back(start, end); }
    // Rounds to the nearest grid line, halves upward: with a grid of 96, tick 47 gives 95 / 96 = 0
    // and so 0, while tick 48 gives 96 / 96 = 1 and so 96. A grid of 0 must skip the division.
    std::int32_t SnapToMeasureGrid(std::int32_t tick) override {
        return m_nGrid ? (tick + m_nGrid / 2) / m_nGrid * m_nGrid : tick;
    }
    bool NotificationsSuspended() override { return m_bSuspended; }
    std::int32_t GetSnap() override { return m_nSnap; }
    void SetSnap(std::int32_t ticks) override { m_nSnap = ticks; }
    MidiTimeBase* TimeBase() override { return m_bDocument ? &m_timeBase : nullptr; }
    void TempoOrMeterChanged() override { ++m_nTempoChanges; }
    void SetModifiedFlag() override { ++m_nModified; }
    // The hint is stored by value, so a test can still inspect it after the caller's own has gone.
    void UpdateViews(int hint, MidiView* source, const MidiHint& update) override {
        m_hints.push_back({hint, source, update});
    }
    void ReleaseViewItem(MidiViewItem* item) override { m_releasedItems.push_back(item); }

    // Must be called before the object is altered, since a clone taken later would hold the new
    // state. Null tells the caller that nothing was recorded.
    CMidiObject* RecordUndo(MidiUndoKind kind, CMidiObject& object) override {
        if (!m_bRecording) return nullptr;
        // A real list installed: record as the document does.
        if (m_pUndoList) return MidiSequencerHooks::RecordUndo(kind, object);
        MidiUndoRecord record;
        record.m_nTrack = object.GetTrackIndex();
        record.m_nNode = object.GetNode(0);
        record.m_nPrevNode = object.GetPrevNode();
        // The clone keeps the old values while the original goes on living in its track. No track
        // holds the clone, so it is owned here.
        if (kind == MidiUndoKind::Change || kind == MidiUndoKind::Copy) {
            record.m_pObject = object.Clone();
            Own(record.m_pObject);
        } else {
            record.m_pObject = &object;
            // A removed object leaves its track and needs a new owner. For the remaining kinds the
            // object stays where it is, and owning it too would free it twice.
            if (kind == MidiUndoKind::Removal) Own(&object);
        }
        m_undo.push_back(record);
        m_undoKinds.push_back(kind);
        return &object;
    }

    void NotifyTransport(int code, int kind, std::int32_t value) override { m_transport.push_back({code, kind, value}); }
    void AllocateChannelKey(CMidiTrack& /*track*/, int channel) override { m_allocatedKeys.push_back(channel); }

    bool IsLinkedToScore() override { return m_bLinked; }
    int ColorMode() override { return m_nColorMode; }
    int ColorSlotCount() override { return m_nColorSlots; }
    // Carries the instrument in the low bits, so a test can see which one was asked for:
    // instrument 5 gives 0xAB0005.
    std::uint32_t PartColor(int instrument) override { return 0xAB0000u + static_cast<std::uint32_t>(instrument); }
    // The voice is written even when the result is true.
    bool StaffVoicesDiffer(const CMidiTrack& /*track*/, std::uint8_t& singleVoice) override {
        singleVoice = m_bySingleVoice;
        return m_bVoicesDiffer;
    }
    // Velocities written back to the score, as "key:velocity"; console row refreshes.
    std::vector<std::string> m_scoreVelocities;
    std::vector<std::array<int, 3>> m_consoleRows;
    // A note of pitch 60 and velocity 100 is logged as "60:100".
    void WriteNoteVelocityToScore(const CMidiEvent& note) override {
        m_scoreVelocities.push_back(std::to_string(note.GetPitch()) + ":" + std::to_string(note.GetVelocity()));
    }
    void ConsoleUpdateRows(int key, int firstColumn, int lastColumn) override {
        m_consoleRows.push_back({key, firstColumn, lastColumn});
    }

    MidiChannelEntry GetChannelEntry(std::uint16_t key) override {
        const auto found = m_channelEntries.find(key);
        return found == m_channelEntries.end() ? MidiChannelEntry{} : found->second;
    }
    // A port without an entry counts as having one set, whereas the neighbouring lookups fall back
    // to a default-constructed value.
    int GetInstrumentSetCount(int port) override {
        const auto found = m_setCounts.find(port);
        return found == m_setCounts.end() ? 1 : found->second;
    }
    MidiInstrumentSet GetInstrumentSet(int port, int set) override {
        const auto found = m_sets.find({port, set});
        return found == m_sets.end() ? MidiInstrumentSet{} : found->second;
    }
    MidiNamingSystem GetNamingSystem(int system) override {
        const auto found = m_systems.find(system);
        return found == m_systems.end() ? MidiNamingSystem{} : found->second;
    }
    // Builds the text from its arguments and ignores both m_systems and the capacity. System 2 and
    // program 5 give "system 2 program 5" and a return value of 18.
    int GetInstrumentNameText(std::string& text, int /*capacity*/, int system, int program) override {
        text = "system " + std::to_string(system) + " program " + std::to_string(program);
        return static_cast<int>(text.size());
    }
};

}  // namespace lyr::test
