/*
 * Keeps a score's tempo points in one list sorted by measure and offset: user points read from the
 * stored block, and points derived from the tempo marks and the ritardando and accelerando spans
 * of the staves. SetStaff projects the points within a staff's bar range into the curve, and
 * WriteBack replaces that range with the user points of an edited curve and stores them.
 * Derivation, projection and writing back share WalkStaff, which turns staff items into anchors
 * that tie a musical time to an x. Derived points are never stored, so they exist only after a
 * derivation.
 */
#include "midi/views/controllers/TempoBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "model/score/EMFScore.h"
#include "platform/core/MemBlock.h"
#include "platform/core/MessageSink.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

// Our own words: the score keeps at most this many points of its own.
constexpr const char* kTooManyPointsText =
    "The tempo curve has more points than a score can keep. Only the first 3,276 are kept; the points after "
    "them are dropped when the score is saved.";

// Where an item of a staff stands in the walk: its measure and the anchor
// before it (an index into the walk's anchors; -1 when none).
struct WalkedItem {
    int measure = 0;
    int anchorBefore = -1;
};

// One pass over a staff's items: the anchors with their times, the measure
// of every item, the length and start time of every measure.
struct StaffWalk {
    std::vector<TempoAnchor> anchors;
    std::vector<WalkedItem> items;
    std::map<int, std::uint32_t> lengths;
    // Times count from the first measure of this walk, not from the start of the score.
    std::map<int, std::int64_t> starts;
    int firstMeasure = 1;
};

// The cap matters for an item that reaches past the staff: edges 990 and 1014 on a width of 1000
// give 1000, not 1002.
int MiddleX(const TempoStaffItem& item, int width) { return std::min((item.left + item.right) / 2, width); }

StaffWalk WalkStaff(const TempoStaff& staff, int firstMeasure, int lastMeasure) {
    StaffWalk walk;
    int measure = firstMeasure;
    // A negative first measure asks for it to be found from the first numbered barline. When that
    // barline opens the staff, the staff starts with its measure. When other items stand before
    // it, they belong to the measure before: a chord followed by barline 5 starts the walk in
    // measure 4. Without a numbered barline the walk starts at 1.
    if (measure < 0) {
        measure = 1;
        for (const TempoStaffItem& item : staff.items) {
            if (item.kind != TempoStaffKind::Barline || item.measure <= 0) continue;
            measure = &item == &staff.items.front() ? item.measure : item.measure - 1;
            break;
        }
    }
    walk.firstMeasure = measure;
    std::uint32_t length = 0;
    std::uint32_t reached = 0;  // the latest offset met: the length of a measure whose barline gives none
    std::int64_t start = 0;
    walk.starts[measure] = start;
    // Ends the current measure and moves the running time to `next`. A jump over several numbers
    // counts each at the length of the closed one: from 3 to 5 with length 384 adds 768. A next
    // number that is not greater adds no time, and a length of 0 never replaces one already noted.
    auto closeMeasure = [&](int next) {
        const std::uint32_t closed = length != 0 ? length : reached;
        if (closed != 0 || walk.lengths.find(measure) == walk.lengths.end()) walk.lengths[measure] = closed;
        if (next > measure) start += static_cast<std::int64_t>(next - measure) * closed;
        measure = next;
        reached = 0;
        walk.starts.emplace(measure, start);
    };
    for (const TempoStaffItem& item : staff.items) {
        switch (item.kind) {
            case TempoStaffKind::Barline:
                if (item.measure > 0) {
                    // The measure is closed before the length changes, because `length` still
                    // holds what the previous barline gave for the measure now ending.
                    closeMeasure(item.measure);
                    length = item.length;
                }
                walk.anchors.push_back({measure, 0, start, MiddleX(item, staff.width)});
                break;
            case TempoStaffKind::StaffEnd:
                // The staff's end counts as offset 0 of the measure after its last one, which
                // gives the last measure a right-hand anchor to interpolate towards.
                closeMeasure(lastMeasure >= 0 ? lastMeasure : measure + 1);
                walk.anchors.push_back({measure, 0, start, MiddleX(item, staff.width)});
                break;
            case TempoStaffKind::Chord:
                reached = std::max(reached, item.time);
                walk.anchors.push_back({measure, item.time, start, MiddleX(item, staff.width)});
                break;
            default: break;
        }
        // Taken after the switch, so an anchor item points to itself and an item ahead of the
        // first anchor gets -1.
        walk.items.push_back({measure, static_cast<int>(walk.anchors.size()) - 1});
    }
    return walk;
}

