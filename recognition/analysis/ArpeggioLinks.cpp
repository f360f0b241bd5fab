/*
 * Pairs arpeggio records by identifier between each staff and the one above it, then rewrites the
 * box and the staff span of both. Cursor row 0 is the shared state: the helpers read whichever
 * staff it stands on, so a seek to the right staff comes before each access, and a guard object
 * puts the row back on return. Records are addressed by staff and offset and looked up again after
 * a seek, since a span belongs to the staff it was taken from.
 */
#include "recognition/analysis/ArpeggioLinks.h"

#include <vector>

#include "model/score/EMFScore.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

namespace arpg = rec::arpg;
namespace hdr = rec::hdr;

// Row 0 saved and put back as it was, also when it stood above staff depth.
class RowZeroKept {
public:
    explicit RowZeroKept(ScoreData data) : m_data(data) { EmfSaveCursor(data, kEditRow, m_saved); }
    ~RowZeroKept() {
        EmfRestoreCursor(m_data, kEditRow, m_saved);
        // A negative entry here marks a row saved without a staff; the seeks made since may have
        // given it one, which is released after the restore.
        if (m_saved[3] < 0) EmfReleaseStaff(m_data, kEditRow);
    }
    RowZeroKept(const RowZeroKept&) = delete;
    RowZeroKept& operator=(const RowZeroKept&) = delete;

private:
    ScoreData m_data;
    SavedCursor m_saved{};
};

// The bytes of the record at `offset` of row 0's staff; empty when none.
std::span<std::uint8_t> RecordOfRow0(ScoreData data, int offset) {
    std::span<std::uint8_t> block = EmfCurrentStaffBlock(data, kEditRow);
    const StaffStreamView view(block);
    const int length = view.LengthAt(offset);
    if (length <= 0 || view.TagAt(offset) != tag::kArpg) return {};
    // Offsets count from the start of the stream, not of the block, so the distance between the
    // two is added before the writable block is cut.
    const std::size_t start = static_cast<std::size_t>(view.Stream().data() - view.Block().data()) +
                              static_cast<std::size_t>(offset);
    if (start + static_cast<std::size_t>(length) > block.size()) return {};
    return block.subspan(start, static_cast<std::size_t>(length));
}

// The first arpeggio with `id` in row 0's staff, from the stream's start.
int FindInRow0(ScoreData data, int id) {
    const StaffStreamView view = EmfStaffStreamView(data, kEditRow);
    if (!view) return -1;
    // A negative offset from NextRecord ends the walk; with duplicate identifiers the first record
    // wins.
    for (int offset = 0; offset >= 0; offset = view.NextRecord(offset)) {
        if (view.TagAt(offset) != tag::kArpg) continue;
        const auto record = view.Stream().subspan(static_cast<std::size_t>(offset));
        if (GetField(record, arpg::kArpeggioId) == id) return offset;
    }
    return -1;
}

int Half(int a, int b) { return (a + b) / 2; }

}  // namespace

ArpeggioPlace FindArpeggioRecord(const CEMFScore& score, int id, int staff) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    if (staff < 0 || staff >= EmfStaffCount(data, kEditRow)) return {};
    // Because the lookup restores row 0 itself, a caller walking another staff finds the row still
    // on that staff afterwards.
    RowZeroKept kept(data);
    if (EmfSeekStaff(data, kEditRow, staff) == 0) return {};
    const int offset = FindInRow0(data, id);
    return offset < 0 ? ArpeggioPlace{} : ArpeggioPlace{staff, offset};
}

int LinkArpeggiosAcrossStaves(const CEMFScore& score) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    const int count = EmfStaffCount(data, kEditRow);
    if (count <= 1) return 1;
    RowZeroKept kept(data);

    // The origins are gathered before linking, one seek per staff, so the loop below can convert
    // heights without moving the row again.
    std::vector<int> originY(static_cast<std::size_t>(count), 0);
    for (int staff = 0; staff < count; ++staff) {
        EmfSeekStaff(data, kEditRow, staff);
        POINT origin{};
        score.GetStaffOrigin(&origin, 0);
        originY[static_cast<std::size_t>(staff)] = origin.y;
    }

    for (int lowerStaff = 1; lowerStaff < count; ++lowerStaff) {
        // Converts heights between the two staves: with origins at 100 and 260 the shift is 160,
        // so a lower bottom of 40 becomes 200 for the upper record, and an upper top of -10
        // becomes -170 for the lower one.
        const int shift = originY[static_cast<std::size_t>(lowerStaff)] - originY[static_cast<std::size_t>(lowerStaff - 1)];
        EmfSeekStaff(data, kEditRow, lowerStaff);
        for (int offset = 0; offset >= 0;) {
            const StaffStreamView view = EmfStaffStreamView(data, kEditRow);
            if (!view) break;
            if (view.TagAt(offset) == tag::kArpg) {
                const int id = GetField(view.Stream().subspan(static_cast<std::size_t>(offset)), arpg::kArpeggioId);
                const ArpeggioPlace upper = FindArpeggioRecord(score, id, lowerStaff - 1);
                if (upper.Found()) {
                    // Read the lower record, then write the upper one in its
                    // own staff and the lower one again in its own.
                    auto lower = RecordOfRow0(data, offset);
                    // Kept as plain numbers because row 0 leaves this staff before they are used.
                    const int lowerLeft = GetField(lower, hdr::kBoxLeft);
                    const int lowerRight = GetField(lower, hdr::kBoxRight);
                    const int lowerBottom = GetField(lower, hdr::kBoxBottom);
                    EmfSeekStaff(data, kEditRow, upper.staff);
                    auto top = RecordOfRow0(data, upper.offset);
                    const int upperTop = GetField(top, hdr::kBoxTop);
                    const int left = Half(GetField(top, hdr::kBoxLeft), lowerLeft);
                    const int right = Half(GetField(top, hdr::kBoxRight), lowerRight);
                    SetField(top, arpg::kFirstStaff, lowerStaff - 1);
                    SetField(top, arpg::kLastStaff, lowerStaff);
                    SetField(top, hdr::kBoxBottom, lowerBottom + shift);
                    SetField(top, hdr::kBoxLeft, left);
                    SetField(top, hdr::kBoxRight, right);
                    EmfSeekStaff(data, kEditRow, lowerStaff);
                    lower = RecordOfRow0(data, offset);
                    SetField(lower, arpg::kFirstStaff, lowerStaff - 1);
                    SetField(lower, arpg::kLastStaff, lowerStaff);
                    SetField(lower, hdr::kBoxTop, upperTop - shift);
                    SetField(lower, hdr::kBoxLeft, left);
                    SetField(lower, hdr::kBoxRight, right);
                }
            }
            // The view is taken afresh because the seeks above may have outdated the earlier one.
            // The offset still holds, as fields are overwritten in place and no record changes
            // length.
            offset = EmfStaffStreamView(data, kEditRow).NextRecord(offset);
        }
    }
    return 1;
}

}  // namespace lyr
