/*
 * Ties two notes by putting a start record behind the left note and an end record behind the right
 * one, both carrying the same identifier, and by setting marks in the notes' tie byte. LinkStems
 * picks the partner and hands over to the routine for one system or to the one for a system break.
 * Both mark the note, insert the record, link it, shape it and then render. Inserting or deleting
 * a record shifts what stands behind it in the stream, so the code carries offsets and fetches
 * records anew. RemoveNoteTie goes the other way, from a note's marks to the identifier and the
 * removal by identifier.
 */
#include "notation/edit/operations/TieLinking.h"

#include <cstdint>

#include "model/elements/ChordElements.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/RowKeeper.h"
#include "model/elements/ScoreElement.h"
#include "model/elements/StaffScans.h"
#include "model/score/EMFScore.h"
#include "notation/edit/operations/ScoreApi.h"
#include "notation/layout/StaffGeometry.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/ScoreApiHooks.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr int kTieBytes = TypeSize(kTypeTieb);
// A tie record cannot begin nearer to its note than this; the insertions are checked against it.
constexpr int kNoteBytes = TypeSize(kTypeNote);
constexpr int kMiddleStep = 132;
constexpr std::uint8_t kCrossesSystem = 0x01;  // byte 18 of both tie records

// The pointer is for immediate use: an insertion or deletion moves records, so callers hold
// offsets.
std::uint8_t* RecordOf(CEMFScore& score, int offset) { return CScoreElement(&score, 0, offset).GetData(); }

// The high four bits tell of a tie that starts at the note, the low four of one that ends there. A
// missing record reads as having neither.
std::uint8_t TieMarks(CEMFScore& score, int note) {
    const std::uint8_t* record = RecordOf(score, note);
    return record ? record[rec::note::kTies.offset] : 0;
}

void OrMarks(CEMFScore& score, int note, std::uint8_t marks) {
    if (std::uint8_t* record = RecordOf(score, note)) record[rec::note::kTies.offset] |= marks;
}

// `mask` names the bits that stay: 0x0F drops the start marks, 0xF0 the end marks.
void KeepMarks(CEMFScore& score, int note, std::uint8_t mask) {
    if (std::uint8_t* record = RecordOf(score, note)) record[rec::note::kTies.offset] &= mask;
}

// A tie record behind the note through the flat interface: its offset, -1.
int InsertTie(CEMFScore& score, int note, int marks) {
    score.SelectContext();
    // The answer counts in its low 16 bits, where 0xFFFF means failure. The marks also choose the
    // record type: any of the high four bits makes a start, otherwise an end is inserted.
    const std::int32_t at = ScoreApiCalls().InsertTieAfterNote(score.GetData(), note, marks) & 0xFFFF;
    return at == 0xFFFF ? -1 : at;
}

void DeleteTie(CEMFScore& score, int offset) {
    if (offset < 0) return;
    score.SelectContext();
    const std::uint8_t* record = RecordOf(score, offset);
    // The tag is checked because rollbacks also pass offsets from insertions that went wrong; a
    // record that is no tie stays untouched.
    if (!record || (RecordTag(record) != tag::kTieb && RecordTag(record) != tag::kTieEnd)) return;
    CursorRow(score.GetData(), kEditRow).SetCurrentRecord(offset);
    EmfDeleteRecordBytes(score.GetData(), kEditRow, kTieBytes);
}

void SetLink(CEMFScore& score, int offset, std::uint16_t id, int voice, bool crossing) {
    std::uint8_t* record = RecordOf(score, offset);
    if (!record) return;
    const RecordSpan bytes(record, kTieBytes);
    SetField(bytes, rec::curve::kLinkId, id);
    // A negative voice leaves the field as it is.
    if (voice >= 0) SetField(bytes, rec::curve::kVoice, voice);
    if (crossing) record[18] |= kCrossesSystem;
}

void RenderFrom(CEMFScore& score, int offset) { ScoreMidiCalls().RenderStaffFrom(score.GetData(), 0, offset); }

