/*
 * Turns the rows of the page barline table into barline records in the page's staves, one system
 * at a time. After the grouping, a writer per system reads the slots as columns shared by its
 * staves, joins close bars into one barline, picks a kind and inserts a record staff by staff. The
 * alignment then works on the current record of every staff, so it has to follow the inserts of
 * its column directly. Writing also alters the slots, and the stave-start lines go into the table
 * last because they shift the record numbers.
 */
#include "recognition/analysis/BarlineStore.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "recognition/analysis/BarlineBoxes.h"
#include "recognition/analysis/SystemBarlineGroups.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/PageScale.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/BarlineTiming.h"
#include "store/edits/Barlines.h"
#include "store/edits/RecordsAtX.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;

namespace {

// Both marks lie above kBarClassBits, so the width classifier, which replaces only the low six
// bits of a kind, leaves them standing.
constexpr int kEndingStart = 0x80;
constexpr int kEndingCount = 0x40;

// The mask takes both class bits at once: a kind with thin and thick set together gives 6, which
// is neither 2 nor 4, and counts as classless.
bool Thin(int kind) { return (kind & 6) == kBarThin; }
bool Thick(int kind) { return (kind & 6) == kBarThick; }
bool Dots(int kind) { return (kind & kBarRepeatDots) != 0; }

CShortRect StaffRectOf(ScoreData data, int row) { return ReadRect16(EmfStaffRect(data, row), 0); }

// The system's staves as the barline pass walks them.
struct SystemStaves {
    int first = 0;  // the first stave of the system in the stave table
    int n = 0;
};

// A barline of the page: its bars' records in every stave of the system.
struct Column {
    int index = 0;  // the first record
    int bars = 1;
};

// Takes part, page and system from the edit row, so that cursor must already stand on the staff.
// `endings` packs two numbers: 18 gives 2 in the low four bits for endingNumbers and 1 above them
// for endEnding.
MidiAnchorRequest AnchorFor(ScoreData data, int offset, int staff, int kind, int endings) {
    MidiAnchorRequest request;
    request.header = GetCurrentScore();
    request.data = ResolveScoreData(data);
    request.repeatStart = IsRepeatStartBarline(kind) ? 1 : 0;
    request.repeatEnd = IsRepeatEndBarline(kind) ? 1 : 0;
    request.endingNumbers = endings & 0x0F;
    request.endEnding = endings >> 4;
    request.part = EmfCurPart(data, kEditRow);
    request.page = EmfCurPage(data, kEditRow);
    request.system = EmfCurSystem(data, kEditRow);
    request.recordOffset = offset;
    request.partNumber = EmfPartOfStaff(data, kEditRow);
    request.staffIndex = staff;
    return request;
}

// Lives for one system only, so the run of ending marks starts again from zero in the next one.
class SystemWriter {
public:
    SystemWriter(ScoreData data, PageStaveTable& table, BarlineTable& bars, SystemStaves sys, int endings)
        : m_data(data), m_table(table), m_bars(bars), m_sys(sys), m_nEndings(endings) {}

