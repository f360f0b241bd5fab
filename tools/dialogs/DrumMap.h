#pragma once
// The Drum Set dialog's picture without its window: where the staff picture,
// the 25 staff positions and the two columns of drum labels lie in the
// 460 x 400 drawing, which item a point is on, which links are drawn, and
// the mouse's drag, unlink and sounding rules over a working copy of the
// "DrumSet" block. The window (DrumMapCtrl.h) draws and feeds the mouse.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "model/setup/DrumSetSettings.h"
#include "platform/core/Geometry.h"

namespace lyr {

struct DrumMapItem {
    enum Kind { kDrum = 0, kPosition = 1 };
    RECT box;
    int note = 0;
    int index = 0;  // drum item number or staff position
    int kind = kDrum;
    POINT first;
    POINT second{-1, -1};  // (-1, -1) when the item has one anchor
};

// A line between two items' nearest anchors.
struct DrumMapLine {
    POINT from;
    POINT to;
    friend bool operator==(const DrumMapLine&, const DrumMapLine&) = default;
};

class DrumMap {
public:
    static constexpr int kWidth = 460;
    static constexpr int kHeight = 400;
    static constexpr int kFirstNote = 35;  // the drums that have a label: 35 to 81
    static constexpr int kLastNote = 81;
    static constexpr int kRightColumnLast = 59;

    // What sounds a drum: start (a note) and stop (the note sounding).
    struct Sounder {
        std::function<void(int note)> start;
        std::function<void(int note)> stop;
    };

    // Lays the items out around a staff picture of that size and takes the
    // block's notes; false (and no items) without a picture.
    bool Init(std::span<const std::uint8_t> block, int pictureWidth, int pictureHeight);
    // The working copy's notes back into the position items (after Default).
    void ResetToDefaults();
    // Writes the working copy into a block.
    void StoreTo(DrumSetBlock& block) const;
    // True when every position has a drum.
    bool IsComplete() const;

    const RECT& Picture() const { return m_picture; }
    const std::vector<DrumMapItem>& Drums() const { return m_drums; }
    const std::vector<DrumMapItem>& Positions() const { return m_positions; }
    const std::array<std::uint8_t, drumsetblock::kSize>& WorkingCopy() const { return m_copy; }
    // The drum item of a note, -1 when the note has no label.
    int DrumIndexOf(int note) const;

    // The item under a point (its copy in `out`); false on none.
    bool HitTest(POINT point, DrumMapItem* out) const;
    // The two anchors of the items nearest each other horizontally.
    static DrumMapLine Nearest(const DrumMapItem& a, const DrumMapItem& b);
    // The links drawn: one per position with a drum that has a label, left
    // out while that position and drum are the drag's two ends.
    std::vector<DrumMapLine> Links() const;
    // The drag's line while it has a target.
    std::optional<DrumMapLine> DragLine() const;
    // True for the drag's source and its target (drawn highlighted).
    bool IsHighlighted(const DrumMapItem& item) const;

    bool Dragging() const { return m_dragging; }
    int SoundingNote() const { return m_sounding; }

    // The mouse. Each answers true when the picture must be drawn again.
    bool LeftDown(POINT point, bool shift, const Sounder& sounder);
    bool MouseMove(POINT point, bool leftAndShift, const Sounder& sounder);
    bool LeftUp(const Sounder& sounder);
    bool RightDown(POINT point);
    bool FocusLost(const Sounder& sounder);

private:
    void SoundAt(POINT point, const Sounder& sounder);
    void StopSounding(const Sounder& sounder);
    bool CancelDrag();
    static bool Same(const DrumMapItem& a, const DrumMapItem& b) { return a.kind == b.kind && a.index == b.index; }

    RECT m_picture;
    std::vector<DrumMapItem> m_drums;
    std::vector<DrumMapItem> m_positions;
    std::array<std::uint8_t, drumsetblock::kSize> m_copy{};
    bool m_dragging = false;
    DrumMapItem m_source;
    bool m_hasTarget = false;
    DrumMapItem m_target;
    int m_sounding = 0;
};

}  // namespace lyr
