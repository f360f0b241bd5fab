/*
 * Measures record images from the clipboard and lays their fields over records that already stand
 * in a staff block. EmfMergeRecordFields chooses by type which byte ranges the target keeps, and
 * CopyKeeping saves the old record, copies the pasted one whole and puts those ranges back.
 * EmfSetPastedChordLyric sends a chord through the same merge after giving a scratch image the
 * chord's own lyric offset. The remaining functions move stored offsets after an insertion and set
 * the selected flag of chords by rectangle.
 */
#include "model/clipboard/ClipRecords.h"

#include <cstring>

#include "model/elements/ChordElements.h"
#include "model/score/DocumentSettings.h"
#include "model/score/EMFScore.h"
#include "store/blocks/BlockLayouts.h"
#include "store/edits/ChordRecords.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

// A run of target bytes kept as they were.
struct Kept {
    std::uint8_t from;
    std::uint8_t to;  // exclusive
};

// When either side is shorter than `size`, nothing is written at all, so a cut image can't leave a
// half-merged record. `size` must fit in kLargestRecord. A range such as {16, 22} brings back
// bytes 16 to 21.
void CopyKeeping(std::span<std::uint8_t> target, std::span<const std::uint8_t> pasted, std::size_t size,
                 std::initializer_list<Kept> kept) {
    if (target.size() < size || pasted.size() < size) return;
    std::uint8_t old[kLargestRecord];
    std::memcpy(old, target.data(), size);
    std::memcpy(target.data(), pasted.data(), size);
    // Byte 4 is the size byte that EmfClipRecordLength compares with TypeSize; the target keeps
    // its own for every type.
    target[4] = old[4];
    for (const Kept& k : kept) std::memcpy(target.data() + k.from, old + k.from, static_cast<std::size_t>(k.to - k.from));
}

}  // namespace

int EmfClipRecordLength(std::span<const std::uint8_t> image, const char** lyric) {
    if (lyric) *lyric = nullptr;
    // Byte 4 is read below, so an image needs at least five bytes.
    if (image.size() < 5) return 0;
    const int type = TypeOfTag(static_cast<std::uint32_t>(GetField(image, rec::hdr::kTag)));
    if (type < 0 || image[4] != TypeSize(type)) return 0;
    std::size_t length = image[4];
    if (length > image.size()) return 0;
    if (type != kTypeVrte && type != kTypeText) return static_cast<int>(length);
    // A text has a two-byte style word between its fixed part and its string; a chord's lyric
    // starts right after the record.
    const std::size_t text = type == kTypeText ? length + 2 : length;
    if (text >= image.size()) return 0;
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(image.data() + text, 0, image.size() - text));
    if (!end) return 0;
    if (lyric && type == kTypeVrte) *lyric = reinterpret_cast<const char*>(image.data() + text);
    // The NUL counts as part of the image: a 24-byte chord with the lyric "la" has its NUL at 26
    // and gives 27.
    return static_cast<int>(end - image.data()) + 1;
}

