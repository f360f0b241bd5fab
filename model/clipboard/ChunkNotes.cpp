// The chunk paste's chords, stems, notes, tuplets and ties.

#include <algorithm>
#include <cstring>

#include "model/clipboard/ChunkPaster.h"
#include "model/clipboard/ClipRecords.h"
#include "model/clipboard/PasteHooks.h"
#include "model/clipboard/PasteState.h"
#include "model/elements/ElementLayoutHooks.h"
#include "model/score/EMFScore.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/BeamRecords.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/GraceChords.h"
#include "store/edits/NotesAtPoint.h"
#include "store/hooks/NotationLayoutHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;

namespace {

// The first note of the stem at `stem`, -1 when it has none.
int FirstNoteOf(const EditStaff& s, int stem) {
    // The group length bounds the walk, so a stem without notes does not return a note of the next
    // stem.
    const int end = stem + EmfStemGroupLength(s.view.Stream(), stem);
    for (int at = s.view.NextRecord(stem); at >= 0 && at < end; at = s.view.NextRecord(at)) {
        if (s.TypeAt(at) == kTypeNote) return at;
    }
    return -1;
}

// The note of the stem at `stem` with this step and placement, -1 when none.
int NoteOfStep(const EditStaff& s, int stem, int step, int placement) {
    const int end = stem + EmfStemGroupLength(s.view.Stream(), stem);
    for (int at = s.view.NextRecord(stem); at >= 0 && at < end; at = s.view.NextRecord(at)) {
        if (s.TypeAt(at) != kTypeNote || s.Field(at, rec::note::kStep) != step) continue;
        // One step can occur on the stem's own staff and on a neighbour staff. The two staff flags
        // are therefore compared as well, with 0 for a note on its own staff.
        if ((s.Field(at, rec::note::kHead) & (rec::note::kOnStaffAbove | rec::note::kOnStaffBelow)) == placement) return at;
    }
    return -1;
}

// A refusal comes as a negative result or as one of two codes in the low 16 bits. It has to be
// tested before those bits are used as an offset.
bool Refused(int result) {
    const int low = result & 0xFFFF;
    return result < 0 || low == kEditFailed || low == kChordFull;
}

}  // namespace

// The page point at which the note is entered: the middle of the pending stem's box, and a height
// taken from the step byte. Step 128 is the staff's bottom and eight steps span its height: in a
// staff 32 high, step 132 lies 16 above the bottom and step 125 lies 12 below it.
POINT ChunkPaster::NotePoint(std::size_t noteRecord) const {
    const CShortRect rect = StaffRect();
    const CShortRect stem = ReadRect16(m_stem.bytes, rec::hdr::kBoxOffset);
    const int step = Pasted(noteRecord)[9];
    const int height = rect.bottom - rect.top;
    return POINT{rect.left + (stem.left + stem.right) / 2, rect.bottom - ((height * (step - 128)) >> 3)};
}

// Runs when the next chord begins, because until then more stems and notes can still join this
// one. Chords whose last stem is beamed and grace chords are left out, and the type test also
// covers an offset that no longer points to a chord.
void ChunkPaster::LayOutCurrentChord() {
    if (m_chordAt < 0 || m_lastStemBeamed || Staff().TypeAt(m_chordAt) != kTypeVrte) return;
    ElementLayout().LayoutChord(&m_score, m_chordAt, 0, 0);
}

