/*
 * Joins pieces of vertical lines into items and later writes them as records into the staff
 * streams. Add builds the items in page pixels; WriteAll then walks systems, staves and elements,
 * asks FindForElement for an item beside each element and lets WriteArpeggio insert the record.
 * Both of these rely on m_staffRect, which WriteAll sets for each staff, to convert between page
 * and staff coordinates. Items reaching over several staves also leave a link, and
 * SettleOneSidedLinks uses these at the end to narrow the records that found no partner.
 */
#include "recognition/localizer/ArpeggioCollector.h"

#include <cstdlib>

#include "model/score/DocumentSettings.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/notes/StemStore.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/PartWalk.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

constexpr int kArpgSize = 24;

// The record at a stream offset of the row's staff, writable; empty when
// no whole record stands there.
std::span<std::uint8_t> RecordAt(ScoreData data, int row, int offset) {
    // The span points into the staff block, so it has to be fetched again after an insert, which
    // can move the block.
    const std::span<std::uint8_t> block = EmfCurrentStaffBlock(data, row);
    const StaffStreamView view(block);
    const int length = view.LengthAt(offset);
    if (length <= 0) return {};
    // Offsets count from the start of the stream, which lies inside the block; the distance
    // between the two is added to index the block itself.
    const auto start = static_cast<std::size_t>(view.Stream().data() - view.Block().data()) +
                       static_cast<std::size_t>(offset);
    return block.subspan(start, static_cast<std::size_t>(length));
}

std::uint32_t TagOf(std::span<const std::uint8_t> record) {
    return static_cast<std::uint32_t>(GetField(record, rec::hdr::kTag));
}

}  // namespace

bool CArpeggioCollector::LinesOfStaff(int staff, int x, StaveSample& lines) const {
    const CStaveParams& params = m_localizer.GetStaffStems(staff).Params();
    if (!params.m_pStave) return false;
    lines.m_nX = x;
    StaveLinesAtX(lines, *params.m_pStave);
    return true;
}

int CArpeggioCollector::Add(int left, int top, int right, int bottom, int staff) {
    const int n = m_nCount;
    // A running mean of twice the piece width, weighted by the number of items rather than pieces.
    // Widths 10 and then 20, as separate items, give 20 and then (20 + 40) / 2 = 30. With no items
    // the old mean drops out, and the new piece counts before it is compared.
    m_dMeanSpan = (n * m_dMeanSpan + 2.0 * (right - left)) / (n + 1);
    const double t = m_dMeanSpan;
    for (int i = 0; i < n; ++i) {
        RECT& item = m_boxes[static_cast<std::size_t>(i)];
        if (std::abs(item.left - left) >= t) continue;
        // The piece ends near the item's top, so the item grows upward; in the other branch it
        // grows downward. Left and right stay those of the item's first piece.
        if (std::abs(item.top - bottom) < t) {
            item.top = top;
        } else if (std::abs(item.bottom - top) < t) {
            item.bottom = bottom;
        } else {
            continue;
        }
        // The item's extent has changed, so its staves are worked out again, starting from the
        // staff of the newest piece.
        AssignStaves(staff, i);
        return 1;
    }
    if (n >= kArpeggioItems) return 0;
    m_boxes[static_cast<std::size_t>(n)] = RECT{left, top, right, bottom};
    AssignStaves(staff, n);
    m_abWritten[static_cast<std::size_t>(n)] = 0;
    m_nCount = n + 1;
    return 1;
}

void CArpeggioCollector::AssignStaves(int staff, int i) {
    const auto at = static_cast<std::size_t>(i);
    const RECT& item = m_boxes[at];
    const int staves = m_localizer.CountStaves();
    StaveSample lines;
    int above = staff, below = staff;
    // With y growing downward, the item reaches the staff above when its top is higher than that
    // staff's bottom line, and the staff below when its bottom is lower than that staff's top
    // line. The range extends at most one staff to each side, and a neighbour without parameters
    // is not counted.
    if (staff > 0 && LinesOfStaff(staff - 1, item.left, lines) && item.top < lines.m_aY[4]) above = staff - 1;
    if (staff < staves - 1 && LinesOfStaff(staff + 1, item.left, lines) && lines.m_aY[0] < item.bottom)
        below = staff + 1;
    m_anStaffAbove[at] = above;
    m_anStaffBelow[at] = below;
}

