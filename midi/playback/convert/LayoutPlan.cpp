/*
 * Computes the page geometry in one downward pass, each step using the numbers settled before it:
 * staff count, measures per system, staff height, systems per page, gaps, page count and barlines.
 * Densities given as 0 are chosen here from the number of staves and measures, and the choices are
 * written back to the state. The staff limit is tested before the state is changed, the page limit
 * after it is filled.
 */
#include "midi/playback/convert/LayoutPlan.h"

#include <algorithm>

#include "midi/playback/convert/MidiToScoreState.h"
#include "platform/core/MessageSink.h"

namespace lyr {

namespace {

using Real = long double;

long long Trunc(Real value) { return static_cast<long long>(value); }

bool CoarseOnsets(int divisor) { return divisor == 32 || divisor == 64 || divisor == 96; }

long long CeilDiv(long long value, long long divisor) { return divisor > 0 ? (value + divisor - 1) / divisor : 0; }

}  // namespace

int TitleTightening(int systemsPerPage, int staffCount) {
    // Three systems of four staves make S = 12, and 200 / 11 is rounded up to 19.
    const long long s = static_cast<long long>(systemsPerPage) * staffCount;
    return s > 1 ? static_cast<int>(CeilDiv(200, s - 1)) : 0;
}

int MidiToScore_PlanLayout(int trackCount, std::uint32_t channelMask) {
    MidiToScoreState* state = CurrentConversion();
    if (!state) return 0;
    int n = trackCount - 1;
    if (state->singleTrack) {
        n = state->byMidiChannel ? CountMelodicChannels(channelMask) : std::max(n, 1);
    }
    if (n > 31) {
        EngineMessageBox("This version takes only 32-track files", "Too many tracks", MsgIcon::None, MsgButtons::Ok);
        return 0;
    }
    n = std::max(n, 1);
    // Taken before measuresPerSystem is filled in, because later branches still need to know that
    // both densities were left open.
    const bool automatic = state->measuresPerSystem == 0 && state->systemsPerPage == 0;
    const bool coarse = CoarseOnsets(state->onsetDivisor);
    if (!automatic && state->measuresPerSystem == 0) state->measuresPerSystem = coarse ? 2 : 3;
    const int m = std::max(state->measureCount, 1);
    state->measureCount = m;

    int h = state->staffHeight;
    if (automatic) {
        h = 40;
        state->measuresPerSystem = coarse ? 3 : 4;
        if (n < 16 && m < 220) {
            h += 16;
            state->measuresPerSystem -= 1;
        }
    } else if (state->systemsPerPage == 0) {
        h = 40;
        if (n < 12 && m < 220) h += 16;
    }
    if (state->systemsPerPage == 0) {
        if (n < 8 && m < 150) h += 16;
        const long long e = Trunc(Real((n - 1) * 2 + n) * h + 0.5L);
        state->systemsPerPage = 1;
        // A second system must fit before more are counted; each further one takes its own height
        // e plus a gap of 3h. With n = 4 and h = 72, e is 720, and (2700 - 720) / 936 + 0.1 is cut
        // to 2, giving 3 systems.
        if (2 * e + 2 * h <= kUsableHeight) {
            state->systemsPerPage = static_cast<int>(Trunc(Real(kUsableHeight - e) / Real(3 * h + e) + 0.1L)) + 1;
        }
    }

    const int s = state->systemsPerPage;
    Real r = 2.0L;
    Real q = 1.5L;
    if (s > 1) {
        if (!automatic) {
            // Solves for the height at which staff gaps of 2h and system gaps of 3h fill the page:
            // 8 staves in 2 systems give 2700 / 47, about 57. It is then cut to a multiple of 8,
            // here 56, or capped at 72.
            h = static_cast<int>(Trunc(Real(kUsableHeight) / Real(3 * (s - 1) + 2 * (n - 1) * s + n * s) + 0.5L));
            h = h > 72 ? 72 : h & ~7;
        }
        const long long t = Trunc(Real(kUsableHeight) - Real(s) * n * h - Real(2 * h) * (n - 1) * s + 0.5L) / (s - 1);
        q = h > 0 ? Real(t) / Real(2 * h) : q;
        // System gaps above 1.8 staff gaps would look loose, so the spare height is shared with
        // the staff gaps.
        if (q > 1.8L && h > 0) {
            q = 1.8L;
            r = Real(Trunc(Real(kUsableHeight - s * n * h) / (1.8L * (s - 1) + Real((n - 1) * s)))) / Real(h);
        }
    } else if (n > 1 && h > 0) {
        const long long t = (kUsableHeight - static_cast<long long>(h) * n) / (n - 1);
        r = Real(std::min<long long>(t, 3LL * h)) / Real(h);
    }

    const int perSystem = std::max(state->measuresPerSystem, 1);
    state->pageCount = static_cast<int>(CeilDiv(m, static_cast<long long>(perSystem) * s));
    state->systemsOnLastPage =
        static_cast<int>(CeilDiv(m, perSystem) - static_cast<long long>(state->pageCount - 1) * s);
    state->staffHeight = h;
    state->halfSpace = (h + 4) >> 3;
    state->staffGap = static_cast<int>(Trunc(Real(h) * r + 0.5L));
    state->systemGap = static_cast<int>(Trunc(Real(state->staffGap) * q + 0.5L));
    const Real spread = 1.8L * (s - 1) + Real((n - 1) * s);
    // Rounding can push the ratio over 1.8 again; the total gap is then divided anew.
    if (state->staffGap > 0 && spread > 0 && Real(state->systemGap) / Real(state->staffGap) > 1.8L) {
        const long long all = static_cast<long long>(state->systemGap) * (s - 1) +
                              static_cast<long long>(state->staffGap) * (n - 1) * s;
        state->staffGap = static_cast<int>(Trunc(Real(all) / spread));
        state->systemGap = static_cast<int>(Trunc(Real(state->staffGap) * 1.8L));
    }
    state->staffCount = n;

    state->barlines.assign(static_cast<std::size_t>(perSystem) + 1, 0);
    state->barlines[0] = 100;
    for (int i = 1; i < perSystem; ++i) {
        // Three measures give 100, 883 and 1666; the fixed last barline at 2449 absorbs the
        // division's remainder.
        state->barlines[static_cast<std::size_t>(i)] = state->barlines[static_cast<std::size_t>(i - 1)] + kUsableWidth / perSystem;
    }
    state->barlines[static_cast<std::size_t>(perSystem)] = 2449;

    if (state->pageCount == 0) state->pageCount = 1;
    if (state->pageCount > kMaxPages) {
        const MsgAnswer answer = EngineMessageBox("This layout forces more than 64 pages. \nTry to change the density.",
                                                  kCaptionMessage, MsgIcon::Question, MsgButtons::OkCancel);
        return answer == MsgAnswer::Ok ? -1 : 0;
    }
    return 1;
}

}  // namespace lyr
