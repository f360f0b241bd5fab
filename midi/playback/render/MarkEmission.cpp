// Dynamics, crescendo texts, hairpins and pedal marks of a measure.

#include "midi/playback/render/MarkEmission.h"

#include <algorithm>
#include <span>

#include "midi/playback/render/ScoreControllers.h"
#include "midi/playback/render/ScoreSpans.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"

namespace lyr {
namespace {

// Kinds 3 to 15 of a `dyns` record become volumes, while 1 and 2 are the text ramps. No record is
// taken by both emitters, and a kind outside 1 to 15 is taken by neither.
constexpr int kFirstVolumeLevel = 3;
constexpr int kLastVolumeLevel = 15;
constexpr int kCrescendoText = 1;
constexpr int kDecrescendoText = 2;
constexpr int kPedalUp = 0;
constexpr int kPedalChange = 1;

// Answers an empty span when the record has no length or would reach past the used bytes, so a
// cut-off last record is not read beyond the staff's data. Only the end is checked; the offset
// must not be negative.
std::span<const std::uint8_t> RecordAt(const StaffStreamView& staff, int offset) {
    const int length = staff.LengthAt(offset);
    if (length <= 0 || offset + length > staff.Used()) return {};
    return staff.Stream().subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

// The voice indexes the staff table unchecked, so callers keep it within 0 to 3. The tick must
// already have gone through RenderTicks.
ScoreController VoiceController(const ScoreMidiWork& work, int offset, int voice, std::int32_t tick) {
    ScoreController controller;
    controller.recordOffset = static_cast<std::uint16_t>(offset);
    controller.voice = static_cast<std::uint8_t>(voice);
    controller.instrument = work.staffTable[static_cast<std::size_t>(voice)];
    controller.offset = tick;
    return controller;
}

// Sustain pedal changes of the four voices at the tick.
int PedalChange(const ScoreMidiContext& ctx, const ScoreMidiWork& work, int offset, std::int32_t tick, bool down) {
    int result = 1;
    for (int voice = 0; voice < 4; ++voice) {
        // The result is gathered with `&=`, so a refused voice does not stop the others; it only
        // turns the answer to 0.
        result &= ScoreMidi_AddPedal(ctx.header, ctx.data, work.scorePart, work.part, work.openingAnchor,
                                     VoiceController(work, offset, voice, tick), down);
    }
    return result;
}

// The pedal line start of the id in the staff; -1 when none.
int PedalLineStart(const StaffStreamView& staff, int id) {
    // Walks the records from offset 0 until NextRecord answers a negative offset. With duplicate
    // ids the first line wins.
    for (int at = 0; at >= 0; at = staff.NextRecord(at)) {
        if (staff.TagAt(at) != tag::kPedd) continue;
        if (GetField(RecordAt(staff, at), rec::pedd::kGroupId) == id) return at;
    }
    return -1;
}

// Where a line record keeps its values. The two `dyna` ends share one layout, but `cres` and
// `cre^` hold the same values at different places.
struct HairpinFields {
    bool start;
    RecordField id;
    RecordField kind;
    RecordField target;
};

// Answers false and leaves the fields alone for any other tag, which is how ScoreMidi_EmitHairpin
// turns such records away.
bool HairpinFieldsOf(std::uint32_t recordTag, HairpinFields& fields) {
    switch (recordTag) {
        case tag::kDyna: fields = {true, rec::dyna::kLinkId, rec::dyna::kShape, rec::dyna::kVelocity}; return true;
        case tag::kDynEnd: fields = {false, rec::dyna::kLinkId, rec::dyna::kShape, rec::dyna::kVelocity}; return true;
        case tag::kCres: fields = {true, rec::line::kGroupId, rec::U8(20), rec::U8(22)}; return true;
        case tag::kCreEnd: fields = {false, rec::lineEnd::kStartId, rec::U8(14), rec::U8(16)}; return true;
        default: return false;
    }
}

}  // namespace

int ScoreMidi_EmitDynamic(const ScoreMidiContext& ctx, const ScoreMidiWork& work, const StaffStreamView& staff,
                          int offset, std::int32_t time) {
    const std::span<const std::uint8_t> record = RecordAt(staff, offset);
    if (staff.TagAt(offset) != tag::kDyns) return 0;
    const int level = GetField(record, rec::dyns::kKind);
    // An unsuitable kind answers 0 just as a refused volume does, so 0 alone does not tell the
    // caller which of them happened.
    if (level < kFirstVolumeLevel || level > kLastVolumeLevel) return 0;
    const auto velocity = static_cast<std::uint8_t>(GetField(record, rec::dyns::kVelocity));
    int result = 1;
    for (int voice = 0; voice < 4; ++voice) {
        result &= ScoreMidi_AddVolume(ctx.header, ctx.data, work.scorePart, work.part, work.openingAnchor,
                                      VoiceController(work, offset, voice, RenderTicks(time)), velocity);
    }
    return result;
}

// The end comes before the start in the parameters. Both have the same type, so swapped arguments
// compile and give a ramp of length 0.
int ScoreMidi_EmitCrescendoText(const ScoreMidiContext& ctx, const ScoreMidiWork& work,
                                const StaffStreamView& staff, int offset, std::int32_t end, std::int32_t start) {
    if (staff.TagAt(offset) != tag::kDyns) return 0;
    const int level = GetField(RecordAt(staff, offset), rec::dyns::kKind);
    if (level != kCrescendoText && level != kDecrescendoText) return 0;
    ScoreRamp ramp;
    ramp.recordOffset = static_cast<std::uint16_t>(offset);
    ramp.startLevel = level == kCrescendoText ? kHairpinLowLevel : kHairpinHighLevel;
    ramp.endLevel = level == kCrescendoText ? kHairpinHighLevel : kHairpinLowLevel;
    ramp.offset = RenderTicks(start);
    // Both times are converted before they are subtracted, so the ramp ends exactly on the tick
    // that RenderTicks gives for `end`. An end before the start gives length 0 instead of a
    // negative one.
    ramp.length = std::max(0, RenderTicks(end) - ramp.offset);
    return ScoreMidi_AddScoreObject6(ctx.header, ctx.data, work.scorePart, work.part, work.openingAnchor, ramp);
}

int ScoreMidi_EmitHairpin(const ScoreMidiContext& ctx, const ScoreMidiWork& work, const StaffStreamView& staff,
                          int offset, int voice, std::int32_t time) {
    HairpinFields fields{};
    // The voice is checked before it is narrowed to a byte, where -1 would turn into 255.
    if (!HairpinFieldsOf(staff.TagAt(offset), fields) || voice < 0 || voice > 3) return 0;
    const std::span<const std::uint8_t> record = RecordAt(staff, offset);
    const int kind = GetField(record, fields.kind);
    int level = GetField(record, fields.target);
    // A level stored in the record wins; 0 means that none was given and the kind decides.
    if (level == 0) {
        // A crescendo (kind bit 0) opens low and closes high; a decrescendo
        // (bit 1) the other way round.
        const bool low = fields.start ? (kind & 1) != 0 : (kind & 2) != 0;
        // Kind 1 gives 50 at the start and 105 at the end; kind 2 gives 105 and then 50. With both
        // bits set low wins at either end, and with neither the level stays 0.
        const bool high = fields.start ? (kind & 2) != 0 : (kind & 1) != 0;
        level = low ? kHairpinLowLevel : high ? kHairpinHighLevel : 0;
    }
    ScoreSpan span;
    span.recordOffset = static_cast<std::uint16_t>(offset);
    span.start = fields.start;
    span.voice = static_cast<std::uint8_t>(voice);
    // A start gives its own id and a `cre^` the id of its start, so both ends of a hairpin carry
    // the same key.
    span.key = static_cast<std::uint16_t>(GetField(record, fields.id));
    span.code = static_cast<std::uint8_t>(level);
    span.offset = RenderTicks(time);
    return ScoreMidi_AddSpanPair(ctx.header, ctx.data, work.scorePart, work.part, work.openingAnchor, span);
}

int ScoreMidi_EmitPedal(const ScoreMidiContext& ctx, const ScoreMidiWork& work, const StaffStreamView& staff,
                        int offset, std::int32_t time) {
    const std::uint32_t recordTag = staff.TagAt(offset);
    const std::span<const std::uint8_t> record = RecordAt(staff, offset);
    const std::int32_t tick = RenderTicks(time);
    if (recordTag == tag::kPedl) {
        const int code = GetField(record, rec::mark::kCode);
        if (code == kPedalUp) return PedalChange(ctx, work, offset, tick, false);
        // Other codes have nothing to hand over and count as success, unlike a wrong tag, which
        // answers 0.
        if (code != kPedalChange) return 1;
        // The plain `&` evaluates both calls, so the press is handed over even when the lift was
        // refused; `&&` would skip it.
        return PedalChange(ctx, work, offset, tick, false) & PedalChange(ctx, work, offset, tick, true);
    }
    if (recordTag == tag::kPedd)
        return PedalChange(ctx, work, offset, tick, false) & PedalChange(ctx, work, offset, tick, true);
    if (recordTag != tag::kPedEnd) return 0;

    // The last mark of a line only lifts the pedal. With a member count of 3, marks 0 and 1 are
    // notches and mark 2 is the end. A mark whose line is not found is handled as a notch.
    const int start = PedalLineStart(staff, GetField(record, rec::pedEnd::kStartId));
    if (start >= 0 && GetField(record, rec::pedEnd::kMarkIndex) >=
                          GetField(RecordAt(staff, start), rec::pedd::kMemberCount) - 1) {
        return PedalChange(ctx, work, offset, tick, false);
    }
    // A notch: the pedal lifts just before the mark and goes down again.
    const std::int32_t up = tick > 0 ? tick - 1 : tick;
    // Keeps the lift one tick before the press without going below 0: tick 480 gives up at 479 and
    // down at 480, tick 0 gives up at 0 and down at 1.
    const std::int32_t down = tick > 0 ? tick : tick + 1;
    return PedalChange(ctx, work, offset, up, false) & PedalChange(ctx, work, offset, down, true);
}

}  // namespace lyr
