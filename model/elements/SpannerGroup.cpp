/*
 * Builds and changes lines that are stored as two records, a begin and an end, held as member 0
 * and member 1 of the group. Insert writes a new pair and fills it through FillBegin and FillEnd,
 * which take defaults from the document settings. MoveTo writes a second pair and carries the old
 * values over to it. PasteRecords checks stored bytes, hands them to Insert, and then writes the
 * copied values over those defaults.
 */
#include <algorithm>

#include "model/elements/ElementGroups.h"
#include "model/score/DocumentSettings.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/records/RecordLayouts.h"

namespace lyr {

namespace {

constexpr int kBeginSize = 26;
constexpr int kEndSize = 20;
constexpr int kNoVoice = -1;
constexpr int kCrescendoStyle = 1;
constexpr int kSlowingStyle = 8;

// Replaces the top byte of the tag with '^' and keeps the low 24 bits, so 0x12345678 becomes
// 0x5E345678. A begin and its end therefore agree in their low three bytes.
std::uint32_t EndTagOf(std::uint32_t tag) { return (tag & 0x00FFFFFFu) | static_cast<std::uint32_t>('^') << 24; }

// The begin's fields after an insert: style, no voice, then by tag its start
// value from the document settings and, for crescendos and ottavas, the voice.
void FillBegin(std::span<std::uint8_t> begin, std::uint32_t tag, int style, int voice) {
    const VovDocumentSettings& settings = DocumentSettings();
    SetField(begin, rec::line::kStyle, style);
    SetField(begin, rec::line::kVoice, kNoVoice);
    if (tag == tag::kCres) {
        // Crescendo start, or diminuendo start.
        SetField(begin, rec::line::kStartValue, style == kCrescendoStyle ? settings.Byte(53) : settings.Byte(56));
        SetField(begin, rec::line::kVoice, voice);
    } else if (tag == tag::kAcct) {
        SetField(begin, rec::line::kStartValue, style == kSlowingStyle ? settings.Word(94) : settings.Word(90));
    } else if (tag == tag::kRitt) {
        SetField(begin, rec::line::kStartValue, settings.Word(100));
    } else if (tag == tag::kAll8) {
        SetField(begin, rec::line::kVoice, voice);
    }
}

// Takes the begin's tag, not the one from EndTagOf, because the branches compare with begin tags.
// The width is right minus left of the inserted box.
void FillEnd(std::span<std::uint8_t> end, std::uint32_t tag, int style, int voice, int width) {
    const VovDocumentSettings& settings = DocumentSettings();
    SetField(end, rec::lineEnd::kDistance, width);
    SetField(end, rec::lineEnd::kStyle, style);
    SetField(end, rec::lineEnd::kVoice, kNoVoice);
    if (tag == tag::kCres) {
        // Crescendo end, or diminuendo end.
        SetField(end, rec::lineEnd::kEndValue, style == kCrescendoStyle ? settings.Byte(54) : settings.Byte(55));
        SetField(end, rec::lineEnd::kVoice, voice);
    } else if (tag == tag::kAcct) {
        SetField(end, rec::lineEnd::kEndValue, (style & kSlowingStyle) ? settings.Word(96) : settings.Word(92));
    } else if (tag == tag::kRitt) {
        SetField(end, rec::lineEnd::kEndValue, settings.Word(102));
    } else if (tag == tag::kAll8) {
        SetField(end, rec::lineEnd::kVoice, voice);
    }
}

}  // namespace

// Returns the begin's offset, or -1 when no line was made. With a null rect both the box and the
// voice come from the selected stems, and the voice argument is overwritten.
int CSpannerGroup::Insert(std::uint32_t tag, int style, int voice, const RECT* rect) {
    if (IsEmpty()) return -1;
    RECT box{};
    if (rect) {
        box = *rect;
    } else {
        voice = -1;
        if (GetSelectedStemsBounds(&box, &voice) == 0) return -1;
        const int height = Member(0).OffsetToStaff(box);
        // Widens the stems' box by a quarter of the height on each side: a height of 40 adds 10 on
        // the left and 10 on the right.
        if (height > 0) {
            box.left -= height / 4;
            box.right += height / 4;
        }
    }
    box = OrderedRect(box);
    // Tested after the ordering, so swapped corners are accepted. A box without height, or 4 or
    // less wide, is refused before any record is written.
    if (box.bottom <= box.top || box.right - box.left <= 4) return -1;

    CScoreElement& begin = Member(0);
    if (begin.Insert(box, tag, kBeginSize) < 0) return -1;
    FillBegin(RecordSpanOf(begin.GetData()), tag, style, voice);

    Resize(2);
    Member(1) = Member(0);
    CScoreElement& end = Member(1);
    if (end.Insert(PointRect(box.right, box.bottom), EndTagOf(tag), kEndSize) < 0) {
        // A begin without its end is no line: take it out again.
        Member(0).Delete();
        return -1;
    }
    // The new end takes up 20 bytes, so the group's handles behind it have to move along. The
    // begin's offset is read for the return only after this.
    ShiftMembers(end.Offset(), kEndSize, &end);
    LinkMembers();
    FillEnd(RecordSpanOf(end.GetData()), tag, style, voice, box.right - box.left);
    return Member(0).Offset();
}

int CSpannerGroup::MoveTo(std::uint32_t tag, const RECT& rect) {
    if (GetCount() != 2) return GetCount();
    const auto oldBegin = RecordSpanOf(GetFirstData());
    const auto oldEnd = RecordSpanOf(GetMemberData(1));
    if (oldBegin.empty() || oldEnd.empty()) return -1;
    // The values are copied out before any insert or removal, since the spans point into record
    // data that those calls change.
    const int style = GetField(oldBegin, rec::line::kStyle);
    const int id = GetField(oldBegin, rec::line::kGroupId);
    const int start = GetField(oldBegin, rec::line::kStartValue);
    const int voice = GetField(oldBegin, rec::line::kVoice);
    const int endValue = GetField(oldEnd, rec::lineEnd::kEndValue);

    // The new records go in first; the old ones go only when both are in.
    if (!InsertMember(rect, tag, kBeginSize)) return -1;
    if (!InsertMember(PointRect(rect.right, rect.bottom), EndTagOf(tag), kEndSize)) {
        RemoveMember(2);
        return -1;
    }
    // The old pair stands at 0 and 1, the new one at 2 and 3. Removing 1 before 0 keeps both
    // indexes right, and the new pair then slides down to 0 and 1.
    RemoveMember(1);
    RemoveMember(0);

    const auto begin = RecordSpanOf(GetFirstData());
    SetField(begin, rec::line::kStyle, style);
    SetField(begin, rec::line::kGroupId, id);
    SetField(begin, rec::line::kVoice, voice);
    SetField(begin, rec::line::kStartValue, start);
    const auto end = RecordSpanOf(GetMemberData(1));
    SetField(end, rec::lineEnd::kStartId, id);
    SetField(end, rec::lineEnd::kEndValue, endValue);
    SetField(end, rec::lineEnd::kDistance, rect.right - rect.left);
    SetField(end, rec::lineEnd::kStyle, style);
    SetField(end, rec::lineEnd::kVoice, voice);
    LinkMembers();
    return 2;
}

bool CSpannerGroup::SetVoice(int voice) {
    const auto begin = RecordSpanOf(GetFirstData());
    const auto end = RecordSpanOf(GetMemberData(1));
    if (begin.empty() || end.empty()) return false;
    SetField(begin, rec::line::kVoice, voice);
    SetField(end, rec::lineEnd::kVoice, voice);
    return true;
}

// Returns the bytes the stored line takes up, so that the caller can step past it even when Insert
// fails. A null buffer gives 0, and a record that doesn't fit in what remains gives -1.
int CSpannerGroup::PasteRecords(const std::uint8_t* buffer, std::size_t remaining) {
    if (!buffer) return 0;
    if (remaining < kBeginSize || buffer[4] < kBeginSize || buffer[4] > remaining) return -1;
    const std::size_t beginLength = buffer[4];
    const std::span<const std::uint8_t> stored(buffer, beginLength);
    const int count = std::max(1, GetField(stored, rec::line::kMemberCount));
    // With no target the size is worked out, not read: a begin of 26 bytes and a count of 2 give
    // 26 + 20 = 46.
    if (IsEmpty()) return static_cast<int>(beginLength) + (count - 1) * kEndSize;

    // The stored records that follow, each whole inside the buffer.
    std::size_t consumed = beginLength;
    std::span<const std::uint8_t> storedEnd;
    for (int n = 1; n < count; ++n) {
        if (consumed + 5 > remaining) return -1;
        const std::size_t length = buffer[consumed + 4];
        if (length < 8 || consumed + length > remaining) return -1;
        if (n == 1) storedEnd = std::span<const std::uint8_t>(buffer + consumed, length);
        consumed += length;
    }

    CScoreElement& first = Member(0);
    const auto staff = first.GetStaffBlock();
    if (staff.empty()) return static_cast<int>(beginLength) + (count - 1) * kEndSize;
    const CShortRect staffRect = ReadRect16(staff, layout::staff::kRect);
    const CShortRect box16 = ReadRect16(stored, rec::hdr::kBoxOffset);
    // The stored box is relative to its staff. Its sides are cut to the target staff's width
    // before OffsetToStaff moves it, so a line copied from a wider staff can't reach past this
    // one.
    RECT box{std::max<int>(0, box16.left), box16.top, std::min<int>(box16.right, staffRect.right - staffRect.left),
             box16.bottom};
    first.OffsetToStaff(box);

    const std::uint32_t tag = RecordTag(buffer);
    const int voice = GetField(stored, rec::line::kVoice);
    if (Insert(tag, GetField(stored, rec::line::kStyle), voice, &box) >= 0) {
        // The pasted line keeps the values it was copied with; only its id is new.
        const auto begin = RecordSpanOf(GetFirstData());
        SetField(begin, rec::line::kStartValue, GetField(stored, rec::line::kStartValue));
        SetField(begin, rec::line::kVoice, voice);
        const auto end = RecordSpanOf(GetMemberData(1));
        // Only an end that is long enough and carries the partner of the begin's tag supplies
        // values; otherwise the new end keeps what FillEnd gave it.
        if (!end.empty() && storedEnd.size() >= kEndSize && RecordTag(storedEnd.data()) == EndTagOf(tag)) {
            SetField(end, rec::lineEnd::kEndValue, GetField(storedEnd, rec::lineEnd::kEndValue));
            SetField(end, rec::lineEnd::kVoice, GetField(storedEnd, rec::lineEnd::kVoice));
        }
    }
    return static_cast<int>(consumed);
}

}  // namespace lyr
