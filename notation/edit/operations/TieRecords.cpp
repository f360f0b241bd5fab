// The tie records of the flat score-building interface: inserting a tie
// behind a note, removing the records of a tie, and removing a whole tie
// whose halves may lie in neighbouring systems.

#include <vector>

#include "model/score/EMFScore.h"
#include "model/score/OpenScores.h"
#include "model/score/ScoreObjectLink.h"
#include "notation/edit/operations/ScoreApi.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/hooks/ScoreObjectHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr std::int32_t kInsertFailed = 0xFFFF;
constexpr int kTieSize = 42;
constexpr RecordField kTieId = rec::U16(16);
constexpr int kStartRemoved = 1;
constexpr int kEndRemoved = 2;

bool IsTieRecord(int type) { return type == kTypeTieb || type == kTypeTieEnd; }

// Inserts the tie behind the note at `note` of row 0 and behind its ties.
std::int32_t InsertTieBehind(ScoreData data, int note, int marks) {
    const StaffStreamView view = EmfStaffStreamView(data, kEditRow);
    if (!view || view.TypeAt(note) != kTypeNote) return kInsertFailed;
    int at = view.NextRecord(note);
    while (at >= 0 && IsTieRecord(view.TypeAt(at))) at = view.NextRecord(at);
    if (at < 0) return kInsertFailed;
    CursorRow(data, kEditRow).SetCurrentRecord(at);
    const int type = (marks & 0xF0) != 0 ? kTypeTieb : kTypeTieEnd;
    if (!EmfInsertRecord(data, kEditRow, kTieSize, type)) return kInsertFailed;
    ScoreMidiCalls().RenderStaffFrom(data, 0, at);
    return at;
}

}  // namespace

std::int32_t ScoreApiInsertTieAtPoint(ScoreData /*context*/, std::int32_t point, int marks) {
    const ScoreData data = ResolveScoreData({});
    if (!EmfStaffStreamView(data, kEditRow)) return kInsertFailed;
    const std::int32_t note = ScoreHitTestNote(0, point);
    if ((note & 0xFFFF) == kInsertFailed) return kInsertFailed;
    return InsertTieBehind(data, note & 0xFFFF, marks);
}

std::int32_t ScoreApiInsertTieAfterNote(ScoreData /*context*/, int note, int marks) {
    return InsertTieBehind(ResolveScoreData({}), note, marks);
}

int ScoreApiDeleteRecord(ScoreData context, int row, int offset) {
    const KeepCurrentScore keep;
    CEMFScore* score = GetScoreOfData(context);
    if (!score || row < 0 || row > 3) return 0;
    score->SelectContext();
    const StaffStreamView view = EmfStaffStreamView(context, row);
    const int length = view.LengthAt(offset);
    if (length == 0) return 0;
    CursorRow(context, row).SetCurrentRecord(offset);
    return EmfDeleteRecordBytes(context, row, length) ? static_cast<std::int16_t>(offset) : 0;
}

