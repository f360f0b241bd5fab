/*
 * Gives an accidental to the notehead nearest a page point. One pass over row 0's stream keeps the
 * current stem, since a head's place depends on it, and remembers the closest note; the note byte
 * is changed after the walk, then playback is rendered from there.
 */
#include "notation/edit/records/AccidentalNearPoint.h"

#include <cstdint>

#include "model/score/EMFScore.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/layout/NotePlacement.h"
#include "notation/layout/StaffGeometry.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

// The accidental's bits of the note byte; the two low bits belong to the note.
constexpr int kNoteAccidentalBits = 0xFC;

}  // namespace

int PlaceAccidentalNearPoint(CEMFScore& score, int code, int x, int y) {
    score.SelectContext();
    CStaffGeometry geometry;
    if (!geometry.Init(&score, 0, nullptr)) return -1;
    const POINT point{x - geometry.m_nLeft, y - geometry.m_nTop};
    const StaffStreamView view = RowStream(score, 0);
    const auto stream = view.Stream();
    int nearest = -1;
    long long best = 0;
    int stem = -1;
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
        const int type = view.TypeAt(at);
        if (type == kTypeStem) stem = at;
        // A new chord drops the old stem, so a note is not measured against a stem of the chord
        // before.
        if (type == kTypeVrte || type == kTypeGrcn) stem = -1;
        if (type != kTypeNote || stem < 0) continue;
        const RecordBytes note(stream.data() + at, TypeSize(kTypeNote));
        if (GetField(note, rec::note::kHead) & (rec::note::kOnStaffBelow | rec::note::kOnStaffAbove)) continue;
        const POINT head = NoteheadAnchor(note, RecordBytes(stream.data() + stem, TypeSize(kTypeStem)), geometry);
        // Squared distances order the heads as true ones would, without a root; the products are
        // formed in 64 bits.
        const long long dx = head.x - point.x, dy = head.y - point.y;
        const long long distance = dx * dx + dy * dy;
        if (nearest < 0 || distance < best) {
            nearest = at;
            best = distance;
        }
    }
    if (nearest < 0) return -1;
    const RecordSpan note = RowRecord(score, 0, nearest);
    const int kept = GetField(note, rec::note::kAccidental) & ~kNoteAccidentalBits;
    // The old accidental is replaced, not merged: byte 0x22 with code 128 keeps 2 and becomes
    // 0x82.
    SetField(note, rec::note::kAccidental, kept | (code & kNoteAccidentalBits));
    ScoreMidiCalls().RenderStaffFrom(score.GetData(), 0, nearest);
    return nearest;
}

}  // namespace lyr
