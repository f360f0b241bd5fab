/*
 * Keeps the pointer to the running conversion's state and answers tick questions about measures
 * from the song's measure table. A scoped object installs its state and puts the former one back
 * when destroyed, so nested scopes must end in reverse order. An index past the table stands for
 * one closing measure after the song.
 */
#include "midi/playback/convert/MidiToScoreState.h"

#include <bit>

#include "midi/sequencer/MeasureTable.h"

namespace lyr {

namespace {

MidiToScoreState* g_current = nullptr;
int g_voicesPerStaff = -1;

}  // namespace

MidiToScoreState::MidiToScoreState(int measures)
    : measureCount(measures),
      leftNoteX(static_cast<std::size_t>(measures > 0 ? measures : 0) + 20, 0),
      rightLimitX(static_cast<std::size_t>(measures > 0 ? measures : 0) + 20, 0) {}

std::int32_t MidiToScoreState::MeasureStart(int index) const {
    if (!measures) return 0;
    if (index >= measures->GetCount()) return measures->GetMeasureEnd(measures->GetCount() - 1);
    return measures->GetMeasureStart(index);
}

std::int32_t MidiToScoreState::MeasureEnd(int index) const {
    if (!measures || measures->GetCount() == 0) return 0;
    // With a last measure of 1920 ticks ending at 5760, the index after it ends at 7680.
    if (index >= measures->GetCount()) return MeasureStart(index) + ClosingMeasureLength();
    return measures->GetMeasureEnd(index);
}

std::int32_t MidiToScoreState::BeatLengthOf(int index) const {
    if (!measures || measures->GetCount() == 0) return wholeNote / 4;
    const int at = index < measures->GetCount() ? index : measures->GetCount() - 1;
    const CMeasureEvent* bar = measures->MeasureAt(at);
    const int power = bar ? (bar->m_byMeter & 7) : 2;
    // The low three meter bits are the denominator's power of two: 3 means eighths, so a whole
    // note of 1920 ticks gives a beat of 240.
    const std::int32_t beat = wholeNote >> power;
    return beat > 0 ? beat : 1;
}

std::int32_t MidiToScoreState::ClosingMeasureLength() const {
    if (!measures || measures->GetCount() == 0) return wholeNote;
    const int last = measureCount > 0 && measureCount <= measures->GetCount() ? measureCount - 1
                                                                              : measures->GetCount() - 1;
    return measures->GetMeasureLength(last);
}

int MidiToScoreState::TrackOfStaff(int staff) const {
    if (staff >= 0 && static_cast<std::size_t>(staff) < staffTracks.size()) return staffTracks[static_cast<std::size_t>(staff)];
    return staff + 1;
}

MidiToScoreState* CurrentConversion() { return g_current; }

ScopedConversionState::ScopedConversionState(MidiToScoreState& state) : m_previous(g_current) { g_current = &state; }

ScopedConversionState::~ScopedConversionState() { g_current = m_previous; }

int QuantumDivisor(int index) {
    static constexpr int kDivisors[] = {128, 1, 2, 4, 8, 24, 16, 48, 32, 96};
    return index >= 0 && index < 10 ? kDivisors[index] : 16;
}

// Mask 0x0203 has bits 0, 1 and 9 set and counts 2.
int CountMelodicChannels(std::uint32_t mask) { return std::popcount(mask & 0xFFFFu & ~(1u << 9)); }

int GetVoicesPerStaff() {
    // The range is checked on reading, not on setting, which also turns the initial -1 into 2.
    if (g_voicesPerStaff < 1 || g_voicesPerStaff > 4) g_voicesPerStaff = 2;
    return g_voicesPerStaff;
}

void SetVoicesPerStaff(int voices) { g_voicesPerStaff = voices; }

}  // namespace lyr
