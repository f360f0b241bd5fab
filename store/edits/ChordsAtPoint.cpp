// Deleting chords, stems and notes at a page point, and the multi-measure
// rest columns of a system.

#include "store/edits/ChordsAtPoint.h"

#include <algorithm>
#include <vector>

#include "store/blocks/BlockFields.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/Barlines.h"
#include "store/edits/BeamJoins.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/ClefRecords.h"
#include "store/edits/KeySignatures.h"
#include "store/edits/MarksAtPoint.h"
#include "store/edits/MeasureNumbers.h"
#include "store/edits/NoteInserts.h"
#include "store/edits/NoteheadSides.h"
#include "store/edits/NotesAtPoint.h"
#include "store/edits/PartWalk.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/edits/StaffEditRow.h"
#include "store/edits/TimeSignatures.h"
#include "store/edits/TupletRecords.h"
#include "store/hooks/StoreHooks.h"
#include "store/records/RecordTags.h"
#include "store/undo/UndoRing.h"

namespace lyr {

using namespace layout;

namespace {

constexpr int kFailed = kEditFailed;

// The stem under the point of row 0's staff as the delete and change tools
// take it: refused at a multi-measure rest, off a staff, for the wrong kind
// of chord or for a note stem where a rest is asked for and the other way.
struct StemAtPoint {
    int chord = -1;
    int stem = -1;
};
bool FindStemAtPoint(ScoreData data, std::int32_t point, int noteOrRest, int grace, bool changing,
                     StemAtPoint& found) {
    const CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(kLevelStaff) || !EmfCheckNoMultiRestAt(data, point)) return false;
    // The hit test leaves its chord and stem in the row's kCurElement and kCurStem entries, which
    // are read right below, so nothing that moves the row may come between.
    if (EmfHitTestChord(data, kEditRow, point) == kChordWalkFailed) return false;
    EditStaff s = OpenEditStaff(data, 0);
    found.chord = s.row.CurEntry(cursor::kCurElement);
    found.stem = s.row.CurEntry(cursor::kCurStem);
    if (s.TypeAt(found.chord) != (grace == kSelectGraceChord ? kTypeGrcn : kTypeVrte)) return false;
    const int bits = s.Field(found.stem, rec::stem::kStemBits);
    // The upper four bits hold the note count. A change needs at least one note, so 0x02 is
    // refused there, while a delete takes it; 0x12 passes both. A rest has the whole field at 0.
    if (noteOrRest == kSelectNoteStem) return changing ? bits > 0x0F : bits != 0;
    return bits == 0;
}

// The first chord of the stream whose first stem carries the beam id.
int FirstChordOfBeam(ScoreData data, int beamId) {
    EditStaff s = OpenEditStaff(data, 0);
    for (int at = 0; at >= 0; at = s.view.NextRecord(at)) {
        if (!IsChordRecordType(s.TypeAt(at))) continue;
        const int stem = s.view.NextRecord(at);
        // Beam records stand between a stem and its first note, so the walk stops at a note,
        // another stem or the next chord and cannot pick up the beam of a later stem.
        for (int r = s.view.NextRecord(stem); r >= 0 && s.TypeAt(r) != kTypeNote && s.TypeAt(r) != kTypeStem &&
                                              !IsChordRecordType(s.TypeAt(r));
             r = s.view.NextRecord(r)) {
            const int type = s.TypeAt(r);
            // Other records give -1, which cannot match, as the caller asks with ids from 0 up.
            const int id = type == kTypeBeam ? s.Field(r, rec::beam::kBeamId)
                           : type == kTypeBeaMember ? s.Field(r, rec::beaMember::kBeamId)
                                                    : -1;
            if (id == beamId) return at;
        }
    }
    return -1;
}

// An "arpg" between the chord and the stem, or -1.
int ArpeggioBefore(const EditStaff& s, int chord, int stem) {
    // Stopping at the stem keeps the arpeggio of a later chord out.
    for (int at = s.view.NextRecord(chord); at >= 0 && at < stem; at = s.view.NextRecord(at)) {
        if (s.TypeAt(at) == kTypeArpg) return at;
    }
    return -1;
}

// Repairs, through notation editing, the ties of the stem's notes that
// reach into a neighbouring system. False when the stem is lost on the way.
bool RepairStemTies(ScoreData data, StemAtPoint& at) {
    // The ids are gathered first because a repair may move records, which would upset a walk in
    // progress.
    std::vector<int> tieIds;
    {
        EditStaff s = OpenEditStaff(data, 0);
        const int end = at.stem + EmfStemGroupLength(s.view.Stream(), at.stem);
        int note = -1;
        for (int r = at.stem; r >= 0 && r < end; r = s.view.NextRecord(r)) {
            const int type = s.TypeAt(r);
            if (type == kTypeNote) note = r;
            // A tie record belongs to the last note passed, and it counts when that note's tie
            // field is set.
            if ((type == kTypeTieb || type == kTypeTieEnd) && note >= 0 && s.Field(note, rec::note::kTies) != 0) {
                tieIds.push_back(fld::U16(s.Record(r), 16));
            }
        }
    }
    for (const int id : tieIds) NotationLayoutCalls().RepairTieAcrossSystems(data, id);
    // Without repairs the offsets still hold. Otherwise chord and stem are read again from row 0
    // and their types checked, since the old offsets may now point at other records.
    if (tieIds.empty()) return true;
    EditStaff s = OpenEditStaff(data, 0);
    at.chord = s.row.CurEntry(cursor::kCurElement);
    at.stem = s.row.CurEntry(cursor::kCurStem);
    return IsChordRecordType(s.TypeAt(at.chord)) && s.TypeAt(at.stem) == kTypeStem;
}

// A slur start directly followed by its end, at `offset`.
bool EmptySlurAt(const EditStaff& s, int offset) {
    return offset >= 0 && s.TypeAt(offset) == kTypeSlur && s.TypeAt(s.view.NextRecord(offset)) == kTypeSluEnd;
}

// Removing a chord can leave a slur start and its end side by side. The element before `place` is
// looked at first, then the record now standing at `place`, and at most one slur is deleted.
void DeleteEmptySlurAround(ScoreData data, int place) {
    EditStaff s = OpenEditStaff(data, 0);
    s.row.SetCurrentRecord(place);
    int slur = -1;
    if (EmfStepBackElement(data, kEditRow)) {
        const int before = OpenEditStaff(data, 0).Current();
        if (EmptySlurAt(s, before)) slur = before;
    }
    if (slur < 0 && EmptySlurAt(s, place)) slur = place;
    if (slur < 0) return;
    // The slur is named by its stream offset in the last member of the rectangle, with -1 in the
    // other three, instead of by a point. DeleteRecordAtPoint passes marks the same way.
    EmfDeleteMarkAtPoint(data, CShortRect{-1, -1, -1, static_cast<std::int16_t>(slur)}, kTypeSlur, 0);
}

void RenderWholeStaff(ScoreData data) {
    const CursorRow row(data, kEditRow);
    ScoreMidiCalls().RenderStaff(data, 0, row.Index(kLevelStaff), row.Index(kLevelSystem), row.Index(kLevelPage),
                                 row.Index(kLevelPart));
}

// An undo step the delete tool opens and commits itself, with the header's
// armed mark set around each half.
class ToolUndoStep {
public:
    // Records the state before the edit. No destructor closes the step, so the caller has to call
    // Commit on its way out, also when the edit failed.
    ToolUndoStep(ScoreData data, int scope, bool onPreviousSystem)
        : m_header(GetCurrentScore()), m_data(data), m_scope(scope), m_previous(onPreviousSystem) {
        Record(true);
    }
    void Commit() { Record(false); }

private:
    void Record(bool begin) {
        const SavedRow kept = SaveRow(m_data, 0);
        // A step over the system before is recorded from that system.
        if (m_previous) EmfMoveToNeighbourSystem(m_data, kEditRow, -1);
        EmfSetWord8(m_header, 1);
        // A file step takes a file snapshot in both halves. Narrower steps open with a cursor
        // snapshot of the scope and close with a staff snapshot or with level snapshots.
        if (m_scope == kUndoFile) {
            EmfPushFileSnapshot(m_header);
        } else if (begin) {
            EmfPushCursorSnapshot(m_header, m_scope);
        } else if (m_scope == kUndoStaff) {
            EmfPushStaffSnapshot(m_header);
        } else {
            EmfPushLevelSnapshots(m_header, m_scope);
        }
        EmfSetWord8(m_header, 0);
        if (m_previous) RestoreRow(m_data, 0, kept);
    }

