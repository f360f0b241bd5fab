// The page driver's per-staff steps after the signatures: the staff zones
// with the chord diagrams of every system, and the stem search of every staff.

#include <algorithm>
#include <cstdlib>

#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/PageRun.h"
#include "recognition/localizer/PageStages.h"
#include "recognition/localizer/PageTrace.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {
namespace {
// Buffer 6 keeps one fill word per staff after its four header words.
constexpr std::uint16_t kStaffZoneListStart = 40;

// True when a time signature read at a barline of staff `s` fills the
// columns of `zone` (a quarter of the staff height's slack each side): a
// zone that holds nothing else, as behind a system's last barline where the
// next system's time is announced. The upright of a 6 or 9 with its loop
// would be taken for a stem with its head.
bool HoldsOnlyATimeSignature(PageMemory& memory, int s, int slots, const CShortRect& zone, int height) {
    const int slack = height / 4;
    for (int k = 1; k < slots; ++k) {
        const SignatureSlot& slot = memory.Slot(k);
        const auto staff = static_cast<std::size_t>(s);
        const CShortRect& box = slot.m_aRecords[staff].m_aBoxes[8];
        if (slot.m_aTimes[staff] == 0 || box.left <= 0 || box.right <= box.left) continue;
        if (box.left - zone.left <= slack && zone.right - box.right <= slack) return true;
    }
    return false;
}
}  // namespace

bool PageRun::StaffZoneBuffers() {
    m_memory.EmptyList(6);
    m_memory.EmptyList(7);
    m_memory.EmptyList(6, kStaffZoneListStart);
    return true;
}

bool PageRun::StaffZones() {
    std::uint16_t* zoneList = m_memory.Buffer(6);
    for (std::size_t system = 0; system < m_firstStaves.size(); ++system) {
        const int first = m_firstStaves[system];
        EmptyTestLists();
        EmfSeekSystem(m_data, kEditRow, static_cast<int>(system));
        EmfSeekStaff(m_data, kEditRow, 0);
        SetContext(first);
        SetSampleX(Entry(first).m_nLeftX + m_nUnit);
        TraceCall("SetupStaffZones", first);
        SetupStaffZones(m_context, m_lines, m_zones);
        RecognizeFretboardDiagrams(m_localizer, m_data, 0, m_context, m_memory.Transfer(), m_zones);
        for (int s = first; s < first + m_systemSizes[system]; ++s) zoneList[4 + s] = zoneList[0];
    }
    EmfReleaseSystem(m_data, kEditRow);
    return true;
}

bool PageRun::Stems() {
    for (int s = 0; s < m_nStaves; ++s) {
        SetContext(s);
        const int h = m_context.m_nHeight;
        const PageStaveEntry& stave = Entry(s);
        BarlineSlot& row = Row(s);
        // Seeds of the filled and open head widths, kept to a byte.
        const int seedA = static_cast<std::uint8_t>((h + 16) / 32 + (h + 2) / 4);
        const int seedB = static_cast<std::uint8_t>((h + 8) / 16 + (h + 2) / 4);
        EmptyTestLists();
        SetSampleX(stave.m_nLeftX + m_nUnit);

        const int last = LastEntry(s);
        row.m_aHeader[4] = static_cast<std::int16_t>(last);
        const int m0 = std::abs(BarEntry(s, 1).m_nLeft - stave.m_nLeftX) <= stave.m_nSpacing ? 2 : 1;
        if (last <= 1) {
            // No barline after the staff start: one measure up to the staff's end.
            BarlineRecord end = BarEntry(s, 1);
            end.m_nLeft = static_cast<std::int16_t>(stave.m_nRightX - 2 * m_nUnit);
            end.m_nRight = static_cast<std::int16_t>(stave.m_nRightX);
            BarEntry(s, 2) = end;
            row.m_aHeader[4] = static_cast<std::int16_t>(last + 1);
        }
        const CShortRect& start = m_memory.Slot(0).m_aRecords[static_cast<std::size_t>(s)].m_aBoxes[8];
        const BarlineRecord& opening = BarEntry(s, row.m_aHeader[2]);
        TraceCall("LocScanMeasureZone", s);
        for (int m = m0; m <= row.m_aHeader[4]; ++m) {
            m_zones.m_bound.Set(opening.m_nLeft, start.top, opening.m_nRight, start.bottom);
            if (!SetupMeasureZone(m, m_context, m_lines, m_zones, row)) break;
            if (HoldsOnlyATimeSignature(m_memory, s, m_memory.SlotCount(), m_zones.m_staff, h)) continue;
            LocScanMeasureZone(m_localizer, m_context, m_memory.Transfer(), m_zones, s);
        }
        EmptyTestLists(1);
        if (s == 0) {
            TraceCall("RunFirstStaffPass", s);
            for (int m = 1; m <= last; ++m) {
                if (!SetupMeasureZone(m, m_context, m_lines, m_zones, row)) break;
                RunFirstStaffPass(1, m_zones, m_context, m_memory.Transfer());
            }
            m_memory.EmptyList(2);
        }
        try {
            TraceCall("LocSetStaveParams", s);
            LocSetStaveParams(m_localizer, s, stave, m_header, seedA, seedB);
            TraceCall("LocFindStaffStems", s);
            LocFindStaffStems(m_localizer, s, m_memory.Transfer(), m_runs);
        } catch (const CLocExc&) {
            // A staff whose parameters cannot be set has no stems; the next one may.
        }
    }
    return true;
}

}  // namespace lyr
