/*
 * Ties a begin record and its further records on one staff stream together through the group id
 * stored in each. A constructor or AttachFirst sets member 0, CollectMembers walks forward from it
 * to fill the other handles, and LinkMembers writes id, count and indices back into the records.
 * Handles hold byte offsets, so inserting or removing a single member goes through ShiftMembers,
 * while DeleteRecords works from the back and needs no shifting. The two-record pairs at the end
 * match by a link id as well, but store no member count.
 */
#include <algorithm>
#include <cassert>
#include <cstring>

#include "model/elements/ElementGroups.h"
#include "model/score/EMFScore.h"
#include "store/records/RecordLayouts.h"

namespace lyr {

namespace {

constexpr std::uint32_t kFourthChar = 0xFF000000u;

// Swaps the top byte, where a tag's fourth character sits, so a begin tag turns into the tag of
// its further records: "beam" with '~' gives "bea~".
std::uint32_t WithFourth(std::uint32_t tag, char fourth) {
    return (tag & ~kFourthChar) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(fourth)) << 24;
}

bool IsBeginTag(std::uint32_t tag) { return !TagHasNoBox(tag); }

// The group id a further record carries: word 8 of a '~' member, word 10 of a '^' record.
int FurtherLinkId(const std::uint8_t* record) {
    const auto bytes = RecordSpanOf(record);
    return static_cast<char>(RecordTag(record) >> 24) == '~' ? GetField(bytes, rec::beaMember::kBeamId)
                                                            : GetField(bytes, rec::caret::kLinkId);
}

int BeginId(const std::uint8_t* record) { return GetField(RecordSpanOf(record), rec::line::kGroupId); }

int BeginCount(const std::uint8_t* record, bool beamForm) {
    return GetField(RecordSpanOf(record), beamForm ? rec::beam::kMemberCount : rec::line::kMemberCount);
}

}  // namespace

CElementGroup::CElementGroup(CEMFScore* score, int row, int offset, std::uint32_t tag) : m_pScore(score), m_nRow(row) {
    if (!score || row < 0 || row > 3) return;
    score->SelectContext();
    CScoreElement at(score, row, offset);
    const std::uint8_t* record = at.GetData();
    if (!record) return;
    if (RecordTag(record) == tag && static_cast<char>(tag >> 24) == '^') {
        // An end record: the group starts at the begin record with its id.
        const int id = FurtherLinkId(record);
        const std::uint32_t family = tag & ~kFourthChar;
        // The end record lies behind its begin, so the search starts at the front of the row's
        // stream instead of at the given offset.
        CScoreElement walk(score, row, 0);
        bool found = false;
        while (!found && walk.Next() >= 0) {
            const std::uint8_t* here = walk.GetData();
            const std::uint32_t hereTag = RecordTag(here);
            // The length test stands before BeginId, so a record too short to hold the begin's id
            // and count is passed over without reading those fields.
            found = (hereTag & ~kFourthChar) == family && IsBeginTag(hereTag) && here[4] >= 20 && BeginId(here) == id;
        }
        if (!found) return;
        // Handle, tag and record move to the begin together; otherwise the tag test below would
        // fail, or m_nTag would keep the '^' tag.
        at = walk;
        tag = RecordTag(walk.GetData());
        record = at.GetData();
    }
    if (RecordTag(record) != tag) return;
    m_nTag = tag;
    Resize(std::max(1, BeginCount(record, false)));
    m_members[0] = at;
    // A virtual call inside a constructor runs this class's version, so the override for beams
    // takes no part here.
    CollectMembers();
}

CElementGroup::CElementGroup(CEMFScore* score, int row, std::uint32_t tag) : m_pScore(score), m_nRow(row), m_nTag(tag) {
    Resize(2);
}

CScoreElement& CElementGroup::Member(int n) {
    assert(n >= 0 && n < GetCount());
    return m_members[static_cast<std::size_t>(n)];
}

const CScoreElement& CElementGroup::Member(int n) const {
    assert(n >= 0 && n < GetCount());
    return m_members[static_cast<std::size_t>(n)];
}

CScoreElement* CElementGroup::GetMember(int n) { return n >= 1 && n < GetCount() ? &Member(n) : nullptr; }

std::uint8_t* CElementGroup::GetMemberData(int n) const {
    return n >= 1 && n < GetCount() ? Member(n).GetData() : nullptr;
}

int CElementGroup::GetMemberOffset(int n) const {
    if (n < 0 || n >= GetCount() || !Member(n).GetData()) return -1;
    return Member(n).Offset();
}

int CElementGroup::GetMemberSize(int n) const {
    const std::uint8_t* record = n >= 0 && n < GetCount() ? Member(n).GetData() : nullptr;
    return record ? record[4] : 0;
}

void CElementGroup::Resize(int count) {
    // New slots take score and row from member 0 when there is one; an empty array falls back on
    // the group's own fields.
    CEMFScore* score = m_members.empty() ? m_pScore : m_members.front().Score();
    const int row = m_members.empty() ? m_nRow : m_members.front().Row();
    m_members.resize(static_cast<std::size_t>(std::max(0, count)), CScoreElement(score, row, -1));
}

