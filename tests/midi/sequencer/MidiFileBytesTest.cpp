// The byte routines of Standard MIDI Files over the in-memory chunk file:
// running status, variable-length numbers, words, short reads and writes,
// and chunks whose size is patched on the way out.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "midi/sequencer/MidiChunkFile.h"
#include "midi/sequencer/MidiObject.h"

namespace lyr::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes are one note-on and the two data bytes of a second one that repeats its status.
// ReadStatus has to read a byte to see that it is no status, so it keeps that byte for the next
// read.
TEST(MidiFileBytesTest, RunningStatusHoldsTheFirstDataByteBack) {
    MidiChunkFile file(Bytes{0x90, 0x3C, 0x40, 0x3E, 0x40});
    EXPECT_EQ(CMidiObject::ReadStatus(file), 0x90);
    EXPECT_EQ(CMidiObject::ReadDataByte(file), 0x3C);
    EXPECT_EQ(CMidiObject::ReadDataByte(file), 0x40);
    // The fourth byte, 0x3E, is below 0x80, so the remembered 0x90 comes back. Tell() is already 4
    // because the held byte has left the file, and ReadDataByte must hand it out before it reads
    // on.
    EXPECT_EQ(CMidiObject::ReadStatus(file), 0x90);
    EXPECT_TRUE(file.m_bHeld);
    EXPECT_EQ(file.Tell(), 4u);
    EXPECT_EQ(CMidiObject::ReadDataByte(file), 0x3E);
    EXPECT_EQ(CMidiObject::ReadDataByte(file), 0x40);
    EXPECT_THROW(CMidiObject::ReadDataByte(file), CMidiObject::CmmioError_NotRead);
}

TEST(MidiFileBytesTest, StatusAndDataMistakesThrowTheirKinds) {
    // A track that starts without a status has nothing to repeat.
    MidiChunkFile noStatus(Bytes{0x3C, 0x40});
    EXPECT_THROW(CMidiObject::ReadStatus(noStatus), CMidiObject::CmmioError_BadStat);

    // A status where a data byte belongs.
    MidiChunkFile statusAsData(Bytes{0x90, 0x80});
    CMidiObject::ReadStatus(statusAsData);
    EXPECT_THROW(CMidiObject::ReadDataByte(statusAsData), CMidiObject::CmmioError_BadData);

    // A new status asked for while the held-back byte is unread.
    MidiChunkFile unread(Bytes{0x90, 0x3C, 0x40, 0x3E, 0x40, 0x80});
    CMidiObject::ReadStatus(unread);
    CMidiObject::ReadDataByte(unread);
    CMidiObject::ReadDataByte(unread);
    // This call meets 0x3E and holds it back. The next one must throw although the next byte in
    // the file, 0x80, is a valid status: going on would lose the held byte.
    CMidiObject::ReadStatus(unread);
    EXPECT_THROW(CMidiObject::ReadStatus(unread), CMidiObject::CmmioError_BadData);

    // Every kind is caught as the common error.
    MidiChunkFile empty(Bytes{});
    EXPECT_THROW(CMidiObject::ReadWord(empty), CMidiObject::CmmioError);
}

TEST(MidiFileBytesTest, VariableLengthNumbersRoundTrip) {
    // The values sit on both sides of each change in length. Every byte carries seven bits, and
    // all but the last have the top bit set: 128 is 1 * 128 + 0, so 0x81 0x00. 0x0FFFFFFF fills
    // the 28 bits of four bytes.
    const struct {
        std::uint32_t value;
        Bytes bytes;
    } cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& c : cases) {
        MidiChunkFile out;
        // The result is 1 for each of these numbers, even the one of four bytes, so it is not a
        // count of the bytes written.
        EXPECT_EQ(CMidiObject::WriteVarLen(out, c.value), 1u);
        EXPECT_EQ(Bytes(out.Bytes().begin(), out.Bytes().end()), c.bytes) << c.value;
        MidiChunkFile in(c.bytes);
        EXPECT_EQ(CMidiObject::ReadVarLen(in), c.value);
        EXPECT_EQ(in.Tell(), c.bytes.size());
    }
}

TEST(MidiFileBytesTest, VariableLengthNumbersStayWithinFourBytes) {
    // A fifth byte would be an invalid file and overflow the value.
    MidiChunkFile five(Bytes{0x81, 0x80, 0x80, 0x80, 0x00});
    EXPECT_THROW(CMidiObject::ReadVarLen(five), CMidiObject::CmmioError_BadData);

    // This is one more than 28 bits can hold. The range is checked before the first byte goes out,
    // so a refused number leaves nothing behind.
    MidiChunkFile tooLarge;
    EXPECT_THROW(CMidiObject::WriteVarLen(tooLarge, 0x10000000), CMidiObject::CmmioError_BadData);
    EXPECT_TRUE(tooLarge.Bytes().empty());

    // Both bytes announce another one, so the number is unfinished at the end of the file: a short
    // read, not bad data.
    MidiChunkFile cut(Bytes{0x81, 0x80});
    EXPECT_THROW(CMidiObject::ReadVarLen(cut), CMidiObject::CmmioError_NotRead);

    // The held-back byte of running status starts the number.
    MidiChunkFile held(Bytes{0x90, 0x3C, 0x40, 0x05});
    CMidiObject::ReadStatus(held);
    CMidiObject::ReadDataByte(held);
    CMidiObject::ReadDataByte(held);
    // This takes the last byte, 0x05, out of the file and holds it. ReadVarLen must start with it,
    // or it would find nothing left to read.
    EXPECT_EQ(CMidiObject::ReadStatus(held), 0x90);
    EXPECT_EQ(CMidiObject::ReadVarLen(held), 5u);
}

