#pragma once
// The pedal lines of one NIFF staff, gathered by ID from their nodes (the
// first with its kind and height, then the change and end points) and made
// into the staff's pedal lines once the staff's symbols are read.

#include <map>
#include <vector>

#include "platform/core/Geometry.h"

namespace lyr {

class CEMFScore;

struct NiffPedalLine {
    std::vector<POINT> points;  // page points: the start, then each later node
    int kind = 16;              // 16 with change marks, 32 without
    int height = 0;             // page units
    bool hidden = false;
};

class NiffPedalTable {
public:
    // A line's first node; a line of that ID not yet made is replaced.
    void Start(int id, POINT point, int kind, int height, bool hidden);
    // A later node of the line; ignored when the line never started.
    void AddPoint(int id, POINT point);
    // Every line of at least two nodes becomes a pedal line of cursor row 0's
    // staff, from its first node to its last, its nodes between them change
    // marks (kind 16); the table is emptied.
    void CreatePedals(CEMFScore& score);

    const std::map<int, NiffPedalLine>& Lines() const { return m_lines; }

private:
    std::map<int, NiffPedalLine> m_lines;
};

}  // namespace lyr
