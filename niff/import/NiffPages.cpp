// The structure walk of an import: a page of the new score part for every
// page of the file with its frame and margins, a system with its own staff
// table for every system, a staff with its staff type, part and distance for
// every staff; each page then restacked from the staff types and distances.
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "model/score/EMFScore.h"
#include "model/score/FrameWords.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "model/score/VoiceTable.h"
#include "niff/import/NiffImporter.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

namespace {

// Resolutions from 300 to 400 are taken one to one; others are brought to 300, so a 600 dots per
// inch page has its coordinates halved.
constexpr int kMinResolution = 300, kMaxResolution = 400;
constexpr int kLines = 5;

// Values past 16 bits stop at the limit instead of wrapping: 40000 is stored as 32767, not as
// -25536.
std::int16_t Word(long long value) { return static_cast<std::int16_t>(std::clamp<long long>(value, INT16_MIN, INT16_MAX)); }

// The system's own staff table in its block.
CStaffTable OwnStaffTable(const CEMFScore& score) {
    // The table is a view into the block of the system the edit row stands on, so writes through
    // it change the score directly. A block too short for a table gives an empty one, which
    // callers must test for.
    const auto block = score.GetRowSystemBlock(kEditRow);
    if (block.size() < layout::system::kStaffTable + layout::stafftable::kSize) return {};
    return CStaffTable(block.subspan(layout::system::kStaffTable, layout::stafftable::kSize));
}

}  // namespace

// The reader's cursor and the score's edit row advance together: each level is sought in the file
// before its counterpart is appended to the score. ClosePage waits for the page's last staff
// because it restacks from the finished staff tables. Groups and music come after the whole
// structure stands, and the music walk alone decides the result once a cursor was obtained.
bool CNiffImporter::Convert() {
    const int cursor = m_reader.NewCursor();
    if (cursor < 0) return false;
    const int pages = m_reader.GetPageCount();
    for (int page = 0; page < pages; ++page) {
        m_reader.SeekPage(cursor, page);
        const NiffZoom zoom = OpenPage(cursor);
        const int systems = m_reader.CursorSystemCount(cursor);
        for (int system = 0; system < systems; ++system) {
            m_reader.SeekSystem(cursor, system);
            OpenSystem(cursor, zoom);
            const int staves = m_reader.CursorStaffCount(cursor);
            for (int staff = 0; staff < staves; ++staff) {
                m_reader.SeekStaff(cursor, staff);
                OpenStaff(cursor, zoom);
            }
        }
        ClosePage();
    }
    m_reader.FreeCursor(cursor);
    ImportGroups();
    return ConvertContent();
}

