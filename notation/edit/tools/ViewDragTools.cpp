/*
 * Moves texts, guitar chords, a staff's lyric line or the title block vertically by writing the
 * new position into the score's data as the mouse moves. Each tool runs Begin, Move, End: Begin
 * tests the keys and the hit before it keeps any state or opens the undo step, Move works from the
 * position at the press plus the distance moved since, and End closes the step and resets the
 * tool. Move and End return 0 when no drag is running, so idle tools can receive them too.
 */
#include "notation/edit/tools/ViewDragTools.h"

#include <algorithm>
#include <span>
#include <string>

#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "notation/edit/records/DragModes.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/records/RowWalks.h"
#include "platform/core/KeyState.h"
#include "platform/gfx/GdiGeometry.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/BlockFields.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace vdrag {
constexpr int kLyricBelowLastStaff = 20;
constexpr int kLyricIndexByte = 22;
constexpr int kTitleBandHeight = 200;
constexpr int kSelected = 0x01;



bool Contains(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The signed 16-bit lyric offset of row 0's staff block.
std::uint8_t* LyricOffsetField(CEMFScore& score) {
    score.SelectContext();
    const std::span<std::uint8_t> block = CScoreElement(&score, 0, 0).GetStaffBlock();
    // Both bytes of the word must lie inside the block. A shorter block gives null, which
    // LyricOffset reads as nothing stored and the drag refuses.
    return block.size() > layout::staff::kFileWord + 1 ? block.data() + layout::staff::kFileWord : nullptr;
}
// Low byte first; the cast restores the sign, so the bytes 0xFE 0xFF read as -2.
int ReadI16(const std::uint8_t* at) { return static_cast<std::int16_t>(at[0] | at[1] << 8); }
void WriteI16(std::uint8_t* at, int value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}
}  // namespace vdrag

bool ObjectDragEnabled() {
    const int state = ToolState().ToolState();
    return (state & editmode::kChange) != 0 && ShiftMoveModeOn(state) && IsKeyDown(kVkLButton);
}

bool LineDragEnabled() {
    const int state = ToolState().ToolState();
    return ((state & editmode::kEditShape) != 0 || ShiftMoveModeOn(state)) && IsKeyDown(kVkLButton);
}

// ---- Texts and guitar chords ----

TextDragTool::TextDragTool(std::uint32_t tag) : m_tag(tag) {}

int TextDragTool::Begin(CEMFScore& score, int x, int y) {
    if (!ObjectDragEnabled()) return 0;
    score.SelectContext();
    CStaffGeometry geometry;
    if (!geometry.Init(&score, 0, nullptr)) return 0;
    CScoreElement record(&score, 0, 0);
    const POINT local = record.ToStaffCoords(x, y);
    // The calls on `record` below depend on FindAt leaving it on the record that was hit.
    const int offset = record.FindAt(local.x, local.y, m_tag);
    if (offset < 0) return 0;
    RECT box{};
    record.GetPageRect(&box);
    m_score = &score;
    m_geometry = geometry;
    m_offset = offset;
    // The record's own top is kept apart from the press point, because Move adds only the distance
    // between two page points to it.
    m_startTop = BoxOf(record.GetData()).top;
    m_pressX = x;
    m_pressY = y;
    // The redraw area starts as the old box, so the place the record leaves is repainted as well.
    m_redraw = box;
    m_active = true;
    m_moved = false;
    score.BeginUndoStep(undo::kStaff);
    return 1;
}

void TextDragTool::MoveRecordTo(int offset, int top) {
    CScoreElement record(m_score, 0, offset);
    RECT box{};
    const int extra = record.GetRect(&box);
    if (!record.GetData()) return;
    // The height is taken before the top changes, so the box moves without being resized: 40 to 52
    // moved to top 30 becomes 30 to 42.
    const int height = box.bottom - box.top;
    box.top = top;
    box.bottom = top + height;
    record.SetRect(box, extra);
    RECT page{};
    record.GetPageRect(&page);
    // The area only grows during a drag and covers each position passed. Clear empties it, so it
    // has to be read before End.
    m_redraw = UnionRects(m_redraw, InflatedBy(page, m_geometry.m_nSpacing));
    m_moved = true;
}

int TextDragTool::Move(int /*x*/, int y) {
    if (!m_active || y == m_pressY) return 0;
    m_score->SelectContext();
    // Counting from the press keeps repeated moves from adding up: start top 40, press at 200 and
    // mouse at 190 give 30 however many moves came between.
    MoveRecordTo(m_offset, m_startTop + (y - m_pressY));
    return 1;
}