// The tie within the system, from the left note to the right scan's note.
int LinkInSystem(CEMFScore& score, const CStemScan& left, CStemScan& right, int direction, TieLinkOffsets* out,
                 int byPitch) {
    const int leftNote = left.m_nNote;
    // Above 15 means a start mark is set: the note already starts a tie, so this counts as success
    // and `out` keeps its -1 values.
    if (TieMarks(score, leftNote) > 15) return 1;
    // By pitch, a position under the middle step gives above and a negative direction turns that
    // round: position 120 gives above with direction 0 and below with -1, position 140 the
    // reverse.
    const bool above = byPitch ? ((direction < 0) != (left.m_nNotePosition < kMiddleStep)) : direction >= 0;
    OrMarks(score, leftNote, above ? 0xC0 : 0x80);
    // The end mark is the start mark's pattern moved down four bits: 0xC0 pairs with 0x0C, 0x80
    // with 0x08.
    OrMarks(score, right.m_nNote, above ? 0x0C : 0x08);
    const auto clearMarks = [&](int rightNote) {
        KeepMarks(score, leftNote, 0x0F);
        KeepMarks(score, rightNote, 0xF0);
    };

    const int start = InsertTie(score, leftNote, above ? 0xC0 : 0x80);
    if (start < 0) {
        clearMarks(right.m_nNote);
        return 0;
    }
    int rightNote = right.m_nNote;
    // The new start record pushes back what follows the left note: with a record of 42 bytes, a
    // right note at 700 is now at 742. One standing before the left note keeps its offset.
    if (rightNote > leftNote) rightNote += kTieBytes;
    if (start < leftNote + kNoteBytes) {
        // Not behind the note: a record of another note's chain.
        DeleteTie(score, start);
        clearMarks(right.m_nNote);
        return 0;
    }
    const int end = InsertTie(score, rightNote, above ? 0x0C : 0x08);
    const auto undo = [&](int endAt) {
        DeleteTie(score, endAt);
        DeleteTie(score, start);
        clearMarks(right.m_nNote);
    };
    // Catches the -1 of a failed insertion as well as a record in the wrong place.
    if (end < rightNote + kNoteBytes) {
        undo(end);
        return 0;
    }
    // Puts the scan on the note's new offset before its coordinates are used for the shape.
    right.Seek(rightNote);
    // Ties are told apart by identifier: one from the store's counter, as beams and tuplets get theirs.
    const std::uint16_t id = EmfNextId();
    SetLink(score, start, id, left.m_nVoice, false);
    SetLink(score, end, id, left.m_nVoice, false);
    if (ShapeTie(score, start, end, left.m_nX, left.m_nY, right.m_nX, right.m_nY, above ? 0 : 1) < 0) {
        undo(end);
        return 0;
    }
    RenderFrom(score, start);
    RenderFrom(score, end);
    if (out) {
        out->start = start;
        out->end = end;
    }
    return 1;
}

// Where the "tie-" of a tie from the previous system starts: after the
// staff's leading clef, key and time signature that stand before it.
int ContinuationStartX(CEMFScore& score, const CStaffGeometry& geometry, int tieEnd) {
    int x = geometry.m_nLeft;
    // The kinds are tried in this order and a later find replaces an earlier one, so a time
    // signature wins over a key signature and that over a clef. With a right edge of 30, spacing 8
    // and staff left 100, the tie starts at 138; without any of the three it starts at the staff's
    // left edge.
    for (const std::uint32_t wanted : {tag::kClef, tag::kKysg, tag::kTmsg}) {
        CScoreElement walk(&score, 0, 0);
        for (int at = 0; at >= 0 && at < tieEnd; at = walk.Next()) {
            walk.SetOffset(at);
            const std::uint8_t* record = walk.GetData();
            if (RecordTag(record) != wanted) continue;
            x = RecordBoxRect(record).right + geometry.m_nSpacing + geometry.m_nLeft;
            break;
        }
    }
    return x;
}

