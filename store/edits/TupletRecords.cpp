/*
 * Groups stems into tuplets, dissolves them, and gathers the records that belong to one group. A
 * tuplet is a leading record behind its first stem and a member record behind each later stem,
 * tied together by an id. Making one checks the rectangle against existing tuplets, inserts a
 * record per chosen stem, and then writes the final count into all of them. Removal finds the
 * leading record by its box and collects the rest by id. Both undo paths delete from the back, so
 * the offsets still waiting stay valid.
 */
#include "store/edits/TupletRecords.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/core/MemBlock.h"
#include "store/blocks/BlockFields.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/BeamRecords.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/StoreHooks.h"

namespace lyr {

using namespace layout;

namespace {

constexpr int kMaxRemovedMembers = 128;
// The member offsets are gathered in a movable block: two bytes an offset.
constexpr std::size_t kMemberBlockSize = 40;
constexpr std::size_t kMemberBlockGrowth = 20;

bool Touches(const CShortRect& box, const CShortRect& rect) { return RectsTouch16(&box, &rect) != 0; }

// What the check saw of one existing tuplet.
struct SeenTuplet {
    int id = 0;
    bool inside = false;
    bool outside = false;
    bool interleaved = false;
};

// The id of a tuplet record and whether its stem is the tuplet's last.
struct TupletMark {
    int id;
    bool last;
};

// Member numbers count from 0, so in a tuplet of three the record numbered 2 is the last. A
// leading record is the last only when it stands alone.
TupletMark MarkOf(const EditStaff& s, int offset) {
    if (s.TypeAt(offset) == kTypeTupl) {
        return {s.Field(offset, rec::tupl::kTupletId), s.Field(offset, rec::tupl::kMemberCount) <= 1};
    }
    const int count = s.Field(offset, rec::tupMember::kMemberCount);
    return {s.Field(offset, rec::tupMember::kTupletId), s.Field(offset, rec::tupMember::kMemberNumber) >= count - 1};
}

// False when some tuplet has stems inside and outside the rectangle and is
// interleaved with the inside stems: the new tuplet would cut it.
bool CutsNoTuplet(const EditStaff& s, const CShortRect& rect) {
    std::vector<SeenTuplet> seen;
    auto find = [&](int id) -> SeenTuplet* {
        for (SeenTuplet& t : seen) {
            if (t.id == id) return &t;
        }
        return nullptr;
    };
    std::vector<TupletMark> behindStem;  // tuplet records behind the current stem
    bool onStem = false;
    bool stemInside = false;
    bool insidePassed = false;
    bool grace = false;
    // Take an existing triplet on stems A, B and C. A rectangle over B and C is refused, since B
    // is inside, is not the last, and A is outside. A rectangle over C alone passes, because
    // leaving the last member does not mark the tuplet as interleaved.
    for (int at = 0; at >= 0; at = s.view.NextRecord(at)) {
        const int type = s.TypeAt(at);
        if (type == kTypeVrte) grace = false;
        if (type == kTypeGrcn) grace = true;
        // The end of the stream counts as a boundary too, so that the last stem is settled before
        // the loop ends.
        if (type == kTypeStem || type == kTypeSend) {
            // Leaving an inside stem that is not the last of its tuplet.
            if (onStem && stemInside) {
                insidePassed = true;
                for (const TupletMark& mark : behindStem) {
                    // The lookup cannot come back empty: a mark is added to the list only after
                    // its id has been entered in seen.
                    if (!mark.last) find(mark.id)->interleaved = true;
                }
            }
            if (type == kTypeSend) break;
            onStem = true;
            // Grace stems never count as inside, in step with the insertion loop, which passes
            // them over.
            stemInside = !grace && Touches(s.BoxAt(at), rect);
            behindStem.clear();
            continue;
        }
        if ((type != kTypeTupl && type != kTypeTupMember) || !onStem) continue;
        const TupletMark mark = MarkOf(s, at);
        SeenTuplet* tuplet = find(mark.id);
        if (!tuplet) {
            // A tuplet first met after an inside stem has been left starts out as interleaved.
            seen.push_back({mark.id, false, false, insidePassed});
            tuplet = &seen.back();
        }
        (stemInside ? tuplet->inside : tuplet->outside) = true;
        behindStem.push_back(mark);
    }
    return std::none_of(seen.begin(), seen.end(),
                        [](const SeenTuplet& t) { return t.inside && t.outside && t.interleaved; });
}

// The offsets of the records made so far, in a block that grows as they come.
class MemberOffsets {
public:
    MemberOffsets() : m_block(MemBlock::Alloc(kMemberBlockSize)) {}
    ~MemberOffsets() { m_block.Free(); }
    // The destructor frees the block, so a copy would free it a second time.
    MemberOffsets(const MemberOffsets&) = delete;
    MemberOffsets& operator=(const MemberOffsets&) = delete;

