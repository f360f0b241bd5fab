#pragma once
// The page layout of a converted score, planned before any note is written
// from the song and the conversion's options: staves per system, staff
// height, gaps, measures per system, systems per page, pages, and where a
// system's barlines stand. Page units of a 2,550 x 3,300 page at 300 dpi.

#include <cstdint>

namespace lyr {

inline constexpr int kUsableHeight = 2700;
inline constexpr int kUsableWidth = 2350;
inline constexpr int kMaxPages = 64;

// Plans the layout into the current conversion's state from the song's
// track count and channel-use mask: 1 accepted, -1 the options are to be
// shown again (the page limit question answered OK), 0 stop (too many
// staves, or the question cancelled).
int MidiToScore_PlanLayout(int trackCount, std::uint32_t channelMask);

// How much closer the staves of the first page stand, so that the title
// finds 200 units: ceil(200 / (S - 1)) for S = systems per page x staves;
// 0 when S is 1 or less.
int TitleTightening(int systemsPerPage, int staffCount);

}  // namespace lyr
