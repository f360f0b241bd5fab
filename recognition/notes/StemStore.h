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
#include <functional>

#include "platform/core/Geometry.h"
#include "recognition/localizer/StaveParams.h"
#include "recognition/notes/StemPart.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

struct AnalysisPage;
struct CShortRect;
class CSymbolEraser;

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

    // The head matchers at one try beside a stem: fits a head of plausible
    // width into `box` (changed in place) and decides whether an open or a
    // filled head is there. Non-zero when one was matched (also m_bKeep).
    int FindHead(int left, int step, RECT& box, const RECT& stemBox, CStaveParams& params);
    // Starts a try beside the stem (side, step, no head kept yet): `box`
    // widened away from the stem by three quarters of its width, which it
    // answers, and its column profile, smoothed from the left, into v.
    RECT StartTry(int left, int step, const RECT& box, CStaveParams& params, std::uint16_t* v);
    // A filled head at a try whose box is moved `shift` rows (toward the
    // stem's end), the width measured there too; `box` as for FindHead.
    int FindFilledHeadAtStemEnd(int left, int step, RECT& box, int shift, CStaveParams& params);
    // Head widths from a smoothed column profile of n values, counted from
    // the stem side (the right end for a head left of the stem).
    int MeasureWidthFilled(const std::uint16_t* profile, int n, int widthA, int boxHeight) const;
    int MeasureWidthOpen(const std::uint16_t* profile, int n, int widthB) const;
    // `profile` starts at the head box's first column. Both write m_dScore;
    // a match writes m_bBlack.
    int MatchOpenHead(const std::uint16_t* profile, CStaveParams& params);
    int MatchFilledHead(const std::uint16_t* profile, CStaveParams& params);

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

    // Beam pieces at both ends: traced left and right of the end and merged
    // into the end's part; a gap just inside an end is looked past. 1 when
    // either end has a piece.
    int TraceEnds(CStaveParams& params);
    // A beam group's segment at an end (0 top, 1 bottom): outer edge y,
    // thickness d. 0 when it leaves the stem to neither side.
    int SetBeamEnd(int y, int xLeft, int xRight, int d, double slope, int end);
    void ClearBeamEnd(int end);
    // The stem edge x and the beams' rows at one side of an end; 0 without.
    int GetBeamSpan(int end, int side, int& x, int& yFrom, int& yTo) const;
    // Counts the beams stacked at an end with beams, toward the heads.
    void CountBeamsAtEnd(int end, CStaveParams& params);
    // Counts them again outward from the end's outer edge.
    void RecountEndBeams(int end, CStaveParams& params);
    // The traced part of an end; CLocExc_NotRecognizedBeam when none was.
    CLocStemPart& GetPart(int i);
    void UpdatePart(const CStaveParams& params, int end);
    int IsPartUsed(int i) const { return (i == 0 || i == 1) ? m_parts[static_cast<std::size_t>(i)].m_bFound : 0; }
    bool HasTracedPart() const { return IsPartUsed(0) || IsPartUsed(1); }
    bool EndHasBeams(int i) const { return (i == 0 || i == 1) && m_ends[static_cast<std::size_t>(i)].HasBeams(); }
    bool HasBeams() const { return EndHasBeams(0) || EndHasBeams(1); }

    // The chord on the stem: beams counted, heads found and selected,
    // accidentals and dots, direction, hooks. 1 when it carries a chord;
    // CLocExc_BadRect for an empty stem box.
    int Recognize(CStaveParams& params);
    // FindHeads and, when heads were found, accidentals and dots; the note count.
    int RecognizeHeads(CStaveParams& params);
    // Whether the stroke and its lone head are a quarter rest's (see HeadSearch.cpp).
    bool IsRestStroke(const CStaveParams& params) const;
    int FindHeads(CStaveParams& params);
    // The places beside the stem where heads are looked for; their count.
    int PlanHeadTries(CStaveParams& params);
    // A stem that found no head: the try at its end, a row toward it.
    void FindHeadAtStemEnd(CStaveParams& params);
    // The note last taken for the try `at` counted on its side when a head
    // was found there, given back when none was.
    void KeepHeadFound(const CLocHeadTry& at, int found);
    // Keeps a consistent set of the heads found.
    void SelectHeads(CStaveParams& params);
    // The accidental in front of every sorted head (SetSign with `taken`);
    // the number of heads that got one. The chord box grows by them.
    int FindAccidentals(CStaveParams& params, int taken);
    // Up to three augmentation dots right of the chord per head, then CountDots.
    void FindDots(CStaveParams& params);
    // m_nDots: the most frequent dot count of the heads (the smaller on
    // ties); with dots m_xDotsRight and the chord box reach their right end.
    void CountDots();
    // Drops or shortens the dots that `rect` covers; 1 when any changed.
    int TrimDots(const RECT& rect);

    // Paints the chord out of the page: stem, hooks, heads (each kept off the
    // staff lines' bands) and accidentals; with `signsOnly` only the
    // accidentals a head took. The number of heads.
    int EraseChord(CSymbolEraser& eraser, int signsOnly, const CStaveParams& params) const;
    // Clears every accidental of this stem that overlaps one of `other`'s by
    // at least H/8 wide and H/4 high; 1 when any was cleared.
    int RemoveSignsSharedWith(const CLocStem& other, const CStaveParams& params);

    // The checks before the chord is kept: heads against the direction
    // dropped, the stem clipped to its root, dots counted, marks found. 1 when
    // the stem must go.
    int Validate(CStaveParams& params);
    // Drops heads that contradict the stem's direction, walking from the root
    // end; entries whose `protect` value is 0 stay. 1 when heads went.
    int DropInconsistentNotes(const int* protect);
    // Clears m_dwMarks and runs the mark tests in their order; 1 when any bit is set.
    int TestChordMarks(CStaveParams& params);
    // Clears a tenuto whose box meets the ledger box (widened by (H + 5)/10
    // up and down); 1 when one was cleared.
    int DropMarksOnLedger(const RECT& ledger, const CStaveParams& params);

    // Two voices on one stem line: 1 when the stem looks like them.
    int CanSplit(const CStaveParams& params);
    // Move the lower voice into the reset record `out` (stem down); this
    // stem keeps the upper voice, stem up.
    void SplitChord(const AnalysisPage& runs, CLocStem& out);
    void SplitByKind(CLocStem& out);
    void SplitAtGap(const AnalysisPage& runs, CLocStem& out);
    void SplitAtStep(CLocStem& out, int step);
    // 0 … 2: how well the stem's overhang agrees with its heads.
    int Plausibility(const CStaveParams& params, const CLocStem& other) const;
    // Heads of both stems within `rect` that overlap: `mine`/`theirs` (16
    // entries each) get 1 for the same step, 2 for a different one. 1 when any.
    int MatchNotesWith(CLocStem& other, const RECT& rect, int* mine, int* theirs, int& shared, int& conflicts,
                       int& lowest, int& highest);
    // Pair tests of overlapping stems: 1 when one of the two must go,
    // `removeThis` 1 for this stem, 0 for the other.
    int ResolveOverlap(CLocStem& other, int& removeThis, const CStaveParams& params);
    int ResolveAccidentalStroke(CLocStem& other, int& removeThis, const CStaveParams& params);
    int ResolveHookOverlap(CLocStem& other, int& removeThis, const CStaveParams& params);
    // Clears the accidentals whose box meets `rect`; with one close to its
    // head `nearHead` = 1 and 1 at once.
    int DropSignsIn(const RECT& rect, int& nearHead);
    // The heads of a stem held by two staves that lie within the other
    // staff (`params` of that staff) take the other copy's steps.
    void AssignCrossStaffSteps(const CLocStem& other, const CStaveParams& params, int fromFirst);

    // Writes the chord into the staff cursor row 0 stands on: its chord, stem
    // and note records, with a beam record when `segment` is given (the beam
    // group's segment at the stem's end `stemEnd`). `otherStaff` non-zero
    // overrides the heads' other-staff values. Sets m_bWritten.
    void WriteChord(ScoreData data, int row, CStaveParams& params, int otherStaff, int beamId, int groupEnd,
                    int stemEnd, const CLocStemPart* segment);
    // The stem and chord records at `stem` and `chord`: box (staff
    // coordinates), offset word, group-end bit, marks, articulation values.
    void WriteStemRecord(ScoreData data, int chord, int stem, const CShortRect& box, int word, int groupEnd,
                         RECT& acc) const;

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
    void SplitAt(CLocStem& out, int y, int outTop, const std::function<bool(const CLocNote&)>& moves, bool whole);
    void SplitByGap(const AnalysisPage& runs, CLocStem& out, bool whole);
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
    // chord box = the box), its ends traced; CLocExc_BadStaveParams when the
    // staff's parameters were never set. The parameters keep the transfer
    // buffers and the page's run images. Answers the last TraceEnds.
    int AddStemsFromZone(TransferBuffers& buffers, const AnalysisPage& runs, const CShortRect* boxes, int count);
    // TraceEnds, and Recognize, on every stem; a CLocExc ends that stem only.
    void TraceAllEnds();
    void RecognizeAll();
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
