#include "niff/import/NiffPedalTable.h"

#include "model/elements/ElementGroups.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

namespace {

constexpr int kChangingKind = 16;  // the only kind that takes change marks
constexpr int kMarkSize = 16;

}  // namespace

void NiffPedalTable::Start(int id, POINT point, int kind, int height, bool hidden) {
    NiffPedalLine& line = m_lines[id];
    line = NiffPedalLine{{point}, kind, height, hidden};
}

void NiffPedalTable::AddPoint(int id, POINT point) {
    const auto found = m_lines.find(id);
    if (found != m_lines.end()) found->second.points.push_back(point);
}

void NiffPedalTable::CreatePedals(CEMFScore& score) {
    for (const auto& [id, line] : m_lines) {
        if (line.points.size() < 2) continue;
        const POINT first = line.points.front();
        const RECT area{first.x, first.y - line.height, line.points.back().x, first.y};
        CPedalGroup pedal = CPedalGroup::CPedalGroupForScore(&score, kEditRow);
        int offset = pedal.Insert(area, line.kind);
        if (offset < 0) continue;
        if (line.kind == kChangingKind) {
            // The nodes between the first and the last are where the pedal changes;
            // the last is the line's end, which the line already has.
            const int middle = first.y - line.height / 2;
            for (std::size_t i = 1; i + 1 < line.points.size(); ++i) {
                const int mark = CPedalGroup::CPedalGroupForScore(&score, kEditRow)
                                     .InsertChangeMark(POINT{line.points[i].x, middle});
                if (mark >= 0 && mark <= offset) offset += kMarkSize;
            }
        }
        if (line.hidden) CPedalGroup(&score, kEditRow, offset).SetHidden(1);
    }
    m_lines.clear();
}

}  // namespace lyr
