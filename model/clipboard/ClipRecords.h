#pragma once
// Record helpers of the record paste: the length of a record image of the
// clipboard, the fields a pasted record gives the record an insertion made,
// offsets kept across insertions, a pasted chord's fields and lyric, and
// the chords a mark is bound to.

#include <cstddef>
#include <cstdint>
#include <span>

#include "store/records/Rect16.h"

namespace lyr {

class CEMFScore;

// The bytes of the record image at the start of `image`: a chord with its
// lyric string (`lyric` set to it), a text with its style word and string;
// 0 when the image is not whole within the bytes.
int EmfClipRecordLength(std::span<const std::uint8_t> image, const char** lyric);

// Copies the fields of `pasted` that its type gives away over `target` (a
// record of the same type in the staff block), keeping the target's own
// links, counts and positions. A stem moves to the pasted stem's voice; a
// note takes the pasted tie marks into its option byte when `tieMarks`.
void EmfMergeRecordFields(std::span<std::uint8_t> staffBlock, int type, std::span<std::uint8_t> target,
                          std::span<const std::uint8_t> pasted, bool tieMarks);

// After `n` bytes went in at `from` (out, n negative), every kept offset at
// or after `from` follows.
void EmfShiftOffsets(int from, int n, std::span<int* const> offsets);

// The chord at `offset` of the row's staff takes the pasted chord's fields
// and, unless the document's options drop lyrics, its lyric.
void EmfSetPastedChordLyric(CEMFScore& score, int row, int offset, std::span<const std::uint8_t> pasted,
                            const char* lyric);

// Selects the chords of the staff block whose boxes meet the staff-relative
// rectangle and unselects the others; the chords selected.
int EmfSelectChordsInRect(std::span<std::uint8_t> staffBlock, const CShortRect& rect);

}  // namespace lyr
