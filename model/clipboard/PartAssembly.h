#pragma once
// Assembling scores from others: a copy of another score's current score
// part with chosen parts and voices appended to a score; the first clef and
// key of new staves from their source staves; one measure of a source staff
// copied, voice by voice, into a measure of the target through the record
// kind of the clipboard data (without the system clipboard); and a part of
// another score inserted into a score part.

#include <array>
#include <cstdint>
#include <span>

#include "store/clipboard/SelectionMarks.h"

namespace lyr {

class CEMFScore;

// Appends to `target` a copy of the score part row 0 of `source` stands on,
// keeping the parts k (below `partCount`) with `chosen[k]` non-zero and
// leaving out the voices flagged (non-zero) in `voiceDrops[k]`. `origin[n]`
// gets the source part of new part n (-1 after the last). With `fresh` the
// target first takes over the source's score tables. 1; 0 when no part is
// chosen; -1 when the source has no score part at its cursor row 3 or an
// insertion failed (what was built so far stays). MIDI synchronisation is
// off throughout; the caller renders afterwards.
int EmfAppendPartFromScore(CEMFScore& target, CEMFScore& source, std::span<const int> chosen, int partCount,
                           std::span<const VoiceMask> voiceDrops, std::span<std::int16_t> origin, bool fresh);

// Every staff i of the system of the target's row 0 that has no clef yet
// gets the first clef kind and key of part `origin[i]` of the source's score
// part (row `sourceRow`). The result of the last staff seek.
int EmfCopyPartSignatures(CEMFScore& target, CEMFScore& source, int sourceRow, std::span<const std::int16_t> origin);

struct MeasureCopyRequest {
    CEMFScore* source = nullptr;  // its cursor row 3 on the source staff
    int startOffset = -1;         // what is copied lies strictly between these records
    int endOffset = -1;
    int sourceStart = -1;         // the record that starts the source measure
    CEMFScore* target = nullptr;  // its cursor row 0 on the target staff
    int targetStart = -1;         // the record that starts the target measure
    int measureWidth = 0;
    int restLength = 0;           // measures a whole-measure rest stands for
    const VoiceMask* voiceMask = nullptr;  // the voices taken (null: all)
};
// Copies one measure, its records at their distance from the measure's
// start; where the target measure (to its next barline, at most
// `measureWidth`) is too narrow for that, they close up proportionally so
// that none passes its closing barline. 1 when it ran (also when the
// measure held nothing); 0 when an argument is missing or out of range or
// the copy's buffer could not be made. The paste options are those of the
// measure copy meanwhile.
int EmfCopyMeasureBetweenScores(const MeasureCopyRequest& request);

// From the barline at `offset` of a staff block to the right edge of the run
// of clef, time signature, key signature, clef, ... right behind it; 0 when
// the record is no barline or no clef follows it.
int EmfSignatureBlockWidth(std::span<const std::uint8_t> staffBlock, int offset);

// Inserts part `sourcePart` of the score part row 0 of `source` stands on as
// part `position` of score part `scorePart` of `target` (row 0): its entries
// in the part table, and a staff in every system the two scores have in
// common, holding a copy of the source staff without the dropped voices and
// with its voices in `voiceOrder` (VoiceOrder of PartRearrange.h). 1, or 0
// for a refused argument or a block missing on the way.
int EmfInsertPartFromScore(CEMFScore& target, int scorePart, int position, CEMFScore& source, int sourcePart,
                           const VoiceMask& voiceDrops, const std::array<int, 4>& voiceOrder);

// The style index of every text of the row's staff (of every staff of score
// part `scorePart`) that the map sends elsewhere: 0 <= i < map size. 1, or
// 0 when a record of unknown tag stops a staff's walk.
int EmfRemapTextStyles(CEMFScore& score, int row, std::span<const int> map);
int EmfRemapTextStylesInPart(CEMFScore& score, int row, int scorePart, std::span<const int> map);

}  // namespace lyr
