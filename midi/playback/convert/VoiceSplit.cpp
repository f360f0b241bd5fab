#include "midi/playback/convert/VoiceSplit.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "midi/playback/convert/MidiToScoreState.h"

namespace lyr {

namespace {

using Group = std::vector<const MidiToScoreItem*>;

// Where a chord ordered from high to low is cut in two: after the largest
// key gap between neighbours (the first of equal ones); with every key
// equal, after ceil(count / 2) - 1 notes, at least one.
std::size_t WideChordCut(const Group& chord) {
    int widest = 0;
    std::size_t cut = 1;
    for (std::size_t i = 0; i + 1 < chord.size(); ++i) {
        const int gap = chord[i]->Pitch() - chord[i + 1]->Pitch();
        if (gap > widest) {
            widest = gap;
            cut = i + 1;
        }
    }
    if (widest == 0) cut = std::max<std::size_t>(1, (chord.size() + 1) / 2 - 1);
    return cut;
}

MidiToScoreItem* CopyNote(const MidiToScoreItem& note, int voice) {
    const auto* read = dynamic_cast<const MidiToScoreNoteItem*>(&note);
    auto* copy = new MidiToScoreNoteItem(read ? read->noteOnEvent : nullptr, note.StartTime(), note.EndTime(), voice,
                                         static_cast<std::uint8_t>(note.Pitch()));
    copy->velocity = note.velocity;
    copy->channel = note.channel;
    copy->lyric = note.lyric;
    copy->syllableFlags = note.syllableFlags;
    return copy;
}

void PlaceGroup(const Group& group, MidiToScoreChain& chain, int voice) {
    auto& stats = chain.m_userFields;
    stats[kVoiceLastStart] = group.front()->StartTime();
    stats[kVoiceLastEnd] = group.front()->EndTime();
    stats[kVoiceHighKey] = 0;
    stats[kVoiceLowKey] = 255;
    for (const MidiToScoreItem* note : group) {
        MidiToScoreItem* copy = CopyNote(*note, voice);
        chain.Append(copy);
        stats[kVoiceLastEnd] = copy->end;
        stats[kVoiceHighKey] = std::max(stats[kVoiceHighKey], copy->Pitch());
        stats[kVoiceLowKey] = std::min(stats[kVoiceLowKey], copy->Pitch());
        stats[kVoiceLastEndTime] = copy->EndTime();
    }
}

}  // namespace

int MidiToScore_SplitVoices(const MidiToScoreChain& sorted, VoiceChains& voices, int& voiceCount) {
    MidiToScoreState* state = CurrentConversion();
    const int limit = state && state->singleVoice ? 1 : std::clamp(state ? state->voicesPerStaff : 2, 1, 4);
    voiceCount = -1;
    std::vector<Group> groups;
    std::vector<int> free;
    const MidiToScoreItem* item = sorted.GetHead();
    while (item) {
        if (!item->IsNote()) {
            item = item->next;
            continue;
        }
        const std::int32_t tick = item->StartTime();
        groups.clear();
        int notes = 0;
        int dropped = 0;
        for (; item && item->StartTime() == tick; item = item->next) {
            if (!item->IsNote()) continue;
            ++notes;
            if (!groups.empty() && item->EndTime() == groups.back().front()->EndTime()) {
                groups.back().push_back(item);
            } else if (static_cast<int>(groups.size()) < limit) {
                groups.push_back({item});
            } else {
                ++dropped;
            }
        }
        free.clear();
        for (int d = 0; d < limit; ++d) {
            if (voices[static_cast<std::size_t>(d)].m_userFields[kVoiceLastEnd] <= tick) free.push_back(d);
        }
        if (free.size() < groups.size()) {
            if (state) state->droppedNotes += notes;
            continue;
        }
        if (state && state->overlappingNotes && !state->singleVoice && static_cast<int>(free.size()) == limit &&
            groups.size() == 1 && groups.front().size() >= 2) {
            Group upper = std::move(groups.front());
            const std::size_t cut = WideChordCut(upper);
            Group lower(upper.begin() + static_cast<std::ptrdiff_t>(cut), upper.end());
            upper.resize(cut);
            groups = {std::move(upper), std::move(lower)};
        }
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const int voice = free[i];
            PlaceGroup(groups[i], voices[static_cast<std::size_t>(voice)], voice);
            voiceCount = std::max(voiceCount, voice);
        }
        if (state) state->droppedNotes += dropped;
    }
    return 1;
}