// Units are first turned into dots per inch: type 2 counts per centimetre, type 3 per point. So
// 118 per centimetre becomes 299.72, cut to 299, which is just below the range and gives a scale
// of 300/299, while 120 becomes 304 and stays one to one.
NiffZoom CNiffImporter::OpenPage(int cursor) {
    m_score.ReleaseLevel(kEditRow, layout::kDepthPart);
    m_score.AppendPage();
    const int units = m_reader.AbsoluteUnits();
    long long resolution = units;
    if (m_reader.StandardUnits() == 2) resolution = static_cast<long long>(units * 2.54);
    if (m_reader.StandardUnits() == 3) resolution = static_cast<long long>(units) * 72;
    NiffZoom zoom;
    if (resolution < kMinResolution || resolution > kMaxResolution) {
        // The denominator is kept at 1 or more, so a file without a usable resolution cannot lead
        // to a division by zero. The stored resolution becomes 300 to agree with the scaled
        // coordinates.
        zoom = {kMinResolution, std::max<long long>(resolution, 1)};
        resolution = kMinResolution;
    }
    const POINT size = m_reader.CursorPageSize(cursor);
    m_pageWidth = zoom.Scale(size.x);
    m_pageHeight = zoom.Scale(size.y);
    // Has to follow the page size, since the right margin is measured from m_pageWidth.
    m_margins = GetPageMargins(cursor, zoom);

    std::array<std::uint8_t, layout::frame::kSize> frame{};
    const auto current = m_score.GetFrameInfo(kEditRow);
    // Starting from the frame in force keeps the words not written below; without a full frame
    // they stay zero.
    if (current.size() >= frame.size()) std::memcpy(frame.data(), current.data(), frame.size());
    // A frame the store left unset would not be used: the page's own frame is in force.
    if (fld::U16(frame, layout::frame::kSet) == 0) fld::SetU16(frame, layout::frame::kSet, 1);
    constexpr std::uint16_t kHead[] = {4, 0, 3};  // words 1 to 3, as page analysis writes them
    for (std::size_t i = 0; i < std::size(kHead); ++i) fld::SetU16(frame, 2 * (i + 1), kHead[i]);
    fld::SetI16(frame, layout::frame::kResolution, Word(resolution));
    fld::SetU16(frame, 10, 4);
    fld::SetI16(frame, layout::frame::kWidth, Word(m_pageWidth));
    fld::SetI16(frame, layout::frame::kHeight, Word(m_pageHeight));
    fld::SetI16(frame, layout::frame::kMarginTop, Word(m_margins.top));
    fld::SetI16(frame, layout::frame::kMarginBottom, Word(m_margins.bottom));
    fld::SetI16(frame, layout::frame::kMarginLeft, Word(m_margins.left));
    fld::SetI16(frame, layout::frame::kMarginRight, Word(m_margins.right));
    m_score.StoreFrameInfo(frame, layout::kDepthPage);
    const auto scoreFrame = m_score.GetData().Bytes().subspan(layout::data::kFrame, layout::frame::kSize);
    // The first page to find no resolution in the score's frame supplies the whole frame. The
    // value stored is 300 to 400, never 0, so later pages leave it alone.
    if (fld::I16(scoreFrame, layout::frame::kResolution) == 0) std::memcpy(scoreFrame.data(), frame.data(), frame.size());
    return zoom;
}

// The margins are the tightest any system of the page needs, and the bottom one stays 0. On a page
// 2550 wide, systems spanning 200 to 2400 and 150 to 2350 leave 150 and 200 on the right, so both
// side margins come out as 150.
NiffMargins CNiffImporter::GetPageMargins(int cursor, const NiffZoom& zoom) const {
    NiffMargins margins;
    const int page = m_reader.CursorPage(cursor);
    const int systems = m_reader.GetSystemCountOfPage(page);
    if (systems <= 0) return margins;
    margins.top = zoom.Scale(m_reader.GetSystemRect(page, 0)).top;
    margins.left = INT_MAX;
    margins.right = INT_MAX;
    for (int system = 0; system < systems; ++system) {
        const RECT rect = zoom.Scale(m_reader.GetSystemRect(page, system));
        margins.right = std::min(margins.right, m_pageWidth - rect.right);
        margins.left = std::min(margins.left, rect.left);
    }
    // The left margin is held to the right one at most. With a left of 300 and a right of 150 it
    // becomes 150, and the other 150 turns up as the systems' left indent in OpenSystem.
    margins.left = std::min(margins.left, margins.right);
    return margins;
}

void CNiffImporter::OpenSystem(int cursor, const NiffZoom& zoom) {
    const RECT rect = zoom.Scale(m_reader.CursorSystemRect(cursor));
    if (!m_score.AppendSystem(&rect)) return;
    const CStaffTable table = OwnStaffTable(m_score);
    if (!table) return;
    // Cleared so that OpenStaff, which appends at the table's count, starts from the first entry.
    std::fill(table.Bytes().begin(), table.Bytes().end(), std::uint8_t{0});
    fld::SetU16(table.Bytes(), layout::stafftable::kInForce, 1);
    // Neither indent is negative, because GetPageMargins took the smallest distance over all
    // systems of the page. With a page width of 2550, a right margin of 150 and a system ending at
    // 2350, the right indent is 50.
    fld::SetI16(table.Bytes(), layout::stafftable::kLeftIndent, Word(rect.left - m_margins.left));
    fld::SetI16(table.Bytes(), layout::stafftable::kRightIndent, Word(m_pageWidth - m_margins.right - rect.right));
}

