/*
 * Turns curve ends seen in the page's row image into ties in the score. FindChordTieStubs walks
 * the staff stream, gives each chord with notes a slot in a ChordTieTable, and searches the image
 * at both edges of a chord's zone. TraceTieStub reduces a curve to a step code with flags, which
 * AttachTieStub merges into a note's word. PairTieStubs must then settle the flags before
 * WriteTieStarts walks the stream again and links the notes. Slots are matched to chords only by
 * counting, so both walks have to count chords in the same way.
 */
#include "recognition/notes/ChordZoneTies.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RunQueries.h"
#include "store/hooks/ScoreApiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

// Pixels off the page read as white, so callers may probe past its edges. The range test also
// comes before the narrowing to 16 bits. A zero result from GetRowRun is what counts as black.
bool BlackAt(const RlePageImage& rows, int x, int y) {
    const PageHeader& page = AnalysisPageHeader();
    if (x < 0 || y < 0 || x >= page.width || y >= page.height) return false;
    std::int16_t start = static_cast<std::int16_t>(x), end = 0;
    return GetRowRun(rows, start, end, static_cast<std::int16_t>(y)) == 0;
}

// The stave is not a parameter: the line positions come from whichever stave CurrentStaveLinesAtX
// regards as current, sampled at column x.
StaveSample TieLinesAt(int x) {
    StaveSample lines;
    lines.m_nX = x;
    CurrentStaveLinesAtX(lines);
    return lines;
}

// The staff's units from the height of its staff box.
struct TieUnits {
    int a = 0;  // about a twenty-first of the staff box
    int s = 0;  // line distance
    int m = 0;  // half a head width
};
// Integer arithmetic throughout. A box height of 84 gives a = 378 / 84 = 4, s = 80 / 4 = 20, a
// head width w = 530 / 20 = 26 and m = 13. A very small box can give s = 0, which
// FindChordTieStubs rejects.
TieUnits UnitsOf(int h) {
    TieUnits u;
    u.a = (4 * h + 42) / 84;
    u.s = (h - u.a) / 4;
    const int w = (26 * u.s + 10) / 20;
    u.m = w / 2;
    return u;
}

// Chord 3 starts at word 24. The index is not checked here; the loops that call this stay below
// kTieChordSlots.
std::uint16_t* ChordWords(ChordTieTable& table, int chord) {
    return table.data() + static_cast<std::size_t>(chord) * kTieNotesPerChord;
}
const std::uint16_t* ChordWords(const ChordTieTable& table, int chord) {
    return table.data() + static_cast<std::size_t>(chord) * kTieNotesPerChord;
}

// Word 0 is both the end index and the place of the next box. With 500 words it runs from 4 to
// 500, which leaves room for 124 boxes; a box beyond that is dropped silently, though its tie
// stays in the score.
void AppendTieBox(TieBoxList& ties, const CShortRect& box) {
    if (!ties.words || ties.words[0] + 4 > ties.capacity) return;
    std::uint16_t* at = ties.words + ties.words[0];
    at[0] = static_cast<std::uint16_t>(box.left);
    at[1] = static_cast<std::uint16_t>(box.top);
    at[2] = static_cast<std::uint16_t>(box.right);
    at[3] = static_cast<std::uint16_t>(box.bottom);
    ties.words[0] = static_cast<std::uint16_t>(ties.words[0] + 4);
}

// Calls `note(offset)` for the notes of the chord at `chord` (at most 8),
// `stem(offset)` for each of its stems, in stream order.
template <typename StemFn, typename NoteFn>
void ForChordNotes(const StaffStreamView& view, int chord, StemFn stem, NoteFn note) {
    // The walk is bounded by the chord element's length and starts after the chord record itself.
    // The note index runs on across the stems, so it is the note's word index in the chord's slot.
    // Notes past the eighth are skipped, while later stems are still reported.
    const int end = chord + view.ElementLengthAt(chord);
    int notes = 0;
    for (int at = view.NextRecord(chord); at >= 0 && at < end; at = view.NextRecord(at)) {
        const int type = view.TypeAt(at);
        if (type == kTypeStem) stem(at);
        else if (type == kTypeNote && notes < kTieNotesPerChord) note(at, notes++);
    }
}

}  // namespace