void TextDragTool::Clear() {
    m_score = nullptr;
    m_geometry = CStaffGeometry{};
    m_offset = -1;
    m_startTop = 0;
    m_active = false;
    m_moved = false;
    m_redraw = RECT{};
}

int TextDragTool::End() {
    if (!m_active) return 0;
    // Copied before Clear resets m_moved; Changed reports this value once the drag is over.
    m_changed = m_moved;
    m_score->EndUndoStep(m_moved ? 1 : 0);
    Clear();
    return 1;
}

GuitarChordDragTool::GuitarChordDragTool() : TextDragTool(tag::kGuch) {}

int GuitarChordDragTool::Move(int /*x*/, int y) {
    if (!m_active || y == m_pressY) return 0;
    m_score->SelectContext();
    const std::uint8_t* dragged = CScoreElement(m_score, 0, m_offset).GetData();
    if (!dragged) return 0;
    // The step is measured from the chord's present top, so it must be taken before the chord
    // moves. With a wanted top of 30 and a present top of 35 the other chords move by -5, not by
    // the whole distance since the press.
    const int step = m_startTop + (y - m_pressY) - BoxOf(dragged).top;
    MoveRecordTo(m_offset, m_startTop + (y - m_pressY));
    std::vector<int> others;
    ForEachStaffRecord(*m_score, 0, [&](int offset, const std::uint8_t* record) {
        const bool selected = (record[5] & vdrag::kSelected) != 0;
        // The dragged chord is left out, or it would move twice. Offsets are gathered first so
        // that no record is rewritten during the walk.
        if (offset != m_offset && RecordTag(record) == tag::kGuch && selected) others.push_back(offset);
    });
    for (int offset : others) MoveRecordTo(offset, BoxOf(CScoreElement(m_score, 0, offset).GetData()).top + step);
    return 1;
}

// ---- The lyric line ----

int LyricLineDragTool::LyricOffset(CEMFScore& score) {
    const std::uint8_t* field = vdrag::LyricOffsetField(score);
    const int stored = field ? vdrag::ReadI16(field) : 0;
    // Zero in the staff block means that no distance is stored, and the default is worked out
    // below.
    if (stored != 0) return stored;
    RECT staff{};
    score.GetStaffRect(0, &staff);
    const int height = staff.bottom - staff.top;
    if (score.IsLastStaff(0)) return height + vdrag::kLyricBelowLastStaff;
    // The next staff's rectangle, then back.
    if (!score.SeekStaff(0, 0x7FFF)) return height + vdrag::kLyricBelowLastStaff;
    RECT next{};
    score.GetStaffRect(0, &next);
    // The cursor has to return to the first staff, since the callers go on reading row 0 as the
    // staff of the lyric line.
    score.SeekStaff(0, -1);
    const int gap = next.top - staff.top;
    if (gap == height) return height + vdrag::kLyricBelowLastStaff;
    // Centres a band of staff height in the space between the staves. With height 40 and gap 140
    // this is 40 + 60 / 2 = 70: the band covers 70 to 110, with 30 free above it and 30 below.
    return height + (gap - 2 * height) / 2;
}

int LyricLineDragTool::Begin(CEMFScore& score, int x, int y) {
    if (!LineDragEnabled()) return 0;
    score.SelectContext();
    CStaffGeometry geometry;
    if (!geometry.Init(&score, 0, nullptr)) return 0;
    bool hasLyric = false;
    ForEachStaffRecord(score, 0, [&](int, const std::uint8_t* record) {
        // A staff without a record of this tag whose signed lyric index is above 0 has no lyric
        // line to take hold of.
        if (RecordTag(record) == tag::kVrte && static_cast<std::int16_t>(record[vdrag::kLyricIndexByte] |
                                                                        record[vdrag::kLyricIndexByte + 1] << 8) > 0) {
            hasLyric = true;
        }
    });
    if (!hasLyric) return 0;
    const int offset = LyricOffset(score);
    RECT staff{};
    score.GetStaffRect(0, &staff);
    // The hit area is the staff's rectangle shifted down, so it is as tall as the staff itself.
    const RECT band = OffsetRectBy(staff, 0, offset);
    if (!vdrag::Contains(band, x, y)) return 0;
    std::uint8_t* field = vdrag::LyricOffsetField(score);
    if (!field) return 0;
    score.BeginUndoStep(undo::kStaff);
    // A default distance becomes a stored one here, so the field and m_offset agree from the press
    // on.
    vdrag::WriteI16(field, offset);
    m_score = &score;
    m_geometry = geometry;
    m_offset = offset;
    m_moved = false;
    m_pressX = x;
    m_pressY = y;
    return 1;
}

