// Stepping a cursor row through the stems of a chord and the notes of a stem,
// and the places a new stem or note goes.

#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/ChordStaffRow.h"

namespace lyr {

using namespace layout;

namespace {

// The row on a staff whose current element is a chord, or a false row.
ChordStaffRow OpenChord(ScoreData data, int row) {
    ChordStaffRow s = OpenChordStaff(data, row);
    if (s && !IsChordType(s.TypeAt(s.Offset(cursor::kCurElement)))) s.view = StaffStreamView();
    return s;
}

int NoteCountOf(const ChordStaffRow& s, int stem) { return s.ByteAt(stem, rec::stem::kStemBits) >> 4; }

}  // namespace

int NoteFullStep(std::uint8_t step, std::uint8_t placement) {
    if (placement & rec::note::kOnStaffAbove) return (step + 64) & 0xFF;
    if (placement & rec::note::kOnStaffBelow) return (step - 64) & 0xFF;
    return step;
}

int EmfChordStem(ScoreData data, int row, int next) {
    ChordStaffRow s = OpenChord(data, row);
    if (!s) return kChordWalkFailed;
    int stem = -1;
    if (next == 0) {
        const int chord = s.Offset(cursor::kCurElement);
        s.SetOffset(cursor::kCurStem, chord);
        s.StandOn(chord);
        int previous = chord;
        stem = s.FirstStem(chord, &previous);
        if (stem < 0) return kChordWalkFailed;
        s.SetOffset(cursor::kCurStem, stem);
        s.row.SetCurEntry(cursor::kPrevRecord, previous);
        s.row.SetCurrentRecord(stem);
    } else {
        const int current = s.Offset(cursor::kCurStem);
        if (s.TypeAt(current) != kTypeStem) return kChordWalkFailed;
        int end = 0;
        stem = s.NextStem(current, &end);
        // Past the last stem group is where a new stem is appended.
        if (end > 0) s.SetOffset(cursor::kCurStem, end);
        if (stem < 0) return kChordWalkFailed;
        s.StandOn(stem);
    }
    s.SetOffset(cursor::kCurNote, 0);
    return stem;
}

int EmfStemNote(ScoreData data, int row, int next) {
    ChordStaffRow s = OpenChord(data, row);
    if (!s) return kChordWalkFailed;
    const int stem = s.Offset(cursor::kCurStem);
    if (s.TypeAt(stem) != kTypeStem) return kChordWalkFailed;
    if (NoteCountOf(s, stem) == 0) {
        s.SetOffset(cursor::kCurNote, 0);
        return kChordWalkFailed;
    }
    if (next == 0) {
        s.SetOffset(cursor::kCurNote, stem);
        s.StandOn(stem);
        int previous = stem;
        const int note = s.FirstNote(stem, &previous);
        if (note < 0) return kChordWalkFailed;
        s.SetOffset(cursor::kCurNote, note);
        s.row.SetCurEntry(cursor::kPrevRecord, previous);
        s.row.SetCurrentRecord(note);
        return note;
    }
    const int current = s.Offset(cursor::kCurNote);
    if (s.TypeAt(current) != kTypeNote) return kChordWalkFailed;
    const int length = EmfNoteLength(s.view.Stream(), current);
    if (length == 0) return kChordWalkFailed;
    const int note = current + length;
    // Past the last note is where a new note is appended.
    s.SetOffset(cursor::kCurNote, note);
    if (s.TypeAt(note) != kTypeNote) return kChordWalkFailed;
    s.StandOn(note);
    return note;
}

int EmfSeekStemSlot(ScoreData data, int row) {
    ChordStaffRow s = OpenChord(data, row);
    if (!s) return kChordWalkFailed;
    const int chord = s.Offset(cursor::kCurElement);
    int slot = 0;
    if ((s.ByteAt(chord, rec::vrte::kStemCount) & 0x0F) != 0) {
        s.SetOffset(cursor::kCurNote, 0);
        s.SetOffset(cursor::kCurStem, 0);
        if (EmfChordStem(data, row, 0) == kChordWalkFailed) return kChordWalkFailed;
        while (EmfChordStem(data, row, kSeekNext) != kChordWalkFailed) {
        }
        slot = s.Offset(cursor::kCurStem);
    } else {
        // The chord's first stem follows the chord record.
        slot = chord + TypeSize(s.TypeAt(chord));
        s.SetOffset(cursor::kCurStem, slot);
    }
    s.row.SetCurrentRecord(slot);
    return slot;
}

int EmfStemBeam(ScoreData data, int row) {
    const ChordStaffRow s = OpenChordStaff(data, row);
    if (!s) return kChordWalkFailed;
    const int stem = s.Offset(cursor::kCurStem);
    if (s.TypeAt(stem) != kTypeStem) return kChordWalkFailed;
    for (int at = s.Step(stem); at >= 0; at = s.Step(at)) {
        switch (s.TypeAt(at)) {
            case kTypeBeam:
            case kTypeBeaMember: return at;
            // The stem's other attachments may stand in front of its beam.
            case kTypeTupl:
            case kTypeTupMember:
            case kTypeTieb:
            case kTypeTieEnd: continue;
            default: return kChordWalkFailed;
        }
    }
    return kChordWalkFailed;
}

int EmfSeekNoteStep(ScoreData data, int row, int fullStep) {
    ChordStaffRow s = OpenChord(data, row);
    if (!s) return kChordWalkFailed;
    const int stem = s.Offset(cursor::kCurStem);
    if (s.TypeAt(stem) != kTypeStem) return kChordWalkFailed;

    int note = NoteCountOf(s, stem) != 0 ? EmfStemNote(data, row, 0) : kChordWalkFailed;
    if (note == kChordWalkFailed) {
        // A rest, or a stem whose notes are missing: the note goes after the attachments.
        const int length = EmfStemGroupLength(s.view.Stream(), stem);
        if (length == 0) return kChordWalkFailed;
        s.SetOffset(cursor::kCurNote, stem + length);
        s.row.SetCurrentRecord(stem + length);
        return stem + length;
    }
    // Notes stand highest first: the new one goes in front of the first lower one.
    const int wanted = fullStep & 0xFF;
    for (;;) {
        const int full = NoteFullStep(s.ByteAt(note, rec::note::kStep), s.ByteAt(note, rec::note::kHead));
        if (full == wanted) return 0;
        if (full < wanted) {
            s.row.SetCurrentRecord(note);
            return note;
        }
        const int following = EmfStemNote(data, row, kSeekNext);
        if (following == kChordWalkFailed) {
            const int end = s.Offset(cursor::kCurNote);
            if (end == note) return kChordWalkFailed;  // a damaged note: no place to give
            s.row.SetCurrentRecord(end);
            return end;
        }
        note = following;
    }
}

}  // namespace lyr