    void Run();

private:
    BarlineSlot& Slot(int k) { return m_bars.m_aSlots[m_sys.first + k]; }
    const PageStaveEntry& Entry(int k) const { return m_table.m_aEntries[m_sys.first + k]; }
    // The smallest count among the system's slots: any column number from 1 up to one below it has
    // a record in every stave. The search starts at 150, the highest value a slot reports.
    int Count() {
        int c = kBarlineSlotRecords + 1;
        for (int k = 0; k < m_sys.n; ++k) c = std::min(c, Slot(k).Count());
        return c;
    }
    // The kind of the column on staff k.
    int KindOn(int k, const Column& column) {
        // Three places are enough because BarsAt never joins more than three bars.
        std::array<int, 3> kinds{};
        for (int b = 0; b < column.bars; ++b) kinds[static_cast<std::size_t>(b)] = Slot(k).Record(column.index + b).m_nKind;
        const BarlineRecord& a = Slot(k).Record(column.index);
        const BarlineRecord& z = Slot(k).Record(column.index + column.bars - 1);
        // The gap is measured between the inner edges of the outer bars; with u = 3 it counts as
        // thin below 1 + 12 = 13.
        const int u = AnalysisUnit();
        return BarlineKindOf(std::span<const int>(kinds.data(), static_cast<std::size_t>(column.bars)),
                             z.m_nLeft - a.m_nRight < u / 2 + 4 * u);
    }
    // How many bars from record c on form one barline on the first staff.
    int BarsAt(int c, int count) {
        // Only the left edges on the first staff decide, so all staves split into the same
        // columns. With u = 3 the limit is 24: lefts of 100, 110 and 140 give a pair, since 10 is
        // below it and 30 is not.
        const int near = 8 * AnalysisUnit();
        const auto close = [&](int a, int b) {
            return std::abs(Slot(0).Record(b).m_nLeft - Slot(0).Record(a).m_nLeft) < near;
        };
        if (c + 2 < count && close(c, c + 1) && close(c + 1, c + 2)) return 3;
        if (c + 1 < count && close(c, c + 1)) return 2;
        return 1;
    }
    int EndingsOf(const Column& column);
    void Write(const Column& column, int kind, bool endBarline);
    // Inserts the barline of staff k; answers its record offset or −1.
    int InsertOn(int k, int left, int right, int kind, int endingBits);

