#pragma once
// Pasting "EMFD" data (ClipFormat.h) into a score. Paste works on the
// caller's private copy of the bytes: it changes record images in place.
//
// Calling order, as the score document's Paste runs it (EmfPasteClipData
// does the store's part of it): read the kind (EmfClipReadTextStyles with no
// score); for kind 1 put cursor row 0 on the target staff (EmfSeekStaffNearY
// or the current staff), optionally measure and clear the area the records
// take (EmfClipSelectionExtent, EmfClearPasteArea), read the styles into the
// target score and paste the records; for kinds 3 and 5 read the styles into
// the target score and paste the systems or the score part.
//
// Voice masks: a non-zero entry takes the voice; null takes every voice.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "store/blocks/ScoreBlocks.h"
#include "store/clipboard/SelectionMarks.h"

namespace lyr {

class CEMFScore;

// The message of a systems paste whose score parts differ from the target's.
inline constexpr const char* kSystemsDifferText = "Master Systems are different. Can't paste.";

// ---- Whole levels ----

// A staff image at `offset` of `data` (at its marker 2) becomes a new staff
// after row 0's current one; `offset` moves past it. The staff keeps only the
// voices of the mask, its texts take the style map, its chords lose their
// lyrics unless the document keeps them. 1, or 0 when no staff went in.
int EmfClipPasteStaff(CEMFScore& score, std::span<const std::uint8_t> data, std::size_t& offset,
                      const VoiceMask* voiceMask);
// Kind 3 from its score tables on: the systems go before or after row 0's
// current system (after it when the point's y is at or below its middle).
// 1; 0 when the parts differ from the target's (nothing inserted: the
// document shows "Master Systems are different. Can't paste."); -1 when a
// system or staff could not be inserted (what went in stays).
int EmfClipPasteSystems(ScoreHeader header, CEMFScore& score, std::span<std::uint8_t> tables, std::int32_t point,
                        bool symbols, const VoiceMask* voiceMask);
// Kind 5 from just past its kind byte: a new score part at `where` (as the
// score-part insert takes it) with its pages, systems and staves. 1, or 0
// when an insertion failed (what went in stays).
int EmfClipPastePart(ScoreHeader header, CEMFScore& score, std::span<std::uint8_t> body, int where, bool symbols,
                     const VoiceMask* voiceMask);

// ---- Records ----

// Puts row 0 on the staff of its page nearest the page point's y (halfway
// between two staves: the lower). 1, or 0 when a level could not be read.
int EmfSeekStaffNearY(ScoreData data, std::int32_t point);

// Pastes the chunks from their first marker on, the first into row 0's
// staff at the page x of `point` and each further one into the next staff.
// `needsRelayout` (may be null) is set when whole-measure or multi-measure
// rests were met. Non-zero when a chunk was pasted.
int EmfClipPasteRecords(CEMFScore& score, std::span<std::uint8_t> chunks, std::int32_t point, bool symbols,
                        const VoiceMask* voiceMask, int* needsRelayout);
// One chunk (from its marker) into row 0's staff at page x `x`, its records
// entered through the insertion operations. The chunk's clef kind and key go
// to `clef` and `key`. The bytes after the marker up to and with the closing
// zeros, or -1 when row 0 holds no staff.
int EmfClipPasteStaffRecords(CEMFScore& score, std::span<std::uint8_t> chunk, int x, bool symbols,
                             const VoiceMask* voiceMask, int* needsRelayout, int& clef, int& key);

// The replacing form: the chunks' count and their records' greatest right
// edge (relative to the copy's left edge: the pasted area's width).
void EmfClipSelectionExtent(std::span<const std::uint8_t> chunks, int& staffCount, int& rightEdge);
// Deletes, on `staffCount` staves from row 0's on, the records that meet
// [x, x + width] (page x). Non-zero when something was deleted.
int EmfClearPasteArea(ScoreData data, int staffCount, int x, int width, int* needsRelayout);

// ---- The whole paste ----

struct ClipPasteRequest {
    std::optional<std::int32_t> point;  // kinds 1 and 3: where; none: row 0 as it stands
    int where = 0x7FFF;                 // kind 5: before (-1) or after (0x7FFF) row 0's score part
    bool symbols = true;
    const VoiceMask* voiceMask = nullptr;
};

// Pastes checked data into the score: the kind pasted, 0 when nothing was
// (bad data, no place to paste, parts that differ). Undo steps, work copies
// and redrawing are the caller's.
int EmfPasteClipData(CEMFScore& score, std::span<std::uint8_t> data, const ClipPasteRequest& request,
                     int* needsRelayout);

// The "EMFD" data the system clipboard holds, when it was written by this
// very build; the private copy a paste works on.
std::optional<std::vector<std::uint8_t>> EmfClipboardData();
// True when the system clipboard holds "EMFD" data (Edit/Paste is enabled).
bool IsEmfClipboardAvailable();
// The number the system clipboard knows the format by.
unsigned EmfClipboardFormat();

}  // namespace lyr
