/*
 * Tests the shell, a growing array of image records that owns their pixel blocks. Images enter by
 * hand-over, by copy or by a move from a shell, and the order is checked through the widths of
 * one-row images, which serve as labels. Each block must have a single owner: ShellDelete frees
 * what a shell holds, and the fixture's live count exposes a block that is lost.
 */
#include "imaging/library/ImageShell.h"

#include "imaging/library/ImageResults.h"
#include "tests/imaging/library/ImagingTestSupport.h"

namespace lyr {
namespace {

using test::BilevelRows;
using test::MakeBilevel;
using test::ReportRecorder;
using test::ShellGuard;

class ImageShellTest : public test::ImagingTest {
protected:
    // Appends a one-row image whose width tells the images apart.
    static void Add(ImageShell* shell, int width) {
        // The record needs no guard, since the shell owns its block after PutInShell. The ASSERT
        // macros need a function that returns void, and a failure ends only Add, not the test that
        // called it.
        ImageObject image;
        ASSERT_EQ(ImgAlloc(&image, 1, width, kImgBilevel), kImgOk);
        ASSERT_EQ(PutInShell(shell, &image), kImgOk);
    }
    static std::vector<int> Widths(const ImageShell* shell) {
        std::vector<int> widths;
        for (int i = 0; i < ShellCount(shell); ++i) widths.push_back(ImgGetWidth(ShellGet(shell, i)));
        return widths;
    }
    static ImageShell* ShellOf(std::initializer_list<int> widths) {
        // The caller owns the new shell and must delete it, usually through a ShellGuard.
        ImageShell* shell = ShellNew();
        for (int w : widths) Add(shell, w);
        return shell;
    }
};

TEST_F(ImageShellTest, CapacityGrowsBy128WhenFull) {
    ShellGuard list(ShellNew());
    EXPECT_EQ(list.shell->m_nCapacity, 0);
    Add(list.shell, 1);
    EXPECT_EQ(list.shell->m_nCapacity, 128);
    for (int i = 1; i < 128; ++i) Add(list.shell, 1);
    EXPECT_EQ(list.shell->m_nCapacity, 128);
    // The first 128 images fill the array, so the 129th makes it grow; its own width tells it
    // apart at index 128.
    Add(list.shell, 2);
    EXPECT_EQ(list.shell->m_nCapacity, 256);
    EXPECT_EQ(ShellCount(list.shell), 129);
    EXPECT_EQ(ImgGetWidth(ShellGet(list.shell, 128)), 2);
}

TEST_F(ImageShellTest, PutInShellTakesOverTheCallersBlock) {
    ShellGuard list(ShellNew());
    ImageObject image;
    ASSERT_EQ(ImgAlloc(&image, 1, 4, kImgGray), kImgOk);
    ASSERT_EQ(PutInShell(list.shell, &image), kImgOk);
    // The shell keeps a record of its own that refers to the same block, so the caller must no
    // longer free the block through image.
    EXPECT_NE(ShellGet(list.shell, 0), &image);
    EXPECT_EQ(ShellGet(list.shell, 0)->m_hDib, image.m_hDib);
    // The record is free to receive another image; the shell frees the first block.
    ASSERT_EQ(ImgAlloc(&image, 1, 8, kImgGray), kImgOk);
    ASSERT_EQ(PutInShell(list.shell, &image), kImgOk);
    EXPECT_EQ(Widths(list.shell), (std::vector<int>{4, 8}));
}

TEST_F(ImageShellTest, ArrayGrowthFailureIsReportedAndAnswersMinusOne) {
    ShellGuard list(ShellNew());
    ImageObject image;
    ASSERT_EQ(ImgAlloc(&image, 1, 1, kImgBilevel), kImgOk);
    // The image is allocated first so that the failure hits the growth of the shell's array. Its
    // block still belongs to the caller afterwards; without the second put it would be left
    // behind.
    MemFailNextAllocations(1);
    EXPECT_EQ(PutInShell(list.shell, &image), kImgNoMemory);
    EXPECT_EQ(ShellCount(list.shell), 0);
    EXPECT_TRUE(ReportRecorder::Has("AddImage", "Out of memory"));
    ASSERT_EQ(PutInShell(list.shell, &image), kImgOk);
}

TEST_F(ImageShellTest, InsertRemoveReplaceAndSwapKeepTheOrder) {
    ShellGuard list(ShellOf({1, 2, 3}));
    ImageObject image;
    ASSERT_EQ(ImgAlloc(&image, 1, 9, kImgBilevel), kImgOk);
    ASSERT_EQ(InsertInShell(list.shell, 1, &image), kImgOk);
    EXPECT_EQ(Widths(list.shell), (std::vector<int>{1, 9, 2, 3}));

    // ShellRemove answers the number of images left, or kImgUnsupported for an index out of range.
    EXPECT_EQ(ShellRemove(list.shell, 3), 3);  // the last: nothing moves
    EXPECT_EQ(ShellRemove(list.shell, 0), 2);
    EXPECT_EQ(Widths(list.shell), (std::vector<int>{9, 2}));

    ImageObject* other = ImgNew();
    ASSERT_EQ(ImgAlloc(other, 1, 5, kImgBilevel), kImgOk);
    ASSERT_EQ(ShellReplace(list.shell, 1, other), kImgOk);
    // Unlike PutInShell, ShellReplace keeps the very record it is given, which is why other comes
    // from ImgNew and is not a local.
    EXPECT_EQ(ShellGet(list.shell, 1), other);
    ASSERT_EQ(ShellSwap(list.shell, 0, 1), kImgOk);
    EXPECT_EQ(Widths(list.shell), (std::vector<int>{5, 9}));

    EXPECT_EQ(ShellGet(list.shell, 2), nullptr);
    EXPECT_EQ(ShellGet(list.shell, -1), nullptr);
    EXPECT_EQ(ShellRemove(list.shell, 2), kImgUnsupported);
    EXPECT_EQ(InsertInShell(list.shell, 3, &image), kImgUnsupported);
    EXPECT_EQ(ShellSwap(list.shell, 0, 7), kImgUnsupported);
    EXPECT_EQ(ShellReserve(list.shell, 1), kImgUnsupported);  // fewer slots than images
}

TEST_F(ImageShellTest, AppendAndInsertFromAnotherShellCopyThePixels) {
    ShellGuard source(ShellNew());
    ImageObject picture = MakeBilevel({"#..#", ".##."});
    ASSERT_EQ(PutInShell(source.shell, &picture), kImgOk);
    ShellGuard target(ShellOf({7}));

    ASSERT_EQ(ShellAppendFrom(target.shell, source.shell, 0), kImgOk);
    ASSERT_EQ(ShellInsertFrom(target.shell, 0, source.shell, 0), kImgOk);
    EXPECT_EQ(Widths(target.shell), (std::vector<int>{4, 7, 4}));
    const ImageObject* original = ShellGet(source.shell, 0);
    for (int i : {0, 2}) {
        const ImageObject* copy = ShellGet(target.shell, i);
        EXPECT_NE(copy->m_hDib, original->m_hDib) << "one pixel block in two shells";
        EXPECT_EQ(BilevelRows(*copy), BilevelRows(*original));
    }
    ImgGetRow(ShellGet(target.shell, 0), 0)[0] = 0;
    EXPECT_EQ(BilevelRows(*original)[0], "#..#");

    EXPECT_EQ(ShellAppendFrom(target.shell, source.shell, 1), kImgUnsupported);
    // Both shells are deleted by their guards: each block is freed once, none is left.
}

TEST_F(ImageShellTest, AFailedCopyLeavesBothShellsAsTheyWere) {
    ShellGuard source(ShellOf({3}));
    ShellGuard target(ShellOf({7}));
    // The target has free slots, so its array need not grow and the failure meets the copying
    // itself.
    MemFailNextAllocations(1);
    EXPECT_EQ(ShellAppendFrom(target.shell, source.shell, 0), kImgNoMemory);
    EXPECT_EQ(Widths(target.shell), (std::vector<int>{7}));
    EXPECT_EQ(Widths(source.shell), (std::vector<int>{3}));
}

TEST_F(ImageShellTest, MoveFromHandsTheImageOverWithASingleOwner) {
    ShellGuard source(ShellOf({1, 2, 3}));
    ShellGuard target(ShellOf({8}));
    const MemBlock block = ShellGet(source.shell, 1)->m_hDib;

    ASSERT_EQ(ShellMoveFrom(target.shell, source.shell, 1), kImgOk);
    EXPECT_EQ(Widths(source.shell), (std::vector<int>{1, 3}));
    EXPECT_EQ(Widths(target.shell), (std::vector<int>{8, 2}));
    // The handle is the same after the move, so the pixels were handed over and not copied.
    EXPECT_EQ(ShellGet(target.shell, 1)->m_hDib, block);

    ASSERT_EQ(ShellMoveFromAt(target.shell, 0, source.shell, 1), kImgOk);
    EXPECT_EQ(Widths(target.shell), (std::vector<int>{3, 8, 2}));
    EXPECT_EQ(Widths(source.shell), (std::vector<int>{1}));
    EXPECT_EQ(ShellMoveFromAt(target.shell, 9, source.shell, 0), kImgUnsupported);
}

TEST_F(ImageShellTest, MoveWithinOneShellReordersIt) {
    ShellGuard list(ShellOf({1, 2, 3, 4}));
    // The position counts after the image has been taken out: removing 1 leaves {2, 3, 4}, and
    // position 3 is the end. Position 4 would lie past it and is refused below.
    ASSERT_EQ(ShellMoveFromAt(list.shell, 3, list.shell, 0), kImgOk);
    EXPECT_EQ(Widths(list.shell), (std::vector<int>{2, 3, 4, 1}));
    ASSERT_EQ(ShellMoveFrom(list.shell, list.shell, 0), kImgOk);
    EXPECT_EQ(Widths(list.shell), (std::vector<int>{3, 4, 1, 2}));
    EXPECT_EQ(ShellMoveFromAt(list.shell, 4, list.shell, 0), kImgUnsupported);
}

TEST_F(ImageShellTest, DuplicateCopiesEveryImageIntoItsOwnBlock) {
    ShellGuard list(ShellOf({1, 2, 3}));
    ShellGuard copy(ShellDuplicate(list.shell));
    ASSERT_NE(copy.shell, nullptr);
    EXPECT_EQ(copy.shell->m_nCapacity, 3 + 128);
    EXPECT_EQ(Widths(copy.shell), Widths(list.shell));
    for (int i = 0; i < 3; ++i) EXPECT_NE(ShellGet(copy.shell, i)->m_hDib, ShellGet(list.shell, i)->m_hDib);

    // A duplicate that fails must also free whatever it had made by then, which the live count
    // checks in TearDown.
    MemFailNextAllocations(1);
    EXPECT_EQ(ShellDuplicate(list.shell), nullptr);
}

TEST_F(ImageShellTest, DeleteRecordsLeavesThePixelBlocksToTheirNewOwner) {
    ImageShell* list = ShellOf({1, 2});
    const MemBlock first = ShellGet(list, 0)->m_hDib;
    const MemBlock second = ShellGet(list, 1)->m_hDib;
    // No ShellGuard is used, as ShellDelete would free the blocks too. The handles are read before
    // this call because the shell's records are gone after it.
    ShellDeleteRecords(list);
    EXPECT_TRUE(first.IsValid());
    EXPECT_TRUE(second.IsValid());
    first.Free();
    second.Free();
}

}  // namespace
}  // namespace lyr
