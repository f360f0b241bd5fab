#pragma once
// Handles on a chord block of a staff stream: the chord record ("vrte", or
// "grcn" for a grace chord), the records attached to it, then its stems,
// each "stem" followed by its "not~" notes (a stem without notes is a rest).
// The chord handle walks to its stems, the stem handle to its notes; ties
// live as marks on the two stems they join (byte 28: 0x80 start, 0xC0 end).
//
// These stem ties are what the palette's Glissando tool makes and removes;
// the renderer draws each as a straight line between the two stems.
//
// The geometry these handles measure with (staff, glyph sizes, head places)
// comes from notation layout through ElementLayoutHooks.h; without it they
// find no note under a point and lay out no box.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/elements/ElementLayoutHooks.h"
#include "model/elements/ScoreElement.h"
#include "model/score/TextStyleLib.h"

namespace lyr {

// Tie marks of stem byte 28, and the reach of a tie.
inline constexpr std::uint8_t kTieStartMark = 0x80;
inline constexpr std::uint8_t kTieEndMark = 0xC0;
inline constexpr int kTieSameSystem = 256;
inline constexpr int kTieNextSystem = 128;
inline constexpr int kTieNextPage = 64;

class CVrteElement : public CScoreElement {
public:
    static constexpr int kSize = 24;

    CVrteElement() = default;
    CVrteElement(CEMFScore* score, int row, int offset) : CScoreElement(score, row, offset) {}
    // Copies the position only; the walks start afresh.
    CVrteElement(const CVrteElement& other) : CScoreElement(other) {}
    CVrteElement& operator=(const CVrteElement& other) {
        CScoreElement::operator=(other);
        return *this;
    }

    std::uint32_t GetTag() const override;
    int GetSize() const override { return kSize; }
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CVrteElement>(); }
    // Takes nothing of the source: the chord's lyric is not carried over.
    int CopyRecordFrom(const CScoreElement& source, const std::uint8_t* image, std::size_t remaining) override;
    // The 24 record bytes, then the lyric with its NUL (a lone 0 without one).
    int StoreRecord(std::uint8_t* buffer) const override;
    int GetStoredSize(const std::uint8_t* image, std::size_t remaining) const override;

    // The record when it is a "vrte" or a "grcn", else null.
    std::uint8_t* GetChordRecord() const;
    bool IsGrace() const;
    int CreatePrivate() { return CScoreElement::CreatePrivate(GetTag(), kSize); }
    using CScoreElement::CreatePrivate;

    // The stems: the next that many "stem" records after the chord. Each
    // answers the stem record (null at the end); m_nStemOffset is its offset.
    std::uint8_t* FirstStem();
    std::uint8_t* NextStem();
    // The next stem's offset, -1 at the end: mode 0 restarts, 0x7FFF goes on.
    int NextVoiceStem(int mode);

    int FindChordAt(int x, int y) { return FindAt(x, y, GetTag()); }
    // True for a "vrte" with an "arpg" before its first stem; `arpeggio` is put on it.
    bool FindArpeggio(CScoreElement* arpeggio = nullptr);
    // For a chord whose arpeggio spans two staves: `handle` on the chord of
    // the matching arpeggio on the other staff (cursor row 3); true when found.
    bool FindLinkedArpeggioChord(CScoreElement* handle);
    int ChordLeftEdge();
    // Removes the whole chord block.
    int DeleteChord();
    // The union of the stem boxes, or the chord box without stems; 1.
    int GetBounds(RECT* out);
    void ShiftChord(int dx);
    void MarkStems();
    int SetStemsHidden(int mode);
    // Puts the handle on the chord under a page point of the row's staff
    // (the store's chord column, stretched over the staff's surroundings);
    // the row's cursor is put back. False when there is none or it takes no
    // further voice.
    bool FindChordAtPagePoint(int x, int y);
    // Narrows the caller's limits to the free room between the chord and the
    // chords, clefs, signatures and barlines beside it; true.
    bool GetNeighbourLimits(int* left, int* right);
    // Spreads the voice stems side by side and lays out each stem's box.
    bool LayoutVoiceStems(int mode, int referenceStep);

    // The lyric in the staff text pool (word 22).
    int SetLyric(const char* text);
    const char* GetLyric() const;
    const std::uint8_t* GetLyricEntry() const;
    int GetLyricStyleIndex() const;
    const TextStyle* GetLyricStyleRecord() const;
    int SetLyricStyle(int style);
    int SetLyricStyleByName(const char* face);

