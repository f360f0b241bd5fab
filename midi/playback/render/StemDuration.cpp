/*
 * Turns one stem's value, dots and tuplet ratios, read from the staff block, into render units. A
 * rest that stands for whole measures leaves early with a length taken from the time signature, so
 * dots and tuplets count only for the other stems.
 */
#include "midi/playback/render/StemDuration.h"

#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"

namespace lyr {

namespace {

constexpr std::int32_t kLongaUnits = 1536;

// Score units of a measure of the position's time signature.
std::int32_t MeasureUnits(const WorkPosition& position) {
    // In 4/4 the exponent is 2, so a beat is 1536 >> 4 = 96 and the measure 384; in 6/8 it is 6 *
    // 48 = 288.
    return position.beats * (kLongaUnits >> (position.exponent + 2));
}

// Measures a rest alone in its measure stands for; 0 for any other stem.
int FilledMeasures(const WorkPosition& position, std::uint8_t code, std::uint8_t stemBits) {
    if ((code & 0x80) != 0) return (code & 0x7F) != 0 ? code & 0x7F : 1;
    if (stemBits > 15) return 0;  // it has notes
    const int denominator = 1 << position.exponent;
    const int value = code & 0x0F;
    if (value == 1 && denominator >= 2 * position.beats) return 2;
    // In 3/4 a whole rest fills the measure (4 >= 3); in 6/4 it does not (4 < 6) and keeps its own
    // 384 units.
    if (value == 2 && denominator >= position.beats) return 1;
    return 0;
}

}  // namespace

std::int32_t ScoreMidi_StemDuration(const WorkPosition& position, std::span<const std::uint8_t> staffBlock,
                                    WorkSlot& slot) {
    const auto stream = staffBlock.size() > layout::staff::kStream ? staffBlock.subspan(layout::staff::kStream)
                                                                   : std::span<const std::uint8_t>{};
    const std::size_t stem = slot.stem;
    const std::uint8_t code = fld::U8(stream, stem + 16);
    if (const int measures = FilledMeasures(position, code, fld::U8(stream, stem + 18))) {
        // A multi-measure rest keeps its width where dots would be.
        slot.flags |= kSlotMeasureRest;
        return measures * MeasureUnits(position) * kRenderUnit;
    }
    const std::int32_t value = kLongaUnits >> (code & 0x0F);
    std::int32_t d = 0;
    const int dots = fld::U8(stream, stem + 17) & 0x0F;
    for (int i = 0; i <= dots; ++i) d += (value * kRenderUnit) >> i;

    for (int t = 0; t < slot.tupletCount && t < kSlotTuplets; ++t) {
        const WorkTuplet& entry = slot.tuplets[static_cast<std::size_t>(t)];
        const std::size_t record = stem + entry.recordOffset;
        const bool head = (entry.kind & kTupletRecord) != 0;
        const int actual = fld::U8(stream, record + (head ? 24 : 12));
        const int normal = fld::U8(stream, record + (head ? 25 : 13));
        if (actual == 0) continue;
        // Rounded to nearest, each tuplet scaling the result of the one before: 3 for 2 turns 96
        // into (96 * 2 + 1) / 3 = 64.
        d = (d * normal + actual / 2) / actual;
    }
    return d;
}

}  // namespace lyr
