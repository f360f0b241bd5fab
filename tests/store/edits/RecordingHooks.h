/*
 * Two fakes stand in for the playback and layout interfaces, and a scope object registers both
 * with the store and takes them out again. Calls are appended to public vectors in the order they
 * come, and a test reads those vectors directly. Some methods also answer the store, with anchor
 * ids, remembered times or fixed numbers that a test can predict. Nothing here clears the vectors,
 * so a test that wants just the later calls clears them itself.
 */
#pragma once
// Recording fakes of the score playback and notation layout hooks: they
// count the calls the store makes and keep the anchor events it asks for,
// so tests can check that none is left without its barline.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "store/hooks/StoreHooks.h"

namespace lyr::test {

class RecordingMidi : public ScoreMidiHooks {
public:
    // Returns the state before the call, so a caller can switch sync off and later put back what
    // it found. SyncOn then shows whether that happened.
    int EnableSync(int on) override {
        const int previous = m_sync;
        m_sync = on;
        syncChanges.push_back(on);
        return previous;
    }
    void RenderStaffFrom(ScoreData, int, int offset) override { renderedFrom.push_back(offset); }
    // Ids count up from 500 and an id is not handed out again after its removal: the first call
    // returns 500, the next 501. An id stays in live until RemoveAnchor takes it out.
    std::uint16_t AddEvent(const MidiAnchorRequest& request) override {
        const std::uint16_t id = m_nextId++;
        live.insert(id);
        added.push_back(request);
        return id;
    }
    void RebuildLink(ScoreHeader, ScoreData) override { ++rebuilds; }
    void Rebuild(ScoreData, int, int scope) override { rebuildScopes.push_back(scope); }
    void RenderStaff(ScoreData, int, int staff, int, int, int) override { renderedStaves.push_back(staff); }
    void UpdateSpan(ScoreData, const MidiSpanRequest& span) override { spans.push_back(span); }
    void SetNoteFlags(const MidiAnchorRequest& request, std::uint16_t id) override {
        flagged.push_back({request, id});
    }
    // The id is noted even when it is unknown, but the result is 1 only if it was still live.
    // Removing 500 twice gives 1, then 0, with two entries in removed.
    int RemoveAnchor(ScoreHeader, ScoreData, int, int, std::uint16_t id, int) override {
        removed.push_back(id);
        return live.erase(id) > 0 ? 1 : 0;
    }
    // Tests fill times beforehand; an id without an entry gives -1.
    std::int32_t AnchorTime(ScoreHeader, ScoreData, int, int, std::uint16_t id) override {
        const auto it = times.find(id);
        return it == times.end() ? -1 : it->second;
    }
    // The five option values differ from one another, so a test can tell which option ended up in
    // a request.
    int SlurOption() override { return 77; }
    int TenutoOption() override { return 61; }
    int StaccatoOption() override { return 62; }
    int FermataOption() override { return 63; }
    int AccentOption() override { return 64; }
    int DynamicVelocity(int level) override { return 10 * level; }
    std::int32_t TempoValue(int code) override { return 100 + code; }
    // Replaces the earlier list instead of adding to it. The elements are copied because a span
    // does not own them.
    void RekeyControllerMeasures(ScoreData, std::span<const MeasureRenumber> changes) override {
        rekeyed.assign(changes.begin(), changes.end());
    }

    bool SyncOn() const { return m_sync != 0; }

    struct Flagged {
        MidiAnchorRequest request;
        std::uint16_t id;
    };
    std::set<std::uint16_t> live;
    std::vector<MidiAnchorRequest> added;
    std::vector<std::uint16_t> removed;
    std::vector<Flagged> flagged;
    std::vector<int> renderedFrom;
    std::vector<int> renderedStaves;
    std::vector<MidiSpanRequest> spans;
    std::vector<int> syncChanges;
    std::vector<int> rebuildScopes;
    std::vector<MeasureRenumber> rekeyed;
    std::map<std::uint16_t, std::int32_t> times;
    int rebuilds = 0;

private:
    int m_sync = 1;
    std::uint16_t m_nextId = 500;
};

class RecordingLayout : public NotationLayoutHooks {
public:
    struct Call {
        int offset;
        int x;
    };
    struct Tie {
        int start;
        int end;
        int startX;
        int startY;
        int endX;
        int endY;
        int sameStaff;
    };
    void LayoutClef(ScoreData, int offset, int x, int) override { clefs.push_back({offset, x}); }
    void LayoutKeySignature(ScoreData, int offset, int x, int) override { keys.push_back({offset, x}); }
    void LayoutTimeSignature(ScoreData, int offset, int x, int) override { times.push_back({offset, x}); }
    // Both vectors grow together, so chords[i] and chordModes[i] belong to the same call.
    void LayoutChord(ScoreData, int offset, int mode) override {
        chords.push_back(offset);
        chordModes.push_back(mode);
    }
    void ShapeTieBetween(ScoreData, int start, int end, int sx, int sy, int ex, int ey, int same) override {
        ties.push_back({start, end, sx, sy, ex, ey, same});
    }
    void FixLyricHyphens(ScoreData, int row) override { lyricRows.push_back(row); }
    bool ViewEditOptionOn() override { return viewEditOption; }
    int RepairTieAcrossSystems(ScoreData, int tieId) override {
        repairedTies.push_back(tieId);
        return 1;
    }

    std::vector<Call> clefs;
    std::vector<Call> keys;
    std::vector<Call> times;
    std::vector<int> chords;
    std::vector<int> chordModes;
    std::vector<Tie> ties;
    std::vector<int> lyricRows;
    std::vector<int> repairedTies;
    bool viewEditOption = false;
};

// Installs the fakes for the lifetime of a test.
class RecordingHooksScope {
public:
    RecordingHooksScope() {
        SetScoreMidiHooks(&midi);
        SetNotationLayoutHooks(&layout);
    }
    // Runs before the members are destroyed, so the store's hook pointers are cleared while the
    // fakes still exist. It sets null, not the hooks installed before, so scopes must not be
    // nested.
    ~RecordingHooksScope() {
        SetScoreMidiHooks(nullptr);
        SetNotationLayoutHooks(nullptr);
    }
    RecordingHooksScope(const RecordingHooksScope&) = delete;
    RecordingHooksScope& operator=(const RecordingHooksScope&) = delete;

    RecordingMidi midi;
    RecordingLayout layout;
};

}  // namespace lyr::test
