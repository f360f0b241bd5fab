#pragma once
// Where the karaoke view puts things for a play position: the bouncing ball
// in its column a quarter of the way across, and per lyric line a row of
// syllables that slides left so that the sung one passes under the ball.
// Plain arithmetic on the client rectangle, the measure under the tick and
// the syllables' pixel widths, so that the view only paints what it says.

#include <cstdint>
#include <vector>

#include "midi/document/KaraokeLines.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

// The measure the ball bounces in: start and length in ticks, beats, and the
// time signature's denominator as a power of two (2: quarter, 3: eighth).
struct KaraokeMeasure {
    std::int32_t start = 0;
    std::int32_t length = 0;
    int beats = 0;
    int denominatorPower = 2;
};

struct KaraokeBall {
    static constexpr int kSize = 32;
    // Highest the resting top of the ball goes below the window's top.
    static constexpr int kMaxBounce = 170;
    // The ball's resting top (it touches down there on every beat of the
    // division); -32 when the window is too low for a ball.
    int bounce = -kSize;
    // False when the window is too low or the measure gives no beat to
    // bounce on; the rows are drawn all the same.
    bool shown = false;
    int left = 0;
    int top = 0;
    // The column the ball moves in, top to its resting place's bottom.
    RECT Column() const { return RECT{left, 0, left + kSize, bounce + kSize}; }
};

// Ticks from one touch-down to the next for a ball division (4, 8, 16 of a
// whole note) in a measure; 0 when the measure has no beats or the division
// is finer than the measure's ticks can show.
std::int32_t KaraokeBallPeriod(const KaraokeMeasure& measure, int division);

// The ball for a tick in a client rectangle (the window's own, top-left at 0, 0).
KaraokeBall PlaceKaraokeBall(const RECT& client, const KaraokeMeasure& measure, int division, std::int32_t tick);

// The top of lyric row `line` under a ball of resting top `bounce` for a text height.
inline int KaraokeRowTop(int textHeight, int line, int bounce) { return (textHeight + 5) * line + bounce + 48; }

// One syllable's place in a row: its rectangle and colour; `entry` null for
// the black fill before or after the syllables.
struct KaraokeCell {
    RECT rect{};
    COLORREF colour = 0;
    const KaraokeEntry* entry = nullptr;
};

// The grey level of an already-sung syllable whose right edge is `right`:
// darker the further left it is, 238 at the ball. Full grey when the
// current syllable's left edge is at 0 or the ball sits at the window's
// left edge (a window 64 to 67 pixels wide), where the fade has no length.
int KaraokeGreyLevel(int right, int ballLeft, int currentLeft);

// The left edge of the sung syllable (`cursor`) at a tick: at the ball when
// it starts, slid left by its own width over its length.
int KaraokeSyllableLeft(const KaraokeEntry& entry, std::int32_t width, std::int32_t tick, int ballLeft);

// The cells of one line's row: the sung syllable red, the ones to come light
// grey up to the right edge, the sung ones fading to black down to the left
// edge, black fills on either side. Widths are indexed like the line; a
// cursor outside the line is taken as 0.
std::vector<KaraokeCell> LayOutKaraokeRow(const KaraokeLine& line, const std::vector<std::int32_t>& widths,
                                          int cursor, std::int32_t tick, int ballLeft, int top, int bottom,
                                          int clientRight);

}  // namespace lyr