    ScoreData m_data;
    PageStaveTable& m_table;
    BarlineTable& m_bars;
    SystemStaves m_sys;
    int m_nEndings;
    int m_nRun = 0;  // consecutive columns with an ending mark on the first staff
};

// Has to be called once per column and in order, because it advances the run even when endings are
// switched off; a column without marks resets it. With both marks set, the first column of a run
// gives 0 + 1 = 1 and the second 16 + 2 = 18, which closes ending 1 and opens ending 2.
int SystemWriter::EndingsOf(const Column& column) {
    const int marks = Slot(0).Record(column.index).m_nKind & (kEndingStart | kEndingCount);
    m_nRun = marks != 0 ? m_nRun + 1 : 0;
    if (!m_nEndings || marks == 0) return 0;
    int bits = 0;
    if (marks & kEndingStart) bits += 16 * (m_nRun - 1);
    if (marks & kEndingCount) bits += m_nRun;
    return bits;
}

int SystemWriter::InsertOn(int k, int left, int right, int kind, int endingBits) {
    if (EmfSeekStaff(m_data, kEditRow, k) == 0) return -1;
    const int u = AnalysisUnit();
    const CShortRect staff = StaffRectOf(m_data, 0);
    // Narrow bars are widened evenly about their centre: with u = 3, a bar from 100 to 102 becomes
    // 98 to 104. Only the local edges change, so the table keeps the measured ones.
    if (right - left < 2 * u) {
        const int centre = (left + right) / 2;
        left = centre - u;
        right = centre + u;
    }
    // From here on positions are relative to the staff's left and top edges, while the table holds
    // page positions. x may be negative; only the place of insertion is held at 0, the box keeps
    // the true value.
    const int x = left - staff.left;
    // A line at the staff's start goes right behind the system begin.
    const int offset = EmfNewRecordAtX(m_data, kEditRow, std::max(x, 0), TypeSize(kTypeBarl), kTypeBarl);
    if (offset < 0) return -1;

    // Joined staves: the barline runs on through the gap to the neighbour.
    int top = 0;
    int bottom = staff.bottom - staff.top;
    const PageStaveEntry& e = Entry(k);
    // The neighbours are visited on the scratch row, so the edit row stays on staff k and the new
    // record's offset still refers to it.
    EmfCopyCursor(m_data, kEditRow, kScratchRow);
    if (k > 0 && (e.m_nSystemLink & kJoinsPrevious) && EmfSeekStaff(m_data, kScratchRow, k - 1) != 0) {
        // Negative when the neighbour lies above: its bottom at 160 and this staff's top at 200
        // give −40, so the box reaches up across the gap.
        top = StaffRectOf(m_data, kScratchRow).bottom - staff.top;
    }
    if (k + 1 < m_sys.n && (e.m_nSystemLink & kJoinsNext) && EmfSeekStaff(m_data, kScratchRow, k + 1) != 0) {
        bottom = StaffRectOf(m_data, kScratchRow).top - staff.top;
    }
    const EditStaff s = OpenEditStaff(m_data, 0);
    CShortRect box{};
    box.Set(x, top, right - staff.left, bottom);
    WriteRect16(s.Record(offset), rec::hdr::kBoxOffset, box);
    s.SetRecordField(offset, rec::barl::kKind, kind);
    s.SetRecordField(offset, rec::barl::kKey, 0);
    if (endingBits) s.SetRecordField(offset, rec::barl::kEndings, endingBits);

    // The event is requested after kind and endings are in the record; the id it answers ties the
    // record to its anchor and is stored before the staff is rendered.
    const std::uint16_t id = ScoreMidiCalls().AddEvent(AnchorFor(m_data, offset, k, kind, endingBits));
    s.SetRecordField(offset, rec::barl::kAnchorId, id);
    int owner = offset;
    EmfFindOwnerRecord(s.block, owner);
    ScoreMidiCalls().RenderStaffFrom(m_data, 0, owner);
    ScoreMidiCalls().RenderStaffFrom(m_data, 0, offset);
    return offset;
}

// A negative `kind` lets each staff derive its own from its bars, so staves of one column may
// differ; otherwise the given kind holds for all. A staff that refuses the insert is skipped and
// its table record stays as it was.
void SystemWriter::Write(const Column& column, int kind, bool endBarline) {
    const int u = AnalysisUnit();
    const int endingBits = EndingsOf(column);
    for (int k = 0; k < m_sys.n; ++k) {
        BarlineRecord& first = Slot(k).Record(column.index);
        const BarlineRecord& last = Slot(k).Record(column.index + column.bars - 1);
        int left = first.m_nLeft;
        int right = last.m_nRight;
        int own = kind < 0 ? KindOn(k, column) : kind;
        if (endBarline && EmfSeekStaff(m_data, kEditRow, k) != 0) {
            const CShortRect staff = StaffRectOf(m_data, 0);
            // An end barline within an eighth of the staff height of the staff's end, or beyond
            // it, is put exactly on that end: at height 40, a right edge 4 short moves and one 5
            // short stays. The left edge then gives way to keep at least 2u of width.
            if (staff.right - right < (staff.bottom - staff.top) / 8) right = staff.right;
            left = std::min(left, right - 2 * u);
            own = rec::barl::kSingle;
        }
        if (InsertOn(k, left, right, own, endingBits) < 0) continue;
        // The column's first record takes over the extent of the whole barline, so later readers
        // see one box for joined bars; the records of its other bars stay in the slot unchanged.
        first.m_nLeft = static_cast<std::int16_t>(left);
        first.m_nRight = static_cast<std::int16_t>(right);
        first.m_nKind = static_cast<std::int16_t>(first.m_nKind & ~kBarThin);
    }
}

// Works through the columns in three stages: an opening line at the stave start, the inner
// barlines, and a single last bar that closes the system. Columns beyond the shortest slot are not
// written.
void SystemWriter::Run() {
    const int u = AnalysisUnit();
    const int n = m_sys.n;
    const int count = Count();

    // The first column that no stave shows left of its start.
    int j = 1;
    for (; j < count; ++j) {
        bool before = false;
        // One stave is enough to rule a column out; it is skipped on all of them, which keeps the
        // record numbers in step.
        for (int k = 0; k < n; ++k) before |= Slot(k).Record(j).m_nRight < Entry(k).m_nLeftX - 2 * u;
        if (!before) break;
    }
    for (int k = 0; k < n; ++k) Slot(k).m_aHeader[kSlotFirstColumn] = static_cast<std::int16_t>(j);

    // The first staff alone decides whether this column is the opening line. Its alignment passes
    // 1 as last argument, unlike that of the later columns.
    if (j < count && Slot(0).Record(j).m_nRight < Entry(0).m_nLeftX + 4 * u) {
        Write({j, 1}, rec::barl::kSingle, false);
        AlignSystemBarlines(m_data, 0, 1);
        ++j;
        // Bars right behind the stave-start line belong to it.
        while (j < count) {
            int wide = 0;
            int largest = 0;
            for (int k = 0; k < n; ++k) {
                const int gap = Slot(k).Record(j).m_nLeft - Slot(k).Record(j - 1).m_nRight;
                largest = std::max(largest, gap);
                wide += gap >= 3 * u ? 1 : 0;
            }
            // A bar is swallowed when no stave shows a gap of 3u or more, or when few do and none
            // reaches 5u. In a system of four staves (4 + 2) / 4 = 1 stave may disagree; with one
            // staff the allowance is 0.
            if (wide == 0 || (largest < 5 * u && wide <= (n + 2) / 4)) {
                ++j;
            } else {
                break;
            }
        }
    }

    int c = j;
    // Stops one short so that a lone last bar is left for the end barline below. A group may still
    // take in the last record: with count 6 and bars 4 and 5 close together, c goes from 4 to 6,
    // the end step is passed over and the pair keeps its own kind.
    while (c < count - 1) {
        const int bars = BarsAt(c, count);
        const Column column{c, bars};
        Write(column, -1, false);
        AlignSystemBarlines(m_data, 0, 0);
        c += bars;
    }
    if (c == count - 1) {
        Write({c, 1}, rec::barl::kSingle, true);
        AlignSystemBarlines(m_data, 0, 0);
        ++c;
    }
    // All slots leave with the same count, so records that only some staves had drop out of reach.
    for (int k = 0; k < n; ++k) Slot(k).m_aHeader[kSlotCount] = static_cast<std::int16_t>(std::min(c, count));
}

}  // namespace