    ScoreHeader m_header;
    ScoreData m_data;
    int m_scope;
    bool m_previous;
};

// Settles the undo scope first, then deletes inside one step. The tie reach is read before the
// delete, because the ties may be gone afterwards, and it decides at the end whether the ties are
// validated.
int DeleteChordAtPoint(ScoreData data, std::int32_t point) {
    const int reach = EmfStaffTieReach(data, kEditRow);
    EditStaff s = OpenEditStaff(data, 0);
    const int chord = s.row.CurEntry(cursor::kCurElement);
    const int hitStem = s.row.CurEntry(cursor::kCurStem);
    const int code = s.Field(hitStem, rec::stem::kDuration);
    // A multi-measure rest is deleted on all staves of the system together, so the step covers the
    // system. Passing on the code with its rest bit set is what sends the delete to
    // EmfSetMultiRestColumn.
    if (code & rec::stem::kMultiMeasureRest) {
        ToolUndoStep step(data, kUndoSystem, false);
        const int result = EmfDeleteStemAtPoint(data, point, code, 0, 0, kSelectRest, 0, kSelectChord, 0);
        step.Commit();
        return result;
    }
    const int firstStem = EmfChordStem(data, kEditRow, 0);
    int scope = EmfStemUndoScope(s.block, firstStem);
    // A tie from the system before needs the two-system scope too, but recorded with the row
    // standing one system back. The flag keeps that difference once the scope value is replaced.
    const bool previous = scope == kScopeWithPreviousSystem;
    if (previous) scope = kUndoTwoSystems;
    if (scope == kUndoStaff && ScoreObjectCalls().ChordHasSpanningArpeggio(data, 0, chord)) scope = kUndoSystem;
    // The widest reason comes last and overrides the others. A reach outside 1 to 255 leaves the
    // scope alone, yet if it is not 0 the ties are still validated after the delete.
    if (reach >= 1 && reach <= 255) scope = kUndoFile;
    // The hit test again: the scope walk moved the row's stem.
    EmfHitTestChord(data, kEditRow, point);
    // The move to the system before belongs to the two-system scope, so it is dropped when the
    // reach has widened the step to the file.
    ToolUndoStep step(data, scope, previous && scope == kUndoTwoSystems);
    EmfHitTestChord(data, kEditRow, point);
    // FindStemAtPoint refuses a wrong kind with kFailed, so the kinds are tried in turn: a note
    // stem of a normal chord, a rest, then a note stem of a grace chord.
    int result = EmfDeleteStemAtPoint(data, point, 0, 0, 0, kSelectNoteStem, 0, kSelectChord, 0);
    if (result == kFailed) result = EmfDeleteStemAtPoint(data, point, 0, 0, 0, kSelectRest, 0, kSelectChord, 0);
    if (result == kFailed) result = EmfDeleteStemAtPoint(data, point, 0, 0, 0, kSelectNoteStem, 0, kSelectGraceChord, 0);
    step.Commit();
    if (result != kFailed) NotationLayoutCalls().LayoutChord(data, result, kLayoutAfterEdit);
    if (reach != 0) EmfValidateTies(data, kUndoFile);
    return result;
}

// The record at the staff point, or the element before it; -1 when neither holds it.
int RecordHoldingPoint(ScoreData data, std::int32_t point) {
    EditStaff s = OpenEditStaff(data, 0);
    const CShortRect staffRect = s.Rect();
    // Record boxes are relative to the staff's corner, while the point is on the page.
    const int x = PointX(point) - staffRect.left;
    const int y = PointY(point) - staffRect.top;
    const std::uint8_t* record = EmfRecordAtPoint(data, kEditRow, PackStaffPoint(x, y));
    if (!record) return -1;
    // The record comes back as a pointer into the block; taking off the start of the stream turns
    // it into an offset.
    const int at = static_cast<int>(record - (s.block.data() + staff::kStream));
    // Left and top count as inside, right and bottom do not: a box from 10 to 20 holds 10 and 19
    // but not 20.
    const auto holds = [&](int offset) {
        const CShortRect box = s.BoxAt(offset);
        return offset >= 0 && x >= box.left && x < box.right && y >= box.top && y < box.bottom;
    };
    if (holds(at)) return at;
    int previous = -1;
    s.ElementOf(at, &previous);
    return holds(previous) ? previous : -1;
}

// Returns 0 when no record holds the point and -1 for a type this tool does not delete, otherwise
// the deleter's own result. Both early returns come before the step is opened, so they record
// nothing.
int DeleteRecordAtPoint(ScoreData data, std::int32_t point) {
    const int at = RecordHoldingPoint(data, point);
    if (at < 0) return 0;
    const int type = OpenEditStaff(data, 0).TypeAt(at);
    using Deleter = int (*)(ScoreData, std::int32_t);
    Deleter deleter = nullptr;
    switch (type) {
        case kTypeBarl: deleter = EmfDeleteBarlineAtPoint; break;
        case kTypeClef: deleter = EmfDeleteClefAtPoint; break;
        case kTypeKysg: deleter = EmfDeleteKeySignatureAtPoint; break;
        case kTypeTmsg: deleter = EmfDeleteTimeSignatureAtPoint; break;
        case kTypeTupl: deleter = EmfRemoveTupletAtPoint; break;
        case kTypeDyns: deleter = EmfDeleteDynamicAtPoint; break;
        case kTypeTemp: deleter = EmfDeleteTempoAtPoint; break;
        case kTypeRepe: deleter = EmfDeleteRepeatSignAtPoint; break;
        case kTypeTemk: deleter = EmfDeleteTempoMarkAtPoint; break;
        default: break;
    }
    // The range test relies on the order of the type numbers: a type added between kTypeTril and
    // kTypeDynEnd is handled as a mark. A type listed in the switch keeps its own deleter even
    // inside the range.
    const bool mark = (type >= kTypeTril && type <= kTypeDynEnd) || type == kTypeRept || type == kTypeRepEnd;
    if (!deleter && !mark) return -1;
    const bool systemWide = type == kTypeBarl || type == kTypeKysg || type == kTypeTmsg;
    ToolUndoStep step(data, systemWide ? kUndoSystem : kUndoStaff, false);
    const int result = deleter ? deleter(data, point)
                               : EmfDeleteMarkAtPoint(data, CShortRect{-1, -1, -1, static_cast<std::int16_t>(at)},
                                                      type, 0);
    step.Commit();
    return result;
}

constexpr int kFlagBits = rec::stem::kOwnFlags | rec::stem::kBeamFollows;
constexpr int kDirectionBits = rec::stem::kStemDown | rec::stem::kStemUp;

// The stem's beam record: its offset and the member count of its group, or -1.
struct StemBeamRecord {
    int offset = -1;
    int type = -1;
    int id = -1;
    int members = 0;
    // Stays 0 for the beam record that opens a group; it is read from member records alone.
    int position = 0;
};
// Looks at the stem the row stands on, so callers first set the row with SetRowChord or a hit
// test. A result without a beam has offset -1; test that and not `type`, which may hold the type
// of some other record.
StemBeamRecord BeamOfRowStem(ScoreData data) {
    StemBeamRecord b;
    const int beam = EmfStemBeam(data, kEditRow);
    if (beam == kChordWalkFailed || beam < 0) return b;
    EditStaff s = OpenEditStaff(data, 0);
    b.offset = beam;
    b.type = s.TypeAt(beam);
    if (b.type == kTypeBeam) {
        b.id = s.Field(beam, rec::beam::kBeamId);
        b.members = s.Field(beam, rec::beam::kMemberCount);
    } else if (b.type == kTypeBeaMember) {
        b.id = s.Field(beam, rec::beaMember::kBeamId);
        b.members = s.Field(beam, rec::beaMember::kMemberCount);
        b.position = s.Field(beam, rec::beaMember::kPosition);
    } else {
        b.offset = -1;
    }
    return b;
}

// Right button: the stem's direction flips; the flag side follows. The
// stem's own bytes survive the new layout of its heads.
void FlipStem(ScoreData data, const StemAtPoint& at, int bits, bool flagged) {
    EditStaff s = OpenEditStaff(data, 0);
    if (bits & kDirectionBits) {
        // Swaps the two direction bits by shifting each into the other's place, which depends on
        // kStemUp being the bit just above kStemDown. The remaining bits, the note count among
        // them, stay.
        s.SetRecordField(at.stem, rec::stem::kStemBits, (bits & ~kDirectionBits) | ((bits & rec::stem::kStemDown) << 1) |
                                                             ((bits & rec::stem::kStemUp) >> 1));
    }
    const int side = s.Field(at.stem, rec::stem::kFlagSide);
    if (flagged) {
        SetRowChord(data, 0, at.chord, at.stem);
        const bool lonely = BeamOfRowStem(data).members == 1;
        // In a beam group of one member the side bit is cleared outright; otherwise it toggles
        // along with the stem.
        s.SetRecordField(at.stem, rec::stem::kFlagSide,
                         lonely ? side & ~rec::stem::kFlagSideBit : side ^ rec::stem::kFlagSideBit);
    }
    const auto before = s.Record(at.stem);
    // A real copy is needed, since the record span points into the block that the layout below may
    // rewrite.
    const std::vector<std::uint8_t> kept(before.begin(), before.end());
    SetRowChord(data, 0, at.chord, at.stem);
    EmfLayoutNoteheads(data, kEditRow);
    ScoreMidiCalls().RenderStaffFrom(data, 0, at.chord);
    if (flagged) {
        const int newBits = s.Field(at.stem, rec::stem::kStemBits);
        NotationLayoutCalls().LayoutChordHeads(data, at.chord, (newBits & rec::stem::kStemUp) ? 1 : -1);
    }
    s = OpenEditStaff(data, 0);
    auto stem = s.Record(at.stem);
    // The kept bytes fit only a record of the same size. Otherwise they would run into the next
    // record or leave a mix of old and new.
    if (stem.size() != kept.size()) return;
    const int keptVoice = kept[rec::stem::kVoice.offset];
    if (stem[rec::stem::kVoice.offset] != keptVoice) EmfSetStemVoice(s.block, stem.data(), keptVoice);
    std::copy(kept.begin(), kept.end(), stem.begin());
    // The edited mark outlives the put-back.
    s.SetRecordField(at.stem, rec::hdr::kFlags, s.Field(at.stem, rec::hdr::kFlags) | rec::stem::kEditedByNoteEditor);
}

// The stem of the beam group next to the row's stem, found for the caller's
// layout of both chords; its chord offset, or -1.
int BeamPartnerChord(ScoreData data, const StemAtPoint& at, const StemBeamRecord& beam, int counts) {
    EditStaff s = OpenEditStaff(data, 0);
    const int bits = s.Field(at.stem, rec::stem::kStemBits);
    // Positions count from 0, so in a group of 4 the member at position 3 is the last.
    const bool last = beam.type == kTypeBeaMember && beam.position >= beam.members - 1;
    const bool first = beam.type == kTypeBeam;
    // Stems in stream order with their beam ids.
    struct Stem {
        int offset, id;
    };
    std::vector<Stem> stems;
    int own = -1;
    for (int r = 0; r >= 0; r = s.view.NextRecord(r)) {
        const int type = s.TypeAt(r);
        if (type == kTypeStem) {
            if (r == at.stem) own = static_cast<int>(stems.size());
            stems.push_back({r, -1});
        } else if (!stems.empty() && stems.back().id < 0 && (type == kTypeBeam || type == kTypeBeaMember)) {
            stems.back().id = s.Field(r, type == kTypeBeam ? rec::beam::kBeamId : rec::beaMember::kBeamId);
        }
    }
    if (own < 0) return -1;
    const auto search = [&](int step, auto matches) {
        for (int i = own + step; i >= 0 && i < static_cast<int>(stems.size()); i += step) {
            if (matches(stems[static_cast<std::size_t>(i)])) return EmfChordOfStem(data, kEditRow, stems[static_cast<std::size_t>(i)].offset);
        }
        return -1;
    };
    const auto sameId = [&](const Stem& other) { return other.id == beam.id; };
    // Compares the whole field, so the note count in the upper four bits has to agree as well, and
    // at least one flag bit must be set.
    const auto sameBits = [&](const Stem& other) {
        const int otherBits = s.Field(other.offset, rec::stem::kStemBits);
        return otherBits == bits && (otherBits & kFlagBits);
    };
    // The two ends of a group look inward for matching stem bits and do not compare the beam id;
    // the stems between them go by the id.
    if (first) return search(1, sameBits);
    if (last) return search(-1, sameBits);
    if ((counts & 0xF0) && !(counts & 0x0F)) return search(1, sameId);
    if ((counts & 0x0F) && !(counts & 0xF0)) return search(-1, sameId);
    // Reached by a middle stem with counts in both halves or in neither, such as 0x11 or 0.
    return -1;
}

// Left button or none: duration, dots, stem bits and beam counts change.
int ChangeStemValues(ScoreData data, const StemAtPoint& at, int code, int dots, int stemBits, int beamCounts,
                     bool flagged) {
    EditStaff s = OpenEditStaff(data, 0);
    s.SetRecordField(at.stem, rec::stem::kDuration, code);
    s.SetRecordField(at.stem, rec::stem::kDots, dots);
    SetRowChord(data, 0, at.chord, at.stem);
    StemBeamRecord beam = BeamOfRowStem(data);
    // A stem that no longer leads into a beam gives up its beam record. EmfDeleteRecordBytes works
    // at the current record, so the row is moved there first. The record lies behind the stem, so
    // chord and stem keep their offsets. Clearing `beam` afterwards skips the partner search.
    if (flagged && !(stemBits & rec::stem::kBeamFollows) && beam.offset >= 0) {
        s.row.SetCurrentRecord(beam.offset);
        EmfDeleteRecordBytes(data, kEditRow, s.view.LengthAt(beam.offset));
        beam = StemBeamRecord{};
        s = OpenEditStaff(data, 0);
    }
    const int oldBits = s.Field(at.stem, rec::stem::kStemBits);
    // Tells whether a direction bit appears or disappears; a turn from one direction to the other
    // counts as no change.
    const bool directionChanges = ((oldBits & kDirectionBits) != 0) != ((stemBits & kDirectionBits) != 0);
    const int keep = directionChanges ? 0xF0 : 0xFC;
    // The upper four bits, the note count, come from the old value under both masks. With old bits
    // 0x25 and new bits 0x0A, the mask 0xFC gives 0x26 and 0xF0 gives 0x2A.
    s.SetRecordField(at.stem, rec::stem::kStemBits, (oldBits & keep) | (stemBits & ~keep & 0x0F));
    const bool nowFlagged = (s.Field(at.stem, rec::stem::kStemBits) & kFlagBits) != 0;
    // The counts follow the flag bits just written: a stem without flag bits gets 0, whatever the
    // caller passed.
    s.SetRecordField(at.stem, rec::stem::kBeamCounts, nowFlagged ? beamCounts : 0);
    if (beam.offset < 0) return at.chord;
    const int partner = BeamPartnerChord(data, at, beam, beamCounts);
    return partner >= 0 ? (at.chord & 0xFFFF) | (partner << 16) : at.chord;
}

// A stem beamed to the left only joins the beam before it, unless it
// already carries a beam record.
void AddBackwardBeamMember(ScoreData data, const StemAtPoint& at) {
    EditStaff s = OpenEditStaff(data, 0);
    const int counts = s.Field(at.stem, rec::stem::kBeamCounts);
    // Counts of 0x20 go on; 0x21 and 0x02 turn back here.
    if (!(counts & 0xF0) || (counts & 0x0F)) return;
    SetRowChord(data, 0, at.chord, at.stem);
    if (EmfStemBeam(data, kEditRow) != kChordWalkFailed && BeamOfRowStem(data).offset >= 0) return;
    // Tuplet records stay directly behind the stem, so the new member goes after them.
    // EmfInsertRecord works at the current record, which is why the row is moved to `place` before
    // the call.
    int place = s.view.NextRecord(at.stem);
    while (place >= 0 && (s.TypeAt(place) == kTypeTupl || s.TypeAt(place) == kTypeTupMember)) {
        place = s.view.NextRecord(place);
    }
    if (place < 0) return;
    s.row.SetCurrentRecord(place);
    if (!EmfInsertRecord(data, kEditRow, TypeSize(kTypeBeaMember), kTypeBeaMember)) return;
    EmfJoinBeamBackward(data, kEditRow, place, at.stem, 0);
}

}  // namespace

