#pragma once
// A page list: a growing list of image records, e.g. the pages of a
// multi-page file or a scan batch. The shell owns its records and, through
// them, their pixel blocks; every pixel block belongs to exactly one record of
// one shell.

#include <cstdint>

#include "imaging/library/ImageObject.h"
#include "platform/core/MemBlock.h"

namespace lyr {

struct ImageShell {
    std::int32_t m_nCount = 0;     // images held
    std::int32_t m_nCapacity = 0;  // slots in the item array
    MemBlock m_hItems;             // m_nCapacity record pointers; null until the first image
};

// A full shell grows by this many slots.
inline constexpr int kShellGrowth = 128;

ImageShell* ShellNew();                     // null when memory fails
void ShellDelete(ImageShell* shell);        // every image (block and record), the array, the shell
void ShellDeleteRecords(ImageShell* shell); // the same, but the pixel blocks live on (taken over elsewhere)

// Deletes the shell it holds (ShellDelete) when it goes out of scope.
struct ShellOwner {
    explicit ShellOwner(ImageShell* owned) : shell(owned) {}
    ~ShellOwner() { ShellDelete(shell); }
    ShellOwner(const ShellOwner&) = delete;
    ShellOwner& operator=(const ShellOwner&) = delete;

    ImageShell* shell;
};

int ShellCount(const ImageShell* shell);
ImageObject* ShellGet(const ImageShell* shell, int index);  // null for an index out of range

// Appends (inserts at index, 0 … count) a heap copy of the record, which takes
// over the record's pixel block: the caller must not free that block. A full
// shell grows by 128 slots first. 0, −1 when memory fails, −4 for a bad index.
int PutInShell(ImageShell* shell, const ImageObject* image);
int InsertInShell(ImageShell* shell, int index, const ImageObject* image);

// Reallocates the item array to `slots` (at least the count); 0, −1, −4.
int ShellReserve(ImageShell* shell, int slots);

// Frees the image at index and closes the gap; answers the new count, or −4 for a bad index.
int ShellRemove(ImageShell* shell, int index);

// Takes the image at index out of the shell and closes the gap: the caller
// owns the heap record and its pixel block (ImgDelete). Null for a bad index.
ImageObject* ShellTake(ImageShell* shell, int index);

// Frees the image at index and stores the heap record there (the shell takes it over); 0 or −4.
int ShellReplace(ImageShell* shell, int index, ImageObject* image);

int ShellSwap(ImageShell* shell, int i, int j);  // 0 or −4

// A new shell (capacity count + 128) holding a copy of every image; null on failure.
ImageShell* ShellDuplicate(const ImageShell* shell);

// Appends (inserts at index) a copy of the other shell's image, with its own
// pixel block. 0, −1 when memory fails, −4 for a bad index.
int ShellAppendFrom(ImageShell* shell, const ImageShell* other, int otherIndex);
int ShellInsertFrom(ImageShell* shell, int index, const ImageShell* other, int otherIndex);

// Moves the other shell's image into this one (at the end, or so that it ends
// at index): the record and its block change owner. The two may be the same
// shell. 0, −1 when memory fails (nothing moves), −4 for a bad index.
int ShellMoveFrom(ImageShell* shell, ImageShell* other, int otherIndex);
int ShellMoveFromAt(ImageShell* shell, int index, ImageShell* other, int otherIndex);

}  // namespace lyr
