#pragma once
// Score files (".vov"): the whole score, its text styles and the document's
// drum-track plan as one high-byte-first byte stream, written depth first
// (score data, then every score part, page, system and staff with its record
// stream and text pool). The writer always produces version 299; the reader
// takes versions 264-265, 271-276 and 281-299 and fills in what older
// versions did not hold.
//
// Reading builds a fresh first score data block in the score's header and
// points the score object at it. Whatever the header held before is freed
// first. Every block the reader allocates is linked into that score data
// block at once, so a read that fails leaves nothing that EmfFreeScoreHeader
// does not free; a score read only in part stays in the score object.
//
// Fields the file does not hold get one rule when a file is read: they keep
// the value of a newly allocated block, zero, which stands for "derived" in
// the staff-type line spacing and for "none" in the instrument table's 32-bit
// word and the staff words at offsets 2..7. The exceptions:
//   - word 0 of frames and staff tables is 1;
//   - a staff's per-voice stem counters (words 22..29) are counted from its
//     "stem" records, and its counts of notes written on its neighbours
//     (words 30 and 32) are counted again once its system is read;
//   - the high byte of score-part word 2 gets bit 2 set and bits 0, 1 and
//     3..6 cleared (bit 7 is not stored);
//   - measures between two entries of the drum-track plan belong to an
//     unnamed entry (the file holds only the named ones).
// With this rule, write -> read -> write gives the same bytes.
//
// Damaged files: every count, text length, block size, pool size, pool
// offset and record length is checked against its field or capacity and
// against the bytes left, and every staff's stream is checked once read
// ("sbeg" first, "send" last at its stored offset, only known records of
// their table length, free bytes = allocated - 44 - used - pool). Any
// violation ends the read with "File corrupted" (stop icon) and 0. A text
// longer than its field is cut to the field and the rest skipped; a staff
// without records (used bytes 0) is taken as it is. Bytes after the end of
// the score are asked about as an unknown record is: "No" refuses the file.
//
// A staff block is read at the size its records take, rounded up to the
// store's 1 KB steps, when the file declares a larger one; the declared size
// is kept in the score object and written back by the writer, so write ->
// read -> write still gives the same bytes.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/score/EMFScore.h"
#include "model/vov/DrumPlan.h"

namespace lyr {

// A score being read takes at most this much memory: the file's bytes and
// the blocks read from them. A larger file is refused before it is read, a
// score that would pass it while it is read is refused then ("Score too
// large"), and so is a file whose staves declare far larger blocks than its
// size can fill ("File corrupted"): the staff blocks themselves are read at
// the size their records take.
inline constexpr std::size_t kMaxScoreReadMemory = std::size_t{128} << 20;

// Writes the score to `path`: the whole file goes to a temporary file in the
// target folder, which replaces `path` only once complete and on disk. A
// failed or cancelled save leaves the previous file as it was. 1 or 0.
int WriteScoreFile(CEMFScore& score, const std::string& path, const DrumSegmentList* plan = nullptr);

// Reads the file at `path` into the score (and the plan, when given); the
// file's version goes to `fileVersion` as soon as it is read (also when it
// is refused or the read fails later). 1 or 0.
int ReadScoreFile(CEMFScore& score, const std::string& path, DrumSegmentList* plan = nullptr,
                  int* fileVersion = nullptr);

// The same work in memory. Writing fails (0) when cursor row 3 cannot be
// released to the score level, when the progress is cancelled or when a
// block of the score is damaged.
int WriteScoreBytes(CEMFScore& score, const DrumSegmentList* plan, std::vector<std::uint8_t>& out);
// A refused or damaged file is reported, once the progress box has gone,
// with `name` (the file's path; "the score" when empty) and the cause.
int ReadScoreBytes(CEMFScore& score, std::span<const std::uint8_t> bytes, DrumSegmentList* plan,
                   int* fileVersion, const std::string& name = {});

}  // namespace lyr
