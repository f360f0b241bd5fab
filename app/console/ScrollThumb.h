#pragma once
// Where the thumb of the skinned scroll bar stands for a position and which
// position a thumb stands for, along the bar's axis: the thumb's start moves
// from the track's start to the track's end less the thumb's length.

namespace lyr {

struct ThumbTrack {
    int trackStart = 0;
    int trackEnd = 0;
    int thumbLength = 0;

    int Limit() const { return trackEnd - thumbLength; }
};

// The position of a thumb starting at `thumbStart`, rounded half up and kept
// in min..max; min for an empty range or a track no longer than the thumb.
int PositionFromThumb(int thumbStart, const ThumbTrack& track, int nMin, int nMax);
// The thumb's start for a position, rounded half up and kept on the track;
// (limit - track start) / 2 for an empty range.
int ThumbFromPosition(int nPos, const ThumbTrack& track, int nMin, int nMax);
// The thumb's start while it is dragged: the point less the offset at which
// it was taken, kept on the track.
int DraggedThumb(int point, int dragOffset, const ThumbTrack& track);

}  // namespace lyr