// The result is one above the staff step, to compare directly with the note words. With the top
// line at 100 and the bottom line at 180 an eighth is 10: y 100 gives 137, y 120 gives 135 and y
// 180 gives 129. Lines less than 8 rows apart in total give 0, which avoids a division by zero.
int StaffStepCodeAt(int x, int y) {
    const StaveSample lines = TieLinesAt(x);
    const int eighth = (lines.m_aY[4] - lines.m_aY[0]) / 8;
    if (eighth == 0) return 0;
    return 137 - (y - lines.m_aY[0]) / eighth;
}

// The zone's top row is included and its bottom row is not. A white start gives 0, which
// IsStaffLineAt relies on when it is asked about a white pixel.
int VerticalBlackExtent(const RlePageImage& rows, const CShortRect& zone, int x, int y) {
    if (!BlackAt(rows, x, y)) return 0;
    int up = y, down = y;
    while (up - 1 >= zone.top && BlackAt(rows, x, up - 1)) --up;
    while (down + 1 < zone.bottom && BlackAt(rows, x, down + 1)) ++down;
    return down - up + 1;
}

int BlackLengthBelow(const RlePageImage& rows, const CShortRect& zone, int x, int y) {
    int n = 0;
    while (y + n < zone.bottom && BlackAt(rows, x, y + n)) ++n;
    return n;
}

bool IsStaffLineAt(const RlePageImage& rows, const CShortRect& zone, int x, int y, int n) {
    const StaveSample lines = TieLinesAt(x);
    int line = -1;
    // The window is lopsided, n rows above the line's y and 2n below, because that y is treated as
    // the top of a line n rows thick.
    for (int i = 0; i < 5 && line < 0; ++i)
        if (y >= lines.m_aY[i] - n && y <= lines.m_aY[i] + 2 * n) line = lines.m_aY[i];
    if (line < 0) return false;
    // Black taller than n + 2 is more than a line alone, such as a curve fused with it. Only the
    // row at the line's own y then counts as line, so a trace along the rest of the blob can go
    // on.
    if (VerticalBlackExtent(rows, zone, x, y) > n + 2) return BlackAt(rows, x, y) ? y == line : y >= line;
    // The first two black runs around the line: the one nearer it is the line.
    struct Run {
        int first = 0;
        int last = 0;
    };
    Run runs[2];
    int found = 0;
    const int from = std::max<int>(zone.top, line - n), to = std::min<int>(line + 2 * n, zone.bottom);
    for (int r = from; r <= to && found < 2; ++r) {
        if (!BlackAt(rows, x, r)) continue;
        runs[found].first = r;
        while (r + 1 <= to && BlackAt(rows, x, r + 1)) ++r;
        runs[found++].last = r;
    }
    // With a single run there is no rival curve near the line, so whatever lies at y is put down
    // to the line.
    if (found < 2) return true;
    const auto distance = [&](const Run& run) {
        return line < run.first ? run.first - line : line > run.last ? line - run.last : 0;
    };
    const auto thicknessOff = [&](const Run& run) { return std::abs(run.last - run.first + 1 - n); };
    const int d0 = distance(runs[0]), d1 = distance(runs[1]);
    // The nearer run wins, then the one whose thickness is closer to n, then the upper one. For a
    // line at 100 and n = 4, runs 97-98 and 101-104 lie 2 and 1 rows away, so the second is the
    // line: y 101 is true and y 97 is false.
    const Run& winner = d0 < d1 ? runs[0] : d1 < d0 ? runs[1] : thicknessOff(runs[0]) <= thicknessOff(runs[1]) ? runs[0] : runs[1];
    return y == winner.first;
}

// Walks one column at a time and moves at most one row per column. It ends where the curve stops
// or meets a staff line; reaching the opposite edge, or the zone's top or bottom, means the curve
// belongs to no head here and gives 0.
int TraceTieStub(const RlePageImage& rows, const CShortRect& zone, int y, int side, int sense, int n) {
    const int y0 = y;
    int x = side > 0 ? zone.left : zone.right;
    while (true) {
        const int next = x + side;
        if (side > 0 ? next >= zone.right : next <= zone.left) return 0;
        // The order of the three probes keeps the trace on one edge of the curve: the row outward
        // of that edge is tried first, then the same row, then the row inward.
        if (BlackAt(rows, next, y - sense)) y -= sense;
        else if (BlackAt(rows, next, y)) {
        } else if (BlackAt(rows, next, y + sense)) y += sense;
        else break;
        x = next;
        if (y <= zone.top || y >= zone.bottom) return 0;
        if (IsStaffLineAt(rows, zone, x, y, n)) break;
    }
    const int code = StaffStepCodeAt(x, y) & 0xFF;
    // The left edge yields an arriving tie, the right edge a leaving one. A trace that ends level
    // with its start counts as ended low. With lines from 100 to 180, a curve traced from the
    // right edge at y 126 up to y 120 gives 135 with kTieAttached and kTieLeaves, or 0x1187.
    return code | (y < y0 ? kTieAttached : kTieAttached | kTieEndedLow) | (side > 0 ? kTieArrives : kTieLeaves);
}