int LyricLineDragTool::Move(int /*x*/, int y) {
    if (m_offset == 0 || y == m_pressY) return 0;
    RECT staff{};
    m_score->GetStaffRect(0, &staff);
    RECT boundsStaff{};
    RECT bounds{};
    m_score->GetCursorBounds(0, &boundsStaff, &bounds);
    // At least 1, so the clamp below has a valid range, and at most 0x7FFF, so the result fits the
    // signed 16-bit field.
    const int deepest = std::clamp(static_cast<int>(bounds.bottom - staff.top), 1, 0x7FFF);
    // The distance stops at 1 because a stored 0 would read as no distance at all: 70 dragged up
    // by 100 gives -30, which becomes 1.
    const int wanted = std::clamp(m_offset + (y - m_pressY), 1, deepest);
    std::uint8_t* field = vdrag::LyricOffsetField(*m_score);
    if (!field) return 0;
    vdrag::WriteI16(field, wanted);
    m_moved = true;
    return 1;
}

int LyricLineDragTool::End() {
    if (m_offset == 0) return 0;
    m_changed = m_moved;
    m_score->EndUndoStep(m_moved ? 1 : 0);
    m_score = nullptr;
    m_geometry = CStaffGeometry{};
    m_offset = 0;
    m_moved = false;
    return 1;
}

// ---- The title block ----

namespace vdrag {
std::string TitleText(const CEMFScore& score, std::size_t at) {
    const auto data = score.GetData().Bytes();
    if (data.size() < at + layout::data::kTitleSize) return {};
    const auto text = data.subspan(at, layout::data::kTitleSize);
    // The field has a fixed size and need not end in a zero byte; without one the whole field is
    // the text.
    return std::string(reinterpret_cast<const char*>(text.data()),
                       std::find(text.begin(), text.end(), std::uint8_t{0}) - text.begin());
}
}  // namespace vdrag

int TitleDragTool::Begin(CEMFScore& score, int x, int y) {
    if (!LineDragEnabled()) return 0;
    score.SelectContext();
    if (score.GetCurPage(0) != 0) return 0;
    const std::span<std::uint8_t> part = score.GetRowPartBlock(0);
    const std::span<std::uint8_t> frame = score.GetFrameInfo(0);
    if (part.size() < layout::part::kSize || frame.size() < layout::frame::kSize) return 0;
    const int show = part[layout::part::kShowFlags];
    // A line counts only when its show bit is set and its text is not empty; one such line is
    // enough to make the block draggable.
    const bool title = (show & 1) && !vdrag::TitleText(score, layout::data::kTitle).empty();
    const bool subtitle = (show & 2) && !vdrag::TitleText(score, layout::data::kTitle2).empty();
    if (!title && !subtitle) return 0;
    const int position = fld::I16(part, layout::part::kTitlePos);
    const int left = fld::I16(frame, layout::frame::kMarginLeft);
    const int right = fld::I16(frame, layout::frame::kWidth) - fld::I16(frame, layout::frame::kMarginRight);
    // The band spans the page between its margins and has a fixed height, whatever the texts
    // measure.
    if (!vdrag::Contains(RECT{left, position, right, position + vdrag::kTitleBandHeight}, x, y)) return 0;
    score.BeginUndoStep(undo::kScore);
    m_score = &score;
    m_start = position;
    m_moved = false;
    m_pressX = x;
    m_pressY = y;
    return 1;
}

int TitleDragTool::Move(int /*x*/, int y) {
    if (m_start == kNoDrag || y == m_pressY) return 0;
    m_score->SelectContext();
    const std::span<std::uint8_t> part = m_score->GetRowPartBlock(0);
    if (part.size() < layout::part::kSize) return 0;
    fld::SetI16(part, layout::part::kTitlePos, static_cast<std::int16_t>(m_start + (y - m_pressY)));
    m_moved = true;
    return 1;
}

int TitleDragTool::End() {
    // The idle marker is a far negative number because 0 is an ordinary title position.
    if (m_start == kNoDrag) return 0;
    m_changed = m_moved;
    m_score->EndUndoStep(m_moved ? 1 : 0);
    m_score = nullptr;
    m_start = kNoDrag;
    m_moved = false;
    return 1;
}

}  // namespace lyr
