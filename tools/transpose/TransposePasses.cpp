// The passes that follow the notes: the key signatures (key mode), the
// clefs (clef mode) and the stem directions (Adjust Stems) of the range.

#include <cstdlib>

#include "model/elements/RecordAccess.h"
#include "model/elements/StaffScans.h"
#include "model/score/EMFScore.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/layout/StaffGeometry.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ClefRecords.h"
#include "store/edits/KeySignatures.h"
#include "store/edits/MeasureNumbers.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"
#include "store/spacing/SignatureAlignment.h"
#include "tools/transpose/PitchTables.h"
#include "tools/transpose/StaffRecords.h"
#include "tools/transpose/StemDirections.h"
#include "tools/transpose/TransposeJob.h"
#include "tools/transpose/TransposeStaffWalk.h"

namespace lyr {

using namespace transpose;

namespace {

// Store results are masked to 16 bits before they are compared with this, so a failure returned as
// -1 matches as well.
constexpr int kStoreFailed = 0xFFFF;

// A key as it is written: past seven by one turn of twelve fifths, then wrapped.
int WrittenKey(int key) {
    // Moving by twelve fifths keeps the sounding key but swaps sharps for flats: 8 becomes -4
    // (four flats) and -9 becomes 3 (three sharps), while 7 and -7 stay. One turn covers -19 to
    // 19; anything further out is left to the wrap.
    if (key > 7) key -= 12;
    else if (key < -7) key += 12;
    return pitch::Wrap(key);
}

// Turns the record's type and count into one signed number, flats negative, so that a
// transposition is a plain addition of fifths: two flats (-2) raised by 3 gives 1, one sharp.
int KeyOfRecord(RecordBytes record) {
    const int count = GetField(record, rec::kysg::kAccidentalCount);
    return GetField(record, rec::kysg::kKeyType) == rec::kysg::kFlats ? -count : count;
}

struct StaffFrame {
    CShortRect rect;  // page coordinates of the staff
    int spacing = 0;  // one line spacing
};

// Reads the staff the cursor stands on, so the staff must already be sought; the walk in
// ForEachStaff does that before it calls a pass.
StaffFrame FrameOf(CEMFScore& score) {
    CStaffGeometry geometry;
    geometry.Init(&score, 0, nullptr);
    return {ReadRect16(EmfCurrentStaffBlock(score.GetData(), kEditRow), layout::staff::kRect), geometry.m_nSpacing};
}

// A record's box is relative to its staff, while the store's edits find a clef or signature by
// page point. The top left corner of the box, moved by the staff's origin, names the record.
std::int32_t PagePointOf(const StaffFrame& frame, RecordBytes record) {
    const CShortRect box = RecordBox(record);
    return PackStaffPoint(frame.rect.left + box.left, frame.rect.top + box.top);
}

// The number belongs to the measure that the barline opens, so the range state derived from it
// holds for the records after the barline. It can be negative, and the key and clef passes treat
// that case differently.
int BarlineNumber(CEMFScore& score, RecordBytes record) {
    return EmfBarlineMeasure(score.GetData(), kEditRow, record);
}

}  // namespace

// Rewrites the signatures inside the range, adds one where the range starts without its own, and
// puts the old key back after it. A missing signature is only noted (pending, insertX) at the
// start of a measure and inserted at the next barline or the staff end, once the measure has shown
// that it holds none. Returns false when the walk is cancelled; staves already done keep their
// changes.
bool TransposeJob::KeySignaturePass(int fifths) {
    CEMFScore& score = m_score;
    const int fromMeasure = m_scope.fromMeasure;
    const int toMeasure = m_scope.toMeasure;
    return ForEachStaff(false, [&] {
        const ScoreData data = score.GetData();
        const StaffFrame frame = FrameOf(score);
        bool pending = false, left = false, changed = false;
        // Until a signature is met the staff counts as having no accidentals, so the new key is
        // simply the shift itself: fifths of 2 gives two sharps.
        int insertX = 0, lastKey = 0, key = fifths;
        auto kindCount = [&](int written, int& kind, int& count) {
            kind = written >= 0 ? rec::kysg::kSharps : rec::kysg::kFlats;
            count = std::abs(written);
            if (count > 7) {
                failed = true;
                count = 7;
            }
        };
        // The new signature goes in at insertX, usually earlier in the stream than the record at
        // hand, which then moves up by the size of one signature. The tag noted beforehand tells
        // whether that happened; only then does the position follow, so the walk goes on from the
        // same record.
        auto insert = [&](int written, int& at) {
            const std::uint32_t noted = RowStream(score, 0).TagAt(at);
            int kind = 0, count = 0;
            kindCount(WrittenKey(written), kind, count);
            const int made = EmfInsertKeySignature(data, insertX, kind, count) & 0xFFFF;
            pending = false;
            changed = true;
            if (made != kStoreFailed && RowStream(score, 0).TagAt(at + TypeSize(kTypeKysg)) == noted) at += TypeSize(kTypeKysg);
        };
        int at = 0;
        while (at >= 0) {
            const std::uint32_t tag = RowStream(score, 0).TagAt(at);
            RecordSpan record = RowRecord(score, 0, at);
            if (tag == tag::kClef) {
                // A clef at the staff start makes a signature due right behind it. If one follows,
                // it clears pending and is rewritten in place.
                if ((GetField(record, rec::clef::kKind) & rec::clef::kNotAtStaffStart) == 0 && m_inRange) {
                    insertX = RecordBox(record).right + frame.spacing;
                    pending = true;
                }
            } else if (tag == tag::kKysg) {
                const int was = KeyOfRecord(record);
                // lastKey keeps the untransposed key for the restore after the range. A signature
                // found after the range states the key itself, so clearing left cancels that
                // restore.
                lastKey = was;
                left = false;
                key = was + fifths;
                if (m_inRange) {
                    pending = false;
                    int kind = 0, count = 0;
                    kindCount(WrittenKey(key), kind, count);
                    if (GetField(record, rec::kysg::kKeyType) != kind || GetField(record, rec::kysg::kAccidentalCount) != count) {
                        CStaffScan scan;
                        scan.Init(&score, 0);
                        // The key before this point has been transposed already, so the stored
                        // type of the previous key has to be renewed from it. With no accidentals
                        // before, the field stays as it is.
                        const int before = scan.GetKeyBefore(at);
                        if (before != 0) SetField(record, rec::kysg::kPreviousKeyType, before > 0 ? rec::kysg::kSharps : rec::kysg::kFlats);
                        EmfSetKeySignatureAtPoint(data, PagePointOf(frame, record), kind, count);
                        changed = true;
                        // A signature that now cancels nothing went away: look again at what took its place.
                        if (RowStream(score, 0).TagAt(at) != tag::kKysg) continue;
                    }
                }
            } else if (tag == tag::kBarl) {
                // The first measure after the range has ended without a signature of its own, so
                // the old key is written at its start. This must come before the range state is
                // renewed below, since both inserts concern the measure just closed.
                if (left && pending) insert(lastKey, at);
                left = false;
                if (m_inRange && pending) insert(key, at);
                // An insert may have moved the barline, so its record is fetched again before its
                // number is read.
                record = RowRecord(score, 0, at);
                const int number = BarlineNumber(score, record);
                const bool was = m_inRange;
                m_inRange = MeasureInRange(number, fromMeasure, toMeasure);
                if (was && !m_inRange) left = true;
                // With a range from measure 5, the barline numbered 5 marks the spot just behind
                // itself; if no signature turns up in measure 5, the barline of measure 6 triggers
                // the insert there. The first barline past the range does the same for the old
                // key.
                if (std::abs(number) == fromMeasure || left) {
                    pending = true;
                    insertX = RecordBox(record).right + frame.spacing;
                }
            } else if (tag == tag::kSend) {
                if (m_inRange && pending) {
                    // No later barline will come on this staff, so what is still due is settled
                    // here. A new key without accidentals is not written at this point.
                    if (WrittenKey(key) != 0) insert(key, at);
                    pending = false;
                } else if (left && pending) {
                    insert(lastKey, at);
                    left = false;
                }
            }
            at = RowStream(score, 0).NextRecord(at);
        }
        if (changed) EmfAlignSignatures(data);
    });
}

// Puts the range under one clef: clefs at a staff start are changed, clef changes further in are
// deleted, and a clef is inserted where the range begins mid-staff. Afterwards the former clef is
// restored. As in the key pass, inserts wait for the end of the measure they belong to.
bool TransposeJob::ClefPass(int clef) {
    CEMFScore& score = m_score;
    const int fromMeasure = m_scope.fromMeasure;
    const int toMeasure = m_scope.toMeasure;
    return ForEachStaff(false, [&] {
        const ScoreData data = score.GetData();
        const StaffFrame frame = FrameOf(score);
        bool pending = false, left = false, mayRestore = true, firstAfterLeaving = true;
        int insertX = 0, current = 1;
        auto insert = [&](int kind, int& at) {
            const std::uint32_t noted = RowStream(score, 0).TagAt(at);
            // The point is given halfway down the staff, at insertX moved to page coordinates, and
            // the kind carries the flag that marks a clef within the staff.
            const int made = EmfInsertClef(data, PackStaffPoint(frame.rect.left + insertX, (frame.rect.top + frame.rect.bottom) / 2),
                                           kind | rec::clef::kNotAtStaffStart) & 0xFFFF;
            pending = false;
            if (made != kStoreFailed && RowStream(score, 0).TagAt(at + TypeSize(kTypeClef)) == noted) at += TypeSize(kTypeClef);
        };
        int at = 0;
        while (at >= 0) {
            const std::uint32_t tag = RowStream(score, 0).TagAt(at);
            RecordSpan record = RowRecord(score, 0, at);
            if (tag == tag::kClef) {
                const int kind = GetField(record, rec::clef::kKind);
                // Holds the clef as it stood before this pass changed or deleted it. It freezes
                // once the range is left, so the restore writes the clef that was in force at the
                // range's end.
                if (!left) current = kind & rec::clef::kKindMask;
                bool deleted = false;
                if (m_inRange) {
                    if ((kind & rec::clef::kNotAtStaffStart) == 0) {
                        if ((kind & rec::clef::kKindMask) != clef) EmfSetClefAtPoint(data, PagePointOf(frame, record), clef);
                        pending = false;
                    } else {
                        deleted = (EmfDeleteClefAtPoint(data, PagePointOf(frame, record)) & 0xFFFF) != kStoreFailed;
                    }
                }
                // The first clef behind the range is redundant if it is the very clef the range
                // now has, and is deleted.
                if (!deleted && firstAfterLeaving && left) {
                    firstAfterLeaving = false;
                    record = RowRecord(score, 0, at);
                    if ((GetField(record, rec::clef::kKind) & rec::clef::kKindMask) == clef)
                        deleted = (EmfDeleteClefAtPoint(data, PagePointOf(frame, record)) & 0xFFFF) != kStoreFailed;
                }
                if (deleted) continue;  // the record after it now stands here
            } else if (tag == tag::kBarl) {
                if (mayRestore && left) {
                    if (pending) {
                        // If the old clef equals the new one, the staff already reads correctly
                        // and nothing is inserted.
                        if (current != clef) insert(current, at);
                        pending = false;
                    }
                    left = false;
                }
                if (m_inRange && pending) {
                    if (current != clef) insert(clef, at);
                    pending = false;
                }
                record = RowRecord(score, 0, at);
                const int number = BarlineNumber(score, record);
                const bool was = m_inRange;
                m_inRange = MeasureInRange(number, fromMeasure, toMeasure);
                if (was && !m_inRange) {
                    left = true;
                    const StaffStreamView view = RowStream(score, 0);
                    // A clef directly behind the closing barline already states what applies from
                    // there, so no old clef is put in front of it.
                    if (view.TagAt(view.NextRecord(at)) == tag::kClef) mayRestore = false;
                }
                if (number > 0 && (number == fromMeasure || left)) {
                    pending = true;
                    insertX = RecordBox(record).right + frame.spacing;
                }
            } else if (tag == tag::kSend) {
                if (m_inRange && pending) {
                    if (current != clef) insert(clef, at);
                    pending = false;
                }
            }
            at = RowStream(score, 0).NextRecord(at);
        }
    });
}

// Only collects while it walks and changes the stems in one go at the end, so a single view of the
// stream serves the whole staff.
bool TransposeJob::StemPass() {
    CEMFScore& score = m_score;
    const int fromMeasure = m_scope.fromMeasure;
    const int toMeasure = m_scope.toMeasure;
    const int voiceFilter = m_scope.voiceFilter;
    return ForEachStaff(false, [&] {
        StemDirections directions;
        bool inVoice = true;
        const StaffStreamView view = RowStream(score, 0);
        // From a measure's first record: where the walk goes on. A measure
        // of more than one voice keeps its stems, so the walk goes on at its
        // closing barline (or ends with the staff).
        auto enterMeasure = [&](int at) {
            int voices = 0;
            int next = -1;
            for (int walk = view.NextRecord(at); walk >= 0; walk = view.NextRecord(walk)) {
                const std::uint32_t tag = view.TagAt(walk);
                if (tag == tag::kBarl) {
                    next = walk;
                    break;
                }
                // Each voice sets one bit, taken from the low two bits of its number. Clearing the
                // lowest set bit leaves something only if there were several: voices 0 and 2 give
                // 5, and 5 & 4 is 4; voice 2 alone gives 4, and 4 & 3 is 0.
                if (tag == tag::kStem) voices |= 1 << (StemVoice(RowRecord(score, 0, walk)) & 3);
            }
            const bool several = (voices & (voices - 1)) != 0;
            return several ? next : view.NextRecord(at);
        };
        int at = enterMeasure(0);
        while (at >= 0) {
            const std::uint32_t tag = view.TagAt(at);
            const RecordSpan record = RowRecord(score, 0, at);
            if (tag == tag::kBarl) {
                // Skipped measures still lead here through their closing barline, so the range
                // state stays right for the next measure and for the system after this one.
                m_inRange = MeasureInRange(BarlineNumber(score, record), fromMeasure, toMeasure);
                at = enterMeasure(at);
                continue;
            }
            if (tag == tag::kStem) {
                directions.BeginStem(at);
                // The beam and note records that follow belong to the stem last met, so this
                // answer holds for them until the next stem. A negative filter admits every voice.
                inVoice = voiceFilter < 0 || StemVoice(record) == voiceFilter;
            } else if (tag == tag::kBeam || tag == tag::kBeaMember) {
                // Only stems of the range follow their group; the others keep their direction.
                directions.JoinGroup(tag == tag::kBeam ? GetField(record, rec::beam::kBeamId) : GetField(record, rec::beaMember::kBeamId),
                                     m_inRange && inVoice);
            } else if (tag == tag::kNote && m_inRange && inVoice) {
                directions.AddNote(GetField(record, rec::note::kStep));
            }
            at = view.NextRecord(at);
        }
        directions.Apply(score);
    });
}

}  // namespace lyr
