#pragma once
// The per-staff stem store: every stem found on a staff with the chord on it
// (its heads, accidentals, dots, marks and hooks), the beams met at its two
// ends and the head positions tried beside it. Coordinates are page pixels;
// boxes are RECTs, empty when right <= left or bottom <= top.
//
// Capacities are fixed: 256 stem records per staff of which 255 are taken,
// 16 note entries per stem of which 15 are taken, 56 head tries. Running out
// throws the matching CLocExc kind and changes nothing.

#include <array>

#include "platform/core/Geometry.h"
#include "recognition/localizer/StaveParams.h"

namespace lyr {

struct CShortRect;

inline constexpr int kStemRecords = 256;
inline constexpr int kStemsTaken = 255;
inline constexpr int kNoteEntries = 16;
inline constexpr int kNotesTaken = 15;
inline constexpr int kHeadTries = 56;
inline constexpr int kMarkBoxes = 12;

// The beams met at one end of a stem.
struct CLocBeamEnd {
    int m_nBeamsLeft = 0;
    int m_nBeamsRight = 0;
    int m_yOuter = 0;       // beam edge farthest from the heads
    int m_yInnerLeft = 0;
    int m_yInnerRight = 0;
    int m_nThickness = 0;   // positive at the top end, negative at the bottom end
    double m_dSlope = 0.0;

    bool HasBeams() const { return m_nBeamsLeft > 0 || m_nBeamsRight > 0; }
};

// A straight beam piece traced at a stem end.
struct CLocStemPart {
    int m_bFound = 0;
    int m_x1 = 0;
    int m_y1 = 0;
    int m_x2 = 0;
    int m_y2 = 0;
    int m_nThick = 0;
    int m_nBeams = 0;
    double m_dGradient = 0.0;
    double m_dOffset = 0.0;
};

// A place beside the stem where a head is looked for.
struct CLocHeadTry {
    RECT m_rcBox{};
    int m_nSide = 0;  // 0 left of the stem, 1 right
    int m_nStep = 0;
};

// One note head of a chord. Staff steps: 128 the bottom line, one more per
// line or space upward (136 the top line).
struct CLocNote {
    int m_bKeep = 0;
    RECT m_rcHead{};
    int m_bLeft = 0;
    int m_bBlack = 0;
    double m_dScore = 0.0;
    int m_nStep = 0;
    RECT m_rcSign{};
    int m_nSign = -1;  // accidental code, -1 for none
    int m_bSignTaken = 0;
    int m_nDotCount = 0;
    RECT m_rcDots{};
    int m_nOtherStaff = 0;

    void Init(int step, const RECT& head);
    void Reset() { *this = CLocNote{}; }
    void SetSign(int code, const RECT& box, int taken);
    void ClearSign();
    // Copies the other's accidental when it has one; -1 when it has none.
    int CopySignFrom(const CLocNote& other);
    void SetDots(int count, const RECT& box);

    bool OnLine() const { return m_nStep % 2 == 0; }
    bool Above134() const { return m_nStep > 134; }
    bool Below128() const { return m_nStep < 128; }
    // Whether the head lies vertically within top … bottom.
    bool WithinSpan(int top, int bottom) const { return top <= m_rcHead.top && bottom >= m_rcHead.bottom; }
};

class CLocStem {
public:
    void Reset() { *this = CLocStem{}; }

    CLocNote& GetNote(int i);
    CLocNote& TakeNote();
    int ReleaseNote();
    // Takes a note entry for a chord without a stem of its own: the chord,
    // heads and stem boxes all become the union of its heads.
    CLocNote& AddNote(int step, const RECT& head);
    void AddTry(const RECT& box, int step, int side);
    void RemoveNote(int i);
    // Removes the open heads (open = 1) or the filled ones (open = 0).
    void RemoveNotesByKind(int open);
    void RemoveSide(int side);
    // Shortens the stem to yTop … yBottom; 1 when a head fell off it.
    int ClipStem(int yTop, int yBottom);

    // m_pSorted by descending step, a right-side head before a left-side one
    // on the same step; counts the heads of each side.
    void SortNotes();
    // m_pSorted by ascending step.
    void SortNotesByStep();
    void UpdateHeadBounds();
    void UpdateBounds(int withHeads);
    void UpdateDirection();

    bool IsUp() const { return m_bDown == 0; }
    void SetStemAndChord(const RECT& box) { m_rcStem = m_rcChord = box; }

    int m_bValid = 0;
    int m_bShared = 0;
    RECT m_rcStem{};
    RECT m_rcChord{};
    int m_bDown = 0;
    std::array<CLocBeamEnd, 2> m_ends{};
    std::array<CLocStemPart, 2> m_parts{};
    std::array<CLocHeadTry, kHeadTries> m_tries{};
    int m_nTries = 0;
    std::array<CLocNote, kNoteEntries> m_notes{};
    std::array<CLocNote*, kNoteEntries> m_pSorted{};
    int m_nNotes = 0;
    RECT m_rcHeads{};
    RECT m_rcHeadsSigns{};
    int m_bFilled = 1;
    int m_bAddedNotes = 0;
    int m_nLeftHeads = 0;
    int m_nRightHeads = 0;
    int m_nLedgerLines = 0;
    RECT m_rcLedger{};
    int m_nDots = 0;
    int m_xDotsRight = 0;
    std::array<RECT, kMarkBoxes> m_rcMarks{};
    std::uint32_t m_dwMarks = 0;
    int m_bHookFlag = 1;
    int m_nHooks = 0;
    RECT m_rcHooks{};
    int m_bWritten = 0;

private:
    void RemoveEntry(int i);
};

class CLocStemArray {
public:
    // Every record and the parameters start in their reset state.
    CLocStemArray() = default;

    CLocStem& GetAt(int i);
    CLocStem& AddStem();
    int RemoveLast();
    void RemoveAt(int i);
    int InsertAt(int i, const CLocStem& stem);
    // Copies a stem reaching in from the neighbouring staff into its place by
    // descending left edge; both copies are marked shared.
    int InsertSorted(CLocStem& stem);
    // One stem from every non-empty box of the zone scanner (stem box =
    // chord box = the box); CLocExc_BadStaveParams when the staff's
    // parameters were never set. Answers the stems made.
    int AddStemsFromZone(TransferBuffers& buffers, const CShortRect* boxes, int count);
    bool AnyStemIntersects(const RECT& rect) const;
    bool HasStemNear(const RECT& box, const RECT& rect) const;
    void Reset();

    int Count() const { return m_nCount; }
    CStaveParams& Params() { return m_params; }

private:
    std::array<CLocStem, kStemRecords> m_stems{};
    int m_nCount = 0;
    CStaveParams m_params;
};

}  // namespace lyr