// An existing type serves when the height is within five percent of its size: for a size of 40, a
// staff of 41 uses it and one of 43 gets a type of its own. The new type takes the index just past
// the last, so the count is raised after the entry is written. With a full table the type found is
// used even outside the tolerance.
int CNiffImporter::StaffType(int height) const {
    const CStaffTypeTable types(m_score.GetStaffTypeTable());
    int type = types.Find(height, kLines);
    const int size = type >= 0 ? types.Size(type) : 0;
    const bool close = type >= 0 && 0.95 * size <= height && height <= 1.05 * size;
    const int count = types.Count();
    if (!close && count < CStaffTypeTable::kMaxTypes) {
        types.SetEntry(count, kLines, height, 0);
        types.SetCount(count + 1);
        return count;
    }
    // A full table without a five-line type: the first type, never an index past the table.
    return type >= 0 ? type : 0;
}

// A negative ID means no instrument. An ID without an entry, as when the instrument table was
// full, falls back to its low byte: 300 gives 44.
int CNiffImporter::InstrumentOfPart(int partId) const {
    if (partId < 0) return -1;
    const auto found = m_instrumentOfPart.find(partId);
    return found != m_instrumentOfPart.end() ? found->second : (partId & 0xFF);
}

void CNiffImporter::OpenStaff(int cursor, const NiffZoom& zoom) {
    const NiffStaffEntry* staff = m_reader.CursorStaffEntry(cursor);
    if (!staff) return;
    const RECT system = zoom.Scale(m_reader.CursorSystemRect(cursor));
    const RECT rect = zoom.Scale(staff->rect);
    const int type = StaffType(rect.bottom - rect.top);
    if (!m_score.AppendStaff(&rect)) return;
    const auto header = m_score.GetStaffHeader(kEditRow);
    // The header span begins at kHeaderWord, so the field offsets, which count from the start of
    // the staff's block, are reduced by it. Both indents are measured inward from the system's
    // edges.
    fld::SetI16(header, layout::staff::kLeftIndent - layout::staff::kHeaderWord, Word(rect.left - system.left));
    fld::SetI16(header, layout::staff::kRightIndent - layout::staff::kHeaderWord, Word(system.right - rect.right));

    // The space below: to the next staff, else to the next system, else to the page's foot.
    const int page = m_reader.CursorPage(cursor);
    const int systemIndex = m_reader.CursorSystem(cursor);
    const int staffIndex = m_reader.CursorStaff(cursor);
    // With a page height of 3300 and a staff ending at 3000 this gives 299. It stands only for the
    // last staff of the page's last system; otherwise the top of what follows, less this staff's
    // bottom, replaces it.
    int distance = m_pageHeight - rect.bottom - 1;
    if (staffIndex + 1 < m_reader.CursorStaffCount(cursor)) {
        distance = zoom.Scale(m_reader.GetStaffRect(page, systemIndex, staffIndex + 1)).top - rect.bottom;
    } else if (systemIndex + 1 < m_reader.GetSystemCountOfPage(page)) {
        distance = zoom.Scale(m_reader.GetSystemRect(page, systemIndex + 1)).top - rect.bottom;
    }

    const CStaffTable table = OwnStaffTable(m_score);
    // A table that takes no more entries ends the work here: the staff itself stays, but without a
    // table entry or part.
    const int index = table ? table.Append(table.Count(), 0) : -1;
    if (index < 0) return;
    // The staff's ID names its part when it is one of ours; any other value would index past the tables.
    const int part = staff->id >= 0 && staff->id < layout::kMaxStaves ? staff->id : index;
    const int instrument = InstrumentOfPart(staff->partId);
    table.SetPartNumber(index, part);
    table.SetStaffType(index, type);
    // The table entry holds 0 for a staff without an instrument; the part's name record below
    // keeps the -1.
    table.SetInstruments(index, instrument < 0 ? 0 : instrument & 0xFF);
    table.SetDistance(index, Word(distance));

    const CVoiceTable parts(m_score.GetRowVoiceTable(kEditRow));
    const CStaffTable partStaves = parts.Staves();
    const auto target = partStaves.EntryBytes(part);
    const auto source = table.EntryBytes(index);
    if (target.empty() || source.empty()) return;
    // Read before the copy, which overwrites the part's whole entry with this staff's. The part
    // keeps the smallest distance met so far, with 0 meaning none yet: a kept 180 against a new
    // 200 stays 180, while a new 150 replaces it.
    const int kept = partStaves.Distance(part);
    std::copy(source.begin(), source.end(), target.begin());
    if (kept != 0 && kept < distance) partStaves.SetDistance(part, kept);
    // The count must reach past the highest part used, so a part 4 in an empty table makes it 5
    // and leaves the ones before it for other staves to fill.
    if (partStaves.Count() <= part) partStaves.SetCount(part + 1);
    const auto name = parts.NameRecord(part);
    if (name.size() >= 2) fld::SetI16(name, 0, static_cast<std::int16_t>(instrument));
}