void ChunkPaster::OnChord(std::size_t i) {
    // This must come before the pending chord is replaced, while m_chordAt and m_lastStemBeamed
    // still describe the chord just finished.
    LayOutCurrentChord();
    m_chord = PendingChord{};
    m_chord.active = true;
    m_chord.grace = m_records[i].type == kTypeGrcn;
    m_chord.record = i;
    if (!m_chord.grace) {
        const char* lyric = nullptr;
        // Called for the lyric pointer alone; the returned length is not used. The text is copied,
        // as the pasted record's own lyric offset is cleared below.
        EmfClipRecordLength(m_chunk.subspan(m_records[i].at), &lyric);
        if (lyric) m_chord.lyric = lyric;
    }
    // The lyric is the chord's own entry in the target's text pool, made later.
    SetField(Pasted(i), rec::vrte::kLyricOffset, 0);
    m_stem = PendingStem{};
    // Slurs waiting for their first chord start at this one.
    const CShortRect rect = StaffRect();
    const CShortRect box = ReadRect16(Pasted(i), rec::hdr::kBoxOffset);
    for (MarkStart& mark : m_marks) {
        // A slur keeps the box of the first chord after its start; later chords pass it by because
        // hasChord is set. The box is stored in page coordinates, as OnMarkEnd joins it with the
        // last chord's on the page.
        if (mark.type != kTypeSlur || mark.hasChord) continue;
        mark.chordBox = RECT{rect.left + box.left, rect.top + box.top, rect.left + box.right, rect.top + box.bottom};
        mark.hasChord = true;
    }
}

void ChunkPaster::OnArpeggio(std::size_t i) {
    // The arpeggio is only noted here. JoinPendingChord inserts it when the first stem gives the
    // chord a place, so one that arrives after that moment is ignored.
    if (!m_chord.active || m_chord.grace || m_chord.target >= 0) return;
    m_chord.hasArpeggio = true;
    m_chord.arpeggio = i;
}

void ChunkPaster::OnStem(std::size_t i) {
    m_stem = PendingStem{};
    m_stem.active = true;
    m_stem.record = i;
    // The stem is worked on as a copy, so clearing its arpeggio flag below leaves the chunk's
    // record as it was.
    std::memcpy(m_stem.bytes.data(), Pasted(i).data(), m_stem.bytes.size());
    if (!m_chord.hasArpeggio) m_stem.bytes[27] = static_cast<std::uint8_t>(m_stem.bytes[27] & ~rec::stem::kCoveredByArpeggio);
    const int voice = m_stem.bytes[19] & rec::stem::kVoiceMask;
    // Without a mask every voice is pasted. A skipped stem stays active, so its notes, tuplets and
    // ties still find it and are turned away by the `skipped` test.
    if (m_pVoiceMask && (*m_pVoiceMask)[static_cast<std::size_t>(voice)] == 0) {
        m_stem.skipped = true;
        return;
    }
    m_lastStemBeamed = m_stem.bytes[20] != 0;
    // The high four bits are the stem's note count. With notes, OnNote enters the stem; with none
    // it is a rest, left for EnterRestIfPending.
    if ((m_stem.bytes[18] >> 4) != 0) return;  // its first note enters it
    const int code = m_stem.bytes[16];
    // Whole and multi-measure rests ask for a new layout even when the option then leaves them
    // out.
    if ((code & rec::stem::kValueMask) == 1 || (code & rec::stem::kMultiMeasureRest)) {
        if (m_pNeedsRelayout) *m_pNeedsRelayout = 1;
        if (!m_pOptions->wholeRests) m_stem.skipped = true;
    }
}

void ChunkPaster::EnterRestIfPending() {
    if (!m_stem.active || m_stem.skipped || m_stem.entered || (m_stem.bytes[18] >> 4) != 0) return;
    const CShortRect rect = StaffRect();
    const CShortRect box = ReadRect16(m_stem.bytes, rec::hdr::kBoxOffset);
    // A rest has no note to aim at, so it is entered at the middle of its stem's box.
    EnterFirstNote(m_stem.record, PackStaffPoint(rect.left + (box.left + box.right) / 2, rect.top + (box.top + box.bottom) / 2),
                   true);
    m_stem.entered = true;  // a refused rest is not tried again
}