namespace {

// A voice chain cut at its measure items: the items before the first mark,
// then per measure its mark and the items up to the next mark.
struct MeasureRuns {
    std::vector<MidiToScoreItem*> lead;
    std::vector<MidiToScoreItem*> marks;
    std::vector<std::vector<MidiToScoreItem*>> runs;
};

MeasureRuns CutAtMeasures(MidiToScoreChain& chain) {
    MeasureRuns cut;
    for (MidiToScoreItem* item = chain.ReleaseAll(); item;) {
        MidiToScoreItem* next = item->next;
        if (item->IsMeasure()) {
            cut.marks.push_back(item);
            cut.runs.emplace_back();
        } else if (cut.marks.empty()) {
            cut.lead.push_back(item);
        } else {
            cut.runs.back().push_back(item);
        }
        item = next;
    }
    return cut;
}

void Relink(MidiToScoreChain& chain, const MeasureRuns& cut) {
    for (MidiToScoreItem* item : cut.lead) chain.Append(item);
    for (std::size_t m = 0; m < cut.marks.size(); ++m) {
        chain.Append(cut.marks[m]);
        for (MidiToScoreItem* item : cut.runs[m]) chain.Append(item);
    }
}

constexpr int kNoLowKey = 2139062143;

void KeyRange(const std::vector<MidiToScoreItem*>& run, int& high, int& low) {
    high = 0;
    low = kNoLowKey;
    for (const MidiToScoreItem* item : run) {
        if (!item->IsNote()) continue;
        high = std::max(high, item->Pitch());
        low = std::min(low, item->Pitch());
    }
}

// The end of a run [first, last) of a voice: the latest end of its items.
std::int32_t RunEnd(const std::vector<MidiToScoreItem*>& run, std::size_t first, std::size_t last) {
    std::int32_t end = run[first]->EndTime();
    for (std::size_t i = first + 1; i < last; ++i) end = std::max(end, run[i]->EndTime());
    return end;
}

// The chord at `first`: the notes after it that start with it.
std::size_t ChordEnd(const std::vector<MidiToScoreItem*>& run, std::size_t first) {
    std::size_t last = first + 1;
    while (last < run.size() && run[last]->StartTime() == run[first]->StartTime()) ++last;
    return last;
}

// Walks two neighbouring voices through a measure in time, run by run (a
// chord, lengthened by the chords after it while they end no later than
// the other voice's run), and exchanges two runs that cross: the upper
// voice's highest key below the lower voice's lowest, with nothing of
// either voice starting before both have ended.
void ExchangeCrossingRuns(std::vector<MidiToScoreItem*>& upper, std::vector<MidiToScoreItem*>& lower) {
    constexpr std::int32_t kOpen = 2147483647;
    std::size_t u = 0;
    std::size_t l = 0;
    while (u < upper.size() && l < lower.size()) {
        std::size_t uEnd = ChordEnd(upper, u);
        std::size_t lEnd = ChordEnd(lower, l);
        std::int32_t upperEnd = RunEnd(upper, u, uEnd);
        std::int32_t lowerEnd = RunEnd(lower, l, lEnd);
        const bool overlap = upperEnd > lower[l]->StartTime() && lowerEnd > upper[u]->StartTime();
        // The run that ends first takes on what ends within the other.
        while (overlap && upperEnd < lowerEnd && uEnd < upper.size() && upper[uEnd]->EndTime() <= lowerEnd) {
            uEnd = ChordEnd(upper, uEnd);
            upperEnd = RunEnd(upper, u, uEnd);
        }
        while (overlap && lowerEnd < upperEnd && lEnd < lower.size() && lower[lEnd]->EndTime() <= upperEnd) {
            lEnd = ChordEnd(lower, lEnd);
            lowerEnd = RunEnd(lower, l, lEnd);
        }
        const std::int32_t nextUpper = uEnd < upper.size() ? upper[uEnd]->StartTime() : kOpen;
        const std::int32_t nextLower = lEnd < lower.size() ? lower[lEnd]->StartTime() : kOpen;
        if (overlap && upper[u]->Pitch() < lower[lEnd - 1]->Pitch() &&
            std::max(upperEnd, lowerEnd) <= std::min(nextUpper, nextLower)) {
            std::vector<MidiToScoreItem*> fromUpper(upper.begin() + static_cast<std::ptrdiff_t>(u),
                                                    upper.begin() + static_cast<std::ptrdiff_t>(uEnd));
            std::vector<MidiToScoreItem*> fromLower(lower.begin() + static_cast<std::ptrdiff_t>(l),
                                                    lower.begin() + static_cast<std::ptrdiff_t>(lEnd));
            upper.erase(upper.begin() + static_cast<std::ptrdiff_t>(u), upper.begin() + static_cast<std::ptrdiff_t>(uEnd));
            upper.insert(upper.begin() + static_cast<std::ptrdiff_t>(u), fromLower.begin(), fromLower.end());
            lower.erase(lower.begin() + static_cast<std::ptrdiff_t>(l), lower.begin() + static_cast<std::ptrdiff_t>(lEnd));
            lower.insert(lower.begin() + static_cast<std::ptrdiff_t>(l), fromUpper.begin(), fromUpper.end());
            std::swap(upperEnd, lowerEnd);
            uEnd = u + fromLower.size();
            lEnd = l + fromUpper.size();
        }
        // On past the runs that have ended by the earlier end.
        const std::int32_t h = std::min(upperEnd, lowerEnd);
        if (upperEnd <= h) u = uEnd;
        if (lowerEnd <= h) l = lEnd;
    }
}

bool HasNotes(const std::vector<MidiToScoreItem*>& run) {
    return std::any_of(run.begin(), run.end(), [](const MidiToScoreItem* item) { return item->IsNote(); });
}

// Where a chord ordered from high to low is handed over: after its largest
// key gap (the first of equal ones), in the middle when all gaps are equal.
std::size_t HandOverCut(const std::vector<MidiToScoreItem*>& run, std::size_t first, std::size_t last) {
    int widest = -1;
    int narrowest = 1 << 30;
    std::size_t cut = first + 1;
    for (std::size_t i = first; i + 1 < last; ++i) {
        const int gap = run[i]->Pitch() - run[i + 1]->Pitch();
        narrowest = std::min(narrowest, gap);
        if (gap > widest) {
            widest = gap;
            cut = i + 1;
        }
    }
    return widest == narrowest ? first + (last - first) / 2 : cut;
}

// Each chord of two or more notes in the upper voice at an onset where the
// lower voice starts nothing and sounds nothing across the chord's span
// gives its lower part to the lower voice there.
void HandOverChords(std::vector<MidiToScoreItem*>& upper, std::vector<MidiToScoreItem*>& lower) {
    for (std::size_t first = 0; first < upper.size();) {
        std::size_t last = first + 1;
        if (!upper[first]->IsNote()) {
            first = last;
            continue;
        }
        while (last < upper.size() && upper[last]->IsNote() && upper[last]->StartTime() == upper[first]->StartTime()) {
            ++last;
        }
        const std::int32_t from = upper[first]->StartTime();
        std::int32_t to = from;
        for (std::size_t i = first; i < last; ++i) to = std::max(to, upper[i]->EndTime());
        const bool busy = std::any_of(lower.begin(), lower.end(), [from, to](const MidiToScoreItem* item) {
            return item->IsNote() && (item->StartTime() == from || (item->StartTime() < to && item->EndTime() > from));
        });
        if (last - first < 2 || busy) {
            first = last;
            continue;
        }
        const std::size_t cut = HandOverCut(upper, first, last);
        auto at = std::find_if(lower.begin(), lower.end(),
                               [from](const MidiToScoreItem* item) { return item->StartTime() > from; });
        lower.insert(at, upper.begin() + static_cast<std::ptrdiff_t>(cut), upper.begin() + static_cast<std::ptrdiff_t>(last));
        upper.erase(upper.begin() + static_cast<std::ptrdiff_t>(cut), upper.begin() + static_cast<std::ptrdiff_t>(last));
        first = cut;
    }
}

}  // namespace

