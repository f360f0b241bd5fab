// Records of older score files: what each version lacks comes from the
// document defaults or a fixed value, and old field forms are converted.

#include <gtest/gtest.h>

#include <string>

#include "model/vov/VovRecordCodec.h"
#include "tests/model/vov/VovRecordBytes.h"

namespace lyr {
namespace {

using namespace lyr::test;

// One field to check in the finished record. The offset counts from the start of the record in
// memory, whose header takes 8 bytes, so fields begin at 8, or at 16 for a tag with a box. Field
// reads the bytes low byte first: the stem bytes 0x22, 0x23, 0x24 and 0x25 at offset 22 compare as
// 0x25242322.
struct Expect {
    int offset;
    int width;
    std::uint32_t value;
};

// One record as a file of the given version stores it. The tests put Header in front of the
// payload and read the result with OffsetSettings(). Two tests walk the same rows, so a row added
// for a substitute is also written in the current format and read back.
struct OldCase {
    const char* name;
    // Selects both the form of the header and the layout of the payload. The codec converts
    // records of versions that the reader of whole scores refuses, such as 277 and 280.
    int version;
    const char* tag;
    // Words are stored high byte first, except in the "sfz^" and "sfzd" rows. File order need not
    // be record order: "vrte" stores its four-byte value first, yet it lands at 18, behind the two
    // bytes at 16 and 17, and "stem" of 272 stores 0x26 before 0x25 but gets them at 26 and 25.
    Bytes payload;  // after the header
    // Holds the fields that differ between versions; the first test does not look at the others. A
    // stored value may be discarded or split: "dyns" of 289 holds 0x99 but must give 62, and the
    // seventh byte of "stem" 272 fills two fields. There 0xF3 gives 0xC0 at 22 and 0xC0 at 23,
    // while 0x4F gives 0x40 and 0x00, so its low four bits reach neither.
    std::vector<Expect> expected;
};

// Expected in the last word of many line, hairpin, trill and curve records when their version did
// not store it. It is a fixed value and does not come from the document settings.
constexpr std::uint16_t kNone = 0xFFFF;

// The header of the file's version: from 285 a full length byte, a flag byte
// and an anchor word; before, a length byte and a one-byte anchor.
Bytes Header(int version, const char* tag, std::uint8_t length) {
    // Both forms carry the anchor 6, which must arrive as a word at offset 6. The older header is
    // two bytes shorter in the file, so everything behind it sits two bytes earlier than from 285
    // on.
    Bytes head = version >= 285 ? File({Tag4(tag), B(length), B(0), W(0x0006)}) : File({Tag4(tag), B(length), B(6)});
    // The four words of the box come before the payload, so a row for such a tag must not repeat
    // them.
    if (HasBox(TagOf(tag))) head = head + File({W(0x10), W(0x20), W(0x30), W(0x40)});
    return head;
}

// Settings with every byte equal to its offset: a word default at 94 reads 0x5F5E.
const std::vector<OldCase>& OldCases() {
    // Rows mostly stand on both sides of a change: "cre^" of 290 gives 0xFFFF at 18, and 291 gives
    // the stored 3. An expected value that equals an offset tells which default was taken. A
    // "cre^" of 284 with style bit 0 set gets the byte at 54, otherwise the byte at 55, widened to
    // a word. An "acc^" of 289 gets the word at 92, which reads 0x5D5C, or the one at 96 when bit
    // 3 is set. A stored word such as 0x4444 can't be mistaken for a default, since those have two
    // different bytes.
    static const std::vector<OldCase> cases = {
        // Line ends.
        {"cre^ 284 opening", 284, "cre^", File({W(0x0102), W(0x0304), W(0x0506), W(0x0001)}),
         {{8, 2, 0x0102}, {12, 2, 0x0506}, {14, 2, 1}, {16, 2, 54}, {18, 2, kNone}}},
        {"cre^ 284 closing", 284, "cre^", File({W(1), W(2), W(3), W(0x0002)}), {{16, 2, 55}, {18, 2, kNone}}},
        {"cre^ 283 has no style", 283, "cre^", File({W(1), W(2), W(3)}), {{14, 2, 0}, {16, 2, 55}}},
        {"cre^ 277 drops a byte", 277, "cre^", File({W(1), W(2), W(0x0303), B(0x77)}),
         {{12, 2, 0x0303}, {14, 2, 0}, {16, 2, 55}, {18, 2, kNone}}},
        {"cre^ 290", 290, "cre^", File({W(1), W(2), W(3), W(1), W(0x4444)}), {{16, 2, 0x4444}, {18, 2, kNone}}},
        {"cre^ 291", 291, "cre^", File({W(1), W(2), W(3), W(1), W(0x4444), W(3)}), {{18, 2, 3}}},
        {"acc^ 289 bit 3", 289, "acc^", File({W(1), W(2), W(3), W(0x0008)}), {{16, 2, 0x6160}, {18, 2, kNone}}},
        {"acc^ 289", 289, "acc^", File({W(1), W(2), W(3), W(0x0001)}), {{16, 2, 0x5D5C}}},
        {"acc^ 299 has no voice", 299, "acc^", File({W(1), W(2), W(3), W(0), W(0x4444)}),
         {{16, 2, 0x4444}, {18, 2, kNone}}},
        {"rit^ 296", 296, "rit^", File({W(1), W(2), W(3), W(0)}), {{16, 2, 0x6766}, {18, 2, kNone}}},
        {"rit^ 297", 297, "rit^", File({W(1), W(2), W(3), W(0), W(0x4444)}), {{16, 2, 0x4444}, {18, 2, kNone}}},
        {"all^ 290", 290, "all^", File({W(1), W(2), W(3), W(4)}), {{14, 2, 4}, {16, 2, 0}, {18, 2, kNone}}},
        {"all^ 291", 291, "all^", File({W(1), W(2), W(3), W(4), W(0x0505)}), {{16, 2, 0}, {18, 2, 0x0505}}},
        // The sforzando lines are raw record bytes, low byte first, in every version.
        {"sfz^ 264", 264, "sfz^", File({B(1), B(2), B(3), B(4), B(5), B(6), B(7), B(8), B(9), B(10), B(11), B(12)}),
         {{8, 2, 0x0201}, {14, 2, 0x0807}, {18, 2, 0x0C0B}}},
        // Line starts.
        {"cres 277 opening", 277, "cres", File({W(0x1111), W(2), B(0x01)}),
         {{16, 2, 0x1111}, {20, 2, 1}, {22, 2, 53}, {24, 2, kNone}}},
        {"cres 289 closing", 289, "cres", File({W(1), W(2), W(0x0002)}), {{22, 2, 56}, {24, 2, kNone}}},
        {"cres 290", 290, "cres", File({W(1), W(2), W(3), W(0x4444)}), {{22, 2, 0x4444}, {24, 2, kNone}}},
        {"cres 291", 291, "cres", File({W(1), W(2), W(3), W(0x4444), W(9)}), {{24, 2, 9}}},
        {"acct 289 style 8", 289, "acct", File({W(1), W(2), W(8)}), {{22, 2, 0x5F5E}, {24, 2, kNone}}},
        {"acct 289 style 4", 289, "acct", File({W(1), W(2), W(4)}), {{22, 2, 0x5B5A}}},
        {"acct 290", 290, "acct", File({W(1), W(2), W(4), W(0x4444)}), {{22, 2, 0x4444}, {24, 2, kNone}}},
        {"ritt 296", 296, "ritt", File({W(1), W(2), W(3)}), {{22, 2, 0x6564}, {24, 2, kNone}}},
        {"ritt 297", 297, "ritt", File({W(1), W(2), W(3), W(0x4444)}), {{22, 2, 0x4444}, {24, 2, kNone}}},
        {"all8 290", 290, "all8", File({W(1), W(2), W(3)}), {{20, 2, 3}, {22, 2, 0}, {24, 2, kNone}}},
        {"all8 291", 291, "all8", File({W(1), W(2), W(3), W(7)}), {{22, 2, 0}, {24, 2, 7}}},
        {"sfzd 271", 271, "sfzd", File({B(1), B(2), B(3), B(4), B(5), B(6), B(7), B(8), B(9), B(10)}),
         {{16, 2, 0x0201}, {20, 2, 0x0605}, {24, 2, 0x0A09}}},
        // Chords, dynamics, tempo.
        {"vrte 265", 265, "vrte", File({D(0x01020304), B(0x15), B(2)}),
         {{16, 1, 0x15}, {17, 1, 2}, {18, 4, 0x01020304}, {22, 2, 0}}},
        {"grcn 266", 266, "grcn", File({D(5), B(1), B(2), W(0xFFF0)}), {{22, 2, 0xFFF0}}},
        {"dyns 289", 289, "dyns", File({B(5), B(0x99)}), {{16, 1, 5}, {17, 1, 62}}},
        {"dyns 289 beyond the table", 289, "dyns", File({B(16), B(0x99)}), {{17, 1, 85}}},
        {"dyns 290", 290, "dyns", File({B(5), B(0x99)}), {{17, 1, 0x99}}},
        {"temp 289", 289, "temp", File({B(3), B(1)}), {{16, 1, 3}, {17, 1, 1}, {18, 4, 0x4F4E}}},
        {"temp 289 unknown code", 289, "temp", File({B(9), B(1)}), {{18, 4, 120}}},
        {"temp 290", 290, "temp", File({B(3), B(1), D(0x00012345)}), {{18, 4, 0x12345}}},
        {"arpg 298", 298, "arpg", File({W(7), B(1), B(2), B(3)}), {{16, 2, 7}, {20, 1, 3}, {22, 1, 109}}},
        {"arpg 299", 299, "arpg", File({W(7), B(1), B(2), B(3), B(4)}), {{22, 1, 4}}},
        // Pedals.
        {"pedd 274", 274, "pedd", File({W(7), B(0x80), B(3)}), {{18, 2, 0x80}, {20, 1, 3}}},
        {"pedd 275", 275, "pedd", File({W(7), W(0x0180), B(3)}), {{18, 2, 0x180}, {20, 1, 3}}},
        // Hairpins and trills.
        {"dyna 289 opening", 289, "dyna", File({W(7), B(0x01)}), {{19, 1, 49}, {20, 2, kNone}}},
        {"dyna 289 closing", 289, "dyna", File({W(7), B(0x02)}), {{19, 1, 52}, {20, 2, kNone}}},
        {"dyn- 289 opening", 289, "dyn-", File({W(7), B(0x01)}), {{19, 1, 50}}},
        {"dyn- 289 closing", 289, "dyn-", File({W(7), B(0x00)}), {{19, 1, 51}}},
        {"dyna 290", 290, "dyna", File({W(7), B(1), B(0x66)}), {{19, 1, 0x66}, {20, 2, kNone}}},
        {"dyna 291", 291, "dyna", File({W(7), B(1), B(0x66), W(2)}), {{20, 2, 2}}},
        {"tril 290", 290, "tril", File({W(7), B(1)}), {{19, 1, 98}, {20, 2, kNone}}},
        {"tril 291", 291, "tril", File({W(7), B(1), W(3)}), {{19, 1, 98}, {20, 2, 3}}},
        {"tril 292", 292, "tril", File({W(7), B(1), B(0x55), W(3)}), {{19, 1, 0x55}, {20, 2, 3}}},
        {"tri- 290", 290, "tri-", File({W(7), B(1)}), {{20, 2, kNone}}},
        // Beams and tuplets.
        {"tupl 279", 279, "tupl", File({W(7), B(3), B(4), B(3), B(2), B(5), B(6), B(7), B(8)}),
         {{20, 2, 0}, {22, 2, 0}, {24, 1, 3}, {25, 1, 2}, {29, 1, 8}}},
        {"tupl 280", 280, "tupl", File({W(7), B(3), B(4), W(9), W(10), B(3), B(2), B(5), B(6), B(7), B(8)}),
         {{20, 2, 9}, {22, 2, 10}, {24, 1, 3}}},
        {"beam 279", 279, "beam", File({W(7), B(3), B(2)}), {{19, 1, 2}, {20, 2, 0}, {22, 2, 0}}},
        // Notes.
        {"not~ 273", 273, "not~", File({B(1), B(2), B(3), B(4), B(5), B(0x99)}),
         {{12, 1, 5}, {13, 1, 85}, {14, 1, 85}, {15, 1, 0}, {16, 2, 0x99}}},
        {"not~ 289", 289, "not~", File({B(1), B(2), B(3), B(4), B(5), B(0x99), B(0x70), B(1)}),
         {{13, 1, 0x70}, {14, 1, 0x70}, {15, 1, 1}, {16, 2, 0x99}}},
        {"not~ 290", 290, "not~", File({B(1), B(2), B(3), B(4), B(5), W(0x1299), B(0x70), B(1)}),
         {{13, 1, 0x70}, {16, 2, 0x1299}}},
        // Stems.
        {"stem 272", 272, "stem", File({B(1), B(2), B(3), B(4), B(5), B(6), B(0xF3), B(0x26), B(0x25)}),
         {{19, 1, 4}, {21, 1, 6}, {22, 1, 0xC0}, {23, 1, 0xC0}, {24, 1, 0}, {25, 1, 0x25}, {26, 1, 0x26},
          {27, 4, 0}, {31, 1, 0}, {32, 1, 104}, {33, 1, 105}, {34, 1, 106}, {35, 1, 107}}},
        {"stem 272 low ornament bits", 272, "stem", File({B(1), B(2), B(3), B(4), B(5), B(6), B(0x4F), B(0), B(0)}),
         {{22, 1, 0x40}, {23, 1, 0x00}}},
        {"stem 288", 288, "stem",
         File({B(1), B(2), B(3), B(4), B(5), B(6), B(0x22), B(0x23), B(0x24), B(0x25), B(0x26), B(0x29)}),
         {{22, 4, 0x25242322}, {26, 1, 0x26}, {27, 1, 0}, {28, 1, 0}, {29, 1, 0x29}, {30, 1, 0}, {32, 1, 104}}},
        {"stem 292", 292, "stem",
         File({B(1), B(2), B(3), B(4), B(5), B(6), B(0x22), B(0x23), B(0x24), B(0x25), B(0x26), B(0x27), B(0x28),
               B(0x30), B(0x29)}),
         {{27, 1, 0x27}, {28, 1, 0x28}, {29, 1, 0x29}, {30, 1, 0x30}, {31, 1, 0}, {35, 1, 107}}},
        {"stem 295", 295, "stem",
         File({B(1), B(2), B(3), B(4), B(5), B(6), B(0x22), B(0x23), B(0x24), B(0x25), B(0x26), B(0x27), B(0x28),
               B(0x30), B(0x29), B(0x31)}),
         {{31, 1, 0x31}, {32, 4, 0x6B6A6968}}},
        // Curves.
        {"slur 290", 290, "slur",
         File({W(7), B(2), W(1), W(2), W(3), W(4), W(5), W(6), W(7), W(8), W(0x38), W(0x40)}),
         {{16, 2, 7}, {19, 1, 99}, {20, 2, kNone}, {22, 2, 1}, {36, 2, 8}, {40, 2, 0x40}}},
        {"slur 294", 294, "slur",
         File({W(7), B(2), W(1), W(2), W(3), W(4), W(5), W(6), W(7), W(8), W(0x38), W(0x40), W(2)}),
         {{19, 1, 99}, {20, 2, 2}}},
        {"slu- 295", 295, "slu-",
         File({W(7), B(2), W(1), W(2), W(3), W(4), W(5), W(6), W(7), W(8), W(0x38), W(0x40), W(2), B(0x8A)}),
         {{19, 1, 0x8A}, {20, 2, 2}}},
        {"tieb 293", 293, "tieb",
         File({W(7), B(2), W(1), W(2), W(3), W(4), W(5), W(6), W(7), W(8), W(0x38), W(0x40)}),
         {{19, 1, 99}, {20, 2, kNone}}},
        {"tie- 294", 294, "tie-",
         File({W(7), B(2), W(1), W(2), W(3), W(4), W(5), W(6), W(7), W(8), W(0x38), W(0x40), W(3)}),
         {{19, 1, 99}, {20, 2, 3}}},
    };
    return cases;
}

// Every row must be used up to its last byte and come back in the size its type has today, with
// the missing fields filled in.
TEST(VovOldRecordsTest, OlderVersionsGetTheirSubstitutes) {
    const VovDocumentSettings settings = OffsetSettings();
    for (const OldCase& c : OldCases()) {
        SCOPED_TRACE(c.name);
        // The length byte gives the size in memory, not the number of bytes in the file. A "cre^"
        // of 284 says 20, although its header of 6 and payload of 8 make only 14, so the reader
        // can't find the next record by this byte alone.
        const int size = TypeSize(TypeOfTag(TagOf(c.tag)));
        const Bytes file = Header(c.version, c.tag, static_cast<std::uint8_t>(size)) + c.payload;
        // The extra 0xAB stands where the next record would begin. If the reader took a longer
        // layout than the version has, it would eat this byte and consumed would exceed the size
        // of the file.
        const ReadResult back = Read(file + Bytes{0xAB}, c.version, &settings);
        // A failure here ends the whole test, later rows included, because the fields of a record
        // that was not read would mean nothing.
        ASSERT_EQ(back.answer, size);
        EXPECT_EQ(back.consumed, file.size());
        EXPECT_EQ(back.record[4], size);
        EXPECT_EQ(Field(back.record, 6, 2), 6u);
        for (const Expect& e : c.expected) EXPECT_EQ(Field(back.record, e.offset, e.width), e.value) << e.offset;
    }
}

// Same version and style bit as the opening "cre^" row, but with other settings: the word at 16 is
// now 105 instead of 54, so it does come from the settings. The word at 18 stays 0xFFFF with
// either.
TEST(VovOldRecordsTest, TheBuiltInDefaultsFillACrescendoEndOf284) {
    const VovDocumentSettings settings = VovDocumentSettings::BuiltIn();
    const Bytes file = Header(284, "cre^", 20) + File({W(1), W(2), W(3), W(0x0001)});
    const ReadResult back = Read(file, 284, &settings);
    ASSERT_EQ(back.answer, 20);
    EXPECT_EQ(Field(back.record, 16, 2), 105u);
    EXPECT_EQ(Field(back.record, 18, 2), 0xFFFFu);
}

TEST(VovOldRecordsTest, HeadersBefore285HaveASevenBitLengthAndAByteAnchor) {
    struct Case {
        int version;
        Bytes head;
        // The length as the file gives it. It is only reported: record[4] must hold the 18 bytes
        // of the type, even where the file claims 127 or 146.
        int stored;
        std::uint8_t flags;
        std::uint16_t anchor;
    };
    // The byte 0x92 counts as 18 in version 284, where bit 7 is dropped, and as 146 in 285, where
    // the whole byte is the length. The one-byte anchors 0xFE and 0x80 become 0x00FE and 0x0080,
    // so they are widened without a sign.
    const Case cases[] = {
        {284, File({Tag4("clef"), B(0x80 | 18), B(0xFE)}), 18, 0, 0x00FE},
        {264, File({Tag4("clef"), B(0x7F), B(0x80)}), 0x7F, 0, 0x0080},
        {285, File({Tag4("clef"), B(0x92), B(0x03), W(0xFFFE)}), 0x92, 0x02, 0xFFFE},  // the selected mark is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Four words and two bytes, with the 8-byte header in memory, make the 18 bytes of a clef.
        // The same payload serves each case, since the stored length does not decide how much is
        // read.
        const Bytes file = c.head + File({W(1), W(2), W(3), W(4), B(2), B(0)});
        const ReadResult back = Read(file, c.version);
        ASSERT_EQ(back.answer, 18);
        EXPECT_EQ(back.stored, c.stored);
        EXPECT_EQ(back.consumed, file.size());
        EXPECT_EQ(back.record[4], 18);
        EXPECT_EQ(back.record[5], c.flags);
        EXPECT_EQ(Field(back.record, 6, 2), c.anchor);
        EXPECT_EQ(Field(back.record, 10, 2), 2u);
        EXPECT_EQ(back.record[16], 2);
    }
}

// The old form keeps 0x0809 as its last word, while the new one has it first, at offset 8. The
// single byte 0x0C becomes a word at 12, and 0x0E moves to 14. Together with the longer header
// this turns 12 stored bytes into a record of 16.
TEST(VovOldRecordsTest, PedalEndsBefore275ComeBackUnderTheirNewTagAndLayout) {
    const Bytes file = File({Tag4("ped~"), B(12), B(6), W(0x0A0B), B(0x0C), B(0x0E), W(0x0809)});
    const ReadResult back = Read(file, 274);
    ASSERT_EQ(back.answer, 16);
    EXPECT_EQ(back.stored, 12);
    EXPECT_EQ(back.consumed, file.size());
    EXPECT_EQ(Field(back.record, 0, 4), TagOf("ped^"));
    EXPECT_EQ(back.record[4], 16);
    EXPECT_EQ(Field(back.record, 8, 2), 0x0809u);
    EXPECT_EQ(Field(back.record, 10, 2), 0x0A0Bu);
    EXPECT_EQ(Field(back.record, 12, 2), 0x000Cu);
    EXPECT_EQ(back.record[14], 0x0E);
    EXPECT_EQ(back.record[15], 0);

    // Written again, it is a "ped^" of today.
    const Bytes again = Write(Bytes(back.record.begin(), back.record.begin() + 16));
    // The length byte says 16, but only 15 bytes are written: 8 for the header, three words and
    // one byte. The last byte of the record, which is 0 here, has no place in the file.
    EXPECT_EQ(again, File({Tag4("ped^"), B(16), B(0), W(6), W(0x0809), W(0x0A0B), W(0x000C), B(0x0E)}));
}

// The same tag that is converted in version 274 is unknown in 275, so the version must be looked
// at before the tag is accepted.
TEST(VovOldRecordsTest, ANewerFileHasNoOldPedalEnd) {
    // An unknown tag: the stored length less the in-memory header is consumed.
    const Bytes file = File({Tag4("ped~"), B(12), B(6), W(0x0A0B), B(0x0C), B(0x0E)});
    const ReadResult back = Read(file, 275);
    // A negative answer carries the stored length of a record that was passed over. Here 12 less
    // the 8 header bytes in memory leaves 4 to skip. The header took only 6 bytes in the file, and
    // 6 + 4 is exactly its size.
    EXPECT_EQ(back.answer, -12);
    EXPECT_EQ(back.consumed, file.size());
}

// Ties and slurs before 266 store only their end points (in the second point
// pair); the curve is rebuilt with the default shape.
TEST(VovOldRecordsTest, CurvesBefore266GetControlPoints) {
    struct Case {
        const char* name;
        const char* tag;
        int version;
        // Decides the side and the direction of the curve. Where it equals the y of the end
        // points, 100, the points run from (0, 100) to (200, 100) and the control points have a
        // larger y. At 90 they run the other way, and the control points have a smaller y.
        std::int16_t boxTop;
        // Given as x and y in turn. Over a length of 200 a slur has its control points 50 in from
        // each end and 40 off the line. A tie has them at x 36 and 163, and 30 off the line on one
        // side but 29 on the other. The numbers are exact, so a change in rounding makes the test
        // fail.
        std::int16_t expected[8];  // the four points after reading
    };
    // End points (0, 100) and (200, 100).
    const Case cases[] = {
        {"slur below", "slur", 265, 90, {200, 100, 150, 60, 50, 60, 0, 100}},
        {"tie below", "tieb", 265, 90, {200, 100, 163, 70, 36, 70, 0, 100}},
        {"slur on the box top", "slu-", 264, 100, {0, 100, 50, 140, 150, 140, 200, 100}},
        {"tie end on the box top", "tie-", 265, 100, {0, 100, 36, 129, 163, 129, 200, 100}},
        {"slur of 266 as stored", "slur", 266, 90, {11, 12, 13, 14, 0, 100, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The words 11 to 14 fill the first two points. Before 266 they must disappear when the
        // curve is rebuilt, and in 266 they must survive as stored.
        const Bytes file = Header(c.version, c.tag, 42) + File({W(7), B(2), W(11), W(12), W(13), W(14), W(0), W(100),
                                                                W(200), W(100), W(0), W(0)});
        Bytes withBox = file;
        // The top is the second word of the box. It follows a header of 6 bytes and one word, so
        // its high byte is at 8, or at 10 behind the longer header from 285 on.
        withBox[c.version >= 285 ? 10 : 8] = static_cast<std::uint8_t>(c.boxTop >> 8);
        withBox[c.version >= 285 ? 11 : 9] = static_cast<std::uint8_t>(c.boxTop);
        const ReadResult back = Read(withBox, c.version);
        ASSERT_EQ(back.answer, 42);
        EXPECT_EQ(back.consumed, withBox.size());
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(GetField(back.record, CurvePointX(i)), c.expected[2 * i]) << i;
            EXPECT_EQ(GetField(back.record, CurvePointY(i)), c.expected[2 * i + 1]) << i;
        }
    }
}

// Both end points are (30, 40), so there is no length or direction to derive a shape from. All
// four points must then be that one point, and a calculation that divides by the length has to
// leave this case out.
TEST(VovOldRecordsTest, ACurveWithoutLengthKeepsItsPointAsControlPoints) {
    const Bytes file = Header(265, "slur", 42) +
                       File({W(7), B(2), W(0), W(0), W(0), W(0), W(30), W(40), W(30), W(40), W(0), W(0)});
    const ReadResult back = Read(file, 265);
    ASSERT_EQ(back.answer, 42);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(GetField(back.record, CurvePointX(i)), 30);
        EXPECT_EQ(GetField(back.record, CurvePointY(i)), 40);
    }
}

// Whatever an old file held, the record read from it is written as today's
// form and comes back unchanged from that.
TEST(VovOldRecordsTest, RecordsReadFromOlderFilesSurviveTheCurrentFormat) {
    const VovDocumentSettings settings = OffsetSettings();
    for (const OldCase& c : OldCases()) {
        SCOPED_TRACE(c.name);
        const int size = TypeSize(TypeOfTag(TagOf(c.tag)));
        const ReadResult first =
            Read(Header(c.version, c.tag, static_cast<std::uint8_t>(size)) + c.payload, c.version, &settings);
        ASSERT_EQ(first.answer, size);
        // The buffer is cut to the size of the record, so that Write and the comparison below see
        // nothing behind it.
        const Bytes record(first.record.begin(), first.record.begin() + size);
        const Bytes file = Write(record);
        const ReadResult second = Read(file, kVovVersion, &settings);
        ASSERT_EQ(second.answer, size);
        // Every byte counts here, not just the listed fields. A substitute such as the 54 of the
        // "cre^" row has become an ordinary value, which must be stored and read back like any
        // other.
        EXPECT_EQ(Bytes(second.record.begin(), second.record.begin() + size), record);
    }
}

}  // namespace
}  // namespace lyr