bool ChunkPaster::EnterFirstNote(std::size_t noteRecord, std::int32_t point, bool rest) {
    const auto& b = m_stem.bytes;
    // The size before the insertion; its growth is the distance by which a target chord behind the
    // new stem has moved. With target 500, an insertion into the chord at 300 and 40 bytes of
    // growth, the target becomes 540.
    const int used = Staff().view.Used();
    int result;
    if (m_chord.grace) {
        result = EmfPutGraceNoteAtPoint(m_data, point, b[16] & rec::stem::kValueMask, b[17] & 0x0F, b[18] & 0x0F, b[20],
                                        rest ? 0 : 1);
    } else if (rest && (b[16] & rec::stem::kMultiMeasureRest)) {
        // For a multi-measure rest the value byte is passed whole, with its flag, and the box's
        // width goes where other notes pass their dots byte.
        const CShortRect box = ReadRect16(b, rec::hdr::kBoxOffset);
        result = EmfPutNoteAtPoint(m_data, point, b[16], box.right - box.left, 0, 0, 0, kPlaceByPitch, 0);
    } else {
        result = EmfPutNoteAtPoint(m_data, point, b[16] & rec::stem::kValueMask, b[17] & 0x0F, b[18] & 0x0F,
                                   rest ? 0 : 1, b[20], kPlaceByPitch, 1);
    }
    if (Refused(result)) return false;
    m_stem.entered = true;
    const int chord = result & 0xFFFF;
    // What went in lies in the chord the stem joined: chords after it moved.
    if (m_chord.target > chord) m_chord.target += Staff().view.Used() - used;
    // The insert call returns the chord, not the stem; the stem's offset is read from the edit
    // row's cursor.
    m_stemAt = CursorRow(m_data, kEditRow).CurEntry(cursor::kCurStem) & 0xFFFF;
    // Joining may delete a chord record in front of the stem and so shift m_stemAt. It therefore
    // comes before the two calls that write through that offset.
    JoinPendingChord(chord);
    TakeStemFields(noteRecord, rest);
    InsertPendingTuplets();
    // Ties start and end at the last note's point, so a rest leaves it alone.
    if (!rest) m_notePoint = POINT{PointX(point), PointY(point)};
    return true;
}

void ChunkPaster::JoinPendingChord(int chord) {
    EditStaff s = Staff();
    if (!m_chord.active) {
        m_chordAt = chord;
        return;
    }
    // The merge applies when the insertion made a separate chord of the same type, holding one
    // stem, directly behind the chord already built for this pasted chord.
    const int target = m_chord.target;
    if (target >= 0 && chord != target && IsChordRecordType(s.TypeAt(target)) &&
        chord == target + s.view.ElementLengthAt(target) && s.TypeAt(chord) == s.TypeAt(target) &&
        (s.Field(chord, rec::vrte::kStemCount) & 0x0F) == 1) {
        // A second chord record where the stem belongs to the chord built
        // for the same pasted chord: the stem joins that chord.
        CursorRow(m_data, kEditRow).SetCurrentRecord(chord);
        if (EmfDeleteRecordBytes(m_data, kEditRow, TypeSize(kTypeVrte))) {
            // The deleted chord record lay in front of the stem, so the stem moves down by its
            // size.
            m_stemAt -= TypeSize(kTypeVrte);
            chord = target;
            s = Staff();
            const int count = s.Field(chord, rec::vrte::kStemCount);
            // The stem count is the low four bits: 0x21 becomes 0x22, with the high bits kept.
            s.SetRecordField(chord, rec::vrte::kStemCount, (count & 0xF0) | (((count & 0x0F) + 1) & 0x0F));
        }
    }
    m_chordAt = chord;
    s = Staff();
    const std::span<std::uint8_t> pasted = Pasted(m_chord.record);
    const bool first = m_chord.target < 0;
    m_chord.target = chord;
    const int marks = s.Field(chord, rec::vrte::kPasteMarks);
    // A chord with this mark was already there or was joined before, so its box grows to hold the
    // pasted one. A chord without it is new and gets the pasted lyric.
    if (marks & rec::vrte::kPasteExisted) {
        CShortRect grown = s.BoxAt(chord);
        const CShortRect box = ReadRect16(pasted, rec::hdr::kBoxOffset);
        grown.UnionWith(&box);
        WriteRect16(s.Record(chord), rec::hdr::kBoxOffset, grown);
    } else {
        EmfSetPastedChordLyric(m_score, kEditRow, chord, pasted, m_chord.lyric.c_str());
    }
    s = Staff();
    // The mark is set after the test above, so the next stem of this chord takes the branch that
    // grows the box and does not set the lyric again.
    int newMarks = s.Field(chord, rec::vrte::kPasteMarks) | rec::vrte::kPasteExisted;
    if (s.TypeAt(chord) == kTypeVrte) newMarks |= rec::vrte::kPasteTouched;
    s.SetRecordField(chord, rec::vrte::kPasteMarks, newMarks);

    // Only the first join adds the arpeggio, and only where the chord does not already have one
    // right behind its record.
    if (first && m_chord.hasArpeggio && s.TypeAt(chord + TypeSize(kTypeVrte)) != kTypeArpg) {
        const int at = chord + TypeSize(kTypeVrte);
        CursorRow(m_data, kEditRow).SetCurrentRecord(at);
        if (EmfInsertRecord(m_data, kEditRow, TypeSize(kTypeArpg), kTypeArpg)) {
            Inserted(at, TypeSize(kTypeArpg));
            s = Staff();
            const std::span<std::uint8_t> arpeggio = s.Record(at);
            std::memcpy(arpeggio.data(), Pasted(m_chord.arpeggio).data(), arpeggio.size());
            arpeggio[rec::arpg::kFlags.offset] |= rec::arpg::kPasted;
            // Selected, as a handled record is, so that laying its chord out
            // leaves it alone: a half of a spanning arpeggio whose partner is
            // not pasted yet would otherwise be cut down to its own staff
            // before the pasted arpeggios are paired. The paste clears the
            // mark at its end.
            arpeggio[5] = static_cast<std::uint8_t>(arpeggio[5] | rec::hdr::kRecordSelected);
        }
    }
}

