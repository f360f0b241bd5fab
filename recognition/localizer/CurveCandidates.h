#pragma once
// What the curve finder keeps between its recognition stage and its writing:
// tie and slur candidates (hairpins share the type), tuplet brackets and the
// brackets of alternative endings. Page pixels, y downward.

#include "platform/core/Geometry.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/records/ToolIds.h"

namespace lyr {

class CCurveFinder;

// A curve's kind is the palette tool that writes it: tie, legato (the slur),
// crescendo or decrescendo.
inline bool IsTieOrSlur(int kind) { return kind == tool::kTie || kind == tool::kLegato; }

double PointDistance(int x1, int y1, int x2, int y2);
inline double PointDistance(const POINT& a, const POINT& b) { return PointDistance(a.x, a.y, b.x, b.y); }

class CCurveCandidate {
public:
    CCurveCandidate() = default;
    virtual ~CCurveCandidate() = default;
    // A copy takes every value but the write result.
    CCurveCandidate(const CCurveCandidate& other) { CopyValues(other); }
    CCurveCandidate& operator=(const CCurveCandidate& other) {
        CopyValues(other);
        return *this;
    }

    // The curve box from the box, the end points and the shape: from the
    // start x to the end x; a cup from its higher end point down to the box's
    // bottom, an arch from the box's top down to its lower end point.
    void RecomputeCurveBox();
    bool IsHairpin() const { return !IsTieOrSlur(m_nKind); }
    // Writes a tie or slur into the score through the cursor row: a tie
    // between the notes it joins, else a slur pair over the chords under it
    // (only when `slurFlag` is 1). 1 when written, also kept in m_nWritten.
    int Write(ScoreData data, int row, const CCurveFinder& finder, int slurFlag);

    // Hairpins. The y of line 1 (2) at x, through its two points.
    int LineAt1(int x) const;
    int LineAt2(int x) const;
    bool SameHairpin(const CCurveCandidate& other) const;
    // Chooses the staff of the hairpin found near `staff`: true when it
    // reaches a staff and is dropped.
    bool AssignHairpinStaff(const CCurveFinder& finder, int staff, int count);
    bool CheckCrescendoShape(const CCurveFinder& finder) const;
    bool CheckDecrescendoShape(const CCurveFinder& finder) const;
    // Inserts the hairpin through notation editing on its staff, top and
    // bottom exchanged when it lies below the staff's middle; 1 when
    // inserted, also kept in m_nWritten.
    int WriteHairpin(ScoreData data, int row, const CCurveFinder& finder);

    RECT m_rcBox{};
    int m_nStaff = 0;
    int m_nKind = tool::kLegato;
    int m_line1[4] = {};
    double m_dLength1 = 0.0;
    int m_line2[4] = {};
    double m_dLength2 = 0.0;
    int m_nWritten = 0;
    POINT m_ptStart{};
    POINT m_ptEnd{};
    RECT m_rcCurve{};
    int m_bCup = 0;

private:
    void CopyValues(const CCurveCandidate& other);
    bool CheckHairpinShape(const CCurveFinder& finder, bool crescendo) const;
};

class CBracketCandidate {
public:
    virtual ~CBracketCandidate() = default;

    // A part grows the box: an empty box becomes the part, otherwise the top
    // and bottom take the extremes and the box's own side becomes the part's.
    void SetLeft(const RECT& part);
    void SetRight(const RECT& part);
    bool IsComplete() const;
    // Clamped to the staves that have stem arrays.
    void SetStaff(int staff, int staves);
    // Where the number is sought: between the parts, or `width` beside the
    // one part on its open side; over the box's rows and as many again
    // above (side -1 or 0) or below (+1).
    RECT NumberRegion(int width) const;
    // A bracket found on a run takes the missing part of a half found near
    // it when the number lies between the two; true when it did.
    bool TakeOtherPart(const CBracketCandidate& half);
    // A complete bracket inserted as a triplet over the chords under it on
    // its staff; above 0 when written. Half brackets are never written.
    int Write(ScoreData data, int row, const CCurveFinder& finder) const;

    int m_nSide = 1;
    int m_nStaff = 0;
    RECT m_rcBox{};
    RECT m_rcLeft{};
    RECT m_rcRight{};
    CCurveFinder* m_pFinder = nullptr;
};

class CEndingCandidate {
public:
    virtual ~CEndingCandidate() = default;

    // The barline nearest each hooked end gets the start or end ending
    // mark, through the first staff of a system only. Above 0 when marked.
    int WriteStart(ScoreData data, int row, const CCurveFinder& finder);
    int WriteEnd(ScoreData data, int row, const CCurveFinder& finder);
    int Write(ScoreData data, int row, const CCurveFinder& finder);

    int m_nStaff = 0;
    RECT m_rcBox{};
    int m_nKind = 1;
    unsigned char m_bStartHook = 0;
    unsigned char m_bEndHook = 0;
};

}  // namespace lyr