    explicit operator bool() const { return static_cast<bool>(m_block); }
    int Count() const { return m_nCount; }
    int At(int i) const { return fld::U16(m_block.Bytes(), 2 * static_cast<std::size_t>(i)); }
    bool Add(int offset) {
        const std::size_t at = 2 * static_cast<std::size_t>(m_nCount);
        // The first 40 bytes hold 20 offsets; the 21st needs bytes 40 and 41 and grows the block
        // to 60.
        if (at + 2 > m_block.Size() && !m_block.Resize(m_block.Size() + kMemberBlockGrowth)) return false;
        fld::SetU16(m_block.Bytes(), at, static_cast<std::uint16_t>(offset));
        ++m_nCount;
        return true;
    }

private:
    MemBlock m_block;
    int m_nCount = 0;
};

int TypeOfMember(int index) { return index == 0 ? kTypeTupl : kTypeTupMember; }

// Takes the records made so far out again, the last first.
void RollBack(ScoreData data, const MemberOffsets& members) {
    for (int i = members.Count() - 1; i >= 0; --i) {
        const int record = members.At(i);
        // The stem is found by stepping back one stem record, which relies on each new record
        // standing directly behind its stem.
        EmfRemoveBeamOrTuplet(data, kEditRow, record - TypeSize(kTypeStem), record, TypeOfMember(i));
    }
}

}  // namespace

// The first number is the notes played, the second the notes whose time they take: a triplet is
// three in the time of two. A value outside the enumeration also gives 3 to 2.
TupletRatio TupletToolRatio(TupletTool tool) {
    switch (tool) {
        case TupletTool::kDuplet: return {2, 3};
        case TupletTool::kTriplet: return {3, 2};
        case TupletTool::kQuadruplet: return {4, 3};
        case TupletTool::kQuintuplet: return {5, 4};
        case TupletTool::kSextuplet: return {6, 4};
        case TupletTool::kSeptuplet: return {7, 4};
    }
    return {3, 2};
}

int EmfMakeTupletInRect(ScoreData data, const CShortRect& pageRect, int tuplet, int normal) {
    EditStaff s = OpenEditStaff(data, 0);
    if (!s) return kEditFailed;
    CShortRect rect = pageRect;
    const CShortRect staffRect = s.Rect();
    // Record boxes are relative to the staff, so the page rectangle is brought to the same origin
    // before it is compared or stored.
    rect.Offset(-staffRect.left, -staffRect.top);
    rect.Normalize();
    if (!CutsNoTuplet(s, rect)) return kEditFailed;

    MemberOffsets members;
    if (!members) return kEditFailed;
    const int numbers = TupletNumbers(tuplet, normal);
    int id = 0;
    bool eligible = false;  // in a chord that has no member yet
    for (int at = 0; at >= 0; at = s.view.NextRecord(at)) {
        const int type = s.TypeAt(at);
        if (type == kTypeVrte) eligible = true;
        if (type == kTypeGrcn) eligible = false;
        // A barline ends the search only once a stem has been taken, so a rectangle across several
        // measures groups stems of the first one touched.
        if (type == kTypeBarl && members.Count() > 0) break;
        if (type != kTypeStem || !eligible || !Touches(s.BoxAt(at), rect)) continue;
        const int index = members.Count();
        // The id is drawn at the first matching stem, so a rectangle that touches none uses up no
        // id.
        if (index == 0) id = EmfNextId();
        // The count is passed as 0 because it is not known until the walk ends. Insertions happen
        // behind the stems already handled, so earlier member offsets stay correct.
        const int record = EmfAddBeamOrTuplet(data, kEditRow, at, TypeOfMember(index), id, 0, index, numbers);
        if (record == kEditFailed || !members.Add(record)) {
            // This record is in the stream but not in the list, so the rollback would miss it.
            if (record != kEditFailed) EmfRemoveBeamOrTuplet(data, kEditRow, at, record, TypeOfMember(index));
            RollBack(data, members);
            return kEditFailed;
        }
        // One stem per chord: in a chord with two stems in the rectangle, only the first in stream
        // order joins.
        eligible = false;
        // The insertion may have moved or grown the block, so the view is opened again before the
        // walk goes on from the same stem.
        s = OpenEditStaff(data, 0);
    }
    const int count = members.Count();
    if (count == 0) return kEditFailed;

    const int first = members.At(0);
    // The rectangle becomes the box of the leading record, which is the area the removal by point
    // tests later.
    WriteRect16(s.Record(first), rec::hdr::kBoxOffset, rect);
    for (int i = 0; i < count; ++i) {
        EmfSetBeamOrTupletFields(s.block, members.At(i), TypeOfMember(i), id, count, i, numbers);
    }
    ScoreMidiCalls().RenderStaffFrom(data, 0, first);
    return first;
}

int EmfRemoveTupletAtPoint(ScoreData data, std::int32_t point) {
    const EditStaff s = OpenEditStaff(data, 0);
    if (!s) return kEditFailed;
    const CShortRect staffRect = s.Rect();
    const auto x = static_cast<std::int16_t>(PointX(point) - staffRect.left);
    const auto y = static_cast<std::int16_t>(PointY(point) - staffRect.top);
    int stem = -1;
    int id = -1;
    for (int at = 0; at >= 0; at = s.view.NextRecord(at)) {
        const int type = s.TypeAt(at);
        // A tuplet record follows its stem, so the last stem seen is the one it belongs to and the
        // place collecting starts from.
        if (type == kTypeStem) stem = at;
        if (type != kTypeTupl || stem < 0) continue;
        const CShortRect box = s.BoxAt(at);
        if (PtInRect16(&box, x, y)) {
            id = s.Field(at, rec::tupl::kTupletId);
            break;
        }
    }
    if (id < 0) return kEditFailed;

    std::array<StemRecordPair, kMaxRemovedMembers> pairs{};
    const int count = EmfCollectTupletMembers(s.block, stem, kTypeTupl, id, pairs);
    for (int i = count - 1; i >= 0; --i) {
        const StemRecordPair pair = pairs[static_cast<std::size_t>(i)];
        // The collection puts the leading record first, so index 0 alone has the leading type.
        EmfRemoveBeamOrTuplet(data, kEditRow, pair.stem, pair.record, i == 0 ? kTypeTupl : kTypeTupMember);
    }
    ScoreMidiCalls().RenderStaffFrom(data, 0, stem);
    return stem;
}

// The start should be the stem in front of the leading record; started behind it, the first pair
// would carry -1 as its stem.
int EmfCollectTupletMembers(std::span<const std::uint8_t> staffBlock, int start, int type, int id,
                            std::span<StemRecordPair> pairs) {
    const StaffStreamView view(staffBlock);
    if (!view || (type != kTypeBeam && type != kTypeTupl)) return 0;
    int wanted = type;
    int stem = -1;
    int count = 0;
    for (int at = start; at >= 0 && count < static_cast<int>(pairs.size()); at = view.NextRecord(at)) {
        const int here = view.TypeAt(at);
        if (here == kTypeStem) stem = at;
        if (here == kTypeBarl && count > 0) break;
        if (here != wanted || EmfBeamOrTupletId(staffBlock, at, here) != id) continue;
        pairs[static_cast<std::size_t>(count++)] = {stem, at};
        // Relies on each member type being numbered one above its leading type. From here on only
        // members match, so another leading record with the same id is not collected.
        wanted = type + 1;
    }
    return count;
}

}  // namespace lyr