void ChunkPaster::TakeStemFields(std::size_t noteRecord, bool rest) {
    EditStaff s = Staff();
    if (s.TypeAt(m_stemAt) != kTypeStem) return;
    EmfMergeRecordFields(s.block, kTypeStem, s.Record(m_stemAt), m_stem.bytes, m_pOptions->tieMarks != 0);
    SelectRecord(m_stemAt, true);
    // The beam's fields are taken only when a record of the same type lies right behind the stem;
    // otherwise the inserted stem keeps what it has.
    if (m_stem.bytes[20] != 0 && m_stem.beam >= 0) {
        const int behind = m_stemAt + TypeSize(kTypeStem);
        const int type = m_records[static_cast<std::size_t>(m_stem.beam)].type;
        if (s.TypeAt(behind) == type) {
            EmfMergeRecordFields(s.block, type, s.Record(behind), Pasted(static_cast<std::size_t>(m_stem.beam)), false);
        }
    }
    // After a rest this stays -1, which makes OnTie drop ties that follow it.
    m_noteAt = -1;
    if (rest) return;
    m_noteAt = FirstNoteOf(s, m_stemAt);
    if (m_noteAt < 0) return;
    EmfMergeRecordFields(s.block, kTypeNote, s.Record(m_noteAt), Pasted(noteRecord), m_pOptions->tieMarks != 0);
    m_lastNote = noteRecord;
}

