// Naturals that cancel the key in force, right after a barline: the first
// natural from the staff's candidate boxes (its two upright strokes), or
// from a column profile when the naturals are packed into one box, the
// later ones from column profiles at the positions of the key's accidentals.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/notes/KeySignatureSearch.h"
#include "recognition/notes/SignatureProfiles.h"
#include "recognition/notes/TimeSignatureSearch.h"

namespace lyr {
namespace {

struct Stroke {
    int start = 0, end = 0, top = 0, bottom = 0;
    bool Empty() const { return end <= start; }
};

const CShortRect& ListBox(const std::uint16_t* list, int i) {
    return *reinterpret_cast<const CShortRect*>(list + 4 + 4 * i);
}

// The staff position nearest to y (126 … 138), or 0 when none lies within h/8.
int NearestPosition(int y, const StaffLines& l) {
    const int h = l.Height();
    struct Place {
        int position, y;
    };
    Place places[13];
    int n = 0;
    places[n++] = {138, 2 * l.y[0] - l.y[1]};
    places[n++] = {137, l.y[0] - (l.y[1] - l.y[0]) / 2};
    for (int i = 0; i < 4; ++i) {
        places[n++] = {136 - 2 * i, l.y[i]};
        places[n++] = {135 - 2 * i, (l.y[i] + l.y[i + 1]) / 2};
    }
    places[n++] = {128, l.y[4]};
    places[n++] = {127, l.y[4] + (l.y[4] - l.y[3]) / 2};
    places[n++] = {126, 2 * l.y[4] - l.y[3]};
    int best = 0, distance = 1 << 30;
    for (int i = 0; i < n; ++i) {
        const int d = std::abs(places[i].y - y);
        if (d < distance) {
            distance = d;
            best = places[i].position;
        }
    }
    return distance < h / 8 ? best : 0;
}

// The first natural: boxes A and B are its two upright strokes.
bool NaturalStrokes(const CShortRect& a, const CShortRect& b, int h, int u) {
    const auto inside = [&b](int y) { return y >= b.top && y <= b.bottom; };
    const int thin = 2 * ((u + 1) / 2 + u);
    const int gap = a.bottom - b.top;
    return (inside(a.top) || inside(a.bottom)) && a.right - a.left < h / 2 && b.left - a.right < h / 4 &&
           a.right - a.left <= thin && b.right - b.left <= thin && gap > h / 4 && gap < h / 2 + h / 16 &&
           b.top - a.top >= u && b.bottom - a.bottom >= u;
}

int ExpectedCentre(int position, const StaffLines& l) {
    const int s = 136 - position;
    const int i = std::clamp(s, 0, 8) / 2;
    if (i > 0) return l.y[i] + (l.y[i] - l.y[i - 1]) * (s - 2 * i) / 2;
    return l.y[0] + (l.y[1] - l.y[0]) * s / 2;
}

// A stroke of the window's columns from `from`: skipped while at most
// `skip`, then lasting while above a threshold that rises to 3/4 of the
// largest count seen.
Stroke FollowStroke(const SignatureProfile& p, int from, int skip, int& threshold) {
    Stroke s;
    int i = from;
    while (i < p.Size() && p.At(i) <= skip) ++i;
    s.start = i;
    int largest = 0;
    for (; i < p.Size() && p.At(i) > threshold; ++i) {
        largest = std::max(largest, p.At(i));
        threshold = std::max(threshold, 3 * largest / 4);
    }
    s.end = i;
    return s;
}

int LargestColumn(const AnalysisPage& runs, int left, int right, int top, int bottom, std::span<std::int16_t> buffer) {
    if (right <= left || bottom <= top) return 0;
    CShortRect box{};
    box.Set(left, top, right, bottom);
    return ColumnProfileOf(runs, box, buffer).max;
}

struct StrokeEnds {
    int top = 0, bottom = 0;  // bottom: the row after the stroke
};

// The rows of an upright stroke in columns [left, right) through `row`,
// followed up and down as far as its window of columns, shifted by a column
// where the stroke leans, holds black. A row black across the window and
// both sides (a staff line, a crossbar) keeps the window where it is.
StrokeEnds TracedStroke(const AnalysisPage& runs, int left, int right, int row, int top, int bottom,
                        std::span<std::int16_t> buffer) {
    StrokeEnds ends{row, row};
    const int width = right - left;
    if (width <= 0 || row < top || row >= bottom) return ends;
    const auto follow = [&](int step) {
        int from = left, r = row;
        for (; r >= top && r < bottom; r += step) {
            CShortRect line{};
            line.Set(from - 1, r, from + width + 1, r + 1);
            const SignatureProfile p = ColumnProfileOf(runs, line, buffer);
            const auto black = [&p, width](int shift) {
                int n = 0;
                for (int i = 0; i < width; ++i) n += p.At(1 + shift + i);
                return n;
            };
            int shift = 0, most = black(0);
            for (const int d : {-1, 1}) {
                if (black(d) > most) {
                    most = black(d);
                    shift = d;
                }
            }
            if (most == 0) break;
            from += shift;
        }
        return r;
    };
    ends.top = follow(-1) + 1;
    ends.bottom = follow(1);
    return ends;
}

// The first column right of x, within half the staff, that holds more
// than a quarter of the staff's height in the rows of a natural at
// `position`; x when there is none.
int FirstStrokeAfter(const AnalysisPage& runs, int x, int position, const StaffLines& l,
                     std::span<std::int16_t> buffer) {
    const int h = l.Height();
    const int yc = ExpectedCentre(position, l);
    const int reach = h / 2 - (h + 8) / 16;
    CShortRect window{};
    window.Set(x + 1, yc - reach, x + 1 + h / 2, yc + reach);
    const SignatureProfile p = ColumnProfileOf(runs, window, ProfileQuarter(buffer, 0));
    for (int i = 0; i < p.Size(); ++i)
        if (p.At(i) > h / 4) return window.left + i;
    return x;
}

// A later natural at `position` right of the naturals' box.
bool NaturalAt(const AnalysisPage& runs, int position, CShortRect& naturals, const StaffLines& l, int u, int stroke,
               std::span<std::int16_t> buffer) {
    const int h = l.Height();
    const int yc = ExpectedCentre(position, l);
    const int reach = h / 2 - (h + 8) / 16;
    CShortRect window{};
    window.Set(naturals.right + 1, yc - reach, naturals.right + 1 + h / 2, yc + reach);
    const SignatureProfile p = ColumnProfileOf(runs, window, ProfileQuarter(buffer, 0));
    int t = h / 4;
    Stroke first = FollowStroke(p, 0, h / 4, t);
    const int secondThreshold = std::max(t - (t + 4) / 8, h / 4);
    t = secondThreshold;
    Stroke second = FollowStroke(p, first.end + u / 2, t, t);
    if (first.Empty() || second.Empty()) return false;
    const int mid = (window.top + window.bottom) / 2, x = window.left;
    const auto q = ProfileQuarter(buffer, 1);
    first.top = mid - LargestColumn(runs, x + first.start, x + first.end, window.top, mid, q);
    first.bottom = first.top + LargestColumn(runs, x + first.start, x + first.end, first.top, window.bottom, q);
    const auto measured = [&](Stroke s) {
        s.bottom = mid + LargestColumn(runs, x + s.start, x + s.end, mid, window.bottom, q);
        s.top = s.bottom - LargestColumn(runs, x + s.start, x + s.end, window.top, s.bottom, q);
        return s;
    };
    const auto pairs = [&](const Stroke& s, int threshold) {
        const int upper = s.top - first.top, lower = s.bottom - first.bottom;
        return x + first.start - naturals.right < h / 2 && s.start - first.end < h / 4 &&
               first.end - first.start < threshold && s.end - s.start < threshold && first.bottom - s.top > h / 4 &&
               first.bottom - s.top < stroke / 2 + h / 2 && upper >= u && lower >= u && upper + lower > 2 * u;
    };
    second = measured(second);
    bool natural = pairs(second, t);
    // At 200 dpi, and more on a copy turned and turned back, the crossbars
    // between the strokes can count as a short stroke of their own: the
    // second stroke is then the one after it.
    // On a copy turned and turned back a stroke leans across its columns,
    // so no one column holds all of it, and the staff lines and the next
    // natural's crossbar add to the counts of its columns: measure both
    // strokes again by following their rows.
    if (!natural) {
        const auto traced = [&](Stroke s) {
            const StrokeEnds ends = TracedStroke(runs, x + s.start, x + s.end, (s.top + s.bottom) / 2, window.top,
                                                 window.bottom, ProfileQuarter(buffer, 2));
            s.top = ends.top;
            s.bottom = ends.bottom;
            return s;
        };
        const Stroke measuredFirst = first;
        first = traced(first);
        const Stroke tracedSecond = traced(second);
        if (pairs(tracedSecond, t)) {
            second = tracedSecond;
            natural = true;
        } else {
            first = measuredFirst;
        }
    }
    // Thickened by the turns, both crossbars can fill the natural's hollow
    // and count as short strokes: the strokes after the second are tried in
    // turn, past short ones (under three quarters of the first), while they
    // start within a quarter of the staff of the first stroke's start
    // (further on, the strokes are the next signs').
    if (!natural) {
        int next = secondThreshold;
        Stroke after = FollowStroke(p, second.end, next, next);
        for (bool further = false; !after.Empty() && (!further || after.start - first.start <= h / 4);
             further = true) {
            const Stroke candidate = measured(after);
            if (pairs(candidate, next)) {
                second = candidate;
                natural = true;
                break;
            }
            if (4 * (candidate.bottom - candidate.top) >= 3 * (first.bottom - first.top)) break;
            next = secondThreshold;
            after = FollowStroke(p, after.end, next, next);
        }
    }
    if (!natural) return false;
    naturals.Set(x + first.start, first.top, x + second.end, second.bottom);
    return true;
}

// The naturals cancelling accidentals k … n-1 of a key whose row is `row`,
// the one of accidental k standing in `box`: the later ones are read right of
// it, the box growing over them. More than half of them must be found, and
// at least `needed`.
template <typename Fail>
int CountLaterNaturals(const AnalysisPage& runs, const KeyPositionRow& row, int n, int k, CShortRect& box,
                       const StaffLines& l, int u, int stroke, std::span<std::int16_t> buffer, Fail fail,
                       int needed = 0) {
    const int naturalsLeft = box.left;
    int found = 1;
    // A natural cancels a note name: an engraver may print it an octave
    // from the key's place for that accidental, as LilyPond prints the
    // alto clef's A sharp on the second line, not above the staff.
    for (int j = k + 1; j < n; ++j) {
        const int position = row[static_cast<std::size_t>(j)];
        const int octave = position - 7 >= 126 ? position - 7 : position + 7;
        found += NaturalAt(runs, position, box, l, u, stroke, buffer) ||
                 (octave <= 138 && NaturalAt(runs, octave, box, l, u, stroke, buffer));
    }
    box.left = static_cast<std::int16_t>(naturalsLeft);
    if (n - k < 2 * found && found >= needed) return n - k;
    return fail();
}

}  // namespace

int FindKeyCancellation(const PageStaveTable& staves, const AnalysisPage& runs, int clef, int key, CShortRect& box,
                        const std::uint16_t* boxList, std::span<std::int16_t> buffer, int kept) {
    const int entryLeft = box.left;
    const auto fail = [&box, entryLeft]() {
        box.left = box.right = static_cast<std::int16_t>((box.left + entryLeft) / 2);
        return 0;
    };
    const int n = key > 0 ? (key & 0xFF) - kept : 0;
    const int sharpsRow = KeySharpsRow(clef);
    if (n <= 0 || kept < 0 || sharpsRow < 0 || !boxList) return fail();
    const int u = SignatureUnit(), start = box.right;
    const StaffLines l = CurrentLinesAt(staves, start);
    const int h = l.Height();

    // The boxes right of the barline that reach the staff's rows: every
    // natural of a key does, while the digits of a tempo mark over the
    // staff are no natural's strokes.
    const int entries = (boxList[0] - 4) / 4;
    const auto nextOnStaff = [&](int i) {
        for (; i < entries; ++i) {
            const CShortRect& b = ListBox(boxList, i);
            if (b.left > start && b.bottom >= l.y[0] - u && b.top <= l.y[4] + u) break;
        }
        return i;
    };
    const int a = nextOnStaff(0);
    // The naturals stand at the positions of the accidentals not kept.
    const KeyPositionRow& keyRow =
        kKeyPositionTable[static_cast<std::size_t>(sharpsRow + ((key & kKeyFlats) ? 1 : 0))];
    KeyPositionRow row{};
    std::copy(keyRow.begin() + kept, keyRow.begin() + kept + n, row.begin());
    const PageStaveEntry* stave = CurrentStaveEntry(staves);
    const int stroke = stave ? stave->m_nPlainColumnBlack : 0;
    CShortRect naturals{};
    // Read from the columns right of x: the first natural, at the position
    // of the key's first accidental (or of accidental `first`). A barline
    // the turns lean a column or two past its edge stands as a stroke on
    // the first column read: the read starts again past it.
    const auto readFrom = [&](int x, int first = 0) {
        naturals.Set(x, l.y[0], x, l.y[4]);
        return NaturalAt(runs, row[static_cast<std::size_t>(first)], naturals, l, u, stroke, buffer);
    };
    const auto readPastBarline = [&](int& from, int first = 0) {
        bool found = readFrom(from, first);
        while (found && naturals.left == from + 1 && from - start < u) found = readFrom(++from, first);
        return found;
    };
    int k = 0;
    if (a == entries) {
        // Behind a system's last barline the measure passes leave no boxes:
        // the courtesy naturals before the next system's key are read from
        // the columns alone, and again from the first stroke when the first
        // natural stands too far from the barline for the first read to
        // take in its right stroke.
        const auto readFirst = [&](int first) {
            int from = start;
            if (readPastBarline(from, first)) return true;
            const int strokeX = FirstStrokeAfter(runs, from, row[static_cast<std::size_t>(first)], l, buffer);
            return strokeX > from + 1 && readFrom(strokeX - 1, first);
        };
        // A courtesy time signature stands there as often: the strokes of
        // its digits are no naturals. A natural's upright stroke, its
        // crossbars hollow, passes for a cut time's (LilyPond's naturals
        // packed before a key of the other kind): a time signature no wider
        // than a quarter of the staff is that stroke, where two naturals or
        // more, each at its accidental's place, are to be read.
        CShortRect time = box;
        time.left = time.right = static_cast<std::int16_t>(start);
        const bool timeRead = RecognizeTimeSignature(staves, runs, time, buffer) != 0;
        const auto timeStroke = [&](int left) {
            return timeRead && time.left < naturals.right && time.right > naturals.left &&
                   (left < 2 || time.right - time.left > h / 4 + u);
        };
        // Without boxes to confirm them, every natural must be read. The
        // first may also stand at the place of a later accidental: LilyPond
        // cancels only those the new key drops, each at its own place, and
        // the ones kept follow as the new key, which must then be read
        // there, just as many of the same kind.
        const auto keptKeyFollows = [&](const CShortRect& group, int count) {
            std::array<CShortRect, 9> record{};
            record[0] = group;
            record[0].right = static_cast<std::int16_t>(record[0].right + u);
            const int kind = key & (kKeySharps | kKeyFlats);
            return RecognizeKeySignature(staves, runs, 2, clef, record.data(), buffer) == (kind | count);
        };
        for (; k < (kept == 0 ? n : 1); ++k) {
            if (!readFirst(k) || timeStroke(n - k)) continue;
            CShortRect group = naturals;
            const int read =
                CountLaterNaturals(runs, row, n, k, group, l, u, stroke, buffer, [] { return 0; }, n - k);
            if (read > 0 && (k == 0 || keptKeyFollows(group, k))) {
                box = group;
                return read;
            }
        }
        return fail();
    }
    const int b = nextOnStaff(a + 1);
    if (b >= entries) return fail();
    const CShortRect& first = ListBox(boxList, a);
    const CShortRect& second = ListBox(boxList, b);
    if (first.left - start > 2 * (l.y[4] - l.y[1])) return fail();
    if (NaturalStrokes(first, second, h, u)) {
        const int c = (first.bottom + second.top) / 2;
        if (l.y[0] - c > h + (h + 4) / 8) return fail();
        const int position = NearestPosition(c, l);
        while (k < n && row[static_cast<std::size_t>(k)] != position) ++k;
        if (position == 0 || k == n) return fail();
        box.Set(first.left, first.top, second.right, second.bottom);
    } else {
        // Naturals packed close together (and to the new key) fall into
        // one box after the first stroke: read the first natural, at the
        // position of the key's first accidental, from the columns. The
        // first box is then that natural's first stroke, not the side of a
        // taller sign (a time signature's digits), or, where two or more
        // naturals touch one another (PMX), the box of them all: it starts
        // at the natural and runs on past it, and every later natural must
        // then be read in it.
        // A scanner's blur moves the natural's measured ends by a row or
        // two more than the stroke's own box.
        const int slack = u + (u + 1) / 2;
        const auto firstStroke = [&] {
            return first.top >= naturals.top - slack && first.bottom <= naturals.bottom + slack;
        };
        const auto wholeGroup = [&] {
            return n >= 2 && std::abs(first.left - naturals.left) <= slack && first.right > naturals.right + h / 4;
        };
        const bool natural = readFrom(first.left - 2);
        if (natural && !firstStroke() && wholeGroup()) {
            CShortRect group = naturals;
            const int count = CountLaterNaturals(runs, row, n, 0, group, l, u, stroke, buffer, [] { return 0; }, n);
            if (count > 0) {
                box = group;
                return count;
            }
        }
        const bool read = natural && firstStroke();
        if (!read) {
            // The first natural may have no box of its own (turned, its
            // strokes join the lines and the next sign): the first box is
            // then a later stroke, or the natural's own right stroke, and
            // the natural is read from the barline.
            int from = start;
            bool found = readPastBarline(from);
            // A natural further from the barline than the window reaches
            // has its right stroke cut off at the window's end, short of the
            // first box when that is the stroke: it is read again from a
            // window that ends a unit past the first box.
            // Read, it ends before the first box or holds it as its own right stroke.
            const auto fits = [&] {
                const bool ownStroke = first.left > naturals.left && first.right <= naturals.right + 1;
                return found && (naturals.right < first.left || ownStroke);
            };
            const int reread = first.right + u - h / 2;
            if (!fits() && reread > from) found = readFrom(reread);
            if (!fits() || first.left - naturals.right > h / 4) return fail();
        }
        box = naturals;
    }
    return CountLaterNaturals(runs, row, n, k, box, l, u, stroke, buffer, fail);
}

}  // namespace lyr
