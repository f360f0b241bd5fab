#pragma once
// Notation objects that take several records of one staff stream, handled as
// one: beams and tuplets (a "beam" or "tupl" and a "bea~"/"tup~" per further
// chord), pedal lines (a "pedd", its end and change marks "ped^"),
// gradual-change lines ("all8", "sfzd", "ritt", "acct", "cres" with their
// '^' end) and the two-record lines whose end carries '-' (slurs, ties,
// hairpins, trills).
//
// A group holds one handle per record, member 0 the begin record, the others
// in stream order; members never found stay detached (offset -1). Link
// fields in the records tie the object together: the begin carries the group
// id and the member count, every further record the id and its own index.
// Groups live on the stack for one edit step; offsets go stale with any edit
// in front of them, so every operation that inserts or deletes re-reads them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/elements/ScoreElement.h"
#include "store/records/RecordTags.h"

namespace lyr {

class CEMFScore;

class CElementGroup {
public:
    // An empty group (the clipboard measures stored groups with it).
    CElementGroup() = default;
    // The group of the record at `offset` of the row's staff; `tag` is that
    // record's tag. On an end record ('^') of that tag the group starts at
    // its begin record. Anything else gives an empty group.
    CElementGroup(CEMFScore* score, int row, int offset, std::uint32_t tag);
    virtual ~CElementGroup() = default;
    CElementGroup(const CElementGroup&) = default;
    CElementGroup& operator=(const CElementGroup&) = default;

    // Writes id, count and indices into the member records; the array size.
    virtual int LinkMembers();
    // Finds the further members from member 0; the members found, member 0 included.
    virtual int CollectMembers();
    // The member records one after another into `buffer` (null: only measures); the bytes.
    virtual int CopyRecords(std::uint8_t* buffer) const;
    // Inserts a stored group into member 0's staff; the buffer bytes it took (0: none).
    virtual int PasteRecords(const std::uint8_t* buffer, std::size_t remaining);
    // The bytes a stored group takes (null: member 0's record length); -1
    // when `remaining` bytes do not hold what must be read.
    virtual int GetRecordsSize(const std::uint8_t* buffer, std::size_t remaining) const;

    // ---- Members ----
    int GetCount() const { return static_cast<int>(m_members.size()); }
    bool IsEmpty() const { return m_members.empty(); }
    CScoreElement* First() { return m_members.empty() ? nullptr : &m_members.front(); }
    // Member n for n >= 1; null for 0 or outside the array.
    CScoreElement* GetMember(int n);
    std::uint8_t* GetFirstData() const { return m_members.empty() ? nullptr : m_members.front().GetData(); }
    std::uint8_t* GetMemberData(int n) const;
    int GetMemberOffset(int n) const;
    int GetMemberSize(int n) const;
    std::uint32_t BeginTag() const { return m_nTag; }

    // ---- Whole group ----
    int AttachFirst(int offset);
    // Member 0 onto the first record of `tag` whose box holds the page point; its offset, -1.
    int FindAtPoint(int x, int y, std::uint32_t tag);
    // Finds, collects and deletes the group under a page point; true when the group is empty after.
    bool DeleteAt(std::uint32_t tag, int x, int y);
    // Deletes every member's record, last first, and empties the array; 1 when all went.
    int DeleteRecords();
    int SetSelected(int flag);
    // 0 show, 1 hide, 2 toggle every member; member 0's old state, -1 without its record.
    int SetHidden(int mode);
    // The union of the selected stems' boxes of member 0's staff; `voice` the
    // stems' voice, -1 when they differ. The number of selected stems.
    int GetSelectedStemsBounds(RECT* rect, int* voice);

protected:
    // A group of two detached members on (score, row), before an insert or paste.
    CElementGroup(CEMFScore* score, int row, std::uint32_t tag);
    // Asserts the index: every caller bounds its loop by the array.
    CScoreElement& Member(int n);
    const CScoreElement& Member(int n) const;
    // The beam form counts and indexes members with bytes, its members are '~'.
    int CollectWith(bool beamForm);
    int LinkWith(bool beamForm);
    void Resize(int count);
    // After a record of `size` bytes went in at `at` (or out, size negative),
    // the offsets of the members behind it; `except` keeps its offset.
    void ShiftMembers(int at, int size, const CScoreElement* except = nullptr);
    // A new detached handle on the group's staff.
    CScoreElement FreshHandle() const { return CScoreElement(m_pScore, m_nRow, -1); }
    // Inserts a record with a new handle added at the end of the members
    // (the others' offsets follow); false when the staff refused it.
    bool InsertMember(const RECT& box, std::uint32_t tag, int size);
    // Deletes member n's record and drops it from the array.
    void RemoveMember(int n);

