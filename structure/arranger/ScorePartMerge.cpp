// A score part of the plan whose parts come from several sources, built
// anew measure by measure: target measure n holds measure n of every source
// part. Systems are filled with as many measures as their staves hold and
// justified; a page that reaches its limit of systems is followed by a new
// one, so that every measure is laid out.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "model/clipboard/PartAssembly.h"
#include "model/elements/StaffScans.h"
#include "model/score/EMFScore.h"
#include "model/score/VoiceTable.h"
#include "notation/edit/layout/BarlineLayout.h"
#include "notation/edit/operations/BarlineOperations.h"
#include "platform/core/ByteFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/Barlines.h"
#include "store/edits/ClefRecords.h"
#include "store/edits/KeySignatures.h"
#include "store/edits/MeasureNumbers.h"
#include "store/edits/StaffEditRow.h"
#include "store/edits/TimeSignatures.h"
#include "store/parts/PartRearrange.h"
#include "store/parts/VoiceLayout.h"
#include "store/records/Rect16.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "structure/arranger/MergedTies.h"
#include "structure/arranger/ScoreBuildSteps.h"
#include "structure/arranger/ScoreStructureBuilder.h"
#include "structure/arranger/StructureDocuments.h"

namespace lyr {

using namespace layout;

namespace {

// A measure holding fewer bytes of records than this has no width of its own.
constexpr int kSmallMeasureBytes = 93;
// Start value of the minimum taken in Span, and its result while no staff has started. FillSystem
// then finds a width of 0 and puts a span of 1 in its place, so the large value is not used to
// advance.
constexpr int kNoSpan = 1024;
constexpr int kDefaultTime = kCommonTime;

// A null score marks a plan part without a source. The pointer is borrowed; nothing here frees it.
struct SourcePart {
    CEMFScore* score = nullptr;
    int scorePart = -1;
    int part = -1;
};

// Where one measure of a source part lies.
struct MeasureWalker {
    int number = 0;  // 0: not found
    // How many measures, counted from number on, the found place covers. Seek shortens it when it
    // moves within that stretch.
    int span = 1;
    int page = -1, system = -1, staff = -1;
    // Offsets into the staff's record stream, so they hold as long as the source staff is not
    // edited.
    int start = -1, end = -1;  // the records that open and close it
    bool Found() const { return number > 0; }
};

// The source's scratch row on the walker's staff.
bool OnSourceStaff(const SourcePart& source, const MeasureWalker& walker) {
    // Each seek works inside the level found by the one before, so the order part, page, system,
    // staff is fixed. The source's context stays selected on return: a caller that goes on to
    // write into the new score has to go through SeekLastStaff first.
    const ScoreData data = source.score->GetData();
    source.score->SelectContext();
    EmfResetCursor(data, kScratchRow);
    return EmfSeekPart(data, kScratchRow, source.scorePart) && EmfSeekPage(data, kScratchRow, walker.page) &&
           EmfSeekSystem(data, kScratchRow, walker.system) && EmfSeekStaff(data, kScratchRow, walker.staff);
}

// `from` is a measure found before; a later measure is searched from its system on.
void Seek(const SourcePart& source, MeasureWalker& walker, int measure, const MeasureWalker& from) {
    // Still inside the stretch found before, so no search is needed. With number 5 and span 4
    // (measures 5 to 8), measure 7 gives span 5 + 4 - 7 = 2 and number 7; the place and the
    // offsets stay. The span is computed first because it needs the old number.
    if (walker.Found() && walker.number <= measure && measure < walker.number + walker.span) {
        walker.span = walker.number + walker.span - measure;
        walker.number = measure;
        return;
    }
    // A measure before `from`, or a `from` that was not found, makes the search begin at page 0
    // and system 0.
    const bool later = from.Found() && measure >= from.number;
    const int page = later ? from.page : 0;
    const int system = later ? from.system : 0;
    walker = MeasureWalker{};
    if (!source.score || measure <= 0) return;
    CMeasureLocator locator;
    locator.Attach(source.score, kScratchRow);
    // Returning here leaves the walker cleared, with number 0, which Found reports as not found.
    if (locator.Locate(measure, source.scorePart, page, system, source.part) < 0) return;
    walker.number = measure;
    walker.span = locator.GetMeasureSpan();
    walker.page = locator.m_nPage;
    walker.system = locator.m_nSystem;
    walker.staff = locator.m_nStaff;
    walker.end = locator.m_nStopOffset;
    if (!OnSourceStaff(source, walker)) {
        walker = MeasureWalker{};
        return;
    }
    // The measure opens at the last barline before its end, or at the staff's start.
    const StaffStreamView view(EmfCurrentStaffBlock(source.score->GetData(), kScratchRow));
    walker.start = 0;
    // The test against end keeps the closing barline from being taken for the opening one.
    for (int at = view.NextRecord(0); at >= 0 && at < walker.end; at = view.NextRecord(at)) {
        if (view.TypeAt(at) == kTypeBarl) walker.start = at;
    }
}

// One target part of the merged score part and its source.
struct MergeStaff {
    SourcePart source;
    bool sameSource = false;  // every voice comes from the part's own source part
    // Filled in Run with the voices the plan asks for and handed to the copy as its mask.
    VoiceMask used{};         // by source voice
    // Stays 0 for a part without a source, so such a part does not lengthen the merged score part.
    int endNumber = 0;
    // True while the measure last sought exists in the source. Signs, widths, spans and copies
    // leave out staves that have not started.
    bool started = false;
    MeasureWalker current, next;