// Restacks the page from the staff tables, since a staff's type may differ a little from its
// height in the file. The first system keeps its top; each later one starts where the heights and
// distances of those above end.
void CNiffImporter::ClosePage() {
    const int systems = m_score.GetSystemCount(kEditRow);
    if (systems <= 0 || !m_score.SeekSystem(kEditRow, 0)) return;
    const CStaffTypeTable types(m_score.GetStaffTypeTable());
    RECT first{};
    m_score.GetSystemRect(kEditRow, &first);
    int y = first.top;
    for (int system = 0; system < systems && m_score.SeekSystem(kEditRow, system); ++system) {
        const auto table = m_score.GetVoiceTable(kEditRow);
        RECT rect{};
        // A system whose rectangle cannot be worked out is skipped without advancing y, so the
        // next one takes its place in the stack.
        if (!m_score.SystemRectFromStaffTable(&rect, y, table, m_score.GetFrameInfo(kEditRow))) continue;
        m_score.SetSystemRect(kEditRow, &rect);
        int top = y;
        const int staves = m_score.GetStaffCount(kEditRow);
        for (int staff = 0; staff < staves && m_score.SeekStaff(kEditRow, staff); ++staff) {
            RECT staffRect{};
            // Returns the position from which the next staff is placed, so the staves have to be
            // visited in order from the top.
            top = m_score.StaffRectFromStaffTable(&staffRect, top, staff, kEditRow);
            m_score.SetStaffRect(kEditRow, &staffRect);
        }
        y += CStaffTable(table).TotalHeight(types, 0);
    }
    // Back to page level before the frame is read and stored, so that a change of height belongs
    // to the page and not to its last system.
    m_score.ReleaseLevel(kEditRow, layout::kDepthPage);
    if (y > m_pageHeight) {
        // Staves stacked from their types reach below the page: it grows.
        std::array<std::uint8_t, layout::frame::kSize> frame{};
        const auto current = m_score.GetFrameInfo(kEditRow);
        if (current.size() < frame.size()) return;
        std::memcpy(frame.data(), current.data(), frame.size());
        m_pageHeight = y;
        fld::SetI16(frame, layout::frame::kHeight, Word(y));
        m_score.StoreFrameInfo(frame, layout::kDepthPage);
    }
}

}  // namespace lyr