void CElementGroup::ShiftMembers(int at, int size, const CScoreElement* except) {
    for (CScoreElement& member : m_members) {
        if (&member == except || !member.IsOnStore() || member.Offset() < 0) continue;
        // An insert pushes back the record that stood at the same offset, a removal moves just
        // those behind it. With 20 bytes inserted at 100, a member at 100 goes to 120; with 20
        // bytes removed at 100, one at 120 goes to 100.
        if ((size > 0 && member.Offset() >= at) || (size < 0 && member.Offset() > at)) {
            member.SetOffset(member.Offset() + size);
        }
    }
}

bool CElementGroup::InsertMember(const RECT& box, std::uint32_t tag, int size) {
    CScoreElement added = FreshHandle();
    if (added.Insert(box, tag, size) < 0) return false;
    // Shifting comes before push_back: the new handle sits exactly at the insert offset and would
    // otherwise be moved off its own record.
    ShiftMembers(added.Offset(), size);
    m_members.push_back(added);
    return true;
}

void CElementGroup::RemoveMember(int n) {
    CScoreElement& member = Member(n);
    const std::uint8_t* record = member.GetData();
    // Offset and length must be read while the record still exists, because the shift after the
    // delete needs both.
    const int at = member.Offset();
    const int length = record ? record[4] : 0;
    if (record && member.Delete()) ShiftMembers(at, -length, &member);
    m_members.erase(m_members.begin() + n);
}

int CElementGroup::CollectMembers() { return CollectWith(false); }

int CElementGroup::CollectWith(bool beamForm) {
    if (m_members.empty()) return 0;
    // A copy, not a reference, since the assign below overwrites the array that holds member 0.
    const CScoreElement first = Member(0);
    const std::uint8_t* begin = first.GetData();
    if (!first.IsOnStore() || !begin || !IsBeginTag(RecordTag(begin))) return 0;
    const std::uint32_t beginTag = RecordTag(begin);
    if (beamForm && beginTag != tag::kBeam && beginTag != tag::kTupl) return 0;
    const int count = std::max(1, BeginCount(begin, beamForm));
    const int id = BeginId(begin);
    m_members.assign(static_cast<std::size_t>(count), CScoreElement(first.Score(), first.Row(), -1));
    m_members[0] = first;
    const std::uint32_t further = WithFourth(beginTag, beamForm ? '~' : '^');
    CScoreElement walk = first;
    int found = 1;
    // Matches fill the slots in stream order and the walk ends once the stored count is reached.
    // With a count of 3 and one match the result is 2, and slot 2 stays detached.
    while (found < count && walk.FindNext(further) >= 0) {
        if (FurtherLinkId(walk.GetData()) == id) m_members[static_cast<std::size_t>(found++)] = walk;
    }
    return found;
}

int CElementGroup::LinkMembers() { return LinkWith(false); }

int CElementGroup::LinkWith(bool beamForm) {
    if (m_members.empty()) return 0;
    CScoreElement& first = Member(0);
    std::uint8_t* begin = first.GetData();
    const int size = GetCount();
    if (!begin) return size;
    int id = BeginId(begin);
    // Id 0 means not yet numbered. A begin on the staff draws a new id from the score; one held
    // elsewhere keeps 0.
    if (id == 0 && first.IsOnStore() && first.Score()) {
        id = first.Score()->NextGroupId();
        SetField(RecordSpanOf(begin), rec::line::kGroupId, id);
    }
    // The count written is the array size, so slots without a record are counted too, though the
    // loop below skips them.
    SetField(RecordSpanOf(begin), beamForm ? rec::beam::kMemberCount : rec::line::kMemberCount, size);
    for (int i = 1; i < size; ++i) {
        const auto bytes = RecordSpanOf(Member(i).GetData());
        if (bytes.empty()) continue;
        if (beamForm) {
            SetField(bytes, rec::beaMember::kBeamId, id);
            SetField(bytes, rec::beaMember::kPosition, i);
        } else {
            SetField(bytes, rec::caret::kLinkId, id);
            SetField(bytes, rec::lineEnd::kMemberIndex, i);
        }
    }
    return size;
}

int CElementGroup::CopyRecords(std::uint8_t* buffer) const {
    int total = 0;
    for (const CScoreElement& member : m_members) {
        const std::uint8_t* record = member.GetData();
        if (!record) continue;
        // Byte 4 of a record is its length. The buffer's size is not passed in, so the caller must
        // provide at least the bytes that a call with null returns.
        if (buffer) std::memcpy(buffer + total, record, record[4]);
        total += record[4];
    }
    return total;
}

int CElementGroup::PasteRecords(const std::uint8_t* /*buffer*/, std::size_t /*remaining*/) { return 0; }

