/*
 * Holds the Zoom Window's rules that need no window: the menu table and the flag changes it
 * drives, the 8-byte form of the stored rectangle, and the ordered list of sources. The list keeps
 * its entries packed at the front and judges each one through the m_isLive callback.
 */
#include "document/zoom/ZoomWndRows.h"

#include <algorithm>
#include <utility>

namespace lyr {

// The row's position is its identity in ApplyZoomRow, so order matters. Each choice clears its
// whole group before setting its own flag: row 4 clears kFactorGroup and sets kTwice, and
// ZoomMagnification then gives 2. Rows that set nothing are separators.
const std::array<ZoomWndMenuRow, kZoomWndRows> ZoomWndMenuTable = {{
    {zoomflag::kSourceGroup, zoomflag::kImage, 0x100, "&Image", zoomcmd::kImage},
    {zoomflag::kSourceGroup, zoomflag::kScore, 0x200, "&VOV", zoomcmd::kScore},
    {0, 0, 0, nullptr, 0},
    {zoomflag::kFactorGroup, zoomflag::kNormal, 0x300, "Zoom &Normal", zoomcmd::kNormal},
    {zoomflag::kFactorGroup, zoomflag::kTwice, 0x400, "Zoom &2x", zoomcmd::k2x},
    {zoomflag::kFactorGroup, zoomflag::kThrice, 0x500, "Zoom &3x", zoomcmd::k3x},
    {0, 0, 0, nullptr, 0},
    {zoomflag::kFollowGroup, zoomflag::kMouseTrack, 0x600, "Mouse &Track", 0},
    {zoomflag::kFollowGroup, zoomflag::kMouseClick, 0x700, "Mouse &Click", 0},
    {0, 0, 0, nullptr, 0},
}};

int FindZoomRowBySysCommand(unsigned id) {
    for (int row = 0; row < kZoomWndRows; ++row) {
        const ZoomWndMenuRow& entry = ZoomWndMenuTable[static_cast<std::size_t>(row)];
        if (entry.sets != 0 && entry.sysCommand == id) return row;
    }
    return -1;
}

int FindZoomRowByCommand(unsigned id) {
    for (int row = 0; row < kZoomWndRows; ++row) {
        const ZoomWndMenuRow& entry = ZoomWndMenuTable[static_cast<std::size_t>(row)];
        // The mouse rows have view command 0, so without the zero test an id of 0 would match one
        // of them.
        if (entry.sets != 0 && entry.viewCommand != 0 && entry.viewCommand == id) return row;
    }
    return -1;
}

std::uint32_t ApplyZoomRow(std::uint32_t flags, int row) {
    if (row < 0 || row >= kZoomWndRows) return flags;
    const ZoomWndMenuRow& entry = ZoomWndMenuTable[static_cast<std::size_t>(row)];
    return (flags & ~entry.clears) | entry.sets;
}

int ZoomMagnification(std::uint32_t flags) {
    switch (flags & zoomflag::kFactorGroup) {
        case zoomflag::kTwice: return 2;
        case zoomflag::kThrice: return 3;
        default: return 1;
    }
}

std::optional<RECT> ReadZoomWndRect(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != 8) return std::nullopt;
    const auto at = [&bytes](std::size_t i) {
        // Low byte first; the signed 16-bit cast keeps coordinates left of or above the origin:
        // bytes 00 FF make 0xFF00, read as -256.
        return static_cast<int>(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    };
    const RECT rect{at(0), at(2), at(4), at(6)};
    if (rect.right <= rect.left || rect.bottom <= rect.top) return std::nullopt;
    return rect;
}

std::array<std::uint8_t, 8> ZoomWndRectBytes(const RECT& rect) {
    std::array<std::uint8_t, 8> bytes{};
    const int values[4] = {rect.left, rect.top, rect.right, rect.bottom};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto word = static_cast<std::uint16_t>(values[i]);
        bytes[2 * i] = static_cast<std::uint8_t>(word & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(word >> 8);
    }
    return bytes;
}

RECT MoveIntoArea(RECT rect, const RECT& area) {
    const auto shift = [&rect](int dx, int dy) {
        rect.left += dx, rect.right += dx;
        rect.top += dy, rect.bottom += dy;
    };
    // Right and bottom come first so that left and top win when the rectangle is too big. In an
    // area from 0 to 1920, 100 to 2100 moves to -80 to 1920, then to 0 to 2000.
    if (rect.right > area.right) shift(area.right - rect.right, 0);
    if (rect.bottom > area.bottom) shift(0, area.bottom - rect.bottom);
    if (rect.left < area.left) shift(area.left - rect.left, 0);
    if (rect.top < area.top) shift(0, area.top - rect.top);
    return rect;
}

int ZoomSourceList::Add(CWnd* source) {
    // Only the front slot is checked for a duplicate: adding A, B, A lists A twice. The entry in
    // the last slot drops out.
    if (source != nullptr && m_slots[0] != source) {
        std::move_backward(m_slots.begin(), m_slots.end() - 1, m_slots.end());
        m_slots[0] = source;
    }
    return CountLeadingLive();
}

int ZoomSourceList::BringToFront(CWnd* source) {
    if (source == nullptr) return 0;
    const auto found = std::find(m_slots.begin(), m_slots.end(), source);
    const int index = static_cast<int>(found - m_slots.begin());
    // A swap, not a shift: bringing C forward in A, B, C gives C, B, A and returns its old index
    // 2. A source not listed returns kSlots.
    if (index >= 1 && index < kSlots) std::swap(m_slots[0], *found);
    return index;
}

int ZoomSourceList::Remove(CWnd* source) {
    const auto found = source != nullptr ? std::find(m_slots.begin(), m_slots.end(), source) : m_slots.end();
    if (found != m_slots.end()) {
        // Closing the gap keeps empty slots at the end, which lets FirstLive stop at the first
        // null.
        std::move(found + 1, m_slots.end(), found);
        m_slots.back() = nullptr;
    }
    return CountLeadingLive();
}

CWnd* ZoomSourceList::FirstLive() const {
    for (CWnd* slot : m_slots) {
        if (slot == nullptr) return nullptr;
        if (m_isLive(slot)) return slot;
    }
    return nullptr;
}

// Stops at the first dead entry, whereas FirstLive steps over it: dead, live counts 0 although
// FirstLive finds the second.
int ZoomSourceList::CountLeadingLive() const {
    int count = 0;
    while (count < kSlots && m_slots[static_cast<std::size_t>(count)] != nullptr &&
           m_isLive(m_slots[static_cast<std::size_t>(count)]))
        ++count;
    return count;
}

}  // namespace lyr
