/*
 * Checks the tables that describe where each field of a score record lies, and the get and set
 * functions that use them. A field is an offset, a width of 1, 2 or 4 bytes and a signedness,
 * stored low byte first. Some tests walk the whole field table, so a newly added type or field is
 * covered without editing them; the others use small hand-made records to pin down sign extension,
 * truncation, bounds and text padding. Guard bytes around a field show writes that stray outside
 * it.
 */
#include "store/records/RecordLayouts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace lyr {
namespace {

std::string Describe(const RecordFieldInfo& info) {
    return std::string(kRecordTypes[static_cast<std::size_t>(info.type)].tag) + " " + info.name;
}

// A value that uses every byte of the field and, for signed fields, is negative.
std::int32_t DistinctiveValue(RecordField f) {
    // The multi-byte values have a different value in every byte, so swapped or dropped bytes are
    // noticed: -12345 is 0xCFC7. A four-byte field has one case for both kinds, because the
    // accessors pass values as 32-bit signed integers and the bit pattern is the same.
    switch (f.width) {
        case 1: return f.isSigned ? -91 : 0xA5;
        case 2: return f.isSigned ? -12345 : 0xBEEF;
        default: return static_cast<std::int32_t>(0xDEADBEEFu);
    }
}

TEST(RecordLayoutsTest, EveryFieldRoundTripsInsideItsRecord) {
    ASSERT_FALSE(AllRecordFields().empty());
    for (const RecordFieldInfo& info : AllRecordFields()) {
        SCOPED_TRACE(Describe(info));
        const RecordField f = info.field;
        ASSERT_TRUE(f.width == 1 || f.width == 2 || f.width == 4);
        // Must hold before the record is used: the loop below relies on the field lying wholly
        // inside a buffer of exactly the type's size.
        ASSERT_LE(f.offset + f.width, TypeSize(info.type));

        std::vector<std::uint8_t> record(static_cast<std::size_t>(TypeSize(info.type)), 0);
        const std::int32_t value = DistinctiveValue(f);
        ASSERT_TRUE(SetField(record, f, value));
        EXPECT_EQ(GetField(record, f), value);
        // Low byte first, and nothing outside the field written.
        EXPECT_EQ(record[f.offset], static_cast<std::uint8_t>(value));
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (i < f.offset || i >= f.offset + f.width) {
                EXPECT_EQ(record[i], 0) << "byte " << i;
            }
        }
    }
}

// The round trip walks the field table and would not notice a type that has no entries there. This
// test goes through the types instead.
TEST(RecordLayoutsTest, EveryTypeButTheBareHeaderHasFields) {
    std::set<int> typesWithFields;
    for (const RecordFieldInfo& info : AllRecordFields()) typesWithFields.insert(info.type);
    for (int type = 0; type < kRecordTypeCount; ++type) {
        EXPECT_EQ(typesWithFields.count(type), type == kTypeStdr ? 0u : 1u)
            << kRecordTypes[static_cast<std::size_t>(type)].tag;
    }
}