// There is no limit on the distance, so a stub always lands on some note if the chord has one. On
// equal distance the later note wins: code 135 against notes 133 and 137 goes to the second. Flags
// accumulate, so one note can both receive and send a tie.
void AttachTieStub(std::uint16_t* words, int code) {
    int best = -1, bestDistance = 0;
    for (int i = 0; i < kTieNotesPerChord && words[i] != 0; ++i) {
        const int distance = std::abs((words[i] & 0xFF) - (code & 0xFF));
        if (best < 0 || distance <= bestDistance) best = i, bestDistance = distance;
    }
    if (best >= 0) words[best] = static_cast<std::uint16_t>(words[best] | (code & 0xFF00));
}

void FindTieStubsAtChord(const RlePageImage& rows, std::uint16_t* words, const CShortRect& zone) {
    for (const int side : {1, -1}) {
        const int x = side > 0 ? zone.left : zone.right;
        const StaveSample lines = TieLinesAt(x);
        const int d = lines.m_aY[1] - lines.m_aY[0];
        // Both are rounded fractions of the line distance d: n, a fifth, is the expected line
        // thickness and t is two fifths. For d = 20 they are 4 and 8, so black runs of 12 rows or
        // more are too thick to be a curve end.
        const int n = (4 * d + 10) / 20, t = (8 * d + 10) / 20;
        // Tells which edge of the next black run is free. After white it is the upper edge, traced
        // from the run's first row; straight after a staff line the upper edge is hidden, so the
        // lower one is traced from the last row.
        int sense = -1;
        for (int y = zone.top; y < zone.bottom;) {
            if (!BlackAt(rows, x, y)) {
                sense = 1;
                ++y;
                continue;
            }
            const int h = BlackLengthBelow(rows, zone, x, y);
            if (h >= n + t || y <= zone.top || y + h >= zone.bottom) {
                y += h;
                continue;
            }
            if (IsStaffLineAt(rows, zone, x, y, n)) {
                // Steps over the line's thickness only, not the whole run. In a run of 10 rows
                // with n = 4, the 4 rows left after the line are examined again as a possible
                // curve.
                y += std::min(h, n + 2);
                sense = -1;
                continue;
            }
            const int code = TraceTieStub(rows, zone, sense > 0 ? y : y + h - 1, side, sense, n);
            if (code != 0) AttachTieStub(words, code);
            y += h;
        }
    }
}

// Runs from left to right, since a chord's words depend on the kTiePaired bits set by earlier
// chords. A leaving note keeps kTieLeaves only if it is paired or marked kTieToNextSystem.
void PairTieStubs(ChordTieTable& table) {
    // A window of 2 reaches just the next chord. Once a comparison gets to a second note in some
    // chord it becomes 5, reaching four chords ahead, and it stays so for the rest of the table.
    int window = 2;
    for (int chord = 0; chord < kTieChordSlots && ChordWords(table, chord)[0] != 0; ++chord) {
        std::uint16_t* words = ChordWords(table, chord);
        for (int i = 0; i < kTieNotesPerChord && words[i] != 0; ++i) {
            if (!(words[i] & kTieLeaves)) continue;
            // An arrival that no earlier chord has claimed is dropped from a note that also has a
            // leaving stub.
            if (!(words[i] & kTiePaired)) words[i] = static_cast<std::uint16_t>(words[i] & ~kTieArrives);
            bool paired = false, decided = false;
            for (int next = chord + 1; next < std::min(chord + window, kTieChordSlots) && !decided; ++next) {
                std::uint16_t* other = ChordWords(table, next);
                if (other[0] == 0) break;
                for (int k = 0; k < kTieNotesPerChord && other[k] != 0 && !decided; ++k) {
                    if (k > 0) window = 5;
                    if ((other[k] & 0xFF) != (words[i] & 0xFF)) continue;
                    // The first later note of the same step settles the matter even when no tie
                    // arrives at it, so a tie never skips over a repetition of its own note.
                    decided = true;
                    if (other[k] & kTieArrives) {
                        paired = true;
                        other[k] = static_cast<std::uint16_t>(other[k] | kTiePaired);
                        words[i] = static_cast<std::uint16_t>(words[i] | kTiePaired);
                    }
                }
            }
            if (!paired && !(words[i] & kTieToNextSystem)) words[i] = static_cast<std::uint16_t>(words[i] & ~kTieLeaves);
        }
    }
}

