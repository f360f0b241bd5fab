#include "model/elements/RecordAccess.h"

#include <algorithm>

#include "store/blocks/BlockLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr std::size_t kFirstMark = 21;
constexpr std::size_t kMarkCount = 5;
constexpr RecordField kTieMark = rec::stem::kTieMark;

CShortRect Narrow(int left, int top, int right, int bottom) {
    CShortRect box{};
    box.Set(left, top, right, bottom);
    return box;
}

}  // namespace

void SetRecordSelected(RecordSpan r, bool selected) {
    const int flags = GetField(r, rec::hdr::kFlags);
    SetField(r, rec::hdr::kFlags, selected ? flags | rec::hdr::kRecordSelected : flags & ~rec::hdr::kRecordSelected);
}

void SetRecordFlagLowBits(RecordSpan r, int bits) {
    SetField(r, rec::hdr::kFlags, (GetField(r, rec::hdr::kFlags) & ~3) | (bits & 3));
}

RecordSpan RecordBoxBytes(RecordSpan r) {
    if (!RecordHasBox(r) || r.size() < rec::hdr::kBoxOffset + kRect16Bytes) return {};
    return r.subspan(rec::hdr::kBoxOffset, kRect16Bytes);
}

bool RecordIntersectsRect(RecordBytes r, const RECT& rect) {
    if (!RecordHasBox(r)) return false;
    const CShortRect box = RecordBox(r);
    return box.left <= rect.right && rect.left <= box.right && box.top <= rect.bottom && rect.top <= box.bottom;
}

void SetRecordBox(RecordSpan r, const RECT& rect) { SetRecordBoxValues(r, rect.left, rect.top, rect.right, rect.bottom); }

void SetRecordBoxValues(RecordSpan r, int left, int top, int right, int bottom) {
    WriteRect16(r, rec::hdr::kBoxOffset, Narrow(left, top, right, bottom));
}

void SetRecordBoxAndNibble(RecordSpan r, const RECT& rect, int highNibble) {
    if (!RecordHasBox(r)) return;
    SetRecordBox(r, rect);
    SetField(r, rec::U8(19), (GetField(r, rec::U8(19)) & 0x0F) | (highNibble & 0x0F) << 4);
}

void MoveRecordBox(RecordSpan r, int dx, int dy, int value) {
    CShortRect box = RecordBox(r);
    box.Offset(-dx, -dy);
    WriteRect16(r, rec::hdr::kBoxOffset, box);
    SetField(r, rec::hdr::kAnchor, value);
}

void InitRecordPoint(RecordSpan r, int x, int y, int originX, int originY, int code) {
    SetField(r, rec::hdr::kAnchor, code);
    SetRecordBoxValues(r, x - originX, y - originY, x - originX, y - originY);
}

RecordSpan StemMarkBytes(RecordSpan r) {
    return r.size() >= kFirstMark + kMarkCount ? r.subspan(kFirstMark, kMarkCount) : RecordSpan{};
}

bool StemHasMarks(RecordBytes r) {
    if (static_cast<std::uint32_t>(GetField(r, rec::hdr::kTag)) != tag::kStem) return false;
    for (std::size_t at = kFirstMark; at < kFirstMark + kMarkCount; ++at) {
        if (GetField(r, rec::U8(static_cast<std::uint8_t>(at))) != 0) return true;
    }
    return false;
}

int StemTieKind(RecordBytes r) {
    switch (GetField(r, kTieMark)) {
        case rec::stem::kTieStarts: return 1;
        case rec::stem::kTieEnds: return 2;
        default: return 0;
    }
}

void SetRecordSide(RecordSpan r, bool side) {
    const int byte = GetField(r, rec::stem::kFlagSide);
    SetField(r, rec::stem::kFlagSide, side ? byte & 0x7F : byte | 0x80);
}

int PayloadByte(RecordBytes r, int boxless, int boxed) {
    const int at = RecordHasBox(r) ? boxed : boxless;
    return at < 0 ? 0 : GetField(r, rec::U8(static_cast<std::uint8_t>(at)));
}

int SetTupletRatio(RecordSpan staffBlock, int offset, int a, int b) {
    const StaffStreamView view(staffBlock);
    if (!view || view.TagAt(offset) != tag::kTupl) return -1;
    RecordSpan stream = staffBlock.subspan(layout::staff::kStream, static_cast<std::size_t>(view.Used()));
    RecordSpan tuplet = stream.subspan(static_cast<std::size_t>(offset));
    SetField(tuplet, rec::tupl::kTupletNumber, a);
    SetField(tuplet, rec::tupl::kNormalNumber, b);
    const int id = GetField(tuplet, rec::tupl::kTupletId);
    int changed = 0;
    for (int at = view.NextRecord(offset); at >= 0; at = view.NextRecord(at)) {
        if (view.TagAt(at) != tag::kTupMember) continue;
        const auto start = static_cast<std::size_t>(at);
        RecordSpan member =
            stream.subspan(start, std::min(static_cast<std::size_t>(view.LengthAt(at)), stream.size() - start));
        if (GetField(member, rec::tupMember::kTupletId) != id) continue;
        SetField(member, rec::tupMember::kTupletNumber, a);
        SetField(member, rec::tupMember::kNormalNumber, b);
        ++changed;
    }
    return changed;
}

}  // namespace lyr
