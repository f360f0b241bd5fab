/*
 * Turns a pair of glissando stems into a run of notes one key apart. The starting stem adds no
 * note; its key, time, anchors and velocity go into a file-wide table, by part number and voice.
 * The ending stem takes that entry out and adds one note for each key from one to the other. The
 * table outlives a measure or staff, so starts must be met before their ends and old entries
 * cleared before a new render.
 */
#include "midi/playback/render/Glissando.h"

#include <array>
#include <cstdlib>

#include "midi/playback/render/ScoreNotes.h"
#include "midi/playback/render/StaffRecordBytes.h"
#include "store/records/RecordLayouts.h"

namespace lyr {
namespace {

// What the end needs from the start's stem, copied by value because another chord emission is at
// hand when the end is met.
struct PendingGlissando {
    std::uint8_t key = 0;
    std::int32_t start = 0;  // renderer units from the song's start
    std::int32_t measureStart = 0;  // of the start's measure
    std::int32_t duration = 0;
    std::uint16_t opening = 0;
    std::uint16_t closing = 0;
    std::int16_t scorePart = 0;
    std::int16_t part = 0;
    std::uint16_t record = 0;  // the start's note record
    std::uint8_t velocity = 0;
    bool pending = false;
};

std::array<PendingGlissando, kGlissandoParts * 4> g_pending{};

// Four entries per part number: part 2, voice 3 is entry 2 * 4 + 3 = 11. The mask keeps the voice
// inside its part's four.
PendingGlissando* EntryOf(const ChordEmission& chord) {
    if (chord.part < 0 || chord.part >= kGlissandoParts) return nullptr;
    return &g_pending[static_cast<std::size_t>(chord.part * 4 + (chord.voice & 3))];
}

std::int32_t MeasureStart(const ChordEmission& chord) { return chord.work ? chord.work->measureStart : 0; }

// The stem's velocity as its slot took it (a sforzando's, else its note's),
// also written into the note as the one it was rendered with.
int Velocity(const ChordEmission& chord, int noteOffset) {
    const std::span<std::uint8_t> note = StaffRecordBytes(chord.staffBlock, noteOffset);
    if (note.empty()) return 0;
    // The fallback reads kVelocity2 while the result goes to kVelocity, so a second render starts
    // from the same value.
    const int velocity = chord.slot ? chord.slot->velocity : GetField(note, rec::note::kVelocity2);
    SetField(note, rec::note::kVelocity, velocity);
    return velocity;
}

}  // namespace

void ScoreMidi_ClearPendingGlissandi() {
    // Dropping the flag is enough, as the other fields are read only after it was found set.
    for (PendingGlissando& entry : g_pending) entry.pending = false;
}

int ScoreMidi_GlissandoKey(const ScoreMidiContext& ctx, const ChordEmission& chord) {
    const int note = ScoreMidi_FirstNoteOfStem(chord.staffBlock, chord.stem);
    if (note < 0) return -1;
    ScoreMidi_FermataMarks(ctx, chord, false);
    ScoreMidi_FermataMarks(ctx, chord, true);
    return ScoreMidi_NoteKey(ctx, chord, note, RenderTicks(chord.start)).pitch;
}

int ScoreMidi_GlissandoStart(const ScoreMidiContext& ctx, const ChordEmission& chord) {
    PendingGlissando* entry = EntryOf(chord);
    const int note = ScoreMidi_FirstNoteOfStem(chord.staffBlock, chord.stem);
    if (!entry || note < 0) return 0;
    // The note was checked above, so the -1 of a stem without notes can't reach the cast to a
    // byte. A start still pending for this part and voice is overwritten.
    const int key = ScoreMidi_GlissandoKey(ctx, chord);
    *entry = PendingGlissando{static_cast<std::uint8_t>(key),
                              MeasureStart(chord) + chord.start,
                              MeasureStart(chord),
                              TimeValue(chord.duration),
                              chord.opening,
                              chord.closing,
                              static_cast<std::int16_t>(chord.scorePart),
                              static_cast<std::int16_t>(chord.part),
                              static_cast<std::uint16_t>(note),
                              static_cast<std::uint8_t>(Velocity(chord, note)),
                              true};
    return 1;
}

int ScoreMidi_GlissandoEnd(const ScoreMidiContext& ctx, const ChordEmission& chord) {
    PendingGlissando* entry = EntryOf(chord);
    const int note = ScoreMidi_FirstNoteOfStem(chord.staffBlock, chord.stem);
    if (!entry || !entry->pending || note < 0) return 0;
    // Taken before the notes are added, so one start serves one end. A stem without notes has
    // returned above and leaves the start pending.
    entry->pending = false;
    const int from = entry->key;
    const int to = ScoreMidi_GlissandoKey(ctx, chord);
    const int step = to >= from ? 1 : -1;
    // Both ends count: 60 to 64 gives 5 notes. Equal keys give 1, so the division below is never
    // by zero.
    const int count = std::abs(to - from) + 1;

    // Ticks from the song's start; each note hangs on the anchors of the
    // note whose half of the run it is in.
    const std::int32_t first = RenderTicks(entry->start);
    const std::int32_t total = RenderTicks(entry->start + entry->duration + TimeValue(chord.duration)) - first;
    const std::int32_t each = total / count;
    const std::int32_t startAnchor = RenderTicks(entry->measureStart);
    const std::int32_t endAnchor = RenderTicks(MeasureStart(chord));
    const int startVelocity = entry->velocity;
    const int endVelocity = Velocity(chord, note);
    int added = 0;
    for (int i = 0; i < count; ++i) {
        // The half rounds down: of 5 notes the first 2 hang on the start and 3 on the end; a
        // single note hangs on the end.
        const bool startHalf = i < count / 2;
        ScoreNote played;
        played.recordOffset = startHalf ? entry->record : static_cast<std::uint16_t>(note);
        played.voice = static_cast<std::uint8_t>(chord.voice);
        played.instrument = chord.voiceByte;
        played.pitch = static_cast<std::uint32_t>(from + step * i);
        // From 80 to 100 over 5 notes the velocities are 80, 84, 88, 92 and 96.
        played.velocity = static_cast<std::uint8_t>(startVelocity - (startVelocity - endVelocity) * i / count);
        // The last note takes the division's remainder: 482 ticks over 5 notes are four of 96 and
        // one of 98.
        played.duration = static_cast<std::uint32_t>(i == count - 1 ? total - (count - 1) * each : each);
        // Offsets count from the chosen anchor's measure, so a note of the second half that sounds
        // before the end's measure gets a negative one.
        played.offset = first + i * each - (startHalf ? startAnchor : endAnchor);
        added += startHalf ? ScoreMidi_AddNote(ctx.header, ctx.data, entry->scorePart, entry->part, entry->opening,
                                               entry->closing, played)
                           : ScoreMidi_AddNote(ctx.header, ctx.data, chord.scorePart, chord.part, chord.opening,
                                               chord.closing, played);
    }
    return added;
}

}  // namespace lyr
