/*
 * Checks the record codec one record at a time, without a score around it. Most tests build a
 * record in memory, turn it into file bytes with Write, read those back with Read, and compare
 * both the bytes and the answer: the record's length when its tag is known, the negated length
 * when it is not, 0 when it is refused. Others spell the file bytes out by hand, to cover older
 * versions, overlong texts and damaged input. Read fills its buffer with 0xEE first, so a test can
 * see which bytes the codec touched. The table of round trip cases is shared by the test that uses
 * it and the one that checks it for gaps.
 */
#include "model/vov/VovRecordCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "tests/model/vov/VovRecordBytes.h"

namespace lyr {
namespace {

using namespace lyr::test;

TEST(VovOutTest, WordsAndDwordsStandHighByteFirst) {
    VovOut out;
    out.Byte(0x01);
    out.Word(0x012B);
    out.Dword(0xA1B2C3D4);
    EXPECT_EQ(out.Bytes(), (Bytes{0x01, 0x01, 0x2B, 0xA1, 0xB2, 0xC3, 0xD4}));
}

// A text is stored as a count word and then its bytes, and the count includes the NUL: "m7" gives
// 3. A field with no NUL in it gives up its last byte, so four bytes "sus4" become count 4 with
// "sus" and a NUL. A field of no bytes has no room even for the NUL and is stored as the count 0
// alone.
TEST(VovOutTest, TextsCarryTheirNulAndNeverMoreThanTheField) {
    struct Case {
        Bytes field;
        Bytes expected;
    };
    const Case cases[] = {
        {{'m', '7', 0, 'x', 'y', 0}, {0, 3, 'm', '7', 0}},  // bytes after the NUL stay behind
        {{0, 0, 0, 0}, {0, 1, 0}},
        {{'s', 'u', 's', '4'}, {0, 4, 's', 'u', 's', 0}},  // full field: the last byte becomes the NUL
        {{}, {0, 0}},
    };
    for (const Case& c : cases) {
        VovOut out;
        out.Text(c.field);
        EXPECT_EQ(out.Bytes(), c.expected);
    }
}

// How a record comes back from a file of the current version: the fields the
// format does not store, each by its fixed rule.
struct RoundTripCase {
    const char* tag;
    std::size_t storedBytes;  // header and payload in the file
    // Turns a copy of the written record into what a reader should return. Left empty when each
    // byte after the header is stored; the selected mark is cleared for all types by the test
    // itself.
    std::function<void(Bytes&)> derive;
};

void Set16(Bytes& r, int at, std::uint16_t v) { SetField(r, rec::U16(static_cast<std::uint8_t>(at)), v); }

const std::vector<RoundTripCase>& RoundTripCases() {
    // The stored size is the record's size less the bytes the format leaves out. "barl" has 32
    // bytes in memory, of which the word at 16 and the six bytes from 26 are not stored, so 32 - 2
    // - 6 = 24. "not~" leaves out only byte 13 of its 18, and a reader fills that from byte 14.
    static const std::vector<RoundTripCase> cases = {
        {"all8", 24, [](Bytes& r) { Set16(r, 22, 0); }},
        {"ritt", 24, [](Bytes& r) { Set16(r, 24, 0xFFFF); }},
        {"acct", 24, [](Bytes& r) { Set16(r, 24, 0xFFFF); }},
        {"cres", 26, {}},
        {"sfzd", 26, {}},
        {"all^", 18, [](Bytes& r) { Set16(r, 16, 0); }},
        {"rit^", 18, [](Bytes& r) { Set16(r, 18, 0xFFFF); }},
        {"acc^", 18, [](Bytes& r) { Set16(r, 18, 0xFFFF); }},
        {"cre^", 20, {}},
        {"sfz^", 20, {}},
        {"bowg", 17, [](Bytes& r) { r[17] = 0; }},
        {"brth", 17, [](Bytes& r) { r[17] = 0; }},
        {"pedl", 17, [](Bytes& r) { r[17] = 0; }},
        {"fing", 17, [](Bytes& r) { r[17] = 0; }},
        {"sbeg", 16, [](Bytes& r) { Set16(r, 16, 0); }},
        {"send", 16, [](Bytes& r) { Set16(r, 16, 0); }},
        {"stdr", 16, {}},
        {"vrte", 24, {}},
        {"grcn", 24, {}},
        {"repe", 18, {}},
        {"clef", 18, {}},
        {"dyns", 18, {}},
        {"arpg", 22, [](Bytes& r) { r[21] = 0, r[23] = 0; }},
        {"tmsg", 20, {}},
        {"kysg", 23, [](Bytes& r) { r[23] = 0; }},
        {"pedd", 21, [](Bytes& r) { r[21] = 0; }},
        {"ped^", 15, [](Bytes& r) { r[15] = 0; }},
        {"dyna", 22, {}},
        {"dyn-", 22, {}},
        {"tril", 22, {}},
        {"tri-", 21, [](Bytes& r) { r[19] = 0; }},
        {"rept", 19, [](Bytes& r) { r[19] = 0; }},
        {"rep-", 19, [](Bytes& r) { r[19] = 0; }},
        {"temk", 20, {}},
        {"text", 20, {}},
        {"temp", 22, {}},
        {"tupl", 30, {}},
        {"beam", 24, {}},
        {"bea~", 12, {}},
        {"tup~", 16, {}},
        {"not~", 17, [](Bytes& r) { r[13] = r[14]; }},
        {"barl", 24, [](Bytes& r) { std::fill(r.begin() + 26, r.end(), 0), Set16(r, 16, 0); }},
        {"stem", 36, {}},
        {"tieb", 41, [](Bytes& r) { r[19] = 99; }},  // the settings' legato default
        {"tie-", 41, [](Bytes& r) { r[19] = 99; }},
        {"slur", 42, {}},
        {"slu-", 42, {}},
    };
    return cases;
}

// Guards the table above: a type added to kRecordTypes without a case fails here, where the round
// trip test alone would silently pass it over.
TEST(VovRecordCodecTest, EveryTypeButTheChordSymbolHasARoundTripCase) {
    for (const RecordTypeEntry& type : kRecordTypes) {
        const std::string tag(type.tag);
        const bool listed = std::any_of(RoundTripCases().begin(), RoundTripCases().end(),
                                        [&](const RoundTripCase& c) { return tag == c.tag; });
        EXPECT_EQ(listed, tag != "guch") << tag;  // "guch" has its own tests below
    }
}

TEST(VovRecordCodecTest, EveryTypeComesBackFromTheCurrentVersion) {
    // Each byte of these settings equals its offset, so the 99 expected in byte 19 of the ties
    // shows that the default was taken from settings byte 99.
    const VovDocumentSettings settings = OffsetSettings();
    std::uint32_t seed = 1;
    for (const RoundTripCase& c : RoundTripCases()) {
        SCOPED_TRACE(c.tag);
        for (int round = 0; round < 3; ++round) {
            // The seed goes up with each record, so the three rounds of a type run on different
            // bytes.
            const Bytes record = FilledRecord(c.tag, ++seed);
            // Starts as true so that the check below proves the writer cleared it for a known tag.
            bool unknown = true;
            const Bytes file = Write(record, &unknown);
            EXPECT_FALSE(unknown);
            EXPECT_EQ(file.size(), c.storedBytes);

            const ReadResult back = Read(file, kVovVersion, &settings);
            ASSERT_EQ(back.answer, static_cast<int>(record.size()));
            EXPECT_EQ(back.stored, static_cast<int>(record.size()));
            EXPECT_EQ(back.consumed, file.size());

            Bytes expected = record;
            // The selected mark is dropped for each type, so it is handled here and not in the
            // cases.
            expected[5] &= static_cast<std::uint8_t>(~rec::hdr::kRecordSelected);
            if (c.derive) c.derive(expected);
            EXPECT_EQ(Bytes(back.record.begin(), back.record.begin() + static_cast<long>(record.size())), expected);
            // Saving the record that was read must give the same bytes again, so the values a
            // reader fills in for fields that are not stored must not change the file.
            EXPECT_EQ(Write(Bytes(back.record.begin(), back.record.begin() + static_cast<long>(record.size()))),
                      file);
        }
    }
}

TEST(VovRecordCodecTest, HeaderBytesKeepTheHiddenMarkButNotTheSelectedOne) {
    Bytes barl = FilledRecord("barl", 7);
    barl[5] = rec::hdr::kRecordSelected | rec::hdr::kRecordHidden;
    SetField(barl, rec::hdr::kAnchor, -2);
    SetField(barl, rec::hdr::kBoxLeft, 0x0102);
    SetField(barl, rec::hdr::kBoxTop, 0x0304);
    SetField(barl, rec::hdr::kBoxRight, 0x0506);
    SetField(barl, rec::hdr::kBoxBottom, -1);
    const Bytes file = Write(barl);
    // The tag stands in character order, while the anchor and the four box words stand high byte
    // first: -2 is FF FE. The length byte is 32, the size in memory, although the file holds only
    // 24 bytes of this record, so it cannot be used to step through a file of known records.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 16),
              (Bytes{0x62, 0x61, 0x72, 0x6C, 32, 0x02, 0xFF, 0xFE, 1, 2, 3, 4, 5, 6, 0xFF, 0xFF}));
}

// The payload order of the types whose fields are not stored in offset order.
TEST(VovRecordCodecTest, PayloadsFollowTheFileOrderOfTheirFields) {
    struct Case {
        const char* tag;
        Bytes expectedPayload;  // with record byte i holding i
    };
    // Each number names the record byte that lands in that place. A descending pair such as 17, 16
    // is the word at 16 written high byte first; ascending neighbours are single bytes or raw
    // copies. Offsets that do not appear, such as 13 for "not~" or 19 for "tieb", are not stored.
    const Case cases[] = {
        {"vrte", {21, 20, 19, 18, 16, 17, 23, 22}},
        {"not~", {8, 9, 10, 11, 12, 17, 16, 14, 15}},
        {"stem", {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 30, 29, 31, 32, 33, 34, 35}},
        {"slur", {17, 16, 18, 23, 22, 25, 24, 27, 26, 29, 28, 31, 30, 33, 32, 35, 34, 37, 36,
                  39, 38, 41, 40, 21, 20, 19}},
        {"tieb", {17, 16, 18, 23, 22, 25, 24, 27, 26, 29, 28, 31, 30, 33, 32, 35, 34, 37, 36,
                  39, 38, 41, 40, 21, 20}},
        {"temp", {16, 17, 21, 20, 19, 18}},
        {"barl", {19, 18, 21, 20, 22, 23, 24, 25}},
        {"ped^", {9, 8, 11, 10, 13, 12, 14}},
        // The sforzando lines are written raw: their words low byte first.
        {"sfzd", {16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
        {"sfz^", {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Bytes record = FilledRecord(c.tag, 3);
        // Bytes 0 to 7 keep their values because the writer needs the tag and the length.
        // Numbering starts at 8, where a record without a box already has its payload.
        for (std::size_t i = 8; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(i);
        const Bytes file = Write(record);
        // The box takes the eight bytes from 8 to 15, so types without one start their payload at
        // 8 instead of 16.
        const std::size_t header = HasBox(TagOf(c.tag)) ? 16 : 8;
        EXPECT_EQ(Bytes(file.begin() + static_cast<long>(header), file.end()), c.expectedPayload);
    }
}

// The sforzando lines are stored as the spanners they are, byte for byte as
// long as their records, instead of being dropped on reading.
TEST(VovRecordCodecTest, SforzandoLinesAreKnownRecordsOfTheirOwnLength) {
    for (const char* tag : {"sfzd", "sfz^"}) {
        SCOPED_TRACE(tag);
        const Bytes record = FilledRecord(tag, 11);
        bool unknown = true;
        const Bytes file = Write(record, &unknown);
        EXPECT_FALSE(unknown);
        EXPECT_EQ(file.size(), record.size());
        EXPECT_EQ(Read(file, kVovVersion).answer, static_cast<int>(record.size()));
    }
}

TEST(VovRecordCodecTest, ChordSymbolsStoreTheirTextsAndTheWordsOfTheStringsShown) {
    Bytes guch(72, 0);
    SetField(guch, rec::hdr::kTag, static_cast<std::int32_t>(MakeTag("guch")));
    guch[4] = 72;
    guch[16] = 0x41;
    guch[17] = 0x85;
    SetText(guch, rec::guch::kKindText, "m7");
    SetText(guch, rec::guch::kSuffix, "sus4");
    SetText(guch, rec::guch::kSuffix2, "add9/b13");
    guch[38] = 0x35;  // three strings
    guch[39] = 0x02;
    // Fills all sixteen words, though the high half of byte 38 (0x35 gives 3) says that three are
    // in use. Only those three may reach the file.
    for (int i = 0; i < 16; ++i) SetField(guch, GuchStringWord(i), 0x1100 + i);
    guch[21] = 'x';  // behind the NUL of "m7": not stored

    const Bytes file = Write(guch);
    const Bytes payload(file.begin() + 16, file.end());
    EXPECT_EQ(payload, File({B(0x41), B(0x85), W(3), B('m'), B('7'), B(0), W(5), B('s'), B('u'), B('s'), B('4'),
                             B(0), W(9), B('a'), B('d'), B('d'), B('9'), B('/'), B('b'), B('1'), B('3'), B(0),
                             B(0x35), B(0x02), W(0x1100), W(0x1101), W(0x1102)}));

    const ReadResult back = Read(file, kVovVersion);
    ASSERT_EQ(back.answer, 72);
    EXPECT_EQ(back.consumed, file.size());
    Bytes expected = guch;
    expected[21] = 0;
    // The thirteen words past the count were not stored, so they must come back as zero and not
    // with the values set above.
    for (int i = 3; i < 16; ++i) SetField(expected, GuchStringWord(i), 0);
    EXPECT_EQ(back.record, expected);
    EXPECT_EQ(Write(back.record), file);
}

TEST(VovRecordCodecTest, FifteenStringWordsFitTheChordSymbol) {
    Bytes guch = FilledRecord("guch", 5);
    // The high half of the byte gives 15, the largest count four bits can hold, so a file can
    // never ask for the sixteenth word. Only the words are compared below, since the filled text
    // bytes need not survive: those behind a NUL are not stored.
    guch[38] = 0xF0;
    const Bytes file = Write(guch);
    const ReadResult back = Read(file, kVovVersion);
    ASSERT_EQ(back.answer, 72);
    EXPECT_EQ(back.consumed, file.size());
    for (int i = 0; i < 15; ++i) EXPECT_EQ(GetField(back.record, GuchStringWord(i)), GetField(guch, GuchStringWord(i)));
    EXPECT_EQ(Write(back.record), file);
}

// A foreign file may store a text longer than its field: the field keeps what
// fits with its NUL, and the rest is skipped so the fields after it line up.
TEST(VovRecordCodecTest, AnOverlongTextIsCutAndTheStreamStaysInStep) {
    // The first text claims 6 bytes for a field of 4. The reader keeps "abc" and a NUL but must
    // still consume all 6; otherwise the leftover characters would be taken for the count of the
    // next text. The 7 in byte 39 and the word 0x4242 come out right only if the stream stayed in
    // step.
    const Bytes file = File({Tag4("guch"), B(72), B(0), W(0), W(0), W(0), W(0), W(0), B(1), B(2), W(6), B('a'),
                             B('b'), B('c'), B('d'), B('e'), B(0), W(1), B(0), W(1), B(0), B(0x10), B(7),
                             W(0x4242)});
    const ReadResult back = Read(file, kVovVersion);
    ASSERT_EQ(back.answer, 72);
    EXPECT_EQ(back.consumed, file.size());
    EXPECT_EQ(GetText(back.record, rec::guch::kKindText), "abc");
    EXPECT_EQ(back.record[21], 0);
    EXPECT_EQ(back.record[39], 7);
    EXPECT_EQ(GetField(back.record, GuchStringWord(0)), 0x4242);
}

TEST(VovRecordCodecTest, UnknownTagsAreCopiedRawBothWays) {
    struct Case {
        const char* tag;
        std::uint8_t length;
        std::size_t header;
    };
    for (const Case& c : {Case{"xyzw", 21, 16}, Case{"abc~", 12, 8}, Case{"qrs^", 8, 8}}) {
        SCOPED_TRACE(c.tag);
        Bytes record(c.length, 0);
        for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(0x30 + i);
        SetField(record, rec::hdr::kTag, static_cast<std::int32_t>(TagOf(c.tag)));
        record[4] = c.length;
        // Without marks in the flags, the header comes back unchanged and the whole record can be
        // compared.
        record[5] = 0;
        bool unknown = false;
        const Bytes file = Write(record, &unknown);
        EXPECT_TRUE(unknown);
        ASSERT_EQ(file.size(), c.length);
        // Only the part behind the header is compared with the file here, because the header's
        // words are stored high byte first even for an unknown tag.
        EXPECT_TRUE(std::equal(record.begin() + static_cast<long>(c.header), record.end(),
                               file.begin() + static_cast<long>(c.header)));

        // The extra byte shows that the reader stops at the record's own length and not at the end
        // of the input.
        const ReadResult back = Read(file + Bytes{0x99}, kVovVersion);
        EXPECT_EQ(back.answer, -static_cast<int>(c.length));
        EXPECT_EQ(back.stored, c.length);
        EXPECT_EQ(back.consumed, file.size());
        EXPECT_EQ(Bytes(back.record.begin(), back.record.begin() + c.length), record);
        EXPECT_EQ(back.record[c.length], 0xEE);  // nothing written past the stored length
    }
}

TEST(VovRecordCodecTest, AnUnknownTagOfAnOlderFileIsConsumedByItsSevenBitLength) {
    // The length byte is 0x92, and its low seven bits give 18. This older header has a single
    // byte, the 5, between the length and the box, and it ends up in byte 6. So 14 header bytes
    // and 2 payload bytes are consumed, 16 in all, for a record of 18 in memory; the 0x77 has to
    // stay unread.
    const Bytes file = File({Tag4("zzzz"), B(0x80 | 18), B(5), W(1), W(2), W(3), W(4), W(0xABCD), B(0x77)});
    const ReadResult back = Read(file, 284);
    EXPECT_EQ(back.answer, -18);
    EXPECT_EQ(back.stored, 18);
    EXPECT_EQ(back.consumed, file.size() - 1);
    EXPECT_EQ(back.record[6], 5);
    EXPECT_EQ(Field(back.record, 16, 2), 0xCDABu);  // raw bytes stay as stored
}

TEST(VovRecordCodecTest, DamagedRecordsAreRefused) {
    struct Case {
        const char* name;
        Bytes file;
        std::size_t room;
    };
    // The lengths sit right at the limits: 15 against a header of 16, 7 against one of 8, 40
    // against a room of 39, 31 payload bytes where 40 - 8 = 32 are needed, and a room of 71 for a
    // chord symbol of 72.
    const Case cases[] = {
        {"empty input", {}, 72},
        {"tag cut short", File({B('b'), B('a')}), 72},
        {"unknown length below its header", File({Tag4("xyzw"), B(15), B(0), W(0), W(0), W(0), W(0), W(0)}), 72},
        {"unknown boxless length below its header", File({Tag4("xyz~"), B(7), B(0), W(0)}), 72},
        {"unknown length beyond the room", File({Tag4("xyz~"), B(40), B(0), W(0)}) + Bytes(32, 0), 39},
        {"unknown bytes missing", File({Tag4("xyz~"), B(40), B(0), W(0)}) + Bytes(31, 0), 72},
        {"room below the type", Write(FilledRecord("guch", 1)), 71},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Eight bytes more than the reader is told about, to catch a write past the end of the
        // room.
        Bytes room(c.room + 8, 0xEE);
        ByteReader in(c.file, Endian::Big);
        VovReadContext context;
        EXPECT_EQ(ReadVovRecord(in, context, std::span(room).first(c.room), nullptr), 0);
        EXPECT_TRUE(std::all_of(room.begin() + static_cast<long>(c.room), room.end(),
                                [](std::uint8_t b) { return b == 0xEE; }));
    }
}

TEST(VovRecordCodecTest, EveryRecordCutShortIsRefused) {
    for (const RecordTypeEntry& type : kRecordTypes) {
        SCOPED_TRACE(type.tag);
        const Bytes file = Write(FilledRecord(type.tag, 9));
        // Tries each proper prefix, from no bytes up to all but the last, so no field of any type
        // may be read without checking that its bytes are there.
        for (std::size_t cut = 0; cut < file.size(); ++cut) {
            const ReadResult back = Read(Bytes(file.begin(), file.begin() + static_cast<long>(cut)), kVovVersion);
            EXPECT_EQ(back.answer, 0) << cut;
        }
    }
}

TEST(VovRecordCodecTest, ReadingClearsTheRoomOfTheRecordOnly) {
    const ReadResult back = Read(Write(FilledRecord("barl", 4)), kVovVersion);
    ASSERT_EQ(back.answer, 32);
    // The buffer held 0xEE before the read, so zeros in the unstored bytes 16, 17 and 26 to 31
    // show that they were cleared, while all bytes from 32 on must be left alone.
    EXPECT_EQ(Field(back.record, 16, 2), 0u);
    EXPECT_TRUE(std::all_of(back.record.begin() + 26, back.record.begin() + 32, [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(back.record.begin() + 32, back.record.end(), [](std::uint8_t b) { return b == 0xEE; }));
}

TEST(VovRecordCodecTest, WritingRefusesRecordsThatDoNotFit) {
    struct Case {
        const char* name;
        Bytes record;
    };
    Bytes shortBarl = FilledRecord("barl", 2);
    shortBarl[4] = 24;  // fields of a "barl" run to 26
    Bytes overlong = FilledRecord("bea~", 1);
    // The record has only 12 bytes, so a length of 13 would make the writer read one byte past
    // them.
    overlong[4] = 13;
    Bytes unknownShort(16, 0);
    SetField(unknownShort, rec::hdr::kTag, static_cast<std::int32_t>(MakeTag("xyzw")));
    unknownShort[4] = 15;
    const Case cases[] = {
        {"no header", Bytes(7, 0)},
        {"length shorter than the type", shortBarl},
        {"length beyond the bytes", overlong},
        {"unknown length below its header", unknownShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VovOut out;
        EXPECT_EQ(WriteVovRecord(out, c.record), 0);
        // A refused record must leave no partial header behind, or whatever is written next would
        // be misread.
        EXPECT_EQ(out.Size(), 0u);
    }
}

TEST(VovRecordCodecTest, GroupIdentifiersOfTheTrackedTagsRaiseTheLargest) {
    struct Case {
        const char* tag;
        std::uint16_t id;
        std::uint16_t expectedMax;
    };
    // Starts from 40; the untracked tags carry larger words that must not count.
    const Case cases[] = {
        {"arpg", 41, 41}, {"tupl", 42, 42}, {"beam", 43, 43}, {"tieb", 44, 44}, {"tie-", 45, 45},
        {"slur", 46, 46}, {"slu-", 47, 47}, {"rept", 48, 48}, {"dyna", 49, 49}, {"tril", 50, 50},
        {"tril", 12, 50}, {"rep-", 902, 50}, {"dyn-", 903, 50}, {"tri-", 904, 50}, {"temk", 905, 50},
        // Line and pedal begins: their groups draw ids from the same counter.
        {"pedd", 60, 60}, {"all8", 61, 61}, {"sfzd", 62, 62}, {"ritt", 63, 63}, {"acct", 64, 64}, {"cres", 65, 65},
    };
    // One context serves all cases, so their order matters: each expected value builds on the ones
    // before. The second "tril" with 12 leaves the largest at 50, which shows that a smaller id
    // never lowers it.
    VovReadContext context;
    context.maxGroupId = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Bytes record = FilledRecord(c.tag, c.id);
        SetField(record, rec::U16(16), c.id);
        ASSERT_GT(Read(Write(record), kVovVersion, nullptr, &context).answer, 0);
        EXPECT_EQ(context.maxGroupId, c.expectedMax);
    }
}

TEST(VovRecordCodecTest, WithoutSettingsTheBlockInForceGivesTheDefaults) {
    // A record as version 298 stores it: 21 bytes, one fewer than the current 22. Byte 22 is the
    // one without a stored value and has to come from settings byte 109.
    const Bytes file = File({Tag4("arpg"), B(24), B(0), W(0), W(0), W(0), W(0), W(0), W(7), B(1), B(2), B(3)});
    const std::uint8_t saved = DocumentSettings().Byte(109);
    DocumentSettings().SetByte(109, 77);
    const ReadResult back = Read(file, 298);
    // The settings block is shared by the whole program, so its byte is put back before the
    // assertion, which could otherwise leave the test early with 77 still in force.
    DocumentSettings().SetByte(109, saved);
    ASSERT_EQ(back.answer, 24);
    EXPECT_EQ(back.record[22], 77);
}

}  // namespace
}  // namespace lyr
