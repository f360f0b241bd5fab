/*
 * Turns one track's notes into up to four voice chains ready for writing. The reading steps
 * through the track's events under a list lock, keeps those that yield a key and passes them from
 * chain to chain: sorted within each start, rounded to the grid, split as chords, sorted again,
 * then shared among voices and given measure items. The steps take their settings from the current
 * conversion, which also carries the event being read from the reading loop to the note reader and
 * receives the chosen clef. Their order matters, since the rounding changes which notes share a
 * start.
 */
#include "midi/playback/convert/TrackReading.h"

#include <algorithm>
#include <vector>

#include "midi/playback/convert/MeasureItems.h"
#include "midi/playback/convert/MidiToScoreState.h"
#include "midi/playback/convert/VoiceSplit.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {

namespace {

// C++ division truncates toward zero, so a negative value with a remainder needs one step down: -5
// over 4 gives -1, and -4 > -5 makes it -2. The grid must be positive.
std::int32_t FloorDiv(std::int64_t value, std::int32_t grid) {
    std::int64_t q = value / grid;
    if (q * grid > value) --q;
    return static_cast<std::int32_t>(q);
}

// The counterpart rounding up: 5 over 4 gives 1, and 4 < 5 makes it 2, while exact multiples stay
// as they are. The grid must be positive here too.
std::int32_t CeilDiv(std::int64_t value, std::int32_t grid) {
    std::int64_t q = value / grid;
    if (q * grid < value) ++q;
    return static_cast<std::int32_t>(q);
}

}  // namespace

// The container must hold at least four chains. Each is emptied, then its last user field is set
// to its own index, 0 to 3.
void ResetVoiceChains(VoiceChains& voices) {
    for (int i = 0; i < 4; ++i) {
        MidiToScoreChain& chain = voices[static_cast<std::size_t>(i)];
        chain.DeleteAll();
        chain.m_userFields = {0, 0, 0, 0, 255, i};
    }
}

// Reads the event in the conversion's currentEvent, which the caller sets beforehand. The result
// is a key or one of the kRead codes; start, velocity and channel may already be filled when a
// note is skipped, so they count only if a key comes back.
int MidiToScore_ReadNote(std::uint32_t channelFilter, std::int32_t& start, std::int32_t& end,
                         std::uint8_t& velocity, std::uint8_t& channel) {
    const MidiToScoreState* state = CurrentConversion();
    const CMidiEvent* event = state ? state->currentEvent : nullptr;
    if (!event) return kReadEnd;
    if (channelFilter == kMelodicChannels) {
        if (event->GetChannel() == kDrumChannel) return kReadSkip;
    } else if (channelFilter != kAllChannels && event->GetChannel() != channelFilter) {
        return kReadSkip;
    }
    CNoteEvent* note = const_cast<CMidiEvent*>(event)->AsNoteEvent();
    if (!note) return kReadSkip;
    // A note-off has no length of its own, so both times are set to its tick and its own code is
    // returned.
    if (note->IsNoteOff()) {
        start = end = note->OwnTime();
        return kReadNoteOff;
    }
    start = note->OwnTime();
    velocity = note->GetVelocity();
    channel = note->GetChannel();
    const CMidiEvent* off = note->GetNoteOff();
    if (!off) return kReadSkip;
    const CNoteEvent* offNote = const_cast<CMidiEvent*>(off)->AsNoteEvent();
    end = offNote ? offNote->OwnTime() : off->GetAbsTime();
    // Only a note that ends after it starts yields its key; one of zero or negative length is
    // skipped.
    return end > start ? note->GetPitch() : kReadSkip;
}

