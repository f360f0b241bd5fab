/*
 * Holds the process-wide table that ties scores to their MIDI documents, together with the current
 * document. Creation gets a document from the installed factory, stores it under the score's
 * header and makes it current; later lookups scan the table by header and make what they find
 * current too. Closing, detaching and forgetting take entries out and close the gap, so the used
 * entries stay at the front in the order they were linked. A document created without a score
 * stays out of the table and is reached through the current pointer.
 */
#include "midi/playback/link/MidiLinkTable.h"

#include <array>

#include "midi/playback/link/LinkedDocFactory.h"
#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {
namespace {

struct MidiLinkEntry {
    ScoreHeader key;
    ScoreData data;
    LinkedMidiDoc* doc = nullptr;
};

// Entries 0 to count - 1 are in use and the rest are blank; current may point to a document
// outside the table.
struct MidiLinkState {
    std::array<MidiLinkEntry, kMaxMidiLinks> entries;
    int count = 0;
    LinkedMidiDoc* current = nullptr;
};

MidiLinkState& LinkState() {
    static MidiLinkState state;
    return state;
}

void MakeLinkCurrent(LinkedMidiDoc* doc) {
    LinkState().current = doc;
    doc->MakeCurrent();
}

}  // namespace

HookSlot<LinkedDocFactory>& LinkedDocFactorySlot() {
    static LinkedDocFactory none;
    static HookSlot<LinkedDocFactory> slot(&none);
    return slot;
}

LinkedMidiDoc* MidiLink_Find(ScoreHeader header, ScoreData data) {
    MidiLinkState& state = LinkState();
    if (IsScoreLinkLocked() || !header) return nullptr;
    for (int i = 0; i < state.count; ++i) {
        MidiLinkEntry& entry = state.entries[static_cast<std::size_t>(i)];
        if (entry.key != header) continue;
        MakeLinkCurrent(entry.doc);
        // Null data keeps the earlier binding in both the entry and the document.
        if (data) {
            entry.data = data;
            entry.doc->SetLinkedScore(header, data);
        }
        return entry.doc;
    }
    return nullptr;
}

int MidiLink_Create(ScoreHeader header, ScoreData data) {
    MidiLinkState& state = LinkState();
    const bool linked = header && data;
    // The Find in this test has side effects: a header already linked is refused, yet its document
    // becomes current and takes the new data.
    if (linked && (IsScoreLinkLocked() || MidiLink_Find(header, data) || state.count >= kMaxMidiLinks)) return 0;
    if (!linked) {
        // With just one of the two given, the pair is blanked and the document is made unlinked.
        header = {};
        data = {};
    }
    LinkedMidiDoc* doc = LinkedDocFactorySlot().Get()->Make(header, data);
    if (doc == nullptr) return 0;
    if (linked) state.entries[static_cast<std::size_t>(state.count++)] = {header, data, doc};
    MakeLinkCurrent(doc);
    doc->SendTimeBase();
    doc->LowerBusy();
    return 1;
}

LinkedMidiDoc* MidiLink_FindOrCreate(ScoreHeader header, ScoreData data) {
    if (LinkedMidiDoc* doc = MidiLink_Find(header, data)) return doc;
    if (!header || !data || !MidiLink_Create(header, data)) return nullptr;
    return MidiLink_Find(header, data);
}

int MidiLink_CloseScore(ScoreHeader header) {
    MidiLinkState& state = LinkState();
    if (!header) return 0;
    for (int i = 0; i < state.count; ++i) {
        if (state.entries[static_cast<std::size_t>(i)].key != header) continue;
        LinkedMidiDoc* doc = state.entries[static_cast<std::size_t>(i)].doc;
        // Out of the table first: the later links move down one place.
        for (int j = i + 1; j < state.count; ++j)
            state.entries[static_cast<std::size_t>(j - 1)] = state.entries[static_cast<std::size_t>(j)];
        // With three links and the first closed, places 1 and 2 have moved to 0 and 1; place 2 is
        // blanked and count becomes 2.
        state.entries[static_cast<std::size_t>(--state.count)] = {};
        // Cleared before the document is deleted, so the table's pointer does not outlive it.
        if (state.current == doc) state.current = nullptr;
        doc->SetLinkedScore({}, {});
        doc->CloseAndDelete();
        return 1;
    }
    return 0;
}

