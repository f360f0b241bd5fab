#include <algorithm>
#include <vector>

#include "model/elements/ElementGroups.h"
#include "store/blocks/BlockLayouts.h"
#include "store/records/RecordLayouts.h"

namespace lyr {

namespace {

constexpr int kPedalSize = 22;
constexpr int kMarkSize = 16;
constexpr int kChangingStyle = 16;  // the only style that takes change marks

}  // namespace

int CPedalGroup::Insert(const RECT& rect, int style) {
    if (IsEmpty()) return -1;
    const RECT box = OrderedRect(rect);
    if (box.bottom <= box.top || box.right - box.left <= 4) return -1;
    CScoreElement& pedal = Member(0);
    if (pedal.Insert(box, tag::kPedd, kPedalSize) < 0) return -1;
    SetField(RecordSpanOf(pedal.GetData()), rec::pedd::kStyle, style);

    Resize(2);
    Member(1) = Member(0);
    CScoreElement& end = Member(1);
    if (end.Insert(PointRect(box.right, box.bottom), tag::kPedEnd, kMarkSize) < 0) {
        // A pedal without its end mark is no line: take it out again.
        Member(0).Delete();
        return -1;
    }
    ShiftMembers(end.Offset(), kMarkSize, &end);
    LinkMembers();
    const auto mark = RecordSpanOf(end.GetData());
    SetField(mark, rec::pedEnd::kStyle, style);
    SetField(mark, rec::pedEnd::kDistance, box.right - box.left);
    return Member(0).Offset();
}

int CPedalGroup::InsertChangeMark(POINT point) {
    if (CElementGroup::FindAtPoint(point.x, point.y, tag::kPedd) < 0) return -1;
    const int style = GetField(RecordSpanOf(GetFirstData()), rec::pedd::kStyle);
    if (style != kChangingStyle) return -1;
    CScoreElement mark(Member(0).Score(), Member(0).Row(), -1);
    if (mark.Insert(PointRect(point.x, point.y), tag::kPedEnd, kMarkSize) < 0) return -1;
    ShiftMembers(mark.Offset(), kMarkSize, &mark);
    if (CollectMembers() > 0) {
        RECT pedalBox{};
        Member(0).GetRect(&pedalBox);
        const auto bytes = RecordSpanOf(mark.GetData());
        SetField(bytes, rec::pedEnd::kStyle, style);
        SetField(bytes, rec::pedEnd::kDistance, mark.ToStaffCoords(point.x, point.y).x - pedalBox.left);
        auto place = std::find_if(m_members.begin() + 1, m_members.end(),
                                  [&](const CScoreElement& member) { return member.Offset() > mark.Offset(); });
        m_members.insert(place, mark);
        LinkMembers();
        SortMarkDistances();
    }
    return mark.Offset();
}

void CPedalGroup::SortMarkDistances() {
    std::vector<CScoreElement*> marks;
    for (int n = 1; n < GetCount(); ++n) {
        if (Member(n).GetData()) marks.push_back(&Member(n));
    }
    if (marks.size() < 2) return;
    std::vector<std::uint16_t> distances;
    for (CScoreElement* mark : marks) {
        const int distance = GetField(RecordSpanOf(mark->GetData()), rec::pedEnd::kDistance);
        distances.push_back(static_cast<std::uint16_t>(distance));
    }
    std::sort(distances.begin(), distances.end());
    for (std::size_t i = 0; i < marks.size(); ++i) {
        SetField(RecordSpanOf(marks[i]->GetData()), rec::pedEnd::kDistance, distances[i]);
    }
}

int CPedalGroup::MoveTo(const RECT& rect) {
    if (IsEmpty()) return 0;
    const auto pedal = RecordSpanOf(GetFirstData());
    if (pedal.empty()) return -1;
    const int style = GetField(pedal, rec::pedd::kStyle);
    const int id = GetField(pedal, rec::pedd::kGroupId);
    std::vector<int> distances;
    for (int n = 1; n < GetCount(); ++n) {
        const auto mark = RecordSpanOf(GetMemberData(n));
        if (!mark.empty()) distances.push_back(GetField(mark, rec::pedEnd::kDistance));
    }

    // The new records go in first; the old ones go only when all are in.
    const int oldCount = GetCount();
    bool placed = InsertMember(rect, tag::kPedd, kPedalSize);
    for (std::size_t k = 0; placed && k < distances.size(); ++k) {
        placed = InsertMember(PointRect(rect.left + distances[k], rect.bottom), tag::kPedEnd, kMarkSize);
    }
    if (!placed) {
        while (GetCount() > oldCount) RemoveMember(GetCount() - 1);
        return -1;
    }
    for (int n = oldCount - 1; n >= 0; --n) RemoveMember(n);

    SetField(RecordSpanOf(GetFirstData()), rec::pedd::kStyle, style);
    SetField(RecordSpanOf(GetFirstData()), rec::pedd::kGroupId, id);
    for (int n = 1; n < GetCount(); ++n) {
        const auto mark = RecordSpanOf(GetMemberData(n));
        SetField(mark, rec::pedEnd::kStyle, style);
        SetField(mark, rec::pedEnd::kStartId, id);
        SetField(mark, rec::pedEnd::kDistance, distances[static_cast<std::size_t>(n - 1)]);
    }
    LinkMembers();
    SortMarkDistances();
    return GetCount();
}

int CPedalGroup::PasteRecords(const std::uint8_t* buffer, std::size_t remaining) {
    if (!buffer || remaining < kPedalSize || RecordTag(buffer) != tag::kPedd) return 0;
    const std::size_t length = buffer[4];
    if (length < kPedalSize || length > remaining) return 0;
    const std::span<const std::uint8_t> stored(buffer, length);
    const int count = GetField(stored, rec::pedd::kMemberCount);
    if (IsEmpty()) return static_cast<int>(length) + (std::max(1, count) - 1) * kMarkSize;

    CScoreElement& first = Member(0);
    const auto staff = first.GetStaffBlock();
    if (staff.empty()) return static_cast<int>(length) + (std::max(1, count) - 1) * kMarkSize;
    const CShortRect staffRect = ReadRect16(staff, layout::staff::kRect);
    const CShortRect box16 = ReadRect16(stored, rec::hdr::kBoxOffset);
    RECT box{std::max<int>(0, box16.left), box16.top, std::min<int>(box16.right, staffRect.right - staffRect.left),
             box16.bottom};
    first.OffsetToStaff(box);
    const bool inserted = Insert(box, GetField(stored, rec::pedd::kStyle)) >= 0;
    if (count <= 2) return static_cast<int>(length);

    // The change marks; the end mark, stored last, came with the insert.
    std::size_t consumed = length;
    for (int k = 0; k < count - 2; ++k) {
        if (consumed + kMarkSize > remaining) break;
        const std::uint8_t* mark = buffer + consumed;
        if (RecordTag(mark) != tag::kPedEnd || mark[4] < kMarkSize || consumed + mark[4] > remaining) break;
        const int distance = GetField(RecordSpanOf(mark), rec::pedEnd::kDistance);
        if (inserted && distance <= box.right - box.left) {
            InsertChangeMark(POINT{box.left + distance, (box.top + box.bottom) / 2});
        }
        consumed += mark[4];
    }
    return static_cast<int>(consumed);
}

}  // namespace lyr
