// A stem's articulations and ornaments, and its notes one by one.

#include "midi/playback/render/ChordEmission.h"

#include "midi/playback/render/SignaturesAndTempo.h"
#include "midi/playback/render/StaffRecordBytes.h"
#include "model/score/DocumentSettings.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

// Turns one stem record of a staff block into playback. ScoreMidi_EmitChord sets the fermata's
// start mark, lets staccato or tenuto and the ornament bytes adjust the ChordEmission it was
// given, then hands each note record behind the stem to ScoreMidi_EmitNote and finishes with the
// fermata's end mark. The changes to that ChordEmission stay visible to the caller and, through
// its pointers, in the per-voice arrays, so the articulation and ornament steps have to run before
// the notes.
constexpr int kNoValue = 0x80;  // a playback byte with its top bit holds no value
constexpr int kStaccatoKinds = rec::stem::kStaccato | rec::stem::kStaccatoBelow;
constexpr int kTenutoKinds = rec::stem::kTenuto | rec::stem::kTenutoBelow;
constexpr int kAccentKinds = 0x0F;
constexpr int kFermataKinds = rec::stem::kFermata | rec::stem::kFermataBelow;
// A deciding byte below this gives no ornament, even when some of its lower bits are set.
constexpr int kOrnamentThreshold = 64;
// The tempo marks of a fermata: its start plays the tempo scaled by its
// percentage, its end the tempo again.
constexpr int kFermataStart = 2;
constexpr int kFermataEnd = 1;
constexpr int kTempoMarkUnit = -1;

// The stem's ornament flags and the accidental kind (2, 4 or 6) its
// deciding byte gives the auxiliary note.
struct StemOrnament {
    int flags = 0;
    int accidental = 0;
};

// Bytes 22, 23 and 24 decide in that order: an inverted mordent, a
// mordent, a turn; then the tremolo's strokes.
StemOrnament OrnamentOf(std::span<const std::uint8_t> stem) {
    const RecordField deciding[] = {rec::U8(22), rec::U8(23), rec::U8(24)};
    const int flags[] = {kOrnamentInvertedMordent, kOrnamentMordent, kOrnamentTurn};
    for (int i = 0; i < 3; ++i) {
        const int value = GetField(stem, deciding[i]);
        // The first byte to reach the threshold wins and the later ones are not read. A byte 23 of
        // 0x44 (68) gives a mordent with accidental 4, since 0x44 & 0x0E is 4.
        if (value >= kOrnamentThreshold) return {flags[i], value & 0x0E};
    }
    const int tremolo = GetField(stem, rec::stem::kTremolo);
    // The stroke count less one goes in from bit 1 up: 3 strokes give 0x80 | 2 << 1 = 0x84. Seven
    // strokes reach only 0x8C, so the count never touches the 0x20 bit that tells a turn (0xA0)
    // from a tremolo.
    if (const int strokes = tremolo & 0x07) return {kOrnamentTremolo | (strokes - 1) << 1, 0};
    return {};
}

// The note records of the stem, past its beam, tuplet and tie records.
template <typename Visit>
void ForEachNote(const StaffStreamView& staff, int stem, int count, Visit visit) {
    int at = stem;
    int type = -1;
    // The count is tested first, so nothing is read past the last wanted note; a negative offset
    // ends the walk early.
    while (count > 0 && (at = staff.NextRecord(at, type)) >= 0) {
        const std::uint32_t recordTag = staff.TagAt(at);
        if (recordTag == tag::kNote) {
            visit(at);
            --count;
        } else if (recordTag != tag::kBeam && recordTag != tag::kBeaMember && recordTag != tag::kTupl &&
                   recordTag != tag::kTupMember && recordTag != tag::kTieb && recordTag != tag::kTieEnd) {
            // Any other record, such as the next stem, ends this stem's notes even if the count
            // asked for more.
            break;
        }
    }
}

}  // namespace

