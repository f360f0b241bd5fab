#pragma once
// The arpeggio handle over "arpg" records. An arpeggio stands after its
// chord's "vrte" and before the chord's first "stem"; the stems it covers
// carry the covered mark (stem byte 27 bit 7) and give it its height. One
// that spans two staves is two records, one on each staff, with the same id
// and the same staff range (staff positions within the system). Cursor row 3
// is the scratch row on which the other staff's record is looked up.
//
// Changes that alter what sounds are reported to score playback
// (store/hooks/ScoreMidiHooks.h); chords are laid out again through
// ElementLayoutHooks.h.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/elements/ScoreElement.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/records/RecordTags.h"

namespace lyr {

class CArpeggioElement : public CScoreElement {
public:
    static constexpr int kSize = 24;

    CArpeggioElement() = default;
    CArpeggioElement(CEMFScore* score, int row, int offset) : CScoreElement(score, row, offset) {}

    std::uint32_t GetTag() const override { return tag::kArpg; }
    int GetSize() const override { return kSize; }
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CArpeggioElement>(); }
    // The source's record, then the box rebuilt from the copied top-left and
    // the source's width and height, anchor word 0; 24.
    int CopyRecordFrom(const CScoreElement& source, const std::uint8_t* image, std::size_t remaining) override;

    // ---- The record ----
    std::uint8_t* GetArpeggio() const { return GetIf(tag::kArpg, kSize); }
    bool CreatePrivate() { return CScoreElement::CreatePrivate(tag::kArpg, kSize) != 0; }
    using CScoreElement::CreatePrivate;
    int FindNextOfTag() { return FindNext(tag::kArpg); }
    bool SpansStaves() const;
    bool IsOneStaff() const { return GetArpeggio() && !SpansStaves(); }
    int FirstStaff() const;
    int LastStaff() const;
    int GetId() const;
    int GetStyle() const;
    bool HasArrow() const { return GetStyle() == 1; }
    int GetSetting() const;
    std::uint8_t* FlagByte() const;
    void SetId(int id);
    void SetStaffRange(int first, int last);
    void SetSetting(int setting);
    void SetStyle(int style);

    // ---- Fitting ----
    // Box and anchor from the covered stems; false only when the staff ends
    // before the next chord, barline or system end.
    bool FitToChord();
    // Fits the arpeggio and its partner; the offset, with the partner's in the
    // high half (0xFFFF when missing or not fitted), -1 on failure.
    int Update(int style);
    int UpdateAt(int x, int y, int style);
    // Moves row 3 to the other staff and `partner` onto the record there
    // with the same id whose flags hold every bit of `mask`.
    bool FindPartner(CArpeggioElement* partner, int mask);
    // Both records get the box that covers both.
    void MergeSpanBox(CArpeggioElement& partner);

    // ---- Removal ----
    // Clears the covered marks of the chord's stems; how many were set, -1
    // when the staff ends first.
    int ClearStemMarks();
    bool DeleteRecord();
    bool DeleteWithMarks();
    // The arpeggio under a page point (and its partner): 1 one record went, 2 both, -1 none.
    int DeleteAt(int x, int y);
    bool DeleteWithPartner();
    // Splits a two-staff arpeggio into two one-staff arpeggios.
    bool DetachStaff();
    // False only for a one-staff arpeggio over one covered stem of one note.
    bool IsNeeded();

    // ---- Dragging ----
    // Narrows [*left, *right] to the room left of the chord.
    void GetFreeSpace(int* left, int* right);
    // True when the record fits the room; else `result->x` is the shift the drag may make.
    bool CheckDrag(const RECT& box, POINT* result);
    // Moves the box; its old and new page boxes are added to `invalid`.
    void MoveBy(int dx, int dy, RECT* invalid);

    // ---- The chord ----
    int GetChordOffset();
    bool AttachToChord(CScoreElement* handle);

    // The arpeggio tool: arpeggios on the selected chords of the first system
    // that has any; the first record's offset, a second's in the high half, -1.
    int InsertAtSelection(int style, int hidden);

private:
    // The row's staff within its system; the row moved to another one.
    int StaffIndex() const;
    bool SeekRowStaff(int index);
    // The other staff of the range seen from `own`: the next one when `own` is the first.
    int OtherStaff(int own) const;
    // Score playback hears that the staff changed at the offset.
    void RenderFrom(int offset) const;
    // The covered stems between the arpeggio and the next chord, barline or
    // system end: how many, how many with one note; -1 when the staff ends first.
    int CountCoveredStems(int* oneNoteStems);
};

// The relink passes after structure changes: arpeggios of adjacent staves
// with the same id become one two-staff arpeggio with a fresh id; the others
// become one-staff arpeggios, dropped when not needed.
int RelinkArpeggios(CEMFScore* score, int row);
int RelinkAllArpeggios(CEMFScore* score, int row);
// The record at the row's current offset: 0 for a one-staff arpeggio, else DetachStaff.
int DetachArpeggioAtCursor(ScoreData data, int row);
// 1 when the chord at the offset has an arpeggio over two staves.
int ChordHasSpanningArpeggio(ScoreData data, int row, int offset);

// The width of the arpeggio glyph on the row's staff.
int ArpeggioGlyphWidth(CEMFScore* score, int row);

}  // namespace lyr
