/*
 * Edits score records in place through handles that find their bytes in a staff stream or in a
 * private record. Field access goes by byte offset, with byte 4 of the record as the upper bound.
 * Span records find their end by scanning forward for a matching id. Text is split in two: a
 * 20-byte record carries the position and a pool index, while string and style sit in the staff's
 * text pool, so edits must keep that index in step. Storing flattens both into one image, and
 * copying takes such an image apart again.
 */
#include "model/elements/TaggedElements.h"

#include <cstring>

#include "model/elements/ElementLayoutHooks.h"
#include "model/score/EMFScore.h"
#include "model/score/StaffTextPool.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"

namespace lyr {

namespace {

constexpr int kPoolWord = 16;
constexpr int kStyleWordSize = 2;

// Little-endian and sign-extended: bytes FF FF read as -1, so callers that need an unsigned value
// cast the result back.
std::int16_t Word(const std::uint8_t* record, int at) {
    return static_cast<std::int16_t>(record[at] | record[at + 1] << 8);
}

void PutWord(std::uint8_t* record, int at, int value) {
    record[at] = static_cast<std::uint8_t>(value & 0xFF);
    record[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// The end record's id: word 16 of a boxed end, word 10 of one without box.
int EndId(const std::uint8_t* record) {
    return static_cast<std::uint16_t>(Word(record, TagHasNoBox(RecordTag(record)) ? 10 : 16));
}

}  // namespace

// Writes past the record's length are dropped silently: offset 19 has no effect on an 18-byte
// record.
void SetRecordByte(CScoreElement& handle, int at, int value) {
    std::uint8_t* record = handle.GetData();
    if (record && at < record[4]) record[at] = static_cast<std::uint8_t>(value);
}

// Both bytes must fit: in an 18-byte record a word at 16 is written, one at 17 is not.
void SetRecordWord(CScoreElement& handle, int at, int value) {
    std::uint8_t* record = handle.GetData();
    if (record && at + 1 < record[4]) PutWord(record, at, value);
}

// An offset past the end reads as 0, so flag tests built on this come out false for short records.
int RecordByte(const CScoreElement& handle, int at) {
    const std::uint8_t* record = handle.GetData();
    return record && at < record[4] ? record[at] : 0;
}

namespace {

// Tagged handles make records of 18 bytes: a tag whose records are longer would break the stream.
bool MakesEighteenBytes(std::uint32_t tag) {
    const int type = TypeOfTag(tag);
    return type >= 0 && TypeSize(type) == CTaggedElement::kSize;
}

}  // namespace

// The tag is checked before the stream is touched. The value is then written through the handle
// itself, which relies on the base Insert leaving it on the new record.
int CTaggedElement::Insert(const RECT& pageBox, int value) {
    if (!MakesEighteenBytes(m_nTag)) return -1;
    const int offset = CScoreElement::Insert(pageBox, m_nTag, kSize);
    if (offset <= 0) return offset;
    SetRecordByte(*this, 16, value);
    return offset;
}

bool CTaggedElement::CreatePrivate() {
    return MakesEighteenBytes(m_nTag) && CScoreElement::CreatePrivate(m_nTag, kSize) != 0;
}

int CTaggedElement::CopyRecordFrom(const CScoreElement& source, const std::uint8_t* image, std::size_t remaining) {
    // An unplaced handle copies nothing yet still reports 18; only a failed base copy gives -1.
    if (!m_pScore || m_nRow < 0 || m_nOffset == -1) return kSize;
    if (CScoreElement::CopyRecordFrom(source, image, remaining) < 0) return -1;
    ElementLayout().PlaceGlyphSymbol(m_pScore, m_nRow, m_nTag, m_nOffset);
    return kSize;
}

// With value 5, flag 1 stores 0x05 and flag 0 stores 0x85.
void SetSlurValue(CScoreElement& handle, int value, int flag) {
    SetRecordByte(handle, 19, flag ? value : (value | 0x80));
}

void CTempoTextElement::SetTempoValue(std::uint16_t value) {
    std::uint8_t* record = GetData();
    // Bytes 18 to 21 are written together, so a record shorter than 22 bytes is left wholly
    // unchanged.
    if (!record || record[4] < 22) return;
    PutWord(record, 18, value);
    PutWord(record, 20, 0);
}

template <std::uint32_t Tag, std::uint32_t EndTag>
int CSpanElementOf<Tag, EndTag>::FindEnd() {
    const std::uint8_t* begin = this->GetData();
    if (!begin || !this->IsOnStore()) return -1;
    // FindNext moves the handle, so its place is kept here and restored below, whether or not an
    // end was found. Any offset saved earlier in this field is lost.
    this->m_nSavedOffset = this->Offset();
    const int id = static_cast<std::uint16_t>(Word(begin, 16));
    int found = -1;
    while (this->FindNext(EndTag) >= 0) {
        if (EndId(this->GetData()) == id) {
            found = this->Offset();
            break;
        }
    }
    this->SetOffset(this->m_nSavedOffset);
    return found;
}

// The body of FindEnd is visible only in this source file, so each tag pair used elsewhere must be
// instantiated here; a new pair needs its own line.
template class CSpanElementOf<tag::kDyna, tag::kDynEnd>;
template class CSpanElementOf<tag::kSlur, tag::kSluEnd>;
template class CSpanElementOf<tag::kCres, tag::kCreEnd>;
template class CSpanElementOf<tag::kAcct, tag::kAccEnd>;
template class CSpanElementOf<tag::kRitt, tag::kRitEnd>;

// ---- Text ----

int CTextElement::PoolIndex() const {
    const std::uint8_t* record = GetText20();
    return record ? Word(record, kPoolWord) : 0;
}

const char* CTextElement::GetText() const {
    const int index = PoolIndex();
    return index > 0 ? CStaffTextPool(m_pScore, m_nRow).StringAt(index) : nullptr;
}

const std::uint8_t* CTextElement::GetTextEntry() const {
    const int index = PoolIndex();
    return index > 0 ? CStaffTextPool(m_pScore, m_nRow).EntryAt(index) : nullptr;
}

int CTextElement::GetStyleIndex(bool check) const {
    const int index = PoolIndex();
    return index > 0 ? CStaffTextPool(m_pScore, m_nRow).GetStyle(index, check) : 0;
}

const TextStyle* CTextElement::GetStyleRecord() const {
    const int index = PoolIndex();
    return index > 0 ? CStaffTextPool(m_pScore, m_nRow).GetStyleRecord(index) : nullptr;
}

// Without a pool entry the style comes back unchanged and nothing is stored, so the result alone
// does not prove a write.
int CTextElement::SetStyle(int style) {
    const int index = PoolIndex();
    return index > 0 ? CStaffTextPool(m_pScore, m_nRow).SetStyle(index, style) : style;
}

int CTextElement::SetStyleByName(const char* face) {
    const int index = PoolIndex();
    return index > 0 && face ? CStaffTextPool(m_pScore, m_nRow).SetStyleByName(index, face) : 0;
}

int CTextElement::SetStyleRecord(const TextStyle& style) {
    const int index = PoolIndex();
    // Leaving before AddStyle keeps a text without a string from adding a style that nothing would
    // use.
    if (index <= 0 || !m_pScore) return 0;
    CStaffTextPool pool(m_pScore, m_nRow);
    const int added = pool.AddStyle(style);
    return pool.SetStyle(index, added);
}

int CTextElement::SetText(const char* text) {
    // Handles with m_pRecord set are refused, as are records that are not 20-byte texts.
    if (!GetText20() || m_pRecord) return 0;
    CStaffTextPool pool(m_pScore, m_nRow);
    const int old = PoolIndex();
    int index = 0;
    if (!text) {
        if (old > 0) pool.Remove(old);
    } else if (old > 0) {
        index = pool.Replace(old, text);
    } else {
        index = pool.Add(text);
    }
    // The record is fetched afresh after the pool edit instead of trusting an earlier pointer.
    // Removing the string writes index 0.
    if (std::uint8_t* record = GetText20()) PutWord(record, kPoolWord, index);
    return index;
}

int CTextElement::InsertText(const RECT& pageBox, const char* text) {
    RECT box = pageBox;
    const POINT staffPoint = ToStaffCoords(box.left, box.top);
    const int x = staffPoint.x;
    if (1 - x > 32767) return -1;
    // A box starting left of the staff's origin goes in shifted: x = -30 gives a shift of 31,
    // taken back once the record is filled.
    const int shift = x < 0 ? 1 - x : 0;
    box.left += shift;
    box.right += shift;
    const int offset = Insert(box, tag::kText, kSize);
    if (offset <= 0) return offset;
    if (m_pScore) {
        // A record at 100 moved to 160 ends up at 140, because its own 20 bytes no longer precede
        // it; moved back to 60 it starts at 60. The handle must follow before the record is
        // fetched below.
        const int moved = ElementLayout().MoveRecordIntoOrder(m_pScore, m_nRow, offset, 0);
        // Moved forward past its own old place, the record's bytes went before it.
        if (moved > 0) m_nOffset = offset < moved ? moved - kSize : moved;
    }
    CStaffTextPool pool(m_pScore, m_nRow);
    const int index = text ? pool.Add(text) : 0;
    std::uint8_t* record = GetText20();
    if (!record) return -1;
    PutWord(record, kPoolWord, index);
    PutWord(record, 18, 0);
    if (shift) {
        RECT placed{};
        GetRect(&placed);
        SetRect(RECT{placed.left - shift, placed.top, placed.right - shift, placed.bottom}, shift);
    }
    return m_nOffset;
}

int CTextElement::DeleteText() {
    if (!GetText20()) return 0;
    // The string goes first, since the record holds the only index used here to reach it.
    SetText(nullptr);
    return Delete();
}

int CTextElement::DeleteTextAt(POINT pagePoint) {
    const POINT at = ToStaffCoords(pagePoint.x, pagePoint.y);
    if (FindAt(at.x, at.y, tag::kText) < 0) return 0;
    return DeleteText();
}

// A null buffer just yields the size needed: a 7-letter string takes 20 + 2 + 7 + 1 = 30 bytes.
// The pool index is copied along but has no meaning for another staff.
int CTextElement::StoreRecord(std::uint8_t* buffer) const {
    const std::uint8_t* record = GetData();
    const char* text = GetText();
    const std::size_t length = text ? std::strlen(text) : 0;
    if (buffer && record) {
        std::memcpy(buffer, record, kSize);
        PutWord(buffer, kSize, text ? GetStyleIndex(true) : 0);
        if (text) std::memcpy(buffer + kSize + kStyleWordSize, text, length);
        buffer[kSize + kStyleWordSize + length] = 0;
    }
    return kSize + kStyleWordSize + static_cast<int>(length) + 1;
}

int CTextElement::GetStoredSize(const std::uint8_t* image, std::size_t remaining) const {
    if (!image) return kSize;
    constexpr std::size_t kText = kSize + kStyleWordSize;
    // At least one byte must follow the style word for the NUL; an empty string gives 23. The
    // search stops at `remaining`, and an unterminated string gives -1.
    if (remaining <= kText) return -1;
    const void* end = std::memchr(image + kText, 0, remaining - kText);
    if (!end) return -1;
    return static_cast<int>(static_cast<const std::uint8_t*>(end) - image) + 1;
}

int CTextElement::CopyRecordFrom(const CScoreElement& source, const std::uint8_t* image, std::size_t remaining) {
    if (!m_pScore || m_nRow < 0 || !image) return kSize;
    const int stored = GetStoredSize(image, remaining);
    if (stored < 0) return -1;
    std::uint8_t* record = GetText20();
    const std::uint8_t* from = source.GetData();
    RECT sourceBox{};
    if (from) sourceBox = RecordBoxRect(from);
    if (record && from) {
        // The copy overwrites word 16 with the source's index, so this record's own index is saved
        // and put back; otherwise the text edit below would hit the wrong pool entry.
        const int ownIndex = Word(record, kPoolWord);
        std::memcpy(record, from, kSize);
        PutWord(record, kPoolWord, ownIndex);
        SetStyle(static_cast<std::uint16_t>(Word(image, kSize)));
    }
    const char* text = reinterpret_cast<const char*>(image + kSize + kStyleWordSize);
    if (GetText20()) {
        SetText(text);
        // When layout yields no result, the box keeps its left top corner and takes the source's
        // width and height.
        if (ElementLayout().LayoutTextItem(m_pScore, m_nRow, m_nOffset) == -1) {
            RECT box{};
            GetRect(&box);
            SetRect(RECT{box.left, box.top, box.left + sourceBox.right - sourceBox.left,
                         box.top + sourceBox.bottom - sourceBox.top},
                    0);
        }
    }
    // The size of the whole image, string included, not the 20 bytes of the record.
    return stored;
}

}  // namespace lyr
