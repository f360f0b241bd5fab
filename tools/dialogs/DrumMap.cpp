/*
 * Models an editor that links staff positions to drum notes, with the hit testing, dragging and
 * sounding but no drawing of its own. Init copies the block and lays out the items; the mouse
 * handlers then change the links, and StoreTo hands the bytes back. m_copy and the notes in
 * m_positions hold the same assignments, so an edit must write both. The mouse handlers and
 * FocusLost return true when the drag state or the map changed, while sounds go through the
 * Sounder passed in.
 */
#include "tools/dialogs/DrumMap.h"

#include <algorithm>
#include <cstdlib>

namespace lyr {

namespace {

constexpr int kStep = 15;  // every row of labels and positions

DrumMapItem Item(RECT box, int note, int index, int kind) {
    DrumMapItem item;
    item.box = box;
    item.note = note;
    item.index = index;
    item.kind = kind;
    return item;
}

int Middle(const RECT& box) { return (box.top + box.bottom) / 2; }

bool Inside(const RECT& box, POINT point) {
    return point.x >= box.left && point.x < box.right && point.y >= box.top && point.y < box.bottom;
}

}  // namespace

bool DrumMap::Init(std::span<const std::uint8_t> block, int pictureWidth, int pictureHeight) {
    m_drums.clear();
    m_positions.clear();
    m_dragging = m_hasTarget = false;
    m_copy.fill(0);
    // A block shorter than the copy leaves zeros at the end, and a longer one is cut off. This
    // happens before the size test, so the copy is loaded even when Init returns false and lays
    // out no items.
    std::copy_n(block.begin(), std::min(block.size(), m_copy.size()), m_copy.begin());
    if (pictureWidth <= 0 || pictureHeight <= 0) return false;
    const int left = (kWidth - pictureWidth) / 2;
    const int top = (kHeight - pictureHeight) / 2;
    m_picture = RECT{left, top, left + pictureWidth, top + pictureHeight};
    const int bottom = m_picture.bottom;

    // Notes 35 to 59 up the right column, level with the positions.
    for (int note = kFirstNote; note <= kRightColumnLast; ++note) {
        const int row = note - kFirstNote;
        DrumMapItem item = Item(RECT{358, bottom - 15 - kStep * row, 458, bottom - 2 - kStep * row}, note,
                                static_cast<int>(m_drums.size()), DrumMapItem::kDrum);
        item.first = POINT{item.box.left, Middle(item.box)};
        m_drums.push_back(item);
    }
    // The positions over the picture; those on the staff reach further left
    // than the ledger-line ones, which leave room for the clef.
    for (int position = 0; position < static_cast<int>(drumsetblock::kSize); ++position) {
        // Nine positions, as many as a five-line staff has lines and spaces.
        const bool onStaff = position >= 8 && position <= 16;
        const RECT box{m_picture.left + (onStaff ? 6 : 46), bottom - 15 - kStep * position, m_picture.right - 6,
                       bottom - 1 - kStep * position};
        DrumMapItem item = Item(box, m_copy[static_cast<std::size_t>(position)], position, DrumMapItem::kPosition);
        // Positions get an anchor on both sides, so a link can leave towards either column; a drum
        // label has one, on the side facing the picture.
        item.first = POINT{box.left, Middle(box)};
        item.second = POINT{box.right, Middle(box)};
        m_positions.push_back(item);
    }
    // Notes 60 to 81 up the left column.
    for (int note = kRightColumnLast + 1; note <= kLastNote; ++note) {
        const int row = note - kRightColumnLast - 1;
        // This column is placed from a fixed 351 and does not follow the picture: note 60 has its
        // top at 351, note 81 at 351 - 15 * 21 = 36.
        DrumMapItem item = Item(RECT{2, 351 - kStep * row, 102, 364 - kStep * row}, note,
                                static_cast<int>(m_drums.size()), DrumMapItem::kDrum);
        item.first = POINT{item.box.right, Middle(item.box)};
        m_drums.push_back(item);
    }
    return true;
}

void DrumMap::ResetToDefaults() {
    m_copy = kDrumSetDefaultNotes;
    for (DrumMapItem& position : m_positions) position.note = m_copy[static_cast<std::size_t>(position.index)];
}

void DrumMap::StoreTo(DrumSetBlock& block) const { block.bytes = m_copy; }

bool DrumMap::IsComplete() const {
    return std::none_of(m_copy.begin(), m_copy.end(), [](std::uint8_t note) { return note == drumsetblock::kNoDrum; });
}

int DrumMap::DrumIndexOf(int note) const {
    // The right column holds indices 0 to 24 and the left goes on from there, so note 60 gives 25.
    // After a failed Init the list is empty and every note gives -1.
    if (note < kFirstNote || note > kLastNote || m_drums.empty()) return -1;
    return note - kFirstNote;
}

bool DrumMap::HitTest(POINT point, DrumMapItem* out) const {
    // Labels are tried before positions, so a label wins where the two overlap. The caller gets a
    // copy, which later edits of the map do not alter.
    for (const auto* items : {&m_drums, &m_positions}) {
        for (const DrumMapItem& item : *items) {
            if (!Inside(item.box, point)) continue;
            if (out != nullptr) *out = item;
            return true;
        }
    }
    return false;
}

DrumMapLine DrumMap::Nearest(const DrumMapItem& a, const DrumMapItem& b) {
    const auto anchors = [](const DrumMapItem& item) {
        std::vector<POINT> points{item.first};
        if (item.second.x != -1 || item.second.y != -1) points.push_back(item.second);
        return points;
    };
    DrumMapLine best{a.first, b.first};
    int distance = -1;
    for (const POINT& from : anchors(a)) {
        for (const POINT& to : anchors(b)) {
            // Only the horizontal distance counts, and a tie keeps the earlier pair. For a
            // position with anchors at 130 and 330, a label anchored at 358 takes the right one
            // (28 against 228) and one at 102 the left.
            const int apart = std::abs(from.x - to.x);
            if (distance >= 0 && apart >= distance) continue;
            distance = apart;
            best = DrumMapLine{from, to};
        }
    }
    return best;
}

std::vector<DrumMapLine> DrumMap::Links() const {
    std::vector<DrumMapLine> lines;
    for (const DrumMapItem& position : m_positions) {
        const int drum = DrumIndexOf(position.note);
        if (drum < 0) continue;
        const DrumMapItem& label = m_drums[static_cast<std::size_t>(drum)];
        // Source and target differ in kind, so both being highlighted means this is the pair being
        // dragged. DragLine already supplies its line.
        if (m_dragging && m_hasTarget && IsHighlighted(position) && IsHighlighted(label)) continue;
        lines.push_back(Nearest(position, label));
    }
    return lines;
}

std::optional<DrumMapLine> DrumMap::DragLine() const {
    if (!m_dragging || !m_hasTarget) return std::nullopt;
    return Nearest(m_source, m_target);
}

bool DrumMap::IsHighlighted(const DrumMapItem& item) const {
    return m_dragging && (Same(item, m_source) || (m_hasTarget && Same(item, m_target)));
}

bool DrumMap::LeftDown(POINT point, bool shift, const Sounder& sounder) {
    if (shift) SoundAt(point, sounder);
    // A drag still open is dropped first; its result is returned when the press hits nothing, so
    // the caller learns that the highlight went away.
    const bool wasDragging = CancelDrag();
    DrumMapItem item;
    if (!HitTest(point, &item)) return wasDragging;
    m_source = item;
    m_dragging = true;
    return true;
}

bool DrumMap::MouseMove(POINT point, bool leftAndShift, const Sounder& sounder) {
    bool changed = false;
    if (m_dragging) {
        DrumMapItem item;
        // A target must be of the other kind, so a drag links a position with a drum in either
        // direction but not two drums or two positions.
        const bool target = HitTest(point, &item) && item.kind != m_source.kind;
        // Compared before the members are overwritten. m_target keeps its old value when the
        // pointer leaves a target, so it may be read only while m_hasTarget is set.
        changed = target != m_hasTarget || (target && !Same(item, m_target));
        m_hasTarget = target;
        if (target) m_target = item;
    }
    if (leftAndShift) SoundAt(point, sounder);
    return changed;
}

bool DrumMap::LeftUp(const Sounder& sounder) {
    bool changed = false;
    if (m_dragging && m_hasTarget) {
        // The drag may have started at either end, so the roles are sorted out by kind before the
        // note is written.
        const DrumMapItem& position = m_source.kind == DrumMapItem::kPosition ? m_source : m_target;
        const DrumMapItem& drum = m_source.kind == DrumMapItem::kDrum ? m_source : m_target;
        m_positions[static_cast<std::size_t>(position.index)].note = drum.note;
        m_copy[static_cast<std::size_t>(position.index)] = static_cast<std::uint8_t>(drum.note);
        changed = true;
    }
    // CancelDrag stands first on purpose: with the operands swapped, a completed link would
    // short-circuit the call and leave the drag open.
    changed = CancelDrag() || changed;
    StopSounding(sounder);
    return changed;
}

bool DrumMap::RightDown(POINT point) {
    // During a drag the right button just abandons it; the position under the pointer keeps its
    // drum.
    if (m_dragging) return CancelDrag();
    DrumMapItem item;
    if (!HitTest(point, &item) || item.kind != DrumMapItem::kPosition) return false;
    m_positions[static_cast<std::size_t>(item.index)].note = drumsetblock::kNoDrum;
    m_copy[static_cast<std::size_t>(item.index)] = drumsetblock::kNoDrum;
    return true;
}

// The button release may go to another window once the focus is gone, so the drag and the sounding
// note both end here.
bool DrumMap::FocusLost(const Sounder& sounder) {
    const bool changed = CancelDrag();
    StopSounding(sounder);
    return changed;
}

void DrumMap::SoundAt(POINT point, const Sounder& sounder) {
    DrumMapItem item;
    // A position without a drum sounds nothing, as the empty space does.
    if (!HitTest(point, &item) || item.note == drumsetblock::kNoDrum) {
        StopSounding(sounder);
        return;
    }
    // Moving within the same item, or to another with the same note, lets the note go on without a
    // restart.
    if (item.note == m_sounding) return;
    // The note before stops: a drum left on would never get its note-off.
    StopSounding(sounder);
    m_sounding = item.note;
    if (sounder.start) sounder.start(m_sounding);
}

void DrumMap::StopSounding(const Sounder& sounder) {
    // Zero means that nothing sounds, which makes repeated calls harmless.
    if (m_sounding == 0) return;
    if (sounder.stop) sounder.stop(m_sounding);
    m_sounding = 0;
}

bool DrumMap::CancelDrag() {
    const bool was = m_dragging;
    m_dragging = m_hasTarget = false;
    return was;
}

}  // namespace lyr
