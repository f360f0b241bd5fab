#pragma once
// The marks of a measure handed to the event builder at their time: a
// dynamic as the volume of every voice, a crescendo text as a velocity
// ramp, a hairpin's opening or closing as one end of a span pair, and a
// pedal mark as sustain pedal changes of every voice. Times are renderer
// units from the measure's opening anchor; the marks go to the measure's
// part track, each voice through its staff-table byte. Each answers 1 when
// everything it handed over was taken.

#include <cstdint>

#include "midi/playback/render/ScoreMidiContext.h"
#include "midi/playback/render/ScoreMidiWork.h"
#include "store/records/StaffStream.h"

namespace lyr {

// Hairpin levels when a mark gives none: a crescendo grows from the low to
// the high level, a decrescendo falls back.
inline constexpr std::uint8_t kHairpinLowLevel = 50;
inline constexpr std::uint8_t kHairpinHighLevel = 105;

// A `dyns` of a level 3 to 15: its velocity as every voice's volume.
int ScoreMidi_EmitDynamic(const ScoreMidiContext& ctx, const ScoreMidiWork& work, const StaffStreamView& staff,
                          int offset, std::int32_t time);
// A `dyns` crescendo (1) or decrescendo (2) text: a ramp from `start` to `end`.
int ScoreMidi_EmitCrescendoText(const ScoreMidiContext& ctx, const ScoreMidiWork& work,
                                const StaffStreamView& staff, int offset, std::int32_t end, std::int32_t start);
// A `dyna`, `dyn-`, `cres` or `cre^` record as the hairpin end of the voice.
int ScoreMidi_EmitHairpin(const ScoreMidiContext& ctx, const ScoreMidiWork& work, const StaffStreamView& staff,
                          int offset, int voice, std::int32_t time);
// A `pedl`, `pedd` or `ped^` record.
int ScoreMidi_EmitPedal(const ScoreMidiContext& ctx, const ScoreMidiWork& work, const StaffStreamView& staff,
                        int offset, std::int32_t time);

}  // namespace lyr