// Needs at least one kind, since sizes other than 1 and 3 are read as a pair. The classless test
// comes before the patterns, so one unclassified bar decides the whole group. Dots count only on
// the thin bar of a mixed pair: thick then thin with dots on the second is a left repeat, while
// dots on the thick bar alone leave a plain double.
int BarlineKindOf(std::span<const int> kinds, bool thinGap) {
    const auto classless = [&] {
        return std::any_of(kinds.begin(), kinds.end(), [](int k) { return !Thin(k) && !Thick(k); });
    };
    if (kinds.size() == 1) return classless() ? 128 : rec::barl::kSingle;
    if (classless()) return 128;
    if (kinds.size() == 3) {
        return Thin(kinds[0]) && Thick(kinds[1]) && Thin(kinds[2]) ? rec::barl::kDoubleRepeat : rec::barl::kDouble;
    }
    const int a = kinds[0];
    const int b = kinds[1];
    if (Thick(a) && Thin(b)) return Dots(b) ? rec::barl::kLeftRepeat : rec::barl::kDouble;
    if (Thin(a) && Thick(b)) return Dots(a) ? rec::barl::kRightRepeat : rec::barl::kFinal;
    if (Thick(a) && Thick(b)) {
        if (Dots(a) && Dots(b)) return 145;
        if (Dots(b)) return 143;
        if (Dots(a)) return 144;
        return rec::barl::kDouble;
    }
    return thinGap && Dots(a) && Dots(b) ? 139 : rec::barl::kDouble;
}

