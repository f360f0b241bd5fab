#pragma once
// Places in a score as the layers above the store name them.
//
// CScorePos remembers where one cursor row stands and puts it back when it
// goes out of scope, so a function can walk a row through the score and leave
// it where it found it. A packed position carries the same four indices in one
// 32-bit value (see CEMFScore::GetPackedPos); ControllerLaneKey and the
// position set are small companions used by the controllers and the document.

#include <cstdint>

namespace lyr {

class CEMFScore;

class CScorePos {
public:
    // Nothing captured: no score, row and indices -1, Apply does nothing.
    CScorePos() = default;
    // Captures `row`'s current position at once.
    CScorePos(CEMFScore* score, int row, int fallback);
    // Puts the row back (see Apply).
    ~CScorePos();
    // A guard: a copy would put the row back twice.
    CScorePos(const CScorePos&) = delete;
    CScorePos& operator=(const CScorePos&) = delete;

    // Reads the row's score part, page, system and staff (-1 for a level the
    // row does not hold). 0 when there is no score or the row is negative.
    int Capture();
    // Releases the row and seeks it down the stored indices, skipping the
    // negative ones. An index that can no longer be sought is replaced by 0
    // when the fallback flag is set; without it Apply stops there and answers
    // 0, the deeper levels left unlocked. 1 otherwise.
    int Apply();

    std::int32_t m_nFallback = 0;
    CEMFScore* m_pScore = nullptr;
    std::int32_t m_nRow = -1;
    std::int32_t m_nPart = -1;
    std::int32_t m_nPage = -1;
    std::int32_t m_nSystem = -1;
    std::int32_t m_nStaff = -1;
};

// The positions of all four cursor rows of a score, element i for row i.
// Elements are destroyed last to first, so row 0 (the edit row, the only one
// with fallback) is put back last and always ends on an existing staff.
class CScorePosArray {
public:
    explicit CScorePosArray(CEMFScore* score);
    CScorePosArray(const CScorePosArray&) = delete;
    CScorePosArray& operator=(const CScorePosArray&) = delete;

    static constexpr int kSize = 4;
    CScorePos& operator[](int row) { return m_aPos[row]; }
    const CScorePos& operator[](int row) const { return m_aPos[row]; }

private:
    CScorePos m_aPos[kSize];
};

// Key of a staff lane of the controllers: the low 26 bits of a packed
// position with the lane (0..3) in bits 30 and 31.
std::uint32_t ControllerLaneKey(std::uint32_t packed, int lane);

// Five indices (-1 when unset) and one further value given at construction;
// the document's structure commands keep one on the stack.
struct PositionSet {
    std::int32_t values[6];
};

PositionSet& InitPositionSet(PositionSet& set, std::int32_t sixth);

}  // namespace lyr
