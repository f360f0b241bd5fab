/*
 * Cuts the column profile of a staff stretch into pieces that may hold a clef and scores them,
 * alone and merged with earlier neighbours. ClefPieceBox turns a piece's columns into a page box,
 * the family's matcher trims and scores it, and Keep routes the result by mode: into the scan's
 * best fields at a staff start, through a PendingClef inside a staff. The F scanner follows the
 * profile's rises and falls, while G and C cut it at a threshold through SegmentCandidates. All
 * three overwrite scan.profile, so it has to be retaken before the next one runs.
 */
#include "recognition/notes/ClefScanners.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/localizer/PageStages.h"
#include "recognition/localizer/PageTrace.h"
#include "recognition/localizer/ProfileBands.h"
#include "recognition/notes/ClefMatchers.h"
#include "recognition/notes/ClefShapes.h"
#include "recognition/notes/ShortLists.h"

namespace lyr {
namespace {

// Bit 0x80 marks a clef change inside a staff; the low bits are the staff-start codes, 1 treble
// and 2 bass, which FindClefChanges recovers with a mask of 0x7F.
constexpr int kTrebleChange = 0x81;
constexpr int kBassChange = 0x82;

void Keep(ClefScan& scan, PendingClef& pending, char family, const CShortRect& box, double score, int code) {
    if (score > 0.0) {
        TracedClefScore traced{scan.staff, family, scan.mode == kClefStaffStartMode, {}, score, code};
        box.ToRect(&traced.m_rcBox);
        TraceClefScore(traced);
    }
    if (scan.mode == kClefStaffStartMode) {
        if (score > scan.bestScore) {
            scan.bestScore = score;
            scan.bestBox = box;
            scan.bestCode = code;
        }
    } else if (score > kClefChangeScore) {
        pending.Offer(box, score, code);
    }
}

struct Segment {
    int start = 0, end = 0;
};

// Segments of the profile above t, each a candidate by itself and merged
// with up to `depth` earlier ones; `score` gets every candidate whose length
// lies within [h/4, h], `narrow` every segment shorter than h/4 that no
// merge with an earlier one made long enough.
template <class Score, class Narrow>
void SegmentCandidates(const std::int16_t* profile, int n, int t, int depth, int h, Score score, Narrow narrow) {
    Segment history[3]{};
    int kept = 0;
    for (int column = 0; column < n;) {
        int start = column, end = column, peak = 0;
        if (FindBand(profile, n, t, start, end, peak) < 1) {
            ++column;
            continue;
        }
        const Segment segment{start, end};
        bool scored = false;
        if (end - start >= h / 4 && end - start <= h) {
            score(start, end);
            scored = true;
        }
        // The history runs newest first, so once the span passes h or the gap passes h / 2 the
        // older segments are further off still and the loop can stop. With h = 40, segments [0, 6]
        // and [12, 20] are too short alone (6 and 8 against 10), but merged they span 20 across a
        // gap of 6 and are scored.
        for (int j = 0; j < std::min(kept, depth); ++j) {
            const Segment& earlier = history[j];
            if (end - earlier.start > h || start - earlier.end > h / 2) break;
            if (end - earlier.start >= h / 4) {
                score(earlier.start, end);
                scored = true;
            }
        }
        // A segment is judged as soon as it is found, so one that only a later merge makes long
        // enough still comes through here.
        if (!scored && end - start < h / 4) narrow(start, end);
        for (int j = 2; j > 0; --j) history[j] = history[j - 1];
        history[0] = segment;
        kept = std::min(kept + 1, 3);
        column = end + 1;
    }
}

int StaffHeightOf(const ClefScan& scan) { return scan.search.bottom - scan.search.top; }

}  // namespace

// Profile column 0 is taken to lie at scan.left.left, so that has to equal search.left. With tops
// 100 and 120, n = 200 and s = 50, the box top is 100 + 20 * 50 / 200 = 105. The right edge is e +
// 1 because boxes exclude it.
CShortRect ClefPieceBox(const ClefScan& scan, int s, int e, int slopeLimit) {
    int top = scan.search.top, bottom = scan.search.bottom;
    const int n = scan.search.right - scan.search.left;
    if (std::abs(scan.left.top - scan.right.top) > slopeLimit && n > 0) {
        top = scan.left.top + (scan.right.top - scan.left.top) * s / n;
        bottom = scan.left.bottom + (scan.right.bottom - scan.left.bottom) * s / n;
    }
    CShortRect box{};
    box.Set(scan.left.left + s, top, scan.left.left + e + 1, bottom);
    return box;
}

int CClefCode(const CShortRect& glyph, int staffTop, int staffBottom) {
    const int h = staffBottom - staffTop;
    const int above = glyph.top - staffTop;
    const int below = staffBottom - glyph.bottom;
    // With h = 40 the margins may differ by up to 9 and the glyph still counts as centred. One
    // that sits 10 rows high at both ends gives above = -10 and below = 10, hence 5.
    if (std::abs(above - below) < (h + 2) / 4) return 4;
    return above < below ? 5 : 3;
}

// Only the latest pending box is compared. Nothing is reported on destruction, so a scanner must
// call Flush after its last Offer or the last clef is lost.
void PendingClef::Offer(const CShortRect& box, double score, int code) {
    if (m_bPending && RectsOverlap16(&m_box, &box)) {
        if (score < m_dScore) return;
    } else {
        Flush();
    }
    m_bPending = true;
    m_box = box;
    m_dScore = score;
    m_nCode = code;
}

void PendingClef::Flush() {
    if (!m_bPending) return;
    m_bPending = false;
    // A full list refuses the box; the clef is reported all the same.
    if (m_pBoxList) InsertSortedRect(m_box, m_pBoxList, kStaffBoxListWords);
    LocAddClefResult(m_nStaff, m_box, m_nCode);
    if (m_pScan && (m_pScan->changeCode == 0 || m_box.left >= m_pScan->changeBox.left)) {
        m_pScan->changeBox = m_box;
        m_pScan->changeCode = m_nCode;
    }
}

bool RememberedClefBoxes::Remember(const CShortRect& box) {
    // A box refused here is unknown to Overlaps, so the second pass may score it again.
    if (m_nCount >= kCapacity) return false;
    m_boxes[m_nCount++] = box;
    return true;
}

bool RememberedClefBoxes::Overlaps(const CShortRect& box) const {
    for (int i = 0; i < m_nCount; ++i) {
        if (RectsOverlap16(&m_boxes[i], &box)) return true;
    }
    return false;
}

void ScanBassClefCandidates(ClefScan& scan) {
    const int H = scan.heightOrMinimum;
    const int n = scan.search.right - scan.search.left;
    std::int16_t* v = scan.profile;
    if (n < 4 || !v) return;
    for (int pass = 0; pass < 2; ++pass) {
        // Smoothing runs in place: the left neighbour is already the new value, the right one
        // still the old. The end columns stay as they are.
        for (int i = 1; i <= n - 2; ++i) v[i] = static_cast<std::int16_t>((v[i - 1] + 2 * v[i] + v[i + 1] + 2) / 4);
    }
    int skip = 0;
    if (scan.mode == kClefStaffStartMode) {
        // With both heights at 40, at most 13 leading columns are passed over, and only while they
        // hold 10 pixels or fewer.
        const int most = std::min(n, StaffHeightOf(scan) / 3);
        while (skip < most && v[skip] <= (H + 2) / 4) ++skip;
    }
    PendingClef pending(scan.staff, scan.boxList, &scan);
    auto score = [&](int s, int e) {
        CShortRect box = ClefPieceBox(scan, s, e, H / 8);
        const double value = MatchBassClef(*scan.runs, box, scan.scratch, scan.mode);
        Keep(scan, pending, 'F', box, value, kBassChange);
    };
    // The columns up to `skip` stand in as an earlier piece, so the first real piece is also
    // scored stretched left to column 0 when it begins close enough.
    Segment before{0, skip}, previous{0, skip};
    bool haveBefore = false;
    int from = skip + 2;
    enum Trend { None, Rising, Falling };
    while (from < n) {
        int s = from, flatFrom = -1, flatTop = 0, end = -1;
        Trend trend = None;
        for (int i = from; end < 0; ++i) {
            if (i >= n) {
                end = n - 1;
                break;
            }
            const int a = i >= 2 ? v[i - 2] : v[0];
            // Steps are measured over two and three columns so that a gradual slope still counts;
            // smaller changes are treated as flat.
            const bool rising = v[i] >= a + 3 || (i >= 3 && v[i] >= v[i - 3] + 3);
            const bool falling = v[i] <= a - 3 || (i >= 3 && v[i] <= v[i - 3] - 3);
            int proposed = -1;
            if (rising) {
                if (trend == Falling) proposed = i - 1;
                trend = Rising;
                flatFrom = -1;
            } else if (falling) {
                trend = Falling;
                flatFrom = -1;
            } else if (trend == None) {
                // Before any trend the start moves along with the flat columns. It stays only when
                // the piece joins on to the previous one and the profile is still at least 3 above
                // that one's foot.
                if (!(s <= previous.end + 2 && v[i] >= v[previous.start] + 3)) s = i;
            } else {
                if (flatFrom < 0) {
                    flatFrom = i;
                    flatTop = v[i];
                }
                flatTop = std::max<int>(flatTop, v[i]);
                // The rise is measured to the top of the flat stretch: a
                // wide body's flat top ends in a column or two that
                // already step down before the fall is seen. A piece that
                // goes on from the last one's end (a shallow dip cut the
                // body in two) rises from that one's foot.
                const bool goesOn = haveBefore && s <= previous.end + 2;
                const int foot = goesOn ? std::min<int>(v[s], v[previous.start]) : v[s];
                // A rise of 4 is given up once the flat stretch has run 13 columns on (3 * 4 <
                // 13), being too low for its width.
                if (trend == Rising && i - flatFrom > 2 && 3 * std::abs(flatTop - foot) < i - flatFrom) {
                    trend = None;
                    s = i;
                    flatFrom = -1;
                } else if (trend == Falling && i - flatFrom > 2) {
                    proposed = flatFrom;
                }
            }
            if (proposed >= 0) {
                // With H = 40 a cut must lie at least 4 columns after the start. A nearer one is
                // dropped while s stays, so a rise that follows directly can still belong to the
                // same piece.
                if (proposed < s + H / 8 - 1) {
                    trend = None;
                    flatFrom = -1;
                } else {
                    end = proposed;
                }
            }
        }
        if (end <= s) break;
        const Segment piece{s, end};
        score(piece.start, piece.end);
        // With H = 40, three pieces join across gaps of at most 3 columns and two across a gap of
        // at most 6.
        if (haveBefore && piece.start - previous.end <= (H + 8) / 16 && previous.start - before.end <= (H + 8) / 16) {
            score(before.start, piece.end);
        }
        if (previous.start < piece.start && piece.start - previous.end <= H / 8 + 1) score(previous.start, piece.end);
        before = previous;
        previous = piece;
        haveBefore = true;
        if (end <= from) break;
        from = end;
    }
    pending.Flush();
}

void ScanTrebleClefCandidates(ClefScan& scan) {
    const int h = StaffHeightOf(scan);
    const int n = scan.search.right - scan.search.left;
    if (n < 1 || h <= 0 || !scan.profile) return;
    const int m = scan.heightOrMinimum;
    // The threshold starts near 5/16 of the staff height and is then fitted to m, the profile's
    // minimum. With h = 40 and m = 8 it goes from 13 up to 6 + 8 = 14 and stays under the caps 19
    // and 15. With m = 4 the first cap is 9 and wins.
    int t = (5 * h + 8) / 16 + (h < 30 ? 1 : 0);
    if (m > 2) {
        t = std::max(t, (h + 4) / 7 + m);
        t = std::min(t, (5 * m + 1) / 2 - 1);
        const int d = (h - m) / 6;
        t = std::min(t, m + d + d / 2);
    }
    PendingClef pending(scan.staff, scan.boxList, &scan);
    RememberedClefBoxes remembered;
    bool secondPass = false;
    auto score = [&](int s, int e) {
        CShortRect box = ClefPieceBox(scan, s, e, h / 8);
        // PendingClef compares only with its latest box, so without this list a clef reported in
        // the first pass could be reported again here.
        if (secondPass && scan.mode == kClefInStaffMode && remembered.Overlaps(box)) return;
        const double value = MatchTrebleClef(*scan.runs, box, scan.scratch, scan.mode);
        if (!secondPass && scan.mode == kClefInStaffMode && value > kClefChangeScore) remembered.Remember(box);
        Keep(scan, pending, 'G', box, value, kTrebleChange);
    };
    const auto none = [](int, int) {};
    SegmentCandidates(scan.profile, n, t, 2, h, score, none);

    // With h = 40 the second pass profiles only the 15 rows from row 25 down. scan.search keeps
    // its full height, so the pieces found are still scored as whole staff boxes. For t = 14 and a
    // minimum of 3, t2 is max(4, 5, 4) = 5.
    CShortRect lower = scan.search;
    lower.top = static_cast<std::int16_t>(scan.search.top + (5 * h + 4) / 8);
    int minimum = 0;
    ClefColumnProfile(*scan.runs, lower, std::span<std::int16_t>(scan.profile, static_cast<std::size_t>(n)), &minimum);
    const int t2 = std::max({(t - 1) / 2 - 2, (h + 5) / 10 + 1, minimum + 1});
    secondPass = true;
    SegmentCandidates(scan.profile, n, t2, 2, h, score, none);
    pending.Flush();
}

void ScanCClefCandidates(ClefScan& scan) {
    const int h = StaffHeightOf(scan);
    const int n = scan.search.right - scan.search.left;
    if (n < 1 || h <= 0 || !scan.profile) return;
    // The whole staff's column profile, kept in the matcher buffer's last
    // quarter (the C matcher works in the first three): the curls right of
    // the bars.
    auto whole = ClefScratch(scan.scratch, 3);
    whole = whole.first(std::min<std::size_t>(whole.size(), static_cast<std::size_t>(n)));
    int lines = 0;
    ClefColumnProfile(*scan.runs, scan.search, whole, &lines);
    CShortRect bars = scan.search;
    // With h = 40 this leaves the middle 20 rows, against a threshold of 13.
    bars.top = static_cast<std::int16_t>(bars.top + (h + 2) / 4);
    bars.bottom = static_cast<std::int16_t>(bars.bottom - (h + 2) / 4);
    ClefColumnProfile(*scan.runs, bars, std::span<std::int16_t>(scan.profile, static_cast<std::size_t>(n)));
    PendingClef pending(scan.staff, scan.boxList, &scan);
    auto score = [&](int s, int e) {
        // The matcher trims `box`, so the untrimmed piece is kept to tell where the staff lies at
        // these columns.
        const CShortRect piece = ClefPieceBox(scan, s, e, h / 8);
        CShortRect box = piece;
        const double value = MatchCClef(*scan.runs, box, scan.scratch);
        const int code = CClefCode(box, piece.top, piece.bottom);
        Keep(scan, pending, 'C', box, value, scan.mode == kClefInStaffMode ? 0x80 | code : code);
    };
    // A clef change's bars alone are narrower than the pieces scored, and
    // its curls, thin where the bars are thick, stay under the threshold: a
    // narrow piece is taken on right over the columns holding more than the
    // staff lines, across gaps no wider than the one between the bars.
    const int gapMost = (h + 8) / 16;
    const auto narrow = [&](int s, int e) {
        const int last = std::min<int>(static_cast<int>(whole.size()) - 1, s + h);
        int end = e, gap = 0;
        for (int c = e + 1; c <= last && gap <= gapMost; ++c) {
            // With h = 40, a piece [0, 5] and more ink in columns 8 to 14 become [0, 14]; a fourth
            // thin column in a row ends the search. Trailing thin columns are not counted in
            // `end`.
            if (whole[static_cast<std::size_t>(c)] > lines + 1) {
                end = c;
                gap = 0;
            } else {
                ++gap;
            }
        }
        if (end - s >= h / 4) score(s, end);
    };
    SegmentCandidates(scan.profile, n, (5 * h + 8) / 16, 3, h, score, narrow);
    pending.Flush();
}

}  // namespace lyr
