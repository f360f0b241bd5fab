/*
 * Joins a system with its neighbour in three stages. On a work copy, the neighbour's staves are
 * added to the current system's staff table and given their start records, and the result is
 * committed. The notes are then copied measure by measure straight into the document's score, and
 * a second work copy deletes the neighbour. Rows carry the positions throughout: row 0 stands on
 * the merged system, row 3 on the neighbour and row 1 on a model staff. Since commits can shift
 * systems between pages, the system is found again by its ordinal, not by an old cursor.
 */
#include "document/SystemMerge.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "document/EMFDoc.h"
#include "document/PartNumbering.h"
#include "document/StaffStartRecords.h"
#include "document/StructureCommandHooks.h"
#include "document/StructureCommandSupport.h"
#include "document/SystemBarlines.h"
#include "model/elements/ArpeggioElement.h"
#include "model/elements/ChordElements.h"
#include "model/elements/TaggedElements.h"
#include "model/score/ScorePos.h"
#include "model/score/StaffTable.h"
#include "model/score/VoiceTable.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/BlockFields.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/Barlines.h"
#include "store/edits/MeasureNumbers.h"
#include "store/hooks/NotationLayoutHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "store/spacing/SignatureAlignment.h"

namespace lyr {

namespace {

constexpr const char* kUnequalBarlines =
    "Numbers of barlines in systems aren't equal or there are no barlines. \nPlease check barlines before merging.";

enum class MergeSide { kPrevious, kNext };

// Reads the first four bytes as a little-endian number. A record shorter than that gives 0, so
// callers need no length check of their own.
std::uint32_t TagOf(std::span<const std::uint8_t> record) {
    return record.size() >= 4 ? static_cast<std::uint32_t>(record[0]) | static_cast<std::uint32_t>(record[1]) << 8 |
                                    static_cast<std::uint32_t>(record[2]) << 16 |
                                    static_cast<std::uint32_t>(record[3]) << 24
                              : 0;
}

bool OneOf(std::uint32_t tag, std::initializer_list<std::uint32_t> tags) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// The cast to a signed 16-bit value keeps negative coordinates: bytes FE FF read as -2, not 65534.
// The caller must make sure that both bytes lie inside the record.
int Read16(std::span<const std::uint8_t> record, std::size_t at) {
    return static_cast<std::int16_t>(record[at] | record[at + 1] << 8);
}
// Only the low 16 bits are stored, so a value outside the signed 16-bit range would read back as a
// different number.
void Write16(std::span<std::uint8_t> record, std::size_t at, int value) {
    record[at] = static_cast<std::uint8_t>(value & 0xFF);
    record[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Row 3 on the neighbour of row 0's system; false when there is none.
bool SeekNeighbour(CEMFScore& score, MergeSide side, int row) {
    return side == MergeSide::kPrevious ? score.SeekPrevSystemAcrossPages(row) != 0
                                        : score.SeekNextSystemAcrossPages(row) != 0;
}

// Compares the row's staff with the staff of the same index in the neighbour. Row 3 must start as
// a copy of the given row, because the neighbour is sought from there. A missing system or staff
// gives a silent false, while unequal or zero counts also show the message.
bool CheckBarlines(CEMFDoc& doc, int row, MergeSide side) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return false;
    score->SelectContext();
    const ScoreData data = score->GetData();
    const CScorePosArray rows(score);
    const int staff = EmfCurStaff(data, row);
    const int own = CountBarlines(*score, row);
    EmfCopyCursor(data, row, kScratchRow);
    if (staff < 0 || !SeekNeighbour(*score, side, 3) || EmfSeekStaff(data, kScratchRow, staff) == 0) return false;
    const int other = CountBarlines(*score, 3);
    if (own != 0 && own == other) return true;
    ShowMessage(Message{AfxGetAppName(), kUnequalBarlines, MsgIcon::Stop, MsgButtons::Ok});
    return false;
}

// The new staves of row 0's system stand where `model` stands until the
// reflow lays the system out, so that every column edit finds them inside it.
void PlaceNewStaves(CEMFScore& work, int first, int count, int model) {
    const ScoreData data = work.GetData();
    RECT rect{};
    if (EmfSeekStaff(data, kEditRow, model) == 0) return;
    work.GetStaffRect(0, &rect);
    for (int i = 0; i < count; ++i)
        if (EmfSeekStaff(data, kEditRow, first + i) != 0) work.SetStaffRect(0, &rect);
}

// Builds the merged staff table in the work copy (row 0 on the current
// system, row 3 on the neighbour); answers the index of the first new staff.
int JoinStaffTables(CEMFScore& work, MergeSide side, StaffTableImage& local) {
    // Adds one staff per step, so the part numbers are worked out afresh from the table as the
    // previous step left it. `local` is edited in place and also written to the work copy.
    const ScoreData data = work.GetData();
    StaffTableImage neighbourImage{};
    const auto neighbour = EmfCurrentStaffTable(data, kScratchRow);
    std::copy_n(neighbour.begin(), std::min(neighbour.size(), neighbourImage.size()), neighbourImage.begin());
    const CStaffTable from(neighbourImage);
    const CStaffTable table(local);
    const int n = from.Count();
    const int oldCount = table.Count();
    // Row 3 walks the systems when parts are renumbered; it comes back to the neighbour.
    SavedCursor neighbourRow{};
    EmfSaveCursor(data, kScratchRow, neighbourRow);
    for (int step = 0; step < n; ++step) {
        const CVoiceTable parts(work.GetRowVoiceTable(0));
        // For the previous system each staff goes in at index 0, so the neighbour is read from its
        // last staff to its first. With two staves, staff 1 goes in first and staff 0 then lands
        // above it, which keeps their order. For the next system staves are appended, so the
        // reading order is forward.
        const int k = side == MergeSide::kPrevious ? n - 1 - step : step;
        int at = 0;
        int part = 0;
        bool ownEntry = false;
        if (side == MergeSide::kPrevious) {
            // The new staff joins the part just before that of the top staff: a top staff in part
            // 2 gives part 1. When the top staff is already in part 0 there is none before it, so
            // the existing numbers move up by one and a part is inserted at 0.
            const int t = table.PartNumber(0);
            part = t > 0 ? t - 1 : 0;
            ownEntry = t == 0;
            if (ownEntry) {
                RaisePartNumbersFrom(work, 0);
                // `local` is a separate image of the table, so raising the numbers in the work
                // copy does not reach it and it is renumbered here.
                table.RenumberVoices(0, 1);
                InsertPartCopy(work, 0, from.PartNumber(k));
            }
        } else {
            at = table.Count();
            // Mirror case at the bottom: the new staff takes the part after that of the last
            // staff. With four parts and the last staff in part 3, no part 4 exists yet, so one is
            // inserted; with the last staff in part 2, part 3 is used as it is.
            const int e = table.PartNumber(at - 1);
            part = e + 1;
            ownEntry = e >= parts.Count() - 1;
            if (ownEntry) {
                RaisePartNumbersFrom(work, e + 1);
                table.RenumberVoices(e + 1, 1);
                InsertPartCopy(work, e + 1, from.PartNumber(k));
            }
        }
        if (table.InsertAt(at, at) < 0) break;
        // A staff with a newly inserted part takes its entry from the neighbour's table. One that
        // joins an existing part takes the entry which the part table holds for that part.
        const auto entry = ownEntry ? from.EntryBytes(k) : CVoiceTable(work.GetRowVoiceTable(0)).Staves().EntryBytes(part);
        std::copy(entry.begin(), entry.end(), table.EntryBytes(at).begin());
        // The copied bytes bring the part and entry numbers of their source, so both are set after
        // the copy. The entry number is the last one in the enlarged table.
        table.SetPartNumber(at, part);
        table.SetEntryNumber(at, table.Count() - 1);
        EmfResetCursor(data, kScratchRow);
        EmfRestoreCursor(data, kScratchRow, neighbourRow);
        EmfReleaseStaff(data, kEditRow);
        // Stored in each step, so the system record in the work copy already has this staff when
        // the next step renumbers parts.
        work.StoreSystemRecord(local, 128);
    }
    const int first = side == MergeSide::kPrevious ? 0 : oldCount;
    // The model is the old staff next to the new ones, at its index after the insertion. With
    // three old and two new staves it is staff 2 either way: the new ones are 0 and 1 above it, or
    // 3 and 4 below.
    PlaceNewStaves(work, first, n, side == MergeSide::kPrevious ? n : oldCount - 1);
    return first;
}

// The new staves take the time signatures and barlines of the old staff
// beside them and the clef and key of the staff they come from.
void FillJoinedStaves(CEMFScore& work, int first, int count, int model) {
    // Two passes with different sources: the first reads row 1 on the model staff, the second row
    // 3 on the neighbour. The second relies on JoinStaffTables having put row 3 back on the
    // neighbour, where staff i matches new staff first + i.
    const ScoreData data = work.GetData();
    for (int i = 0; i < count; ++i) {
        if (EmfSeekStaff(data, kEditRow, first + i) == 0) continue;
        EmfCopyCursor(data, kEditRow, kSecondRow);
        if (EmfSeekStaff(data, kSecondRow, model) == 0) continue;
        EmfFirstRecord(data, kSecondRow);
        CopyStaffStartRecords(work, 0, 1, 0, startcopy::kTimesAndBarlines);
    }
    for (int i = 0; i < count; ++i) {
        if (EmfSeekStaff(data, kEditRow, first + i) == 0 || EmfSeekStaff(data, kScratchRow, i) == 0) continue;
        EmfFirstRecord(data, kScratchRow);
        CopyStaffStartRecords(work, 0, 3, 1, startcopy::kClefAndKey);
    }
}

// Barlines of row 0's system aligned and laid out, its signatures aligned.
void AlignJoinedSystem(CEMFScore& score) {
    RelayoutSystemBarlines(score);
    EmfAlignSignatures(score.GetData());
}

void Merge(CEMFDoc& doc, MergeSide side) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return;
    score->SelectContext();
    RefreshLanesWhenShown(*score, 1);
    ScoreData data = score->GetData();
    EmfSetSelectionBelow(data, 32, 0);
    const auto current = EmfCurrentStaffTable(data, kEditRow);
    StaffTableImage local{};
    if (current.size() < local.size()) return;
    std::copy_n(current.begin(), local.size(), local.begin());
    const int oldCount = CStaffTable(local).Count();
    // Row 0 goes to the staff at the edge where the neighbour will join, the top or the bottom
    // one. The barline check that follows uses this staff.
    if (EmfSeekStaff(data, kEditRow, side == MergeSide::kPrevious ? 0 : oldCount - 1) == 0) return;
    if (!(side == MergeSide::kPrevious ? CheckBarlinesWithPrevious(doc, 0) : CheckBarlinesWithNext(doc, 0))) return;
    // Sync stays off while the score is being changed. A return added below this point has to
    // switch it on again, as the two existing exits do.
    ScoreMidiCalls().EnableSync(0);

    const int keptDistance = CStaffTable(local).Distance(0);
    const int ordinal = EmfCurSystemOrdinal(data);
    CEMFScore work(doc.GetHeader(), {});
    bool committed = false;
    int first = 0;
    int added = 0;
    if (doc.BeginWorkCopy(work)) {
        const ScoreData wd = work.GetData();
        EmfCopyCursor(wd, kEditRow, kScratchRow);
        if (SeekNeighbour(work, side, 3)) {
            added = EmfStaffCount(wd, kScratchRow);
            first = JoinStaffTables(work, side, local);
            FillJoinedStaves(work, first, added, side == MergeSide::kPrevious ? added : oldCount - 1);
            committed = doc.CommitWorkCopy(work);
        }
    }
    // A commit that was taken back ends the merge here: nothing below may write into the score.
    if (!committed || doc.m_bWorkCopyUndone) {
        ScoreMidiCalls().EnableSync(1);
        return;
    }

    data = score->GetData();
    score->SelectContext();
    if (EmfGotoSystemOrdinal(data, ordinal) != 0) {
        const CStaffTable joined(EmfLevelStaffTable(data, kEditRow));
        // The last staff is left out, as it has no staff of this system below it.
        for (int i = 0; i + 1 < joined.Count(); ++i) joined.SetDistance(i, keptDistance);
        // The barlines are laid out before any notes are copied, because the copy scales positions
        // to the measures it finds in the new staves.
        AlignJoinedSystem(*score);
        StructureCommands().NormalizeGroupFlags(score->GetRowVoiceTable(0));
        StructureCommands().RebuildGroups(*score, 0);
        for (int i = 0; i < added; ++i) {
            // Both rows are placed anew for each staff, row 0 on the new staff and row 3 on its
            // source in the neighbour, so nothing depends on where the previous copy left them. A
            // staff that can't be reached is skipped.
            if (EmfGotoSystemOrdinal(data, ordinal) == 0 || EmfSeekStaff(data, kEditRow, first + i) == 0) continue;
            EmfCopyCursor(data, kEditRow, kScratchRow);
            if (!SeekNeighbour(*score, side, 3) || EmfSeekStaff(data, kScratchRow, i) == 0) continue;
            MergeStaffContent(*score, 0, 3);
        }
    }

    const int neighbour = side == MergeSide::kPrevious ? ordinal - 1 : ordinal + 1;
    bool deleted = false;
    if (doc.BeginWorkCopy(work)) {
        const ScoreData wd = work.GetData();
        if (EmfGotoSystemOrdinal(wd, neighbour) != 0) {
            const CScorePosArray rows(&work);
            deleted = work.DeleteSystem() != 0;
        }
        deleted = deleted && doc.CommitWorkCopy(work);
    }
    data = score->GetData();
    score->SelectContext();
    // Deleting the previous system moves the merged one down by one: with ordinal 5, system 4 goes
    // and the merged system becomes 4. Deleting the next system leaves the ordinal as it was.
    if (deleted && EmfGotoSystemOrdinal(data, side == MergeSide::kPrevious ? ordinal - 1 : ordinal) != 0) {
        EmfSeekStaff(data, kEditRow, 0);
        RelinkAllArpeggios(score, 0);
        AlignJoinedSystem(*score);
        EmfNumberMeasures(data, EmfCurPart(data, kEditRow));
    }
    score->RefreshControllers(1);
    ScoreMidiCalls().EnableSync(1);
    RenderWholeScore(doc);
    UpdateViewsWithHint(doc, 0);
    // The work object holds no files of its own: the document's backup copy stays where it is.
}

}  // namespace

void MergeWithPreviousSystem(CEMFDoc& doc) { Merge(doc, MergeSide::kPrevious); }
void MergeWithNextSystem(CEMFDoc& doc) { Merge(doc, MergeSide::kNext); }

bool CheckBarlinesWithPrevious(CEMFDoc& doc, int row) { return CheckBarlines(doc, row, MergeSide::kPrevious); }
bool CheckBarlinesWithNext(CEMFDoc& doc, int row) { return CheckBarlines(doc, row, MergeSide::kNext); }

// Counting starts after the record at offset 0, which is never counted itself. A row without a
// stream gives 0.
int CountBarlines(CEMFScore& score, int row) {
    score.SelectContext();
    const StaffStreamView view = EmfStaffStreamView(score.GetData(), row);
    int count = 0;
    for (int offset = view ? view.NextRecord(0) : -1; offset >= 0; offset = view.NextRecord(offset))
        count += view.TypeAt(offset) == kTypeBarl ? 1 : 0;
    return count;
}

int MeasureExtent(CEMFScore& score, int row, int x, int* start) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    const StaffStreamView view = EmfStaffStreamView(data, row);
    RECT staff{};
    score.GetStaffRect(row, &staff);
    const int width = staff.right - staff.left;
    int from = 0;
    int end = width;
    bool pastStart = false;
    for (int offset = view ? 0 : -1; offset >= 0; offset = view.NextRecord(offset)) {
        const int type = view.TypeAt(offset);
        const bool boundary = type == kTypeSbeg || type == kTypeBarl || type == kTypeSend;
        if (!boundary) continue;
        const int left = view.BoxAt(offset).left;
        // Each boundary at or before x moves the start along, and the first barline or system end
        // beyond x closes the measure. With boundaries at 0, 400 and 700, x = 450 gives start 400
        // and width 300; x = 400 gives the same, since a barline belongs to the measure it opens.
        if (!pastStart && type != kTypeSend && left <= x) {
            from = left;
            continue;
        }
        pastStart = true;
        if (type != kTypeSbeg) {
            end = left;
            break;
        }
    }
    if (start != nullptr) *start = from;
    return std::max(0, std::min(width, end) - from);
}

