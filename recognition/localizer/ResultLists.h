#pragma once
// The result lists of the signatures and rests found on a page: clefs, key
// signatures, time signatures and rests, each written into the score by its
// own WriteEntry and painted out of the page by MarkAreas.

#include <array>

#include "recognition/localizer/CandidateList.h"
#include "recognition/notes/ChordMarks.h"

namespace lyr {

class CLocalizer;
class CStaveParams;
struct CShortRect;

inline constexpr int kKeyParts = 8;
inline constexpr int kTimeParts = 36;
inline constexpr int kClefChangeBit = 0x80;

struct ClefEntry : CandidateEntry {
    int m_nCode = 0;  // low byte the clef code; kClefChangeBit: a change inside the staff
};

struct RestEntry : CandidateEntry {
    int m_nClass = 0;  // 2 whole, 3 half, 4 … 7 the shorter rests
};

// A signature of several parts: the entry box is the union of the parts.
template <int Parts>
struct PartsEntry : CandidateEntry {
    int m_nParts = 0;
    std::array<RECT, Parts> m_rcParts{};

    // The next part (ignored when all are taken); the first sets the box.
    void AddPart(const RECT& part);
};

struct KeySigEntry : PartsEntry<kKeyParts> {
    int m_nKind = 0;  // 1 flats, 0 sharps
};

struct TimeSigEntry : PartsEntry<kTimeParts> {
    int m_nNumerator = 0;
    int m_nDenominator = 0;
    int m_nPlaceX = 0;
};

class CClefList : public CCandidateList {
public:
    void AddClef(int stave, const RECT& box, int code);
    void WriteEntry(int i, ScoreData data, int row) override;
    // A treble clef's box grows up and down by a sixth of its height.
    void MarkAreas(CSymbolEraser& eraser) override;
};

class CKeySigList : public CCandidateList {
public:
    // The first eight of the `count` boxes become its parts; without any
    // (a cancellation) the entry's box is the first box.
    void AddKeySig(int stave, int kind, int count, const CShortRect* boxes);
    // Left to right on each stave: the store drops a key signature that shows
    // nothing after the key before it, as a cancellation does while that key
    // is not written yet.
    int Compare(int i, int j) const override;
    void WriteEntry(int i, ScoreData data, int row) override;
    void MarkAreas(CSymbolEraser& eraser) override;
};

class CTimeSigList : public CCandidateList {
public:
    // A part that may start an entry (a system's first staff) starts one;
    // another joins the last entry when it has the same values, else
    // nothing happens. An entry is placed at `placeX` when it is given
    // (a time read before the barline it follows), else at its first part.
    void AddTimeSigPart(bool mayStart, int stave, const RECT& box, int numerator, int denominator, int placeX = 0);
    void WriteEntry(int i, ScoreData data, int row) override;
    void MarkAreas(CSymbolEraser& eraser) override;
};

// Mark bits the above-and-below test reports for a rest (the chord marks'
// fermata bits).
inline constexpr int kRestMarkAbove = static_cast<int>(kMarkFermataAbove);
inline constexpr int kRestMarkBelow = static_cast<int>(kMarkFermataBelow);

class CRestList : public CCandidateList {
public:
    // The rests of `localizer`, whose staves give their marks and dots.
    explicit CRestList(CLocalizer& localizer) : m_localizer(localizer) {}
    void AddRest(int stave, const RECT& box, int restClass);
    // A rest chord of the entry's class at the box centre on the cursor
    // row's staff, with the marks above and below it, its dots and its box;
    // whole and half rests are put on their staff line. A refused put ends
    // only this entry.
    void WriteEntry(int i, ScoreData data, int row) override;

protected:
    // The chord marks' above-and-below test for a rest's box (page pixels;
    // `line1` and `line5` the outer staff lines at the box centre, `spacing`
    // the line spacing): kRestMarkAbove and/or kRestMarkBelow, with the
    // mark's box in `mark`: the chord marks' rest fermata test. Tests
    // script it.
    virtual int TestMarksAboveBelow(const CShortRect& box, int spacing, int width, int line1, int line5,
                                    CStaveParams& params, CShortRect& mark);

private:
    CLocalizer& m_localizer;
};

// A whole (class 2, hanging from its top) or half rest (class 3, standing on
// its bottom) put on the nearest staff line when it lies within 2q of one
// (q a quarter of the staff height) and between −q and H + q: moved by the
// difference and widened by q on both sides. `box` is in staff coordinates;
// true when it moved.
bool SnapRestToLine(CShortRect& box, int restClass, int staffHeight);

}  // namespace lyr