int MidiToScore_SmoothVoices(VoiceChains& voices, int& voiceCount) {
    const int count = std::clamp(voiceCount, 0, 4);
    if (count < 2) return 1;
    std::vector<MeasureRuns> cut;
    for (int v = 0; v < count; ++v) cut.push_back(CutAtMeasures(voices[static_cast<std::size_t>(v)]));
    std::size_t measures = cut.front().runs.size();
    for (const MeasureRuns& voice : cut) measures = std::min(measures, voice.runs.size());
    for (std::size_t m = 0; m < measures; ++m) {
        // Voices lying wholly at or below the next one change places.
        for (int sweep = 1; sweep < count; ++sweep) {
            for (int i = sweep; i < count; ++i) {
                int highUpper, lowUpper, highLower, lowLower;
                KeyRange(cut[static_cast<std::size_t>(i - 1)].runs[m], highUpper, lowUpper);
                KeyRange(cut[static_cast<std::size_t>(i)].runs[m], highLower, lowLower);
                if (highUpper == 0 || highLower == 0 || highUpper > lowLower) continue;
                std::swap(cut[static_cast<std::size_t>(i - 1)].runs[m], cut[static_cast<std::size_t>(i)].runs[m]);
                // The statistics go with the runs of the last measure.
                if (m + 1 == measures) {
                    auto& upperStats = voices[static_cast<std::size_t>(i - 1)].m_userFields;
                    auto& lowerStats = voices[static_cast<std::size_t>(i)].m_userFields;
                    for (int field = kVoiceLastStart; field <= kVoiceLowKey; ++field) {
                        std::swap(upperStats[static_cast<std::size_t>(field)], lowerStats[static_cast<std::size_t>(field)]);
                    }
                }
            }
        }
        // Runs that cross the next voice's (the runs hold only notes before the rests come).
        for (int i = 1; i < count; ++i) {
            ExchangeCrossingRuns(cut[static_cast<std::size_t>(i - 1)].runs[m], cut[static_cast<std::size_t>(i)].runs[m]);
        }
        // Chords handed down to a voice with nothing there, once voice 1 sings in the measure.
        if (HasNotes(cut[1].runs[m])) {
            for (int i = 1; i < count; ++i) {
                HandOverChords(cut[static_cast<std::size_t>(i - 1)].runs[m], cut[static_cast<std::size_t>(i)].runs[m]);
            }
        }
    }
    for (int v = 0; v < count; ++v) Relink(voices[static_cast<std::size_t>(v)], cut[static_cast<std::size_t>(v)]);
    return 1;
}

}  // namespace lyr