void MapRecordX(std::span<std::uint8_t> record, int srcWidth, int srcStart, int dstWidth, int dstStart) {
    if (record.size() < 16 || srcWidth == 0) return;
    // The product is taken before the division to keep precision, and the result is cut to a whole
    // number. From a measure at 400, 300 wide, to one at 500, 450 wide, x = 460 becomes 500 + 60 *
    // 450 / 300 = 590.
    const auto map = [&](int x) { return dstStart + (x - srcStart) * dstWidth / srcWidth; };
    const std::uint32_t tag = TagOf(record);
    using namespace lyr::tag;
    if (HasBox(tag)) {
        const int left = Read16(record, 8);
        const int right = Read16(record, 12);
        const int mappedLeft = map(left);
        Write16(record, 8, mappedLeft);
        const bool spanner =
            OneOf(tag, {kTril, kTriEnd, kSlur, kSluEnd, kTieb, kTieEnd, kDyna, kDynEnd, kAll8, kCres, kAcct, kPedd, kTupl});
        // With that same mapping, a box from 460 to 480 becomes 590 to 620 for a spanner, whose
        // end belongs to a position in the measure. Any other symbol becomes 590 to 610 and keeps
        // its size.
        Write16(record, 12, spanner ? map(right) : right + (mappedLeft - left));
        if (OneOf(tag, {kSlur, kSluEnd, kTieb, kTieEnd}) && record.size() >= 36) {
            for (int i = 0; i < rec::curve::kPointCount; ++i) {
                const std::size_t at = CurvePointX(i).offset;
                Write16(record, at, map(Read16(record, at)));
            }
        }
    } else if (OneOf(tag, {kAllEnd, kRitEnd, kCreEnd, kAccEnd, kPedEnd})) {
        Write16(record, 8, map(Read16(record, 8)));
    }
}

