/*
 * Reads, searches, inserts, edits and deletes single records in a staff's byte stream through a
 * handle holding a score, a cursor row and an offset. Store access starts by selecting the score's
 * context and taking the staff block from the cursor row; OpenStream() cuts the used bytes out of
 * it, and GetData() turns the offset into a pointer unless the handle carries a record of its own.
 * Searches move the offset with Next() and leave it on the hit or at -1. Insertions go from page
 * to staff coordinates, let the store make room, read the new offset from the cursor and then fill
 * the record in.
 */
#include "model/elements/ScoreElement.h"

#include <algorithm>
#include <cstring>

#include "model/score/EMFScore.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;

namespace {

// The stepping and lookup code checks only these six bytes against the stream's end, so a pointer
// from GetData() vouches for the header alone; GetIf() also checks the full length.
constexpr int kRecordHeader = 6;  // tag, length byte, flags byte
constexpr std::uint8_t kHiddenBit = 0x02;

// The first character lands in the low byte, so the fourth, which decides whether there is a box,
// sits in bits 24 to 31. "stem" gives 0x6D657473.
std::uint32_t TagOf(const std::uint8_t* record) {
    return static_cast<std::uint32_t>(record[0]) | static_cast<std::uint32_t>(record[1]) << 8 |
           static_cast<std::uint32_t>(record[2]) << 16 | static_cast<std::uint32_t>(record[3]) << 24;
}

// Words are stored low byte first and read as signed: the bytes FE FF give -2, so boxes may lie
// left of or above the staff's origin.
std::int16_t Word(const std::uint8_t* record, int at) {
    return static_cast<std::int16_t>(record[at] | record[at + 1] << 8);
}

// Keeps the low 16 bits only, so coordinates must fit a signed word to read back unchanged through
// Word(). Writing by bytes makes odd addresses harmless.
void SetWord(std::uint8_t* record, int at, std::int32_t value) {
    record[at] = static_cast<std::uint8_t>(value & 0xFF);
    record[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// The order is the index that GetCursorEntryWord() and SetCursorEntryWord() take; FinishInsert()
// relies on place 5 being the current record.
const std::size_t kEntryFields[6] = {cursor::kPrevElement, cursor::kCurElement, cursor::kCurStem,
                                      cursor::kCurNote,     cursor::kPrevRecord, cursor::kCurRecord};

}  // namespace

std::uint32_t RecordTag(const std::uint8_t* record) { return record ? TagOf(record) : 0; }

bool TagHasNoBox(std::uint32_t tag) {
    const char fourth = static_cast<char>(tag >> 24);
    return fourth == '~' || fourth == '^';
}

// Null and boxless records both give an all-zero rectangle, because bytes 8 to 15 mean something
// else, or may not exist, where there is no box.
RECT RecordBoxRect(const std::uint8_t* record) {
    if (!record || TagHasNoBox(TagOf(record))) return RECT{};
    return RECT{Word(record, 8), Word(record, 10), Word(record, 12), Word(record, 14)};
}

// Left and top stay, right and bottom are derived from them: with left 10 and width 30, the word
// at 12 becomes 40.
int SetRecordBoxSize(std::uint8_t* record, int width, int height) {
    if (!record) return 0;
    SetWord(record, 12, Word(record, 8) + width);
    SetWord(record, 14, Word(record, 10) + height);
    return 1;
}

// Neither rectangle is tested for being empty, so start from a real box; starting from an all-zero
// one keeps the point (0, 0) in the result.
void UniteRect(RECT& into, const RECT& box) {
    into.left = std::min(into.left, box.left);
    into.top = std::min(into.top, box.top);
    into.right = std::max(into.right, box.right);
    into.bottom = std::max(into.bottom, box.bottom);
}

RECT OrderedRect(const RECT& rect) {
    return RECT{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
                std::max(rect.top, rect.bottom)};
}

// Swaps the whole flags byte, the hidden bit included, and answers the old one so that a caller
// can put it back later.
std::uint8_t ReplaceMarkByte(std::uint8_t* record, std::uint8_t value) {
    const std::uint8_t old = record[5];
    record[5] = value;
    return old;
}

// With a null score nothing is saved, and a later Restore() answers 0. The object itself is
// returned, so the call can be chained.
CSavedCursor& CSavedCursor::Save(CEMFScore* score, int row, bool restore) {
    m_pScore = score;
    m_nRow = row;
    m_bRestore = restore ? 1 : 0;
    if (score) {
        score->SelectContext();
        EmfSaveCursor(score->GetData(), row, m_saved);
    }
    return *this;
}

// The saved place is not used up, so the row can be put back more than once. After MoveToStaff()
// the flag is clear and this does nothing until the caller sets it.
int CSavedCursor::Restore() {
    if (!m_bRestore || !m_pScore) return 0;
    m_pScore->SelectContext();
    return EmfRestoreCursor(m_pScore->GetData(), m_nRow, m_saved);
}

CScoreElement::CScoreElement(CEMFScore* score, int row, int offset) { SetPosition(score, row, offset); }

CScoreElement::CScoreElement(const CScoreElement& other) { *this = other; }

// The vector is copied before the pointer is set, since an owned record must be pointed at in this
// handle's own buffer. A record taken by UseExternalRecord() stays shared: both handles then point
// at the same outside bytes.
CScoreElement& CScoreElement::operator=(const CScoreElement& other) {
    if (this == &other) return *this;
    m_nSavedOffset = other.m_nSavedOffset;
    m_pScore = other.m_pScore;
    m_nRow = other.m_nRow;
    m_nOffset = other.m_nOffset;
    m_nFlags = other.m_nFlags;
    m_ownedRecord = other.m_ownedRecord;
    // An owned record is copied, so the two handles never free one record twice.
    m_pRecord = other.OwnsPrivateRecord() ? m_ownedRecord.data() : other.m_pRecord;
    return *this;
}

CScoreElement::~CScoreElement() = default;

// Puts the handle back on the store, where GetData() goes by offset again. Memory given to
// UseExternalRecord() is only let go of, not freed.
void CScoreElement::DropPrivate() {
    m_pRecord = nullptr;
    m_ownedRecord.clear();
    m_nFlags &= ~kOwnsRecord;
}

// A null score or a row outside 0..3 leaves the old position standing, but a record of its own is
// dropped in either case. The offset is not checked here; GetData() answers null for one outside
// the stream.
int CScoreElement::SetPosition(CEMFScore* score, int row, int offset) {
    DropPrivate();
    if (score && row >= 0 && row <= 3) {
        m_pScore = score;
        m_nRow = row;
        m_nOffset = offset;
    }
    return m_nOffset;
}

// Answers false for the row the handle is already on, and then leaves `saved` untouched. The
// offset keeps its number after a move, though it now counts in another staff's stream, so callers
// normally have to search or set it anew.
bool CScoreElement::MoveToStaff(int row, CSavedCursor* saved) {
    if (!m_pScore || row == m_nRow || row < 0 || row > 3) return false;
    if (saved) {
        saved->m_pScore = m_pScore;
        saved->m_nRow = m_nRow;
        // The row is saved but not armed: Restore() acts only once the caller has set this flag.
        saved->m_bRestore = 0;
        m_pScore->SelectContext();
        EmfSaveCursor(m_pScore->GetData(), m_nRow, saved->m_saved);
    }
    // The handle takes the new row only after the score has followed; on 0 it still names the old
    // staff, although `saved` has been filled.
    if (m_pScore->SyncRow(row, m_nRow, kDepthStaff) == 0) return false;
    m_nRow = row;
    return true;
}

// The spans point straight into the staff block, so they must be opened again after an edit that
// can move it.
CScoreElement::Stream CScoreElement::OpenStream() const {
    if (!m_pScore || m_nRow < 0 || m_nRow > 3) return {};
    m_pScore->SelectContext();
    auto block = CursorRow(m_pScore->GetData(), m_nRow).LevelBytes(kLevelStaff);
    if (block.size() < staff::kStream) return {};
    // The stored count is capped by what the block really holds: a count of 500 in a block with
    // 300 bytes after the stream's start gives 300.
    const std::size_t used = std::min<std::size_t>(fld::U16(block, staff::kUsed), block.size() - staff::kStream);
    return Stream{block.subspan(staff::kStream, used), fld::U16(block, staff::kSendOffset)};
}

std::uint8_t* CScoreElement::RecordIn(const Stream& stream, int offset) {
    if (!stream || offset < 0 || offset + kRecordHeader > static_cast<int>(stream.bytes.size())) return nullptr;
    return stream.bytes.data() + offset;
}

// A carried record wins over the position, so the same accessors serve records on the store,
// private ones and clipboard images.
std::uint8_t* CScoreElement::GetData() const {
    if (m_pRecord) return m_pRecord;
    return RecordIn(OpenStream(), m_nOffset);
}

// Gives the record only if tag and length byte both match, which lets a caller read its fixed
// fields without further bounds checks on the store.
std::uint8_t* CScoreElement::GetIf(std::uint32_t tag, int size) const {
    std::uint8_t* record = GetData();
    if (!record || TagOf(record) != tag || record[4] != size) return nullptr;
    // GetData() has checked just the header here: a 30-byte record at offset 100 needs at least
    // 130 used bytes.
    if (!m_pRecord && m_nOffset + size > static_cast<int>(OpenStream().bytes.size())) return nullptr;
    return record;
}

// Clears the record, then writes tag and length; flags, box and payload are 0 afterwards. Room
// must already exist, as this does not grow the stream, and a refusal leaves the bytes as they
// were.
int CScoreElement::InitRecord(std::uint32_t tag, int size) {
    std::uint8_t* record = GetData();
    if (!record || size < kRecordHeader) return 0;
    if (OwnsPrivateRecord() && static_cast<std::size_t>(size) > m_ownedRecord.size()) return 0;
    if (!m_pRecord && m_nOffset + size > static_cast<int>(OpenStream().bytes.size())) return 0;
    std::memset(record, 0, static_cast<std::size_t>(size));
    for (int i = 0; i < 4; ++i) record[i] = static_cast<std::uint8_t>(tag >> (8 * i));
    record[4] = static_cast<std::uint8_t>(size);
    return 1;
}

// The tag must be in place first, because it decides whether there is a box to write;
// FinishInsert() therefore calls InitRecord() before this.
int CScoreElement::SetRect(const RECT& box, int extra) {
    std::uint8_t* record = GetData();
    if (!record || TagHasNoBox(TagOf(record))) return 0;
    SetWord(record, 6, extra);
    SetWord(record, 8, box.left);
    SetWord(record, 10, box.top);
    SetWord(record, 12, box.right);
    SetWord(record, 14, box.bottom);
    return 1;
}

// The answer is the word at 6, so 0 can mean either a failure or a stored 0. On failure `out` is
// not written.
int CScoreElement::GetRect(RECT* out) const {
    const std::uint8_t* record = GetData();
    if (!record || !out || TagHasNoBox(TagOf(record))) return 0;
    *out = RecordBoxRect(record);
    return Word(record, 6);
}

int CScoreElement::SetPageRect(const RECT& box, int extra) {
    RECT staffBox = box;
    RectToStaff(staffBox);
    return SetRect(staffBox, extra);
}

int CScoreElement::GetPageRect(RECT* out) const {
    const int extra = GetRect(out);
    if (out) OffsetToStaff(*out);
    return extra;
}

// A mode other than 0, 1 or 2 changes nothing, which makes it a plain query of the state.
int CScoreElement::SetHidden(int mode) {
    std::uint8_t* record = GetData();
    if (!record) return -1;
    const int was = (record[5] & kHiddenBit) ? 1 : 0;
    if (mode == 0) record[5] &= static_cast<std::uint8_t>(~kHiddenBit);
    if (mode == 1) record[5] |= kHiddenBit;
    if (mode == 2) record[5] ^= kHiddenBit;
    return was;
}

// Without a score the result is a row numbered -1 over empty data; callers test it before reading
// levels.
CursorRow CScoreElement::GetCursorRow() const {
    if (m_pScore) m_pScore->SelectContext();
    return CursorRow(m_pScore ? m_pScore->GetData() : ScoreData{}, m_pScore ? m_nRow : -1);
}

std::span<std::uint8_t> CScoreElement::GetStaffBlock() const {
    CursorRow row = GetCursorRow();
    return row ? row.LevelBytes(kLevelStaff) : std::span<std::uint8_t>{};
}

// With the staff's rectangle starting at (100, 200), the page point (130, 250) becomes (30, 50).
// Without a staff block the point comes back unchanged.
POINT CScoreElement::ToStaffCoords(int x, int y) const {
    auto block = GetStaffBlock();
    if (block.empty()) return POINT{x, y};
    const CShortRect staffRect = ReadRect16(block, staff::kRect);
    return POINT{x - staffRect.left, y - staffRect.top};
}

// Answers the staff's height along with the conversion, which the insertions use to size a point's
// box; 0 means no staff, with the rectangle left alone.
int CScoreElement::RectToStaff(RECT& rect) const {
    auto block = GetStaffBlock();
    if (block.empty()) return 0;
    const CShortRect staffRect = ReadRect16(block, staff::kRect);
    rect = RECT{rect.left - staffRect.left, rect.top - staffRect.top, rect.right - staffRect.left,
                rect.bottom - staffRect.top};
    return staffRect.bottom - staffRect.top;
}

int CScoreElement::OffsetToStaff(RECT& rect) const {
    auto block = GetStaffBlock();
    if (block.empty()) return 0;
    const CShortRect staffRect = ReadRect16(block, staff::kRect);
    rect = RECT{rect.left + staffRect.left, rect.top + staffRect.top, rect.right + staffRect.left,
                rect.bottom + staffRect.top};
    return staffRect.bottom - staffRect.top;
}

int CScoreElement::ShortRectToStaff(CShortRect& rect) const {
    RECT wide;
    rect.ToRect(&wide);
    const int height = RectToStaff(wide);
    rect.FromRect(&wide);
    return height;
}

int CScoreElement::ShortRectToPage(CShortRect& rect) const {
    RECT wide;
    rect.ToRect(&wide);
    const int height = OffsetToStaff(wide);
    rect.FromRect(&wide);
    return height;
}

// From a negative offset the step goes to record 0, otherwise forward by the length byte: 40 with
// length 30 leads to 70. The "send" record is still visited, and stepping from it ends the walk.
// As an ended walk normally leaves -1, a further step would begin again at 0, so loops must stop
// at the first negative answer.
int CScoreElement::Step(const Stream& stream, int& offset) {
    if (!stream) return offset = -1;
    if (offset < 0) return offset = 0;
    const int used = static_cast<int>(stream.bytes.size());
    if (offset >= stream.send || offset + kRecordHeader > used) return offset = -1;
    const int next = offset + stream.bytes[static_cast<std::size_t>(offset) + 4];
    if (next + kRecordHeader > used) return offset = -1;
    offset = next;
    // A record of length 0 would never be left: the walk ends on it.
    if (stream.bytes[static_cast<std::size_t>(next) + 4] == 0) return -1;
    return next;
}

int CScoreElement::Next() { return Step(OpenStream(), m_nOffset); }

// Looks from the record after the present one, so repeated calls go from match to match. After a
// miss the handle is at -1 and the next call starts over from the stream's beginning.
int CScoreElement::FindNext(std::uint32_t tag) {
    if (tag == 0) return Next();
    while (Next() >= 0) {
        if (TagOf(GetData()) == tag) return m_nOffset;
    }
    return m_nOffset = -1;
}

// The first hit in stream order wins, even where boxes overlap. The box is widened by dx and dy on
// both sides before the test; a box from 10 to 20 contains x = 20 with closed edges but not with
// open ones.
int CScoreElement::FindByBox(int x, int y, std::uint32_t tag, int dx, int dy, bool closedEdges) {
    m_nOffset = 0;  // comparisons start after the opening "sbeg"
    while (Next() >= 0) {
        const std::uint8_t* record = GetData();
        if (!record || TagHasNoBox(TagOf(record)) || (tag != 0 && TagOf(record) != tag)) continue;
        const RECT box = RecordBoxRect(record);
        const int left = box.left - dx, top = box.top - dy, right = box.right + dx, bottom = box.bottom + dy;
        const bool inside = closedEdges ? (left <= x && x <= right && top <= y && y <= bottom)
                                        : (left <= x && x < right && top <= y && y < bottom);
        if (inside) return m_nOffset;
    }
    return m_nOffset = -1;
}

int CScoreElement::FindAt(int x, int y, std::uint32_t tag) { return FindByBox(x, y, tag, 0, 0, true); }

// Record boxes are relative to the staff, so the page point has to be converted before it is
// compared.
int CScoreElement::FindAtStaffPoint(POINT pagePoint, std::uint32_t tag) {
    const POINT at = ToStaffCoords(pagePoint.x, pagePoint.y);
    return FindAt(at.x, at.y, tag);
}

// Right and bottom edges are open here: a box from 10 to 20 with dx 3 takes 7 up to 22.
int CScoreElement::FindNear(int x, int y, std::uint32_t tag, int dx, int dy) {
    return FindByBox(x, y, tag, dx, dy, false);
}

// The record the handle stands on is not a candidate, except that a handle at -1 begins with
// record 0. The walk relies on offsets rising, so it can stop at the first one that reaches
// `limit`.
int CScoreElement::FindLastBeforeFromHere(int limit, std::uint32_t tag) {
    int found = -1;
    while (Next() >= 0 && m_nOffset < limit) {
        if (tag == 0 || TagOf(GetData()) == tag) found = m_nOffset;
    }
    return m_nOffset = found;
}

int CScoreElement::FindLastBefore(int limit, std::uint32_t tag) {
    m_nOffset = 0;
    return FindLastBeforeFromHere(limit, tag);
}

// Falls back to the first "vrte" at or after the handle when none lies before it. With "vrte" at
// 20 and 90, a handle at 90 moves to 20, and one at 20 stays there.
int CScoreElement::LastVrteBefore() {
    if (m_pRecord) return m_nOffset;
    const int here = m_nOffset;
    const std::uint32_t vrte = tag::kVrte;
    int before = -1;
    int atOrAfter = -1;
    // Starting at -1 rather than 0 brings the stream's first record into the comparison as well.
    m_nOffset = -1;
    while (Next() >= 0) {
        if (TagOf(GetData()) != vrte) continue;
        if (m_nOffset < here) {
            before = m_nOffset;
        } else if (atOrAfter < 0) {
            atOrAfter = m_nOffset;
        }
    }
    return m_nOffset = before >= 0 ? before : atOrAfter;
}

// The cursor entry is cleared before word 5 is set, since the reset would wipe the new offset out.
// `box` is in staff coordinates and `height` is the staff's height from RectToStaff().
int CScoreElement::FinishInsert(RECT box, int height, std::uint32_t tag, int size) {
    const int offset = m_nOffset;
    ResetCursorEntry();
    SetCursorEntryWord(5, offset);
    if (!InitRecord(tag, size)) return offset;
    // Either side without extent is enough. With height 80 the point (50, 30) grows by 20 each way
    // to (30, 10, 70, 50), and the 20 is also kept in the word at 6.
    if (box.right <= box.left || box.bottom <= box.top) {
        // A point: the record gets a box around it a quarter staff wide.
        const int grow = height / 4;
        box = RECT{box.left - grow, box.top - grow, box.right + grow, box.bottom + grow};
        SetRect(box, grow);
    } else {
        SetRect(box, 0);
    }
    return offset;
}

// The store picks the place in the stream from the box's left edge, so that edge has to be in
// staff coordinates by then.
int CScoreElement::Insert(const RECT& pageBox, std::uint32_t tag, int size) {
    if (!OpenStream()) return m_nOffset;
    RECT box = pageBox;
    const int height = RectToStaff(box);
    const ScoreData data = m_pScore->GetData();
    if (!EmfInsertRecordAtX(data, m_nRow, box.left, size)) return m_nOffset = -1;
    // Only the cursor knows where the record went; this must be read before FinishInsert() resets
    // the entry.
    m_nOffset = CursorRow(data, m_nRow).CurEntry(cursor::kCurRecord);
    if (m_nOffset < 0) return m_nOffset;
    return FinishInsert(box, height, tag, size);
}

// Inserts at the handle's own offset instead of a place found by x. The offset must be one the
// stream view knows as a record; if it is not, -1 is answered and the handle keeps its offset.
int CScoreElement::InsertAtCursor(const RECT& pageBox, std::uint32_t tag, int size, int typeIndex) {
    if (m_nOffset < 0) return -1;
    StaffStreamView view = OpenStream() ? EmfStaffStreamView(m_pScore->GetData(), m_nRow) : StaffStreamView{};
    if (!view || !view.IsKnownAt(m_nOffset)) return -1;
    RECT box = pageBox;
    const int height = RectToStaff(box);
    const ScoreData data = m_pScore->GetData();
    // The store inserts at the cursor, so the cursor is first set to the handle's record.
    CursorRow(data, m_nRow).SetCurrentRecord(m_nOffset);
    if (!EmfInsertRecord(data, m_nRow, size, typeIndex)) return m_nOffset = -1;
    m_nOffset = CursorRow(data, m_nRow).CurEntry(cursor::kCurRecord);
    if (m_nOffset < 0) return m_nOffset;
    return FinishInsert(box, height, tag, size);
}

// For a carried record only the handle lets go of it and the store is untouched.
int CScoreElement::Delete() {
    if (m_pRecord) {
        DropPrivate();
        return 1;
    }
    return m_nOffset >= 0 ? RemoveRecordBytes(-1) : 0;
}

// A length of -1 stands for the whole record as its length byte gives it; a positive length
// removes that many bytes from the handle's offset.
int CScoreElement::RemoveRecordBytes(int length) {
    if (m_pRecord || m_nOffset < 0) return 0;
    const std::uint8_t* record = GetData();
    if (!record) return 0;
    if (length == -1) length = record[4];
    if (length <= 0) return 0;
    // The first and last records of a stream stay, whoever asks.
    const int type = TypeOfTag(TagOf(record));
    if (type == kTypeSbeg || type == kTypeSend) return 0;
    const ScoreData data = m_pScore->GetData();
    CursorRow(data, m_nRow).SetCurrentRecord(m_nOffset);
    if (!EmfDeleteRecordBytes(data, m_nRow, length)) return 0;
    // The offset no longer names the removed record, and the cursor entry may still refer to it,
    // so both are reset.
    m_nOffset = -1;
    ResetCursorEntry();
    return 1;
}

int CScoreElement::DeleteAt(POINT pagePoint, std::uint32_t tag) {
    if (FindAtStaffPoint(pagePoint, tag) < 0) return 0;
    return Delete();
}

// The handle leaves its score position. Pointer and flag are set before InitRecord(), which writes
// through GetData() and checks the size against the owned buffer; sizes 1 to 5 are refused there
// and the buffer is dropped again.
int CScoreElement::CreatePrivate(std::uint32_t tag, int size) {
    DropPrivate();
    if (size <= 0) return 0;
    m_ownedRecord.assign(static_cast<std::size_t>(size), 0);
    m_pRecord = m_ownedRecord.data();
    m_nFlags |= kOwnsRecord;
    m_pScore = nullptr;
    m_nRow = -1;
    m_nOffset = -1;
    if (!InitRecord(tag, size)) {
        DropPrivate();
        return 0;
    }
    return 1;
}

// The ownership flag stays clear, so the caller keeps the memory and must keep it alive while the
// handle, or a copy of it, uses it.
int CScoreElement::UseExternalRecord(std::uint8_t* record) {
    if (!record) return 0;
    DropPrivate();
    m_pRecord = record;
    return 1;
}

// Image, clone and this handle must agree on the tag before anything is inserted, so a handle
// takes only images of its own kind. The clone reads the image while this handle stays on the
// target staff.
int CScoreElement::PasteRecordImage(const std::uint8_t* image, std::size_t remaining, int* newOffset) {
    if (!image || remaining < 6 || GetStoredSize(image, remaining) < 0) return -1;
    std::unique_ptr<CScoreElement> clone = Clone();
    if (!clone) return -1;
    // The image is only read through the clone.
    clone->UseExternalRecord(const_cast<std::uint8_t*>(image));
    if (TagOf(image) != clone->GetTag() || clone->GetTag() != GetTag()) return -1;
    if (static_cast<std::size_t>(clone->GetSize()) > remaining) return -1;
    RECT box{};
    clone->GetRect(&box);
    // The image's box is relative to a staff while Insert() expects page coordinates and takes the
    // staff's origin off again, so the record keeps its place within the staff.
    OffsetToStaff(box);
    const int offset = Insert(box, clone->GetTag(), clone->GetSize());
    if (newOffset) *newOffset = offset;
    return CopyRecordFrom(*clone, image, remaining);
}

// The bytes come from `source`; `image` only says that `remaining` limits them. The copy covers
// the whole record, so it replaces the box and header that the insertion wrote.
int CScoreElement::CopyRecordFrom(const CScoreElement& source, const std::uint8_t* image, std::size_t remaining) {
    if (image && static_cast<std::size_t>(GetSize()) > remaining) return -1;
    std::uint8_t* target = GetData();
    const std::uint8_t* from = source.GetData();
    if (target && from && GetSize() > 0) std::memcpy(target, from, static_cast<std::size_t>(GetSize()));
    return GetSize();
}

// Calling it with a null buffer gives the length to allocate; a second call then writes the bytes.
int CScoreElement::StoreRecord(std::uint8_t* buffer) const {
    const std::uint8_t* record = GetData();
    if (buffer && record && GetSize() > 0) std::memcpy(buffer, record, static_cast<std::size_t>(GetSize()));
    return GetSize();
}

int CScoreElement::GetStoredSize(const std::uint8_t* image, std::size_t remaining) const {
    if (image && static_cast<std::size_t>(GetSize()) > remaining) return -1;
    return GetSize();
}

// Answers -1 for a carried record, which has no neighbours. With "vrte" at 20, "grcn" at 60 and
// the handle at 90 the answer is 60. The handle's offset stays, but m_nSavedOffset is overwritten
// by it.
int CScoreElement::FindChordBefore() {
    if (m_pRecord) return -1;
    m_nSavedOffset = m_nOffset;
    // The records from the stream's start, stepped as Next() steps them, with
    // the stream opened once: each stem drawn asks this.
    const Stream stream = OpenStream();
    const int used = static_cast<int>(stream.bytes.size());
    const auto at = [&stream](int offset) { return stream.bytes.data() + offset; };
    int found = -1;
    for (int offset = 0; offset + kRecordHeader <= used;) {
        const std::uint32_t tag = TagOf(at(offset));
        if (tag == tag::kVrte || tag == tag::kGrcn) found = offset;
        if (offset >= stream.send) break;
        const int next = offset + at(offset)[4];
        // Besides the ends that Step() knows, the walk stops before the handle's own record, so
        // that one is not considered.
        if (next + kRecordHeader > used || at(next)[4] == 0 || next >= m_nSavedOffset) break;
        offset = next;
    }
    return found;
}

// For "tupl" the attachment form is "tup~". If a "tup~" whose word 8 is 7 turns up first at offset
// 200 and `flag` is 0, a second walk from the start looks before 200 for the "tupl" whose word 16
// is 7.
int CScoreElement::FindTagOrFamily(std::uint32_t tag, int flag, int check) {
    if (m_pRecord) return -1;
    const int parked = m_nOffset;
    const std::uint32_t attachment = (tag & 0x00FFFFFFu) | (static_cast<std::uint32_t>('~') << 24);
    int result = -1;
    while (Next() >= 0) {
        const std::uint32_t here = TagOf(GetData());
        if (here == tag || here == attachment) {
            result = m_nOffset;
            break;
        }
        // Tested after the match, so a search for "stem" itself can still succeed.
        if (here == tag::kStem) break;
    }
    if (flag == 0 && result >= 0 && TagOf(GetData()) == attachment) {
        const int id = static_cast<std::uint16_t>(Word(GetData(), 8));
        const int limit = result;
        result = -1;
        m_nOffset = 0;
        while (Next() >= 0 && m_nOffset < limit) {
            const std::uint8_t* record = GetData();
            if (TagOf(record) == tag && static_cast<std::uint16_t>(Word(record, 16)) == id) {
                result = m_nOffset;
                break;
            }
        }
        if (check && (m_nOffset < 0 || TagOf(GetData()) != tag)) result = -1;
    }
    // Both walks moved the handle, so its offset is put back whatever the result.
    m_nOffset = parked;
    return result;
}

// Record position is counted from the block's start, not the stream's, so the stream's beginning
// is staff::kStream there while the six entry words become 0.
void CScoreElement::ResetCursorEntry() const {
    CursorRow row = GetCursorRow();
    if (!row || !row.Reaches(kLevelStaff)) return;
    for (std::size_t field : kEntryFields) row.SetCurEntry(field, 0);
    row.SetCurEntry(cursor::kRecordPos, static_cast<int>(staff::kStream));
}

// Without a staff, word 5 answers -1 because 0 is a valid record offset; the other words answer 0,
// as does an index outside 0..5.
int CScoreElement::GetCursorEntryWord(int index) const {
    CursorRow row = GetCursorRow();
    if (index < 0 || index > 5) return 0;
    if (!row || !row.Reaches(kLevelStaff)) return index == 5 ? -1 : 0;
    return row.CurEntry(kEntryFields[index]);
}

void CScoreElement::SetCursorEntryWord(int index, int value) const {
    CursorRow row = GetCursorRow();
    if (index < 0 || index > 5 || !row || !row.Reaches(kLevelStaff)) return;
    row.SetCurEntry(kEntryFields[index], value);
}

}  // namespace lyr