    void Reseek(int measure) {
        const MeasureWalker before = current;
        Seek(source, current, measure, before);
        // The search for the following measure starts from the place of the current one, so it
        // does not go back to the first page.
        if (current.Found()) Seek(source, next, current.number + 1, current);
        started = current.Found();
    }
};

// Keeps the staves together on one target measure. number is the least measure the staves stand
// on, nextNumber the least one after it, and position the target measure being laid out. inStep
// tells whether a source has a measure for position. FillSystem copies the whole cursor to look
// ahead; that works because the places are held by value and the scratch rows are sought again
// before each read.
struct MergeCursor {
    int number = 0, nextNumber = 0, endNumber = 0, position = 0;
    bool inStep = true;
    std::vector<MergeStaff> staves;

    // The least current number greater than `above`, or 0 if there is none. Staves without a
    // measure have number 0 and drop out.
    int MinCurrent(int above) const {
        int least = 0;
        for (const MergeStaff& staff : staves) {
            if (staff.current.number > above && (least == 0 || staff.current.number < least)) least = staff.current.number;
        }
        return least;
    }
    int MinNext(int above) const {
        int least = 0;
        for (const MergeStaff& staff : staves) {
            if (staff.next.number > above && (least == 0 || staff.next.number < least)) least = staff.next.number;
        }
        return least;
    }
    void Recompute() {
        number = MinCurrent(0);
        nextNumber = MinNext(0);
        if (number == 0) number = 1;
        // A staff already standing on a later measure can be nearer than the next measures. With
        // one staff on 3 without a next and another on 5 with next 6, the least next is 6, but
        // nextNumber becomes 5.
        const int after = MinCurrent(number);
        if (after > 0 && (after < nextNumber || nextNumber == 0)) nextNumber = after;
    }
    // False when the end is reached.
    bool Advance(int span) {
        // position moves on even at the end, because Run compares it with endNumber to decide
        // whether another system follows. The staves are not sought again in that case.
        if (position + span >= endNumber) {
            position += span;
            return false;
        }
        inStep = false;
        for (MergeStaff& staff : staves) {
            staff.Reseek(position + span);
            inStep = inStep || staff.started;
        }
        Recompute();
        // A staff that was found stands exactly on the measure asked for. If none was found,
        // Recompute gives number 1, which differs from the new position, so inStep turns false and
        // the measure gets the standard width and a single barline.
        if (position + span == number) {
            position = number;
        } else {
            position += span;
            inStep = false;
        }
        return true;
    }
    const MergeStaff* FirstStarted() const {
        for (const MergeStaff& staff : staves) {
            if (staff.started) return &staff;
        }
        return nullptr;
    }
    // The smallest span among the started staves, so that no staff's measures are skipped. If one
    // staff rests for 4 measures while another has single ones, the result is 1, and the resting
    // staff is moved on inside its stretch by Seek.
    int Span() const {
        int span = kNoSpan;
        for (const MergeStaff& staff : staves) {
            if (staff.started) span = std::min(span, staff.current.span);
        }
        return span;
    }
    // The largest width any usable source staff gives the current measure, from opening to closing
    // barline. 0 tells FillSystem to use the standard width.
    int Width() const {
        if (!inStep) return 0;
        int width = 0;
        for (const MergeStaff& staff : staves) {
            if (!staff.started || staff.current.number != number) continue;
            // Without a next measure anywhere this one is the last.
            const int following = staff.next.Found() ? staff.next.number : staff.current.number + staff.current.span;
            // A staff whose following measure is not the common next one does not decide the
            // width.
            if ((nextNumber != 0 && following != nextNumber) || !OnSourceStaff(staff.source, staff.current)) continue;
            const std::span<std::uint8_t> block = EmfCurrentStaffBlock(staff.source.score->GetData(), kScratchRow);
            const StaffStreamView view(block);
            // Counts the bytes between the opening record and the closing one. With an opening
            // record of 20 bytes at 200 and the end at 300 this is 80, below the limit, so the
            // staff is passed over.
            const int bytes = staff.current.end - staff.current.start - view.LengthAt(staff.current.start);
            if (bytes < kSmallMeasureBytes) continue;
            const int left = view.BoxAt(staff.current.start).left;
            const CShortRect rect = ReadRect16(block, staff::kRect);
            // Where the measure does not end with a barline, the width of the staff serves as its
            // right edge.
            const int right = view.TypeAt(staff.current.end) == kTypeBarl ? view.BoxAt(staff.current.end).left : rect.right - rect.left;
            width = std::max(width, right - left);
        }
        return width;
    }
};

// One measure as planned by FillSystem, before anything is written; LayOutSystem carries it out
// with the same width and span.
struct LaidMeasure {
    int width = 0;
    int span = 1;
};

// The record offsets of the barlines of row 0's staff, in stream order.
std::vector<int> BarlinesOf(ScoreData data) {
    const StaffStreamView view(EmfCurrentStaffBlock(data, kEditRow));
    std::vector<int> barlines;
    for (int at = view.NextRecord(0); at >= 0; at = view.NextRecord(at)) {
        if (view.TypeAt(at) == kTypeBarl) barlines.push_back(at);
    }
    return barlines;
}

CShortRect StaffRectOf(ScoreData data) { return ReadRect16(EmfCurrentStaffBlock(data, kEditRow), staff::kRect); }

}  // namespace

// Fills the part block of the score part just inserted, on which the edit row must stand. It has
// to run before MergeScorePart, since AppendSystem copies the part table set up here into each new
// system. A part whose source tables are not found makes the result false, and BuildNewScore then
// does not start the merge.
bool ScoreStructureBuilder::SetUpMergedScorePart(const PlanScorePart& node) {
    const ScoreData data = m_score->GetData();
    m_score->SelectContext();
    const std::span<std::uint8_t> block = m_score->GetRowPartBlock(kEditRow);
    if (block.size() < part::kSize) return false;
    fld::SetU32(block, part::kFlags, 2);

    // Name, abbreviation and frame of the score part the node comes from.
    SourcePart origin{nullptr, node.sourceScorePart, -1};
    if (node.sourceDocument && node.sourceDocument->Score()) origin.score = node.sourceDocument->Score();
    // Without a score of its own document, the score part takes these from the first of its parts
    // that has a source score.
    for (std::size_t k = 0; !origin.score && k < node.parts.size(); ++k) {
        const PartSource source = SourceOf(node.parts[k]);
        origin = {source.score, source.scorePart, source.part};
    }
    if (origin.score) {
        const SourcePartTables tables(*origin.score, origin.scorePart, 0);
        const std::span<std::uint8_t> from = origin.score->GetRowPartBlock(kScratchRow);
        if (from.size() >= part::kSize) {
            // Name and abbreviation lie next to each other and are copied in one run. The name is
            // replaced later by the plan's in FinishScorePart.
            std::copy_n(from.begin() + part::kName, part::kNameSize + part::kAbbreviationSize, block.begin() + part::kName);
            std::copy_n(from.begin() + part::kFrame, frame::kSize, block.begin() + part::kFrame);
        }
        m_score->SelectContext();
    }

    // The part table in plan order.
    const CVoiceTable table(m_score->GetRowVoiceTable(kEditRow));
    // The entries are inserted afresh at the index of their plan part, so the table must be empty
    // first.
    table.Staves().SetCount(0);
    bool found = true;
    for (std::size_t k = 0; k < node.parts.size(); ++k) {
        const int index = static_cast<int>(k);
        const PartSource source = SourceOf(node.parts[k]);
        if (source.score) {
            const SourcePartTables tables(*source.score, source.scorePart, source.part);
            if (!tables.Found()) {
                found = false;
                continue;
            }
            m_score->SelectContext();
            table.InsertAt(index, CVoiceTable(source.score->GetRowVoiceTable(kScratchRow)), source.part);
            const auto map = m_staffTypeMaps.find(source.score);
            // The copied entry still holds the source's staff type index, which means nothing in
            // the new score. The map from MapStaffTypes translates it: with a map of {2, 0}, type
            // 1 becomes 0. A missing map or an index outside it gives type 0.
            const int type = table.Staves().StaffType(index);
            table.Staves().SetStaffType(index, map != m_staffTypeMaps.end() && type >= 0 && type < static_cast<int>(map->second.size())
                                                   ? map->second[static_cast<std::size_t>(type)]
                                                   : 0);
        } else if (index > 0) {
            // A part without a source takes over the entry of the part above it; the first one,
            // having none above, gets a reset entry.
            table.InsertAt(index, table, index - 1);
        } else {
            table.Staves().SetCount(1);
            table.ResetEntry(data, kEditRow, 0, 0);
        }
    }
    fld::SetU16(table.Staves().Bytes(), stafftable::kInForce, 1);
    // Set after the frame was copied from the origin, since that copy covers this field too.
    fld::SetU16(block, part::kFrame + frame::kSet, 1);
    return found;
}

namespace {

// Builds a merged score part on row 0's (the last) score part.
class ScorePartMerger {
public:
    ScorePartMerger(CEMFScore& score, StructureDocument& target, const PlanScorePart& node)
        : m_score(score), m_target(target), m_node(node) {}

