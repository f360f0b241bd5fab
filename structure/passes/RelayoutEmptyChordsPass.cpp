// Chords that recognition left without a box are laid out again, and a
// system end placed inside the staff goes behind its right end.
#include <cstdint>

#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "notation/layout/ChordLayout.h"
#include "notation/layout/StaffGeometry.h"
#include "platform/gfx/GdiGeometry.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "structure/passes/CleanUpPasses.h"

namespace lyr {

namespace {

constexpr int kLayoutAfterEdit = 1;

// A missing record, a kind that has no box and a box without area all count as empty.
bool HasEmptyBox(const std::uint8_t* record) {
    return record == nullptr || TagHasNoBox(RecordTag(record)) || IsEmptyRect(RecordBoxRect(record));
}

}  // namespace

// Walks the stems first and places the system end afterwards, with the staff width and height
// measured before any layout.
int CRelayoutEmptyChordsPass::Process() {
    CEMFScore& score = Score();
    const int row = Row();
    CStaffGeometry geometry;
    geometry.Init(&score, row, nullptr);
    ClearPositions();
    for (int at = m_scan.Next(0, tag::kStem); at >= 0; at = m_scan.Next(at, tag::kStem)) {
        const int chord = m_scan.m_nChord, stem = m_scan.m_nStem;
        if (chord < 0 || stem < 0) continue;
        // One empty box, of the chord or of the stem, is enough to have the chord laid out again.
        if (!HasEmptyBox(CScoreElement(&score, row, chord).GetData()) &&
            !HasEmptyBox(CScoreElement(&score, row, stem).GetData())) {
            continue;
        }
        score.SelectContext();
        // The answer is cut to 16 signed bits before its sign is tested; a negative one leaves the
        // chord without the layout step.
        const auto placed = static_cast<std::int16_t>(EmfSetChordNote(score.GetData(), row, chord, stem, -1));
        if (placed >= 0) LayoutChord(&score, chord, kLayoutAfterEdit, row, 0);
    }

    // The search starts again at the front of the staff; without a system end the pass is done.
    const int end = m_scan.Next(0, tag::kSend);
    if (end < 0) return 1;
    const auto record = RecordSpanOf(CScoreElement(&score, row, end).GetData());
    if (GetField(record, rec::hdr::kBoxLeft) < geometry.m_nWidth) {
        // The new box is one unit wide and stands a staff height behind the right edge: width 1000
        // and height 60 put it at 1060 to 1061.
        const int left = geometry.m_nWidth + geometry.m_nHeight;
        SetField(record, rec::hdr::kBoxLeft, left);
        SetField(record, rec::hdr::kBoxRight, left + 1);
    }
    return 1;
}

}  // namespace lyr
