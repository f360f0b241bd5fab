#pragma once
// Stem directions from the notes a stem carries: up when their average
// position lies below the middle line (132), else down; the stems of one
// beam group follow the group's notes together.

#include <map>
#include <utility>

namespace lyr {

class CEMFScore;

class StemDirections {
public:
    // A stem of row 0's staff begins; its notes count for it alone until a
    // beam names its group.
    void BeginStem(int offset) {
        m_stem = offset;
        m_group = -1;
    }
    // The stem's beam group; with `follow` the stem takes the group's direction.
    void JoinGroup(int id, bool follow) {
        m_group = id;
        if (follow && m_stem >= 0) m_stemGroup[m_stem] = id;
    }
    void AddNote(int position);
    // Turns the stems that point the other way (their chords are laid out again).
    void Apply(CEMFScore& score) const;

private:
    using Totals = std::pair<int, int>;  // sum of positions, notes
    std::map<int, Totals> m_stemTotals, m_groupTotals;
    std::map<int, int> m_stemGroup;
    int m_stem = -1;
    int m_group = -1;
};

// A quarter of the height of row 0's staff, rounded: the vertical unit of
// one staff position moved twice.
int StaffUnit(CEMFScore& score);

}  // namespace lyr
