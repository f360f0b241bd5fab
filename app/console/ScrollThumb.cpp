/*
 * Converts between thumb pixels and scroll positions in proportion to the room the thumb has on
 * the track.
 */
#include "app/console/ScrollThumb.h"

#include <algorithm>
#include <cmath>

namespace lyr {
namespace {

int RoundHalfUp(double value) { return static_cast<int>(std::floor(value + 0.5)); }

// The start is applied last, so it wins when the thumb is longer than the track.
int KeepOnTrack(int start, const ThumbTrack& track) {
    return std::max(track.trackStart, std::min(start, track.Limit()));
}

}  // namespace

int PositionFromThumb(int thumbStart, const ThumbTrack& track, int nMin, int nMax) {
    const int span = track.trackEnd - track.trackStart - track.thumbLength;
    // A track with no room to move, like an empty range, has one position.
    if (nMax <= nMin || span <= 0) return nMin;
    // On a track from 10 to 110 with a thumb of 20, a thumb at 50 in a range of 0 to 100 gives 40
    // * 100 / 80 = 50. Doubles keep the product from overflowing.
    const double pos = nMin + static_cast<double>(thumbStart - track.trackStart) * (static_cast<double>(nMax) - nMin) / span;
    return std::clamp(RoundHalfUp(pos), nMin, nMax);
}

int ThumbFromPosition(int nPos, const ThumbTrack& track, int nMin, int nMax) {
    const int room = track.Limit() - track.trackStart;
    const int start = nMin < nMax
                          ? track.trackStart + RoundHalfUp(room * (static_cast<double>(nPos) - nMin) / (static_cast<double>(nMax) - nMin))
                          : room / 2;
    return KeepOnTrack(start, track);
}

int DraggedThumb(int point, int dragOffset, const ThumbTrack& track) {
    return KeepOnTrack(point - dragOffset, track);
}

}  // namespace lyr
