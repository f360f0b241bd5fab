#pragma once
// What the tempo curve reads of a staff: its barlines, staff end and chords
// (the anchors that tie x to musical time) and its tempo texts, tempo marks
// and ritardando and accelerando spans, in stream order.

#include <cstdint>
#include <span>
#include <vector>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

enum class TempoStaffKind : std::uint8_t {
    Barline,
    StaffEnd,
    Chord,
    TempoText,
    TempoMark,
    RitardandoStart,
    AccelerandoStart,
    RitardandoEnd,
    AccelerandoEnd,
};

struct TempoStaffItem {
    TempoStaffKind kind = TempoStaffKind::Chord;
    int left = 0;   // box left; a span end: where it stands
    int right = 0;  // box right (= left for a span end)
    int measure = 0;             // a barline: the number of the measure it opens (never negative)
    std::uint32_t length = 0;    // a barline: the length of that measure
    std::uint32_t time = 0;      // a chord: its offset in its measure
    int value = 0;               // tempo text or mark: the tempo; span start or end: its percentage
    std::uint16_t id = 0;        // span start: its id; span end: the id of its start
};

struct TempoStaff {
    std::vector<TempoStaffItem> items;
    int width = 0;  // right minus left of the staff
};

// The bar range of a staff: the first measure it holds and the measure
// after its last one; -1 when it has no barline (and no chord).
struct TempoBarRange {
    int first = -1;
    int last = -1;
    bool hasSpans = false;
};

constexpr bool IsTempoAnchor(TempoStaffKind kind) {
    return kind == TempoStaffKind::Barline || kind == TempoStaffKind::StaffEnd || kind == TempoStaffKind::Chord;
}
constexpr bool IsSpanStart(TempoStaffKind kind) {
    return kind == TempoStaffKind::RitardandoStart || kind == TempoStaffKind::AccelerandoStart;
}
constexpr bool IsSpanEnd(TempoStaffKind kind) {
    return kind == TempoStaffKind::RitardandoEnd || kind == TempoStaffKind::AccelerandoEnd;
}

// Reads the staff cursor row `row` stands on (nothing below staff depth).
TempoStaff ReadTempoStaff(ScoreData data, int row);

// A chord before the first barline belongs to the measure before it; one
// after the last barline to the measure after it.
TempoBarRange StaffBarRange(const TempoStaff& staff);

// The staff at a packed position (part << 24 | page << 16 | system << 8 |
// staff) read on the scratch row, with its bar range. A staff without
// barlines goes on from the same staff of the nearest earlier system that
// has them, one measure further for every system stepped back; with none
// before it, it starts at measure 1. The scratch row is put back. False
// when there is no such staff.
bool ReadTempoStaffAt(ScoreData data, std::uint32_t packed, TempoStaff& staff, TempoBarRange& range);

}  // namespace lyr