// `staffBlock` is used only by the stem case, so callers merging other types may pass an empty
// span. An unlisted type leaves the target as it was.
void EmfMergeRecordFields(std::span<std::uint8_t> staffBlock, int type, std::span<std::uint8_t> target,
                          std::span<const std::uint8_t> pasted, bool tieMarks) {
    switch (type) {
        // A beam keeps its own id (both bytes), member count, value and carried word.
        case kTypeBeam: CopyKeeping(target, pasted, 24, {{16, 22}}); break;
        case kTypeGrcn:
        // Byte 17 lies between the two kept ranges and so comes from the pasted chord.
        case kTypeVrte: CopyKeeping(target, pasted, 24, {{16, 17}, {18, 22}}); break;
        case kTypeBeaMember: CopyKeeping(target, pasted, 12, {{8, 12}}); break;
        case kTypeClef:
        case kTypeDyns: CopyKeeping(target, pasted, 18, {}); break;
        case kTypeNote: {
            CopyKeeping(target, pasted, 18, {{11, 12}});
            // Byte 11 itself is kept from the target, so the pasted marks are read from the pasted
            // image. They are or-ed in after the copy because byte 15 then already holds the
            // pasted options; a pasted byte 0x93 gives marks 9 and sets 0x02.
            const int marks = pasted.size() > 11 ? pasted[11] >> 4 : 0;
            if (tieMarks && marks != 0 && target.size() > 15) {
                target[15] = static_cast<std::uint8_t>(target[15] | (marks == 0xC || marks == 0x9 ? 0x02 : 0x04));
            }
            break;
        }
        case kTypeStem: {
            if (target.size() < 36 || pasted.size() < 36) return;
            // The high half of byte 18 stays the target's and the low half is pasted: 0x35 under a
            // pasted 0x12 becomes 0x32.
            const std::uint8_t notes = target[18] & 0xF0;
            CopyKeeping(target, pasted, 36, {{19, 21}});
            target[18] = static_cast<std::uint8_t>(notes | (target[18] & 0x0F));
            // Byte 19 was kept above, so the stem still has its old voice here, and the change
            // goes through EmfSetStemVoice.
            EmfSetStemVoice(staffBlock, target.data(), pasted[19]);
            break;
        }
        case kTypeTupl: CopyKeeping(target, pasted, 30, {{16, 20}}); break;
        case kTypeTupMember: CopyKeeping(target, pasted, 16, {{8, 12}}); break;
        case kTypeTemp: CopyKeeping(target, pasted, 22, {}); break;
        case kTypeTieb:
        case kTypeTieEnd:
        case kTypeSlur:
        case kTypeSluEnd: CopyKeeping(target, pasted, 42, {{8, 18}, {22, 38}}); break;
        case kTypeTril:
        case kTypeTriEnd:
        case kTypeDyna:
        case kTypeDynEnd: CopyKeeping(target, pasted, 22, {{16, 18}}); break;
        default: break;
    }
}

void EmfShiftOffsets(int from, int n, std::span<int* const> offsets) {
    for (int* offset : offsets) {
        // Null pointers are skipped and negative offsets stay put. With `from` 40 and `n` 24,
        // offset 40 becomes 64 while 39 stays.
        if (offset && *offset >= 0 && *offset >= from) *offset += n;
    }
}

void EmfSetPastedChordLyric(CEMFScore& score, int row, int offset, std::span<const std::uint8_t> pasted,
                            const char* lyric) {
    CVrteElement chord(&score, row, offset);
    std::uint8_t* record = chord.GetChordRecord();
    if (!record) return;
    // The chord's own lyric entry stays its own.
    std::uint8_t image[CVrteElement::kSize];
    std::memcpy(image, pasted.data(), std::min<std::size_t>(pasted.size(), sizeof image));
    SetField(std::span<std::uint8_t>(image), rec::vrte::kLyricOffset,
             GetField(std::span<const std::uint8_t>(record, CVrteElement::kSize), rec::vrte::kLyricOffset));
    // Differing tags give -1, and then neither the fields nor the lyric are taken over.
    const int type = RecordTag(record) == RecordTag(image) ? EmfRecordType(record) : -1;
    if (type >= 0) {
        EmfMergeRecordFields({}, type, std::span<std::uint8_t>(record, CVrteElement::kSize), image, false);
    }
    // A null or empty lyric leaves the chord's present one in place.
    if (type == kTypeVrte && lyric && *lyric && (DocumentOptionFlags() & kOptionPasteLyrics)) chord.SetLyric(lyric);
}

int EmfSelectChordsInRect(std::span<std::uint8_t> staffBlock, const CShortRect& rect) {
    const StaffStreamView view(staffBlock);
    int selected = 0;
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        const int type = view.TypeAt(at);
        if (type != kTypeVrte && type != kTypeGrcn) continue;
        const CShortRect box = view.BoxAt(at);
        // Edges count as inside: a box whose right is 10 meets a rectangle whose left is 10, if
        // they also meet vertically.
        const bool meets = box.left <= rect.right && rect.left <= box.right && box.top <= rect.bottom && rect.top <= box.bottom;
        // `at` counts from the start of the record stream, so kStream is added to reach the flags
        // byte, byte 5 of the record.
        std::uint8_t& flags = staffBlock[layout::staff::kStream + static_cast<std::size_t>(at) + 5];
        flags = static_cast<std::uint8_t>(meets ? flags | rec::hdr::kRecordSelected : flags & ~rec::hdr::kRecordSelected);
        if (meets) ++selected;
    }
    return selected;
}

}  // namespace lyr