int CElementGroup::GetRecordsSize(const std::uint8_t* buffer, std::size_t remaining) const {
    if (!buffer) return GetMemberSize(0);
    constexpr std::size_t kCountEnd = 20;  // the begin's member count ends here
    // The first test guards the read of byte 4 in the second, and the whole begin must lie within
    // the remaining bytes.
    if (remaining < kCountEnd || buffer[4] < kCountEnd || buffer[4] > remaining) return -1;
    const std::size_t length = buffer[4];
    const int count = GetField(std::span<const std::uint8_t>(buffer, length), rec::line::kMemberCount);
    if (count < 2) return static_cast<int>(length);
    // Five more bytes reach the length byte of the first further record. The further records are
    // taken to be equally long: a 22-byte begin with count 3 and 16-byte marks gives 22 + 2 * 16 =
    // 54.
    if (remaining < length + 5) return -1;
    return static_cast<int>(length) + (count - 1) * buffer[length + 4];
}

int CElementGroup::AttachFirst(int offset) {
    if (offset <= 0) return -1;
    if (m_members.empty()) {
        if (!m_pScore) return -1;
        // An empty group needs one slot before Member(0) may be used.
        Resize(1);
    }
    const CScoreElement& first = Member(0);
    Member(0) = CScoreElement(first.Score(), first.Row(), offset);
    return CollectMembers() > 0 ? offset : -1;
}

int CElementGroup::FindAtPoint(int x, int y, std::uint32_t tag) {
    if (m_members.empty()) return -1;
    return Member(0).FindAtStaffPoint(POINT{x, y}, tag);
}

bool CElementGroup::DeleteAt(std::uint32_t tag, int x, int y) {
    // The point search concerns member 0 alone, so the other handles must be collected anew before
    // their records are deleted. A group that was already empty also returns true.
    if (FindAtPoint(x, y, tag) >= 0 && CollectMembers() > 0) DeleteRecords();
    return IsEmpty();
}

int CElementGroup::DeleteRecords() {
    int result = 1;
    // Going from the last member to the first keeps the offsets of those still to be deleted
    // valid. The handles are dropped even when a delete fails, and the result is then 0.
    for (int n = GetCount() - 1; n >= 0; --n) {
        CScoreElement& member = Member(n);
        if (member.GetData() && !member.Delete()) result = 0;
    }
    m_members.clear();
    return result;
}

int CElementGroup::SetSelected(int flag) {
    for (const CScoreElement& member : m_members) {
        std::uint8_t* record = member.GetData();
        if (!record) continue;
        if (flag) {
            record[5] |= rec::hdr::kRecordSelected;
        } else {
            record[5] &= static_cast<std::uint8_t>(~rec::hdr::kRecordSelected);
        }
    }
    return GetCount();
}

int CElementGroup::SetHidden(int mode) {
    if (m_members.empty()) return -1;
    const int was = Member(0).SetHidden(mode);
    for (int n = 1; n < GetCount(); ++n) Member(n).SetHidden(mode);
    return was;
}

int CElementGroup::GetSelectedStemsBounds(RECT* rect, int* voice) {
    if (rect) *rect = RECT{};
    if (m_members.empty()) return 0;
    const CScoreElement& first = Member(0);
    CScoreElement walk(first.Score(), first.Row(), 0);
    int count = 0;
    int firstVoice = -1;
    RECT bounds{};
    while (walk.FindNext(tag::kStem) >= 0) {
        const std::uint8_t* stem = walk.GetData();
        if (!(stem[5] & rec::hdr::kRecordSelected)) continue;
        const RECT box = OrderedRect(RecordBoxRect(stem));
        const int stemVoice = stem[19] & 0x3F;
        if (count == 0) {
            // The first box seeds the union, so the zero rectangle does not enter it.
            bounds = box;
            firstVoice = stemVoice;
            if (voice) *voice = stemVoice;
        } else {
            UniteRect(bounds, box);
            // Comparing with the first stem's voice keeps the -1 once it is set. With no selected
            // stem, voice is left unwritten.
            if (voice && stemVoice != firstVoice) *voice = -1;
        }
        ++count;
    }
    if (rect) *rect = bounds;
    return count;
}

// ---- Pairs ----

CElementPair::CElementPair(CEMFScore* score, int row, int offset, std::uint32_t tag)
    : m_handles{CScoreElement(score, row, -1), CScoreElement(score, row, -1)} {
    CScoreElement at(score, row, offset);
    // On a different tag both handles stay detached.
    if (RecordTag(at.GetData()) != tag) return;
    m_handles[0] = at;
    FindPartner();
}

int CElementPair::FindPartner() {
    const CScoreElement& first = m_handles[0];
    const std::uint8_t* record = first.GetData();
    if (!first.IsOnStore() || !record) return 0;
    const int id = GetField(RecordSpanOf(record), rec::curve::kLinkId);
    const std::uint32_t partner = WithFourth(RecordTag(record), '-');
    CScoreElement walk = first;
    // The walk runs forward from the begin and takes the nearest partner with the same id; member
    // 1 is written only on a match.
    while (walk.FindNext(partner) >= 0) {
        if (GetField(RecordSpanOf(walk.GetData()), rec::curve::kLinkId) == id) {
            m_handles[1] = walk;
            return 2;
        }
    }
    return 1;
}

int CElementPair::SetHidden(int mode) {
    const int was = m_handles[0].SetHidden(mode);
    m_handles[1].SetHidden(mode);
    return was;
}

}  // namespace lyr
