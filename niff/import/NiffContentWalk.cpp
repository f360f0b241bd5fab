// The content walk of an import: every system of the new score part with its
// file system, barlines first, then each staff's signatures and chords; the
// arpeggios of adjacent staves joined after each system; the endings
// numbered and the ties made once everything stands.
#include <algorithm>

#include "model/elements/StaffScans.h"
#include "model/score/EMFScore.h"
#include "niff/import/NiffBarlineNodes.h"
#include "niff/import/NiffCodes.h"
#include "niff/import/NiffImporter.h"
#include "niff/import/NiffStaffContent.h"
#include "niff/import/StaffArpeggios.h"
#include "notation/edit/layout/BarlineLayout.h"
#include "notation/edit/operations/TieLinking.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/Barlines.h"
#include "store/hooks/NotationLayoutHooks.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr int kRepeatDotsShape = 10;

// A missing tag and a real placement at the origin both give (0, 0); only `present` tells them
// apart, for callers that cannot go on without a place.
POINT PlacementOf(const CNiffReader& reader, const NiffChunk& chunk, bool* present) {
    const NiffTag tag = reader.FindTag(chunk, nifftag::kAbsPlacement, 4);
    if (present) *present = static_cast<bool>(tag);
    return tag ? POINT{tag.I16(0).value_or(0), tag.I16(2).value_or(0)} : POINT{};
}

// What a staff's events reach before each measure start after its first:
// the x of its last stem or rest and the measure start itself.
struct MeasureReach {
    // The extreme starting values lose to any real position in the max and min below, and they
    // mark a node that no staff reached.
    int lastEvent = INT32_MIN;
    int start = INT32_MAX;
};

}  // namespace

// Only pages and systems present in both the file and the score are walked. A false from
// ConvertSystem ends both loops and returns before the endings and ties, while a failed seek
// merely skips that page or system.
bool CNiffImporter::ConvertContent() {
    m_state.fontMap = &m_fontMap;
    // The cursor is released to the level above before each seek, here and in the loops, so that a
    // deeper position from the previous page, system or staff does not stay held.
    m_score.ReleaseLevel(kEditRow, layout::kDepthPart);
    const int pages = std::min(m_reader.GetPageCount(), m_score.GetPageCount(kEditRow));
    bool converted = true;
    for (int page = 0; page < pages && converted; ++page) {
        m_score.ReleaseLevel(kEditRow, layout::kDepthPart);
        if (!m_score.SeekPage(kEditRow, page)) continue;
        const int systems = std::min(m_reader.GetSystemCountOfPage(page), m_score.GetSystemCount(kEditRow));
        for (int system = 0; system < systems && converted; ++system) {
            m_score.ReleaseLevel(kEditRow, layout::kDepthPage);
            if (!m_score.SeekSystem(kEditRow, system)) continue;
            converted = ConvertSystem(page, system);
            m_score.ReleaseLevel(kEditRow, layout::kDepthSystem);
            if (converted) JoinStaffArpeggios(m_score);
        }
    }
    m_score.ReleaseLevel(kEditRow, layout::kDepthPart);
    if (!converted) return false;
    RenumberEndings(m_score);
    // Ties wait until now because a tie can only be linked when the stems at both of its ends
    // exist; the staves merely collect them in m_state.ties.
    CreateTies();
    m_score.ReleaseLevel(kEditRow, layout::kDepthPart);
    return true;
}

// The barlines go in through staff 0 before any staff gets its signatures and chords. A staff
// missing from the file or the score is skipped and does not fail the system.
bool CNiffImporter::ConvertSystem(int page, int system) {
    if (!ConvertBarlines(page, system)) return false;
    const int staves = std::min(m_reader.GetStaffCountOfSystem(page, system), m_score.GetStaffCount(kEditRow));
    for (int staff = 0; staff < staves; ++staff) {
        m_score.ReleaseLevel(kEditRow, layout::kDepthSystem);
        const NiffStaffEntry* entry = m_reader.StaffEntry(page, system, staff);
        if (!entry || !m_score.SeekStaff(kEditRow, staff)) continue;
        NiffStaffContent content(m_reader, m_score, m_state, *entry);
        // The converter works on the staff just sought, so one is made for each staff, while
        // m_state carries the fonts and the collected ties from staff to staff.
        content.ConvertSignatures(staff == staves - 1);
        // The second pass runs only if the first one succeeded; symbols, slurs and line ornaments
        // follow in either case, after the chords.
        if (content.ConvertChords(0)) content.ConvertChords(1);
        content.ConvertSymbols();
        content.CreateSlurs();
        content.CreateLineOrnaments();
        // Each note put in rewrote the hyphens of the lyrics before it: once more with every syllable there.
        NotationLayoutCalls().FixLyricHyphens(m_score.GetData(), kEditRow);
    }
    return true;
}

