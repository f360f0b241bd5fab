// One note of a score's rendering into its part track: the octave marks,
// the time from the measure anchor, accents and fixed velocity, legato over
// a barline, a repeated key ending the note before it, ties continuing at
// the key they started with, and the velocity written back to the score.

#include "midi/playback/render/ScoreNotes.h"

#include <algorithm>
#include <vector>

#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/render/AnchorAttributes.h"
#include "midi/playback/render/AnchorPlacement.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {
namespace {

std::uint8_t ShiftedKey(const ScoreNote& note) {
    const int bits = note.octaveBits >> (2 * (note.voice & 3)) & 3;
    const int shift = bits == 3 ? 12 : bits == 1 ? -12 : 0;
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(note.pitch & 0xFF) + shift, 0, 127));
}

// Legato: the note reaches over the first barline after it, never over a
// second one. The anchors of that first barline are marked; the answer is
// the duration, cut at the second barline.
std::int32_t LegatoDuration(CScoreAnchor* anchor, std::int32_t start, std::int32_t duration) {
    const std::int64_t end = std::int64_t{start} + duration;
    CScoreAnchor* next = anchor ? anchor->m_pNextAnchor : nullptr;
    if (!next) return duration;
    const std::int32_t barline = next->GetAbsTime();
    for (; next && next->GetAbsTime() < end; next = next->m_pNextAnchor) {
        if (next->GetAbsTime() == barline) {
            next->m_byState |= kAnchorContinuation;
        } else {
            return next->GetAbsTime() - start;
        }
    }
    return duration;
}

bool IsNoteOffOf(const CMidiEvent& event, std::uint8_t key, std::uint8_t slot) {
    const CNoteEvent* note = event.AsNoteEvent();
    return note && note->IsNoteOff() && note->m_byPitch == key && note->m_byChannel == slot;
}

// A repeated key: the notes of the key and slot still sounding at the new
// start end there. The walk goes back from the track's end to the first
// object before the start.
void EndOverlappedNotes(CMidiTrack& track, std::uint8_t key, std::uint8_t slot, std::int32_t start,
                        std::int32_t end) {
    std::vector<CNoteEvent*> overlapping;
    MidiNode pos = track.m_objects.Tail();
    while (CMidiEvent* event = track.StepEvent(pos, false)) {
        if (event->IsEndOfTrackMeta()) continue;
        const CNoteEvent* note = event->AsNoteEvent();
        const std::int32_t at = note ? note->OwnTime() : event->GetAbsTime();
        if (at < start) break;
        if (at > start && at < end && IsNoteOffOf(*event, key, slot)) overlapping.push_back(event->AsNoteEvent());
    }
    for (CNoteEvent* off : overlapping) {
        off->UndoRecordChange(nullptr);
        off->SetAbsTime(start);
        off->ResortInTrack();
    }
}

// Whether a note-off of the key and slot (tied ones only with `tied`) ends
// exactly at the tick.
bool EndsAt(const CMidiTrack& track, std::uint8_t key, std::uint8_t slot, std::int32_t tick, bool tied) {
    MidiNode pos = track.m_objects.Tail();
    while (const CMidiEvent* event = track.StepEvent(pos, false)) {
        if (event->IsEndOfTrackMeta()) continue;
        const CNoteEvent* note = event->AsNoteEvent();
        const std::int32_t at = note ? note->OwnTime() : event->GetAbsTime();
        if (at < tick) break;
        if (at == tick && IsNoteOffOf(*event, key, slot) && (!tied || note->IsTied())) return true;
    }
    return false;
}

// A tie continues at the key it started with: without a note of this key
// ending at the start, a tied note a semitone up, else down, gives its key.
std::uint8_t TiedKey(const CMidiTrack& track, std::uint8_t key, std::uint8_t slot, std::int32_t start) {
    if (EndsAt(track, key, slot, start, false)) return key;
    if (key < 127 && EndsAt(track, static_cast<std::uint8_t>(key + 1), slot, start, true))
        return static_cast<std::uint8_t>(key + 1);
    if (key > 0 && EndsAt(track, static_cast<std::uint8_t>(key - 1), slot, start, true))
        return static_cast<std::uint8_t>(key - 1);
    return key;
}

int AddNoteAt(LinkedMidiDoc& doc, CMidiTrack& track, CScoreAnchor* anchor, CScoreAnchor* owner,
              const ScoreNote& request) {
    CNoteEvent note(CNoteEvent::kOn, request.voice);
    const std::uint8_t slot = track.AddVoiceKey(request.voice, request.instrument, doc.ColorMode());
    note.m_byChannel = slot;
    note.m_byPitch = ShiftedKey(request);

    const std::int32_t base = anchor ? anchor->GetAbsTime() : 0;
    std::int32_t duration = static_cast<std::int32_t>(request.duration & ScoreNote::kTicksMask);
    if ((request.duration & ScoreNote::kWholeMeasure) && anchor)
        duration = (doc.TicksPerWhole() >> anchor->m_byMeterDen) * anchor->m_byMeterNum;
    const auto start = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{base} + request.offset, 0, CMidiEvent::kMaxTime));

    if (request.accent) note.SetAccent(true, request.accent);
    if (request.fixedVelocity) note.SetFixedVelocity(true);
    note.SetVelocity(request.velocity);
    note.m_byReleaseVelocity = note.m_byVelocity;  // hairpins grade from the rendered velocity

    if (request.legato > 0 && !request.tieOut && !request.secondAnchorForm) {
        duration += static_cast<std::int32_t>(std::int64_t{duration} * request.legato / 100);
        duration = LegatoDuration(anchor, start, duration);
    }
    if (duration <= 0) return 0;
    const auto end = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{start} + duration, CMidiEvent::kMaxTime));
    EndOverlappedNotes(track, note.m_byPitch, slot, start, end);
    if (request.tieIn) note.m_byPitch = TiedKey(track, note.m_byPitch, slot, start);

    const std::int32_t origin = owner ? owner->GetAbsTime() : 0;
    note.m_pParent = owner;
    note.m_nOffset = start - origin;
    note.SetAbsScoreOffset(request.recordOffset);
    const MidiNode node = note.InsertNote(track, false, false, NodeAfterAnchor(owner, start), end - start, false, true);
    CNoteEvent* on = node ? AsNoteEvent(track.EventAt(node)) : nullptr;
    if (!on) return 0;
    // The tie flags go on after the note found its place: a tied note-on
    // would be placed at the start of its tie chain.
    on->SetTied(request.tieIn);
    if (CMidiEvent* off = on->GetNoteOff()) off->SetTied(request.tieOut);

    if (request.accent) doc.WriteNoteVelocityToScore(*on);
    if (request.preview) doc.PreviewNote(track.m_awRoutes[slot], on->m_byPitch, on->m_byVelocity, end - start);
    return 1;
}

}  // namespace

int ScoreMidi_AddNote(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchorId,
                      std::uint16_t secondAnchorId, const ScoreNote& note) {
    PartAnchor at(header, data, scorePart, part, anchorId);
    if (!at) return 0;
    CScoreAnchor* owner = at.Anchor();
    if (note.secondAnchorForm) {
        if (!AnchorById(&at.Track(), secondAnchorId)) return 0;
        const std::uint16_t marked = ScoreMidi_FindMarkedAnchor(header, data, scorePart, part, secondAnchorId);
        if (marked) owner = AnchorById(&at.Track(), marked);
    }
    return AddNoteAt(at.Doc(), at.Track(), at.Anchor(), owner, note);
}

}  // namespace lyr
