// One note of a stem: its time (with an arpeggio's delay), its key (on the
// staff it is written across to, from the voice's instrument for a note
// that keeps a fixed key), its ties, and the velocity it was rendered with
// written back into its record.

#include <algorithm>

#include "midi/playback/render/ChordEmission.h"
#include "midi/playback/render/MeasureAnchors.h"
#include "midi/playback/render/OrnamentStep.h"
#include "midi/playback/render/ScoreNotes.h"
#include "midi/playback/render/StaffRecordBytes.h"
#include "store/blocks/BlockLayouts.h"
#include "store/records/RecordLayouts.h"

namespace lyr {
namespace {

constexpr int kFirstRenderMark = 0x01;
// Leaves out bits 1 and 2, which carry the accidental kind in a voice's ornament byte and the
// tremolo rate in the stem's flags. The ornament step reads both from the chord again.
constexpr int kOrnamentMask = 0xE8;

// How much later an arpeggiated note starts: the chord's notes are spread
// over spread / 128 of its length, in steps of a power of two. A note the
// arpeggio's order does not hold starts with the chord.
std::int32_t ArpeggioDelay(const WorkSlot& slot, int position, std::int32_t length) {
    const int count = std::min<int>(slot.arpeggioCount, static_cast<int>(slot.arpeggioOrder.size()));
    if (count <= 0) return 0;
    const auto* order = slot.arpeggioOrder.data();
    const auto* found = std::find(order, order + count, static_cast<std::uint8_t>(position));
    if (found == order + count) return 0;
    int steps = 1;
    while (steps < count) steps *= 2;
    // Three notes with spread 64 and length 960 use 4 steps: 64 * 960 / 128 = 480, a step is 120,
    // and the third note starts 240 late. The product is taken in 64 bits so that a long note
    // cannot overflow it.
    return static_cast<std::int32_t>(std::int64_t{slot.arpeggioSpread} * length / 128 / steps * (found - order));
}

// The fixed key of the voice's instrument, 0 when the table has no such entry.
int InstrumentKey(ScoreData data, int instrument) {
    const std::span<std::uint8_t> table = EmfInstrumentTable(data);
    const std::size_t at = layout::instruments::Entry(instrument) + layout::instruments::kOwnIndex;
    return at < table.size() ? table[at] : 0;
}

}  // namespace

// Besides finding the key this changes state: a written accidental enters the chord's accidental
// memory, and a fixed key is stored in the record. Notes therefore have to be taken in the order
// in which their accidentals should apply.
NoteKey ScoreMidi_NoteKey(const ScoreMidiContext& ctx, const ChordEmission& chord, int noteOffset,
                          std::int32_t startTicks) {
    const std::span<std::uint8_t> note = StaffRecordBytes(chord.staffBlock, noteOffset);
    NoteKey found{0, 0, chord.clef, chord.key};
    if (note.empty()) return found;
    found.step = GetField(note, rec::note::kStep);
    const int head = GetField(note, rec::note::kHead);
    // The staff above wins if both bits are set. For part 0 it would be -1, which counts as no
    // crossing, so the chord's own clef and key stay.
    const int across = head & rec::note::kOnStaffAbove ? chord.part - 1 : head & rec::note::kOnStaffBelow ? chord.part + 1 : -1;
    if (across >= 0) {
        int otherClef = 0;
        int otherKey = 0;
        if (ScoreMidi_GetClefKeyAt(ctx.header, ctx.data, chord.scorePart, chord.part, across, chord.opening,
                                   startTicks, &otherClef, &otherKey)) {
            found.clef = otherClef;
            found.key = otherKey;
        }
    }
    if (GetField(note, rec::note::kState) != 0) {
        found.pitch = InstrumentKey(ctx.data, chord.voiceByte);
        // The state field takes the key itself in place of the value that marked the note.
        SetField(note, rec::note::kState, found.pitch);
    } else {
        found.pitch = ScoreMidi_NotePitch(found.step, found.clef, GetField(note, rec::note::kAccidental),
                                          AccidentalMemory(chord.memory, 128), found.key);
    }
    return found;
}

int ScoreMidi_EmitNote(const ScoreMidiContext& ctx, const ChordEmission& chord, int noteOffset, int velocity,
                       int accent) {
    const std::span<std::uint8_t> note = StaffRecordBytes(chord.staffBlock, noteOffset);
    if (note.empty()) return 0;
    ScoreMidiWork& work = *chord.work;

    std::int32_t start = RenderTicks(chord.start);
    // The length is the difference of two converted times, not a converted duration, so the note
    // ends exactly where a chord starting at that time begins.
    std::int32_t length = RenderTicks(chord.start + TimeValue(chord.duration)) - start;
    const int position = GetField(note, rec::note::kStep);
    if (chord.slot) {
        const std::int32_t delay = ArpeggioDelay(*chord.slot, position, length);
        start += delay;
        // Shortening by the delay keeps the end in place, so arpeggiated notes stop together and
        // the tie test against the measure's end still holds.
        length -= delay;
    }

    SetField(note, rec::note::kVelocity, velocity);
    const int options = GetField(note, rec::note::kOptions);
    // Read before the next line clears it: this call passes the mark on as the request's preview,
    // and a later call on the same record finds it gone.
    const bool firstRender = (options & kFirstRenderMark) != 0;
    SetField(note, rec::note::kOptions, options & ~kFirstRenderMark);

    const int ties = GetField(note, rec::note::kTies);
    // Each emitted note overwrites this, so it describes the latest one: tied onward and ending
    // exactly at the measure's end.
    work.lastNoteTied = (ties & rec::note::kTiedOnward) != 0 && start + length == RenderTicks(TimeValue(work.measureEnd));

    // Has to follow the arpeggio delay, because the clef and key of a staff crossed to are looked
    // up at the note's real start.
    const NoteKey sounding = ScoreMidi_NoteKey(ctx, chord, noteOffset, start);
    const int pitch = sounding.pitch;

    const WorkPosition& at = work.positions[static_cast<std::size_t>(chord.position)];
    ScoreNote request;
    request.recordOffset = static_cast<std::uint16_t>(noteOffset);
    request.voice = static_cast<std::uint8_t>(chord.voice);
    request.instrument = chord.voiceByte;
    request.pitch = static_cast<std::uint32_t>(pitch);
    request.offset = start;
    // A negative length would turn into a huge unsigned duration, hence the floor at 0.
    request.duration = static_cast<std::uint32_t>(std::max(length, 0));
    request.tieOut = (ties & rec::note::kTiedOnward) != 0;
    request.tieIn = (ties & rec::note::kTiedBack) != 0;
    request.accent = static_cast<std::uint8_t>(accent);
    request.fixedVelocity = chord.slot && (chord.slot->flags & kSlotSforzando) != 0;
    request.velocity = static_cast<std::uint8_t>(velocity);
    request.legato = chord.legato ? (*chord.legato)[static_cast<std::size_t>(chord.voice & 3)] : 0;
    request.octaveBits = at.ottava;
    request.preview = firstRender;

    const int voiceOrnament = chord.ornamentBytes ? (*chord.ornamentBytes)[static_cast<std::size_t>(chord.voice & 3)] : 0;
    const int ornament = (voiceOrnament | chord.ornament) & kOrnamentMask;
    // Plain rendering plays an ornamented note as a single note. Otherwise the ornament step adds
    // the notes itself and needs the written step, clef and key to find the neighbouring pitches.
    if (!ctx.plain && ornament != 0)
        return ScoreMidi_EmitOrnaments(ctx, chord, ornament, request, OrnamentSpelling{position, sounding.clef, sounding.key});
    return ScoreMidi_AddNote(ctx.header, ctx.data, chord.scorePart, chord.part, chord.opening, chord.closing, request);
}

}  // namespace lyr