// The range is half-open and a negative bound leaves its side open: 3 and 7 take measures 3 to 6,
// -1 and -1 take every measure.
bool InRange(int measure, int fromMeasure, int toMeasure) {
    return (fromMeasure < 0 || measure >= fromMeasure) && (toMeasure < 0 || measure < toMeasure);
}

// The anchor at `index`, or one at the staff's left edge when there is none before.
TempoAnchor AnchorOrStart(const StaffWalk& walk, int index) {
    if (index >= 0 && index < static_cast<int>(walk.anchors.size())) return walk.anchors[static_cast<std::size_t>(index)];
    return {walk.firstMeasure, 0, 0, 0};
}

std::uint32_t LengthOf(const std::map<int, std::uint32_t>& lengths, int measure) {
    const auto found = lengths.find(measure);
    return found == lengths.end() ? 0 : found->second;
}

// The position of x on the walked staff, between the anchor before `index`
// and the next one.
std::pair<int, std::uint32_t> PositionOf(const StaffWalk& walk, int before, int x) {
    const TempoAnchor from = AnchorOrStart(walk, before);
    const int next = before + 1;
    // Right of the last anchor there is nothing to interpolate towards, so the position stays at
    // that anchor.
    if (next >= static_cast<int>(walk.anchors.size())) return {from.measure, from.offset};
    return TempoPosFromX(from, walk.anchors[static_cast<std::size_t>(next)], LengthOf(walk.lengths, from.measure), x);
}

void WriteStoredBlock(ScoreData data, std::span<const std::uint8_t> bytes) {
    auto d = data.Bytes();
    if (d.size() < layout::data::kSize) return;
    // The old block goes first, also when there is nothing new to store; that is how an empty list
    // clears the stored points.
    EmfFreeControllerBlock(data);
    if (bytes.empty()) return;
    const MemBlock block = MemBlock::Alloc(bytes.size());
    if (!block || !block.Lock()) {
        // The score keeps no points rather than a part of them.
        block.Free();
        return;
    }
    std::memcpy(block.Bytes().data(), bytes.data(), bytes.size());
    fld::SetHandle(d, layout::data::kCtrlHandle, block);
    fld::SetHandle(d, layout::data::kCtrlLocked, block);
    // The cast loses nothing for StorePoints, which cuts its list to 3,276 records, or 32,760
    // bytes. The block is left locked, with both handle fields naming it.
    fld::SetU16(d, layout::data::kCtrlSize, static_cast<std::uint16_t>(bytes.size()));
}

std::span<const std::uint8_t> StoredBlock(ScoreData data) {
    const auto d = data.Bytes();
    if (d.size() < layout::data::kSize) return {};
    const MemBlock block = fld::Handle(d, layout::data::kCtrlHandle);
    if (!block) return {};
    const auto bytes = block.Bytes();
    const std::size_t size = fld::U16(d, layout::data::kCtrlSize);
    // A size word beyond the block is as bad as a size that is no whole number of records.
    if (size > bytes.size()) return std::span<const std::uint8_t>(bytes.data(), 1);
    return bytes.first(size);
}

}  // namespace

