#include "recognition/notes/MeasureZones.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/analysis/BarlineTables.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/BarlineRow.h"
#include "recognition/localizer/PageDriverTypes.h"
#include "store/blocks/PageScale.h"

namespace lyr {
namespace {

// Line 1 and line 5 of a stave at two x's, summed over both.
struct LinePair {
    int top = 0;     // y1 left + y1 right
    int bottom = 0;  // y5 left + y5 right
    int topLeft = 0, topRight = 0, bottomLeft = 0, bottomRight = 0;
};

LinePair LinesAt(const PageStaveEntry& stave, StaveSample* lines, int left, int right) {
    lines[0].m_nX = left;
    lines[1].m_nX = right;
    StaveLinesAtX(lines[0], stave);
    StaveLinesAtX(lines[1], stave);
    LinePair p;
    p.topLeft = lines[0].m_aY[0];
    p.topRight = lines[1].m_aY[0];
    p.bottomLeft = lines[0].m_aY[4];
    p.bottomRight = lines[1].m_aY[4];
    p.top = p.topLeft + p.topRight;
    p.bottom = p.bottomLeft + p.bottomRight;
    return p;
}

// The three zones between two x's; `whole` for the staff zones of a whole staff.
void FillZones(const StaveContext& context, StaveSample* lines, MeasureZoneSet& zones, int left, int right,
               bool whole) {
    const LinePair own = LinesAt(*context.m_pCurrent, lines, left, right);
    const int h = static_cast<std::int16_t>((own.bottom - own.top) / 2);
    const int m = static_cast<std::int16_t>((own.top + own.bottom) / 4);
    const int pageHeight = AnalysisPageHeader().height;

    int staffTop = whole ? std::min(own.topLeft, own.topRight) - h / 2 : m - h;
    int staffBottom = whole ? std::max(own.bottomLeft, own.bottomRight) + h / 2 : m + h;
    int aboveTop = m - h / 2 - 2 * h;
    const int aboveBottom = m - h / 2;
    int belowTop = m + h / 2;
    int belowBottom = m + h / 2 + 2 * h;

    if (context.m_pPrevious) {
        const int p = LinesAt(*context.m_pPrevious, lines, left, right).bottom / 2;
        staffTop = std::max(staffTop, p + (m - h + h / 2 - p) / 4);
        aboveTop = std::max(aboveTop, p + h / 4);
    } else {
        staffTop = std::max(staffTop, 0);
        aboveTop = std::max(aboveTop, 0);
    }
    if (context.m_pNext) {
        const int n = LinesAt(*context.m_pNext, lines, left, right).top / 2;
        const int e = n - (m + h);
        staffBottom = std::min(staffBottom, staffBottom + e - h / 2 - e / 4);
        belowBottom = std::min(belowBottom, n - h / 4);
        if (!whole) belowTop = std::min(belowTop, belowBottom);
    } else {
        staffBottom = std::min(staffBottom, pageHeight);
        belowBottom = std::min(belowBottom, pageHeight);
    }
    // The neighbours' lines were read into the buffers: leave our own there.
    LinesAt(*context.m_pCurrent, lines, left, right);

    zones.m_staff.Set(left, staffTop, right, staffBottom);
    zones.m_above.Set(left, aboveTop, right, aboveBottom);
    zones.m_below.Set(left, belowTop, right, belowBottom);
}

}  // namespace

int SetupMeasureZone(int measure, StaveContext& context, StaveSample* lines, MeasureZoneSet& zones,
                     const BarlineSlot& barlines) {
    if (!context.m_pCurrent) return 0;
    const PageStaveEntry& stave = *context.m_pCurrent;
    const int u = EmfPageScale().snapDistance;
    const int d = stave.m_nSpacing;
    const int opening = barlines.m_aHeader[2];
    const auto entry = [&](int k) -> const BarlineRecord& {
        return barlines.Record(std::clamp(k, 1, kBarlineSlotRecords));
    };

    int left;
    if (measure == opening) {
        left = stave.m_nLeftX + u;
    } else {
        left = entry(measure - 1).m_nRight;
        if (left > stave.m_nRightX - d) return 0;
        left = std::max(left + u, zones.m_bound.right + u);
    }
    // The staff's last measure runs on to the staff's end, past a last
    // barline found short of it. But when that barline's right edge, moved
    // past the key or time read behind it (at the barlines' time
    // signatures, before the stem search), reaches the end, only courtesy
    // signs for the next system stand there: their accidentals, an upright
    // by a hollow, would be read as half notes in this measure.
    int right = entry(measure).m_nLeft;
    if (measure == LastBarlineEntry(barlines)) {
        const BarlineRecord& last = entry(measure);
        const bool onlySignsBehind = stave.m_nRightX - last.m_nLeft > 2 * d && stave.m_nRightX - last.m_nRight <= d;
        if (!onlySignsBehind) right = stave.m_nRightX;
    }
    right -= u;
    FillZones(context, lines, zones, left, right, false);
    return 1;
}

bool SnapToLinePosition(const PageStaveTable& staves, int x, int& y, int& index) {
    const PageStaveEntry* stave = CurrentStaveEntry(staves);
    if (!stave || stave->m_nSpacing <= 0) return false;
    StaveSample lines;
    lines.m_nX = x;
    StaveLinesAtX(lines, *stave);
    const int d = stave->m_nSpacing;
    int best = 10;
    int at = lines.m_aY[0];
    if (y < lines.m_aY[0]) {
        const int k = (lines.m_aY[0] - y + d / 2) / d;
        best = 10 - k;
        at = lines.m_aY[0] - k * d;
    } else if (y > lines.m_aY[4]) {
        const int k = (y - lines.m_aY[4] + d / 2) / d;
        best = 14 + k;
        at = lines.m_aY[4] + k * d;
    } else {
        for (int line = 1; line < 5; ++line) {
            if (std::abs(y - lines.m_aY[line]) < std::abs(y - at)) {
                best = 10 + line;
                at = lines.m_aY[line];
            }
        }
    }
    const bool close = std::abs(y - at) <= d / 4;
    y = at;
    index = best;
    return close;
}

int SetupStaffZones(StaveContext& context, StaveSample* lines, MeasureZoneSet& zones) {
    if (!context.m_pCurrent) return 1;
    FillZones(context, lines, zones, context.m_pCurrent->m_nLeftX, context.m_pCurrent->m_nRightX, true);
    return 1;
}

}  // namespace lyr