void ChunkPaster::OnNote(std::size_t i) {
    if (!m_stem.active || m_stem.skipped) return;
    const int head = Pasted(i)[10];
    // A note placed on the staff above the first or below the last has no staff to go to and is
    // left out.
    if (((head & rec::note::kOnStaffAbove) && m_firstStaff) || ((head & rec::note::kOnStaffBelow) && m_lastStaff)) return;
    if (head & (rec::note::kOnStaffAbove | rec::note::kOnStaffBelow)) m_crossStaff = true;
    const POINT at = NotePoint(i);
    const std::int32_t point = PackStaffPoint(at.x, at.y);
    // The first note creates the stem through EnterFirstNote; the later ones are added to the
    // chord at their own point.
    if (!m_stem.entered) {
        EnterFirstNote(i, point, false);
        return;
    }
    if (m_stemAt < 0) return;
    int placement = 0;
    // Step and placement are worked out before the note is added, as they are the means of finding
    // it again: the cursor gives the chord and the stem, but not the note.
    const int step = EmfStepWithNeighbours(m_data, point, placement);
    if (Refused(EmfAddNoteToChordAtPoint(m_data, point, 0))) return;
    const CursorRow row(m_data, kEditRow);
    m_chordAt = row.CurEntry(cursor::kCurElement) & 0xFFFF;
    m_stemAt = row.CurEntry(cursor::kCurStem) & 0xFFFF;
    const EditStaff s = Staff();
    m_noteAt = NoteOfStep(s, m_stemAt, step, placement);
    // When the note is not found, m_notePoint and m_lastNote keep the previous note's values.
    if (m_noteAt < 0) return;
    EmfMergeRecordFields(s.block, kTypeNote, s.Record(m_noteAt), Pasted(i), m_pOptions->tieMarks != 0);
    m_notePoint = at;
    m_lastNote = i;
}

void ChunkPaster::OnTuplet(std::size_t i) {
    if (!m_stem.active || m_stem.skipped) return;
    const std::span<std::uint8_t> pasted = Pasted(i);
    if (m_records[i].type == kTypeTupl) {
        // A fresh id: the counter's current value is one already handed out.
        m_tuplets.push_back(Tuplet{GetField(pasted, rec::tupl::kTupletId), EmfNextId(), 1});
        // The tuplet's own record is member 0 and waits with the stem until EnterFirstNote has
        // made the stem's record.
        m_stem.tuplets.emplace_back(i, 0);
        return;
    }
    const int id = GetField(pasted, rec::tupMember::kTupletId);
    for (auto it = m_tuplets.rbegin(); it != m_tuplets.rend(); ++it) {
        if (it->oldId != id) continue;
        // The count starts at 1 for the first record, so the second gets number 1 and the third
        // number 2, with the count then at 3. A member whose start was not pasted finds no entry
        // and is dropped.
        m_stem.tuplets.emplace_back(i, it->members++);
        return;
    }
}

void ChunkPaster::InsertPendingTuplets() {
    for (const auto& [i, member] : m_stem.tuplets) {
        const std::span<std::uint8_t> pasted = Pasted(i);
        const int type = m_records[i].type;
        const bool first = type == kTypeTupl;
        const int oldId = GetField(pasted, first ? rec::tupl::kTupletId : rec::tupMember::kTupletId);
        // The pasted id leads to the new one, newest first, so two pasted tuplets with the same
        // old id keep apart.
        const auto tuplet = std::find_if(m_tuplets.rbegin(), m_tuplets.rend(), [&](const Tuplet& t) { return t.oldId == oldId; });
        if (tuplet == m_tuplets.rend()) continue;
        const int numbers = first ? TupletNumbers(GetField(pasted, rec::tupl::kTupletNumber), GetField(pasted, rec::tupl::kNormalNumber))
                                  : TupletNumbers(GetField(pasted, rec::tupMember::kTupletNumber),
                                                  GetField(pasted, rec::tupMember::kNormalNumber));
        const int at = EmfAddBeamOrTuplet(m_data, kEditRow, m_stemAt, type, tuplet->newId, 1, member, numbers);
        if (at == kEditFailed) continue;
        Inserted(at, TypeSize(type));
        const EditStaff s = Staff();
        EmfMergeRecordFields(s.block, type, s.Record(at), pasted, false);
    }
    // Emptied once the stem is made, so that nothing is inserted twice.
    m_stem.tuplets.clear();
}

