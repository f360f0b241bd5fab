// The slots of the four stores the operation entries point into, and the
// work-copy files named in them.

#include <cstring>

#include "platform/core/TempFiles.h"
#include "store/edits/MeasureNumberMarks.h"
#include "store/edits/MeasureNumbers.h"
#include "store/hooks/StoreHooks.h"
#include "store/undo/UndoRingState.h"

namespace lyr::undo {

using namespace layout;

namespace {

// The slot goes through WrapPosition before it is scaled, so callers can pass a ring position
// without reducing it first. A slot that wraps to 3 with a stride of 4 lies 12 bytes past base.
std::size_t At(std::size_t base, std::size_t stride, int slot, int size) {
    return base + stride * static_cast<std::size_t>(WrapPosition(slot, size));
}

// Gives an empty span when the header's bytes end before the field does. Callers test for that
// instead of checking the header's size themselves.
std::span<std::uint8_t> Field(ScoreHeader h, std::size_t at, std::size_t size) {
    auto bytes = h.Bytes();
    return bytes.size() >= at + size ? bytes.subspan(at, size) : std::span<std::uint8_t>{};
}

// Handles take 4 bytes and versions 2, but both wrap at the same count, so one slot number picks
// matching entries in the two arrays.
std::size_t BlockHandleAt(int slot) { return At(header::kBlkHandles, 4, slot, header::kBlkCount); }
std::size_t BlockVersionAt(int slot) { return At(header::kBlkSlots, 2, slot, header::kBlkCount); }

}  // namespace

MemBlock VersionHandle(ScoreHeader h, int slot) {
    return fld::Handle(h.Bytes(), At(header::kDataHandles, 4, slot, kMaxVersions));
}

std::span<std::uint8_t> VersionFileName(ScoreHeader h, int slot) {
    return Field(h, At(header::kVersionFiles, kPathLength, slot, kMaxVersions), kPathLength);
}

std::span<std::uint8_t> FileName(ScoreHeader h, int slot) {
    return Field(h, At(header::kFileNames, kPathLength, slot, header::kFileCount), kPathLength);
}

std::span<std::uint8_t> CursorSlot(ScoreHeader h, int slot) {
    return Field(h, At(header::kCurSnaps, header::kCurSnapSize, slot, header::kCurSnapCount), header::kCurSnapSize);
}

// The slot wraps, but the row does not: a row outside 0 to kCursorRows - 1 gives an empty span.
std::span<std::uint8_t> CursorSlotRow(ScoreHeader h, int slot, int row) {
    auto images = CursorSlot(h, slot);
    if (images.empty() || row < 0 || row >= kCursorRows) return {};
    return images.subspan(static_cast<std::size_t>(row) * cursor::kSize, cursor::kSize);
}

MemBlock BlockHandle(ScoreHeader h, int slot) { return fld::Handle(h.Bytes(), BlockHandleAt(slot)); }

int BlockVersion(ScoreHeader h, int slot) { return fld::I16(h.Bytes(), BlockVersionAt(slot)); }

std::span<std::uint8_t> BlockRowImage(ScoreHeader h, int slot) {
    return Field(h, At(header::kBlkRowImages, cursor::kSize, slot, header::kBlkCount), cursor::kSize);
}

// Overwrites the handle in the slot without freeing it, so a block still owned there must be freed
// first, as FreeBlockSlot does. An image of any other size than the slot's, an empty one included,
// leaves the row image zeroed.
void StoreBlockSnapshot(ScoreHeader h, int slot, MemBlock copy, int version, std::span<const std::uint8_t> image) {
    fld::SetHandle(h.Bytes(), BlockHandleAt(slot), copy);
    fld::SetI16(h.Bytes(), BlockVersionAt(slot), static_cast<std::int16_t>(version));
    auto target = BlockRowImage(h, slot);
    if (target.empty()) return;
    if (image.size() == target.size()) {
        std::memcpy(target.data(), image.data(), target.size());
    } else {
        std::memset(target.data(), 0, target.size());
    }
}

void FreeBlockSlot(ScoreHeader h, int slot) {
    BlockHandle(h, slot).Free();
    StoreBlockSnapshot(h, slot, MemBlock{}, -1, {});
}

void ClearCursorSlot(ScoreHeader h, int slot) {
    auto images = CursorSlot(h, slot);
    if (!images.empty()) std::memset(images.data(), 0, images.size());
}

int ActiveSlot(ScoreHeader h) { return Ring(h, kVersions).Current(); }

// The length is bounded by the field, so a name that fills it with no terminating zero is still
// read without running past its end.
std::string NameIn(std::span<const std::uint8_t> field) {
    const auto* text = reinterpret_cast<const char*>(field.data());
    return std::string(text, strnlen(text, field.size()));
}

// The name is wiped along with the file, so a second call on the same field finds nothing to
// delete.
void DeleteNamedFile(std::span<std::uint8_t> field) {
    if (field.empty()) return;
    const std::string name = NameIn(field);
    if (!name.empty()) DeleteFileIfExists(name);
    std::memset(field.data(), 0, field.size());
}

bool WriteWorkCopy(ScoreData data, std::span<std::uint8_t> field) {
    if (field.empty()) return false;
    // The old file goes before anything can fail, so after a failure past this point the field is
    // empty and never names an outdated copy.
    DeleteNamedFile(field);
    std::string path;
    if (!data) return false;
    // Must come before the write: ReadWorkCopy drops the marks of owed numbers on the strength of
    // it.
    EmfEnsureAllMeasureNumbers(data);
    if (ScoreFileCalls().WriteTempFile(data, path) == 0 || path.empty()) return false;
    // A path the slot cannot hold whole could never be found again.
    if (path.size() >= field.size()) {
        // No slot will name this file, so it is deleted here or it would be left behind. A path
        // exactly as long as the field is refused too, which keeps a byte for the terminator.
        DeleteFileIfExists(path);
        return false;
    }
    StoreFixedText(field, path);
    return true;
}

bool ReadWorkCopy(ScoreData data, std::span<const std::uint8_t> field) {
    const std::string name = NameIn(field);
    // On failure the marks of owed numbers stay, since the score did not come from a numbered
    // copy.
    if (!data || name.empty() || ScoreFileCalls().ReadTempFile(data, name) == 0) return false;
    // The copy was written with every number in place.
    ForgetOwedNumbers(data);
    return true;
}

}  // namespace lyr::undo
