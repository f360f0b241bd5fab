/*
 * Keeps a stem's beam bytes and the beam record behind it in step. Adding and setting go through
 * Insert, which turns the stem, marks it as beamed and then inserts a head or member; removal
 * undoes the marks and takes the record out. A change of form is a removal followed by Insert.
 * Since inserting and removing alter the stream, records are looked up again by offset afterwards.
 */
#include "notation/edit/records/BeamAtStem.h"

#include "model/elements/ChordElements.h"
#include "model/elements/ElementLayoutHooks.h"
#include "model/score/EMFScore.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/layout/SymbolLookup.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/BeamRecords.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

constexpr int kDirectionBits = rec::stem::kStemUp | rec::stem::kStemDown;

void Direct(CEMFScore& score, int stem, int direction) {
    const RecordSpan record = RowRecord(score, 0, stem);
    // A direction with neither bit set leaves the stem as it is; one the stem already has costs no
    // new layout.
    const int bits = StemBits(record) & kDirectionBits;
    if ((direction & kDirectionBits) != 0 && (direction & kDirectionBits) != bits)
        SetStemDirection(score, 0, stem, direction & rec::stem::kStemUp);
}

int CountsOfMask(RecordBytes stem, int mask) {
    const int n = StemFlagCount(stem);
    // One bit in a nibble is enough to ask for its side. A stem with 2 flags gives 0x20 for mask
    // 0x10, 0x02 for 0x0F and 0x22 for 0xFF.
    return ((mask & 0xF0) ? n << 4 : 0) | ((mask & 0x0F) ? n : 0);
}

int Insert(CEMFScore& score, int stem, int counts, int direction, bool member) {
    Direct(score, stem, direction);
    RecordSpan record = RowRecord(score, 0, stem);
    // A beamed stem gives up its own flags, so the two bits change together; RemoveBeamAtStem
    // swaps them back.
    SetField(record, rec::stem::kStemBits, (StemBits(record) | rec::stem::kBeamFollows) & ~rec::stem::kOwnFlags);
    SetField(record, rec::stem::kBeamCounts, counts);
    score.SelectContext();
    const int at = EmfAddBeamOrTuplet(score.GetData(), kEditRow, stem, member ? kTypeBeaMember : kTypeBeam, 0, 1, 0, 3);
    // Masking to 16 bits catches both -1 and 0xFFFF as failure.
    if ((at & 0xFFFF) == 0xFFFF) return 0;
    // The insertion has changed the stream, so the new head is fetched by its offset instead of
    // through `record`.
    if (!member) SetField(RowRecord(score, 0, at), rec::beam::kValue, 1);
    return member ? kBeamMemberSize : kBeamHeadSize;
}

}  // namespace

int BeamRecordBehind(CEMFScore& score, int stem) {
    score.SelectContext();
    const StaffStreamView view = RowStream(score, 0);
    // Just the next record is looked at; a beam farther on belongs to some other stem.
    const int next = view.NextRecord(stem);
    if (next < 0) return -1;
    const std::uint32_t tag = view.TagAt(next);
    return tag == tag::kBeam || tag == tag::kBeaMember ? next : -1;
}

int SetStemDirection(CEMFScore& score, int row, int stem, int up) {
    CStemElement handle(&score, row, stem);
    std::uint8_t* record = handle.GetStem();
    if (!record) return 1;
    const bool isUp = (record[18] & rec::stem::kStemUp) != 0;
    const bool isDown = (record[18] & rec::stem::kStemDown) != 0;
    if ((up && isUp) || (!up && isDown)) return 1;
    // A stem that already points somewhere is turned by FlipStem, notes included; one without a
    // direction merely gets its bit. Either way the chord is laid out afterwards.
    if (isUp || isDown) {
        handle.FlipStem(0);
    } else {
        record[18] |= up ? rec::stem::kStemUp : rec::stem::kStemDown;
    }
    score.SelectContext();
    const int chord = EmfChordOfStem(score.GetData(), row, stem);
    if (chord >= 0) ElementLayout().LayoutChord(&score, chord, 1, row);
    return 1;
}