// Writes the final member count into each record of the pasted tuplets. It can run only after the
// last stem, as OnTuplet raises the count with each member and the records inserted earlier could
// not know it.
void ChunkPaster::FinishTuplets() {
    const EditStaff s = Staff();
    for (const Tuplet& tuplet : m_tuplets) {
        int chord = -1;
        for (int at = 0; at >= 0; at = s.view.NextRecord(at)) {
            const int type = s.TypeAt(at);
            // The last chord record passed is the one that holds the tuplet records after it, and
            // it is the one marked as touched when a tuplet starts there.
            if (IsChordRecordType(type)) chord = at;
            if (type == kTypeTupl && s.Field(at, rec::tupl::kTupletId) == tuplet.newId) {
                s.SetRecordField(at, rec::tupl::kMemberCount, tuplet.members);
                if (chord >= 0 && s.TypeAt(chord) == kTypeVrte) {
                    s.SetRecordField(chord, rec::vrte::kPasteMarks,
                                     s.Field(chord, rec::vrte::kPasteMarks) | rec::vrte::kPasteTouched);
                }
            } else if (type == kTypeTupMember && s.Field(at, rec::tupMember::kTupletId) == tuplet.newId) {
                s.SetRecordField(at, rec::tupMember::kMemberCount, tuplet.members);
            }
        }
    }
}

void ChunkPaster::OnTie(std::size_t i) {
    if (!m_stem.active || m_stem.skipped || m_noteAt < 0) return;
    const std::span<std::uint8_t> pasted = Pasted(i);
    const int link = GetField(pasted, rec::curve::kLinkId);
    if (m_records[i].type == kTypeTieb) {
        // The start is kept as a page point, not as an offset, because the records pasted before
        // its end arrives may move the note.
        m_ties.push_back(TieStart{link, m_notePoint, static_cast<int>(m_chord.record), i});
        return;
    }
    const auto start = std::find_if(m_ties.rbegin(), m_ties.rend(), [&](const TieStart& t) { return t.link == link; });
    // A tie inside one pasted chord is not made again.
    if (start == m_ties.rend() || start->chord == static_cast<int>(m_chord.record)) return;
    const int begin = PasteEditCalls().InsertTieAtPoint(m_data, PackStaffPoint(start->point.x, start->point.y), 16);
    if (begin < 0) return;
    Inserted(begin, TypeSize(kTypeTieb));
    int end = PasteEditCalls().InsertTieAtPoint(m_data, PackStaffPoint(m_notePoint.x, m_notePoint.y), 0);
    int startAt = begin;
    if (end >= 0) {
        Inserted(end, TypeSize(kTypeTieEnd));
        // An end record inserted at or before the start pushes the start up: with the start at 600
        // and the end at 400, the start moves by the end record's size.
        if (end <= startAt) startAt += TypeSize(kTypeTieEnd);
    }
    EditStaff s = Staff();
    if (s.TypeAt(startAt) == kTypeTieb) EmfMergeRecordFields(s.block, kTypeTieb, s.Record(startAt), Pasted(start->record), false);
    // Without an end there is nothing to shape, and the start already inserted stays.
    if (end < 0 || s.TypeAt(end) != kTypeTieEnd) return;
    EmfMergeRecordFields(s.block, kTypeTieEnd, s.Record(end), pasted, false);
    NotationLayoutCalls().ShapeTieBetween(m_data, startAt, end, start->point.x, start->point.y, m_notePoint.x,
                                          m_notePoint.y, 1);
    s = Staff();
    const int marks = Pasted(m_lastNote)[11];
    if (s.TypeAt(m_noteAt) == kTypeNote) s.SetRecordField(m_noteAt, rec::note::kTies, marks);
    const int before = s.RecordBefore(startAt);
    if (s.TypeAt(before) == kTypeNote) {
        // The first note's high four bits take the low four of the pasted end note, and its own
        // low bits stay: 0x03 with marks 0x25 becomes 0x53.
        s.SetRecordField(before, rec::note::kTies, (s.Field(before, rec::note::kTies) & 0x0F) | (marks & 0x0F) << 4);
    }
}

}  // namespace lyr
