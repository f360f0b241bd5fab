/*
 * Computes, for one tick, where the ball is and which coloured cells make up a lyric row, keeping
 * no state between calls. The left edge from PlaceKaraokeBall is meant as the ballLeft of
 * LayOutKaraokeRow. That function places the current syllable with KaraokeSyllableLeft and builds
 * outward from it in both directions, shading the left side with KaraokeGreyLevel.
 */
#include "midi/views/roll/KaraokeLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lyr {
namespace {

constexpr COLORREF kSungColour = Rgb(255, 0, 0);
constexpr int kLightGrey = 238;

COLORREF Grey(int level) {
    const int value = std::clamp(level, 0, 255);
    return Rgb(value, value, value);
}

}  // namespace

std::int32_t KaraokeBallPeriod(const KaraokeMeasure& measure, int division) {
    if (measure.beats <= 0 || division <= 0 || measure.denominatorPower < 0 || measure.denominatorPower > 6) return 0;
    // With 480-tick quarters a 6/8 measure has length 1440 and 6 beats, so beat is 240; shifted by
    // 3 it becomes a whole note of 1920, and division 8 gives a period of 240.
    const std::int64_t beat = measure.length / measure.beats;
    // One bounce per quarter, eighth or sixteenth whatever the signature.
    return static_cast<std::int32_t>((beat << measure.denominatorPower) / division);
}

KaraokeBall PlaceKaraokeBall(const RECT& client, const KaraokeMeasure& measure, int division, std::int32_t tick) {
    KaraokeBall ball;
    // A 400 by 300 client gives a bounce of min(150 - 32, 170) = 118 and a left of 100 - 16 = 84.
    // At height 64 the bounce would be 0, so the ball is hidden and -32 moves the rows up.
    ball.bounce = std::min((client.bottom - client.top) / 2 - KaraokeBall::kSize, KaraokeBall::kMaxBounce);
    ball.left = client.right / 4 - KaraokeBall::kSize / 2;
    if (ball.bounce < 1) {
        ball.bounce = -KaraokeBall::kSize;
        return ball;
    }
    const std::int32_t period = KaraokeBallPeriod(measure, division);
    ball.top = ball.bounce;
    if (period <= 0) return ball;
    const std::int64_t phase = (static_cast<std::int64_t>(tick) - measure.start) % period;
    // Half a sine wave per period: with bounce 118, phase 0 leaves the top at 118, and halfway the
    // lift truncates to 117, so the top is 1.
    const double lift = ball.bounce * std::sin(static_cast<double>(phase) * 3.14 / period);
    ball.top = ball.bounce - static_cast<int>(lift);
    ball.shown = true;
    return ball;
}

int KaraokeGreyLevel(int right, int ballLeft, int currentLeft) {
    if (currentLeft == 0 || ballLeft <= 0) return kLightGrey;
    // With the ball at 84, a right edge at 42 gives 42 * 238 / 84 = 119.
    return std::clamp(static_cast<int>(static_cast<std::int64_t>(right) * kLightGrey / ballLeft), 0, kLightGrey);
}

int KaraokeSyllableLeft(const KaraokeEntry& entry, std::int32_t width, std::int32_t tick, int ballLeft) {
    const std::int64_t end = entry.end;
    // Before the syllable begins, start equals tick, so nothing has slid and it waits at the ball.
    const std::int64_t start = std::min<std::int64_t>(entry.tick, tick);
    if (end == start) return ballLeft;
    // For ticks 960 to 1440 and width 60, tick 1200 slides 240 * 60 / 480 = 30 pixels. Past the
    // end the slide stops at the full width, leaving the right edge at the ball.
    const std::int64_t slid = std::llabs(tick - start) * width / std::llabs(end - start);
    return ballLeft - static_cast<int>(std::min<std::int64_t>(width, slid));
}

std::vector<KaraokeCell> LayOutKaraokeRow(const KaraokeLine& line, const std::vector<std::int32_t>& widths,
                                          int cursor, std::int32_t tick, int ballLeft, int top, int bottom,
                                          int clientRight) {
    std::vector<KaraokeCell> cells;
    const int count = static_cast<int>(std::min(line.size(), widths.size()));
    if (count == 0) return cells;
    const int current = cursor < 0 || cursor >= count ? 0 : cursor;
    const auto widthOf = [&widths](int i) { return widths[static_cast<std::size_t>(i)]; };
    const int currentLeft =
        KaraokeSyllableLeft(line[static_cast<std::size_t>(current)], widthOf(current), tick, ballLeft);

    int x = currentLeft;
    for (int i = current; i < count && x <= clientRight; ++i) {
        // Cells point into line, so the line must outlive them and stay unchanged while they are
        // used.
        cells.push_back({RECT{x, top, x + widthOf(i), bottom}, i == current ? kSungColour : Grey(kLightGrey),
                         &line[static_cast<std::size_t>(i)]});
        x += widthOf(i);
    }
    if (x < clientRight) cells.push_back({RECT{x, top, clientRight, bottom}, 0, nullptr});

    // Walks back from the current syllable, each one ending where its right neighbour starts, and
    // stops once past the left edge.
    int right = currentLeft;
    for (int i = current - 1; i >= 0 && right >= 0; --i) {
        const int left = right - widthOf(i);
        cells.push_back({RECT{left, top, right, bottom}, Grey(KaraokeGreyLevel(right, ballLeft, currentLeft)),
                         &line[static_cast<std::size_t>(i)]});
        right = left;
    }
    if (right > 0) cells.push_back({RECT{0, top, right, bottom}, 0, nullptr});
    return cells;
}

}  // namespace lyr