    int m_nStemOffset = -1;
    int m_nStemsLeft = 0;
    int m_nVoiceStemOffset = -1;
    int m_nVoiceStemsLeft = 0;

private:
    std::uint8_t* StemAfter(int from);
    int LyricIndex() const;
};

class CStemElement : public CScoreElement {
public:
    static constexpr int kSize = 36;

    CStemElement() = default;
    // On a record that is no "stem": on the last "stem" before it (-1: none).
    CStemElement(CEMFScore* score, int row, int offset);
    CStemElement(const CStemElement& other) : CScoreElement(other) {}
    CStemElement& operator=(const CStemElement& other) {
        CScoreElement::operator=(other);
        return *this;
    }

    std::uint32_t GetTag() const override;
    int GetSize() const override { return kSize; }
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CStemElement>(); }
    int CreatePrivate() { return CScoreElement::CreatePrivate(GetTag(), kSize); }
    using CScoreElement::CreatePrivate;

    std::uint8_t* GetStem() const { return GetIf(GetTag(), kSize); }
    // The next note record (null at the end): mode 0 restarts, 0x7FFF goes on.
    std::uint8_t* NextNote(int mode);
    int GetNoteCount() const;
    bool IsSingleNote();
    int FlipStem(int flag);
    // The hidden mark of the stem and of each of its notes.
    int SetHidden(int mode);

    // The note under a page point: its offset (row 0's entry set on it), -1.
    int HitTestNote(int x, int y);
    // The same search under a chord only; the hit head's staff step, -1.
    int HitTestNoteStep(int x, int y);
    // Lays out the stem's box at staff x; the stem's offset, -1.
    int LayoutStemBox(int x, int mode, int chordOffset, int referenceStep);

    // Ties. Levels: 256 same system, 128 next system, 64 next page, 0 none.
    int SetTieMark(int kind);
    int TieStartKind() const;
    int FindTieEnd();
    int FindTieStart();
    int FindTiePartner();
    // Ties the stem to the next single-note stem of its voice in an undo
    // step of its own (the level TieUndoLevel gives).
    int AddTie();
    int RemoveTie(int update);
    // The undo level a change of the stem's tie needs: adding one (AddTie) or
    // removing its own. 512 when every stem it marks or clears lies in this
    // staff; 256 when it reaches the next system, or the previous one (then
    // `fromPreviousSystem` comes back true); 32 when it reaches further.
    int TieUndoLevel(bool adding, bool* fromPreviousSystem);
    int RemoveTieChain();
    // Where the line meets this stem (staff coordinates): the box's right
    // edge for a start, its left edge for an end, at the head's middle.
    POINT GetTieAnchor() const;
    // The line from anchor to anchor; across a break, to the end (or from the
    // start, past its clef and signatures) of this staff's line, halfway to
    // the other head's height.
    int GetTieRect(RECT* out);

    int m_nNoteOffset = -1;
    int m_nNotesLeft = 0;

private:
    friend class CTieScope;
    int HitTest(int x, int y, bool chordsOnly, int* step);
    // The note head's rectangle at page coordinates.
    RECT HeadRect(const std::uint8_t* note, int anchorX, int glyph, const StaffFrame& staff);
    int CrossStaffShift(int head, const StaffFrame& staff);
    // Searches on row 3; the partner's offset (on row 3) in `partner`.
    int TieEnd(int* partner);
    int TieStart(int* partner);
    // A line spacing right of the last clef, key or time signature before
    // the stem in its staff (staff x), 0 without one.
    int StartAfterSignatures() const;
};

// A note record ("not~"); on another record, the last note before it.
class CNoteHeadElement : public CScoreElement {
public:
    CNoteHeadElement() = default;
    CNoteHeadElement(CEMFScore* score, int row, int offset);
};

// The store's and the MIDI rendering's entry points.
// The lyric of the "vrte" at the offset of the row's staff, or null.
const char* GetLyricAt(ScoreData data, int row, int offset);
// A copy of the plain text of that lyric (its verses in one text, made by
// notation layout), or null when there is none or its text is empty.
std::unique_ptr<char[]> CopyLyricTextAt(ScoreData data, int row, int offset);
// The document score's lyric hyphen repair on the row.
void FixLyricHyphensFor(ScoreData data, int row);

}  // namespace lyr