    bool Run();

private:
    ScoreData Data() const { return m_score.GetData(); }
    bool AppendSystem(bool firstOfPage);
    bool SeekLastStaff(int staff);
    void PlaceSigns(bool openingSystem);
    std::vector<LaidMeasure> FillSystem();
    void LayOutSystem(const std::vector<LaidMeasure>& measures);
    void CopyMeasure(int staffIndex, int measureIndex, int width, int span);
    void Finish();

    CEMFScore& m_score;
    StructureDocument& m_target;
    // Held by reference, so the plan node has to outlive the merger.
    const PlanScorePart& m_node;
    MergeCursor m_cursor;
    int m_scorePart = 0;
    // Index of the page being filled, counted from 0 and raised in Run.
    int m_page = 0;
    // Index of the system being filled on that page. Run raises it, and AppendSystem sets it back
    // to 0 for a new page.
    int m_system = 0;
};

// Puts the edit row on a staff of the system being filled and selects the new score again, which
// is needed after each visit to a source staff. False if the system has no such staff; PlaceSigns
// ends its loop on that.
bool ScorePartMerger::SeekLastStaff(int staff) {
    m_score.SelectContext();
    const ScoreData data = Data();
    EmfResetCursor(data, kEditRow);
    return EmfSeekPart(data, kEditRow, m_scorePart) && EmfSeekPage(data, kEditRow, m_page) &&
           EmfSeekSystem(data, kEditRow, m_system) && EmfSeekStaff(data, kEditRow, staff);
}

bool ScorePartMerger::AppendSystem(bool firstOfPage) {
    m_score.SelectContext();
    const ScoreData data = Data();
    EmfResetCursor(data, kEditRow);
    if (!EmfSeekPart(data, kEditRow, m_scorePart)) return false;
    // Copied, because the page and system inserted below change the data this span points into,
    // while the margins are still read afterwards.
    const std::vector<std::uint8_t> frame = [&data] {
        const std::span<const std::uint8_t> own = EmfLevelFrameInfo(data, kEditRow);
        return std::vector<std::uint8_t>(own.begin(), own.end());
    }();
    if (firstOfPage) {
        // The row must stand on the last page for the new one to follow it. The very first page
        // has none before it and is inserted at 0.
        if (m_page > 0 && !EmfSeekPage(data, kEditRow, m_page - 1)) return false;
        if (!m_score.InsertPage(m_page == 0 ? 0 : kSeekNext)) return false;
        m_system = 0;
    } else {
        // Run has already raised m_system, so the last existing system is the one before it.
        if (!EmfSeekPage(data, kEditRow, m_page) || !EmfSeekSystem(data, kEditRow, m_system - 1)) return false;
    }
    // Stacked below the one before; the document's reflow places them on the page.
    const CVoiceTable table(m_score.GetRowVoiceTable(kEditRow));
    const std::span<const std::uint8_t> types = EmfStaffTypeTable(data);
    // The staff heights plus the distances between them; the distance after the last staff does
    // not count. Two staves of 40 with a distance of 60 give 140, and the second system of a page
    // then starts at 300 + 1 * (140 + 200) = 640.
    int height = 0;
    for (int i = 0; i < table.Count(); ++i) {
        const int type = table.Staves().StaffType(i);
        height += fld::I16(types, stafftypes::Entry(type) + stafftypes::kTypeSize) + (i + 1 < table.Count() ? table.Staves().Distance(i) : 0);
    }
    const int left = std::max<int>(fld::I16(frame, frame::kMarginLeft), 0);
    const int width = fld::I16(frame, frame::kWidth) > 0 ? fld::I16(frame, frame::kWidth) : 2400;
    const int right = width - std::max<int>(fld::I16(frame, frame::kMarginRight), 0);
    const int top = 300 + m_system * (height + 200);
    RECT rect{left, top, right, top + height};
    if (!m_score.InsertSystem(firstOfPage ? 0 : kSeekNext, &rect)) return false;
    // The system's own staff table is filled before the staves are inserted, because the loop
    // below takes their count, types and distances from it.
    const CStaffTable own(EmfCurrentStaffTable(data, kEditRow));
    const std::span<const std::uint8_t> partTable = table.Staves().Bytes();
    std::copy(partTable.begin(), partTable.end(), own.Bytes().begin());
    int y = top;
    for (int i = 0; i < own.Count(); ++i) {
        const int h = fld::I16(types, stafftypes::Entry(own.StaffType(i)) + stafftypes::kTypeSize);
        RECT staff{left, y, right, y + h};
        if (!m_score.InsertStaff(kSeekNext, &staff)) return false;
        y += h + own.Distance(i);
    }
    return m_target.WorkCopyStep();
}

// Writes clef and key on each staff of the new system as they are in force in the source, and the
// time signature on the opening system if it is not the default. Staves without a started source
// get the default clef and no key.
void ScorePartMerger::PlaceSigns(bool openingSystem) {
    const int staves = static_cast<int>(m_cursor.staves.size());
    int timeX = 0;
    int time = kDefaultTime;
    for (int i = 0; i < staves && SeekLastStaff(i); ++i) {
        const MergeStaff& staff = m_cursor.staves[static_cast<std::size_t>(i)];
        int clef = kDefaultClef, key = kNoKey;
        if (staff.started && OnSourceStaff(staff.source, staff.current)) {
            CStaffScan scan;
            scan.Init(staff.source.score, kScratchRow);
            // The scan goes back from the end of the measure, not its start, so that signs
            // standing at the beginning of the measure itself are found.
            clef = scan.GetClefBefore(staff.current.end);
            key = scan.GetKeyBefore(staff.current.end);
            // The first staff decides the time, but as long as it is the default a later staff may
            // replace it: default on the first and 3/4 on the second gives 3/4.
            if (i == 0 || time == kDefaultTime) time = scan.GetTimeSigBefore(staff.current.end);
        }
        // Reading the source selected its context, so the row has to be brought back to the new
        // score before inserting.
        SeekLastStaff(i);
        const ScoreData data = Data();
        const CShortRect rect = StaffRectOf(data);
        // A quarter of the staff height is the unit for the horizontal places. At a height of 40
        // it is 10: the clef goes to 10, the key to 40, and three sharps move x on to 40 + 30 + 10
        // = 80.
        const int step = (rect.bottom - rect.top) / 4;
        const int middle = (rect.top + rect.bottom) / 2;
        int x = step;
        EmfInsertClef(data, PackStaffPoint(rect.left + x, middle), clef);
        x += 3 * step;
        if (key != kNoKey) {
            SeekLastStaff(i);
            // The sign of key chooses flats or sharps and its size their number, so -2 writes two
            // flats.
            EmfInsertKeySignature(Data(), x, key < 0 ? rec::kysg::kFlats : rec::kysg::kSharps, std::abs(key));
            x += std::abs(key) * step + step;
        }
        // The widest staff counts, so that the time signature stands clear of the clefs and keys
        // of all staves.
        timeX = std::max(timeX, x);
    }
    if (openingSystem && time != kDefaultTime && SeekLastStaff(staves - 1)) {
        const CShortRect rect = StaffRectOf(Data());
        // The time is packed in two bytes, passed low byte first: 0x0403 is handed over as 3 and
        // 4.
        EmfInsertTimeSignatureAtPoint(Data(), PackStaffPoint(rect.left + timeX, (rect.top + rect.bottom) / 2), time & 0xFF, time >> 8, 0);
    }
}

// Chooses the measures of the next system and their widths without writing anything. It walks a
// copy of the cursor, so m_cursor is still on the first of these measures when LayOutSystem
// starts. The result holds at least one measure.
std::vector<LaidMeasure> ScorePartMerger::FillSystem() {
    SeekLastStaff(0);
    const CShortRect rect = StaffRectOf(Data());
    const int staffWidth = rect.right - rect.left;
    // Width of a measure that no source gives one: four staff heights, 160 for a staff of 40.
    const int standard = 4 * (rect.bottom - rect.top);
    MergeCursor copy = m_cursor;
    std::vector<LaidMeasure> measures;
    long long sum = 0;
    for (;;) {
        LaidMeasure measure{copy.Width(), copy.Span()};
        if (measure.width == 0) measure = {standard, 1};
        measures.push_back(measure);
        sum += measure.width;
        if (sum > staffWidth || !copy.Advance(measure.span)) break;
    }
    // The measure that went over the edge is left for the next system. A single measure is kept
    // even if it is too wide, or the layout would never move on; the justification below then
    // shrinks it.
    if (sum > staffWidth && measures.size() > 1) {
        sum -= measures.back().width;
        measures.pop_back();
    }
    // A system more than half full is justified; a shorter one keeps its widths.
    if (sum * 2 > staffWidth) {
        // With a staff of 1000 and widths of 400, 400 and 300, the third is dropped and 800 is
        // left; each of the others becomes 1000 * 400 / 800 = 500.
        for (LaidMeasure& measure : measures)
            measure.width = static_cast<int>(std::floor(static_cast<double>(staffWidth) * measure.width / static_cast<double>(sum) + 0.5));
    }
    return measures;
}

// Copies one source measure into one staff of the new system. A part that takes a voice from
// another source is left out here.
void ScorePartMerger::CopyMeasure(int staffIndex, int measureIndex, int width, int span) {
    const MergeStaff& staff = m_cursor.staves[static_cast<std::size_t>(staffIndex)];
    if (!staff.started || !staff.sameSource || !SeekLastStaff(staffIndex)) return;
    const std::vector<int> barlines = BarlinesOf(Data());
    // The closing barline must already be there, which is why LayOutSystem inserts it before it
    // copies.
    if (measureIndex + 1 >= static_cast<int>(barlines.size())) return;
    const int opening = barlines[static_cast<std::size_t>(measureIndex)];
    if (!OnSourceStaff(staff.source, staff.current)) return;
    SeekLastStaff(staffIndex);
    MeasureCopyRequest request;
    request.source = staff.source.score;
    request.startOffset = staff.current.start;
    request.endOffset = staff.current.end;
    request.sourceStart = staff.current.start;
    request.target = &m_score;
    request.targetStart = opening;
    request.measureWidth = width;
    // At least 1, even if the span handed in is smaller.
    request.restLength = std::max(span, 1);
    request.voiceMask = &staff.used;
    EmfCopyMeasureBetweenScores(request);
}

void ScorePartMerger::LayOutSystem(const std::vector<LaidMeasure>& measures) {
    PlaceSigns(m_page == 0 && m_system == 0);
    SeekLastStaff(0);
    const CShortRect rect = StaffRectOf(Data());
    const int y = (rect.top + rect.bottom) / 2;
    int x = rect.left;
    // One barline more than there are measures: barline 0 opens the system and barline i closes
    // measure i - 1. While that one is written, the cursor still stands on measure i - 1.
    for (std::size_t i = 0; i <= measures.size(); ++i) {
        // The kind and endings of the closing barline of the source measure,
        // a single barline without endings where the sources disagree.
        int kind = rec::barl::kSingle;
        int endings = 0, endingCount = 0;
        const MergeStaff* first = m_cursor.FirstStarted();
        if (m_cursor.inStep && first && OnSourceStaff(first->source, first->current)) {
            const StaffStreamView view(EmfCurrentStaffBlock(first->source.score->GetData(), kScratchRow));
            const int closing = first->current.end;
            if (view.TypeAt(closing) == kTypeBarl) {
                const std::span<const std::uint8_t> record = view.Stream().subspan(static_cast<std::size_t>(closing));
                kind = GetField(record, rec::barl::kKind);
                endings = GetField(record, rec::barl::kEndings);
                endingCount = GetField(record, rec::barl::kEndingCount);
            }
        }
        // Rounded widths can add up to slightly more than the staff, so the last barline is held
        // just inside its right edge.
        if (i > 0) x = std::min(x + measures[i - 1].width, rect.right - 1);
        SeekLastStaff(0);
        // The low 16 bits are the offset of the new record, and 0xFFFF there means that no barline
        // was inserted.
        const int at = EmfInsertBarlineAtPoint(Data(), PackStaffPoint(x, y), kind) & 0xFFFF;
        if (at != 0xFFFF) {
            // The key is taken before the barline is laid out, and the endings are then set by key
            // instead of by offset.
            const int key = EmfBarlineKey(Data(), kEditRow, StaffStreamView(EmfCurrentStaffBlock(Data(), kEditRow)).Stream().subspan(static_cast<std::size_t>(at)));
            LayoutBarline(m_score, at);
            if (i > 0 && endings != 0) SetBarlineEndings(m_score, key, endings, endingCount);
        }
        if (i == 0) continue;
        const LaidMeasure& measure = measures[i - 1];
        for (int j = 0; j < static_cast<int>(m_cursor.staves.size()); ++j) CopyMeasure(j, static_cast<int>(i) - 1, measure.width, measure.span);
        // Moved on after all staves have copied, by the same spans FillSystem used on its copy, so
        // both pass through the same measures.
        m_cursor.Advance(measure.span);
    }
}

void ScorePartMerger::Finish() {
    const ScoreData data = Data();
    m_score.SelectContext();
    EmfNumberMeasures(data, m_scorePart);
    // The endings taken from the sources are numbered along the new score part.
    EmfResetCursor(data, kEditRow);
    if (EmfSeekPart(data, kEditRow, m_scorePart)) RenumberEndings(m_score);
    std::array<VoiceOrder, kPartsPerScorePart> orders{};
    // Parts that were not copied from one source keep their voice order.
    orders.fill(kVoicesUnchanged);
    bool any = false;
    for (std::size_t k = 0; k < m_node.parts.size() && k < orders.size(); ++k) {
        if (!m_cursor.staves[k].sameSource) continue;
        orders[k] = VoiceOrderOf(m_node.parts[k]);
        any = true;
    }
    if (!any) return;
    // The measures were copied by source voice, so the plan's order is set up once all of them are
    // in place. The ties are linked again after that, on the final voices.
    EmfReorderVoices(data, kEditRow, m_scorePart, orders);
    RelinkMergedTies(m_score, m_scorePart);
}

// Finds the first measure and the length of each source part, then alternates between filling a
// system and appending the next. The edit row must stand on the new score part, whose index is
// read from it. A page, system or staff that cannot be inserted ends the run with false.
bool ScorePartMerger::Run() {
    m_score.SelectContext();
    m_scorePart = EmfCurPart(Data(), kEditRow);
    for (const PlanPart& part : m_node.parts) {
        // This reference is good for one pass of the loop; the next emplace_back may move the
        // vector's elements.
        MergeStaff& staff = m_cursor.staves.emplace_back();
        const PartSource source = SourceOf(part);
        staff.source = {source.score, source.scorePart, source.part};
        staff.sameSource = source.score != nullptr;
        for (const PlanVoice& voice : part.voices) {
            if (voice.sourceDocument != source.document || voice.sourceScorePart != source.scorePart || voice.sourcePart != source.part) {
                // One voice from elsewhere is enough to keep the whole part out of the copying.
                staff.sameSource = false;
            } else if (voice.sourceVoice >= 0 && voice.sourceVoice < kVoicesPerPart) {
                staff.used[static_cast<std::size_t>(voice.sourceVoice)] = 1;
            }
        }
        if (source.score) {
            CRowWalker walker;
            walker.Attach(source.score, kScratchRow);
            staff.endNumber = walker.FindLastMeasureOfStaff(source.part, source.scorePart);
            staff.Reseek(1);
        }
        // The longest source part sets the length; shorter ones simply stop being started.
        m_cursor.endNumber = std::max(m_cursor.endNumber, staff.endNumber);
    }
    if (!AppendSystem(true)) return false;
    m_cursor.Recompute();
    m_cursor.position = m_cursor.number;
    m_cursor.inStep = true;

    // No measures to lay out: the score part still gets one system with signs and barlines at the
    // staff ends.
    if (m_cursor.position >= m_cursor.endNumber) {
        SeekLastStaff(0);
        AddStaffEndBarlines(m_score);
        PlaceSigns(true);
        Finish();
        return true;
    }
    for (;;) {
        LayOutSystem(FillSystem());
        // LayOutSystem has moved position on. Testing it before AppendSystem keeps an empty system
        // from being added at the end.
        if (m_cursor.position >= m_cursor.endNumber) break;
        // A page holds a limited number of systems: the next one opens a page.
        const bool newPage = m_system + 1 >= kMaxSystems;
        if (newPage) ++m_page;
        else ++m_system;
        if (!AppendSystem(newPage)) return false;
    }
    Finish();
    return true;
}

}  // namespace

bool ScoreStructureBuilder::MergeScorePart(const PlanScorePart& node) {
    ScorePartMerger merger(*m_score, *m_target, node);
    const bool merged = merger.Run();
    // The run works through work copy steps on the target, so the score is asked of it again
    // afterwards, also when the merge failed.
    m_score = m_target->Score();
    return merged;
}

}  // namespace lyr
