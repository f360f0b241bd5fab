/*
 * Checks ties staff by staff and adjusts accidentals on tied notes. Each function puts its row
 * back through a RowKeeper, so callers keep their position even though the walks move it. Chains
 * are tested by letting the removal routines run and then reading the stem's tie mark again: a
 * mark that is still there means the tie stood.
 */
#include "notation/edit/operations/ScoreTies.h"

#include <algorithm>
#include <array>
#include <vector>

#include "model/elements/ChordElements.h"
#include "model/elements/RowKeeper.h"
#include "model/score/EMFScore.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/layout/RowTies.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

constexpr int kVoices = 4;
constexpr int kContinuesTie = 0x08;      // note byte 11
constexpr int kAccidentalCarries = 0x80;  // note byte 11
constexpr int kAccidentalBits = 0xFC;     // note byte 12

// The smaller non-zero reach of two.
int Nearer(int a, int b) { return a == 0 ? b : b == 0 ? a : std::min(a, b); }

int TieMarkOf(CEMFScore& score, int row, int stem) { return GetField(RowRecord(score, row, stem), rec::stem::kTieMark); }

}  // namespace

int ValidateTiesInLevel(CEMFScore& score, int level) {
    // Levels other than these four are refused with 0 before the row is moved.
    if (level != kWalkScore && level != kWalkPart && level != kWalkPage && level != kWalkSystem) return 0;
    const RowKeeper keep(&score, 0);
    WalkStaves(score, 0, level, false, [&] { RemoveRowTieChains(score, 0); });
    return 1;
}

int MinTieReachInSystem(CEMFScore& score, int row) {
    const RowKeeper keep(&score, row);
    // Zero means that no reach has been found yet, and Nearer ignores zeros on either side: staves
    // answering 0, 12 and 7 give 7. The result is 0 when no staff has one.
    int smallest = 0;
    WalkStaves(score, row, kWalkSystem, false, [&] { smallest = Nearer(smallest, MinTieReach(score, row)); });
    return smallest;
}

int MinTieReachInPage(CEMFScore& score, int row) {
    const RowKeeper keep(&score, row);
    int smallest = 0;
    WalkStaves(score, row, kWalkPage, false, [&] { smallest = Nearer(smallest, MinTieReach(score, row)); });
    return smallest;
}

// Finds the neighbouring systems that the ties of one staff run into. The two outputs are set to
// -1 first, so they are defined even when the seek fails, and either pointer may be null. A
// position is written only if the tie at that edge survives RemoveTieChain and the neighbouring
// staff is found.
int TiesAcrossSystems(CEMFScore& score, int row, std::uint32_t packed, std::int32_t* previous, std::int32_t* next) {
    if (previous) *previous = -1;
    if (next) *next = -1;
    const RowKeeper keep(&score, row);
    if (!score.SeekPacked(packed, row)) return 0;
    // For each voice: -1 before its first stem, then the mark of its latest stem, 1 for a tie
    // start, 2 for a tie end and 0 for neither.
    std::array<int, kVoices> state{-1, -1, -1, -1};
    std::array<int, kVoices> lastStem{-1, -1, -1, -1};
    int flag = 0;
    // The stems are collected first, so the walk over the stream is finished before RemoveTieChain
    // works on the staff.
    std::vector<int> stems;
    const StaffStreamView view = RowStream(score, row);
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
        if (view.TypeAt(at) == kTypeStem) stems.push_back(at);
    }
    for (const int at : stems) {
        const int mark = TieMarkOf(score, row, at);
        const int e = mark == kTieStartMark ? 1 : mark == kTieEndMark ? 2 : 0;
        const int voice = StemVoice(RowRecord(score, row, at));
        const bool unseen = voice < kVoices && state[static_cast<std::size_t>(voice)] < 0;
        bool counts = true;
        if (unseen && e == 2) {
            // A tie ending at a voice's first stem comes from the system before.
            CStemElement(&score, row, at).RemoveTieChain();
            // The mark is read again because RemoveTieChain may have cleared it; only a mark that
            // is left points to the system before.
            if (TieMarkOf(score, row, at) == kTieEndMark) {
                std::uint32_t found = 0;
                if (previous && score.PrevSystemStaffPos(packed, &found, 1, -1)) *previous = static_cast<std::int32_t>(found);
            } else {
                counts = false;
            }
        }
        if (counts) flag = 1;
        if (voice < kVoices) {
            state[static_cast<std::size_t>(voice)] = e;
            lastStem[static_cast<std::size_t>(voice)] = at;
        }
    }
    for (int voice = 0; voice < kVoices; ++voice) {
        // Only a voice whose last stem starts a tie can reach the next system; a start followed by
        // another stem of the voice was overwritten above.
        if (state[static_cast<std::size_t>(voice)] != 1) continue;
        // A tie starting at the voice's last stem runs on into the next system.
        const int at = lastStem[static_cast<std::size_t>(voice)];
        CStemElement(&score, row, at).RemoveTieChain();
        if (TieMarkOf(score, row, at) == kTieStartMark) {
            std::uint32_t found = 0;
            if (next && score.NextSystemStaffPos(packed, &found, 1, -1)) *next = static_cast<std::int32_t>(found);
            flag = 1;
        }
        break;
    }
    return flag;
}

// Per staff, the table remembers for each note step the accidental that a tied note hands on and
// the measure it stood in. With show 1 a continuing note in a later measure gets that accidental;
// with show 0 it loses its own if that is the same. Any other value of show leaves the notes as
// they are.
int SetTiedAccidentals(CEMFScore& score, int row, int show) {
    const RowKeeper keep(&score, row);
    WalkStaves(score, row, kWalkPart, false, [&] {
        struct Entry {
            bool set = false;
            int measure = 0;
            int code = 0;
        };
        std::array<Entry, 256> table{};
        int measure = 0;
        const StaffStreamView view = RowStream(score, row);
        for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
            const int type = view.TypeAt(at);
            // Barlines and the record that ends the staff move the measure count on; the numbers
            // serve only to tell measures apart within this staff.
            if (type == kTypeBarl || type == kTypeSend) ++measure;
            if (type != kTypeNote) continue;
            const RecordSpan note = RowRecord(score, row, at);
            Entry& entry = table[static_cast<std::size_t>(NoteStep(note) & 0xFF)];
            const int ties = GetField(note, rec::note::kTies);
            const int accidental = GetField(note, rec::note::kAccidental);
            if (ties & kContinuesTie) {
                // Within one measure the first note's accidental still holds, so a continuing note
                // there is not touched.
                if (entry.set && entry.measure != measure) {
                    if (show == 1) {
                        // The mask replaces the accidental bits and leaves the two lowest bits of
                        // the byte alone.
                        SetField(note, rec::note::kAccidental, (accidental & ~kAccidentalBits) | entry.code);
                    } else if (show == 0 && (accidental & kAccidentalBits) == entry.code) {
                        SetField(note, rec::note::kAccidental, accidental & ~kAccidentalBits);
                    }
                }
                // The entry is used up by the note that continues the tie, so a later note on the
                // same step does not inherit from it.
                entry = Entry{};
            }
            if (ties & kAccidentalCarries) {
                // The field is read again because the step above may have rewritten it. With show
                // 1, a middle note of a tie over three measures thus hands on the accidental it
                // has just received.
                entry = Entry{true, measure, GetField(note, rec::note::kAccidental) & kAccidentalBits};
            }
        }
    });
    return 1;
}

}  // namespace lyr
