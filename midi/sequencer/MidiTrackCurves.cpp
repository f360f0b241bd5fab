// The curves of a track the controller panes show and edit: points read
// from the track, and a tempo or controller curve replaced by a pane's points.

#include <algorithm>

#include "midi/sequencer/CurvePoints.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiScoreRef.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/MidUndoList.h"

namespace lyr {
namespace {

// Carries curves between a track's events and the panes' points: events are read out as tick and
// value pairs, and an edited curve is written back by removing its old events and inserting new
// ones from a buffer. One test decides which events belong to a tempo or controller curve, so
// reading, counting and removing agree. Velocity curves are computed from the notes and can only
// be read here. ReplaceCurve runs the whole exchange inside one undo group and reports it to the
// views before closing the group.
bool IsTempoEvent(const CMidiEvent& event) {
    const auto* meta = dynamic_cast<const CMetaEvent*>(&event);
    return meta && meta->m_byMetaType == CMetaEvent::kTempo;
}

// The channel is ignored for tempo. Any other kind must be a controller number from 0 to 127, or
// nothing matches.
bool IsCurveEvent(const CMidiEvent& event, std::uint8_t channel, int kind) {
    if (kind == kCurveTempo) return IsTempoEvent(event);
    if (kind < 0 || kind > 127) return false;
    return event.m_byKind == 0xB0 && event.IsController(kind) && event.GetChannel() == channel;
}

// Microseconds per quarter note of a tempo in beats of the meter's beat
// (2^power the denominator); 0 for a tempo of 0 or less, which names none.
std::uint32_t QuarterTempo(std::int32_t beats, int power) {
    std::int64_t bpm = beats;
    // Power 2 is the quarter note. 120 eighths a minute (power 3) become 60 quarters and 1000000
    // microseconds; 60 halves (power 1) become 120 quarters and 500000.
    if (power < 2) bpm <<= 2 - power;
    else bpm >>= std::min(power - 2, 62);
    // Tested after the shift, which can itself reach 0: one eighth a minute shifts to 0 and would
    // divide by zero below.
    if (bpm <= 0) return 0;
    // Adding half the divisor rounds to the nearest microsecond.
    return static_cast<std::uint32_t>((bpm / 2 + 60000000) / bpm);
}

}  // namespace

void CMidiTrack::GetCurvePoints(CGrCtPointSink& sink, std::uint8_t channel, int kind) const {
    MidiNode pos = m_objects.Head();
    if (kind != kCurveVelocity) {
        while (const CMidiEvent* event = StepEvent(pos, true)) {
            if (!IsCurveEvent(*event, channel, kind)) continue;
            // Column 5 holds a tempo's beats per minute and a controller's value.
            const std::int32_t value = event->GetColumnValue(5);
            if (value == CMidiEvent::kNoColumn) continue;
            sink.Add(event->GetAbsTime(), value);
        }
        return;
    }
    std::int32_t time = 0;
    std::int32_t sum = 0;
    std::int32_t count = 0;
    while (const CMidiEvent* event = StepEvent(pos, true)) {
        if (!event->IsNote() || !event->IsNoteOn()) continue;
        const std::int32_t at = event->GetAbsTime();
        // Note-ons of one tick are merged into one point, sent when a note-on at another tick
        // arrives. This relies on equal ticks being neighbours in the list.
        if (count > 0 && at != time) {
            // The mean is rounded: velocities 64 and 65 give (129 + 1) / 2 = 65.
            sink.Add(time, (sum + count / 2) / count);
            sum = count = 0;
        }
        time = at;
        sum += event->GetVelocity();
        ++count;
    }
    // No later note sends the last group, so it is sent here; a track without note-ons adds
    // nothing.
    if (count > 0) sink.Add(time, (sum + count / 2) / count);
}

std::int32_t CMidiTrack::CountCurveEvents(std::uint8_t channel, int kind) const {
    if (kind == kCurveVelocity) return 0;
    std::int32_t count = 0;
    MidiNode pos = m_objects.Head();
    while (const CMidiEvent* event = StepEvent(pos, true)) count += IsCurveEvent(*event, channel, kind) ? 1 : 0;
    return count;
}

std::int32_t CMidiTrack::TakeCurveEvents(std::uint8_t channel, int kind, std::vector<CMidiEvent*>* taken) {
    if (kind == kCurveVelocity) return 0;
    // Events are collected first because removing them would change the list under the walk.
    std::vector<CMidiEvent*> found;
    MidiNode pos = m_objects.Head();
    while (CMidiEvent* event = StepEvent(pos, true)) {
        if (IsCurveEvent(*event, channel, kind)) found.push_back(event);
    }
    for (CMidiEvent* event : found) {
        if (event->RemoveFromTrack(this, false, nullptr) && taken) taken->push_back(event);
    }
    // Counts the events found, even those whose removal failed; the taken list holds only the
    // removed ones.
    return static_cast<std::int32_t>(found.size());
}

std::int32_t CMidiTrack::InsertCurvePoints(const CGrCtPointBuffer& buffer, std::uint8_t channel, int kind,
                                           std::vector<CMidiEvent*>* inserted, CMidiSong& song) {
    const int power = CurrentTimeBase().denominatorPower;
    std::int32_t count = 0;
    int position = 0;
    std::int32_t tick = 0;
    std::int32_t value = 0;
    while (buffer.Next(position, tick, value)) {
        // Counted before the tempo test, so the result is the number of points read, not of events
        // made.
        ++count;
        CMidiEvent* made = nullptr;
        if (kind == kCurveTempo) {
            // A tempo of 0 names none: there is nothing to divide by.
            const std::uint32_t tempo = QuarterTempo(value, power);
            if (tempo == 0) continue;
            // Tempos are set through the song, and the event is then looked up in track 0, not in
            // this track.
            const MidiNode node = song.SetTempoAt(tempo, tick, true, true, kEndNode, false, 0);
            if (const CMidiTrack* tempoTrack = song.GetTrack(0)) made = tempoTrack->EventAt(node);
        } else {
            // The value is masked, not clamped: 128 becomes 0.
            CControlChangeEvent event(channel, static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(value & 0x7F));
            event.SetAbsTime(std::max(tick, 0));
            // The event above is a local, so the pointer handed on is looked up from the inserted
            // node.
            made = EventAt(event.InsertIntoTrack(*this, false, false, kEndNode, true, false));
        }
        if (made && inserted) inserted->push_back(made);
    }
    return count;
}

void CMidiTrack::ReplaceCurve(const CGrCtPointBuffer& buffer, std::uint8_t channel, int kind, CMidiSong& song,
                              CGrCtPane* source) {
    if (kind == kCurveVelocity) return;
    MidiSequencerHooks& calls = MidiCalls();
    const std::uint16_t flags = kind == kCurveTempo ? kUndoRebuildsMeasures | kUndoTempoCurve : 0;
    calls.BeginUndoGroup(flags);
    // With no points and no old events there is nothing to change: the group is closed and neither
    // views nor the modified flag are touched.
    if (buffer.GetCount() == 0 && CountCurveEvents(channel, kind) == 0) {
        calls.EndUndoGroup(flags);
        return;
    }
    CCurveEditHint hint;
    std::vector<CMidiEvent*> taken;
    std::vector<CMidiEvent*> inserted;
    // Must come before the insertion, or the new events would match too and be taken out again.
    // The removed events are still passed to the views below, so they have to outlive their
    // removal.
    TakeCurveEvents(channel, kind, &taken);
    InsertCurvePoints(buffer, channel, kind, &inserted, song);
    for (CMidiEvent* event : taken) {
        hint.objects.push_back(event);
        // Flag 0 marks a removed object and 1 an inserted one; both lists must grow together to
        // stay aligned.
        hint.objectFlags.push_back(0);
    }
    for (CMidiEvent* event : inserted) {
        hint.objects.push_back(event);
        hint.objectFlags.push_back(1);
    }
    hint.track = static_cast<std::uint8_t>(m_nNumber);
    hint.channel = channel;
    hint.kind = kind;
    hint.pane = source ? source : buffer.GetPane();
    calls.UpdateViews(kHintCurveEdited, nullptr, hint);
    calls.EndUndoGroup(flags);
    calls.SetModifiedFlag();
    if (kind == kCurveTempo && calls.IsLinkedToScore()) ScoreNoteWriterSlot().Get()->WriteTempoToScore();
}

}  // namespace lyr
