/*
 * Spreads the voice stems of a chord sideways so that stems whose boxes overlap in height do not
 * collide. LayoutVoiceStems collects one column per stem through Add, which measures the heads and
 * sorts their steps into the two lists. Place then compares each column with the earlier ones,
 * takes the x that ColumnOffset proposes for each overlapping pair, and lays out the stem boxes.
 * The columns keep raw record pointers, so the stream must not change between Add and the end of
 * Place.
 */
#include "model/elements/VoiceColumns.h"

#include <algorithm>

#include "model/elements/RecordAccess.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

// A multi-measure rest reads as 128, so the tests for codes up to 4 pass it by.
int Code(const std::uint8_t* stem) {
    const int value = stem[16];
    return (value & rec::stem::kMultiMeasureRest) ? 128 : (value & rec::stem::kValueMask);
}
bool Up(const std::uint8_t* stem) { return (stem[18] & rec::stem::kStemUp) != 0; }
bool Down(const std::uint8_t* stem) { return (stem[18] & rec::stem::kStemDown) != 0; }
bool HasNotes(const std::uint8_t* stem) { return (stem[18] >> 4) != 0; }

}  // namespace

bool CVoiceColumns::Init(CVrteElement& chord, int mode, int referenceStep, bool overlapNotes) {
    if (!chord.GetChordRecord() || !ElementLayout().RowStaff(chord.Score(), chord.Row(), &m_staff)) return false;
    m_chord = chord;
    m_bGrace = chord.IsGrace();
    m_nMode = mode;
    m_nReferenceStep = referenceStep;
    m_bOverlapNotes = overlapNotes;
    m_columns.clear();
    return true;
}

// A stem without a record adds no column, so column indices need not match the count of stems
// visited.
void CVoiceColumns::Add(int stemOffset) {
    CStemColumn column;
    column.m_stem = CStemElement(m_chord.Score(), m_chord.Row(), stemOffset);
    column.m_pStem = column.m_stem.GetStem();
    if (!column.m_pStem) return;
    if (!HasNotes(column.m_pStem)) {
        // With no head to measure, the width of the record's box stands in for the head width.
        const RECT box = RecordBoxRect(column.m_pStem);
        column.m_nHeadWidth = box.right - box.left;
    } else {
        const int glyph = ElementLayout().NoteGlyphs(Code(column.m_pStem), m_bGrace).head;
        column.m_nHeadWidth = ElementLayout().GlyphSize(m_staff, glyph).cx;
    }
    // The note cursor is reset first; NextNote(0) then fetches the first note and 0x7FFF each
    // following one.
    column.m_stem.m_nNoteOffset = -1;
    for (const std::uint8_t* note = column.m_stem.NextNote(0); note; note = column.m_stem.NextNote(0x7FFF)) {
        const int step = note[9];
        // A head with both side bits set, or neither, goes to list 0.
        const int list = ((note[10] & rec::note::kHeadRight) && !(note[10] & rec::note::kHeadLeft)) ? 1 : 0;
        column.m_steps[list].push_back(step);
        column.m_nLowest = std::min(column.m_nLowest, step);
        column.m_nHighest = std::max(column.m_nHighest, step);
        // A list that stays empty keeps its INT_MAX and INT_MIN limits, so callers check HasList
        // or OnlyList before subtracting them.
        int& low = list ? column.m_nLowest1 : column.m_nLowest0;
        int& high = list ? column.m_nHighest1 : column.m_nHighest0;
        low = std::min(low, step);
        high = std::max(high, step);
    }
    m_columns.push_back(std::move(column));
}

// Compares heights only, since x is what is being decided. Boxes that merely touch do not overlap:
// 10 to 20 against 20 to 30 is false, while equal boxes count through the last test.
bool CVoiceColumns::Overlaps(int i, int j) const {
    const RECT a = RecordBoxRect(Column(i).m_pStem);
    const RECT b = RecordBoxRect(Column(j).m_pStem);
    const bool topInside = a.top > b.top && a.top < b.bottom;
    const bool bottomInside = a.bottom > b.top && a.bottom < b.bottom;
    const bool spans = a.top <= b.top && a.bottom >= b.bottom;
    return topInside || bottomInside || spans;
}

// Adds a head width under the same condition as the final shift in Place, so a column set beside j
// allows for that shift. Both conditions must change together.
int CVoiceColumns::Adjust(int j, int v) const {
    const CStemColumn& c = Column(j);
    return c.HasBoth() && (Down(c.m_pStem) || Code(c.m_pStem) < 3) ? v + c.m_nHeadWidth : v;
}