int AddBeamAtStem(CEMFScore& score, int stem, int counts, int direction) {
    const RecordSpan record = RowRecord(score, 0, stem);
    if (record.empty() || RecordTag(record.data()) != tag::kStem || StemFlagCount(record) < 1) return 0;
    const int has = GetField(record, rec::stem::kBeamCounts);
    // Sides clash whatever their counts: a stem holding 0x20 refuses 0x10.
    if (((has & 0xF0) && (counts & 0xF0)) || ((has & 0x0F) && (counts & 0x0F))) return 0;
    // The record is a head even when `counts` has high bits, unlike in SetBeamAtStem.
    return Insert(score, stem, counts, direction, false);
}

int SetBeamAtStem(CEMFScore& score, int stem, int mask, int direction) {
    const RecordSpan record = RowRecord(score, 0, stem);
    if (record.empty() || RecordTag(record.data()) != tag::kStem || StemFlagCount(record) < 1) return 0;
    const int has = GetField(record, rec::stem::kBeamCounts);
    if (((has & 0xF0) && (mask & 0xF0)) || ((has & 0x0F) && (mask & 0x0F))) return 0;
    // With 2 flags, mask 0xF0 inserts a 12-byte member with counts 0x20, and mask 0x0F a 24-byte
    // head with 0x02.
    return Insert(score, stem, CountsOfMask(record, mask), direction, (mask & 0xF0) != 0);
}

int RemoveBeamAtStem(CEMFScore& score, int stem) {
    RecordSpan record = RowRecord(score, 0, stem);
    if (record.empty() || RecordTag(record.data()) != tag::kStem || !StemBeamFollows(record)) return 0;
    SetField(record, rec::stem::kStemBits, (StemBits(record) & ~rec::stem::kBeamFollows) | rec::stem::kOwnFlags);
    SetField(record, rec::stem::kBeamCounts, 0);
    SetField(record, rec::stem::kBeamAcrossBar, 0);
    const int beam = BeamRecordBehind(score, stem);
    if (beam < 0) return 0;
    // The form must be read before the removal, as it gives both the record type to remove and the
    // size to return.
    const bool member = RowTag(score, 0, beam) == tag::kBeaMember;
    score.SelectContext();
    if (EmfRemoveBeamOrTuplet(score.GetData(), kEditRow, stem, beam, member ? kTypeBeaMember : kTypeBeam) != 1) return 0;
    return member ? kBeamMemberSize : kBeamHeadSize;
}

int ChangeBeamAtStem(CEMFScore& score, int stem, int mask, int direction) {
    const RecordSpan record = RowRecord(score, 0, stem);
    if (record.empty() || RecordTag(record.data()) != tag::kStem || !StemBeamFollows(record)) return 0;
    const int beam = BeamRecordBehind(score, stem);
    if (beam < 0) return 0;
    const bool wantMember = (mask & 0xF0) != 0;
    const bool isMember = RowTag(score, 0, beam) == tag::kBeaMember;
    const int counts = CountsOfMask(record, mask);
    // The same form needs no change to the stream: direction and counts are updated in place. Head
    // and member differ in size, so the other case has to remove and insert.
    if (wantMember == isMember) {
        Direct(score, stem, direction);
        SetField(RowRecord(score, 0, stem), rec::stem::kBeamCounts, counts);
        return isMember ? kBeamMemberSize : kBeamHeadSize;
    }
    score.SelectContext();
    EmfRemoveBeamOrTuplet(score.GetData(), kEditRow, stem, beam, isMember ? kTypeBeaMember : kTypeBeam);
    return Insert(score, stem, counts, direction, wantMember);
}

}  // namespace lyr