// Finds a position by linear interpolation between two anchors, rounded to the nearest unit by
// adding half the width. With offset 0 at x 100 and offset 96 at x 200 in one measure, x 150 gives
// (96 * 50 + 50) / 100 = 48. Anchors that do not advance in time, or that share an x, have no
// slope to use, and the position of the one before is returned.
std::pair<int, std::uint32_t> TempoPosFromX(const TempoAnchor& before, const TempoAnchor& after, std::uint32_t length,
                                            int x) {
    const std::pair<int, std::uint32_t> unchanged{before.measure, before.offset};
    const bool later = after.measure > before.measure || (after.measure == before.measure && after.offset > before.offset);
    if (!later || before.x == after.x) return unchanged;
    const std::int64_t width = after.x - before.x;
    const std::int64_t half = width / 2;
    // A point left of the anchor before counts as at it.
    const std::int64_t into = std::max(x - before.x, 0);
    if (after.measure == before.measure) {
        const std::int64_t offset = before.offset + ((after.offset - before.offset) * into + half) / width;
        return {before.measure, static_cast<std::uint32_t>(offset)};
    }
    if (length == 0) return unchanged;
    const std::int64_t span = after.start + after.offset - before.start - before.offset;
    const std::int64_t t = before.offset + (half + span * into) / width;
    // Across a barline the time is counted from the start of the earlier measure and then split by
    // its length. With length 384, offset 288 at x 100 and the next barline at x 200, x 150 gives
    // 288 + 48 = 336, still in the first measure, while x 200 gives 384 and so offset 0 of the
    // next.
    return {before.measure + static_cast<int>(t / length), static_cast<std::uint32_t>(t % length)};
}

TempoBuffer::TempoBuffer() {
    m_dwFlag = 1;
    m_curve.SetRanges(0, 0, kValueMinimum, kValueMaximum);
    m_curve.m_nDefault = m_nDefault;
}

void TempoBuffer::SetScore(CEMFScore* score, int derive) {
    m_pScore = score;
    // The projected staff belongs to the former score and must not be written back into the new
    // one.
    ReleaseStaff();
    SetData(score ? score->GetData() : ScoreData{}, derive);
}

void TempoBuffer::SetData(ScoreData data, int derive) {
    m_data = data;
    m_points.clear();
    const auto d = data.Bytes();
    // Only the magnitude of the stored tempo counts, and 0 falls back to kDefaultValue. When the
    // data is too small to read, the former default stays unless it is 0.
    if (d.size() >= layout::data::kSize) m_nDefault = std::abs(fld::I16(d, layout::data::kTempo));
    if (m_nDefault == 0) m_nDefault = kDefaultValue;
    Load(derive);
}

void TempoBuffer::Load(int derive) {
    m_points.clear();
    if (!m_data) return;
    if (const auto stored = ReadStoredTempoPoints(StoredBlock(m_data))) {
        // InsertPoint sorts as it goes, so stored records may come in any order; of two at one
        // position the later record wins.
        for (const GrCtTempoPoint& point : *stored) InsertPoint(point);
    }
    if (derive != 1) return;
    // Every staff of the score in order, on the scratch row, which is put back.
    SavedCursor saved{};
    // A failed seek below leaves its own loop with a break and never the function, so the cursor
    // is still restored at the end.
    EmfSaveCursor(m_data, kScratchRow, saved);
    EmfResetCursor(m_data, kScratchRow);
    for (int part = 0; part < EmfPartCount(m_data, kScratchRow); ++part) {
        if (!EmfSeekPart(m_data, kScratchRow, part)) break;
        for (int page = 0; page < EmfPageCount(m_data, kScratchRow); ++page) {
            if (!EmfSeekPage(m_data, kScratchRow, page)) break;
            for (int system = 0; system < EmfSystemCount(m_data, kScratchRow); ++system) {
                if (!EmfSeekSystem(m_data, kScratchRow, system)) break;
                for (int staff = 0; staff < EmfStaffCount(m_data, kScratchRow); ++staff) {
                    if (!EmfSeekStaff(m_data, kScratchRow, staff)) break;
                    // The staff's part serves as the voice. The flags have room for four bits of
                    // it, so parts 1 and 17 share a voice.
                    DeriveStaff(ReadTempoStaff(m_data, kScratchRow), EmfPartOfStaff(m_data, kScratchRow), -1, -1);
                }
            }
        }
    }
    EmfRestoreCursor(m_data, kScratchRow, saved);
}

void TempoBuffer::FreePoints() { m_points.clear(); }

// Reloads without deriving, which drops derived points and changes not yet stored. An empty handle
// means the data already held.
void TempoBuffer::ResetToStored(ScoreData data) { SetData(data ? data : m_data, 0); }