// Reads the first staff's chunks into nodes, then inserts one barline per node. A measure start is
// placed relative to the previous one and an event relative to its measure: starts of 0 and 400
// followed by an event at 20 put that event at 420.
bool CNiffImporter::ConvertBarlines(int page, int system) {
    const NiffStaffEntry* first = m_reader.StaffEntry(page, system, 0);
    if (!first) return true;
    NiffBarlineNodes nodes;
    int measure = 0;
    bool previousWasMeasure = false, centre = false;
    // The first child is the staff's header, so the walk begins with the chunk after it.
    const NiffChunk header = m_reader.NextChild(first->list);
    for (NiffChunk chunk = m_reader.NextChild(first->list, header); chunk; chunk = m_reader.NextChild(first->list, chunk)) {
        if (chunk.id == NiffId("tmsl")) {
            bool placed = false;
            const POINT at = PlacementOf(m_reader, chunk, &placed);
            if (!placed) {
                // Without the time-slice's place nothing can be put where it belongs.
                NiffReportResult(kNiffNoGraphics, m_path);
                return false;
            }
            const bool measureStart = chunk.U8(0).value_or(0) == kNiffMeasureStart;
            if (measureStart) {
                measure += at.x;
                nodes.Measure(measure);
            } else {
                nodes.Event(measure + at.x);
                // An event at offset 0 right after a measure start puts the barline exactly where
                // the next measure begins. One such case turns on centring for the whole system.
                if (previousWasMeasure && at.x == 0) centre = true;
            }
            previousWasMeasure = measureStart;
        } else if (chunk.id == NiffId("barl")) {
            nodes.Barline(chunk.U8(0).value_or(1));
        } else if (chunk.id == NiffId("rept")) {
            // A missing first byte reads as 0xFF, so a truncated chunk is not taken for repeat
            // dots.
            if (chunk.U8(0).value_or(0xFF) == 0 && chunk.U8(1).value_or(0) == kRepeatDotsShape) nodes.RepeatDots();
        } else if (chunk.id == NiffId("altg")) {
            const std::string text = m_reader.GetString(m_reader.StringOffsetAt(chunk, 1));
            nodes.Ending(chunk.U8(0).value_or(0), text);
        }
    }
    std::vector<NiffBarlineNode> list = nodes.Nodes();
    if (list.size() > 1 && centre) CenterBarlines(page, system, list);

    if (!m_score.SeekStaff(kEditRow, 0)) return true;
    RECT rect{};
    m_score.GetStaffRect(kEditRow, &rect);
    // Node positions are relative to the file's staff, so they are stretched to the score staff's
    // width first and moved by its left edge afterwards.
    const NiffCoordMap map(first->rect.right - first->rect.left, first->rect.bottom - first->rect.top,
                           rect.right - rect.left, rect.bottom - rect.top);
    const ScoreData data = m_score.GetData();
    for (const NiffBarlineNode& node : list) {
        m_score.ReleaseLevel(kEditRow, layout::kDepthSystem);
        if (!m_score.SeekStaff(kEditRow, 0)) break;
        // A barline past the staff's end stands at its last unit.
        const int x = std::clamp<int>(map.X(node.x) + rect.left, 0, std::max<int>(rect.right - 1, 0));
        // The low word of the result is the new record's offset in the staff stream, and 0xFFFF
        // means there is no record to complete. A thin and then a thick barline have code 18 and
        // go in as kind 0x84; dots before them make it 19, kind 0x89.
        const int result = EmfInsertBarlineAtPoint(data, PackStaffPoint(x, rect.top), NiffBarlineKind(node.code));
        const int offset = result & 0xFFFF;
        if (offset == 0xFFFF) continue;
        const auto block = EmfCurrentStaffBlock(data, kEditRow);
        // The offset counts from the start of the stream, which itself begins kStream bytes into
        // the block.
        const std::size_t at = layout::staff::kStream + static_cast<std::size_t>(offset);
        // The ending bytes are the record's 24 and 25, so 26 bytes must fit. They are written
        // before LayoutBarline is called on the record.
        if (at + 26 <= block.size()) {
            block[at + 24] = node.endingFlags;
            block[at + 25] = node.endingCount;
        }
        LayoutBarline(m_score, offset);
    }
    m_score.ReleaseLevel(kEditRow, layout::kDepthSystem);
    return true;
}