void WriteTieStarts(const ChordTieTable& table, ScoreData data, int row, TieBoxList& ties) {
    const std::span<std::uint8_t> block = EmfCurrentStaffBlock(data, row);
    const std::span<std::uint8_t> rect = EmfStaffRect(data, row);
    if (block.empty() || rect.size() < 8) return;
    const CShortRect origin = ReadRect16(rect, 0);
    // The notes to tie, gathered first: tying changes the stream.
    std::vector<std::pair<int, int>> starts;  // note offset, direction
    {
        const StaffStreamView view(block);
        int chord = 0;
        for (int at = 0; at >= 0 && chord < kTieChordSlots; at = view.NextElement(at)) {
            if (view.TypeAt(at) != kTypeVrte) continue;
            const std::uint16_t* words = ChordWords(table, chord);
            bool any = false;
            ForChordNotes(view, at, [](int) {}, [&](int note, int i) {
                any = true;
                if (words[i] & kTieLeaves) starts.emplace_back(note, (words[i] & kTieEndedLow) ? -1 : 1);
            });
            // Chords without notes take no slot, just as in FindChordTieStubs; counting them here
            // would shift the flags onto the wrong chords.
            if (any) ++chord;
        }
    }
    // Later notes first, so that the records a tie inserts leave the earlier offsets alone.
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        const int saved = EmfCurRecordOffset(data, row);
        int out[3] = {-1, -1, -1};
        ScoreApiCalls().LinkStems(data, it->first, -1, it->second, out);
        EmfSeekRecordAtOffset(data, row, saved);
        if (out[0] < 0) continue;
        // The view is rebuilt after each link because the stream has changed. The box read from it
        // is relative to the staff, hence the shift by the staff rectangle's corner.
        const StaffStreamView after(EmfCurrentStaffBlock(data, row));
        CShortRect box = after.BoxAt(out[0]);
        box.Offset(origin.left, origin.top);
        AppendTieBox(ties, box);
    }
}

