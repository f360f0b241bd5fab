// A measure record from the song's tempo and meter.

#include <algorithm>
#include <cstdint>

#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSystemEvents.h"

namespace lyr {
namespace {

constexpr std::int32_t kNotPlaced = 2147483647;
// A Set Tempo of 0 plays at the file default, 500,000 microseconds a quarter.
constexpr std::uint64_t kDefaultWholeNoteMicros = 4 * 500000;

}  // namespace

std::int32_t CMeasureEvent::SetMeter(std::int32_t start, std::uint32_t wholeNoteMicros, std::uint8_t beats,
                                     std::uint8_t denominatorPower, std::int8_t keySignature, bool minor) {
    MidiSequencerHooks& calls = MidiCalls();
    std::int32_t rangeStart = kNotPlaced;
    std::int32_t rangeEnd = kNotPlaced;
    calls.GetPlayRange(rangeStart, rangeEnd);
    const bool startsRange = m_nStart != kNotPlaced && m_nStart == rangeStart;
    const bool endsRange = m_nStart != kNotPlaced && End() == rangeEnd;

    // 64-bit throughout: a fine division times a million does not fit 32.
    const MidiTimeBase base = CurrentTimeBase();
    const std::uint64_t micros = wholeNoteMicros ? wholeNoteMicros : kDefaultWholeNoteMicros;
    std::uint64_t wholeTicks = 0;
    std::uint64_t rate = 0;
    if (base.fixedRate) {
        rate = base.ticksPerSecond ? base.ticksPerSecond : 192;
        wholeTicks = std::max<std::uint64_t>(rate * micros / 1000000, 1);
    } else {
        wholeTicks = base.wholeNoteTicks ? base.wholeNoteTicks : 384;
        rate = wholeTicks * 1000000 / micros;
    }
    const std::uint8_t power = std::min(denominatorPower, CMetaEvent::kMaxDenominatorPower);
    const std::uint64_t length = wholeTicks * beats >> power;

    m_nStart = start;
    m_wLength = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, 0x7FFFFFFF));
    // The rate is a 16-bit count of ticks a second, at least 1.
    m_wTimerRate = static_cast<std::uint16_t>(std::clamp<std::uint64_t>(rate, 1, 0xFFFF));
    m_byBeats = beats;
    m_byMeter = static_cast<std::uint8_t>((m_byMeter & 0xD8) | power | (minor ? kMinorKey : 0));
    m_nKeySignature = keySignature;

    if (startsRange) rangeStart = m_nStart;
    if (endsRange) rangeEnd = End();
    if (startsRange || endsRange) calls.SetPlayRange(rangeStart, rangeEnd);
    return static_cast<std::int32_t>(m_wLength);
}

}  // namespace lyr
