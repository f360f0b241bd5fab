#pragma once
// The marks of a measure handed to the event builder at their time: a
// dynamic as the volume of every voice, a crescendo text as a velocity
// ramp, a hairpin's opening or closing as one end of a span pair, and a
// pedal mark as sustain pedal changes of every voice. Times are renderer
// units from the measure's opening anchor; each answers 1 when everything
// it handed over was taken.

#include <array>
#include <cstdint>

#include "store/blocks/ScoreBlocks.h"
#include "store/records/StaffStream.h"

namespace lyr {

// Where a measure's marks go: the part track of (score part, part), under
// the measure's opening anchor, each voice through its staff-table byte.
struct MarkPlace {
    ScoreHeader header;
    ScoreData data;
    int scorePart = 0;
    int part = 0;
    std::uint16_t anchor = 0;
    std::array<std::uint8_t, 4> voiceBytes{};
};

// Renderer units to ticks, rounded (flag bits dropped).
std::int32_t RenderTicks(std::int32_t time);

// Hairpin levels when a mark gives none: a crescendo grows from the low to
// the high level, a decrescendo falls back.
inline constexpr std::uint8_t kHairpinLowLevel = 50;
inline constexpr std::uint8_t kHairpinHighLevel = 105;

// A `dyns` of a level 3 to 15: its velocity as every voice's volume.
int ScoreMidi_EmitDynamic(const MarkPlace& place, const StaffStreamView& staff, int offset, std::int32_t time);
// A `dyns` crescendo (1) or decrescendo (2) text: a ramp from `start` to `end`.
int ScoreMidi_EmitCrescendoText(const MarkPlace& place, const StaffStreamView& staff, int offset, std::int32_t end,
                                std::int32_t start);
// A `dyna`, `dyn-`, `cres` or `cre^` record as the hairpin end of the voice.
int ScoreMidi_EmitHairpin(const MarkPlace& place, const StaffStreamView& staff, int offset, int voice,
                          std::int32_t time);
// A `pedl`, `pedd` or `ped^` record.
int ScoreMidi_EmitPedal(const MarkPlace& place, const StaffStreamView& staff, int offset, std::int32_t time);

}  // namespace lyr
