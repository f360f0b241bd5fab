// False chords that recognition found inside a clef, key or time signature
// are deleted: up to 32 per staff.
#include <algorithm>
#include <cstdint>

#include "model/elements/ChordElements.h"
#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "notation/layout/StaffGeometry.h"
#include "platform/gfx/GdiGeometry.h"
#include "store/records/RecordTags.h"
#include "structure/passes/CleanUpPasses.h"

namespace lyr {

namespace {

bool Meet(const RECT& a, const RECT& b) { return !IsEmptyRect(IntersectRects(a, b)); }

bool IsSignature(std::uint32_t tag) { return tag == tag::kClef || tag == tag::kKysg || tag == tag::kTmsg; }

}  // namespace

// Uses m_nStaffHeight, which Process has to set first; with a height of 0 the opening column would
// not be widened properly.
int CSignatureChordPass::CollectSignatureBoxes() {
    m_nBoxes = 0;
    const int h = m_nStaffHeight;
    CScoreElement walk(&Score(), Row(), 0);
    while (m_nBoxes < kMostBoxes && walk.Next() >= 0) {
        const std::uint8_t* record = walk.GetData();
        if (record == nullptr || !IsSignature(RecordTag(record))) continue;
        RECT box = OrderedRect(RecordBoxRect(record));
        // A signature at the staff's start stands for the whole opening column.
        if (box.left < 2 * h) {
            // At a height of 40, a box from 60 to 90 across and 5 to 35 down becomes 0 to 90
            // across and -40 to 80 down. The right edge stays.
            box.left = std::min<int>(box.left, 0);
            box.top = std::min<int>(box.top, -h);
            box.bottom = std::max<int>(box.bottom, 2 * h);
        }
        const int held = FindBox(box);
        if (held >= 0) {
            // Only the first box met grows. The union may then reach another held box, which does
            // no harm, as a hit on either one counts.
            m_boxes[static_cast<std::size_t>(held)] = UnionRects(m_boxes[static_cast<std::size_t>(held)], box);
        } else {
            m_boxes[static_cast<std::size_t>(m_nBoxes++)] = box;
        }
    }
    return m_nBoxes;
}

int CSignatureChordPass::FindBox(const RECT& rect) const {
    for (int i = 0; i < m_nBoxes; ++i) {
        if (Meet(m_boxes[static_cast<std::size_t>(i)], rect)) return i;
    }
    return -1;
}

// Starts a new scan on each call and returns after one deletion, since the offsets found before it
// no longer hold.
int CSignatureChordPass::DeleteOneChord() {
    CEMFScore& score = Score();
    CStaffScan scan;
    scan.Init(&score, Row());
    for (int at = scan.Next(0, tag::kStem); at >= 0; at = scan.Next(at, tag::kStem)) {
        const RECT box = OrderedRect(RecordBoxRect(CScoreElement(&score, Row(), at).GetData()));
        if (FindBox(box) < 0 || scan.m_nChord < 0) continue;
        // A chord that could not be deleted is passed over and the search goes on with the next
        // stem.
        if (CVrteElement(&score, Row(), scan.m_nChord).DeleteChord() != 0) return 1;
    }
    return 0;
}

int CSignatureChordPass::Process() {
    CStaffGeometry geometry;
    geometry.Init(&Score(), Row(), nullptr);
    m_nStaffHeight = geometry.m_nHeight;
    if (CollectSignatureBoxes() == 0) return 1;
    // The work is done in the condition: the loop ends when no stem meets a box or the limit is
    // reached, which also bounds the repeated scans.
    for (int i = 0; i < kMostDeletions && DeleteOneChord() != 0; ++i) {
    }
    return 1;
}

}  // namespace lyr
