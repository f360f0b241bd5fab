// Beam counts of a stem in its chain: the side towards the neighbour with
// fewer beams keeps only as many as they share.

#include "midi/playback/render/StemBeams.h"

#include <algorithm>

#include "midi/playback/render/RelayoutMarks.h"
#include "midi/playback/render/StaffRecordBytes.h"
#include "store/edits/ChordRecords.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"

namespace lyr {

void ScoreMidi_UpdateStemBeams(int stemOffset, int own, int next, std::span<std::uint8_t> staffBlock, int voice,
                               int previous) {
    const std::span<std::uint8_t> stem = StaffRecordBytes(staffBlock, stemOffset);
    if (stem.empty() || static_cast<std::uint32_t>(GetField(stem, rec::hdr::kTag)) != tag::kStem) return;

    const int bits = GetField(stem, rec::stem::kStemBits);
    const int counts = GetField(stem, rec::stem::kBeamCounts);
    int left = 0;
    int right = 0;
    if (bits & rec::stem::kBeamFollows) {
        const int ownRight = counts & 0x0F;
        const int ownLeft = counts >> 4;
        if (next < previous || (next == previous && ownRight < ownLeft)) {
            left = own;
            right = std::min(own, next);
        } else {
            right = own;
            left = std::min(own, previous);
        }
    }
    // A beam running on into the next measure shows all of them to the right.
    if (GetField(stem, rec::stem::kBeamAcrossBar) & 0x0F) right += left;
    const int beams = (right & 0x0F) | (left & 0x0F) << 4;
    // The chord's heads are laid out again once the measure is rendered.
    if (beams != counts) ScoreMidi_MarkStemForRelayout(stem);
    SetField(stem, rec::stem::kBeamCounts, beams);

    const int code = GetField(stem, rec::stem::kDuration) & rec::stem::kValueMask;
    if (beams == 0 && code > 4 && (bits & 0x0F) != 0) {
        SetField(stem, rec::stem::kStemBits, (bits & ~rec::stem::kBeamFollows) | rec::stem::kOwnFlags);
    }
    EmfSetStemVoice(staffBlock, stem.data(), voice);
}

}  // namespace lyr
