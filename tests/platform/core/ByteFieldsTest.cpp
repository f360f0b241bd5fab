/*
 * Checks reading and writing of integers at byte offsets in both byte orders, first through free
 * functions and then through a reader and a writer that keep a position. The free functions answer
 * each call on its own and refuse a field that does not fit. The reader and writer advance with
 * each field that succeeds, but after one failure they refuse whatever is asked next, so a caller
 * can make a run of calls and test Ok() once at the end.
 */
#include "platform/core/ByteFields.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace lyr {
namespace {

// The first four bytes have a clear top bit and the last four a set one, so a signed read from
// offset 4 shows whether the sign is carried.
const std::array<std::uint8_t, 8> kBytes = {0x01, 0x02, 0x03, 0x04, 0xF5, 0xF6, 0xF7, 0xF8};

struct FieldCase {
    std::size_t offset;
    std::uint64_t little;  // value read as little endian, widened
    std::uint64_t big;
    int width;             // 1, 2, 4 or 8 bytes
    bool isSigned;
};

// Checks one case at type T in both orders. The cast through int64_t extends the sign of signed
// types, so the int8_t 0xF5 becomes -11 in 64 bits, as the table holds it; unsigned values come
// through unchanged.
template <typename T>
void CheckRead(const FieldCase& c) {
    auto le = ReadLE<T>(kBytes, c.offset);
    auto be = ReadBE<T>(kBytes, c.offset);
    // Stops before the dereferences below, which need both reads to have given a value.
    ASSERT_TRUE(le && be) << "offset " << c.offset;
    EXPECT_EQ(static_cast<std::uint64_t>(static_cast<std::int64_t>(*le)), c.little) << "offset " << c.offset;
    EXPECT_EQ(static_cast<std::uint64_t>(static_cast<std::int64_t>(*be)), c.big) << "offset " << c.offset;
}

TEST(ByteFieldsTest, ReadsEveryWidthInBothOrders) {
    // For example, the four bytes from offset 1 are 02 03 04 F5: 0xF5040302 with the lowest byte
    // first, 0x020304F5 with the highest first.
    const FieldCase cases[] = {
        {0, 0x01, 0x01, 1, false},
        {4, 0xF5, 0xF5, 1, false},
        {4, static_cast<std::uint64_t>(std::int64_t{-11}), static_cast<std::uint64_t>(std::int64_t{-11}), 1, true},
        {0, 0x0201, 0x0102, 2, false},
        {4, static_cast<std::uint64_t>(std::int64_t{std::int16_t(0xF6F5)}),
         static_cast<std::uint64_t>(std::int64_t{std::int16_t(0xF5F6)}), 2, true},
        {1, 0xF5040302, 0x020304F5, 4, false},
        {4, static_cast<std::uint64_t>(std::int64_t{std::int32_t(0xF8F7F6F5)}),
         static_cast<std::uint64_t>(std::int64_t{std::int32_t(0xF5F6F7F8)}), 4, true},
        {0, 0xF8F7F6F504030201ull, 0x01020304F5F6F7F8ull, 8, false},
    };
    for (const FieldCase& c : cases) {
        // Width and sign are folded into one key, negative for signed: a signed 2-byte case gives
        // -2. A row with no matching type fails the test instead of being passed over.
        switch (c.width * (c.isSigned ? -1 : 1)) {
            case 1: CheckRead<std::uint8_t>(c); break;
            case -1: CheckRead<std::int8_t>(c); break;
            case 2: CheckRead<std::uint16_t>(c); break;
            case -2: CheckRead<std::int16_t>(c); break;
            case 4: CheckRead<std::uint32_t>(c); break;
            case -4: CheckRead<std::int32_t>(c); break;
            case 8: CheckRead<std::uint64_t>(c); break;
            default: FAIL();
        }
    }
}

TEST(ByteFieldsTest, FieldsThatDoNotFitAreRefused) {
    // Added to a width of 2 this wraps round to 1, which a plain comparison of the sum with the
    // size would accept.
    const std::size_t huge = std::numeric_limits<std::size_t>::max();
    EXPECT_FALSE(ReadLE<std::uint32_t>(kBytes, 5));
    EXPECT_FALSE(ReadBE<std::uint16_t>(kBytes, 7));
    EXPECT_FALSE(ReadLE<std::uint8_t>(kBytes, 8));
    EXPECT_FALSE(ReadLE<std::uint16_t>(kBytes, huge));  // offset + size would wrap
    EXPECT_FALSE(ReadLE<std::uint8_t>(std::span<const std::uint8_t>{}, 0));
    // The last offset at which four bytes fit: 4 + 4 is exactly 8.
    EXPECT_TRUE(ReadLE<std::uint32_t>(kBytes, 4));

    std::array<std::uint8_t, 4> out{};
    EXPECT_FALSE(WriteLE<std::uint32_t>(out, 1, 7u));
    EXPECT_FALSE(WriteBE<std::uint16_t>(out, huge, 7));
    // A refused write leaves the buffer as it was, with no part of the field stored.
    EXPECT_EQ(out, (std::array<std::uint8_t, 4>{}));
}

TEST(ByteFieldsTest, WritesReadBack) {
    // 299 is 0x012B, stored high byte first as 01 2B. The -2 fills bytes 2 to 5 as FE FF FF FF.
    // The last field is written as AB CD and read in the other order, giving 0xCDAB.
    std::array<std::uint8_t, 8> out{};
    ASSERT_TRUE(WriteBE<std::uint16_t>(out, 0, 299));
    ASSERT_TRUE(WriteLE<std::int32_t>(out, 2, -2));
    ASSERT_TRUE(WriteBE<std::uint16_t>(out, 6, 0xABCD));
    EXPECT_EQ(out[0], 0x01);
    EXPECT_EQ(out[1], 0x2B);
    EXPECT_EQ(out[2], 0xFE);
    EXPECT_EQ(out[5], 0xFF);
    EXPECT_EQ(*ReadBE<std::uint16_t>(out, 0), 299);
    EXPECT_EQ(*ReadLE<std::int32_t>(out, 2), -2);
    EXPECT_EQ(*ReadLE<std::uint16_t>(out, 6), 0xCDAB);
}

TEST(ByteFieldsTest, ReaderFailureIsStickyAndReadsNothingMore) {
    ByteReader reader(kBytes, Endian::Big);
    EXPECT_EQ(reader.U32(), 0x01020304u);
    EXPECT_EQ(reader.U16(), 0xF5F6);
    EXPECT_EQ(reader.U32(), 0u);  // only two bytes remain
    EXPECT_FALSE(reader.Ok());
    // The failed U32 took nothing: the position stays at 4 + 2 = 6.
    EXPECT_EQ(reader.Pos(), 6u);
    EXPECT_EQ(reader.U8(), 0);  // even though a byte would fit
    // Once failed, the reader refuses even a skip of nothing, and seeking back does not revive it.
    EXPECT_FALSE(reader.Skip(0));
    EXPECT_FALSE(reader.Seek(0));
}

TEST(ByteFieldsTest, ReaderSwitchesOrderAndSeeks) {
    // With no order given, the reader starts with the lowest byte first.
    ByteReader reader(kBytes);
    EXPECT_EQ(reader.U16(), 0x0201);
    reader.SetEndian(Endian::Big);
    EXPECT_EQ(reader.U16(), 0x0304);
    // The position just past the last byte is valid, with nothing remaining; only 9 is out of
    // range.
    EXPECT_TRUE(reader.Seek(8));
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_TRUE(reader.Ok());
    EXPECT_FALSE(reader.Seek(9));
    EXPECT_FALSE(reader.Ok());
}

TEST(ByteFieldsTest, FixedStringsStopAtNulAndAreCheckedAgainstTheEnd) {
    const std::uint8_t raw[] = {'V', 'O', 'V', ' ', 'a', 0, 'x', 'y'};
    ByteReader reader(raw);
    EXPECT_EQ(reader.FixedString(4), "VOV ");
    // The text ends at the zero, but the whole 4-byte field is consumed, x and y included, so the
    // next read finds the end.
    EXPECT_EQ(reader.FixedString(4), "a");
    EXPECT_EQ(reader.FixedString(1), "");
    EXPECT_FALSE(reader.Ok());

    std::array<std::uint8_t, 6> out;
    // Filled with a non-zero byte so that the zeros expected below can only come from the writer's
    // padding.
    out.fill(0xEE);
    ByteWriter writer(out);
    // Text longer than its field is cut to the width, with no room kept for a closing zero.
    EXPECT_TRUE(writer.FixedString("abcdef", 3));
    EXPECT_TRUE(writer.FixedString("z", 3));
    EXPECT_EQ(out, (std::array<std::uint8_t, 6>{'a', 'b', 'c', 'z', 0, 0}));
    EXPECT_FALSE(writer.U8(1));
    EXPECT_FALSE(writer.Ok());
}

TEST(ByteFieldsTest, WriterRefusesAFieldPastTheEndAndStops) {
    std::array<std::uint8_t, 5> out{};
    ByteWriter writer(out, Endian::Big);
    EXPECT_TRUE(writer.U32(0x564F5620));
    // One byte is left after the U32, so the two-byte field is refused whole and out[4] stays 0.
    EXPECT_FALSE(writer.U16(1));
    EXPECT_FALSE(writer.U8(1));  // sticky
    EXPECT_EQ(writer.Pos(), 4u);
    EXPECT_EQ(out[4], 0);
    const std::vector<std::uint8_t> tail = {9};
    EXPECT_FALSE(writer.Bytes(tail));
}

}  // namespace
}  // namespace lyr
