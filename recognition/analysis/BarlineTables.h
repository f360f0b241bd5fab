#pragma once
// The barline tables of the page under analysis: PageBarLines (the barlines
// of each stave) and SpaceBarLines (the vertical segments in the gaps between
// the staves of a system). Both have one slot per stave of the page stave
// table; a slot is a header record followed by up to 149 barline records.

#include <cstdint>

#include "recognition/analysis/PageStaveTable.h"

namespace lyr {

// Kind bits of a barline record (only the low six bits are used).
inline constexpr int kBarRejected = 0;
inline constexpr int kBarPartial = 0x01;     // accepted but not seen over the full stave height
inline constexpr int kBarThin = 0x02;
inline constexpr int kBarThick = 0x04;
inline constexpr int kBarOpening = 0x08;     // the system's opening line at the stave's start
inline constexpr int kBarRepeatDots = 0x10;  // repeat dots beside the barline
inline constexpr int kBarGapLine = 0x20;     // bracket or brace line left of the stave's start
inline constexpr int kBarClassBits = 0x3F;

// Five signed 16-bit words; right and bottom are one past the barline.
struct BarlineRecord {
    std::int16_t m_nLeft = 0;
    std::int16_t m_nTop = 0;
    std::int16_t m_nRight = 0;
    std::int16_t m_nBottom = 0;
    std::int16_t m_nKind = 0;

    int Width() const { return m_nRight - m_nLeft; }
    friend bool operator==(const BarlineRecord&, const BarlineRecord&) = default;
};
static_assert(sizeof(BarlineRecord) == 10);

inline constexpr int kBarlineSlotRecords = 149;

// Header words.
inline constexpr int kSlotCount = 0;        // records + 1; 0 in a slot that no pass touched
inline constexpr int kSlotOpenAbove = 1;    // PageBarLines: open-above count of the system tracer
inline constexpr int kSlotMergeCursor = 1;  // SpaceBarLines: merge cursor / merged count
inline constexpr int kSlotOpenBelow = 2;
// PageBarLines once the score rows are filled: the first column written, or
// the stave-start line put before it; the entry that opens the staff.
inline constexpr int kSlotFirstColumn = 2;

struct BarlineSlot {
    std::int16_t m_aHeader[5] = {};
    BarlineRecord m_aRecords[kBarlineSlotRecords] = {};

    // Record k, 1 … 149.
    BarlineRecord& Record(int k) { return m_aRecords[k - 1]; }
    const BarlineRecord& Record(int k) const { return m_aRecords[k - 1]; }

    // The count word as far as it can be trusted: 1 … 150, so that records
    // 1 … Count() − 1 always lie inside the slot.
    int Count() const;
};
static_assert(sizeof(BarlineSlot) == 1500);

struct BarlineTable {
    BarlineSlot m_aSlots[kMaxPageStaves];
};
static_assert(sizeof(BarlineTable) == 54000);

// The process-wide tables of the page under analysis: the page's own tables
// while a page analysis holds them, else stand-in blocks.
BarlineTable& AnalysisPageBarLines();
BarlineTable& AnalysisSpaceBarLines();
// Makes the two tables (null: the stand-ins) the process-wide ones.
void UseAnalysisBarlineTables(BarlineTable* pageBarLines, BarlineTable* spaceBarLines);

// Zero-fills both tables (before the staff pass of every page).
void ClearBarlineTables();

// The slot of stave i; null when i lies outside the table.
BarlineSlot* BarlineSlotOf(BarlineTable& table, int stave);

// Appends a record in the next free place (a slot that no pass touched
// starts at record 1). Answers the record, or null when the slot already
// holds 149 records: the candidate is dropped.
BarlineRecord* AppendBarlineRecord(BarlineSlot& slot, const BarlineRecord& record);

// Inserts a record at index k (1 … count), the later records moving back one
// place. A full slot drops its last record to make room; false when k lies
// outside the records.
bool InsertBarlineRecord(BarlineSlot& slot, int k, const BarlineRecord& record);

// Removes record k, the later records moving up; false when there is none.
bool RemoveBarlineRecord(BarlineSlot& slot, int k);

}  // namespace lyr