// A lyric belongs to a note only if it is the very next event in the track and has the same tick.
// The first step from the note's node passes the note itself, the second fetches the event after
// it.
void MidiToScore_AttachLyric(MidiToScoreItem& item, const CMidiTrack& track) {
    const auto* note = dynamic_cast<const MidiToScoreNoteItem*>(&item);
    if (!note || !note->noteOnEvent) return;
    MidiNode pos = note->noteOnEvent->m_nNode;
    if (!track.StepEvent(pos, true) || !pos) return;
    const CMidiEvent* after = track.StepEvent(pos, true);
    if (!after || !after->IsMetaType(CMetaEvent::kLyric) || after->GetAbsTime() != item.StartTime()) return;
    const auto* meta = dynamic_cast<const CMetaEvent*>(after);
    if (!meta) return;
    const MidiToScoreState* state = CurrentConversion();
    const int base = state && (state->textOptions & 0x20) ? kSyllableBaseWide : kSyllableBase;
    std::string text = meta->Text();
    int flags;
    if (text.empty() || text == "_") {
        flags = base | 0x0F;  // an extender
    } else if (text.back() == ' ') {
        text.pop_back();
        // Bit 0x02 is cleared first because 0x0D does not contain it, so a base that has it set
        // cannot carry it through. The hyphen case does the same with 0x01 and 0x0E.
        flags = (base & ~0x02) | 0x0D;  // the end of a word
    } else {
        flags = (base & ~0x01) | 0x0E;  // a hyphen follows
    }
    item.lyric += text;
    item.syllableFlags = flags;
}

// Empties one chain into the other, ordering only neighbours that share a start. The starts
// themselves are not sorted, so the source must already be in time order for equal starts to form
// one group.
void MidiToScore_MoveSortedGroups(MidiToScoreChain& from, MidiToScoreChain& to) {
    if (from.Rewind()) {
        while (from.Advance()) {
        }
    }
    std::vector<MidiToScoreItem*> items;
    for (MidiToScoreItem* item = from.ReleaseAll(); item; item = item->next) items.push_back(item);
    // Every group of one start, highest key first; the sort keeps the group
    // whole however many notes it holds.
    std::size_t first = 0;
    while (first < items.size()) {
        const std::int32_t tick = items[first]->StartTime();
        std::size_t last = first + 1;
        while (last < items.size() && items[last]->StartTime() == tick) ++last;
        std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(first),
                         items.begin() + static_cast<std::ptrdiff_t>(last),
                         [](const MidiToScoreItem* a, const MidiToScoreItem* b) { return a->Pitch() > b->Pitch(); });
        for (std::size_t i = first; i < last; ++i) to.Append(items[i]);
        first = last;
    }
}

// Rounds the notes in place and leaves rests and measure items alone. With tuplets on, the grids
// are doubled and onset and length have separate ones; otherwise both use durationGrid. A grid of
// zero or less leaves the chain unchanged.
void MidiToScore_Quantize(MidiToScoreChain& chain) {
    const MidiToScoreState* state = CurrentConversion();
    if (!state) return;
    const bool tuplets = state->interpretTuplets != 0;
    const std::int32_t onset = tuplets ? 2 * state->onsetGrid : state->durationGrid;
    const std::int32_t length = tuplets ? 2 * state->durationGrid : state->durationGrid;
    if (onset <= 0 || length <= 0 || !chain.Rewind()) return;
    do {
        MidiToScoreItem& item = *chain.GetCurrent();
        // In a do-while loop, continue goes to the condition, so the chain still advances past the
        // item.
        if (!item.IsNote() || item.IsMeasure()) continue;
        const std::int32_t from = item.StartTime();
        const std::int32_t to = item.EndTime();
        // Adding half a grid before flooring rounds to the nearest line, halves upward: with a
        // grid of 120, 170 becomes 120 and 180 becomes 240.
        const std::int32_t start = FloorDiv(std::int64_t{from} + onset / 2, onset) * onset;
        // In a mode other than the two below, the end stays at its played tick even though the
        // start moves.
        std::int32_t end = to;
        if (state->quantisationMode == MidiToScoreState::kNoteOnNoteOff) {
            end = tuplets ? start + CeilDiv(std::int64_t{to} - start, length) * length
                          : FloorDiv(std::int64_t{to} + length / 2, length) * length;
        } else if (state->quantisationMode == MidiToScoreState::kNoteOnDuration) {
            // The length counts from the new start, so both ends sit on the grid.
            const std::int64_t span = std::max<std::int64_t>(0, std::int64_t{to} - start);
            std::int32_t rounded;
            // With a span of 230 on a grid of 120, shortening gives 120, lengthening 240, and the
            // default, the nearest multiple, also 240.
            switch (state->durationAdjust) {
            case MidiToScoreState::kShorten: rounded = FloorDiv(span, onset) * onset; break;
            case MidiToScoreState::kLengthen: rounded = FloorDiv(span + onset - 1, onset) * onset; break;
            default: rounded = FloorDiv(span + onset / 2, onset) * onset; break;
            }
            // The onset grid need not be a multiple of the length grid, so the length is raised to
            // the next multiple of the latter: 240 on a grid of 160 becomes 320.
            if (tuplets) rounded = CeilDiv(rounded, length) * length;
            end = start + rounded;
        }
        item.start = start;
        item.end = end;
        item.UpdateDuration();
    } while (chain.Advance());
}