// The tie across the break, to the note the right scan found in the next
// system (row 0 back on the left's staff on entry).
int LinkAcrossSystems(CEMFScore& score, const CStemScan& left, const CStemScan& right, int direction,
                      TieLinkOffsets* out, int byPitch, RowKeeper& keeper) {
    const int leftNote = left.m_nNote;
    // Taken before the row moves: the staff in the next system is looked up by this part number,
    // not by staff index.
    const int part = score.GetVoiceEntryByte(0, score.GetCurStaff(0));
    if (TieMarks(score, leftNote) > 15) return 1;
    const bool above = byPitch ? left.m_nNotePosition < kMiddleStep : direction >= 0;

    OrMarks(score, leftNote, above ? 0x90 : 0xA0);
    const int start = InsertTie(score, leftNote, above ? 0x90 : 0xA0);
    if (start < leftNote + kNoteBytes) {
        if (start >= 0) DeleteTie(score, start);
        KeepMarks(score, leftNote, 0x0F);
        return 0;
    }
    // The row may already stand in the next system, so it is put back first; the offsets below
    // belong to the left staff. The note's own offset is unaffected by a record inserted behind
    // it.
    const auto dropStart = [&] {
        keeper.Restore();
        KeepMarks(score, leftNote, 0x0F);
        DeleteTie(score, start);
    };
    const std::uint16_t id = EmfNextId();
    SetLink(score, start, id, left.m_nVoice, true);
    CStaffGeometry geometry;
    if (!geometry.Init(&score, 0, nullptr) ||
        ShapeTie(score, start, -1, left.m_nX, left.m_nY, geometry.m_nLeft + geometry.m_nWidth, left.m_nY,
                 above ? 0 : 1) < 0) {
        dropStart();
        return 0;
    }
    // Has to come before the row leaves this system, since rendering works on the staff row 0
    // stands on.
    RenderFrom(score, start);

    if (!score.SeekNextSystemAcrossPages(0) || part < 0 || score.SeekStaffOfPart(0, part) < 0) {
        dropStart();
        return 0;
    }
    const int nextStaff = score.GetCurStaff(0);
    // This offset belongs to the next system's staff, so the start record inserted in the left one
    // did not shift it.
    const int rightNote = right.m_nNote;
    OrMarks(score, rightNote, above ? 0x09 : 0x0A);
    const int end = InsertTie(score, rightNote, above ? 0x09 : 0x0A);
    // Clears the right half while the row is still on its staff; dropStart then moves the row back
    // for the left half.
    const auto dropBoth = [&](int endAt) {
        KeepMarks(score, rightNote, 0xF0);
        DeleteTie(score, endAt);
        dropStart();
    };
    if (end < rightNote + kNoteBytes) {
        dropBoth(end);
        return 0;
    }
    // The same identifier as the start is what lets a removal find both halves.
    SetLink(score, end, id, left.m_nVoice, true);
    CStaffGeometry next;
    // A fresh scan reads the note's position on the staff the row stands on now.
    CStemScan target(&score, 0, rightNote);
    if (!next.Init(&score, 0, nullptr) ||
        ShapeTie(score, -1, end, ContinuationStartX(score, next, end), target.m_nY, target.m_nX, target.m_nY,
                 above ? 0 : 1) < 0) {
        dropBoth(end);
        return 0;
    }
    RenderFrom(score, end);
    if (out) {
        out->start = start;
        out->end = end;
        out->nextStaff = nextStaff;
    }
    return 1;
}

}  // namespace

int LinkStems(CEMFScore& score, const CStemScan& left, CStemScan& right, int direction, TieLinkOffsets* out,
              int byPitch) {
    if (out) *out = TieLinkOffsets{};
    score.SelectContext();
    const std::uint8_t* stem = RecordOf(score, left.m_nStem);
    // Offset 0 is refused along with negative ones.
    if (!stem || RecordTag(stem) != tag::kStem || left.m_nNote <= 0) return 0;
    RowKeeper keeper(&score, 0);
    TieVoiceCounters counters{};
    // A right scan already on a note is taken as the partner without a search.
    if (right.m_nNote >= 0 || FindTiePartner(score, left, right, counters, 0)) {
        return LinkInSystem(score, left, right, direction, out, byPitch);
    }
    // The search in the next system starts from zeroed counters, not from what the failed one
    // left.
    counters = {};
    if (!FindTieTargetStem(score, left, right, counters, 0)) return 0;
    // The target search can leave the row in the next system, while the left note's offset is
    // valid on its own staff alone.
    keeper.Restore();
    return LinkAcrossSystems(score, left, right, direction, out, byPitch, keeper);
}

int RemoveNoteTie(CEMFScore& score, int noteOffset) {
    score.SelectContext();
    const std::uint8_t marks = TieMarks(score, noteOffset);
    // The starting tie has precedence: with marks 0x8C the first call goes for the tie that starts
    // here, and the one that ends here is left for another call.
    const bool starts = marks > 15;
    if (!starts && (marks & 0x0F) == 0) return 0;
    const int tie = FindNoteTie(score, 0, noteOffset, starts ? 1 : 0);
    if (tie < 0) return 0;
    const std::uint8_t* record = RecordOf(score, tie);
    const int id = GetField(RecordBytes(record, kTieBytes), rec::curve::kLinkId);
    const CStemScan scan(&score, 0, noteOffset);
    if (scan.m_nNote != noteOffset) return 0;
    // The removal reads the row's current chord, stem and note and sets them again afterwards,
    // shifted by the records taken out, so they must be set before it is called.
    EmfSetChordNote(score.GetData(), kEditRow, scan.m_nChord, scan.m_nStem, noteOffset);
    return ScoreApiCalls().RemoveTie(score.GetData(), id);
}

}  // namespace lyr
