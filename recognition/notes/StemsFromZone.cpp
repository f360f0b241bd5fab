// Stem records from the strokes the zone scanner collected on a staff. The
// beam ends of the new stems are traced afterwards, over all staves at once.

#include "recognition/localizer/LocExc.h"
#include "recognition/notes/StemStore.h"
#include "store/records/Rect16.h"

namespace lyr {

int CLocStemArray::AddStemsFromZone(TransferBuffers& buffers, const CShortRect* boxes, int count) {
    if (!m_params.m_bValid) throw CLocExc_BadStaveParams();
    m_params.SetTransferBuffers(&buffers);
    int made = 0;
    for (int i = 0; i < count; ++i) {
        if (IsRectEmpty16(&boxes[i])) continue;
        CLocStem& stem = AddStem();
        stem.Reset();
        RECT box;
        ShortRectToRect(&box, &boxes[i]);
        stem.SetStemAndChord(box);
        ++made;
    }
    return made;
}

}  // namespace lyr