// Works in two rounds: first the boxes move so that left edge plus anchor meet at a common x, then
// all left edges are set to that of staff 0. Lefts 100 and 104 with anchors 4 and 6 give x = 102,
// so the boxes go to 98 and 96, and finally both to 98.
int AlignSystemBarlines(ScoreData data, int row, int lastColumn) {
    const int staves = std::min(EmfStaffCount(data, row), kMaxStaves);
    if (staves <= 0) return 0;
    const int startStaff = EmfCurStaff(data, row);
    std::vector<int> offsets;
    for (int k = 0; k < staves; ++k) {
        if (EmfSeekStaff(data, row, k) == 0) break;
        const EditStaff s = OpenEditStaff(data, row);
        const int offset = EmfCurRecordOffset(data, row);
        // All offsets are gathered before anything moves, so a staff without a current barline
        // ends the call with the records untouched.
        if (!s || s.TypeAt(offset) != kTypeBarl) break;
        offsets.push_back(offset);
    }
    const auto back = [&] {
        if (startStaff >= 0) EmfSeekStaff(data, row, startStaff);
    };
    if (static_cast<int>(offsets.size()) != staves) {
        back();
        return 0;
    }
    // The row has a single cursor, so each access seeks its staff again; `back` returns to the
    // starting staff at the end.
    const auto on = [&](int k) {
        EmfSeekStaff(data, row, k);
        return OpenEditStaff(data, row);
    };
    int sumLeft = 0;
    int sumWidth = 0;
    for (int k = 0; k < staves; ++k) {
        const EditStaff s = on(k);
        sumLeft += s.BoxAt(offsets[static_cast<std::size_t>(k)]).left;
        sumWidth += s.Field(offsets[static_cast<std::size_t>(k)], rec::hdr::kAnchor);
    }
    // Adding half the divisor rounds the mean to the nearest pixel for positive sums.
    int x = (sumLeft + staves / 2) / staves;
    const int w = (sumWidth + staves / 2) / staves;
    int e = 0;
    for (int k = 0; k < staves; ++k) {
        // Raises x until x + w plus each staff's left edge is no longer negative; e starts at 0,
        // so x is never lowered.
        e = std::max(e, -(x + w + on(k).BoxAt(offsets[static_cast<std::size_t>(k)]).left));
    }
    x += e;
    int firstLeft = 0;
    bool final = false;
    for (int k = 0; k < staves; ++k) {
        const EditStaff s = on(k);
        const int offset = offsets[static_cast<std::size_t>(k)];
        const CShortRect box = s.BoxAt(offset);
        const int width = s.Field(offset, rec::hdr::kAnchor);
        // A box that starts left of the staff goes to minus its own anchor width, so that left
        // plus anchor is 0, whatever the mean says.
        int shift = box.left < 0 ? -(width + box.left) : x - box.left - width;
        if (lastColumn == 1) --shift;
        s.MoveBox(offset, shift);
        s.SetRecordField(offset, rec::hdr::kAnchor, w);
        s.SetRecordField(offset, rec::barl::kKey, box.left + shift);
        if (k == 0) {
            firstLeft = box.left + shift;
            // A column this near the staff's end with nothing but the
            // system end after it is the final barline.
            const int h = s.Height();
            final = s.Width() - firstLeft < (h + 1) / 2;
        }
    }
    if (final) {
        for (int k = 0; k < staves && final; ++k) {
            const EditStaff s = on(k);
            const int offset = offsets[static_cast<std::size_t>(k)];
            // Each staff may hold at most one barline record's size of data after this record; a
            // single staff with more cancels the final placing for all.
            final = s.Send() - (offset + s.view.LengthAt(offset)) <= TypeSize(kTypeBarl);
        }
        if (final) firstLeft = on(0).Width() - 8;
    }
    for (int k = 0; k < staves; ++k) {
        const EditStaff s = on(k);
        const int offset = offsets[static_cast<std::size_t>(k)];
        const int dx = firstLeft - s.BoxAt(offset).left;
        if (dx != 0) s.MoveBox(offset, dx);
    }
    back();
    return 1;
}

