#pragma once
// What the Zoom Window keeps without its window: the flag word with its menu
// rows, the list of source windows, and the rectangle it is placed in. No
// Qt here, so that the stored values can be checked on their own.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "platform/core/Geometry.h"

namespace lyr {

class CWnd;

// The Zoom Window's flag word ("ZoomWndFlags").
namespace zoomflag {
inline constexpr std::uint32_t kImage = 0x100;
inline constexpr std::uint32_t kScore = 0x200;
inline constexpr std::uint32_t kSourceGroup = 0xFF00;
inline constexpr std::uint32_t kNormal = 0x1;
inline constexpr std::uint32_t kTwice = 0x2;
inline constexpr std::uint32_t kThrice = 0x4;
inline constexpr std::uint32_t kFactorGroup = 0xFF;
inline constexpr std::uint32_t kSkipNextUpdate = 0x8000;
inline constexpr std::uint32_t kMouseTrack = 0x10000;
inline constexpr std::uint32_t kMouseClick = 0x20000;
inline constexpr std::uint32_t kFollowGroup = 0xFF0000;
// Image, Zoom 3x, Mouse Track.
inline constexpr std::uint32_t kDefault = 65796;
}  // namespace zoomflag

// The score view's Zoom Window commands; the window's menu rows stand for
// the same choices.
namespace zoomcmd {
inline constexpr unsigned kNone = 282;
inline constexpr unsigned kImage = 283;
inline constexpr unsigned kScore = 284;
inline constexpr unsigned kNormal = 285;
inline constexpr unsigned k2x = 286;
inline constexpr unsigned k3x = 287;
inline constexpr unsigned kToggle = 288;  // Window > Zoom Window; the window's close button posts it to its source
}  // namespace zoomcmd

// One row of the window's menu: the group it clears, the bit it sets (0 for
// a separator), its system-menu id, its text and the score view's command
// standing for the same choice (0 for none).
struct ZoomWndMenuRow {
    std::uint32_t clears;
    std::uint32_t sets;
    unsigned sysCommand;
    const char* text;
    unsigned viewCommand;
};
inline constexpr int kZoomWndRows = 10;
extern const std::array<ZoomWndMenuRow, kZoomWndRows> ZoomWndMenuTable;

// The row of a system-menu id or of a view command; -1 when none has it.
int FindZoomRowBySysCommand(unsigned id);
int FindZoomRowByCommand(unsigned id);
// Flags with the row applied: its group cleared and its bit set; unchanged for a row outside 0..9.
std::uint32_t ApplyZoomRow(std::uint32_t flags, int row);
// 2 for Zoom 2x, 3 for Zoom 3x, 1 otherwise.
int ZoomMagnification(std::uint32_t flags);

// A stored "ZoomWndRect": four little-endian signed 16-bit values (left,
// top, right, bottom). Anything but 8 bytes, or an empty rectangle, is not a
// rectangle and leaves the default in force.
std::optional<RECT> ReadZoomWndRect(std::span<const std::uint8_t> bytes);
std::array<std::uint8_t, 8> ZoomWndRectBytes(const RECT& rect);
// The rectangle moved (not sized) into the area; one larger than the area
// ends at the area's top-left corner.
RECT MoveIntoArea(RECT rect, const RECT& area);

// The source windows, most recently used first; a null slot ends the list.
// A window that went away stays in its slot until it is removed, but is no
// longer live.
class ZoomSourceList {
public:
    static constexpr int kSlots = 8;
    using LiveTest = std::function<bool(const CWnd*)>;

    explicit ZoomSourceList(LiveTest isLive) : m_isLive(std::move(isLive)) {}

    // Puts the window first (the eighth falls out); answers the number of leading live entries.
    int Add(CWnd* source);
    // A listed window at 1..7 swaps with the first; answers where it was (8 absent, 0 for null).
    int BringToFront(CWnd* source);
    // Takes the window out; the ones behind it move up. Answers the leading live entries.
    int Remove(CWnd* source);
    // The first live window, skipping dead ones up to the first empty slot.
    CWnd* FirstLive() const;
    int CountLeadingLive() const;
    CWnd* At(int slot) const { return m_slots[static_cast<std::size_t>(slot)]; }

private:
    std::array<CWnd*, kSlots> m_slots{};
    LiveTest m_isLive;
};

}  // namespace lyr
