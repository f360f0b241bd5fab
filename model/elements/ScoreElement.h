#pragma once
// The handle through which the layers above the store read and edit one
// record of a staff stream. A handle names its record by position (score
// object, cursor row, byte offset in the row's staff stream) and owns no
// store memory; or it carries a record of its own (built before insertion,
// or an image read from the clipboard). One subclass exists per record tag.
//
// Record pointers stay valid only until the next edit that can move the
// staff block; every operation derives them again, and so must callers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Geometry.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/Rect16.h"

namespace lyr {

class CEMFScore;

// A saved cursor row that can be put back later.
struct CSavedCursor {
    CEMFScore* m_pScore = nullptr;
    int m_nRow = -1;
    int m_bRestore = 0;
    SavedCursor m_saved{};

    // Binds the object to the score and row, keeps the flag and saves the
    // row's position at once.
    CSavedCursor& Save(CEMFScore* score, int row, bool restore);
    // Puts the row back when the restore flag is set; 0 when it is clear.
    int Restore();
};

class CScoreElement {
public:
    CScoreElement() = default;
    CScoreElement(CEMFScore* score, int row, int offset);
    // Copies the position; an owned record of its own is copied too.
    CScoreElement(const CScoreElement& other);
    CScoreElement& operator=(const CScoreElement& other);
    virtual ~CScoreElement();

    // What a subclass stands for.
    virtual std::uint32_t GetTag() const { return 0; }
    virtual int GetSize() const { return 0; }
    // A new detached handle of the same class.
    virtual std::unique_ptr<CScoreElement> Clone() const { return std::make_unique<CScoreElement>(); }
    // Copies the source's record into this one; answers the image bytes it
    // took, -1 when the image's `remaining` bytes do not hold it whole.
    virtual int CopyRecordFrom(const CScoreElement& source, const std::uint8_t* image, std::size_t remaining);
    // Writes the record image to `buffer` (when given); answers its length.
    virtual int StoreRecord(std::uint8_t* buffer) const;
    // The length of an image of this class starting at `image` (null: without
    // appended data), -1 when its `remaining` bytes do not hold it whole.
    // Images come from outside (the clipboard): nothing past `remaining` is read.
    virtual int GetStoredSize(const std::uint8_t* image, std::size_t remaining) const;

    // Position.
    void Attach(CEMFScore* score, int row, int offset) { SetPosition(score, row, offset); }
    int SetPosition(CEMFScore* score, int row, int offset);
    bool MoveToStaff(int row, CSavedCursor* saved = nullptr);
    CEMFScore* Score() const { return m_pScore; }
    int Row() const { return m_nRow; }
    int Offset() const { return m_nOffset; }
    void SetOffset(int offset) { m_nOffset = offset; }

    // Record access.
    std::uint8_t* GetData() const;
    const std::uint8_t* GetDataConst() const { return GetData(); }
    std::uint8_t* GetIf(std::uint32_t tag, int size) const;
    const std::uint8_t* GetIfConst(std::uint32_t tag, int size) const { return GetIf(tag, size); }
    int InitRecord(std::uint32_t tag, int size);
    int SetRect(const RECT& box, int extra);
    int GetRect(RECT* out) const;
    int SetPageRect(const RECT& box, int extra);
    int GetPageRect(RECT* out) const;
    // 0 clears the hidden mark, 1 sets it, 2 toggles it; answers the old state, -1 without a record.
    int SetHidden(int mode);
    bool OwnsPrivateRecord() const { return m_pRecord && (m_nFlags & kOwnsRecord); }
    bool IsOnStore() const { return m_pRecord == nullptr; }

    // Coordinates of the handle's staff.
    CursorRow GetCursorRow() const;
    std::span<std::uint8_t> GetStaffBlock() const;
    POINT ToStaffCoords(int x, int y) const;
    int RectToStaff(RECT& rect) const;
    int OffsetToStaff(RECT& rect) const;
    int ShortRectToStaff(CShortRect& rect) const;
    int ShortRectToPage(CShortRect& rect) const;