// True when the top of a's list 1 and the bottom of b's list 0 are the same run of steps. Both
// lists must run from high to low. With a1 = 7, 5, 3 and b0 = 9, 7, 5 the search gives k = 1 and m
// = 1, and the shared run is 7, 5.
bool CVoiceColumns::SharedRun(const CStemColumn& a, const CStemColumn& b) {
    const std::vector<int>& a1 = a.m_steps[1];
    const std::vector<int>& b0 = b.m_steps[0];
    if (a1.empty() || b0.empty() || a.m_nHighest1 < b.m_nLowest0) return false;
    std::size_t k = 0;
    while (k < b0.size() && b0[k] > a.m_nHighest1 + 1) ++k;
    // A head of b just one step above a's highest also stops the skipping and fails here, so a
    // neighbouring step rules out sharing.
    if (k == b0.size() || b0[k] != a.m_nHighest1) return false;
    int m = -1;
    // Finds the last head of a not more than one step below b's lowest; it must equal that lowest,
    // which rules out a neighbour at the lower end too.
    for (std::size_t at = 0; at < a1.size(); ++at) {
        if (a1[at] >= b.m_nLowest0 - 1) m = static_cast<int>(at);
    }
    if (m < 0 || a1[static_cast<std::size_t>(m)] != b.m_nLowest0) return false;
    if (b0.size() - k != static_cast<std::size_t>(m + 1)) return false;
    return std::equal(b0.begin() + static_cast<std::ptrdiff_t>(k), b0.end(), a1.begin());
}

// Tries the cases from special to general, and the first match wins, so their order matters.
// Returning Qx puts both columns at the same x; the fallback at the end puts i to the right of j's
// box.
int CVoiceColumns::ColumnOffset(int i, int j) const {
    const CStemColumn& ci = Column(i);
    const CStemColumn& cj = Column(j);
    const std::uint8_t* P = ci.m_pStem;
    const std::uint8_t* Q = cj.m_pStem;
    const RECT qBox = RecordBoxRect(Q);
    const int Qx = qBox.left;
    const int W = m_staff.unit;
    const int pCode = Code(P);
    const int qCode = Code(Q);

    if (HasNotes(P) && HasNotes(Q)) {
        // Codes above 3 may share heads with one another, but code 3 only with code 3.
        const bool sameKind = (pCode > 3 && qCode > 3) || (pCode == 3 && qCode == 3);
        if (m_bOverlapNotes && sameKind) {
            if (Down(P) && Up(Q) && ci.OnlyList(1) && SharedRun(cj, ci)) return Qx + W;
            if (Up(P) && Down(Q) && SharedRun(ci, cj)) return Adjust(j, Qx - W);
        }
        // The stems point apart with i above j. One free step between them is enough: j's highest
        // at 4 and i's lowest at 6 share an x, while 4 and 5 do not.
        if (Down(Q) && Up(P)) {
            if (cj.m_nHighest < ci.m_nHighest && cj.m_nHighest + 1 < ci.m_nLowest) return Qx;
            // If the full ranges come too close, the lists are compared one by one, because heads
            // of different lists stand at different x positions.
            if (cj.HasBoth()) {
                if (ci.HasBoth() && cj.m_nHighest0 < ci.m_nLowest0 - 1 && cj.m_nHighest1 < ci.m_nLowest1 - 1) return Qx;
                if (ci.OnlyList(0) && cj.m_nHighest0 < ci.m_nLowest0 - 1) return Qx;
            }
        }
        // The mirrored case, with i below j.
        if (Up(Q) && Down(P)) {
            if (ci.m_nLowest < cj.m_nLowest && ci.m_nHighest < cj.m_nLowest - 1) return Qx;
            if (cj.HasBoth()) {
                if (ci.HasBoth() && ci.m_nHighest0 < cj.m_nLowest0 - 1 && ci.m_nHighest1 < cj.m_nLowest1 - 1) return Qx;
                if (ci.OnlyList(1) && ci.m_nHighest1 < cj.m_nLowest1 - 1) return Qx + cj.m_nHeadWidth;
            }
        }
        // Both stems point the same way and i lies lower, so j's stem or i's has to pass the other
        // column; i moves two units right instead of a full box width.
        if (qCode <= 4 && ((Up(P) && Up(Q) && cj.OnlyList(0) && ci.m_nHighest0 < cj.m_nLowest0 - 1) ||
                           (Down(P) && Down(Q) && ci.OnlyList(1) && ci.m_nHighest1 < cj.m_nLowest1 - 1))) {
            return Adjust(j, Qx + 2 * W);
        }
        // Here the stems point towards each other, so the gap must leave room for both. More than
        // 7 steps are needed, or more than 8 when the column tested for both lists has them: 12
        // over 4 passes the first limit but not the second.
        if (pCode > 2 && qCode > 2) {
            if (pCode <= 4 && Down(P) && Up(Q)) {
                if (ci.OnlyList(1)) {
                    if (cj.OnlyList(0) && ci.m_nLowest1 - cj.m_nHighest0 > 7) return Qx;
                    if (cj.HasBoth() && ci.m_nLowest1 - cj.m_nHighest0 > 8) return Qx;
                } else if (ci.HasBoth() && qCode <= 4 && cj.HasBoth() && ci.m_nLowest0 - cj.m_nHighest1 > 7) {
                    return Qx + cj.m_nHeadWidth;
                }
            }
            if (qCode <= 4 && Up(P) && Down(Q)) {
                const bool apart7 = ci.OnlyList(0) && cj.m_nLowest1 - ci.m_nHighest0 > 7;
                const bool apart8 = ci.HasBoth() && cj.m_nLowest1 - ci.m_nHighest0 > 8;
                if (cj.OnlyList(1) && (apart7 || apart8)) return Qx;
                if (cj.HasBoth() && (apart7 || apart8)) return Qx + cj.m_nHeadWidth;
            }
        }
        if ((P[19] & 0x3F) != (Q[19] & 0x3F)) {
            // A column with code 1 or 2 needs only a free step between the heads and a stem on the
            // other column that does not point towards it.
            if (pCode == 1 || pCode == 2) {
                if ((ci.m_nHighest + 1 < cj.m_nLowest && !Down(Q)) || (cj.m_nHighest < ci.m_nLowest - 1 && !Up(Q))) {
                    return Qx;
                }
            }
            if (qCode == 1 || qCode == 2) {
                if ((cj.m_nHighest + 1 < ci.m_nLowest && !Down(P)) || (ci.m_nHighest < cj.m_nLowest - 1 && !Up(P))) {
                    return Qx;
                }
            }
        }
    }
    // With j's box ending at 100 and a unit of 8, i lands at 108 if j has only list 0 and i only
    // list 1, at 100 if just one of these holds, and at 92 if neither does. Rests and codes below
    // 3 get 100.
    int shift = 0;
    if (HasNotes(P) && HasNotes(Q) && pCode >= 3 && qCode >= 3) {
        const bool jLeft = cj.OnlyList(0);
        const bool iRight = ci.OnlyList(1);
        shift = jLeft && iRight ? W : (jLeft != iRight ? 0 : -W);
    }
    return qBox.right + shift;
}