namespace {

// A tie record taken out of a staff stream: where it stood then, its length.
struct RemovedRecord {
    int at;
    int length;
};

// The tie's records removed from the row's staff (the caller selected the
// score); `removedAt` collects where each stood. Bit 0 a start removed, bit 1 an end.
int RemoveTieRecordsOfRow(ScoreData context, int row, int tieId, std::vector<RemovedRecord>* removedAt) {
    int removed = 0;
    int note = -1;
    int at = 0;
    while (at >= 0 && removed != (kStartRemoved | kEndRemoved)) {
        const auto block = EmfCurrentStaffBlock(context, row);
        const StaffStreamView view(block);
        const int type = view.TypeAt(at);
        if (type == kTypeNote) note = at;
        const int length = view.LengthAt(at);
        const bool matches = IsTieRecord(type) && at + length <= view.Used() &&
                             GetField(block.subspan(layout::staff::kStream + static_cast<std::size_t>(at),
                                                    static_cast<std::size_t>(length)),
                                      kTieId) == (tieId & 0xFFFF);
        if (!matches) {
            at = view.NextRecord(at);
            continue;
        }
        CursorRow(context, row).SetCurrentRecord(at);
        if (at == 0 || !EmfDeleteRecordBytes(context, row, length)) {
            at = view.NextRecord(at);
            continue;
        }
        if (removedAt) removedAt->push_back({at, length});
        const bool start = type == kTypeTieb;
        removed |= start ? kStartRemoved : kEndRemoved;
        if (note >= 0) {
            const auto stream = EmfCurrentStaffBlock(context, row).subspan(layout::staff::kStream);
            const auto marks = static_cast<std::size_t>(note) + rec::note::kTies.offset;
            if (marks < stream.size()) stream[marks] &= start ? 0x0F : 0xF0;
            ScoreMidiCalls().RenderStaffFrom(context, row, note);
        }
        // The next record now stands where the removed one stood.
    }
    return removed;
}

// Where a record that stood at `offset` stands once the records were removed, in their order.
int OffsetAfterRemovals(int offset, const std::vector<RemovedRecord>& removed) {
    for (const RemovedRecord& r : removed) {
        if (offset > r.at) offset -= r.length;
    }
    return offset;
}

}  // namespace

int ScoreApiRemoveTieRecords(ScoreData context, int row, int tieId) {
    const KeepCurrentScore keep;
    CEMFScore* score = GetScoreOfData(context);
    if (!score || row < 0 || row > 3) return 0;
    score->SelectContext();
    return RemoveTieRecordsOfRow(context, row, tieId, nullptr);
}

int ScoreApiRemoveTie(ScoreData context, int tieId) {
    const KeepCurrentScore keep;
    CEMFScore* score = GetScoreOfData(context);
    if (!score) return 0;
    score->SelectContext();
    const int part = score->GetCurPart(0);
    const int page = score->GetCurPage(0);
    const int system = score->GetCurSystem(0);
    const int staff = score->GetCurStaff(0);
    if (part < 0 || page < 0 || system < 0 || staff < 0) return 0;
    const int partNumber = score->GetVoiceEntryByte(0, staff);
    if (partNumber < 0) return 0;
    int chord = EmfCurChordOffset(context, kEditRow);
    int stem = EmfCurStemOffset(context, kEditRow);
    int note = EmfCurNoteOffset(context, kEditRow);

    std::vector<RemovedRecord> here;
    const int removed = RemoveTieRecordsOfRow(context, 0, tieId, &here);
    // The other half lies in the next system when only the start was here, in the previous when only the end.
    if (removed == kStartRemoved || removed == kEndRemoved) {
        const bool moved = removed == kStartRemoved ? score->SeekNextSystemAcrossPages(0) != 0
                                                    : score->SeekPrevSystemAcrossPages(0) != 0;
        if (moved && score->SeekStaffOfPart(0, partNumber) >= 0) RemoveTieRecordsOfRow(context, 0, tieId, nullptr);
    }
    score->SelectContext();
    if (!score->SeekPart(0, part) || !score->SeekPage(0, page) || !score->SeekSystem(0, system) ||
        !score->SeekStaff(0, staff)) {
        return 0;
    }
    // The row may stand on a chord and stem without a current note (after a
    // chord hit test): each entry moves by the records removed before it.
    chord = OffsetAfterRemovals(chord, here);
    stem = OffsetAfterRemovals(stem, here);
    note = OffsetAfterRemovals(note, here);
    if (EmfSetChordNote(context, kEditRow, chord, stem, note) < 0) return 0;
    if (EmfStaffStreamView(context, kEditRow).TypeAt(note) != kTypeNote) note = stem;
    EmfSeekRecordAtOffset(context, kEditRow, note);
    return 1;
}

}  // namespace lyr
