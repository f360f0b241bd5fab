#include "recognition/analysis/RepeatDots.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/analysis/BarMeasures.h"
#include "recognition/analysis/BarlineBoxes.h"
#include "recognition/analysis/PageStaveTable.h"

namespace lyr {

namespace {

// The columns at offsets [from, to) from the start column, counted outward
// from the barline.
struct Outward {
    int xs = 0;
    int dir = 1;
    int Left(int from, int to) const { return dir > 0 ? xs + from : xs - to + 1; }
    int Right(int from, int to) const { return dir > 0 ? xs + to : xs - from + 1; }
};

// The column where the dot area ends: the band's profile after the bar stops
// falling, falls again, then stops falling once more; the area ends two
// columns before that. `fallback` when the pattern is not found.
int DotAreaEnd(std::span<const std::int16_t> v, const CShortRect& box, int fallback) {
    const int n = box.right - box.left;
    const auto notFalling = [&](int c) {
        return ProfileAt(v, n, c - 1) + ProfileAt(v, n, c) <= 2 * ProfileAt(v, n, c + 1);
    };
    int c = 2;
    bool first = true;
    for (const bool wanted : {true, false, true}) {
        if (!first) ++c;  // the next column after the one found
        first = false;
        while (c + 1 < n && notFalling(c) != wanted) ++c;
        if (c + 1 >= n) return fallback;
    }
    return box.left + c - 2;
}

}  // namespace

int TestRepeatDots(PageStaveTable& table, BarlineSlot& slot, int k, int dir, int mask,
                   std::span<std::int16_t> profile, const AnalysisPage& runs) {
    const PageStaveEntry* stave = CurrentStaveEntry(table);
    if (!stave || k < 1 || k >= slot.Count()) return 0;
    BarlineRecord& bar = slot.Record(k);
    const int u = AnalysisUnit();
    const int T = stave->m_nPlainColumnBlack;
    const int h2 = u < 2 ? 1 : u / 2;
    StaveSample lines{dir > 0 ? bar.m_nRight + h2 : bar.m_nLeft - h2, {}};
    CurrentStaveLinesAtX(lines);
    const int* y = lines.m_aY;
    // The dots are looked for beside all the bar's columns: levelling may
    // have stepped it sideways partway down.
    int barLeft = 0, barRight = 0;
    SteppedBarExtent(bar, y[0], y[4], T, profile, runs, barLeft, barRight);
    const Outward out{dir > 0 ? barRight + h2 : barLeft - h2, dir > 0 ? 1 : -1};

    // The band beside the bar where only staff lines run.
    const CShortRect band = PageBox(out.Left(1, 5 * u + 1), y[0], out.Right(1, 5 * u + 1), y[4]);
    const ProfileStats bandStats = ColumnProfile(band, profile, runs);
    const int n = band.right - band.left;
    int clear = 0;
    for (int i = 0; i < n; ++i) {
        const int column = dir > 0 ? i : n - 1 - i;
        if (ProfileAt(profile, n, column) > bandStats.min) break;
        ++clear;
    }
    const int g = std::max(2 * u, clear + u);

    // No second bar, no tall symbol between the middle lines.
    const int height = y[4] - y[0];
    if (ColumnProfile(out.Left(0, g), y[0], out.Right(0, g), y[4], profile, runs).max > height - (height >> 2)) return 0;
    const int middle = dir > 0 ? ColumnProfile(out.xs, y[1], out.xs + g, y[3], profile, runs).max
                               : ColumnProfile(out.xs - 6 * u, y[1], out.xs - 3 * u, y[3], profile, runs).max;
    if (middle > (y[3] - y[1]) - u + (u + 2) / 4) return 0;

    // A dot in each middle space and none in the outer ones.
    const int other = k - dir;
    const bool partnerFar = other >= 1 && other < slot.Count() && std::abs(slot.Record(other).m_nLeft - bar.m_nLeft) > 3 * u;
    const int w = partnerFar ? 5 * u : 4 * u;
    const int zoneLeft = out.Left(0, w);
    const int zoneRight = out.Right(0, w);
    const int lim = std::max(u, std::min(T / 2, u + u / 2));
    for (int s = 0; s < 4; ++s) {
        int top = y[s] + u / 2 + u;
        int bottom = y[s + 1] - u / 2 - u;
        if (bottom - top < u) {
            top -= u / 2;
            bottom += u / 2;
        }
        if (bottom - top < u) {
            top -= (u + 2) / 4;
            bottom += (u + 2) / 4;
        }
        const ProfileStats rows = RowProfile(zoneLeft, top, zoneRight, bottom, profile, runs);
        const ProfileStats columns = ColumnProfile(zoneLeft, top, zoneRight, bottom, profile, runs);
        if (s == 1 || s == 2) {
            const bool dot = rows.max >= lim || columns.max >= lim || (rows.max >= u && rows.min <= u / 2) ||
                             (columns.max >= u && columns.min <= u / 2);
            if (!dot) return 0;
        } else if (rows.max >= lim && columns.max >= lim) {
            return 0;
        }
    }

    // With a thin partner on the right, the dots must not fill the spaces
    // beside the centre line.
    if ((mask & kBarThin) != 0 && dir > 0) {
        const int t = std::max(3, (u + 1) / 2);
        const int fallback = out.xs + w + 2 * u;
        const CShortRect after = PageBox(out.xs, y[1], fallback, y[3]);
        ColumnProfile(after, profile, runs);
        const int end = DotAreaEnd(profile, after, fallback);
        for (const auto& [from, to] : {std::pair{y[1], y[2]}, std::pair{y[2], y[3]}}) {
            const CShortRect space = PageBox(out.xs, from, end, to);
            const int longest = ColumnProfile(space, profile, runs).max;
            const bool white = RowProfile(space, profile, runs).min == 0;
            if (longest > (space.bottom - space.top) - t && !white) return 0;
        }
    }

    bar.m_nKind = static_cast<std::int16_t>(bar.m_nKind | kBarRepeatDots);
    return 1;
}

void PairBarlines(PageStaveTable& table, BarlineTable& bars, std::span<std::int16_t> profile,
                  const AnalysisPage& runs) {
    const int saved = table.m_nCurrent;
    const int u = AnalysisUnit();
    const int staves = std::clamp(table.m_nStaves, 0, kMaxPageStaves);
    for (int i = 0; i < staves; ++i) {
        table.m_nCurrent = i;
        BarlineSlot& slot = bars.m_aSlots[i];
        if (slot.m_aHeader[kSlotCount] == 0) continue;  // no pass touched it

        int kept = 0;
        for (int r = 1; r < slot.Count(); ++r) {
            if (slot.Record(r).m_nKind != 0) slot.Record(++kept) = slot.Record(r);
        }
        slot.m_aHeader[kSlotCount] = static_cast<std::int16_t>(kept + 1);

        const int count = slot.Count();
        int k = 2;
        while (k < count) {
            const BarlineRecord& a = slot.Record(k - 1);
            const BarlineRecord& b = slot.Record(k);
            const int d = b.m_nLeft - a.m_nLeft;
            if (d >= 8 * u) {
                ++k;
                continue;
            }
            const int ca = a.m_nKind & (kBarThin | kBarThick);
            const int cb = b.m_nKind & (kBarThin | kBarThick);
            if (ca == kBarThick && cb == kBarThin) {
                TestRepeatDots(table, slot, k, +1, kBarThin | kBarThick, profile, runs);
            } else if (ca == kBarThin && cb == kBarThick) {
                TestRepeatDots(table, slot, k - 1, -1, kBarThin | kBarThick, profile, runs);
            } else if (ca == kBarThick && cb == kBarThick) {
                TestRepeatDots(table, slot, k, +1, kBarThick, profile, runs);
                TestRepeatDots(table, slot, k - 1, -1, kBarThick, profile, runs);
            } else if (ca == kBarThin && cb == kBarThin && d < 4 * u + u / 2) {
                TestRepeatDots(table, slot, k, +1, kBarThin, profile, runs);
                TestRepeatDots(table, slot, k - 1, -1, kBarThin, profile, runs);
            }
            // After a thick barline a thin one may pair with it again (thin-thick-thin).
            const bool again = k < count - 1 && (slot.Record(k).m_nKind & kBarThick) != 0 &&
                               (slot.Record(k + 1).m_nKind & kBarThin) != 0;
            k += again ? 1 : 2;
        }
    }
    table.m_nCurrent = saved;
}

}  // namespace lyr