int EmfSetMultiRestColumn(ScoreData data, std::int32_t point, int code, int remove) {
    const CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(kLevelSystem)) return kFailed;
    const SavedRow saved = SaveRow(data, 0);
    const int staves = EmfStaffCount(data, kEditRow);
    // Every staff must have the rest before anything changes.
    std::vector<StemAtPoint> rests;
    // A staff that fails a test breaks off the loop and leaves the list shorter than the staff
    // count, which is how the failure is noticed below.
    for (int i = 0; i < staves; ++i) {
        if (!EmfSeekStaff(data, kEditRow, i)) break;
        EditStaff s = OpenEditStaff(data, 0);
        // Each staff has its own left edge, so the column's x is worked out anew.
        const int x = PointX(point) - s.Rect().left;
        if (!EmfSeekRecordAtX(data, kEditRow, x)) break;
        int at = s.Current();
        if (!IsChordRecordType(s.TypeAt(at))) {
            // Two steps back lead from a stem's first note over the stem to the chord.
            for (int back = 0; back < 2 && at >= 0; ++back) at = s.RecordBefore(at);
        }
        const int stem = at >= 0 ? s.view.NextRecord(at) : -1;
        if (s.TypeAt(at) != kTypeVrte || s.TypeAt(stem) != kTypeStem ||
            !(s.Field(stem, rec::stem::kDuration) & rec::stem::kMultiMeasureRest)) {
            break;
        }
        rests.push_back({at, stem});
    }
    if (static_cast<int>(rests.size()) != staves || staves == 0) {
        RestoreRow(data, 0, saved);
        return kFailed;
    }
    for (int i = 0; i < staves; ++i) {
        EmfSeekStaff(data, kEditRow, i);
        EditStaff s = OpenEditStaff(data, 0);
        // The offsets from the first pass still hold, since each belongs to a different staff and
        // one staff is edited per turn.
        const StemAtPoint& r = rests[static_cast<std::size_t>(i)];
        if (remove) {
            RemoveChordGroup(data, 0, r.chord);
            // After a removal the offset goes in negated, as it does at the end of
            // EmfDeleteStemAtPoint; the plain offset is used while the chord is still there.
            ScoreMidiCalls().RenderStaffFrom(data, 0, -r.chord);
        } else {
            s.SetRecordField(r.stem, rec::stem::kDuration, code);
            ScoreMidiCalls().RenderStaffFrom(data, 0, r.chord);
        }
    }
    // The row goes back to the caller's place before its part and staff are used below.
    RestoreRow(data, 0, saved);
    EmfNumberMeasures(data, row.Index(kLevelPart));
    const int home = row.Reaches(kLevelStaff) ? row.Index(kLevelStaff) : 0;
    // The caller gets the chord on its own staff, or the one on staff 0 when the row stands above
    // staff depth.
    return remove ? 0 : rests[static_cast<std::size_t>(home)].chord;
}