// Nothing is written to the stream until every chord has been examined, so one view serves the
// whole loop. Every chord with notes takes a slot, even if its zone is not searched.
void FindChordTieStubs(const RlePageImage& rows, const CShortRect& zone, ScoreData data, int row, TieBoxList& ties) {
    const std::span<std::uint8_t> block = EmfCurrentStaffBlock(data, row);
    const std::span<std::uint8_t> rect = EmfStaffRect(data, row);
    if (block.empty() || rect.size() < 8) return;
    const CShortRect origin = ReadRect16(rect, 0);
    const StaffStreamView view(block);
    const CShortRect staffBox = view.BoxAt(0);
    const TieUnits u = UnitsOf(staffBox.bottom - staffBox.top);
    if (u.s <= 0) return;
    ChordTieTable table{};
    int prevRight = 0, chord = 0;
    for (int at = 0; at >= 0 && chord < kTieChordSlots; at = view.NextElement(at)) {
        if (view.TypeAt(at) != kTypeVrte) continue;
        int following = view.NextElement(at);
        while (following >= 0 && view.TypeAt(following) != kTypeVrte && view.TypeAt(following) != kTypeSend)
            following = view.NextElement(following);
        // Decides whether an unpaired leaving tie may stand: there is no later chord before the
        // end record for it to arrive at.
        const bool last = following < 0 || view.TypeAt(following) == kTypeSend;
        std::uint16_t* words = ChordWords(table, chord);
        int left = 1 << 20, right = -(1 << 20), top = 1 << 20, bottom = -(1 << 20), dots = 0, notes = 0;
        int lineOne = 0, stemDots = 0, stemNotes = 0;
        ForChordNotes(
            view, at,
            [&](int stem) {
                const CShortRect box = view.BoxAt(stem);
                // The top line is sampled at the middle of the stem's box, so the notes that
                // follow this stem are placed correctly on a sloping staff.
                lineOne = TieLinesAt(origin.left + (box.left + box.right) / 2).m_aY[0];
                left = std::min(left, origin.left + box.left);
                right = std::max(right, origin.left + box.right);
                // The dots of a stem are taken over only once it has had notes, so the chord ends
                // up with the count of its last stem that carries any. The test after the walk
                // does the same for the final stem.
                if (stemNotes > 0) dots = stemDots;
                stemDots = GetField(view.Stream().subspan(static_cast<std::size_t>(stem)), rec::stem::kDots) & 0x0F;
                stemNotes = 0;
            },
            [&](int note, int i) {
                const int step = GetField(view.Stream().subspan(static_cast<std::size_t>(note)), rec::note::kStep);
                // Each step is half a line distance: step 132 with s = 20 lies 40 rows below the
                // top line.
                const int c = lineOne + (136 - step) * u.s / 2;
                top = std::min(top, c - u.s);
                bottom = std::max(bottom, c + u.s);
                // Adding 1 matches the code StaffStepCodeAt returns, so stubs and notes compare
                // directly.
                words[i] = static_cast<std::uint16_t>((step + 1) & 0xFF);
                ++notes, ++stemNotes;
            });
        if (stemNotes > 0) dots = stemDots;
        if (notes > 0) {
            const int extra = dots > 0 ? u.m : 0;
            const int half = u.s + u.s / 2;
            CShortRect chordZone{};
            // With s = 20 and m = 13, a chord spanning 200 to 226 without dots gets a zone from
            // 187 to 252, unless clipped. Dots push the right edge out by another m, so that it
            // lies beyond them.
            chordZone.Set(std::max(left - u.m, prevRight), std::max<int>(top - half, zone.top),
                          std::min<int>(right + 2 * u.m + extra, zone.right), std::min<int>(bottom + half, zone.bottom));
            const int oldPrev = prevRight;
            prevRight = right + u.m + extra;
            // Uses the reach of what came before, saved ahead of the update. A chord that starts
            // at or inside that reach is not searched, as its left edge would cut through the
            // neighbour's ink.
            if (oldPrev < left && chordZone.right > chordZone.left && chordZone.bottom > chordZone.top)
                FindTieStubsAtChord(rows, words, chordZone);
            if (last)
                for (int i = 0; i < kTieNotesPerChord && words[i] != 0; ++i)
                    if (words[i] & kTieLeaves) words[i] = static_cast<std::uint16_t>(words[i] | kTieToNextSystem);
            ++chord;
        }
        // Applies to chords without notes as well, so the next zone still starts clear of them.
        prevRight = std::max(prevRight, origin.left + view.BoxAt(at).right + u.a);
    }
    PairTieStubs(table);
    WriteTieStarts(table, data, row, ties);
    // The links may have moved the end record, so its offset is read from a fresh view.
    const StaffStreamView end(EmfCurrentStaffBlock(data, row));
    EmfSeekRecordAtOffset(data, row, end.SendOffset());
}

int RunChordZoneTiePass(const RlePageImage& image, const RECT& area, ChordZoneTieScan& scan, ScoreData data,
                        PageStaveTable& staves, int row, const PageStaveEntry& stave) {
    CShortRect zone{};
    zone.Set(std::max(area.left, 0), std::max(area.top, 0), std::max(area.right, 0), std::max(area.bottom, 0));
    if (zone.right <= zone.left || zone.bottom <= zone.top) return -1;
    std::array<std::uint16_t, kTieListWords>& list = scan.lists[static_cast<std::size_t>(staves.m_nCurrent & 1)];
    // Resets the list to empty; the list picked by the other parity of the current index keeps its
    // boxes.
    list[0] = 4;
    TieBoxList ties{list.data(), kTieListWords};
    FindChordTieStubs(image, zone, data, row, ties);
    const int width = zone.right - zone.left, height = zone.bottom - zone.top;
    const StaveSample& lines = FirstStaveSample(stave);
    const double h = lines.m_aY[4] - lines.m_aY[0];
    // Amounts to 1.6 * h * h / height: a staff height of 80 in a zone 320 high gives 32, and in
    // one 640 high gives 16. The height cannot be zero here, as empty zones have already returned.
    const int arc = h > 0 ? static_cast<int>(0.4 * h / (height / (4.0 * h))) : 0;
    const RECT region{zone.left, zone.top, zone.right, zone.bottom};
    ScanTiesInRegion(scan.page, image, region, width, height, arc, height, scan.found, scan.excluded, data, staves,
                     row);
    return 0;
}

}  // namespace lyr
