#pragma once
// Carrying clefs, key and time signatures from system to system of cursor
// row 0's score part: every system starts with the clef and key in force
// (and the time signature when it changed), and a change inside a system
// stands in one column on all its staves. Signatures go in and out only
// through the clef, key and time signature edits. Row 0's position is
// restored at the end; row 3 is scratch.
//
// Results: 0, or 0xFFFF when row 0 does not hold the score part (or the
// system where said).

#include <array>
#include <cstdint>
#include <span>

#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/edits/KeySignatures.h"

namespace lyr {

// Key types of a part met without a key signature, so that it is not read again.
inline constexpr std::uint8_t kNoStartKey = 255;

// The time signature in force and whether it must be repeated at the start
// of the next system.
struct CarriedTime {
    int numerator = 0;
    int denominator = 4;
    bool carried = true;
    // A start time signature other than the one in force is a change made
    // at that system's start (a page read from print shows a time at a
    // later system's start only where it changes there); without it such a
    // signature goes like every start time signature.
    bool startChanges = false;
};

// Key signatures: `ownKeys` false gives every part the key of staff 0's
// part; true carries each part's own key.
int EmfRederiveStaffStarts(ScoreData data, bool ownKeys);
// The same with own keys, where the key every staff of a system shows at
// its start, and again at the next system's, replaces the key carried
// there (the recognised pages: a change at a system break is printed at
// every later system's start, and the courtesy key before it may be
// misread).
int EmfRederiveReadStaffStarts(ScoreData data);
// Time signatures (the flag has no effect).
int EmfRederiveTimeSignatures(ScoreData data, bool flag);
// The same, keeping a later system's start time signature that changes the
// time in force (the recognised pages).
int EmfRederiveReadTimeSignatures(ScoreData data);
// Start clefs on every staff of every system: `carry` set starts at the
// first system and lets clef changes carry into the next system's start
// clef; clear starts at row 0's system and deletes clef changes.
int EmfCarryClefsAllSystems(ScoreData data, bool carry);

// A staff's start clef on a page read from print, named by the part's page,
// its system and the staff's place in it.
struct StaffStartPlace {
    int page = 0;
    int system = 0;
    int staff = 0;
};
// The carry of the recognised pages: as EmfCarryClefsAllSystems carrying,
// but a later system's start clef at one of the `kept` places keeps its
// kind and carries it on (a clef read there beyond doubt is a change the
// page made at the system's start, where a clef read doubtfully is more
// likely misread than changed).
int EmfCarryReadClefs(ScoreData data, std::span<const StaffStartPlace> kept);

// Steps of the passes, on row 0's system.
// The start key signature of the first staff of each part not met yet: its
// key and width, or kNoStartKey.
void EmfReadStartKeySignatures(ScoreData data, KeyColumn& state);
// Makes the key signature columns of the system agree with the carried
// state (updated from the changes inside the system).
int EmfUnifySystemKeySignatures(ScoreData data, bool ownKeys, KeyColumn& state);
// Staff 0's start time signature, 0 over 4 when it has none.
void EmfReadStartTimeSignature(ScoreData data, CarriedTime& time);
// Start time signatures only where the time was carried; changes inside the
// system as columns.
int EmfUnifySystemTimeSignatures(ScoreData data, CarriedTime& time);
// The start clef kinds of the system's staves by part number (parts that
// have one already keep it).
void EmfCollectStartClefs(ScoreData data, std::array<std::uint8_t, layout::kMaxStaves>& kinds);
// Gives every staff of the system a start clef of its part's kind; later
// clefs carry their kind on (`carry`) or are deleted. A staff whose bit is
// set in `keep` keeps the kind of the start clef it has, which its part
// carries on.
int EmfCarryStartClefs(ScoreData data, bool carry, std::array<std::uint8_t, layout::kMaxStaves>& kinds,
                       std::uint64_t keep = 0);

}  // namespace lyr
