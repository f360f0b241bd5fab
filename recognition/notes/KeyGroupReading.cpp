#include "recognition/notes/KeyGroupReading.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/KeySignTests.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/ShapeScores.h"
#include "recognition/notes/ClefShapes.h"
#include "recognition/notes/KeySignatureSearch.h"
#include "recognition/notes/SignatureProfiles.h"
#include "recognition/notes/TimeSignatureSearch.h"

namespace lyr {
namespace {

// The ink of columns [left, right) between top and bottom, the staff lines
// left out: a row the lines cross from side to side counts for nothing.
// The mark's body leaves out rows of one or two pixels (a hairline
// stroke's remains), its reach takes them in.
struct Mark {
    bool found = false;
    int top = 0;
    int bottom = 0;
    int reachTop = 0;
    int reachBottom = 0;
    int Middle() const { return (top + bottom) / 2; }
};

Mark MeasureMark(const AnalysisPage& runs, int left, int right, int top, int bottom, std::span<std::int16_t> p) {
    Mark mark;
    const BoxProfile rows = TakeRowProfile(runs, left, top, right, bottom, p);
    const int width = right - left;
    bool reached = false;
    for (int i = 0; i < rows.count; ++i) {
        const int v = ProfileAt(p, i);
        if (v >= width - 1 || v == 0) continue;
        if (!reached) mark.reachTop = top + i;
        reached = true;
        mark.reachBottom = top + i;
        if (v < 3) continue;
        if (!mark.found) mark.top = top + i;
        mark.found = true;
        mark.bottom = top + i;
    }
    return mark;
}

// Where a sign's height is measured: a sharp stands about its position
// (with or without its strokes), a flat's bowl ends a little below its
// position whatever is left of the stem above it.
int MarkHeight(const Mark& mark, bool flats) { return flats ? mark.bottom : mark.Middle(); }

// The y of a staff position on the current stave at column x.
int PositionY(int x, int position) {
    StaveSample lines;
    lines.m_nX = x;
    CurrentStaveLinesAtX(lines);
    return StaffStepY(position, lines);
}

// The ink of the columns right of the clef over what the staff lines
// alone hold (the least any column holds).
struct ColumnInk {
    std::span<const std::int16_t> profile;
    int start = 0;
    int base = 0;
    int operator()(int x) const { return ProfileAt(profile, x - start) - base; }
};

struct GroupReading {
    int count = 0;
    int misfit = 0;  // the sum of the marks' distances from their places
    std::array<CShortRect, 7> boxes{};
};

// The marks `pitch4` quarter pixels apart from the first one's left edge that stand where the
// row's accidentals do, one after another: the first near its own place,
// each later one as far above or below the first as its position is.
GroupReading ReadAtPitch(const PageStaveTable& staves, const AnalysisPage& runs, const ColumnInk& ink, int first,
                         int width, int pitch4, int row, int top, int bottom, std::span<std::int16_t> p) {
    const KeyPositionRow& positions = kKeyPositionTable[static_cast<std::size_t>(row)];
    const bool flats = row % 2 == 1;
    const bool octaves = row >= 2 && row <= 7;  // the C-clef rows
    const int h = CurrentStaffHeight(staves), s = h / 4;
    GroupReading reading;
    int firstHeight = 0, firstY = 0, firstBody = 0;
    for (int k = 0; k < 7; ++k) {
        const int left = first + k * pitch4 / 4, right = left + width;
        if (right >= SignaturePageWidth()) break;
        // Each sign starts where the pitch puts it: a digit or a head
        // further on leaves the slot's first columns blank.
        bool starts = false;
        for (int x = left - 1; x <= left + width / 4; ++x) starts = starts || ink(x) >= 2;
        if (!starts) break;
        const Mark mark = MeasureMark(runs, left, right, top, bottom, p);
        // A time signature's digits, or a note's stem beside its head,
        // stand taller than any accidental; a sharp's crossbars and a
        // flat's bowl stand most of a space tall, a speck or a tie's end
        // less. A bowl's thin top rows count for nothing: at 200 dpi what
        // is left of it may stand only three quarters of a space.
        const int body = mark.bottom - mark.top;
        const int least = flats ? s / 2 + s / 4 : s - s / 4;
        if (!mark.found || body < least || body > 3 * s || mark.reachBottom - mark.reachTop > 3 * s + s / 2)
            break;
        // The key's signs are one glyph: a mark twice as tall as the first
        // is a sign with something else in its slot.
        if (k == 0) firstBody = body;
        if (body >= 2 * firstBody || 2 * body <= firstBody) break;
        const int at = MarkHeight(mark, flats);
        const auto misfitAt = [&](int position) {
            const int y = PositionY((left + right) / 2, position);
            if (k > 0) return std::abs((at - firstHeight) - (y - firstY));
            return flats ? std::abs(at - (y + s / 2)) : std::abs(at - y);
        };
        // In a C clef a sign may stand an octave from its row's place.
        int position = positions[static_cast<std::size_t>(k)];
        int misfit = misfitAt(position);
        const int octave = octaves ? KeyOctavePosition(position) : 0;
        if (const int other = octave != 0 ? misfitAt(octave) : misfit; other < misfit) {
            position = octave;
            misfit = other;
        }
        if (misfit > (k == 0 ? s / 2 : s / 4 + 1)) break;
        if (k == 0) {
            firstHeight = at;
            firstY = PositionY((left + right) / 2, position);
        }
        const CShortRect box{static_cast<std::int16_t>(left), static_cast<std::int16_t>(mark.top),
                             static_cast<std::int16_t>(right), static_cast<std::int16_t>(mark.bottom)};
        reading.boxes[static_cast<std::size_t>(k)] = box;
        reading.misfit += misfit;
        reading.count = k + 1;
    }
    return reading;
}

struct KindReadings {
    std::array<GroupReading, 2> best{};  // the sharps', the flats'
    ColumnInk ink;
};

// The longest reading of each kind of the marks right of `start`, the
// closer fit of two as long.
bool ReadBothKinds(const PageStaveTable& staves, const AnalysisPage& runs, int start, int row,
                   std::span<std::int16_t> buffer, KindReadings& out) {
    const int h = CurrentStaffHeight(staves), s = h / 4;
    if (s < 4 || row < 0) return false;
    StaveSample lines;
    lines.m_nX = start;
    if (CurrentStaveLinesAtX(lines) == 0) return false;
    const int top = std::max(0, lines.m_aY[0] - 2 * s - 2);
    const int bottom = std::min<int>(lines.m_aY[4] + 2 * s + 2, runs.rowRuns.m_page.height);
    const std::span<std::int16_t> p = ProfileQuarter(buffer, 0);

    // The columns' ink over what the staff lines alone hold.
    const int end = std::min(start + 10 * s, SignaturePageWidth());
    const BoxProfile columns = TakeColumnProfile(runs, start - 1, top, end, bottom, p);
    if (columns.count < 4 * s) return false;
    const ColumnInk ink{p.first(static_cast<std::size_t>(columns.count)), start - 1, columns.min};
    // The clef's last columns may reach past its box. A line of two rows
    // over the signs (a measure number's frame) leaves no column blank
    // between the clef and the first sign: the gap holds at most that.
    int first = start;
    while (first < end && ink(first) >= 3) ++first;
    while (first < start + 2 * s && ink(first) < 3) ++first;
    // Signs packed against the clef (MusiXTeX's at 200 dpi) may start at
    // its box's edge, the column before it blank, with no blank column
    // after the first sign: those columns are the first sign's, not the
    // clef's, and the key is read from there too.
    const bool signAtEdge = ink(start - 1) < 3 && ink(start) >= 3;
    const std::array<int, 2> firsts{signAtEdge ? start : end, first < start + 2 * s ? first : end};
    const std::span<std::int16_t> rest = buffer.subspan(buffer.size() / 4);
    std::array<GroupReading, 2>& best = out.best;
    out.ink = ink;
    bool read = false;
    for (const int from : firsts) {
        int width = 0;
        while (from + width < end && width < s && ink(from + width) >= 2) ++width;
        if (from >= end || width < s / 2) continue;
        read = true;
        for (int kind = 0; kind < 2; ++kind) {
            // Pitches in quarters of a pixel: seven signs drift no further
            // than a pixel and a half from where they stand.
            for (int pitch4 = 3 * s; pitch4 <= 6 * s; ++pitch4) {
                const GroupReading reading = ReadAtPitch(staves, runs, ink, from, std::min(width, 3 * pitch4 / 16),
                                                         pitch4, row + kind, top, bottom, rest);
                GroupReading& kept = best[static_cast<std::size_t>(kind)];
                if (reading.count > kept.count || (reading.count == kept.count && reading.misfit < kept.misfit))
                    kept = reading;
            }
        }
    }
    return read;
}

// The boxes of the chosen kind's reading into `found`, its key answered.
int TakeReading(KindReadings& readings, int kind, int s, CShortRect* found) {
    GroupReading& chosen = readings.best[static_cast<std::size_t>(kind)];
    const ColumnInk& ink = readings.ink;
    // The slots are narrower than the signs: the last sign's box reaches
    // to the end of its ink, where the music after the key starts.
    CShortRect& last = chosen.boxes[static_cast<std::size_t>(chosen.count - 1)];
    while (last.right < last.left + s + s / 2 && ink(last.right) >= 2) ++last.right;
    std::copy_n(chosen.boxes.begin(), chosen.count, found);
    return chosen.count | (kind == 1 ? kKeyFlats : kKeySharps);
}

}  // namespace

int ReadKeyAsGroup(const PageStaveTable& staves, const AnalysisPage& runs, int start, int row, CShortRect* found,
                   std::span<std::int16_t> buffer) {
    KindReadings readings;
    if (!ReadBothKinds(staves, runs, start, row, buffer, readings)) return 0;
    const int ns = readings.best[0].count, nf = readings.best[1].count;
    if (std::max(ns, nf) < 2 || ns == nf) return 0;
    return TakeReading(readings, nf > ns ? 1 : 0, CurrentStaffHeight(staves) / 4, found);
}

int ReadLoneKeySign(const PageStaveTable& staves, const AnalysisPage& runs, int start, int row, CShortRect* found,
                    std::span<std::int16_t> buffer) {
    KindReadings readings;
    if (!ReadBothKinds(staves, runs, start, row, buffer, readings)) return 0;
    const int ns = readings.best[0].count, nf = readings.best[1].count;
    if (std::max(ns, nf) != 1 || std::min(ns, nf) != 0) return 0;
    const int key = TakeReading(readings, nf > ns ? 1 : 0, CurrentStaffHeight(staves) / 4, found);
    // A common-time C holds a bowl where the first flat's stands.
    return TimeSignatureHere(staves, runs, found[0], buffer) ? 0 : key;
}

}  // namespace lyr