// Returns the offset where the chord stood or stands, or that of the first chord of its beam when
// one is still found, and 0 for a multi-measure rest. The dots, stem bits and beam counts are not
// read.
int EmfDeleteStemAtPoint(ScoreData data, std::int32_t point, int code, int /*dots*/, int /*stemBits*/,
                         int noteOrRest, int /*beamCounts*/, int grace, int fullRender) {
    if (code & rec::stem::kMultiMeasureRest) {
        return EmfSetMultiRestColumn(data, point, code, 1) == kFailed ? kFailed : 0;
    }
    StemAtPoint at;
    if (!FindStemAtPoint(data, point, noteOrRest, grace, false, at)) return kFailed;
    int voice = 0;
    bool hadTies = false;
    bool covered = false;
    int beamId = -1;
    {
        // Read before the edit, because the stem's bytes are gone by the time the voice counter,
        // the beam search and the rendering need these values. BeamOfRowStem can use the row as
        // the hit test left it.
        EditStaff s = OpenEditStaff(data, 0);
        voice = s.Field(at.stem, rec::stem::kVoice);
        hadTies = s.Field(at.stem, rec::stem::kTieMark) != 0;
        covered = (s.Field(at.stem, rec::stem::kArpeggio) & rec::stem::kCoveredByArpeggio) != 0;
        if (s.Field(at.stem, rec::stem::kBeamCounts) != 0) beamId = BeamOfRowStem(data).id;
    }
    if (!RepairStemTies(data, at)) return kFailed;

    EditStaff s = OpenEditStaff(data, 0);
    const int stems = s.Field(at.chord, rec::vrte::kStemCount) & 0x0F;
    const int arpeggio = ArpeggioBefore(s, at.chord, at.stem);
    // While other stems are left the chord stays and loses one stem group; the last stem takes the
    // whole chord with it. The count sits in the low four bits, so 0x12 means two stems.
    if (stems > 1) {
        // Taking 1 from the whole field changes the low four bits alone, because the count is
        // above 1 here.
        s.SetRecordField(at.chord, rec::vrte::kStemCount, s.Field(at.chord, rec::vrte::kStemCount) - 1);
        // The tie is removed while the stem's records are still in the stream; the group's length
        // is measured after that.
        EmfRemoveStemTie(data, kEditRow, at.stem);
        s.row.SetCurrentRecord(at.stem);
        EmfDeleteRecordBytes(data, kEditRow, EmfStemGroupLength(OpenEditStaff(data, 0).view.Stream(), at.stem));
        SetRowChord(data, 0, at.chord, 0);
        EmfChordStem(data, kEditRow, 0);
        // A stem under an arpeggio calls for a new layout of the chord that remains. The row is
        // saved around it so that it still stands on this chord afterwards.
        if (covered) {
            const SavedRow kept = SaveRow(data, 0);
            NotationLayoutCalls().LayoutChord(data, at.chord, kLayoutAfterEdit);
            RestoreRow(data, 0, kept);
        }
    } else {
        // The arpeggio is detached through a copy of the cursor on the scratch row, so the edit
        // row does not have to leave the chord.
        if (arpeggio >= 0) {
            EmfCopyCursor(data, kEditRow, kScratchRow);
            CursorRow(data, kScratchRow).SetCurrentRecord(arpeggio);
            ScoreObjectCalls().DetachArpeggioAtCursor(data, 3);
        }
        EmfRemoveStemTie(data, kEditRow, at.stem);
        RemoveChordGroup(data, 0, at.chord);
        DeleteEmptySlurAround(data, at.chord);
    }
    const int plainVoice = voice & ~rec::stem::kExplicitVoice;
    // Voices 0 to 3 have a 16-bit counter each: voice 2 uses the one 4 bytes past kVoiceCounters.
    // The explicit mark has to be masked off first, and a counter at 0 stays there instead of
    // wrapping to 65535.
    if (plainVoice < 4) {
        auto block = OpenEditStaff(data, 0).block;
        const std::size_t counter = staff::kVoiceCounters + 2 * static_cast<std::size_t>(plainVoice);
        if (const int n = fld::U16(block, counter); n > 0) fld::SetU16(block, counter, static_cast<std::uint16_t>(n - 1));
    }
    int result = at.chord;
    if (beamId >= 0) {
        // The search runs on the stream after the delete, so a beam whose records have all gone is
        // not found and the chord offset stands.
        const int first = FirstChordOfBeam(data, beamId);
        if (first >= 0) result = first;
    }
    // A tie reaches beyond its own chord, so a stem that had one is followed by a render of the
    // whole staff instead of one from the chord.
    if (fullRender || hadTies) {
        RenderWholeStaff(data);
    } else {
        ScoreMidiCalls().RenderStaffFrom(data, 0, -at.chord);
    }
    return result & 0xFFFF;
}

