/*
 * Exercises TIFF saving and loading in memory at three levels: the read, write, seek, size and
 * close callbacks on a memory buffer, the stream calls built around GetTIFFBuffer, and the entry
 * points that turn an image or a shell of pages into a block and back. Most tests follow one path:
 * build an image, save it to a block, copy the bytes out through Take, load them again and compare
 * pixels with the source. The rest feed damaged, self-linked or cut-off files to the loaders and
 * check what is refused. Guards own the images and shells, while raw buffers and streams are
 * closed or deleted by hand.
 */
#include "imaging/library/TiffMemory.h"

#include <cstring>

#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/TiffErrors.h"
#include "imaging/library/TiffMemoryBuffer.h"
#include "tests/imaging/library/ImagingTestSupport.h"
#include "tests/imaging/library/TiffTestFiles.h"

namespace lyr {
namespace {

using test::BilevelRows;
using test::GrayPixels;
using test::ImageGuard;
using test::MakeBilevel;
using test::MakeGray;
using test::MiniTiff;
using test::ReportRecorder;
using test::ShellGuard;

class TiffMemoryTest : public test::ImagingTest {
protected:
    // The bytes of a block the test owns from now on.
    static std::vector<std::uint8_t> Take(MemBlock block, std::size_t length) {
        // The length a saver reports must equal the block's own size, so no spare capacity leaks
        // out to the caller. The bytes are copied before the block is freed, which lets tests go
        // on loading from the vector afterwards.
        EXPECT_EQ(block.Size(), length);
        std::vector<std::uint8_t> bytes(block.Bytes().begin(), block.Bytes().end());
        TiffBufferFree(block);
        return bytes;
    }
};

// Runs each single-page saver over a bilevel and a gray image and compares type, resolution and
// pixels after reloading. The gray values 40 * x + y differ for each pixel and peak at 203, so
// they fit a byte and a misplaced pixel shows up.
TEST_F(TiffMemoryTest, SinglePagesRoundTripThroughMemory) {
    ImageGuard bilevel, gray;
    bilevel.image = MakeBilevel(test::NoiseRows(21, 9, 4));
    // One axis is set here and the other one on the gray image, so a saver that mixed up or
    // dropped X and Y resolution would be noticed. The axis left alone must come back as the
    // source reports it.
    ImgSetXDpi(bilevel.get(), 300);
    gray.image = MakeGray(6, 4, [](int x, int y) { return 40 * x + y; });
    ImgSetYDpi(gray.get(), 75);
    const struct {
        MemBlock (*save)(std::size_t*, const ImageObject*);
        bool bilevelOnly;
    } savers[] = {{ImgSaveTiffMemoryG4, true}, {ImgSaveTiffMemoryNone, false}, {ImgSaveTiffMemoryLzw, false},
                  {ImgSaveTiffMemoryPackBits, false}};
    for (const auto& s : savers) {
        for (ImageObject* image : {bilevel.get(), gray.get()}) {
            std::size_t length = 0;
            const MemBlock block = s.save(&length, image);
            // G4 codes bilevel data, so a gray image yields an empty block and there is nothing to
            // free or load.
            if (s.bilevelOnly && image == gray.get()) {
                EXPECT_FALSE(block);
                continue;
            }
            ASSERT_TRUE(block);
            const std::vector<std::uint8_t> bytes = Take(block, length);
            ImageGuard back;
            ASSERT_EQ(ImgLoadTiffMemory(bytes, back.get()), kImgOk);
            EXPECT_EQ(ImgGetType(back.get()), ImgGetType(image));
            EXPECT_EQ(ImgGetXDpi(back.get()), ImgGetXDpi(image));
            EXPECT_EQ(ImgGetYDpi(back.get()), ImgGetYDpi(image));
            if (image == bilevel.get()) {
                EXPECT_EQ(BilevelRows(back.image), BilevelRows(*image));
            } else {
                EXPECT_EQ(GrayPixels(back.image), GrayPixels(*image));
            }
        }
    }
}

TEST_F(TiffMemoryTest, ALargePageGrowsTheBlockAndComesBackExactlyAsLongAsTheTiff) {
    ImageGuard page;
    // The height comes first: 3508 rows of 2480 pixels, which is 310 bytes of pixels per row.
    ASSERT_EQ(ImgAlloc(page.get(), 3508, 2480, kImgBilevel), kImgOk);
    // Marks one byte in every 97th row, at a column that moves with the row. Row 388, for example,
    // is marked at byte 388 - 310 = 78, so shifted or swapped rows cannot compare equal.
    for (int y = 0; y < 3508; y += 97) ImgGetRow(page.get(), y)[y % 310] = 0xA5;
    std::size_t length = 0;
    const MemBlock block = WriteTiff(&length, page.get(), kTiffCompressionNone);
    ASSERT_TRUE(block);
    // Uncompressed pixels alone take 3508 * 310 = 1087480 bytes; the TIFF header and directory
    // must come on top of that.
    EXPECT_GT(length, 3508u * 310u);
    const std::vector<std::uint8_t> bytes = Take(block, length);
    ImageGuard back;
    ASSERT_EQ(ImgLoadTiffMemory(bytes, back.get()), kImgOk);
    // In memory a row takes 312 bytes, 310 rounded up to a multiple of four, so the two padding
    // bytes of each row have to match as well.
    EXPECT_EQ(std::memcmp(back->m_pBits, page->m_pBits, 3508u * 312u), 0);
}

TEST_F(TiffMemoryTest, WriteBufferGrowsInStepsAndIsTrimmedOnClose) {
    TiffMemoryBuffer* buffer = MemBufferNew(kTiffBufferStep);
    ASSERT_NE(buffer, nullptr);
    std::vector<std::uint8_t> data(kTiffBufferStep + 1, 7);
    EXPECT_EQ(MemTiffWrite(buffer, data.data(), static_cast<tmsize_t>(data.size())), static_cast<tmsize_t>(data.size()));
    // One byte more than a step does not fit the first step, so the capacity moves on to the next
    // whole multiple.
    EXPECT_EQ(buffer->m_nCapacity, 2 * kTiffBufferStep);
    EXPECT_EQ(MemTiffSeek(buffer, 3 * kTiffBufferStep, SEEK_SET), 3 * kTiffBufferStep);  // past the end: a hole
    EXPECT_EQ(MemTiffWrite(buffer, data.data(), 1), 1);
    // The byte lands at offset 3 * kTiffBufferStep, so 3 steps + 1 bytes are needed and the
    // capacity rounds up to 4 steps.
    EXPECT_EQ(buffer->m_nCapacity, 4 * kTiffBufferStep);
    EXPECT_EQ(buffer->m_nLength, 3 * kTiffBufferStep + 1);
    // This offset lies in the hole, after the first write and before the second. It is also beyond
    // the earlier capacity, so memory gained by growing has to read as zero.
    EXPECT_EQ(buffer->m_pData[2 * kTiffBufferStep], 0);
    EXPECT_EQ(MemTiffSize(buffer), 3 * kTiffBufferStep + 1);
    EXPECT_EQ(MemTiffSeek(buffer, 0, SEEK_END), 3 * kTiffBufferStep + 1);
    // Closing trims the block to the written length but leaves the buffer object and its block
    // alive. The checks below still read them, and MemBufferDelete ends their life.
    EXPECT_EQ(MemTiffClose(buffer), 0);
    EXPECT_EQ(buffer->m_nCapacity, 3 * kTiffBufferStep + 1);
    EXPECT_EQ(buffer->m_hBlock.Size(), 3 * kTiffBufferStep + 1);

    // Reported through libtiff's error path, as inside a TIFF entry point.
    const TiffRecovery recovery;
    // The trim left no spare capacity, so the two-byte write at the end has to reallocate and runs
    // into the forced failure.
    MemFailNextAllocations(1);
    MemTiffSeek(buffer, 0, SEEK_END);
    EXPECT_EQ(MemTiffWrite(buffer, data.data(), 2), -1);
    EXPECT_TRUE(recovery.Failed());
    EXPECT_TRUE(ReportRecorder::Has("ReallocBuffer", "Out of Memory"));
    MemBufferDelete(buffer);
}

TEST_F(TiffMemoryTest, ReadsAndSeeksStayInsideTheBuffer) {
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    TiffMemoryBuffer* buffer = MemBufferWrap(bytes.data(), bytes.size());
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(MemTiffSize(buffer), 10u);
    std::uint8_t out[16] = {};
    // The rows run in order on one cursor, so each SEEK_CUR row starts where the row before it
    // ended: 4, then +3 gives 7, -2 gives 5, and -100 stops at 0. Offsets are unsigned, so
    // negative ones arrive as wrapped values. In a read buffer, positions beyond the end stop at
    // 10, whereas a write buffer may seek past its end.
    const struct {
        toff_t offset;
        int whence;
        toff_t position;
    } seeks[] = {
        {4, SEEK_SET, 4},
        {3, SEEK_CUR, 7},
        {static_cast<toff_t>(-2), SEEK_CUR, 5},
        {static_cast<toff_t>(-100), SEEK_CUR, 0},
        {100, SEEK_SET, 10},
        {~toff_t{0}, SEEK_SET, 10},
        {0, SEEK_END, 10},
        {static_cast<toff_t>(-3), SEEK_END, 7},
        {5, SEEK_END, 10},
        {2, 99, 10},  // unknown whence: the cursor stays
    };
    for (const auto& s : seeks) {
        EXPECT_EQ(MemTiffSeek(buffer, s.offset, s.whence), s.position) << s.offset << " " << s.whence;
    }
    MemTiffSeek(buffer, 7, SEEK_SET);
    // From position 7 three of the ten bytes remain, so a request for 16 is cut to 3 and the first
    // one read is 8.
    EXPECT_EQ(MemTiffRead(buffer, out, 16), 3);
    EXPECT_EQ(out[0], 8);
    EXPECT_EQ(MemTiffRead(buffer, out, 16), 0);
    EXPECT_EQ(MemTiffRead(buffer, out, -1), 0);
    EXPECT_EQ(MemTiffWrite(buffer, out, 1), -1);  // a read buffer is never written
    MemBufferDelete(buffer);

    // A write buffer reads back what was written, and no more.
    TiffMemoryBuffer* writer = MemBufferNew(kTiffBufferStep);
    ASSERT_NE(writer, nullptr);
    // The cast is needed because the write callback takes a mutable pointer, as libtiff's callback
    // type does.
    MemTiffWrite(writer, const_cast<std::uint8_t*>(bytes.data()), 4);
    MemTiffSeek(writer, 2, SEEK_SET);
    // Four bytes were written and the cursor is at 2, so two come back although the capacity is
    // larger.
    EXPECT_EQ(MemTiffRead(writer, out, 16), 2);
    EXPECT_EQ(out[1], 4);
    MemBufferDelete(writer);
}

TEST_F(TiffMemoryTest, MultiPageMemoryTiffs) {
    ImageGuard a, b;
    a.image = MakeBilevel(test::NoiseRows(17, 3, 1));
    b.image = MakeGray(5, 2, [](int x, int y) { return x * y * 20; });
    ShellGuard pages(ShellNew());
    // The gray page sits between two bilevel ones, so the page type has to change twice while
    // writing and reading. The shell is given copies, which leaves a and b with their guards for
    // the comparisons below.
    for (ImageObject* image : {a.get(), b.get(), a.get()}) {
        ImageObject copy;
        ASSERT_EQ(ImgCopy(&copy, image), kImgOk);
        ASSERT_EQ(PutInShell(pages.shell, &copy), kImgOk);
    }
    const struct {
        MemBlock (*save)(const ImageShell*, std::size_t*);
    } savers[] = {{ShellSaveTiffMemoryNone}, {ShellSaveTiffMemoryLzw}, {ShellSaveTiffMemoryPackBits}};
    for (const auto& s : savers) {
        std::size_t length = 0;
        const MemBlock block = s.save(pages.shell, &length);
        ASSERT_TRUE(block);
        const std::vector<std::uint8_t> bytes = Take(block, length);
        ShellGuard back(ShellLoadTiffMemory(bytes));
        ASSERT_NE(back.shell, nullptr);
        ASSERT_EQ(ShellCount(back.shell), 3);
        EXPECT_EQ(BilevelRows(*ShellGet(back.shell, 2)), BilevelRows(a.image));
        EXPECT_EQ(GrayPixels(*ShellGet(back.shell, 1)), GrayPixels(b.image));

        ShellGuard bilevel(ShellLoadTiffMemoryBilevel(bytes));
        ASSERT_NE(bilevel.shell, nullptr);
        // Page 1 was gray when saved, so this shows that the bilevel loader converts pages instead
        // of refusing them.
        EXPECT_EQ(ImgGetType(ShellGet(bilevel.shell, 1)), kImgBilevel);
    }
    // A page that cannot be written fails the whole buffer.
    std::size_t length = 0;
    EXPECT_FALSE(ShellSaveTiffMemoryG4(pages.shell, &length));
    // A shell without pages gives an empty block, not a TIFF without directories.
    ShellGuard empty(ShellNew());
    EXPECT_FALSE(ShellSaveTiffMemoryNone(empty.shell, &length));
}

TEST_F(TiffMemoryTest, GetTiffBufferWantsAClosedMemoryWriteStream) {
    TiffStream* open = TiffStreamOpenMemoryWrite();
    ASSERT_NE(open, nullptr);
    std::size_t length = 0;
    // Asking too early is refused and reported, but the stream stays usable: the page is written
    // and the stream closed after this.
    EXPECT_FALSE(GetTIFFBuffer(open, &length));
    EXPECT_TRUE(ReportRecorder::Has("GetTIFFBuffer", "buffer pas en ecriture"));
    ImageGuard page;
    page.image = MakeBilevel({"#.#"});
    ASSERT_EQ(TiffStreamWriteG4(open, page.get()), kImgOk);
    ASSERT_EQ(TiffStreamClose(open), kImgOk);
    // The order matters: write, close, then fetch. The stream pointer remains valid for this call
    // after TiffStreamClose, and the block then belongs to the caller.
    const MemBlock block = GetTIFFBuffer(open, &length);
    const std::vector<std::uint8_t> bytes = Take(block, length);

    TiffStream* reader = TiffStreamOpenMemoryRead(bytes);
    ASSERT_NE(reader, nullptr);
    // A read stream has no block to hand over. The refusal leaves it open, as the compression
    // query and the close that follow show.
    EXPECT_FALSE(GetTIFFBuffer(reader, &length));
    std::uint16_t compression = 0;
    EXPECT_EQ(TiffStreamGetCompression(reader, &compression), kImgOk);
    EXPECT_EQ(compression, kTiffCompressionG4);
    EXPECT_EQ(TiffStreamClose(reader), kImgOk);
    EXPECT_FALSE(GetTIFFBuffer(nullptr, &length));
}

TEST_F(TiffMemoryTest, CraftedBuffersFailCleanly) {
    const std::vector<std::uint8_t> strip = {0xF0, 0x0F};
    // Each case starts from a fresh valid 8 by 2 page and overrides a tag or two, given as tag,
    // field type and value, so a failure can be traced to that change.
    auto page = [&] { return MiniTiff(8, 2, strip); };
    MiniTiff looping = page();
    // Points the link to the next directory back at the directory itself.
    looping.NextIfd(looping.IfdOffset());
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int result;
    } cases[] = {
        {"empty", {}, kImgTiffFailed},
        {"header only", {'I', 'I', 42, 0}, kImgTiffFailed},
        {"directory past the end", {'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0}, kImgTiffFailed},
        {"not a TIFF", {'M', 'Z', 0, 0, 0, 0, 0, 0, 0, 0}, kImgTiffFailed},
        {"width 0", page().Set(256, 4, 0).Build(), -1000},
        {"width past the limit", page().Set(256, 4, 40000).Build(), kImgUnsupported},
        {"height past the limit", page().Set(257, 4, 40000).Build(), kImgUnsupported},
        {"both sides past the limit", page().Set(256, 4, 0xFFFFFFFF).Set(257, 4, 0xFFFFFFFF).Build(), -1000},
        {"16 bits", page().Set(258, 3, 16).Build(), kImgUnsupported},
        {"4 bits", page().Set(258, 3, 4).Build(), kImgUnsupported},
        {"three samples", page().Set(277, 3, 3).Build(), -1000},
        {"RGB photometric", page().Set(262, 3, 2).Build(), kImgUnsupported},
        {"palette without colour map", page().Set(262, 3, 3).Build(), -1000},
        {"strip past the end", page().Set(273, 4, 5000).Build(), kImgTiffFailed},

        {"unknown compression", page().Set(259, 3, 12345).Build(), -1000},
        {"tiled", page().Set(322, 4, 16).Set(323, 4, 16).Build(), -1000},
        {"truncated directory", [&] {
             std::vector<std::uint8_t> b = page().Build();
             b.resize(b.size() - 20);
             return b;
         }(), -1000},
    };
    for (const auto& c : cases) {
        // A new image for each case means that a bitmap found in it afterwards can only come from
        // this load, and a failed load must not leave one.
        ImageObject image;
        const int result = ImgLoadTiffMemory(c.bytes, &image);
        // -1000: any failure will do, the point is failing cleanly.
        if (c.result == -1000) {
            EXPECT_LT(result, 0) << c.name;
        } else {
            EXPECT_EQ(result, c.result) << c.name;
        }
        EXPECT_FALSE(image.m_hDib) << c.name;
        EXPECT_EQ(ShellLoadTiffMemory(c.bytes), nullptr) << c.name;
        EXPECT_EQ(ShellLoadTiffMemoryBilevel(c.bytes), nullptr) << c.name;
    }
    // The same page, untouched, loads; so does one whose strip length runs past
    // the end but whose pixels are all there.
    for (const std::vector<std::uint8_t>& bytes : {page().Build(), page().Set(279, 4, 0x7FFFFFFF).Build()}) {
        ImageGuard good;
        ASSERT_EQ(ImgLoadTiffMemory(bytes, good.get()), kImgOk);
        EXPECT_EQ(BilevelRows(good.image), (std::vector<std::string>{"####....", "....####"}));
    }
    // A directory that links to itself: its page reads, the page list does not.
    ImageGuard first;
    // The single-image loader needs just the first directory, while the shell loader follows the
    // links and gives up on the whole list when they loop.
    EXPECT_EQ(ImgLoadTiffMemory(looping.Build(), first.get()), kImgOk);
    EXPECT_EQ(ShellLoadTiffMemory(looping.Build()), nullptr);
}

TEST_F(TiffMemoryTest, EveryPrefixOfAMultiPageTiffLoadsOnlyPagesAsWritten) {
    ImageGuard a;
    a.image = MakeBilevel(test::NoiseRows(19, 4, 2));
    ShellGuard pages(ShellNew());
    for (int i = 0; i < 2; ++i) {
        ImageObject copy;
        ASSERT_EQ(ImgCopy(&copy, a.get()), kImgOk);
        ASSERT_EQ(PutInShell(pages.shell, &copy), kImgOk);
    }
    std::size_t length = 0;
    const MemBlock block = ShellSaveTiffMemoryG4(pages.shell, &length);
    const std::vector<std::uint8_t> bytes = Take(block, length);
    // The upper bound is inclusive, so the last pass loads the complete file and must find both
    // pages.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        // Short prefixes give a null shell, as the empty buffer does, so ShellCount and
        // ShellDelete are called with null here and have to accept it.
        ImageShell* shell = ShellLoadTiffMemory(std::span(bytes).first(cut));
        if (cut == bytes.size()) {
            ASSERT_EQ(ShellCount(shell), 2);
        }
        // libtiff takes a directory whose link to the next one is cut off as the last;
        // whatever loads is the pages as written.
        for (int i = 0; i < ShellCount(shell); ++i) {
            EXPECT_EQ(BilevelRows(*ShellGet(shell, i)), BilevelRows(a.image)) << cut;
        }
        ShellDelete(shell);
    }
}

}  // namespace
}  // namespace lyr
