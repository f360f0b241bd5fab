/*
 * Converts tempo marks between a beat note with its rate and quarter notes per minute, and keeps
 * both values in the mark's record. A beat unit code holds a note value in its low byte and a dot
 * count in bits 8 to 11. It is turned into ticks, 0x4000 to the quarter, and the tempo arithmetic
 * runs on those ticks. GetBpm and SetBeat scale in opposite directions, so their callers deal in
 * quarter notes whatever note the record names.
 */
#include <cstdint>
#include <cstdlib>
#include <numeric>

#include "model/elements/ElementLayoutHooks.h"
#include "model/elements/TaggedElements.h"
#include "platform/core/MulDiv.h"
#include "store/records/RecordLayouts.h"

namespace lyr {

namespace {

constexpr int kQuarter = 4;
constexpr int kQuarterTicks = 0x4000;
constexpr int kWholeTicks = 0x10000;
constexpr int kDefaultBpm = 120;


// A code without a note value becomes a plain quarter and loses its dots; TicksOfBeatUnit alone
// would keep them.
int UnitOf(int code) { return (code & 0xFF) == 0 ? kQuarter : code; }

}  // namespace

int TicksOfBeatUnit(int code) {
    if (code == kQuarter) return kQuarterTicks;
    const int value = (code & 0xFF) == 0 ? kQuarter : code & 0xFF;
    int ticks = kQuarterTicks;
    // Value 18 still gives 1 tick (0x4000 >> 14); higher values give 0.
    if (value >= 5) ticks = value - 4 < 15 ? kQuarterTicks >> (value - 4) : 0;
    if (value <= 3) ticks = kQuarterTicks << (4 - value);
    // Each dot adds half of what the one before added.
    int add = ticks;
    // Code 0x0104, one dot, gives 0x4000 + 0x2000 = 0x6000.
    for (int dots = (code >> 8) & 0x0F; dots > 0; --dots) {
        add /= 2;
        ticks += add;
    }
    return ticks;
}

// 80 dotted quarters a minute give 80 * 0x6000 / 0x4000 = 120.
int QuarterBpm(int bpm, int code) { return MulDiv(bpm, TicksOfBeatUnit(code), kQuarterTicks); }

int CTempoMarkElement::Insert(const RECT& pageBox, int beatUnit, int bpm) {
    const int offset = CScoreElement::Insert(pageBox, tag::kTemk, kSize);
    const auto bytes = RecordSpanOf(GetIf(tag::kTemk, kSize));
    if (offset < 0 || bytes.empty()) return -1;
    SetField(bytes, rec::temk::kBeatUnit, beatUnit > 0 ? beatUnit : kQuarter);
    SetField(bytes, rec::temk::kBeatsPerMinute, bpm > 0 ? bpm : kDefaultBpm);
    return offset;
}

int CTempoMarkElement::GetBpm() const {
    const auto bytes = RecordSpanOf(GetIf(tag::kTemk, kSize));
    if (bytes.empty()) return -1;
    const int bpm = GetField(bytes, rec::temk::kBeatsPerMinute);
    return QuarterBpm(bpm ? bpm : kDefaultBpm, UnitOf(GetField(bytes, rec::temk::kBeatUnit)));
}

int CTempoMarkElement::SetBeat(int quarterBpm, int beatUnit) {
    const auto bytes = RecordSpanOf(GetIf(tag::kTemk, kSize));
    if (bytes.empty()) return -1;
    const int unit = UnitOf(beatUnit);
    const int bpm = MulDiv(std::abs(quarterBpm), kQuarterTicks, TicksOfBeatUnit(unit));
    SetField(bytes, rec::temk::kBeatUnit, unit);
    SetField(bytes, rec::temk::kBeatsPerMinute, bpm);
    return bpm;
}

bool CTempoMarkElement::GetBeatFraction(int* numerator, int* denominator) const {
    const auto bytes = RecordSpanOf(GetIf(tag::kTemk, kSize));
    if (bytes.empty() || !numerator || !denominator) return false;
    const int ticks = TicksOfBeatUnit(UnitOf(GetField(bytes, rec::temk::kBeatUnit)));
    // A dotted quarter has gcd 0x2000 and yields 3/8; zero ticks yield 0/1.
    const int common = ticks ? std::gcd(ticks, kWholeTicks) : kWholeTicks;
    *numerator = ticks / common;
    *denominator = kWholeTicks / common;
    return true;
}

int CTempoMarkElement::CopyRecordFrom(const CScoreElement& source, const std::uint8_t* image, std::size_t remaining) {
    // A mark not yet placed in a score copies nothing but still reports the record size.
    if (!m_pScore || m_nRow < 0 || m_nOffset == -1) return kSize;
    if (CScoreElement::CopyRecordFrom(source, image, remaining) < 0) return -1;
    RECT box{};
    GetRect(&box);
    ElementLayout().PlaceTempoMark(m_pScore, m_nRow, m_nOffset, box.left, true);
    return kSize;
}

}  // namespace lyr