void MergeStaffContent(CEMFScore& score, int dstRow, int srcRow) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    int srcOffset = 0;
    int boundaries = 0;
    std::vector<std::uint8_t> bytes;
    while (true) {
        // The leading boundaries and signatures of the source measure.
        StaffStreamView source = EmfStaffStreamView(data, srcRow);
        int type = source.TypeAt(srcOffset);
        while (type == kTypeSbeg || type == kTypeBarl || type == kTypeClef || type == kTypeKysg || type == kTypeTmsg) {
            // The count of boundaries passed is the measure's number and is never reset. Empty
            // measures count too: after a system start and two barlines in a row it is 3, so the
            // next note goes behind the third boundary of the destination.
            if (type == kTypeSbeg || type == kTypeBarl) ++boundaries;
            srcOffset = source.NextRecord(srcOffset);
            type = srcOffset >= 0 ? source.TypeAt(srcOffset) : -1;
        }
        if (srcOffset < 0 || type == kTypeSend || type < 0) break;

        // The destination's measure with the same number.
        StaffStreamView target = EmfStaffStreamView(data, dstRow);
        int dstBoundary = -1;
        int seen = 0;
        for (int offset = 0; offset >= 0 && seen < boundaries; offset = target.NextRecord(offset)) {
            const int t = target.TypeAt(offset);
            if (t == kTypeSbeg || t == kTypeBarl || t == kTypeSend) {
                ++seen;
                dstBoundary = offset;
            }
        }
        if (seen < boundaries || target.TypeAt(dstBoundary) == kTypeSend) break;
        int dstOffset = target.NextRecord(dstBoundary);
        int srcStart = 0;
        int dstStart = 0;
        const int srcWidth = MeasureExtent(score, srcRow, source.BoxAt(srcOffset).left, &srcStart);
        const int dstWidth = MeasureExtent(score, dstRow, target.BoxAt(dstBoundary).left, &dstStart);

        while (type >= 0 && type != kTypeBarl && type != kTypeSend && srcWidth != 0 && dstWidth != 0 && dstOffset >= 0) {
            source = EmfStaffStreamView(data, srcRow);
            const int length = source.LengthAt(srcOffset);
            const auto record = source.Stream().subspan(static_cast<std::size_t>(srcOffset), static_cast<std::size_t>(length));
            // The record is copied out first, because making room in the destination can move the
            // stream data that the source view points into. For the same reason the views are
            // fetched again after each insertion.
            bytes.assign(record.begin(), record.end());
            if (SeekRecord(data, dstRow, dstOffset) < 0) return;
            std::uint8_t* room = EmfReserveRecordSpace(data, dstRow, length);
            if (room == nullptr) return;
            std::memcpy(room, bytes.data(), bytes.size());
            MapRecordX(std::span<std::uint8_t>(room, bytes.size()), srcWidth, srcStart, dstWidth, dstStart);
            if (type == kTypeVrte) {
                // The lyric is not taken over with the raw bytes: the word at 22 is cleared and
                // the text is then set on the new record through its element. Without a lyric the
                // word stays zero. Text records are handled alike with the word at 16.
                Write16(std::span<std::uint8_t>(room, bytes.size()), 22, 0);
                const char* lyric = CVrteElement(&score, srcRow, srcOffset).GetLyric();
                const std::string text = lyric != nullptr ? lyric : "";
                if (!text.empty()) CVrteElement(&score, dstRow, dstOffset).SetLyric(text.c_str());
            } else if (type == kTypeText) {
                Write16(std::span<std::uint8_t>(room, bytes.size()), 16, 0);
                const char* sourceText = CTextElement(&score, srcRow, srcOffset).GetText();
                const std::string text = sourceText != nullptr ? sourceText : "";
                if (!text.empty()) CTextElement(&score, dstRow, dstOffset).SetText(text.c_str());
            }
            // Moving past the inserted record keeps the copied records in their source order.
            dstOffset += length;
            srcOffset = EmfStaffStreamView(data, srcRow).NextRecord(srcOffset);
            type = srcOffset >= 0 ? EmfStaffStreamView(data, srcRow).TypeAt(srcOffset) : -1;
        }
        if (srcOffset < 0) break;
    }
    // The stem counters of the four voices go with the copied stems.
    const auto from = EmfCurrentStaffHeader(data, srcRow);
    const auto to = EmfCurrentStaffHeader(data, dstRow);
    constexpr std::size_t kCounters = layout::staff::kVoiceCounters - layout::staff::kHeaderWord;
    // The counters replace those of the destination and are not added to them, which suits a
    // destination staff that had no stems of its own. Headers too short to hold all eight bytes
    // are left alone.
    if (from.size() >= kCounters + 8 && to.size() >= kCounters + 8)
        std::copy_n(from.begin() + kCounters, 8, to.begin() + kCounters);
    NotationLayoutCalls().FixLyricHyphens(data, dstRow);
}

}  // namespace lyr
