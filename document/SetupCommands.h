#pragma once
// Structure and setup dialogs of the score: the instrument table
// (Instrument Templates), the staff-type table (Stave Templates), the System
// Manager and its template for a new score, the bracket groups (Bracketing)
// and the drum map of playback (Drum Set); and two passes the structure
// dialogs and the store call back.

#include <cstdint>
#include <span>

namespace lyr {

class CEMFDoc;
class CEMFScore;

namespace cmd {
inline constexpr int kInstrumentTemplates = 32816;
inline constexpr int kSystemManager = 32819;
inline constexpr int kBracketing = 32945;
inline constexpr int kDrumSet = 32789;
}  // namespace cmd

// Document settings word 38: brackets break the barlines.
inline constexpr std::uint16_t kBreakBarlinesByBrackets = 0x100;

void EditInstrumentTemplates(CEMFDoc& doc);
// With Shift and Ctrl held, Stave Templates instead.
void SystemManager(CEMFDoc& doc);
void EditBracketing(CEMFDoc& doc);
void EditDrumSet(CEMFDoc& doc);

// In every score part, a part's instrument at or beyond `count` becomes
// that index modulo `count`.
void WrapInstrumentRefs(CEMFScore& score, int count);

// After a template dialog changed the staves of row 0's system: staves of
// parts marked new (below or above a staff of a changed part with start
// records) take those start records, or a treble clef. The tables are
// indexed by part. 1.
int FillNewStaffStarts(CEMFScore& score, std::span<const std::uint8_t> changed, std::span<const std::uint8_t> added);

// Rewrites the staff type (byte 3) and the four instruments (bytes 4 to 7)
// of every entry of a staff table taken from another score through the maps
// of that score's indices to this one's (an index outside a map stays). 1.
int RemapStaffEntryIndices(std::span<std::uint8_t> staffTable, std::span<const int> typeMap,
                           std::span<const int> instrumentMap);

}  // namespace lyr
