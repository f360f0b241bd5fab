/*
 * Keeps an ordered list of image records in one growable block of pointers. The shell owns the
 * records and, unless it is deleted by records only, their pixel blocks as well. Public functions
 * check their arguments, make room first and only then shift slots, so a failed insertion or move
 * leaves the entries as they were. The unchecked helpers rely on this order.
 */
#include "imaging/library/ImageShell.h"

#include <cstring>
#include <new>

#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImageResults.h"

namespace lyr {

namespace {

constexpr std::size_t kSlotBytes = sizeof(ImageObject*);

// The item array is a block of record pointers, copied in and out bytewise.
ImageObject* Item(const ImageShell* shell, int index) {
    ImageObject* item = nullptr;
    // The base address is fetched on every access, because growing the list may move the block.
    std::memcpy(&item, shell->m_hItems.Bytes().data() + static_cast<std::size_t>(index) * kSlotBytes, kSlotBytes);
    return item;
}

void SetItem(ImageShell* shell, int index, ImageObject* item) {
    std::memcpy(shell->m_hItems.Bytes().data() + static_cast<std::size_t>(index) * kSlotBytes, &item, kSlotBytes);
}

// Moves the slots [from, count) by one: up to open a gap at `from`, or down to close it.
void OpenGap(ImageShell* shell, int from) {
    std::uint8_t* items = shell->m_hItems.Bytes().data();
    std::memmove(items + (static_cast<std::size_t>(from) + 1) * kSlotBytes,
                 items + static_cast<std::size_t>(from) * kSlotBytes,
                 static_cast<std::size_t>(shell->m_nCount - from) * kSlotBytes);
}

void CloseGap(ImageShell* shell, int at) {
    std::uint8_t* items = shell->m_hItems.Bytes().data();
    // With 5 entries and one taken out at 2, slots 3 and 4 move to 2 and 3. Slot 4 keeps an old
    // pointer until the caller lowers the count.
    std::memmove(items + static_cast<std::size_t>(at) * kSlotBytes,
                 items + (static_cast<std::size_t>(at) + 1) * kSlotBytes,
                 static_cast<std::size_t>(shell->m_nCount - at - 1) * kSlotBytes);
}

bool ValidIndex(const ImageShell* shell, int index) { return shell && index >= 0 && index < shell->m_nCount; }

// Makes room for one more entry.
int EnsureRoom(ImageShell* shell) {
    if (shell->m_nCount < shell->m_nCapacity) return kImgOk;
    // Grows by several slots at once, so that not every insertion has to resize the block.
    return ShellReserve(shell, shell->m_nCount + kShellGrowth);
}

// Inserts a heap record the shell takes over; room must have been made.
void InsertRecord(ImageShell* shell, int index, ImageObject* record) {
    OpenGap(shell, index);
    SetItem(shell, index, record);
    // Raised last, since opening the gap uses the old count to know how many slots to move.
    ++shell->m_nCount;
}

ImageObject* TakeOut(ImageShell* shell, int index) {
    // Read before the gap is closed, which overwrites the slot.
    ImageObject* record = Item(shell, index);
    CloseGap(shell, index);
    --shell->m_nCount;
    return record;
}

void DeleteShell(ImageShell* shell, bool freeBlocks) {
    if (!shell) return;
    for (int i = 0; i < shell->m_nCount; ++i) {
        ImageObject* image = Item(shell, i);
        if (freeBlocks) {
            ImgDelete(image);
        } else {
            // The pixel blocks survive, so something else must still hold them or they are lost.
            ImgDeleteRecord(image);
        }
    }
    shell->m_hItems.Free();
    delete shell;
}

}  // namespace

ImageShell* ShellNew() { return new (std::nothrow) ImageShell{}; }

void ShellDelete(ImageShell* shell) { DeleteShell(shell, true); }
void ShellDeleteRecords(ImageShell* shell) { DeleteShell(shell, false); }

int ShellCount(const ImageShell* shell) { return shell ? shell->m_nCount : 0; }

ImageObject* ShellGet(const ImageShell* shell, int index) {
    return ValidIndex(shell, index) ? Item(shell, index) : nullptr;
}

int PutInShell(ImageShell* shell, const ImageObject* image) {
    return InsertInShell(shell, ShellCount(shell), image);
}

// The shell stores its own heap copy of the record, but that copy shares the caller's pixel block.
// After success the block belongs to the shell and the caller should dispose of its record only;
// after failure the caller still owns both.
int InsertInShell(ImageShell* shell, int index, const ImageObject* image) {
    if (!shell || !image || index < 0 || index > shell->m_nCount) return kImgUnsupported;
    if (EnsureRoom(shell) != kImgOk) return kImgNoMemory;
    ImageObject* record = ShellCopyRecord(image);
    if (!record) {
        ImgReportError("PutInShell", "Out of memory");
        return kImgNoMemory;
    }
    InsertRecord(shell, index, record);
    return kImgOk;
}

int ShellReserve(ImageShell* shell, int slots) {
    // Fewer slots than entries would cut off pointers to live records. An index equal to the count
    // is no concern here, only the total.
    if (!shell || slots < shell->m_nCount) return kImgUnsupported;
    const std::size_t bytes = static_cast<std::size_t>(slots) * kSlotBytes;
    bool ok;
    if (shell->m_hItems) {
        ok = shell->m_hItems.Resize(bytes);
    } else {
        shell->m_hItems = MemBlock::Alloc(bytes);
        ok = static_cast<bool>(shell->m_hItems);
    }
    if (!ok) {
        ImgReportError("AddImage", "Out of memory");
        return kImgNoMemory;
    }
    // Set only after success, so the capacity never promises slots that were not obtained.
    shell->m_nCapacity = slots;
    return kImgOk;
}

int ShellRemove(ImageShell* shell, int index) {
    if (!ValidIndex(shell, index)) return kImgUnsupported;
    ImgDelete(TakeOut(shell, index));
    // Success answers the number of entries left, which can be 0; only a negative value means
    // failure.
    return shell->m_nCount;
}

// The caller becomes owner of the record and its block, and nothing is freed.
ImageObject* ShellTake(ImageShell* shell, int index) { return ValidIndex(shell, index) ? TakeOut(shell, index) : nullptr; }

// Takes over the given heap record itself, not a copy as insertion does. It must not share its
// block with the entry it replaces, because that block is freed.
int ShellReplace(ImageShell* shell, int index, ImageObject* image) {
    if (!ValidIndex(shell, index) || !image) return kImgUnsupported;
    ImageObject* old = Item(shell, index);
    // Without this test the image would be deleted and its dead pointer stored again.
    if (old == image) return kImgOk;
    ImgDelete(old);
    SetItem(shell, index, image);
    return kImgOk;
}

int ShellSwap(ImageShell* shell, int i, int j) {
    if (!ValidIndex(shell, i) || !ValidIndex(shell, j)) return kImgUnsupported;
    ImageObject* a = Item(shell, i);
    SetItem(shell, i, Item(shell, j));
    SetItem(shell, j, a);
    return kImgOk;
}

ImageShell* ShellDuplicate(const ImageShell* shell) {
    if (!shell) return nullptr;
    ImageShell* copy = ShellNew();
    if (!copy) return nullptr;
    // Room for all entries is made at once, so the appends below need no resizing.
    if (ShellReserve(copy, shell->m_nCount + kShellGrowth) != kImgOk) {
        ShellDelete(copy);
        return nullptr;
    }
    for (int i = 0; i < shell->m_nCount; ++i) {
        if (ShellAppendFrom(copy, shell, i) != kImgOk) {
            // Also frees the images copied so far, which belong to the new shell alone.
            ShellDelete(copy);
            return nullptr;
        }
    }
    return copy;
}

int ShellAppendFrom(ImageShell* shell, const ImageShell* other, int otherIndex) {
    return ShellInsertFrom(shell, ShellCount(shell), other, otherIndex);
}

int ShellInsertFrom(ImageShell* shell, int index, const ImageShell* other, int otherIndex) {
    if (!shell || !ValidIndex(other, otherIndex) || index < 0 || index > shell->m_nCount) return kImgUnsupported;
    // A local record is enough, since insertion makes the heap copy and takes over the block.
    ImageObject copy;
    const int result = ImgCopy(&copy, Item(other, otherIndex));
    if (result != kImgOk) return result;
    if (InsertInShell(shell, index, &copy) != kImgOk) {
        // The local record does not free its block when it goes out of scope, so a failed
        // insertion has to do it.
        ImgFreeData(&copy);
        return kImgNoMemory;
    }
    return kImgOk;
}

int ShellMoveFrom(ImageShell* shell, ImageShell* other, int otherIndex) {
    if (!shell) return kImgUnsupported;
    // Within one shell the entry leaves the list first, so the end lies one place lower.
    const int end = shell == other ? shell->m_nCount - 1 : shell->m_nCount;
    return ShellMoveFromAt(shell, end, other, otherIndex);
}

// Moving entry 1 to index 3 in the list A B C D first leaves A C D, then gives A C D B. The record
// itself changes place, so pointers to it stay valid.
int ShellMoveFromAt(ImageShell* shell, int index, ImageShell* other, int otherIndex) {
    if (!shell || !ValidIndex(other, otherIndex)) return kImgUnsupported;
    // The index counts in the list as it is once the entry was taken out.
    const int countAfter = shell == other ? shell->m_nCount - 1 : shell->m_nCount;
    if (index < 0 || index > countAfter) return kImgUnsupported;
    // Room is made before the entry is taken out, so a failure cannot leave it in neither list.
    // Within one shell the removal itself frees the slot.
    if (shell != other && EnsureRoom(shell) != kImgOk) return kImgNoMemory;
    // The argument is evaluated first, so the entry is out and the count lowered before the gap is
    // opened.
    InsertRecord(shell, index, TakeOut(other, otherIndex));
    return kImgOk;
}

}  // namespace lyr
