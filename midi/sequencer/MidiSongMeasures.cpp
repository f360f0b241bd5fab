// The measure table from the song: bars from the first track's tempo and
// meter, and the playback marks of a rendered score's anchors.

#include <algorithm>
#include <bit>
#include <cstdint>

#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {
namespace {

constexpr std::int64_t kLastTick = 2147483647;

// The tempo and meter in force while the bars are filled.
struct Meter {
    std::uint32_t wholeNoteMicros = 2000000;
    std::uint8_t beats = 4;
    std::uint8_t denominatorPower = 2;
    std::int8_t key = 0;
    bool minor = false;
};

// Sets the bars from `tick` until one reaches `target`; the index and tick
// after the last bar set. False when the table cannot grow or a bar has no
// length.
bool FillBars(CMeasureTable& table, const Meter& meter, std::int64_t target, int& index, std::int64_t& tick) {
    while (tick < target) {
        CMeasureEvent* record = table.MeasureAt(index);
        if (!record) {
            if (table.SetAt(CMeasureEvent(), index) < 0) return false;
            record = table.MeasureAt(index);
        }
        const std::int64_t length = record->SetMeter(static_cast<std::int32_t>(tick), meter.wholeNoteMicros,
                                                     meter.beats, meter.denominatorPower, meter.key, meter.minor);
        ++index;
        if (length <= 0 || tick + length > kLastTick - length) return false;
        tick += length;
    }
    return true;
}

}  // namespace

int CMidiSong::RebuildMeasureTable(CMeasureTable& table) {
    MidiSequencerHooks& calls = MidiCalls();
    const CMidiTrack* track = GetTrack(GetFirstTrack());
    if (calls.NotificationsSuspended() || !track) return 0;

    Meter meter;
    int index = 0;
    std::int64_t tick = 0;
    bool filled = true;
    MidiNode pos = track->m_objects.Head();
    while (const CMidiEvent* event = track->StepEvent(pos, true)) {
        std::int32_t time = 0;
        Meter next = meter;
        if (!event->GetTempoAndMeter(&time, &next.wholeNoteMicros, &next.beats, &next.denominatorPower, &next.key,
                                     &next.minor))
            continue;
        filled = FillBars(table, meter, time, index, tick);
        if (!filled) break;
        // A time signature of no beats reads as the default meter.
        if (next.beats == 0) next.beats = 4;
        meter = next;
    }
    if (filled) {
        const std::uint16_t division = CurrentTimeBase().wholeNoteTicks;
        const std::int64_t bar = std::int64_t{division ? division : 384} * meter.beats >> meter.denominatorPower;
        FillBars(table, meter, std::int64_t{calls.GetSongLength()} + bar, index, tick);
    }
    table.Truncate(index);
    table.SetSongEnd(index > 0 ? table.GetMeasureEnd(index - 1) : 0);
    return 1;
}

bool CMidiSong::ApplyScoreMarks(CMeasureTable& table) {
    const CMidiTrack* track = GetTrack(0);
    if (!track || table.GetCount() == 0) return false;

    int cursor = 0;
    int lastRepeatStart = 0;
    std::int32_t previousTick = 0;
    // The marks pending for the measure at the cursor.
    std::uint8_t endings = 0;
    int lastPass = 0;
    std::uint32_t passes = 0;
    std::uint16_t marks = 0;

    const auto write = [&] {
        CMeasureEvent* current = table.MeasureAt(cursor);
        if (!current) return;
        if (CMeasureEvent* previous = table.MeasureAt(cursor - 1))
            previous->m_byFlags |= endings & (CMeasureEvent::kRepeatEnd | CMeasureEvent::kEndingEnd);
        current->m_byFlags = endings & (CMeasureEvent::kRepeatStart | CMeasureEvent::kEndingStart);
        current->m_byRepeatCount = 0;
        if (endings & CMeasureEvent::kRepeatStart) {
            current->m_byRepeatCount = static_cast<std::uint8_t>(lastPass);
            lastRepeatStart = cursor;
        }
        current->m_dwEndingPasses = endings & CMeasureEvent::kEndingStart ? passes : 0;
        const int bits = std::bit_width(current->m_dwEndingPasses);
        CMeasureEvent* repeat = table.MeasureAt(lastRepeatStart);
        if (bits > 2) {
            repeat->m_byRepeatCount = static_cast<std::uint8_t>(std::max<int>(repeat->m_byRepeatCount, bits));
            if (lastRepeatStart == 0) repeat->m_byFlags |= CMeasureEvent::kRepeatStart;
        } else if (lastRepeatStart == 0 && (bits != 0 || (endings & CMeasureEvent::kRepeatEnd))) {
            // A repeat end or an ending without a repeat start repeats from the first measure.
            repeat->m_byRepeatCount = std::max<std::uint8_t>(repeat->m_byRepeatCount, 2);
            repeat->m_byFlags |= CMeasureEvent::kRepeatStart;
        }
        current->m_wStopMask = marks & 0x70;
        if (marks & CScoreAnchor::kMarkFine) current->m_byFlags |= CMeasureEvent::kFine;
        if (marks & CScoreAnchor::kMarkCoda) current->m_byFlags |= CMeasureEvent::kCoda;
        if (marks & CScoreAnchor::kMarkSegno) current->m_byFlags |= CMeasureEvent::kSegno;
        current->m_wJumpPass = 0;
        if (marks & CScoreAnchor::kJumpDaCapo) {
            current->m_wJump = CMeasureEvent::kJumpDaCapo;
        } else if (marks & CScoreAnchor::kJumpSegno) {
            current->m_wJump = CMeasureEvent::kJumpSegno;
        } else if (marks & CScoreAnchor::kJumpCoda) {
            current->m_wJump = CMeasureEvent::kJumpCoda;
            current->m_wJumpPass = 1;
        } else {
            current->m_wJump = CMeasureEvent::kNoJump;
        }
    };
    // A damaged count cannot take the cursor past the table.
    const auto advance = [&](std::int64_t measures) {
        if (measures > 0) cursor = static_cast<int>(std::min<std::int64_t>(cursor + measures, table.GetCount()));
    };
    const auto add = [&](const CScoreAnchor& anchor) {
        endings |= anchor.GetEndingFlags();
        lastPass = std::max(lastPass, anchor.GetEndingLastPass());
        passes |= anchor.GetEndingMask();
        marks |= anchor.GetMarkFlags();
    };

    for (const CScoreAnchor* anchor = track->m_pFirstAnchor; anchor && cursor < table.GetCount();
         anchor = anchor->m_pNextAnchor) {
        const std::int32_t tick = anchor->GetAbsTime();
        if (tick <= previousTick && anchor->m_pNextAnchor) {
            // Another anchor of the same place (a further staff).
            advance(std::int64_t{anchor->m_nMeasureCount} - 1);
        } else {
            write();
            advance(std::max(anchor->m_nMeasureCount, 1));
            endings = 0;
            lastPass = 0;
            passes = 0;
            marks = 0;
        }
        add(*anchor);
        previousTick = tick;
    }
    // The marks of the last anchor stay unwritten: it closes the song.
    return true;
}

}  // namespace lyr
