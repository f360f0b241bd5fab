#pragma once
// A NIFF staff's positions in its score staff: the file's staff rectangle
// stretched onto the score's (integer arithmetic, truncating), and the
// vertical place of a staff step (half staff spaces up from the bottom line).

#include <cstdint>

namespace lyr {

class NiffCoordMap {
public:
    NiffCoordMap(int niffWidth, int niffHeight, int scoreWidth, int scoreHeight)
        : m_niffWidth(niffWidth), m_niffHeight(niffHeight), m_scoreWidth(scoreWidth), m_scoreHeight(scoreHeight) {}

    int X(int x) const { return Map(x, m_niffWidth, m_scoreWidth); }
    int Y(int y) const { return Map(y, m_niffHeight, m_scoreHeight); }
    // The y of a staff step below the score staff's top line.
    int StepY(int step) const {
        const std::int64_t lift = (static_cast<std::int64_t>(m_scoreHeight) * step) >> 3;  // floor, as a shift
        return static_cast<int>(m_scoreHeight - lift);
    }

private:
    // An empty file staff cannot be stretched: its positions stay as they are.
    static int Map(int value, int from, int to) {
        if (from == to || from <= 0) return value;
        return static_cast<int>(static_cast<std::int64_t>(value) * to / from);
    }

    int m_niffWidth, m_niffHeight, m_scoreWidth, m_scoreHeight;
};

}  // namespace lyr
