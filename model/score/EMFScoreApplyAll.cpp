// Settings given to every record of a kind, the whole score part's selection
// mark and the measure-number offset.

#include <functional>

#include "model/score/EMFScore.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/StaffWalk.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;

namespace {

using RecordBytes = std::span<std::uint8_t>;

// One kind of record the apply-to-all walk changes: its start tag, the end
// tag of its span (0 for none) and the link word of each, which starts take
// part, and what is written into start and end.
struct ApplyKind {
    std::uint32_t startTag;
    std::uint32_t endTag;
    std::size_t startLink;
    std::size_t endLink;
    // Sees the start record only, so a span is chosen by what its start holds and never by its
    // end.
    std::function<bool(RecordBytes)> takes;
    std::function<void(RecordBytes)> writeStart;
    // Stays empty for kinds whose endTag is 0, since ApplyOnStaff calls it only after it has found
    // an end record.
    std::function<void(RecordBytes)> writeEnd;
};

// Record offsets count from the start of the record stream, not of the staff block, so kStream is
// added here. The returned span runs on to the end of the block rather than the end of the record,
// so field offsets must stay inside the record.
RecordBytes RecordAt(std::span<std::uint8_t> staffBlock, int offset) {
    return staffBlock.subspan(staff::kStream + static_cast<std::size_t>(offset));
}

// The first end record after the start on the same staff with its link word.
int FindSpanEnd(const StaffStreamView& view, std::span<std::uint8_t> staffBlock, int start, const ApplyKind& kind) {
    // Start and end are paired by an equal link word, which the two record layouts may keep at
    // different offsets, hence one offset for each.
    const std::uint16_t link = fld::U16(RecordAt(staffBlock, start), kind.startLink);
    for (int at = view.NextRecord(start); at >= 0; at = view.NextRecord(at)) {
        if (view.TagAt(at) == kind.endTag && fld::U16(RecordAt(staffBlock, at), kind.endLink) == link) return at;
    }
    return -1;
}

// Walks the stream from offset 0 until NextRecord turns negative. The walk goes on from the start
// record, not from the end it found, so spans that overlap or lie inside one another are each
// visited.
void ApplyOnStaff(std::span<std::uint8_t> staffBlock, const ApplyKind& kind) {
    const StaffStreamView view(staffBlock);
    if (!view) return;
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        if (view.TagAt(at) != kind.startTag) continue;
        RecordBytes start = RecordAt(staffBlock, at);
        if (!kind.takes(start)) continue;
        if (kind.endTag == 0) {
            kind.writeStart(start);
            continue;
        }
        // A start without its end is left alone; the staff's later spans still change.
        const int end = FindSpanEnd(view, staffBlock, at, kind);
        // The end is looked up before anything is written, so a span gets both its values or
        // neither.
        if (end < 0) continue;
        kind.writeStart(start);
        kind.writeEnd(RecordAt(staffBlock, end));
    }
}

// Runs the kind over the staves ForEachStaff hands out. The result is 0 however many records
// changed, so callers can't read a count or a success from it.
int ApplyToAll(ScoreData data, const ApplyKind& kind) {
    ForEachStaff(data, [&kind](const StaffPlace&, MemBlock staff) {
        ApplyOnStaff(staff.Bytes(), kind);
        return true;
    });
    return 0;
}

// Both sides are reduced to true or false, so any nonzero flag asks for a set bit. With bit 0x08
// and flag 1, a byte of 0x0A is taken; with flag 0 it is passed over.
std::function<bool(RecordBytes)> BitIs(std::size_t at, std::uint8_t bit, int flag) {
    return [=](RecordBytes r) { return ((fld::U8(r, at) & bit) != 0) == (flag != 0); };
}
// The value is cut to its low byte before comparing, so 0x105 matches a stored 5.
std::function<bool(RecordBytes)> ByteIs(std::size_t at, int value) {
    return [=](RecordBytes r) { return fld::U8(r, at) == static_cast<std::uint8_t>(value); };
}
bool Always(RecordBytes) { return true; }
// Keeps the low byte only: -1 is stored as 0xFF. The offset and value are captured by copy, so the
// function stays valid after this call returns.
std::function<void(RecordBytes)> StoreByte(std::size_t at, int value) {
    return [=](RecordBytes r) { fld::SetU8(r, at, static_cast<std::uint8_t>(value)); };
}
std::function<void(RecordBytes)> StoreWord(std::size_t at, int value) {
    return [=](RecordBytes r) { fld::SetU16(r, at, static_cast<std::uint16_t>(value)); };
}

// Byte offsets inside the records (the span layouts).
constexpr std::size_t kSpanLink = 16;
// The end records of crescendos, accelerandos and ritenutos hold the link here, while their starts
// hold it at kSpanLink.
constexpr std::size_t kCaretLink = 10;
constexpr std::size_t kSpanStartValue = 22;
// Equal to kSpanLink in number but used only in end records that keep their link at kCaretLink, so
// writing the value does not overwrite the link.
constexpr std::size_t kSpanEndValue = 16;
constexpr std::size_t kMarkValue = 19;

}  // namespace

// Only hairpins whose bit 0x01 in byte 18 agrees with opening are changed. Both ends keep the
// value at the same offset, one byte each.
int CEMFScore::ApplyHairpinVelocities(int start, int end, int opening) {
    SelectContext();
    return ApplyToAll(Data(), {tag::kDyna, tag::kDynEnd, kSpanLink, kSpanLink, BitIs(18, 0x01, opening),
                               StoreByte(kMarkValue, start), StoreByte(kMarkValue, end)});
}