int EmfDeleteNoteAtPoint(ScoreData data, std::int32_t point) {
    const CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(kLevelStaff) || EmfHitTestChord(data, kEditRow, point) == kChordWalkFailed) return kFailed;
    StemAtPoint at;
    int notes = 0;
    {
        EditStaff s = OpenEditStaff(data, 0);
        at.chord = s.row.CurEntry(cursor::kCurElement);
        at.stem = s.row.CurEntry(cursor::kCurStem);
        if (!IsChordRecordType(s.TypeAt(at.chord)) || s.TypeAt(at.stem) != kTypeStem) return kFailed;
        notes = s.Field(at.stem, rec::stem::kStemBits) >> 4;
        // Without a second note nothing of the stem would remain, so the whole stem is deleted.
        // The note count, 0 or 1, is handed on as the choice between rest and note stem.
        if (notes < 2) {
            return EmfDeleteStemAtPoint(data, point, s.Field(at.stem, rec::stem::kDuration),
                                        s.Field(at.stem, rec::stem::kDots),
                                        s.Field(at.stem, rec::stem::kStemBits) & 0x0F, notes,
                                        s.Field(at.stem, rec::stem::kBeamCounts), kSelectChord, 0);
        }
    }
    const std::int32_t hit = ScoreHitTestNote(0, point);
    // The note's stream offset is in the low 16 bits of the hit.
    const int note = hit & 0xFFFF;
    EditStaff s = OpenEditStaff(data, 0);
    if (note == kFailed || s.TypeAt(note) != kTypeNote) return kFailed;
    // The tie repairs put row 0 back; its note entry then names the note again.
    s.row.SetCurEntry(cursor::kCurNote, note);
    // Called while the note's record is still there to give its head bits.
    EmfAdjustNeighbourCounts(data, kEditRow, s.Field(note, rec::note::kHead) & 0x30, 0);
    std::vector<int> tieIds;
    // The note's tie records stand right behind it, so the first record of another type ends the
    // list.
    for (int r = s.view.NextRecord(note); r >= 0 && (s.TypeAt(r) == kTypeTieb || s.TypeAt(r) == kTypeTieEnd);
         r = s.view.NextRecord(r)) {
        tieIds.push_back(fld::U16(s.Record(r), 16));
    }
    int noteAt = note;
    for (const int id : tieIds) NotationLayoutCalls().RepairTieAcrossSystems(data, id);
    if (!tieIds.empty()) {
        // The repairs may have moved records, so all three offsets are read again, and a lost note
        // stops the delete before its bytes are removed.
        s = OpenEditStaff(data, 0);
        at.chord = s.row.CurEntry(cursor::kCurElement);
        at.stem = s.row.CurEntry(cursor::kCurStem);
        noteAt = s.row.CurEntry(cursor::kCurNote);
        if (s.TypeAt(noteAt) != kTypeNote) return kFailed;
    }
    s.row.SetCurrentRecord(noteAt);
    EmfDeleteRecordBytes(data, kEditRow, EmfNoteLength(s.view.Stream(), noteAt));
    s = OpenEditStaff(data, 0);
    // One note less in the upper four bits: 0x31 becomes 0x21. At least two notes were there, so
    // the count cannot fall below 1. The stem lies before the deleted note and keeps its offset.
    s.SetRecordField(at.stem, rec::stem::kStemBits, s.Field(at.stem, rec::stem::kStemBits) - 0x10);
    LayOutHeadsOnScratch(data, at.chord, at.stem);
    ScoreMidiCalls().RenderStaffFrom(data, 0, at.chord);
    return at.chord;
}