// Asks the attached score each time, so that points go to the data it holds now rather than to the
// handle remembered by SetData.
ScoreData TempoBuffer::CurrentData() const { return m_pScore ? m_pScore->GetData() : m_data; }

void TempoBuffer::StorePoints() {
    const ScoreData data = CurrentData();
    if (!data) return;
    std::vector<GrCtTempoPoint> users;
    for (const GrCtTempoPoint& point : m_points) {
        if (TempoPointKind(point) == kTempoUserPoint) users.push_back(point);
    }
    if (users.size() > kMaxStoredTempoPoints) {
        // The list is in musical order, so the cut drops the latest points. It shortens this copy
        // and not m_points, and the warning appears once per buffer.
        users.resize(kMaxStoredTempoPoints);
        if (!m_bWarnedOverflow) {
            m_bWarnedOverflow = true;
            ShowWarningMessage(kTooManyPointsText);
        }
    }
    for (GrCtTempoPoint& point : users) point.bFlags = static_cast<std::uint8_t>(point.bFlags & ~kPointEdited);
    WriteStoredBlock(data, StoredTempoBytes(users));
}

void TempoBuffer::Rebuild() { StorePoints(); }

void TempoBuffer::CopyFrom(const CGrCtTempoBuffer& other) {
    CGrCtTempoBuffer::CopyFrom(other);
    const auto* buffer = dynamic_cast<const TempoBuffer*>(&other);
    // A source of another type hands over only what the base class copies, and copying from itself
    // ends here too.
    if (!buffer || buffer == this) return;
    m_nDefault = buffer->m_nDefault;
    m_nCurrent = buffer->m_nCurrent;
    if (buffer->m_bHasStaff) {
        SetStaff(buffer->m_staff, {buffer->m_nFirstBarLn, buffer->m_nLastBarLn, false});
    } else {
        ReleaseStaff();
    }
    m_points = buffer->m_points;
}

std::string TempoBuffer::TraceText() const {
    char line[160];
    std::string text = "CGrCtTempoBuffer:\n";
    std::snprintf(line, sizeof line, "  m_nFirstBarLn = %d    m_nLastBarLn = %d\n", m_nFirstBarLn, m_nLastBarLn);
    text += line;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const GrCtTempoPoint& p = m_points[i];
        // The cast makes the offset match %lu on platforms where uint32_t is not unsigned long.
        std::snprintf(line, sizeof line, "[%d] nMeasure=%d  dX=%lu  nValue=%d  bFlags=%d\n", static_cast<int>(i),
                      p.nMeasure, static_cast<unsigned long>(p.dX), p.nValue, p.bFlags);
        text += line;
    }
    return text;
}

// Keeps the rule the searches rely on: m_points is sorted by position and holds one point per
// position. A new point replaces whatever stands at its place, of either origin, so the order of
// insertions matters.
void TempoBuffer::InsertPoint(const GrCtTempoPoint& point) {
    const auto at = std::lower_bound(m_points.begin(), m_points.end(), point, TempoPointBefore);
    if (at != m_points.end() && SameTempoPosition(*at, point)) {
        *at = point;
        return;
    }
    m_points.insert(at, point);
}

void TempoBuffer::AddPoint(int measure, std::uint32_t offset, int value) {
    InsertPoint({static_cast<std::int16_t>(measure), offset, static_cast<std::int16_t>(value), kTempoUserPoint});
}

std::size_t TempoBuffer::FirstAtOrAfter(int measure) const {
    const auto at = std::lower_bound(m_points.begin(), m_points.end(), measure,
                                     [](const GrCtTempoPoint& p, int m) { return p.nMeasure < m; });
    return static_cast<std::size_t>(at - m_points.begin());
}

// A point exactly at the position already counts. The early break depends on the sorted list, and
// before the first point the default is in force.
int TempoBuffer::ValueAtPos(int measure, std::uint32_t offset) const {
    int value = m_nDefault;
    for (const GrCtTempoPoint& point : m_points) {
        if (point.nMeasure > measure || (point.nMeasure == measure && point.dX > offset)) break;
        value = point.nValue;
    }
    return value;
}

