#pragma once
// The walks the selection, colour and measure routines share: the systems of
// a cursor row's page, the staves of its system, the records of its staff
// (from the one after the opening record), and the first byte of the blocks
// the row holds, where the selection marks live.

#include <cstdint>
#include <span>

#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "platform/core/Geometry.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"

namespace lyr {

// Marks in the first byte of the level blocks.
inline constexpr std::uint8_t kStaffHoldsSelection = 0x80;
inline constexpr std::uint8_t kSystemSelected = 0x80;
inline constexpr std::uint8_t kSystemHoldsSelection = 0x40;
inline constexpr std::uint8_t kPageHoldsSelection = 0x40;
inline constexpr std::uint8_t kPartHoldsSelection = 0x40;

// The first byte of the row's block of a level; null when the row does not hold it.
inline std::uint8_t* LevelFlags(const CEMFScore& score, int row, layout::Level level) {
    score.SelectContext();
    auto bytes = CursorRow(score.GetData(), row).LevelBytes(level);
    return bytes.empty() ? nullptr : bytes.data();
}
inline bool HasFlag(const std::uint8_t* flags, std::uint8_t bit) { return flags && (*flags & bit) != 0; }
inline void SetFlag(std::uint8_t* flags, std::uint8_t bit) {
    if (flags) *flags |= bit;
}
inline void ClearFlag(std::uint8_t* flags, std::uint8_t bit) {
    if (flags) *flags &= static_cast<std::uint8_t>(~bit);
}

// Puts the row on every system of its page in turn; `visit(system)`.
template <class Visit>
void ForEachSystemOfPage(const CEMFScore& score, int row, Visit visit) {
    const int count = score.GetSystemCount(row);
    for (int system = 0; system < count; ++system) {
        if (!score.SeekSystem(row, system)) return;
        visit(system);
    }
}

// Puts the row on every staff of its system in turn; `visit(staff)`.
template <class Visit>
void ForEachStaffOfSystem(const CEMFScore& score, int row, Visit visit) {
    const int count = score.GetStaffCount(row);
    for (int staff = 0; staff < count; ++staff) {
        if (!score.SeekStaff(row, staff)) return;
        visit(staff);
    }
}

// Every record of the row's staff after the opening one: `visit(offset, record)`,
// the record a pointer into the staff block.
template <class Visit>
void ForEachStaffRecord(CEMFScore& score, int row, Visit visit) {
    CScoreElement walk(&score, row, 0);
    while (walk.Next() >= 0) {
        std::uint8_t* record = walk.GetData();
        if (!record) return;
        visit(walk.Offset(), record);
    }
}

// The record's box as a 32-bit rectangle; empty for records without one.
inline RECT BoxOf(const std::uint8_t* record) {
    return TagHasNoBox(RecordTag(record)) ? RECT{} : RecordBoxRect(record);
}

}  // namespace lyr