int CArpeggioCollector::FindForElement(int staff, POINT topLeft, POINT bottomRight, RECT& box, int& index) const {
    // Items are in page pixels, so the element box is moved by the staff's origin before
    // comparing.
    const RECT e{topLeft.x + m_staffRect.left, topLeft.y + m_staffRect.top, bottomRight.x + m_staffRect.left,
                 bottomRight.y + m_staffRect.top};
    for (int i = 0; i < m_nCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const RECT& item = m_boxes[at];
        if (m_abWritten[at]) continue;
        if (staff != m_anStaffAbove[at] && staff != m_anStaffBelow[at]) continue;
        if (std::abs(e.left - item.right) >= 1.5 * m_dMeanSpan) continue;
        if (e.right <= item.right) continue;
        if (e.top > item.bottom || e.bottom < item.top) continue;
        box = item;
        index = i;
        return 1;
    }
    return 0;
}

int CArpeggioCollector::WriteArpeggio(ScoreData data, int row, const RECT& box, int index, int first, int staff,
                                      int system) {
    const int x0 = m_staffRect.left, y0 = m_staffRect.top;
    const int header = EmfCurRecordOffset(data, row);
    const StaffStreamView view = EmfStaffStreamView(data, row);
    const int length = view.ElementLengthAt(header);
    const std::uint32_t headerTag = view.TagAt(header);

    // 1. The stems right of the line and beside it get their arpeggio mark.
    int walked = 0;
    bool marked = false;
    for (int at = header; at >= 0 && at < header + length; at = EmfStaffStreamView(data, row).NextRecord(at)) {
        // Counts all records of the element, its header included, for the cursor moves in step 2.
        ++walked;
        const std::span<std::uint8_t> record = RecordAt(data, row, at);
        if (record.size() < 28 || TagOf(record) != tag::kStem) continue;
        // Stem boxes are in staff coordinates, so the item's box is shifted by the staff origin. A
        // stem qualifies when it overlaps the line vertically and starts to its right.
        const CShortRect stem = ReadRect16(record, rec::hdr::kBoxOffset);
        if (stem.top <= box.bottom - y0 && stem.bottom >= box.top - y0 && stem.left > box.right - x0) {
            SetField(record, rec::stem::kArpeggio, 0x80);
            marked = true;
        }
    }
    // Without a matching stem nothing is inserted and the item stays unwritten, so a later element
    // of the staff can still take it.
    if (!marked) return 0;

    // 2. The record goes right after the element's header.
    for (int k = 0; k < walked; ++k) EmfNextRecord(data, row);
    for (int k = 0; k < walked - 1; ++k) EmfStepBackRecord(data, row);
    if (walked < 2 || !EmfInsertRecord(data, row, kArpgSize, kTypeArpg)) return 0;
    const int offset = EmfCurRecordOffset(data, row);
    const auto at = static_cast<std::size_t>(index);
    // The record counts staves within the system: with first = 4, page staves 5 and 6 become 1 and
    // 2.
    const int upper = m_anStaffAbove[at] - first, lower = m_anStaffBelow[at] - first;
    {
        const std::span<std::uint8_t> record = RecordAt(data, row, offset);
        CShortRect local{};
        local.Set(box.left - x0, box.top - y0, box.right - x0, box.bottom - y0);
        WriteRect16(record, rec::hdr::kBoxOffset, local);
        SetField(record, rec::arpg::kArpeggioId, m_anId[at]);
        SetField(record, rec::arpg::kFirstStaff, static_cast<std::uint8_t>(upper));
        SetField(record, rec::arpg::kLastStaff, static_cast<std::uint8_t>(lower));
        SetField(record, rec::arpg::kStyle, 0);
        SetField(record, rec::arpg::kSetting, DocumentSettings().ArpeggioDefaultStyle());
    }
    m_abWritten[at] = 1;

    // Only an item over more than one staff needs a link. Its first record creates the link with
    // its position, and records on further staves just raise the count.
    if (static_cast<std::uint8_t>(lower) > static_cast<std::uint8_t>(upper)) {
        int link = 0;
        while (link < m_nLinks && m_links[static_cast<std::size_t>(link)].m_nId != m_anId[at]) ++link;
        if (link < m_nLinks) {
            ++m_links[static_cast<std::size_t>(link)].m_nWritten;
        } else if (m_nLinks < kArpeggioItems) {
            m_links[static_cast<std::size_t>(m_nLinks++)] = ArpeggioLink{m_anId[at], 1, staff - first, system, offset};
        }
    }

    // 3. The chord's reference x: a grace chord's own header, else the
    // nearest chord header before the record.
    int reference = -1;
    if (headerTag == tag::kGrcn || headerTag == tag::kVrte) {
        reference = header;
    } else {
        EmfSeekRecordAtOffset(data, row, offset);
        while (EmfStepBackRecord(data, row)) {
            const int back = EmfCurRecordOffset(data, row);
            if (EmfStaffStreamView(data, row).TagAt(back) == tag::kVrte) {
                reference = back;
                break;
            }
        }
    }
    // The insert went in behind the header, so the header's offset still holds and the row can
    // return there.
    EmfSeekRecordAtOffset(data, row, header);
    if (reference >= 0) {
        const std::span<std::uint8_t> chord = RecordAt(data, row, reference);
        const std::span<std::uint8_t> record = RecordAt(data, row, offset);
        // The distance from the record's left edge to the chord's anchor: a chord box at 200 with
        // anchor 6 and a record at 180 give 26. With no chord found the field is not set here.
        SetField(record, rec::arpg::kChordDistance,
                 GetField(chord, rec::hdr::kBoxLeft) + GetField(chord, rec::hdr::kAnchor) -
                     GetField(record, rec::hdr::kBoxLeft));
    }
    return 1;
}

