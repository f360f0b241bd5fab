/*
 * Enters a note or rest at a clicked page point, either as a further stem of a chord under the
 * click or as a new chord. The point is first checked against the system, multi-measure rests and
 * repeat bars, then a chord is looked for, a place among its stems is chosen, and stem, beam and
 * note are written in that order. The functions hand positions to each other through row 0's
 * cursor entries, so the current chord and stem must be set before each seek. Layout, lyric
 * hyphens and MIDI are brought up to date last.
 */
#include "store/edits/NotesAtPoint.h"

#include <vector>

#include "store/blocks/BlockFields.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/BeamJoins.h"
#include "store/edits/BeamRecords.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/ChordStaffRow.h"
#include "store/edits/NoteInserts.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/edits/StaffEditRow.h"
#include "store/edits/StreamGaps.h"
#include "store/hooks/StoreHooks.h"

namespace lyr {

using namespace layout;

namespace {

constexpr int kUp = rec::stem::kStemUp;
constexpr int kDown = rec::stem::kStemDown;
constexpr int kVoiceLimitFlags = 8;    // the score part's flag byte when it counts voices
constexpr int kVoiceLimitHit = 0x80;   // in its limit byte
constexpr int kMaxStems = 4;

ChordStaffRow Walk(const EditStaff& s) { return {s.row, s.block, s.view}; }

// The full steps of the notes of a stem, highest first as they stand.
std::vector<int> NoteSteps(const EditStaff& s, int stem) {
    std::vector<int> steps;
    for (int note = Walk(s).FirstNote(stem); s.TypeAt(note) == kTypeNote;) {
        steps.push_back(NoteFullStep(static_cast<std::uint8_t>(s.Field(note, rec::note::kStep)),
                                     static_cast<std::uint8_t>(s.Field(note, rec::note::kHead))));
        // The step to the next note comes from the stream, so a length of 0 has to end the walk or
        // it would never advance.
        const int length = EmfNoteLength(s.view.Stream(), note);
        if (length == 0) break;
        note += length;
    }
    return steps;
}

std::vector<int> StemsOf(const EditStaff& s, int chord) {
    std::vector<int> stems;
    const ChordStaffRow walk = Walk(s);
    for (int stem = walk.FirstStem(chord); stem >= 0; stem = walk.NextStem(stem)) stems.push_back(stem);
    return stems;
}

// Left and right of the note-head column of the chord; false without a stem.
bool ChordColumnOf(const EditStaff& s, int chord, CShortRect& rect) {
    const std::vector<int> stems = StemsOf(s, chord);
    if (stems.empty()) return false;
    const CShortRect first = s.BoxAt(stems.front());
    const int width = first.right - first.left;
    // One head is taken as half the stem's box, rounded up, unless that is under about a quarter
    // of the staff height; then the whole box counts. At height 32 the bound is 8, so a box 20
    // wide gives 10, while one 8 wide gives 8 and not 4.
    int w = (width + 1) / 2;
    if (w < ((s.Height() + 2) >> 2)) w = width;
    int right = first.left + w;
    const ChordStaffRow walk = Walk(s);
    for (int stem : stems) {
        const int bits = s.Field(stem, rec::stem::kStemBits);
        for (int note = walk.FirstNote(stem); s.TypeAt(note) == kTypeNote;) {
            const int head = s.Field(note, rec::note::kHead);
            // A head on the far side of its stem widens the column by one head.
            if (((bits & kUp) && (head & rec::note::kHeadRight)) || ((bits & kDown) && (head & rec::note::kHeadLeft))) {
                right += w;
            }
            const int length = EmfNoteLength(s.view.Stream(), note);
            if (length == 0) break;
            note += length;
        }
    }
    rect.left = first.left;
    rect.right = static_cast<std::int16_t>(right);
    return true;
}

// The element's catch area for a new note: its box from 2 staff heights above
// to 2 below the staff, narrowed to the note-head column of a chord.
bool NoteJoins(const EditStaff& s, int element, const CShortRect& pointRect) {
    const int h = s.Height();
    const CShortRect box = s.BoxAt(element);
    CShortRect area{box.left, static_cast<std::int16_t>(-2 * h), box.right, static_cast<std::int16_t>(3 * h)};
    // Only left and right are replaced. For an element without stems the call changes nothing and
    // the area keeps the full width of its box.
    ChordColumnOf(s, element, area);
    CShortRect common{};
    return IntersectRect16(&common, &area, &pointRect) != 0;
}

bool HoldsStep(const std::vector<int>& steps, int step) {
    for (int s : steps) {
        if (s == step) return true;
    }
    return false;
}

// The place of a new stem among `stems` by the rules of EmfSeekStemPlace; -1 when refused, 0 for after the last.
int StemPlaceAmong(const EditStaff& s, const std::vector<int>& stems, int y, int d, int bits, int noteFlag) {
    struct Stem {
        int offset;
        bool up;
        bool down;
        bool bare;  // no stem bits
        bool below; // its middle lies below the point
        std::vector<int> steps;
    };
    std::vector<Stem> info;
    for (int stem : stems) {
        const int stemBits = s.Field(stem, rec::stem::kStemBits);
        const CShortRect box = s.BoxAt(stem);
        // y grows downward, so a box from 10 to 20 has its middle, 15, below a point at 12.
        info.push_back({stem, (stemBits & kUp) != 0, (stemBits & kDown) != 0, (stemBits & 0x0F) == 0,
                        (box.top + box.bottom) / 2 > y, NoteSteps(s, stem)});
    }
    // A rest has no step to compare, so only stem direction and height decide: it goes before the
    // first stem that lies below the point, or before a down stem when its own stem is up. It is
    // never refused here.
    if (noteFlag == 0) {
        for (const Stem& t : info) {
            if (((bits & kUp) && t.down) || t.below) return t.offset;
        }
        return 0;
    }
    if (bits & kUp) {
        // Two up stems may not hold the same step. This is a pass of its own because the search
        // below stops at the first fitting place and could miss a clash further on.
        for (const Stem& t : info) {
            if (t.up && HoldsStep(t.steps, d)) return -1;
        }
        // Up stems stay ahead of down stems. Among up stems the lowest note decides: against steps
        // 9 and 7, a new 8 goes in front because 7 is lower. Stems without notes have no step to
        // compare and go by height.
        for (const Stem& t : info) {
            const bool empty = t.steps.empty();
            if (t.down || (t.bare && t.below) || (empty && t.below) || (t.up && !empty && t.steps.back() < d)) {
                return t.offset;
            }
        }
        return 0;
    }
    if (bits & kDown) {
        for (const Stem& t : info) {
            if (t.down && HoldsStep(t.steps, d)) return -1;
        }
        for (const Stem& t : info) {
            // A down stem never goes in front of an up stem. Among down stems the highest note
            // decides: against steps 6 and 4, a new 8 goes in front, while a new 5 moves on to the
            // next stem.
            if (t.up) continue;
            const bool empty = t.steps.empty();
            if (((!t.down || empty) && t.below) || (t.down && !empty && t.steps.front() < d)) return t.offset;
        }
        return 0;
    }
    // Other stem bits without a direction are refused for a note; a stem with no bits at all is
    // placed by height alone.
    if (bits & 0x0F) return -1;
    for (const Stem& t : info) {
        if (t.below) return t.offset;
    }
    return 0;
}

int StemCountOf(const EditStaff& s, int chord) { return static_cast<int>(StemsOf(s, chord).size()); }

// The score part refuses another voice: bit 7 of its limit byte tells the caller.
bool AtVoiceLimit(ScoreData data, int stems) {
    CursorRow row(data, kEditRow);
    const std::span<std::uint8_t> part = row.LevelBytes(kLevelPart);
    // The flag byte has to equal 8 exactly; with further bits set the limit does not apply.
    if (part.size() <= part::kLimit || fld::U8(part, part::kFlags) != kVoiceLimitFlags) return false;
    const int limit = fld::U8(part, part::kLimit);
    // Bit 7 is masked off because an earlier refusal may have left it set. With a limit of 2 and
    // two stems present, the byte becomes 0x82 and still reads as 2 next time.
    if (stems < (limit & 0x7F)) return false;
    fld::SetU8(part, part::kLimit, static_cast<std::uint8_t>(limit | kVoiceLimitHit));
    return true;
}

}  // namespace

int EmfPutNoteAtPoint(ScoreData data, std::int32_t point, int duration, int dots, int stemBits, int noteFlag,
                      int beamCounts, int stemPlacement, int beamJoin) {
    if (!PointInSystem(data, point)) return kEditFailed;
    // A multi-measure rest is passed on whole, so the checks and the chord search below serve
    // ordinary notes and rests only.
    if (duration & rec::stem::kMultiMeasureRest) return EmfPutMultiRest(data, point, duration, dots);
    if (!EmfCheckNoMultiRestAt(data, point) || !EmfCheckNoRepeatBar(data, point)) return kEditFailed;
    // Whatever can refuse is asked before the first byte is written.
    const std::optional<NotePlace> entry = NotePlaceAt(data, point, noteFlag != 0);
    if (!entry) return kEditFailed;
    EditStaff s = OpenEditStaff(data, 0);
    const int h = s.Height();
    const auto [x, y, staffPoint, step] = *entry;
    const int bits = stemBits & 0x0F;
    if (!EmfFindChordNearX(data, kEditRow, x)) return kEditFailed;
    s = OpenEditStaff(data, 0);
    const int found = s.row.CurEntry(cursor::kCurElement) & 0xFFFF;
    const int before = s.row.CurEntry(cursor::kPrevElement) & 0xFFFF;
    if (s.TypeAt(found) < 0) return kEditFailed;

    // The catch box around the click scales with the staff: at height 32 it reaches 2 + 1 = 3 to
    // each side and 2 up and down.
    const int dx = ((h + 8) >> 4) + ((h + 16) >> 5);
    const int dy = (h + 8) >> 4;
    const CShortRect pointRect{static_cast<std::int16_t>(x - dx), static_cast<std::int16_t>(y - dy),
                               static_cast<std::int16_t>(x + dx), static_cast<std::int16_t>(y + dy)};
    int chord = -1;
    // The element found is tried first. The one before it is a second choice, and only while the
    // click is not past the right edge of its box.
    if (IsChordRecordType(s.TypeAt(found)) && NoteJoins(s, found, pointRect)) {
        chord = found;
    } else if (before != found && IsChordRecordType(s.TypeAt(before)) && x <= s.BoxAt(before).right &&
               NoteJoins(s, before, pointRect)) {
        chord = before;
    }
    if (chord >= 0) {
        // Only this chord type takes a further stem; a click that joins another chord type is
        // refused instead of starting a new chord beside it.
        if (s.TypeAt(chord) != kTypeVrte) return kEditFailed;
        const int stems = StemCountOf(s, chord);
        // A chord takes at most four stems. This has its own return code, so callers can tell it
        // from a plain failure.
        if (stems == 0 || stems >= kMaxStems) return kChordFull;
        if (AtVoiceLimit(data, stems)) return kEditFailed;
        SetRowChord(data, 0, chord, 0);
        // The low byte of stemPlacement is read as signed: 0x80 to 0xFF choose the place by pitch
        // at once, while 0 to 0x7F try the slot seek first and go by pitch only if that fails.
        const bool byPitch = static_cast<std::int8_t>(stemPlacement & 0xFF) < 0;
        if ((byPitch || EmfSeekStemSlot(data, kEditRow) == kChordWalkFailed) &&
            EmfSeekStemPlace(data, kEditRow, staffPoint, bits, noteFlag) == kChordWalkFailed) {
            return kEditFailed;
        }
    }
    // Room is asked for before a chord is created, so a refusal here leaves no empty chord in the
    // stream.
    if (!EnsureStreamRoom(data, 0, kNoteInsertBytes)) return kEditFailed;
    const bool madeChord = chord < 0;
    if (madeChord) {
        chord = NewElementAtX(data, 0, x, kTypeVrte);
        if (chord < 0) return kEditFailed;
        SetRowChord(data, 0, chord, 0);
        EmfSeekStemSlot(data, kEditRow);
    }
    // The seek has left the insert offset in the current-stem entry. It has to be read before
    // SetRowChord runs again, since that overwrites the entry.
    const int place = CursorRow(data, kEditRow).CurEntry(cursor::kCurStem) & 0xFFFF;

    NewStem fields;
    fields.duration = duration;
    fields.dots = dots;
    fields.bits = bits;
    fields.beamCounts = (bits & rec::stem::kBeamFollows) ? beamCounts : 0;
    // A note's box starts with no height, a rest's is a square. A click at (100, 20) gives 96 to
    // 104 across, with top and bottom both 20 for a note, or 16 and 24 for a rest.
    fields.box = noteFlag ? CShortRect{static_cast<std::int16_t>(x - kStemHalfWidth), static_cast<std::int16_t>(y),
                                       static_cast<std::int16_t>(x + kStemHalfWidth), static_cast<std::int16_t>(y)}
                          : CShortRect{static_cast<std::int16_t>(x - kStemHalfWidth),
                                       static_cast<std::int16_t>(y - kStemHalfWidth),
                                       static_cast<std::int16_t>(x + kStemHalfWidth),
                                       static_cast<std::int16_t>(y + kStemHalfWidth)};
    const int stem = InsertStemRecord(data, 0, chord, place, fields);
    if (stem < 0) {
        // A chord made just above would be left without stems, so it is taken out again; a chord
        // that was there before stays.
        if (madeChord) RemoveChordGroup(data, 0, chord);
        return kEditFailed;
    }

    bool joined = false;
    if (bits & rec::stem::kBeamFollows) {
        // The join runs backward only when the high nibble alone is set: 0x10 looks back, 0x01 and
        // 0x11 look forward. Without beamJoin the record is a plain beam and no partner is sought.
        const bool backward = beamJoin && (beamCounts & 0xF0) && !(beamCounts & 0x0F);
        const int beam = EmfAddBeamOrTuplet(data, kEditRow, stem, backward ? kTypeBeaMember : kTypeBeam, 0, 0, 0, 3);
        if (beamJoin && noteFlag && beam != kEditFailed) {
            const int partner = backward ? EmfJoinBeamBackward(data, kEditRow, beam, stem, 1)
                                         : EmfJoinBeamForward(data, kEditRow, beam, stem, 1);
            joined = partner == 1;
        }
    }

    if (noteFlag) {
        // The step seek works on the row's current stem, so the new stem has to be made current
        // first.
        SetRowChord(data, 0, chord, stem);
        const int at = EmfSeekNoteStep(data, kEditRow, step);
        if (at > 0 && at != kChordWalkFailed) InsertNoteRecord(data, 0, stem, at, step, 0);
        // A stem that joined a beam keeps the voice it took from its partner.
        s = OpenEditStaff(data, 0);
        // The stem was counted in voice 0 when it was inserted. Setting that voice again after a
        // join would undo the partner's.
        if (!joined) EmfSetStemVoice(s.block, s.Record(stem).data(), 0);
        LayOutHeadsOnScratch(data, chord, stem);
    }
    // The view is opened again before the flag is written because the note insert may have changed
    // the stream.
    s = OpenEditStaff(data, 0);
    s.SetRecordField(stem, rec::hdr::kFlags, s.Field(stem, rec::hdr::kFlags) | rec::stem::kEditedByNoteEditor);
    SetRowChord(data, 0, chord, stem);
    NotationLayoutCalls().LayoutChord(data, chord, kLayoutAfterEdit);
    // The row is set on the chord once more, so the hyphen pass starts from a known position
    // wherever the layout call left the cursor.
    SetRowChord(data, 0, chord, stem);
    NotationLayoutCalls().FixLyricHyphens(data, 0);
    ScoreMidiCalls().RenderStaffFrom(data, 0, chord);
    return chord;
}

bool EmfCheckNoMultiRestAt(ScoreData data, std::int32_t point) {
    const EditStaff s = OpenEditStaff(data, 0);
    // A missing staff or a failed seek also gives false, so the caller refuses the edit in doubt.
    if (!s || !EmfSeekRecordAtX(data, kEditRow, PointX(point) - s.Rect().left)) return false;
    const int at = s.row.CurEntry(cursor::kCurRecord) & 0xFFFF;
    // From a chord the record after it is examined, from anything else the record before it.
    // Whatever is not a stem passes.
    const int looked = IsChordRecordType(s.TypeAt(at)) ? s.view.NextRecord(at) : s.RecordBefore(at);
    if (s.TypeAt(looked) != kTypeStem) return true;
    return (s.Field(looked, rec::stem::kDuration) & rec::stem::kMultiMeasureRest) == 0;
}

bool EmfCheckNoRepeatBar(ScoreData data, std::int32_t point) {
    const EditStaff s = OpenEditStaff(data, 0);
    if (!s) return false;
    const int x = PointX(point) - s.Rect().left;
    // Tells whether the measure around x holds a repeat. With barlines at 100 and 200 and a repeat
    // between them, x = 150 stops at the second barline with the flag set, while x = 250 passes
    // that barline, which clears it.
    bool repeat = false;
    for (int at = 0; at >= 0; at = s.view.NextRecord(at)) {
        const int type = s.TypeAt(at);
        if (type == kTypeSend) break;
        if (type == kTypeBarl) {
            if (s.BoxAt(at).left > x) break;
            repeat = false;
        }
        if (type == kTypeRepe && s.Field(at, rec::repe::kKind) == kRepeatLastMeasure) repeat = true;
    }
    return !repeat;
}

int EmfChordColumn(ScoreData data, CShortRect& rect) {
    const EditStaff s = OpenEditStaff(data, 0);
    if (!s) return 0;
    const int chord = s.row.CurEntry(cursor::kCurElement) & 0xFFFF;
    if (!IsChordRecordType(s.TypeAt(chord))) return 0;
    // Only left and right of the rectangle are written, and on a 0 result it is left as it was.
    return ChordColumnOf(s, chord, rect) ? 1 : 0;
}

int EmfSeekStemPlace(ScoreData data, int row, std::int32_t staffPoint, int stemBits, int noteFlag) {
    const EditStaff s = OpenEditStaff(data, row);
    if (!s) return kChordWalkFailed;
    const int chord = s.row.CurEntry(cursor::kCurElement) & 0xFFFF;
    if (!IsChordRecordType(s.TypeAt(chord))) return kChordWalkFailed;
    const std::vector<int> stems = StemsOf(s, chord);
    // In a chord without stems the first one goes directly behind the chord record, and neither
    // step nor direction is looked at.
    int place = chord + TypeSize(s.TypeAt(chord));
    if (!stems.empty()) {
        int d = 0;
        if (noteFlag) {
            d = EmfStaffStep(data, row, staffPoint);
            if (d == kChordWalkFailed) return kChordWalkFailed;
        }
        place = StemPlaceAmong(s, stems, PointY(staffPoint), d & 0xFF, stemBits & 0x0F, noteFlag);
        if (place < 0) return kChordWalkFailed;
        // 0 can stand for "after the last" because a stem always lies behind its chord and so
        // never has offset 0. The place is then the end of the last stem's whole group, notes
        // included.
        if (place == 0) {
            const int last = stems.back();
            const int length = EmfStemGroupLength(s.view.Stream(), last);
            if (length == 0) return kChordWalkFailed;
            place = last + length;
        }
    }
    CursorRow r = s.row;
    // The entry now names the insert offset, which may be the start of an existing stem or the end
    // of the group, so it need not point at a stem until one is written there.
    r.SetCurEntry(cursor::kCurStem, place);
    r.SetCurrentRecord(place);
    return place;
}

}  // namespace lyr