// Works in two passes: every x is settled before the first stem box is laid out, so all
// comparisons read the boxes as they stood on entry.
bool CVoiceColumns::Place() {
    if (m_columns.empty()) return true;
    std::vector<int> xs(m_columns.size());
    xs[0] = RecordBoxRect(m_columns[0].m_pStem).left;
    for (int i = 1; i < Count(); ++i) {
        // A column that overlaps no earlier one lines up with the first column.
        int x = xs[0];
        bool any = false;
        for (int j = 0; j < i; ++j) {
            if (!Overlaps(i, j)) continue;
            const int candidate = ColumnOffset(i, j);
            // The first candidate replaces the default even when it is smaller, since ColumnOffset
            // may place a column left of the first; after that the rightmost candidate wins.
            x = any ? std::max(x, candidate) : candidate;
            any = true;
        }
        xs[static_cast<std::size_t>(i)] = x;
    }
    for (int i = 0; i < Count(); ++i) {
        CStemColumn& column = m_columns[static_cast<std::size_t>(i)];
        int x = xs[static_cast<std::size_t>(i)];
        // Moves a column with heads in both lists one head width right, leaving room for the heads
        // of list 0.
        if (column.HasBoth() && (Down(column.m_pStem) || Code(column.m_pStem) < 3)) x += column.m_nHeadWidth;
        column.m_stem.LayoutStemBox(x, m_nMode, m_chord.Offset(), m_nReferenceStep);
    }
    return true;
}

bool CVrteElement::LayoutVoiceStems(int mode, int referenceStep) {
    if (!GetChordRecord()) return false;
    CVoiceColumns columns;
    if (!columns.Init(*this, mode, referenceStep, ElementLayout().OverlapNotes())) return false;
    // NextVoiceStem(0) starts the walk and 0x7FFF continues it until a negative offset. A chord
    // without voice stems leaves no columns, and Place still returns true.
    for (int stem = NextVoiceStem(0); stem >= 0; stem = NextVoiceStem(0x7FFF)) columns.Add(stem);
    return columns.Place();
}

}  // namespace lyr
