/*
 * Turns each voice's chain of timed notes into measures of written symbols. The first stage puts a
 * measure mark into the chain for each measure and cuts notes at barlines and, if asked, at beats.
 * The second finds those marks, so it must come later; it fills gaps with rests and gives each
 * item a note value, splitting off what one value cannot express. Rests are divided at beats last,
 * since they do not exist before. The stages share the current conversion's state for measure
 * times, grid and options.
 */
#include "midi/playback/convert/MeasureItems.h"

#include <algorithm>

#include "midi/playback/convert/MidiToScoreState.h"
#include "midi/playback/convert/VoiceSplit.h"

namespace lyr {

bool IsTripletLength(std::int32_t wholeNote, std::int32_t length) {
    // With a whole note of 384, a length of 32 goes in 12 times and counts as a triplet, while 48
    // goes in 8 times and does not. The test for a positive length must come first, before the
    // modulo.
    return length > 0 && wholeNote % length == 0 && (wholeNote / length) % 3 == 0;
}

namespace {

// The beat line after the tick, or the tick itself when it lies on one.
std::int32_t NextBeatLine(std::int32_t measureStart, std::int32_t beat, std::int32_t tick) {
    // A tick on a beat line gives the following line: with start 0 and beat 96, both 96 and 100
    // give 192. Callers pass over ticks on a beat before asking.
    return measureStart + beat * ((tick - measureStart) / beat + 1);
}

bool OnBeat(std::int32_t measureStart, std::int32_t beat, std::int32_t tick) {
    return (tick - measureStart) % beat == 0;
}

// Links `item` after `from`, before the first item after it that is a note
// starting at or after `limit` (or, with `anyKind`, any item starting at or
// after it); a note starting exactly there with a higher key keeps the
// place before it when `byKey`.
void InsertInStartOrder(MidiToScoreChain& chain, MidiToScoreItem& from, MidiToScoreItem* item, std::int32_t limit,
                        bool anyKind, bool byKey) {
    MidiToScoreItem* before = &from;
    MidiToScoreItem* at = from.next;
    // Measure marks and rests are stepped over unless anyKind is set, whatever their start.
    while (at && !((anyKind || at->IsNote()) && at->StartTime() >= limit)) {
        before = at;
        at = at->next;
    }
    if (byKey && at && at->IsNote() && at->StartTime() == limit && at->Pitch() > item->Pitch()) before = at;
    chain.InsertAfter(before, item);
}

// The first part of an item split at `tick` ends there; the rest, a new
// item of the same kind, runs to the old end.
MidiToScoreItem* SplitOff(MidiToScoreItem& item, std::int32_t tick, int voiceIndex) {
    // The old end is kept before the item is shortened, as the new part needs it.
    const std::int32_t end = item.EndTime();
    MidiToScoreItem* rest;
    if (item.IsRest()) {
        rest = new MidiToScoreRestItem(tick, end, voiceIndex);
    } else {
        const auto* read = dynamic_cast<const MidiToScoreNoteItem*>(&item);
        rest = new MidiToScoreNoteItem(read ? read->noteOnEvent : nullptr, tick, end, voiceIndex,
                                       static_cast<std::uint8_t>(item.Pitch()));
        rest->channel = item.channel;
        // The new part takes over the tie to whatever followed before the first part is tied to
        // it; in the other order an untied note would leave its second half tied onwards.
        rest->tie = item.tie;
        item.tie |= MidiToScoreItem::kTied;
    }
    rest->measure = item.measure;
    item.end = tick;
    item.UpdateDuration();
    rest->UpdateDuration();
    // The new part is not yet linked into the chain; that is left to the caller.
    return rest;
}

}  // namespace

int MidiToScore_SplitNoteAt(MidiToScoreChain& voice, MidiToScoreItem& note, int voiceIndex, int measure,
                            std::int32_t tick) {
    // The cut must lie strictly inside the note, so that neither part has zero length; otherwise
    // nothing changes and 0 is returned.
    if (tick <= note.StartTime() || tick >= note.EndTime()) return 0;
    auto* rest = new MidiToScoreNoteItem(nullptr, tick, note.EndTime(), voiceIndex, static_cast<std::uint8_t>(note.Pitch()));
    if (const auto* read = dynamic_cast<const MidiToScoreNoteItem*>(&note)) rest->noteOnEvent = read->noteOnEvent;
    rest->channel = note.channel;
    // The new part is filed one measure after the number passed in. A barline cut passes m, while
    // a beat cut passes m - 1 so that the part stays in m.
    rest->measure = measure + 1;
    rest->UpdateDuration();
    note.end = tick;
    note.UpdateDuration();
    note.tie |= MidiToScoreItem::kTied;
    InsertInStartOrder(voice, note, rest, tick, false, true);
    return 1;
}

int MidiToScore_AddMeasureItems(VoiceChains& voices, int& voiceCount) {
    MidiToScoreState* state = CurrentConversion();
    // The count comes in as the index of the last voice and goes out as a number of voices: 2
    // becomes 3, and 4 is the limit.
    const int count = voiceCount + 1;
    if (count <= 0 || !state) {
        voiceCount = 0;
        return 0;
    }
    voiceCount = std::min(count, 4);
    for (int v = 0; v < voiceCount; ++v) {
        MidiToScoreChain& chain = voices[static_cast<std::size_t>(v)];
        chain.Rewind();
        // The search for the next measure resumes here, so the chain is not walked from its head
        // for each one.
        MidiToScoreItem* lastPlaced = nullptr;
        for (int m = 0; m < state->measureCount; ++m) {
            const std::int32_t s = state->MeasureStart(m);
            const std::int32_t e = state->MeasureEnd(m);
            const std::int32_t beat = state->BeatLengthOf(m);
            state->measureStart = s;
            state->beatLength = beat;
            MidiToScoreItem* before = lastPlaced;
            MidiToScoreItem* at = before ? before->next : chain.GetHead();
            while (at && at->StartTime() < s) {
                before = at;
                at = at->next;
            }
            auto* mark = new MidiToScoreMeasureItem(s, e, m);
            chain.InsertAfter(before, mark);
            lastPlaced = mark;
            // The next link is read after the cuts, so a part split off at a beat is visited and
            // can be cut again. A part beginning at e ends the loop and is met in the next
            // measure, which cuts a long note one barline at a time.
            for (MidiToScoreItem* item = mark->next; item && item->StartTime() < e; item = item->next) {
                lastPlaced = item;
                if (!item->IsNote()) continue;
                if (item->EndTime() > e) MidiToScore_SplitNoteAt(chain, *item, v, m, e);
                if (!state->divideByBeats || OnBeat(s, beat, item->StartTime())) continue;
                // With beat 96 and a whole note of 384, a note from 48 to 144 is cut at 96, while
                // one from 80 to 112 has a triplet length and stays whole.
                const std::int32_t b = NextBeatLine(s, beat, item->StartTime());
                // A beat split stays in its measure.
                if (item->EndTime() > b && !IsTripletLength(state->wholeNote, item->Duration())) {
                    MidiToScore_SplitNoteAt(chain, *item, v, m - 1, b);
                }
            }
        }
        const std::int32_t closing = state->MeasuresEnd();
        chain.Append(new MidiToScoreMeasureItem(closing, closing + state->ClosingMeasureLength(), state->measureCount));
    }
    if (state->smoothVoices) MidiToScore_SmoothVoices(voices, voiceCount);
    // Voice numbers are given after smoothing, so that they match the chains as they finally
    // stand.
    for (int v = 0; v < voiceCount; ++v) {
        for (MidiToScoreItem* item = voices[static_cast<std::size_t>(v)].GetHead(); item; item = item->next) item->voice = v;
    }
    return 1;
}

int MidiToScore_ClassifyDuration(MidiToScoreItem& item) {
    const MidiToScoreState* state = CurrentConversion();
    const std::int64_t whole = state ? state->wholeNote : 384;
    const std::int32_t grid = state ? state->durationGrid : 0;
    std::int64_t length = item.Duration();
    const bool triplet = state && state->interpretTuplets &&
                         IsTripletLength(static_cast<std::int32_t>(whole), static_cast<std::int32_t>(length));
    item.flagWord = triplet ? 1 : 0;
    // A triplet is measured as the plain value it is written with: 32 becomes 48, an eighth when
    // the whole note is 384.
    if (triplet) length += length / 2;
    // The slack lets a slightly short note count as the next larger value instead of a smaller one
    // with dots.
    const std::int64_t slack = std::max(1, grid / 4);
    int k = 0;
    while (k < 7 && ((length + slack) << k) < whole) ++k;
    // Class 2 is a whole note, 3 a half and 4 a quarter. Of 384, a length of 144 stops at k = 2
    // with value 96, and the remaining 48 makes one dot; 168 would make two.
    item.durationClass = k + 2;
    const std::int64_t value = whole >> k;
    std::int64_t remainder = length - value;
    item.dots = 0;
    if (remainder >= value / 2) {
        item.dots = 1;
        remainder -= value / 2;
        if (remainder >= value / 4) {
            item.dots = 2;
            remainder -= value / 4;
        }
    }
    // The remainder goes back from the written to the sounding scale.
    if (triplet) remainder = remainder * 2 / 3;
    // What is returned are the ticks the symbol does not cover; a note rounded up by the slack
    // would give a negative number and returns 0.
    return static_cast<int>(std::max<std::int64_t>(remainder, 0));
}

namespace {

// The mark of measure m in the chain, looking from `from` on (the head when null).
MidiToScoreItem* FindMark(MidiToScoreChain& chain, MidiToScoreItem* from, int m) {
    for (MidiToScoreItem* item = from ? from : chain.GetHead(); item; item = item->next) {
        if (item->IsMeasure() && static_cast<int>(item->source) == m) return item;
    }
    return nullptr;
}

void SetStem(MidiToScoreItem& item, int voice) {
    item.pairFlags &= ~(MidiToScoreItem::kStemUp | MidiToScoreItem::kStemDown | MidiToScoreItem::kFlag);
    // Rests and whole notes end up with the old bits cleared and no stem. The class must still be
    // positive here, so this runs before a chord note's class is negated.
    if (!item.IsNote() || item.durationClass == 2) return;
    item.pairFlags |= voice == 0 ? MidiToScoreItem::kStemUp : MidiToScoreItem::kStemDown;
    if (item.durationClass > 4) item.pairFlags |= MidiToScoreItem::kFlag;
}

void FillMeasure(MidiToScoreChain& chain, MidiToScoreItem& mark, int voice, const MidiToScoreState& state) {
    const int m = static_cast<int>(mark.source);
    const std::int32_t s = mark.StartTime();
    const std::int32_t e = mark.EndTime();
    const std::int32_t grid = state.durationGrid;
    // p is the tick up to which the measure is written, previous the start of the chord last
    // written, and h the item behind which a rest is linked.
    std::int32_t p = s;
    std::int32_t previous = s;
    MidiToScoreItem* h = &mark;
    MidiToScoreItem* item = mark.next;
    bool any = false;
    bool closed = false;
    while (true) {
        // The measure ends at the next mark, at a start on or past e, or with the chain. If
        // nothing was written no rest is added, and a tail of up to a quarter of the grid is left
        // open.
        if (!item || item->IsMeasure() || item->StartTime() >= e) {
            // After the last note a rest fills the measure (once).
            if (!any || closed || p >= e || e - p <= grid / 4) break;
            closed = true;
            item = new MidiToScoreRestItem(p, e, voice);
            chain.InsertAfter(h, item);
        }
        // Notes without length stay in the chain but do not move the position.
        if (item->IsNote() && item->Duration() <= 0) {
            h = item;
            item = item->next;
            continue;
        }
        const std::int32_t start = item->StartTime();
        if (p < start && start - p > grid / 4) {
            // The gap becomes a rest, written like any other item.
            auto* rest = new MidiToScoreRestItem(p, start, voice);
            chain.InsertAfter(h, rest);
            // The rest takes this turn; the item that followed the gap comes up again as its
            // successor.
            item = rest;
        }
        any = true;
        item->flagWord = 0;
        const std::int32_t remainder = MidiToScore_ClassifyDuration(*item);
        item->measure = m;
        SetStem(*item, voice);
        const std::int32_t written = item->EndTime() - remainder;
        // Two notes from 0 to 96 show the rule: the first moves p to 96 and leaves previous at 0,
        // so the second matches both and gets class -4.
        if (item->IsNote() && item->StartTime() == previous && written == p) {
            item->durationClass = -item->durationClass;  // a further note of the chord before
            item->dots = 0;
        }
        if (p != written) {
            previous = p >= written ? item->StartTime() : p;
            p = written;
        }
        // With a grid of 24, a length of 120 is written as 96 and the remaining 24 becomes an item
        // of its own, tied if it is a note. Less than half a grid is dropped.
        if (grid > 1 && remainder > 0 && remainder >= grid / 2) {
            MidiToScoreItem* rest = SplitOff(*item, p, voice);
            // The new part goes behind whatever starts before its end, so the other notes of the
            // same chord are handled before it.
            InsertInStartOrder(chain, *item, rest, rest->EndTime(), true, false);
        }
        h = item;
        item = item->next;
    }
}

}  // namespace

int MidiToScore_FillRests(VoiceChains& voices, int& voiceCount) {
    MidiToScoreState* state = CurrentConversion();
    if (!state) return 0;
    // Voices beyond those the staff may show are not filled.
    const int count = std::min({voiceCount, state->singleVoice ? 1 : state->voicesPerStaff, 4});
    for (int v = 0; v < count; ++v) {
        MidiToScoreChain& chain = voices[static_cast<std::size_t>(v)];
        MidiToScoreItem* mark = nullptr;
        for (int m = 0; m < state->measureCount; ++m) {
            mark = FindMark(chain, mark, m);
            // A voice without the expected mark is left as it is from there on.
            if (!mark) break;
            state->beatLength = state->BeatLengthOf(m);
            FillMeasure(chain, *mark, v, *state);
        }
    }
    if (state->divideByBeats) MidiToScore_DivideByBeats(voices, voiceCount);
    return 1;
}

int MidiToScore_DivideByBeats(VoiceChains& voices, int& voiceCount) {
    MidiToScoreState* state = CurrentConversion();
    if (!state) return 0;
    const int count = std::min(voiceCount, 4);
    for (int v = 0; v < count; ++v) {
        MidiToScoreChain& chain = voices[static_cast<std::size_t>(v)];
        // Items before the first mark have no measure to count beats in, so they are passed over
        // while m is -1.
        int m = -1;
        std::int32_t s = 0;
        std::int32_t beat = 1;
        for (MidiToScoreItem* item = chain.GetHead(); item; item = item->next) {
            if (item->IsMeasure()) {
                m = static_cast<int>(item->source);
                s = item->StartTime();
                beat = state->BeatLengthOf(m);
                continue;
            }
            // A rest that starts on a beat may span several beats and stays whole; the first part
            // of one starting off the beat is brought up to the line.
            if (m < 0 || !item->IsRest() || item->IsTriplet() || OnBeat(s, beat, item->StartTime())) continue;
            const std::int32_t b = NextBeatLine(s, beat, item->StartTime());
            if (item->EndTime() <= b) continue;
            MidiToScoreItem* rest = SplitOff(*item, b, v);
            rest->measure = m;
            chain.InsertAfter(item, rest);
            // Both lengths have changed, so both are classed again: with beat 96, a rest from 48
            // to 240 becomes an eighth and a dotted quarter when the whole note is 384.
            MidiToScore_ClassifyDuration(*item);
            MidiToScore_ClassifyDuration(*rest);
        }
    }
    return 1;
}

}  // namespace lyr