// Draws each point, derived ones included, towards the middle between the smallest and largest
// value. With 60 and 120 and a fraction of 0.5 the middle is 90 and 60 becomes 75. Fractions
// outside the open interval 0 to 1, an empty list and a list of equal values change nothing. The
// result is not stored here.
bool TempoBuffer::Normalize(double fraction) {
    if (!(fraction > 0 && fraction < 1) || m_points.empty()) return false;
    int smallest = kValueMaximum;
    int largest = kValueMinimum;
    for (const GrCtTempoPoint& point : m_points) {
        smallest = std::min<int>(smallest, point.nValue);
        largest = std::max<int>(largest, point.nValue);
    }
    if (smallest >= largest) return false;
    const int middle = (smallest + largest) / 2;
    bool changed = false;
    for (GrCtTempoPoint& point : m_points) {
        const int pulled = point.nValue + static_cast<int>(fraction * (middle - point.nValue) + 0.5);
        const auto value = static_cast<std::int16_t>(std::clamp(pulled, kValueMinimum, kValueMaximum));
        changed = changed || value != point.nValue;
        point.nValue = value;
    }
    return changed;
}

// Hands out points one call at a time, the caller keeping `cursor` between calls. The first call
// gives a value for offset 0, and each later one the next matching point, until 0 says there are
// no more. The end measure is exclusive, and a negative one does not mean open-ended here as it
// does in InRange.
int TempoBuffer::NextPoint(int voice, int fromMeasure, int toMeasure, int& cursor, std::uint32_t& offset, int& value,
                           bool first) {
    if (m_points.empty()) return 0;
    if (first) {
        const GrCtTempoPoint& front = m_points.front();
        // When the range starts at measure 1 ahead of the first point, the default is given and
        // the cursor is left alone, so that point still comes later. Otherwise the first point
        // itself is used up, which is what cursor 0 records.
        if (fromMeasure == 1 && (front.nMeasure > 1 || (front.nMeasure == 1 && front.dX > 0))) {
            value = m_nDefault;
        } else {
            value = front.nValue;
            cursor = 0;
        }
        offset = 0;
        return 1;
    }
    // One before the first point in range, because the loop starts at cursor + 1.
    if (cursor < 0) cursor = static_cast<int>(FirstAtOrAfter(fromMeasure)) - 1;
    for (std::size_t i = static_cast<std::size_t>(cursor + 1); i < m_points.size(); ++i) {
        const GrCtTempoPoint& point = m_points[i];
        if (point.nMeasure >= toMeasure) break;
        if (point.nMeasure < fromMeasure) continue;
        // User points hold for every voice, derived ones only for the voice in their flags.
        if (TempoPointKind(point) != kTempoUserPoint && TempoPointVoice(point) != (voice & 0x0F)) continue;
        cursor = static_cast<int>(i);
        offset = point.dX;
        value = point.nValue;
        return 1;
    }
    return 0;
}

void TempoBuffer::RenumberMeasures(ScoreData data, std::span<const MeasureRenumber> changes) {
    // The version the renumbering wrote is the one whose points move.
    if (data && data != CurrentData()) SetData(data, 0);
    // Every barline's old number maps to its new one at once, so that a
    // measure moving onto a number another one leaves never moves twice.
    std::unordered_map<int, int> moves;
    for (const MeasureRenumber& change : changes) {
        if (change.oldNumber == change.newNumber || change.oldNumber == 0 || change.newNumber == 0) continue;
        // Signs are dropped before matching, and emplace keeps the first change given for an old
        // number.
        moves.emplace(std::abs(change.oldNumber), std::abs(change.newNumber));
    }
    struct Moved {
        GrCtTempoPoint point;
        bool moved = false;
    };
    std::vector<Moved> points;
    bool anyMoved = false;
    for (GrCtTempoPoint point : m_points) {
        const auto found = moves.find(point.nMeasure);
        const bool moved = found != moves.end();
        if (moved) point.nMeasure = static_cast<std::int16_t>(found->second);
        anyMoved = anyMoved || moved;
        points.push_back({point, moved});
    }
    if (!anyMoved) return;
    std::stable_sort(points.begin(), points.end(),
                     [](const Moved& a, const Moved& b) { return TempoPointBefore(a.point, b.point); });
    // A point that moved onto the place of one that stayed takes it.
    m_points.clear();
    bool lastMoved = false;
    for (const Moved& entry : points) {
        if (!m_points.empty() && SameTempoPosition(m_points.back(), entry.point)) {
            // A moved point replaces what is already there, and one that stayed does not displace
            // a moved one. If measure 2 becomes 3 while a point stays in 3 at the same offset, the
            // point from 2 remains.
            if (entry.moved || !lastMoved) {
                m_points.back() = entry.point;
                lastMoved = entry.moved;
            }
            continue;
        }
        m_points.push_back(entry.point);
        lastMoved = entry.moved;
    }
    StorePoints();
}