// Moves each node but the last halfway between the last stem or rest before a measure start and
// that start, still in file units. The positions are taken over all staves, so a barline stays
// clear of the staff that reaches furthest.
void CNiffImporter::CenterBarlines(int page, int system, std::vector<NiffBarlineNode>& nodes) const {
    std::vector<MeasureReach> reach(nodes.size());
    const int staves = m_reader.GetStaffCountOfSystem(page, system);
    for (int staff = 0; staff < staves; ++staff) {
        const NiffStaffEntry* entry = m_reader.StaffEntry(page, system, staff);
        if (!entry) continue;
        int measure = 0, slice = 0, lastEvent = 0, starts = 0;
        const NiffChunk header = m_reader.NextChild(entry->list);
        for (NiffChunk chunk = m_reader.NextChild(entry->list, header); chunk; chunk = m_reader.NextChild(entry->list, chunk)) {
            if (chunk.id == NiffId("tmsl")) {
                const POINT at = PlacementOf(m_reader, chunk, nullptr);
                if (chunk.U8(0).value_or(0) != kNiffMeasureStart) {
                    slice = measure + at.x;
                    continue;
                }
                measure += at.x;
                slice = measure;
                // The first measure start opens the system and has no barline before it. The
                // second one therefore belongs to node 0, the third to node 1; starts beyond the
                // node list are ignored.
                if (starts++ == 0) continue;
                const std::size_t node = static_cast<std::size_t>(starts - 2);
                if (node >= reach.size()) continue;
                reach[node].lastEvent = std::max(reach[node].lastEvent, lastEvent);
                reach[node].start = std::min(reach[node].start, measure);
            } else if (chunk.id == NiffId("stem") || chunk.id == NiffId("rest")) {
                // A stem or rest is placed relative to its time-slice. The value is kept over
                // measure starts, so a measure without events uses the last one before it.
                lastEvent = slice + PlacementOf(m_reader, chunk, nullptr).x;
            }
        }
    }
    // With the last event at 380 and the next measure at 420, the barline goes to 400. The last
    // node keeps its own place, as does one that no staff reached.
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        if (reach[i].start == INT32_MAX || reach[i].lastEvent == INT32_MIN) continue;
        nodes[i].x = (reach[i].start + reach[i].lastEvent) / 2;
    }
}

// Each tie is found again by page, system, staff and the position of its head, because the cursor
// has moved on since it was collected. One whose place or note is not found is dropped without
// failing the import.
void CNiffImporter::CreateTies() {
    for (const NiffTieEntry& tie : m_state.ties) {
        m_score.ReleaseLevel(kEditRow, layout::kDepthPart);
        if (!m_score.SeekPage(kEditRow, tie.page) || !m_score.SeekSystem(kEditRow, tie.system) ||
            !m_score.SeekStaff(kEditRow, tie.staff)) {
            continue;
        }
        CStemScan left;
        if (!left.BeginAt(&m_score, kEditRow, tie.head.x, tie.head.y) || left.m_nNote < 0) continue;
        CStemScan right;
        TieLinkOffsets offsets;
        if (!LinkStems(m_score, left, right, tie.direction, &offsets, tie.direction == 0 ? 1 : 0)) continue;
        // Hiding is a bit in byte 5 of the tie's starting record, which can be set only once
        // LinkStems has reported that record's offset; a negative offset means there is none to
        // mark.
        if (tie.hidden && offsets.start >= 0) {
            const auto block = EmfCurrentStaffBlock(m_score.GetData(), kEditRow);
            const std::size_t at = layout::staff::kStream + static_cast<std::size_t>(offsets.start);
            if (at + 6 <= block.size()) block[at + 5] |= kNiffHiddenBit;
        }
    }
    // The list is emptied so that another call would not link the same ties again.
    m_state.ties.clear();
    m_score.ReleaseLevel(kEditRow, layout::kDepthPart);
}

}  // namespace lyr