// `stave` runs on through all systems because the table numbers the staves of the page in one
// sequence, while k restarts in every system.
void AddStaveStartBarlines(ScoreData data, const PageStaveTable& table, BarlineTable& bars) {
    const int u = AnalysisUnit();
    const int s = EmfPageScale().largeUnit;
    int stave = 0;
    const int systems = EmfSystemCount(data, kEditRow);
    for (int sys = 0; sys < systems; ++sys) {
        if (EmfSeekSystem(data, kEditRow, sys) == 0) break;
        const int staffs = EmfStaffCount(data, kEditRow);
        for (int k = 0; k < staffs && stave < kMaxPageStaves; ++k, ++stave) {
            if (EmfSeekStaff(data, kEditRow, k) == 0) break;
            const int origin = StaffRectOf(data, 0).left;
            const PageStaveEntry& e = table.m_aEntries[stave];
            BarlineSlot& slot = bars.m_aSlots[stave];
            // Applies to a slot without records, or one whose first bar starts more than the large
            // unit right of the staff. The new line borrows height and kind from that first bar,
            // or takes the stave's sampled outer lines widened by u.
            if (slot.Count() < 2 || slot.Record(1).m_nLeft > origin + s) {
                BarlineRecord r{};
                if (slot.Count() >= 2) {
                    r = slot.Record(1);
                } else {
                    r.m_nTop = static_cast<std::int16_t>(e.m_aSamples[0].m_aY[0] - u);
                    r.m_nBottom = static_cast<std::int16_t>(e.m_aSamples[0].m_aY[4] + u);
                    r.m_nKind = kBarThin;
                }
                r.m_nLeft = static_cast<std::int16_t>(e.m_nLeftX);
                r.m_nRight = static_cast<std::int16_t>(e.m_nLeftX + u);
                // The inserted line opens the staff; the symbol recognition
                // reads header word 2 as that entry and the end of the
                // staff-start signatures as its right edge.
                if (InsertBarlineRecord(slot, 1, r)) slot.m_aHeader[kSlotFirstColumn] = 1;
            }
            // With u = 3, a second bar starting up to 12 right of the staff's edge makes the first
            // one redundant, and it moves up to record 1.
            if (slot.Count() > 2 && slot.Record(2).m_nLeft - origin <= 4 * u) RemoveBarlineRecord(slot, 1);
        }
    }
}

int RecFillScoreRows(ScoreData data, PageStaveTable& table, BarlineTable& bars, int endings) {
    GroupSystemBarlines(data, table, bars);
    const int frameWidth = fld::I16(EmfLevelFrameInfo(data, kEditRow), frame::kWidth);
    int first = 0;
    const std::vector<int> sizes = PageSystemSizes(data, table);
    for (int sys = 0; sys < static_cast<int>(sizes.size()); ++sys) {
        const int n = sizes[static_cast<std::size_t>(sys)];
        if (EmfSeekSystem(data, kEditRow, sys) == 0 || first + n > kMaxPageStaves) break;
        const CShortRect rect = ReadRect16(EmfSystemRect(data, kEditRow), 0);
        // A system too narrow is left unwritten, yet `first` still moves past its staves below;
        // otherwise the next system would read the wrong slots. For a frame 1600 wide the limit is
        // 200.
        if ((rect.right - rect.left) * 8 >= frameWidth) {
            SystemWriter(data, table, bars, SystemStaves{first, n}, endings).Run();
        }
        first += n;
    }
    ScoreMidiCalls().RebuildLink(GetCurrentScore(), ResolveScoreData(data));
    // Comes after the writers, so the added lines serve the readers of the table and do not become
    // records in the staves.
    AddStaveStartBarlines(data, table, bars);
    return 1;
}

}  // namespace lyr