    CEMFScore* m_pScore = nullptr;
    int m_nRow = -1;
    std::uint32_t m_nTag = 0;
    std::vector<CScoreElement> m_members;
};

// Gradual-change lines: a 26-byte begin and a 20-byte '^' end.
class CSpannerGroup : public CElementGroup {
public:
    CSpannerGroup(std::uint32_t tag, CEMFScore* score, int row, int offset) : CElementGroup(score, row, offset, tag) {}
    static CSpannerGroup CSpannerGroupForScore(CEMFScore* score, int row) { return CSpannerGroup(score, row); }

    int PasteRecords(const std::uint8_t* buffer, std::size_t remaining) override;

    // A new line over `rect` (page coordinates; null: around the selected
    // stems); the begin's offset, -1.
    int Insert(std::uint32_t tag, int style, int voice, const RECT* rect);
    // Moves a line of two records to `rect`, keeping its values; 2, -1 with
    // the line left where it was, or the member count for other groups.
    int MoveTo(std::uint32_t tag, const RECT& rect);
    bool SetVoice(int voice);

protected:
    CSpannerGroup(CEMFScore* score, int row) : CElementGroup(score, row, 0) {}
};

// Ottava lines ("all8"/"all^").
class COttavaGroup : public CSpannerGroup {
public:
    COttavaGroup(CEMFScore* score, int row, int offset) : CSpannerGroup(tag::kAll8, score, row, offset) {}
    // Without members, for the clipboard's paste of ottava lines.
    COttavaGroup(CEMFScore* score, int row) : CSpannerGroup(score, row) {}
};

// Pedal lines: a 22-byte "pedd", its end and change marks "ped^" (16 bytes).
class CPedalGroup : public CElementGroup {
public:
    CPedalGroup(CEMFScore* score, int row, int offset) : CElementGroup(score, row, offset, tag::kPedd) {}
    static CPedalGroup CPedalGroupForScore(CEMFScore* score, int row) { return CPedalGroup(score, row); }

    int PasteRecords(const std::uint8_t* buffer, std::size_t remaining) override;

    using CElementGroup::DeleteAt;
    using CElementGroup::FindAtPoint;
    int FindAtPoint(int x, int y) { return CElementGroup::FindAtPoint(x, y, tag::kPedd); }
    bool DeleteAt(int x, int y) { return CElementGroup::DeleteAt(tag::kPedd, x, y); }

    int Insert(const RECT& rect, int style);
    // A change mark at a page point on a pedal of style 16; its offset, -1.
    int InsertChangeMark(POINT point);
    // The pedal and its marks moved to `rect`; the member count, -1 with the
    // pedal left where it was.
    int MoveTo(const RECT& rect);
    // The marks' distances sorted to grow along the stream.
    void SortMarkDistances();

private:
    CPedalGroup(CEMFScore* score, int row) : CElementGroup(score, row, tag::kPedd) {}
};

// Beams and tuplets: a "beam" or "tupl" and its '~' members (8-bit count and index).
class CBeamGroup : public CElementGroup {
public:
    // `offset` on the beam or tuplet, or on a "stem" before it or before one of its members.
    CBeamGroup(CEMFScore* score, int row, int offset, std::uint32_t tag);

    int LinkMembers() override;
    int CollectMembers() override;

    // Turns the stems before the members the other way; the stems flipped.
    int FlipStems();
    // Lays the chords before the members out again; the chords laid out.
    int RelayoutChords(int mode);
    int SetStemsHidden(int mode);

private:
    // The last record of `tag` before each member, in one walk (-1: none).
    std::vector<int> LastBeforeMembers(std::uint32_t tag);
};

// A begin record and its '-' partner with the same pair id (word 16).
class CElementPair {
public:
    CElementPair(CEMFScore* score, int row, int offset, std::uint32_t tag);
    virtual ~CElementPair() = default;

    // Finds member 1 from member 0: 2 found, 1 not, 0 no record.
    int FindPartner();
    CScoreElement* GetHandle(int i) { return i == 0 || i == 1 ? &m_handles[static_cast<std::size_t>(i)] : nullptr; }
    std::uint8_t* GetData(int i) const {
        return i == 0 || i == 1 ? m_handles[static_cast<std::size_t>(i)].GetData() : nullptr;
    }
    int GetCount() const { return 2; }
    int SetHidden(int mode);

private:
    CScoreElement m_handles[2];
};

}  // namespace lyr
