// Stem records from the strokes the zone scanner collected on a staff, with
// the beam pieces at their ends.

#include "recognition/localizer/LocExc.h"
#include "recognition/notes/StemStore.h"
#include "store/records/Rect16.h"

namespace lyr {

int CLocStemArray::AddStemsFromZone(TransferBuffers& buffers, const AnalysisPage& runs, const CShortRect* boxes,
                                    int count) {
    if (!m_params.m_bValid) throw CLocExc_BadStaveParams();
    m_params.SetTransferBuffers(&buffers, &runs);
    int traced = 0;
    for (int i = 0; i < count; ++i) {
        if (IsRectEmpty16(&boxes[i])) continue;
        CLocStem& stem = AddStem();
        stem.Reset();
        RECT box;
        ShortRectToRect(&box, &boxes[i]);
        stem.SetStemAndChord(box);
        traced = stem.TraceEnds(m_params);
    }
    return traced;
}

void CLocStemArray::TraceAllEnds() {
    for (int i = 0; i < m_nCount; ++i) {
        try {
            m_stems[static_cast<std::size_t>(i)].TraceEnds(m_params);
        } catch (const CLocExc&) {
            // This stem keeps the parts it had; the next one is traced.
        }
    }
}

}  // namespace lyr