// The values are masked to a byte but stored as words, which clears the high byte: 300 becomes 44.
int CEMFScore::ApplyCrescendoVelocities(int start, int end, int crescendo) {
    SelectContext();
    return ApplyToAll(Data(), {tag::kCres, tag::kCreEnd, kSpanLink, kCaretLink, BitIs(20, 0x01, crescendo),
                               StoreWord(kSpanStartValue, start & 0xFF), StoreWord(kSpanEndValue, end & 0xFF)});
}

// The direction is bit 0x08 here, not the 0x01 that crescendos use in the same byte. The
// percentages keep 16 bits, so 300 is stored whole.
int CEMFScore::ApplyAccelerandoRange(int startPercent, int endPercent, int deceleration) {
    SelectContext();
    return ApplyToAll(Data(), {tag::kAcct, tag::kAccEnd, kSpanLink, kCaretLink, BitIs(20, 0x08, deceleration),
                               StoreWord(kSpanStartValue, startPercent), StoreWord(kSpanEndValue, endPercent)});
}

int CEMFScore::ApplyRitenutoRange(int startPercent, int endPercent) {
    SelectContext();
    return ApplyToAll(Data(), {tag::kRitt, tag::kRitEnd, kSpanLink, kCaretLink, Always,
                               StoreWord(kSpanStartValue, startPercent), StoreWord(kSpanEndValue, endPercent)});
}

// The top bit of the byte records that plain is 0, leaving seven bits for the percentage: 50 is
// stored as 0x32 when plain is set and as 0xB2 otherwise. Start and end get the same byte.
int CEMFScore::ApplySlurLegato(int percent, int plain) {
    SelectContext();
    const int value = plain != 0 ? percent : percent | 0x80;
    return ApplyToAll(Data(), {tag::kSlur, tag::kSluEnd, kSpanLink, kSpanLink, Always, StoreByte(kMarkValue, value),
                               StoreByte(kMarkValue, value)});
}

int CEMFScore::ApplyTrillSetting(int value) {
    SelectContext();
    return ApplyToAll(Data(), {tag::kTril, 0, 0, 0, Always, StoreByte(kMarkValue, value), {}});
}

// The tempo is a 32-bit field, wider than StoreByte and StoreWord write, so it has its own writer.
// Byte 16 must match kind for a record to change.
int CEMFScore::ApplyTempo(std::int32_t tempo, int kind) {
    SelectContext();
    return ApplyToAll(Data(), {tag::kTemp, 0, 0, 0, ByteIs(16, kind),
                               [tempo](RecordBytes r) { fld::SetI32(r, 18, tempo); }, {}});
}

int CEMFScore::ApplyDynamicVolume(int volume, int dynamic) {
    SelectContext();
    return ApplyToAll(Data(), {tag::kDyns, 0, 0, 0, ByteIs(16, dynamic), StoreByte(17, volume), {}});
}

int CEMFScore::ApplyArpeggioSetting(int value) {
    SelectContext();
    return ApplyToAll(Data(), {tag::kArpg, 0, 0, 0, Always, StoreByte(22, value), {}});
}

// The caller picks the byte to write, so the offset must lie inside the stem record.
int CEMFScore::ApplyStemPlayback(std::size_t at, int value) {
    SelectContext();
    return ApplyToAll(Data(), {tag::kStem, 0, 0, 0, Always, StoreByte(at, value), {}});
}

// Marks or unmarks the part, its pages and their systems; the staves below are not touched.
// Returns 1 only when every block was reached. On a 0 from inside the loops, the blocks already
// marked stay marked.
int CEMFScore::SetPartSelected(int row, int flag) {
    SelectContext();
    const CursorRow source(Data(), row);
    // The copy is made only once the row is known to reach a part. It replaces whatever position
    // the scratch row held.
    if (!source || !source.Reaches(kLevelPart) || EmfCopyCursor(Data(), row, kScratchRow) < 0) return 0;
    const CursorRow walker(Data(), kScratchRow);
    auto partBytes = walker.LevelBytes(kLevelPart);
    if (partBytes.empty()) return 0;
    const auto mark = [flag](std::span<std::uint8_t> bytes) {
        const std::uint8_t flags = fld::U8(bytes, 0);
        // Only the selection bit changes; the other flags in the first byte are kept.
        fld::SetU8(bytes, 0, static_cast<std::uint8_t>(flag ? flags | kBlockSelected : flags & ~kBlockSelected));
    };
    mark(partBytes);
    ChildTable pages = ChildrenOfBlock(partBytes, kLevelPage);
    for (int page = 0; page < pages.Count(); ++page) {
        auto pageBytes = pages.Child(page).Bytes();
        if (pageBytes.empty()) return 0;
        mark(pageBytes);
        ChildTable systems = ChildrenOfBlock(pageBytes, kLevelSystem);
        for (int system = 0; system < systems.Count(); ++system) {
            auto systemBytes = systems.Child(system).Bytes();
            if (systemBytes.empty()) return 0;
            mark(systemBytes);
        }
    }
    return 1;
}

// The offset is signed, so it can lower the number: with an offset of -1, measure 5 becomes 4.
// Without score data n comes back unchanged.
int CEMFScore::AddOffset(int n) const {
    auto bytes = Data().Bytes();
    return bytes.empty() ? n : n + fld::I16(bytes, data::kMeasureOffset);
}

// The inverse of AddOffset: with the same offset, one undoes the other.
int CEMFScore::SubOffset(int n) const {
    auto bytes = Data().Bytes();
    return bytes.empty() ? n : n - fld::I16(bytes, data::kMeasureOffset);
}

}  // namespace lyr