int CArpeggioCollector::WriteAll(ScoreData data, int row) {
    // staff counts through the whole page, as the items do, while s restarts in each system; first
    // is the page number of the system's first staff and converts between them.
    int staff = 0, first = 0;
    const int systems = EmfSystemCount(data, row);
    if (systems < 1) return 0;
    for (int system = 0; system < systems; ++system) {
        if (EmfSeekSystem(data, row, system) <= 0) return 0;
        const int count = EmfStaffCount(data, row);
        if (count < 1) return 0;
        for (int s = 0; s < count; ++s) {
            if (EmfSeekStaff(data, row, s) <= 0) return 0;
            m_staffRect = ReadRect16(EmfStaffRect(data, row), 0);
            EmfFirstRecord(data, row);
            for (const std::uint8_t* element = EmfNextElement(data, row); element;
                 element = EmfNextElement(data, row)) {
                const int offset = EmfCurRecordOffset(data, row);
                const CShortRect e = EmfStaffStreamView(data, row).BoxAt(offset);
                RECT item{};
                int i = 0;
                if (!FindForElement(staff, POINT{e.left, e.top}, POINT{e.right, e.bottom}, item, i)) continue;
                // An id of 0 means none was taken yet. The id is kept for the item's other staff,
                // so both records carry the same one.
                if (m_anId[static_cast<std::size_t>(i)] == 0) m_anId[static_cast<std::size_t>(i)] = EmfNextId();
                WriteArpeggio(data, row, item, i, first, staff, system);
                // WriteArpeggio can return with the row on another record; going back to this
                // element lets EmfNextElement continue from it.
                EmfSeekRecordAtOffset(data, row, offset);
            }
            // The flags hold for one staff only; clearing them lets the same item be written again
            // on the next staff it reaches.
            m_abWritten.fill(0);
            ++staff;
        }
        first += count;
    }
    SettleOneSidedLinks(data, row);
    m_nCount = 0;
    m_nLinks = 0;
    return 1;
}

// A line that found a chord on one of its staves only covers that staff.
// The record is sought again: later inserts moved the staff blocks.
void CArpeggioCollector::SettleOneSidedLinks(ScoreData data, int row) {
    for (int l = 0; l < m_nLinks; ++l) {
        const ArpeggioLink& link = m_links[static_cast<std::size_t>(l)];
        if (link.m_nWritten != 1) continue;
        if (EmfSeekSystem(data, row, link.m_nSystem) <= 0 || EmfSeekStaff(data, row, link.m_nStaffInSystem) <= 0)
            continue;
        const std::span<std::uint8_t> record = RecordAt(data, row, link.m_nRecordOffset);
        // The stored offset is trusted only if the record there still has the arpeggio tag and the
        // link's id; otherwise it is left unchanged.
        if (record.size() < kArpgSize || TagOf(record) != tag::kArpg ||
            GetField(record, rec::arpg::kArpeggioId) != link.m_nId)
            continue;
        // Narrows the range to the staff that holds the record: a range of 1 to 2 becomes 1 to 1
        // when the record is on staff 1, and 2 to 2 when it is on staff 2.
        if (GetField(record, rec::arpg::kFirstStaff) == link.m_nStaffInSystem) {
            SetField(record, rec::arpg::kLastStaff, link.m_nStaffInSystem);
        } else {
            SetField(record, rec::arpg::kFirstStaff, link.m_nStaffInSystem);
        }
    }
}

// The ids go with the items: a later page's lines take new ones, so no two
// lines of a score share an id.
void CArpeggioCollector::Clear() {
    m_nCount = 0;
    m_nLinks = 0;
    m_anId.fill(0);
    m_abWritten.fill(0);
}

}  // namespace lyr