// Writes every field of a type, header included, each with its own marker
// byte, then reads them all back: a field overlapping another shows as a
// changed value. A type's field naming exactly a header field's bytes (barl's
// anchor, stem's flags) is the same field and is written once.
TEST(RecordLayoutsTest, FieldsOfATypeDoNotOverlap) {
    for (int type = 0; type < kRecordTypeCount; ++type) {
        SCOPED_TRACE(kRecordTypes[static_cast<std::size_t>(type)].tag);
        std::vector<RecordField> fields = {rec::hdr::kTag, rec::hdr::kLength, rec::hdr::kFlags,
                                           rec::hdr::kAnchor};
        if (TypeHasBox(type)) {
            fields.insert(fields.end(), {rec::hdr::kBoxLeft, rec::hdr::kBoxTop, rec::hdr::kBoxRight,
                                         rec::hdr::kBoxBottom});
        }
        // Taken before the type's own fields are added, so the alias check compares with header
        // fields alone. Two of the type's own fields on the same bytes are both kept, and the
        // second write then spoils the first.
        const std::size_t headerCount = fields.size();
        for (const RecordFieldInfo& info : AllRecordFields()) {
            if (info.type != type) continue;
            bool alias = false;
            for (std::size_t i = 0; i < headerCount; ++i) {
                alias = alias || (fields[i].offset == info.field.offset && fields[i].width == info.field.width);
            }
            if (!alias) fields.push_back(info.field);
        }

        std::vector<std::uint8_t> record(static_cast<std::size_t>(TypeSize(type)), 0);
        auto marked = [](RecordField f, std::size_t index) {
            const auto marker = static_cast<std::uint32_t>(index + 1);  // below 0x80: never negative
            std::uint32_t value = 0;
            // Repeats the marker in every byte of the field: index 4 with width 2 gives 0x0505.
            // Markers start at 1, so they also differ from the zeroed record.
            for (int i = 0; i < f.width; ++i) value = value << 8 | marker;
            return static_cast<std::int32_t>(value);
        };
        ASSERT_LT(fields.size(), 0x7Fu);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            ASSERT_TRUE(SetField(record, fields[i], marked(fields[i], i))) << "field at " << +fields[i].offset;
        }
        // Reading starts only after every field has been written. Checking each field right after
        // its own write would miss damage done by a later one.
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(GetField(record, fields[i]), marked(fields[i], i)) << "field at " << +fields[i].offset;
        }
    }
}

TEST(RecordLayoutsTest, SignednessDecidesHowTheSameBytesRead) {
    const std::array<std::uint8_t, 6> bytes = {0xFF, 0xFF, 0x80, 0x00, 0x00, 0x80};
    struct Case { RecordField field; std::int32_t value; };
    const Case cases[] = {
        {{0, 2, true}, -1},
        {{0, 2, false}, 0xFFFF},
        {{0, 1, true}, -1},
        {{0, 1, false}, 0xFF},
        {{2, 1, true}, -128},
        {{2, 4, false}, static_cast<std::int32_t>(0x80000080u)},  // the bit pattern comes back
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetField(bytes, c.field), c.value)
            << "offset " << +c.field.offset << " width " << +c.field.width << " signed " << c.field.isSigned;
    }
}

TEST(RecordLayoutsTest, SetFieldKeepsOnlyTheFieldsWidth) {
    std::array<std::uint8_t, 4> bytes = {0x11, 0x11, 0x11, 0x11};
    // A value too large for the field is cut, not refused: 0x1FF leaves 0xFF in one byte. The 0x11
    // on either side shows that the lost bits did not spill over.
    ASSERT_TRUE(SetField(bytes, {1, 1, false}, 0x1FF));
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{0x11, 0xFF, 0x11, 0x11}));
    ASSERT_TRUE(SetField(bytes, {1, 2, true}, -70000));  // 0xFFFEEE90
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{0x11, 0x90, 0xEE, 0x11}));
}

TEST(RecordLayoutsTest, FieldsOutsideTheRecordAreRefused) {
    std::array<std::uint8_t, 18> note{};  // a "not~"
    note.fill(0x33);
    // The record has 18 bytes, so a two-byte field at 17 has just one byte left. It is refused
    // whole, without writing the byte that would fit.
    EXPECT_FALSE(SetField(note, {17, 2, false}, 1));
    EXPECT_FALSE(SetField(note, {18, 1, false}, 1));
    EXPECT_FALSE(SetField(note, {16, 4, false}, 1));
    EXPECT_FALSE(SetField(note, {0, 3, false}, 1));  // no such width
    EXPECT_FALSE(SetField(note, GuchStringWord(0), 1));  // a guch field in a shorter record
    for (std::uint8_t b : note) EXPECT_EQ(b, 0x33);
    EXPECT_EQ(GetField(note, {17, 2, false}), 0);
    EXPECT_EQ(GetField(note, {250, 1, false}), 0);
    // The fill makes a valid read answer 0x3333, so the zeros above are refusals and not the
    // record's contents.
    EXPECT_EQ(GetField(note, rec::note::kScaledValue), 0x3333);
}