    // Walking and searching; each answers the new offset, -1 for nothing.
    int Next();
    int FindNext(std::uint32_t tag);
    int FindAt(int x, int y, std::uint32_t tag);
    // FindAt a page point.
    int FindAtStaffPoint(POINT pagePoint, std::uint32_t tag);
    int FindNear(int x, int y, std::uint32_t tag, int dx, int dy);
    int FindLastBefore(int limit, std::uint32_t tag);
    int FindLastBeforeFromHere(int limit, std::uint32_t tag);
    int LastVrteBefore();
    // The last "vrte" or "grcn" before the handle's offset, -1 when none; the handle stays.
    int FindChordBefore();
    // From the handle to the next "stem": the first record of `tag` or of its
    // attachment form (fourth character '~'); with `flag` 0 an attachment
    // leads on to its main record (the one whose word 16 is the attachment's
    // word 8); with `check`, -1 when that is not of `tag`. The handle stays.
    int FindTagOrFamily(std::uint32_t tag, int flag, int check);

    // Creation and removal.
    int Insert(const RECT& pageBox, std::uint32_t tag, int size);
    int InsertAtCursor(const RECT& pageBox, std::uint32_t tag, int size, int typeIndex);
    int Delete();
    int RemoveRecordBytes(int length);
    int DeleteAt(POINT pagePoint, std::uint32_t tag);

    // Records of its own.
    int CreatePrivate(std::uint32_t tag, int size);
    int UseExternalRecord(std::uint8_t* record);
    // Inserts the record of an image of `remaining` bytes; the image bytes taken, -1 on failure.
    int PasteRecordImage(const std::uint8_t* image, std::size_t remaining, int* newOffset);

    // The cursor row's entry for the staff (0 previous element .. 5 current record).
    void ResetCursorEntry() const;
    int GetCursorEntryWord(int index) const;
    void SetCursorEntryWord(int index, int value) const;

    int m_nSavedOffset = -1;

protected:
    static constexpr int kOwnsRecord = 1;
    void DropPrivate();
    // The staff stream's used bytes and the "send" offset; empty without a locked staff.
    struct Stream {
        std::span<std::uint8_t> bytes;
        int send = -1;
        explicit operator bool() const { return !bytes.empty(); }
    };
    Stream OpenStream() const;
    // Steps `offset` through the stream as Next() steps a handle.
    static int Step(const Stream& stream, int& offset);
    // The record at `offset` as GetData() answers it, null when none.
    static std::uint8_t* RecordIn(const Stream& stream, int offset);
    int FindByBox(int x, int y, std::uint32_t tag, int dx, int dy, bool closedEdges);
    int FinishInsert(RECT box, int height, std::uint32_t tag, int size);

    CEMFScore* m_pScore = nullptr;
    int m_nRow = -1;
    int m_nOffset = -1;
    std::uint8_t* m_pRecord = nullptr;
    int m_nFlags = 0;
    std::vector<std::uint8_t> m_ownedRecord;  // the bytes m_pRecord points at when owned
};

// A walk over the records of a row's staff that opens the staff once: it
// steps and reads as a handle's Next() and GetData() do, for scans that pass
// many records. It must not outlive an edit of the staff.
class OpenedRecordWalk : public CScoreElement {
public:
    OpenedRecordWalk(CEMFScore* score, int row, int offset)
        : CScoreElement(score, row, offset), m_stream(OpenStream()) {}
    int Step() { return CScoreElement::Step(m_stream, m_nOffset); }
    std::uint8_t* Record() const { return RecordIn(m_stream, m_nOffset); }

private:
    Stream m_stream;
};

// Record helpers on raw record bytes.
std::uint32_t RecordTag(const std::uint8_t* record);
bool TagHasNoBox(std::uint32_t tag);
RECT RecordBoxRect(const std::uint8_t* record);
int SetRecordBoxSize(std::uint8_t* record, int width, int height);
std::uint8_t ReplaceMarkByte(std::uint8_t* record, std::uint8_t value);
// `into` grown to hold `box` too.
void UniteRect(RECT& into, const RECT& box);
// Left <= right and top <= bottom.
RECT OrderedRect(const RECT& rect);
// The record's bytes as its length byte gives them (empty for null), for the
// field accessors of store/records/RecordLayouts.h.
inline std::span<std::uint8_t> RecordSpanOf(std::uint8_t* record) {
    return record ? std::span<std::uint8_t>(record, record[4]) : std::span<std::uint8_t>{};
}
inline std::span<const std::uint8_t> RecordSpanOf(const std::uint8_t* record) {
    return record ? std::span<const std::uint8_t>(record, record[4]) : std::span<const std::uint8_t>{};
}

}  // namespace lyr
