// Note velocities fitted to a velocity curve drawn in a controller pane.

#include <algorithm>
#include <vector>

#include "midi/sequencer/CurvePoints.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiScoreRef.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {
namespace {

// A velocity of 0 would turn a note-on into a note-off in a file.
constexpr int kLowest = 1;
// MIDI data bytes carry seven bits, so 127 is the largest velocity a note can hold.
constexpr int kHighest = 127;

// The velocities of a chord whose rounded mean should be `target`: shifted
// together when they all stay within range, else the note that would leave
// it is pinned to the limit and the others aim to keep the mean.
std::vector<int> FitChord(std::vector<int> velocities, int target) {
    // Indices of the notes not pinned yet; the velocities stay in place, so the result lines up
    // with the caller's chord.
    std::vector<std::size_t> open(velocities.size());
    for (std::size_t i = 0; i < open.size(); ++i) open[i] = i;
    while (open.size() > 1) {
        const int k = static_cast<int>(open.size());
        auto lowest = open.begin();
        auto highest = open.begin();
        int sum = 0;
        for (auto it = open.begin(); it != open.end(); ++it) {
            sum += velocities[*it];
            if (velocities[*it] < velocities[*lowest]) lowest = it;
            if (velocities[*it] > velocities[*highest]) highest = it;
        }
        // Adding k / 2 rounds the mean half up: 100 and 120 average 110, so a target of 120 gives
        // a shift of 10.
        const int shift = target - (sum + k / 2) / k;
        if (velocities[*lowest] + shift >= kLowest && velocities[*highest] + shift <= kHighest) {
            for (std::size_t index : open) velocities[index] += shift;
            return velocities;
        }
        const bool low = velocities[*lowest] + shift < kLowest;
        const auto pinned = low ? lowest : highest;
        const int value = low ? kLowest : kHighest;
        velocities[*pinned] = value;
        open.erase(pinned);
        // The pinned note's share leaves the total and the rest is averaged, rounded, over the k -
        // 1 others. In the example 120 + 10 passes 127, so that note is pinned there and the other
        // aims at 240 - 127 = 113; the mean is 120 again.
        target = (k * target + (k - 1) / 2 - value) / (k - 1);
    }
    // A single note, or the last one left open, takes the target itself, whatever its old velocity
    // was.
    if (!open.empty()) velocities[open.front()] = std::clamp(target, kLowest, kHighest);
    return velocities;
}

}  // namespace

void CMidiTrack::ApplyVelocityCurve(const CGrCtPointBuffer& buffer, CGrCtPane* source) {
    MidiSequencerHooks& calls = MidiCalls();
    calls.BeginUndoGroup(0);
    const bool linked = calls.IsLinkedToScore();
    MidiScoreRef reference;
    CCurveEditHint hint;
    std::vector<CMidiEvent*> chord;
    chord.reserve(64);
    int position = 0;

    // Fits the collected note-ons of one tick and empties the chord; where the buffer has no value
    // at that tick the notes stay as they are.
    auto fit = [&] {
        if (chord.empty()) return;
        std::int32_t target = 0;
        if (buffer.ValueAt(chord.front()->GetAbsTime(), target, position)) {
            std::vector<int> velocities;
            for (const CMidiEvent* note : chord) velocities.push_back(note->GetVelocity());
            const std::vector<int> fitted = FitChord(velocities, target);
            for (std::size_t i = 0; i < chord.size(); ++i) {
                CMidiEvent* note = chord[i];
                // An unchanged note gets no undo record and no place in the hint, so a curve that
                // changes nothing leaves the document unmodified.
                if (fitted[i] == velocities[i]) continue;
                hint.extents.push_back(note->GetTimeExtent(nullptr));
                hint.objects.push_back(note);
                // Recorded before the velocity is set, so that undo has the old value; the same
                // holds for the note-off below.
                note->UndoRecordChange(nullptr);
                note->SetVelocity(static_cast<std::uint8_t>(fitted[i]));
                if (CMidiEvent* off = note->GetNoteOff()) {
                    off->UndoRecordChange(nullptr);
                    off->SetVelocity(static_cast<std::uint8_t>(fitted[i]));
                }
                if (linked) reference.WriteNote(*note);
            }
        }
        chord.clear();
    };

    MidiNode pos = m_objects.Head();
    while (CMidiEvent* event = StepEvent(pos, true)) {
        if (const CScoreAnchor* anchor = event->AsAnchorEvent()) {
            reference.Follow(*anchor);
            continue;
        }
        if (!event->IsNote() || !event->IsNoteOn()) continue;
        // Only a note-on at another tick closes the chord; note-offs and other events in between
        // do not split it.
        if (!chord.empty() && chord.front()->GetAbsTime() != event->GetAbsTime()) fit();
        chord.push_back(event);
    }
    // No later note-on closes the last chord, so it is fitted here.
    fit();

    if (!hint.objects.empty()) {
        hint.track = static_cast<std::uint8_t>(m_nNumber);
        hint.kind = kCurveVelocity;
        hint.pane = source ? source : buffer.GetPane();
        calls.UpdateViews(kHintCurveEdited, nullptr, hint);
    }
    calls.EndUndoGroup(0);
    if (!hint.objects.empty()) calls.SetModifiedFlag();
}

}  // namespace lyr