void TempoBuffer::RederiveStaff(ScoreData data, int row, int voice, int fromMeasure, int toMeasure) {
    if (!data) return;
    const TempoStaff staff = ReadTempoStaff(data, row);
    if (staff.items.empty()) return;
    const TempoBarRange range = StaffBarRange(staff);
    // Spans may reach over the range: the whole staff is derived again.
    if (range.hasSpans && range.first >= 0) {
        fromMeasure = range.first;
        toMeasure = range.last;
    }
    const int ownVoice = voice & 0x0F;
    // The voice's earlier derived points go first; otherwise a mark that was moved or deleted
    // would leave its point behind. User points and other voices stay.
    std::erase_if(m_points, [&](const GrCtTempoPoint& p) {
        return TempoPointKind(p) != kTempoUserPoint && TempoPointVoice(p) == ownVoice &&
               InRange(p.nMeasure, fromMeasure, toMeasure);
    });
    DeriveStaff(staff, voice, fromMeasure, toMeasure);
}

void TempoBuffer::DeriveStaff(const TempoStaff& staff, int voice, int fromMeasure, int toMeasure) {
    const StaffWalk walk = WalkStaff(staff, -1, -1);
    // Lengths gather over all staves derived so far. A staff that yields 0 for a measure does not
    // wipe out a length found earlier.
    for (const auto& [measure, length] : walk.lengths) {
        if (length != 0 || m_measureLengths.find(measure) == m_measureLengths.end()) m_measureLengths[measure] = length;
    }
    // Local to this call, so a span is paired only when both ends stand on this staff and inside
    // the range; an end without its start is ignored.
    std::unordered_map<std::uint16_t, SpanStart> openSpans;
    for (std::size_t i = 0; i < staff.items.size(); ++i) {
        const TempoStaffItem& item = staff.items[i];
        if (IsTempoAnchor(item.kind) || !InRange(walk.items[i].measure, fromMeasure, toMeasure)) continue;
        // The inner max keeps the upper bound from falling below 0, which std::clamp does not
        // allow.
        const int x = std::clamp(item.left, 0, std::max(staff.width, 0));
        const auto [measure, offset] = PositionOf(walk, walk.items[i].anchorBefore, x);
        switch (item.kind) {
            case TempoStaffKind::TempoText:
            case TempoStaffKind::TempoMark: {
                const int value = item.kind == TempoStaffKind::TempoText
                                      ? std::clamp(item.value, kTempoTextMinimum, kTempoTextMaximum)
                                      : item.value;
                InsertPoint({static_cast<std::int16_t>(measure), offset, static_cast<std::int16_t>(value),
                             TempoFlags(kTempoMarkPoint, voice)});
                break;
            }
            case TempoStaffKind::RitardandoStart:
            case TempoStaffKind::AccelerandoStart: openSpans[item.id] = {measure, offset, item}; break;
            case TempoStaffKind::RitardandoEnd:
            case TempoStaffKind::AccelerandoEnd: {
                const auto start = openSpans.find(item.id);
                if (start == openSpans.end()) break;
                // Fills a gap only: a measure that already has an entry keeps it.
                m_measureLengths.emplace(measure, offset);
                AddRamp(voice, start->second.measure, start->second.offset, start->second.record, measure, offset,
                        item);
                break;
            }
            default: break;
        }
    }
}