void MidiLink_CloseAll() {
    // Working from the end avoids shifting. The loop ends because Create stores no entry with a
    // null key, which CloseScore would refuse without lowering count.
    MidiLinkState& state = LinkState();
    while (state.count > 0) MidiLink_CloseScore(state.entries[static_cast<std::size_t>(state.count - 1)].key);
}

LinkedMidiDoc* MidiLink_Current() { return LinkState().current; }

// Stores the pointer alone, without calling the document's MakeCurrent as MakeLinkCurrent does.
void MidiLink_SetCurrent(LinkedMidiDoc* doc) { LinkState().current = doc; }

void MidiLink_Forget(LinkedMidiDoc* doc) {
    MidiLinkState& state = LinkState();
    if (state.current == doc) state.current = nullptr;
    // A linked document closed by other means leaves the table with it.
    int kept = 0;
    // Kept entries are packed forward in order: if the second of three goes, the third moves to
    // place 1 and kept ends at 2.
    for (int i = 0; i < state.count; ++i) {
        MidiLinkEntry& entry = state.entries[static_cast<std::size_t>(i)];
        if (entry.doc == doc) continue;
        state.entries[static_cast<std::size_t>(kept++)] = entry;
    }
    for (int i = kept; i < state.count; ++i) state.entries[static_cast<std::size_t>(i)] = {};
    state.count = kept;
}

void MidiLink_SetLock(bool locked) { SetScoreLinkLock(!locked); }

bool MidiLink_IsLocked() { return IsScoreLinkLocked(); }

int MidiLink_Count() { return LinkState().count; }

}  // namespace lyr

namespace lyr {

LinkedMidiDoc* MidiLink_GetDoc(ScoreHeader header, ScoreData data) { return MidiLink_Find(header, data); }

int MidiLink_CountUnlinked() {
    const MidiLinkState& state = LinkState();
    int count = 0;
    for (int i = 0; i < state.count; ++i) {
        const MidiLinkEntry& entry = state.entries[static_cast<std::size_t>(i)];
        if (!entry.key && !entry.data) ++count;
    }
    return count;
}

ScoreData MidiLink_GetScoreData(ScoreHeader header) {
    const MidiLinkState& state = LinkState();
    // A null header ends the loop at once and gives the empty result.
    for (int i = 0; header && i < state.count; ++i) {
        const MidiLinkEntry& entry = state.entries[static_cast<std::size_t>(i)];
        if (entry.key == header) return entry.data;
    }
    return {};
}

int MidiLink_Detach(ScoreHeader header) {
    MidiLinkState& state = LinkState();
    for (int i = 0; header && i < state.count; ++i) {
        if (state.entries[static_cast<std::size_t>(i)].key != header) continue;
        LinkedMidiDoc* doc = state.entries[static_cast<std::size_t>(i)].doc;
        for (int j = i + 1; j < state.count; ++j)
            state.entries[static_cast<std::size_t>(j - 1)] = state.entries[static_cast<std::size_t>(j)];
        state.entries[static_cast<std::size_t>(--state.count)] = {};
        // Nothing here closes the document or clears its linked score, as CloseScore does; being
        // current keeps it reachable.
        MakeLinkCurrent(doc);
        return 1;
    }
    return 0;
}

int MidiLink_SetModifiedFlag(ScoreHeader header, ScoreData data, bool modified) {
    // Refuses null data, which the lookup would accept.
    if (!header || !data) return 0;
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    if (!doc) return 0;
    doc->MarkModified(modified);
    return 1;
}

int MidiLink_Rebuild(ScoreHeader header, ScoreData data) {
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    if (!doc) return 0;
    const MidiBusyScope busy(*doc);
    if (!doc->MeasureRebuildSuppressed()) MidiLink_ApplyScoreMarks(*doc);
    return 1;
}

void MidiLink_ApplyScoreMarks(LinkedMidiDoc& doc) {
    // Without a measure table there is nothing to mark, and the call does nothing.
    if (CMeasureTable* measures = doc.Sequencer().MeasureTable()) doc.Song().ApplyScoreMarks(*measures);
}

int MidiLink_EnableMeasureRebuild(ScoreHeader header, ScoreData data, int on) {
    // The stored flag is the reverse of on: 0 gives suppressed true, while 1 or 5 gives false.
    if (LinkedMidiDoc* doc = MidiLink_Find(header, data)) doc->SetMeasureRebuildSuppressed(on == 0);
    return on;
}

}  // namespace lyr