TEST(RecordLayoutsTest, IndexedFieldsRefuseIndexesPastTheirCount) {
    std::array<std::uint8_t, 72> guch{};
    guch.fill(0x44);
    // The index helpers return a field even for a bad index. That field is one which SetField and
    // GetField refuse, so callers need no index check of their own.
    const RecordField bad[] = {GuchStringWord(-1), GuchStringWord(16), CurvePointX(4), CurvePointY(-1)};
    for (const RecordField& f : bad) {
        EXPECT_FALSE(SetField(guch, f, 7));
        EXPECT_EQ(GetField(guch, f), 0);
    }
    for (std::uint8_t b : guch) EXPECT_EQ(b, 0x44);
    // The last string word ends the record.
    EXPECT_EQ(GuchStringWord(15).offset + GuchStringWord(15).width, TypeSize(kTypeGuch));
}

TEST(RecordLayoutsTest, TextFieldsStayTerminated) {
    std::array<std::uint8_t, 72> guch{};
    guch.fill(0x55);

    // The field covers bytes 22 to 27: two characters, then zeros from 24 on. The 0x55 at 21 and
    // 28 belongs to the neighbours.
    ASSERT_TRUE(SetText(guch, rec::guch::kSuffix, "m7"));
    EXPECT_EQ(GetText(guch, rec::guch::kSuffix), "m7");
    EXPECT_EQ(guch[24], 0);  // padded to the end of the field
    EXPECT_EQ(guch[27], 0);
    EXPECT_EQ(guch[21], 0x55);  // neighbours untouched
    EXPECT_EQ(guch[28], 0x55);

    // Six bytes hold five characters and the NUL.
    ASSERT_TRUE(SetText(guch, rec::guch::kSuffix, "sus4add9"));
    EXPECT_EQ(GetText(guch, rec::guch::kSuffix), "sus4a");
    EXPECT_EQ(guch[27], 0);

    ASSERT_TRUE(SetText(guch, rec::guch::kSuffix2, ""));
    EXPECT_EQ(GetText(guch, rec::guch::kSuffix2), "");

    // Bytes from a file need not hold a NUL: the text stops at the field's end.
    guch[18] = 'm';
    guch[19] = 'a';
    guch[20] = 'j';
    guch[21] = '7';
    EXPECT_EQ(GetText(guch, rec::guch::kKindText), "maj7");

    // This record stops before the end of the second suffix, so the write is refused whole and the
    // read gives an empty text.
    std::array<std::uint8_t, 30> shortRecord{};
    shortRecord.fill(0x66);
    EXPECT_FALSE(SetText(shortRecord, rec::guch::kSuffix2, "x"));
    EXPECT_EQ(GetText(shortRecord, rec::guch::kSuffix2), "");
    for (std::uint8_t b : shortRecord) EXPECT_EQ(b, 0x66);
}

TEST(RecordLayoutsTest, TagsEndingInTildeOrCaretHaveNoBox) {
    struct Case { std::uint32_t tag; bool box; };
    const Case cases[] = {
        {MakeTag("stem"), true}, {MakeTag("tie-"), true}, {MakeTag("all8"), true},
        {MakeTag("not~"), false}, {MakeTag("bea~"), false}, {MakeTag("ped^"), false},
        {MakeTag("cre^"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(HasBox(c.tag), c.box) << std::hex << c.tag;
    // The type lookup must agree with the tag rule. The bare header type does have a box, even
    // though it has no fields of its own.
    EXPECT_FALSE(TypeHasBox(kTypeTupMember));
    EXPECT_TRUE(TypeHasBox(kTypeStdr));
}

}  // namespace
}  // namespace lyr
