/*
 * Writes a grace note or grace rest at a page point of row 0's staff. The point is turned into a
 * staff place, then a grace chord there is reused or a new one made in front of the chord at x. A
 * stem goes in first, followed by its beam and its note head, and the staff is rendered from the
 * chord on. Later steps take their place from the chord, stem and note entries that the seeks
 * leave in the row.
 */
#include "store/edits/GraceChords.h"

#include "store/cursor/ScoreCursor.h"
#include "store/edits/BeamRecords.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/NoteInserts.h"
#include "store/edits/NotesAtPoint.h"
#include "store/edits/StaffEditRow.h"
#include "store/edits/StreamGaps.h"
#include "store/hooks/StoreHooks.h"

namespace lyr {

using namespace layout;

namespace {


// The element's box from 2 staff heights above the staff to 2 below it.
bool InWidenedBox(const EditStaff& s, int element, int x, int y) {
    const int h = s.Height();
    const CShortRect box = s.BoxAt(element);
    // Coordinates count from the top of the staff. For a height of 32 the area runs from -64 to
    // 96, which is 64 below the staff's bottom at 32.
    const CShortRect area{box.left, static_cast<std::int16_t>(-2 * h), box.right, static_cast<std::int16_t>(3 * h)};
    return PtInRect16(&area, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)) != 0;
}

}  // namespace

int EmfPutGraceNoteAtPoint(ScoreData data, std::int32_t point, int duration, int dots, int stemFlags, int beamCounts,
                           int noteFlag) {
    const std::optional<NotePlace> entry = NotePlaceAt(data, point, noteFlag != 0);
    if (!entry) return kEditFailed;
    EditStaff s = OpenEditStaff(data, 0);
    const auto [x, y, staffPoint, step] = *entry;
    const int bits = stemFlags & 0x0F;

    // The first structural element at x must be a chord.
    if (!EmfSeekRecordAtX(data, kEditRow, x)) return kEditFailed;
    int element = s.Current();
    while (element >= 0 && !IsStructuralType(s.TypeAt(element))) element = s.view.NextElement(element);
    if (!IsChordRecordType(s.TypeAt(element))) return kEditFailed;
    int before = -1;
    s.ElementOf(element, &before);

    int chord = -1;
    // The element at x is tried first. If it is an ordinary chord and its widened box holds the
    // point, `chord` stays -1 and a new grace chord is made, even when a grace chord stands right
    // before it.
    if (InWidenedBox(s, element, x, y)) {
        if (s.TypeAt(element) == kTypeGrcn) chord = element;
    } else if (before >= 0 && s.TypeAt(before) == kTypeGrcn && InWidenedBox(s, before, x, y)) {
        chord = before;
    }
    if (chord >= 0) {
        SetRowChord(data, 0, chord, 0);
        // An existing grace chord can refuse the pitch here, before anything has been inserted.
        if (EmfSeekStemPlace(data, kEditRow, staffPoint, bits, noteFlag) == kChordWalkFailed) return kEditFailed;
    }
    if (!EnsureStreamRoom(data, 0, kNoteInsertBytes)) return kEditFailed;
    const bool madeChord = chord < 0;
    if (madeChord) {
        chord = NewElementAtX(data, 0, x, kTypeGrcn);
        if (chord < 0) return kEditFailed;
        SetRowChord(data, 0, chord, 0);
        // Called for the stem place it leaves in the row, which is read just below.
        EmfSeekStemPlace(data, kEditRow, staffPoint, bits, noteFlag);
    }
    const int place = CursorRow(data, kEditRow).CurEntry(cursor::kCurStem) & 0xFFFF;

    NewStem fields;
    fields.duration = duration;
    fields.dots = dots;
    fields.bits = bits;
    fields.beamCounts = (bits & rec::stem::kBeamFollows) ? beamCounts : 0;
    // A note's stem starts with a box of no height at y, while a rest's reaches kStemHalfWidth to
    // either side.
    const int top = noteFlag ? y : y - kStemHalfWidth;
    const int bottom = noteFlag ? y : y + kStemHalfWidth;
    fields.box = {static_cast<std::int16_t>(x - kStemHalfWidth), static_cast<std::int16_t>(top),
                  static_cast<std::int16_t>(x + kStemHalfWidth), static_cast<std::int16_t>(bottom)};
    const int stem = InsertStemRecord(data, 0, chord, place, fields);
    if (stem < 0) {
        // Only a chord made by this call is taken back; a grace chord that was there before keeps
        // its other stems.
        if (madeChord) RemoveChordGroup(data, 0, chord);
        return kEditFailed;
    }
    if (bits & rec::stem::kBeamFollows) EmfAddBeamOrTuplet(data, kEditRow, stem, kTypeBeam, 0, 0, 0, 3);
    if (noteFlag) {
        // The row is set on the new stem again, since the search for the note's step starts from
        // the row's chord and stem.
        SetRowChord(data, 0, chord, stem);
        const int at = EmfSeekNoteStep(data, kEditRow, step);
        if (at > 0 && at != kChordWalkFailed) InsertNoteRecord(data, 0, stem, at, step, 0, false);
        LayOutHeadsOnScratch(data, chord, stem);
    }
    s = OpenEditStaff(data, 0);
    s.SetRecordField(stem, rec::hdr::kFlags, s.Field(stem, rec::hdr::kFlags) | rec::stem::kEditedByNoteEditor);
    SetRowChord(data, 0, chord, stem);
    ScoreMidiCalls().RenderStaffFrom(data, 0, chord);
    return chord;
}

}  // namespace lyr