// Picks the clef whose centre, key 70 or key 50, lies nearer the average key. The average drops
// its fraction and a tie goes to bass: 60 is 10 from both and gives bass, 61 gives treble. Without
// notes the result is treble.
int MidiToScore_ChooseClef(const MidiToScoreChain& chain) {
    std::int64_t sum = 0;
    std::int64_t count = 0;
    for (const MidiToScoreItem* item = chain.GetHead(); item; item = item->next) {
        if (!item->IsNote()) continue;
        sum += item->Pitch();
        ++count;
    }
    if (count == 0) return MidiToScoreState::kTreble;
    const std::int64_t average = sum / count;
    const std::int64_t toTreble = average > 70 ? average - 70 : 70 - average;
    const std::int64_t toBass = average > 50 ? average - 50 : 50 - average;
    return toTreble < toBass ? MidiToScoreState::kTreble : MidiToScoreState::kBass;
}

// Returns 0 without a conversion, without a usable note, or when splitting or adding measure items
// reports 0. With no notes it leaves before the clef is chosen, so the state keeps its earlier
// clef.
int MidiToScore_ReadTrack(CMidiTrack& track, std::uint32_t channelFilter, VoiceChains& voices, int& voiceCount) {
    MidiToScoreState* state = CurrentConversion();
    if (!state) return 0;
    state->measureStart = state->MeasureStart(0);
    state->measureEnd = state->MeasureEnd(state->measureCount);

    MidiToScoreChain raw;
    MidiToScoreChain clean;
    MidiToScoreChain sorted;
    {
        HandleListLock lock(track.m_objects);
        MidiNode pos = track.m_objects.Head();
        while (true) {
            state->currentEvent = track.StepEvent(pos, true);
            std::int32_t start = 0;
            std::int32_t end = 0;
            std::uint8_t velocity = MidiToScoreItem::kDefaultVelocity;
            std::uint8_t channel = MidiToScoreItem::kNoChannel;
            const int key = MidiToScore_ReadNote(channelFilter, start, end, velocity, channel);
            // The end code is tested before the general negative check, as the loop has no other
            // way out; a null event after the last step produces it.
            if (key == kReadEnd) break;
            if (key < 0) continue;
            auto* item = new MidiToScoreNoteItem(state->currentEvent, start, end, -1, static_cast<std::uint8_t>(key));
            item->velocity = velocity;
            item->channel = channel;
            MidiToScore_AttachLyric(*item, track);
            raw.Append(item);
        }
        // The pointer is cleared while the list is still locked, so no later step finds an event
        // left over from this loop.
        state->currentEvent = nullptr;
    }
    if (!raw.GetHead()) return 0;

    MidiToScore_MoveSortedGroups(raw, clean);
    MidiToScore_Quantize(clean);
    if (state->singleVoice) clean.SplitChords(state->settings);
    else clean.SplitChordsAbove(state->settings, state->voicesPerStaff);
    // Rounding can bring different starts together, as 110 and 125 both become 120 on a grid of
    // 120, so the groups are formed and ordered by key once more before the voices are split.
    if (clean.Rewind()) MidiToScore_MoveSortedGroups(clean, sorted);
    state->clef = MidiToScore_ChooseClef(sorted);

    int result = MidiToScore_SplitVoices(sorted, voices, voiceCount);
    if (result) result = MidiToScore_AddMeasureItems(voices, voiceCount);
    return result;
}

}  // namespace lyr