// The right button flips the stem and ignores the new values. Otherwise ChangeStemValues writes
// them, and its result may carry a beam partner's chord in the upper 16 bits.
int EmfChangeStemAtPoint(ScoreData data, std::int32_t point, int code, int dots, int stemBits, int noteOrRest,
                         int beamCounts, int grace, int buttons) {
    if (code & rec::stem::kMultiMeasureRest) return EmfSetMultiRestColumn(data, point, code, 0);
    StemAtPoint at;
    if (!FindStemAtPoint(data, point, noteOrRest, grace, true, at)) return kFailed;
    EditStaff s = OpenEditStaff(data, 0);
    const int oldBits = s.Field(at.stem, rec::stem::kStemBits);
    const bool flagged = (oldBits & kFlagBits) != 0;
    // A stem without flag bits keeps no flag side. This comes before the button is tested, so a
    // flip clears it too.
    if (!flagged) s.SetRecordField(at.stem, rec::stem::kFlagSide, s.Field(at.stem, rec::stem::kFlagSide) & ~rec::stem::kFlagSideBit);
    // The flip lays the heads out itself and keeps the stem's own bytes.
    if (buttons & kRightButton) {
        FlipStem(data, at, oldBits, flagged);
        return at.chord;
    }
    const int result = ChangeStemValues(data, at, code, dots, stemBits, beamCounts, flagged);
    s = OpenEditStaff(data, 0);
    // ChangeStemValues may leave the row on a beam record, so the row is set on the chord and stem
    // again before the heads are laid out from it.
    SetRowChord(data, 0, at.chord, at.stem);
    EmfLayoutNoteheads(data, kEditRow);
    s.SetRecordField(at.stem, rec::hdr::kFlags, s.Field(at.stem, rec::hdr::kFlags) | rec::stem::kEditedByNoteEditor);
    // Has to follow ChangeStemValues, since it decides by the beam counts written there.
    if (buttons & kLeftButton) AddBackwardBeamMember(data, at);
    ScoreMidiCalls().RenderStaffFrom(data, 0, at.chord);
    return result;
}

// A chord under the point wins over a record of another type. The results differ by path: the
// chord path gives an offset or kFailed, the record path gives the deleter's result, 0 for nothing
// hit or -1 for a type it leaves alone.
int EmfDeleteObjectAtPoint(ScoreData data, std::int32_t point) {
    const CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(kLevelStaff)) return 0;
    if (EmfHitTestChord(data, kEditRow, point) != kChordWalkFailed) return DeleteChordAtPoint(data, point);
    return DeleteRecordAtPoint(data, point);
}

}  // namespace lyr