void ScoreMidi_FermataMarks(const ScoreMidiContext& ctx, const ChordEmission& chord, bool end) {
    const std::span<const std::uint8_t> stem = StaffRecordBytes(chord.staffBlock, chord.stem);
    if (stem.empty()) return;
    const int fermataValue = GetField(stem, rec::stem::kFermataPlayback);
    // Both are needed: a fermata sign on the stem and a playback byte with its top bit clear.
    // Otherwise neither the start nor the end mark is set.
    if ((GetField(stem, rec::stem::kFermataBow) & kFermataKinds) == 0 || (fermataValue & kNoValue)) return;
    if (end) {
        // The duration still carries flag bits, so TimeValue takes out the time before it is added
        // to the start.
        ScoreMidi_SetTempo(ctx.header, ctx.data, chord.scorePart, chord.part, kTempoMarkUnit, chord.opening,
                           chord.closing, kFermataEnd, RenderTicks(chord.start + TimeValue(chord.duration)), false, 0);
    } else {
        ScoreMidi_SetTempo(ctx.header, ctx.data, chord.scorePart, chord.part, kTempoMarkUnit, chord.opening,
                           chord.closing, kFermataStart, RenderTicks(chord.start), false, fermataValue);
    }
}

int ScoreMidi_FirstNoteOfStem(std::span<const std::uint8_t> staffBlock, int stem) {
    int first = -1;
    // Asks for one note whatever count the stem itself holds; the visitor then runs at most once
    // and -1 stands when no note follows.
    ForEachNote(StaffStreamView(staffBlock), stem, 1, [&](int noteOffset) { first = noteOffset; });
    return first;
}

int ScoreMidi_EmitChord(const ScoreMidiContext& ctx, ChordEmission& chord) {
    const std::span<std::uint8_t> stem = StaffRecordBytes(chord.staffBlock, chord.stem);
    if (stem.empty() || static_cast<std::uint32_t>(GetField(stem, rec::hdr::kTag)) != tag::kStem) return 0;

    ScoreMidi_FermataMarks(ctx, chord, false);

    const int articulations = GetField(stem, rec::stem::kArticulations);
    // A stem without a work slot counts as not tied.
    const bool tiedOnward = chord.slot && (chord.slot->flags & kSlotTiedOn) != 0;
    if (!ctx.plain && !tiedOnward) {
        const int staccato = GetField(stem, rec::stem::kStaccatoPlayback);
        const int tenuto = GetField(stem, rec::stem::kTenutoPlayback);
        if ((articulations & kStaccatoKinds) && !(staccato & kNoValue)) {
            const std::int64_t value = TimeValue(chord.duration);
            // The playback byte is a percentage: 480 units at 50 become 240, rounded toward zero.
            // The product is formed in 64 bits so a long value cannot overflow, and WithValue puts
            // the result back beside the flag bits.
            chord.duration = WithValue(chord.duration, static_cast<std::int32_t>(value * staccato / 100));
        } else if ((articulations & kTenutoKinds) && !(tenuto & kNoValue) && chord.legato) {
            (*chord.legato)[static_cast<std::size_t>(chord.voice & 3)] = static_cast<std::uint8_t>(tenuto);
        }
    }

    if (!ctx.plain) {
        const StemOrnament ornament = OrnamentOf(stem);
        chord.ornament = ornament.flags;
        if (ornament.flags && chord.ornamentBytes) {
            std::uint8_t& voiceByte = (*chord.ornamentBytes)[static_cast<std::size_t>(chord.voice & 3)];
            // Or-ed in, so bits already in the voice's byte survive.
            voiceByte = static_cast<std::uint8_t>(voiceByte | ornament.accidental);
        }
    }

    const int accentValue = GetField(stem, rec::stem::kAccentPlayback);
    // An accent sign whose byte holds no value counts as no accent, passed on as 0.
    const int accent = (articulations & kAccentKinds) && !(accentValue & kNoValue) ? accentValue : 0;
    const bool sforzando = chord.slot && (chord.slot->flags & kSlotSforzando) != 0;
    const StaffStreamView staff(chord.staffBlock);
    // The high bits of the stem byte hold the note count: 0x30 means three notes.
    const int notes = GetField(stem, rec::stem::kStemBits) >> 4;
    ForEachNote(staff, chord.stem, notes, [&](int noteOffset) {
        const std::span<const std::uint8_t> note = StaffRecordBytes(chord.staffBlock, noteOffset);
        const int velocity =
            sforzando ? DocumentSettings().DynamicVelocity(markdefaults::kSforzandoLevel) : GetField(note, rec::note::kVelocity2);
        ScoreMidi_EmitNote(ctx, chord, noteOffset, velocity, accent);
        // Only the first note of the stem is ornamented by the stem.
        chord.ornament = 0;
    });

    ScoreMidi_FermataMarks(ctx, chord, true);
    // Also returned for a stem without notes; 0 is kept for an offset that holds no stem.
    return 1;
}

}  // namespace lyr