std::uint32_t TempoBuffer::MeasureLength(int measure) const { return LengthOf(m_measureLengths, measure); }

// Lays ten points over a span, with values running evenly from the start's to the end's percentage
// of the tempo in force where the span begins. From 100, with 100 and 145 percent, they are 100,
// 105 and so on to 145. A span whose end is not after its start adds nothing.
void TempoBuffer::AddRamp(int voice, int startMeasure, std::uint32_t startOffset, const TempoStaffItem& start,
                          int endMeasure, std::uint32_t endOffset, const TempoStaffItem& end) {
    const int inForce = ValueAtPos(startMeasure, startOffset);
    int startValue = inForce;
    int endValue = inForce;
    if (IsSpanStart(start.kind)) {
        startValue = std::max(inForce * start.value / 100, kValueMinimum);
        endValue = std::min(inForce * end.value / 100, kValueMaximum);
    }
    std::int64_t length = 0;
    if (endMeasure == startMeasure) {
        length = static_cast<std::int64_t>(endOffset) - startOffset;
    } else if (endMeasure > startMeasure) {
        // The rest of the first measure, the whole measures between and the part of the last. From
        // offset 96 of measure 2 to offset 0 of measure 4, with measures of 384, it is 288 + 0 +
        // 384 = 672 and the step is 67.
        length = static_cast<std::int64_t>(MeasureLength(startMeasure)) - startOffset + endOffset;
        for (int m = startMeasure + 1; m < endMeasure; ++m) length += MeasureLength(m);
    }
    if (length <= 0) return;
    const auto step = static_cast<std::uint32_t>(length / 10);
    int measure = startMeasure;
    std::uint32_t offset = startOffset;
    for (int i = 0; i < 10; ++i) {
        const int value = startValue + static_cast<int>(i * (endValue - startValue) / 9.0 + 0.5);
        InsertPoint({static_cast<std::int16_t>(measure), offset, static_cast<std::int16_t>(value),
                     TempoFlags(kTempoRampPoint, voice)});
        offset += step;
        // Carries an offset past the barline into the next measure: 364 + 67 = 431 in a measure of
        // 384 becomes 47 in the following one. The walk never goes beyond the end measure.
        while (measure < endMeasure && MeasureLength(measure) != 0 && offset >= MeasureLength(measure)) {
            offset -= MeasureLength(measure);
            ++measure;
        }
    }
    // The tenth ramp point lies nine steps in, so this one closes the span at its end and brings
    // back the tempo from before it.
    InsertPoint({static_cast<std::int16_t>(endMeasure), endOffset, static_cast<std::int16_t>(inForce),
                 TempoFlags(kTempoMarkPoint, voice)});
}

void TempoBuffer::SetStaff(const TempoStaff& staff, TempoBarRange range) {
    m_staff = staff;
    m_bHasStaff = true;
    m_nStaffPos = -1;
    if (range.first < 0) range.first = 1;
    if (range.last < 0) range.last = range.first + 1;
    m_nFirstBarLn = range.first;
    m_nLastBarLn = range.last;
    m_curve.RemoveAll();
    m_curve.SetRanges(0, staff.width, kValueMinimum, kValueMaximum);
    int inForce = m_nDefault;
    for (const GrCtTempoPoint& point : m_points) {
        // The last point before the first barline sets the tempo that holds at the staff's left
        // edge, and it becomes the curve's default.
        if (point.nMeasure >= m_nFirstBarLn) break;
        inForce = point.nValue;
    }
    m_curve.m_nDefault = inForce;
    ProjectPoints(staff);
    m_curve.m_bModified = false;
}