TEST(MidiFileBytesTest, WordsAreHighByteFirstAndShortTransfersThrow) {
    MidiChunkFile out;
    EXPECT_EQ(CMidiObject::WriteWord(out, 0x1234), 2u);
    EXPECT_EQ(CMidiObject::WriteByte(out, 0xAB), 1u);
    EXPECT_EQ(Bytes(out.Bytes().begin(), out.Bytes().end()), (Bytes{0x12, 0x34, 0xAB}));
    MidiChunkFile in(out.Bytes());
    EXPECT_EQ(CMidiObject::ReadWord(in), 0x1234);
    // Only 0xAB is left after the word, so a request for two bytes comes up short.
    std::uint8_t two[2];
    EXPECT_THROW(CMidiObject::ReadBytes(in, two, 2), CMidiObject::CmmioError_NotRead);

    // A file made from a number can grow to that many bytes, here one too few for the write.
    MidiChunkFile full(3);
    const std::uint8_t four[4] = {1, 2, 3, 4};
    EXPECT_THROW(CMidiObject::WriteBytes(full, four, 4), CMidiObject::CmmioError_NotWrit);

    // 500000 microseconds per quarter note, 0x07A120, with its low byte first as a little-endian
    // machine stores it. The file wants the high byte first.
    std::uint8_t tempo[3] = {0x20, 0xA1, 0x07};
    ReverseBytes(tempo, 3);
    EXPECT_EQ(Bytes(tempo, tempo + 3), (Bytes{0x07, 0xA1, 0x20}));
}

TEST(MidiFileBytesTest, AscendingPatchesTheSizeWithoutPadding) {
    MidiChunkFile out;
    MidiChunkInfo header{ChunkId("MThd")};
    ASSERT_EQ(out.CreateChunk(header), kChunkDone);
    CMidiObject::WriteWord(out, 0);
    CMidiObject::WriteWord(out, 1);
    CMidiObject::WriteWord(out, 96);
    ASSERT_EQ(CMidiObject::AscendChunk(out, header), kChunkDone);
    MidiChunkInfo track{ChunkId("MTrk")};
    ASSERT_EQ(out.CreateChunk(track), kChunkDone);
    // An odd length on purpose: RIFF would pad such a chunk to an even size, while in a MIDI file
    // the next chunk must follow at once.
    const std::uint8_t odd[3] = {0x00, 0xC0, 0x05};
    CMidiObject::WriteBytes(out, odd, 3);
    ASSERT_EQ(CMidiObject::AscendChunk(out, track), kChunkDone);
    EXPECT_EQ(track.cksize, 3u);
    MidiChunkInfo next{ChunkId("MTrk")};
    out.CreateChunk(next);
    CMidiObject::AscendChunk(out, next);

    const Bytes expected{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,    //
                         'M', 'T', 'r', 'k', 0, 0, 0, 3, 0x00, 0xC0, 0x05,   // no pad byte
                         'M', 'T', 'r', 'k', 0, 0, 0, 0};
    EXPECT_EQ(Bytes(out.Bytes().begin(), out.Bytes().end()), expected);

    // Reading finds the chunks again by id, skipping others.
    MidiChunkFile in(expected);
    // The MThd chunk takes 8 + 6 = 14 bytes and the header of the track 8 more, so its data starts
    // at 22 and ends at 25.
    MidiChunkInfo found;
    ASSERT_EQ(in.Descend(found, ChunkId("MTrk")), kChunkDone);
    EXPECT_EQ(found.cksize, 3u);
    EXPECT_EQ(found.dwDataOffset, 22u);
    ASSERT_EQ(in.Ascend(found), kChunkDone);
    EXPECT_EQ(in.Tell(), 25u);
    // An id of 0 accepts any chunk. This one is empty, so entering it already reaches the end of
    // the file and the second call finds nothing.
    ASSERT_EQ(in.Descend(found, 0), kChunkDone);
    EXPECT_EQ(in.Descend(found, 0), kChunkNotFound);
}

TEST(MidiFileBytesTest, ChunksThatDoNotFitAreReported) {
    // Eight bytes of header and one of data. The claimed size is still reported in full, and added
    // to the data offset 8 it would wrap around in 32 bits, so Ascend has to stop at the real end,
    // 9.
    MidiChunkFile truncated(Bytes{'M', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xFF, 0x00});
    MidiChunkInfo chunk;
    EXPECT_EQ(truncated.Descend(chunk, ChunkId("MTrk")), kChunkTruncated);
    EXPECT_EQ(chunk.cksize, 0xFFFFFFFFu);
    // Leaving it stops at the end of the file.
    EXPECT_EQ(truncated.Ascend(chunk), kChunkDone);
    EXPECT_EQ(truncated.Tell(), 9u);

    MidiChunkFile other(Bytes{'X', 'Y', 'Z', 'W', 0x7F, 0, 0, 0});
    EXPECT_EQ(other.Descend(chunk, ChunkId("MTrk")), kChunkNotFound);

    // Six bytes cannot take the eight of a chunk header.
    MidiChunkFile small(6);
    MidiChunkInfo created{ChunkId("MTrk")};
    EXPECT_EQ(small.CreateChunk(created), kChunkCannotWrite);
    // It is marked as created, but its offset of 100 lies outside a file of at most 6 bytes, so
    // there is no size field to patch.
    MidiChunkInfo stray{ChunkId("MTrk"), 0, 0, 100, MidiChunkFile::kCreated};
    EXPECT_EQ(CMidiObject::AscendChunk(small, stray), kChunkNotOpen);
}

}  // namespace
}  // namespace lyr::test