void TempoBuffer::ProjectPoints(const TempoStaff& staff) {
    const StaffWalk walk = WalkStaff(staff, m_nFirstBarLn, m_nLastBarLn);
    if (walk.anchors.empty()) return;
    for (std::size_t i = FirstAtOrAfter(m_nFirstBarLn); i < m_points.size(); ++i) {
        const GrCtTempoPoint& point = m_points[i];
        if (point.nMeasure >= m_nLastBarLn) break;
        const auto start = walk.starts.find(point.nMeasure);
        // A measure number the walk never met has no start time, so its points cannot be placed
        // and are not shown.
        if (start == walk.starts.end()) continue;
        const std::int64_t time = start->second + point.dX;
        // The anchors on either side of the point's time.
        std::size_t next = 0;
        while (next < walk.anchors.size() && walk.anchors[next].start + walk.anchors[next].offset < time) ++next;
        int x = 0;
        if (next == walk.anchors.size()) {
            x = walk.anchors.back().x;
        } else if (next == 0) {
            x = walk.anchors.front().x;
        } else {
            const TempoAnchor& a = walk.anchors[next - 1];
            const TempoAnchor& b = walk.anchors[next];
            const std::int64_t ta = a.start + a.offset;
            const std::int64_t tb = b.start + b.offset;
            // Proportional between the two anchors: time 24 between 0 at x 100 and 96 at x 200
            // gives 100 + 24 * 100 / 96 = 125.
            x = tb == ta ? a.x : static_cast<int>(a.x + (time - ta) * (b.x - a.x) / (tb - ta));
        }
        if (x < 0 || x > staff.width) continue;
        // The x is a whole number, so points close in time can land on one x; Put then keeps the
        // later one's value.
        m_curve.Put(x, point.nValue, point.bFlags);
    }
}

void TempoBuffer::SetStaffAt(std::uint32_t packed) {
    const ScoreData data = CurrentData();
    // Asking again for the staff already shown changes nothing; projecting it anew would discard
    // edits in the curve.
    if (!data || (m_bHasStaff && m_nStaffPos == packed)) return;
    TempoStaff staff;
    TempoBarRange range;
    if (!ReadTempoStaffAt(data, packed, staff, range)) return;
    SetStaff(staff, range);
    // Set after SetStaff, which resets it to -1.
    m_nStaffPos = packed;
}

void TempoBuffer::ReleaseStaff() {
    m_curve.RemoveAll();
    m_staff = {};
    m_bHasStaff = false;
    m_nStaffPos = -1;
    m_nFirstBarLn = -1;
    m_nLastBarLn = -1;
    // One below the value range, so it cannot be taken for a tempo within it.
    m_nCurrent = kValueMinimum - 1;
}

void TempoBuffer::WriteBack(const CGrCtCurve& curve) {
    if (!m_bHasStaff) return;
    m_curve.CopyFrom(curve);
    // The whole range is emptied, derived points included, and only the curve's user points are
    // put back below. Derived ones return with the next derivation.
    std::erase_if(m_points, [this](const GrCtTempoPoint& p) { return InRange(p.nMeasure, m_nFirstBarLn, m_nLastBarLn); });
    const StaffWalk walk = WalkStaff(m_staff, m_nFirstBarLn, m_nLastBarLn);
    if (!walk.anchors.empty()) {
        for (int i = 0; i < m_curve.Count(); ++i) {
            const GrCtPoint& point = *m_curve.PointAt(i);
            if ((point.m_bFlags & kPointKindMask) != 0) continue;
            const int x = static_cast<int>(std::lround(point.m_dX));
            // Left of the first anchor or right of the last there is no time to assign, so such a
            // point is dropped.
            if (x < walk.anchors.front().x || x > walk.anchors.back().x) continue;
            int before = 0;
            while (before + 1 < static_cast<int>(walk.anchors.size()) &&
                   walk.anchors[static_cast<std::size_t>(before + 1)].x <= x) {
                ++before;
            }
            const auto [measure, offset] = PositionOf(walk, before, x);
            InsertPoint({static_cast<std::int16_t>(measure), offset, static_cast<std::int16_t>(point.m_nValue),
                         static_cast<std::uint8_t>(point.m_bFlags & ~kPointEdited)});
        }
    }
    StorePoints();
    // Forgetting the staff also clears its position, so the next SetStaffAt reads and projects it
    // afresh.
    ReleaseStaff();
}

}  // namespace lyr
