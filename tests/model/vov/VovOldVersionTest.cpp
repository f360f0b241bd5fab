// Files of the older versions (made by the test-only writer) and what the
// reader does with what they lack or store differently.

#include <gtest/gtest.h>

#include <string>

#include "model/score/StaffTextPool.h"
#include "model/score/DocumentSettings.h"
#include "store/parts/VoiceLayout.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "tests/model/vov/VovFixture.h"
#include "tests/model/vov/VovTestFile.h"

namespace lyr {
namespace {

using namespace layout;
using test::FileRecord;
using test::PoolImage;
using test::StaffOptions;
using test::VovTestFile;

// The tests build a file of a chosen version with VovTestFile, read it into the target document
// and look at the bytes of the staff that results. Positions in the stream are in memory sizes,
// whatever the file stored: the opening record takes 18 bytes and a Vrte 24, so the second record
// is at 18 and one that follows a Vrte there is at 42.
class VovOldVersionTest : public test::VovFixture {
protected:
    // Looks the staff up again on each call, so a test that reads several files in a loop sees the
    // staff of the latest one.
    std::span<std::uint8_t> ReadStaff(int staffIndex = 0) { return StaffOf(TargetData(), 0, 0, 0, staffIndex); }
    std::span<std::uint8_t> RecordAt(int offset, int staffIndex = 0) {
        return ReadStaff(staffIndex).subspan(staff::kStream + static_cast<std::size_t>(offset));
    }
    // The string and style of a text pool entry of the first staff.
    CStaffTextPool FirstStaffPool() {
        // The seeks go from the outside in, part, page, system and staff, and each must answer its
        // own depth. Only then is the pool object made on the target.
        EXPECT_EQ(Target().SeekPart(0, 0), kDepthPart);
        EXPECT_EQ(Target().SeekPage(0, 0), kDepthPage);
        EXPECT_EQ(Target().SeekSystem(0, 0), kDepthSystem);
        EXPECT_EQ(Target().SeekStaff(0, 0), kDepthStaff);
        return CStaffTextPool(&Target(), 0);
    }
    std::string PoolString(int o) {
        const char* text = FirstStaffPool().StringAt(o);
        // A std::string must not be built from a null pointer. The replacement text also makes a
        // missing entry readable when a comparison fails.
        return text ? text : "<none>";
    }
    int PoolStyle(int o) { return FirstStaffPool().GetStyle(o, false); }
};

// The versions that are read do not form one range: 265 is read, 266 and 270 are not, 271 is
// again, and so on up to 299. A simple check for a lowest and a highest version would let 277 and
// 280 through.
TEST_F(VovOldVersionTest, OnlyTheListedVersionsAreRead) {
    struct Case {
        int version;
        bool read;
    };
    const Case cases[] = {{263, false}, {264, true},  {265, true},  {266, false}, {270, false}, {271, true},
                          {272, true},  {273, true},  {276, true},  {277, false}, {280, false}, {281, true},
                          {284, true},  {285, true},  {287, true},  {288, true},  {292, true},  {295, true},
                          {296, true},  {298, true},  {299, true},  {300, false}};
    for (const Case& c : cases) {
        VovTestFile file(c.version);
        PoolImage pool;
        const int lyric = pool.Add("\x0D" "la");
        const auto bytes = OneSystemFile(file, {{file.Sbeg(), file.Vrte(lyric), file.Clef(), file.Send()}}, {pool});
        // Messages of the previous case would otherwise be counted in the checks for no message
        // and for exactly one.
        messages.Clear();
        int version = 0;
        EXPECT_EQ(Read(bytes, nullptr, &version), c.read ? 1 : 0) << c.version;
        // The version is handed back for a refused file as well, and the message text names it.
        EXPECT_EQ(version, c.version);
        if (c.read) {
            // The streamed text is evaluated only when the check fails, and then there is at least
            // one message for front() to return.
            EXPECT_TRUE(messages.Messages().empty()) << c.version << ": " << Texts().front();
            EXPECT_EQ(fld::U16(ReadStaff(), staff::kUsed), 18 + 24 + 18 + 18) << c.version;
        } else {
            ASSERT_EQ(Texts(), std::vector<std::string>{"Cannot open the score:\nIncorrect file version: it was written "
                                                        "in format version " + std::to_string(c.version) +
                                                        ", which this version of Lyrandelle cannot read."})
                << c.version;
            EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Stop);
        }
    }
}

// A reader that expected styles, a text pool or controller data in this version would take the
// bytes that follow for them, so each must be left out of the read and given a fixed state
// instead.
TEST_F(VovOldVersionTest, AVersion264FileGetsWhatItLacks) {
    VovTestFile file(264);
    const auto bytes = OneSystemFile(file, {{file.Sbeg(), file.Vrte(0), file.Text(12), file.Send()}}, {});
    // The name is changed before the read, so that a table reset to its defaults can be told from
    // one left alone.
    TextStyle mine = Target().TextStyles().GetAt(0);
    mine.SetName("kept");
    Target().TextStyles().ElementAt(0) = mine;
    ASSERT_EQ(ReadScoreBytes(Target(), bytes, nullptr, nullptr), 1) << Texts().front();

    EXPECT_EQ(Target().TextStyles().GetAt(0).Name(), "kept");  // no styles in the file
    auto d = TargetData().Bytes();
    EXPECT_EQ(fld::U16(d, data::kTempoUnit), 4);
    EXPECT_EQ(fld::U32(d, data::kCtrlHandle), 0u);
    auto staffBytes = ReadStaff();
    EXPECT_EQ(fld::U16(staffBytes, staff::kPoolSize), 4);
    // Of the 1024 bytes, 44 lie outside the records and the pool, the records take 18 + 24 + 20 +
    // 18 = 80, and the empty pool still takes 4, which leaves 896.
    EXPECT_EQ(fld::U16(staffBytes, staff::kFree), 1024 - 44 - 80 - 4);
    EXPECT_EQ(fld::U16(staffBytes, staff::kFileWord), 0);
    // Without a text pool in the file, lyrics and texts name no entry of it.
    EXPECT_EQ(GetField(RecordAt(18), rec::vrte::kLyricOffset), 0);
    // The text record was written with offset 12, which would point beyond a pool of only 4 bytes.
    EXPECT_EQ(GetField(RecordAt(42), rec::text::kStringOffset), 0);
    // The voices of the score part get their defaults.
    auto voice = PartOf(TargetData(), 0).subspan(part::kVoiceEntries, voiceentry::kSize);
    EXPECT_EQ(voice[voiceentry::kVolume], voiceentry::kDefaultVolume);
}

TEST_F(VovOldVersionTest, Versions271And272SkipTheOldStaffDataAndReadTheControllerData) {
    for (int version : {271, 272}) {
        VovTestFile file(version);
        file.Styles(2);
        // The last argument asks for five bytes of controller data. They must come back as 0 to 4,
        // so a start that is off by one byte shows in the values and not just in the size.
        file.ScoreData(1, {}, 5);
        file.PartHead(1, 1);
        file.PageHead(1);
        file.SystemHead(1, 1);
        file.Staff({file.Sbeg(), file.Clef(), file.Send()}, PoolImage{});
        ASSERT_EQ(Read(file.Bytes()), 1) << version;
        auto ctrl = fld::Handle(TargetData().Bytes(), data::kCtrlHandle).Bytes();
        EXPECT_EQ(std::vector<std::uint8_t>(ctrl.begin(), ctrl.end()), (std::vector<std::uint8_t>{0, 1, 2, 3, 4}));
        EXPECT_EQ(fld::U16(TargetData().Bytes(), data::kCtrlSize), 5);
    }
}

// The file's four styles become seven: 0 and 1 keep their places, 2 and 3 move to 5 and 6, and the
// places 2 to 4 get the default styles. The style numbers in the text pools must move along, or a
// text with the file's style 2 would show one of the inserted ones.
TEST_F(VovOldVersionTest, StylesBefore298MakeRoomForTheThreeNewOnes) {
    VovTestFile file(297);
    file.Styles(4);
    file.ScoreData(1);
    file.PartHead(1, 1);
    file.PageHead(1);
    file.SystemHead(1, 1);
    PoolImage pool;
    const int lyricStyle = pool.Add("words", 1);
    const int ownStyle = pool.Add("more words", 2);
    const int lastStyle = pool.Add("even more", 3);
    file.Staff({file.Sbeg(), file.Text(lyricStyle), file.Text(ownStyle), file.Text(lastStyle), file.Send()}, pool);
    ASSERT_EQ(Read(file.Bytes()), 1) << Texts().front();

    const CTextStyleLib& styles = Target().TextStyles();
    const CTextStyleLib defaults;
    ASSERT_EQ(styles.GetSize(), 7);
    EXPECT_EQ(styles.GetAt(0).Name(), " Default");
    // Byte 64 still has the file's value, which shows that styles 0 and 1 get a new name but keep
    // their content.
    EXPECT_EQ(styles.GetAt(0).bytes[64], 0xF0);  // the file's style 0, renamed
    EXPECT_EQ(styles.GetAt(1).Name(), " Lyric");
    EXPECT_EQ(styles.GetAt(1).bytes[64], 0xEF);
    for (int i = 2; i < 5; ++i) EXPECT_EQ(styles.GetAt(i), defaults.GetAt(i)) << i;
    EXPECT_EQ(styles.GetAt(5).Name(), "Style 2");
    EXPECT_EQ(styles.GetAt(6).Name(), "Style 3");

    EXPECT_EQ(PoolStyle(lyricStyle), 1);
    EXPECT_EQ(PoolStyle(ownStyle), 5);
    EXPECT_EQ(PoolStyle(lastStyle), 6);
}

// Up to 294 the code 14 stands on the syllable after a hyphen, and the reader moves it one chord
// back within the same verse. Files of 295 already have it in place, and a second move would spoil
// them.
TEST_F(VovOldVersionTest, LyricHyphenCodesMoveToTheSyllableBeforeTheHyphen) {
    for (int version : {294, 295}) {
        VovTestFile file(version);
        PoolImage pool;
        // Verse 0: "ba-" "na-" "na" stored as the old files did, 14 on the
        // syllable after each hyphen. Verse 1 only on the second chord.
        const int first = pool.Add("\x0D" "ba");
        const int second = pool.Add("\x0E" "na" "\x0E" "la");
        const int third = pool.Add("\x0E" "na");
        const int fourth = pool.Add("\x1D" "end");
        const auto bytes = OneSystemFile(
            file,
            {{file.Sbeg(), file.Vrte(first), file.Vrte(second), file.Vrte(third), file.Vrte(fourth), file.Send()}},
            {pool});
        ASSERT_EQ(Read(bytes), 1) << Texts().front();
        auto lyricOf = [&](int chord) {
            return PoolString(GetField(RecordAt(18 + 24 * chord), rec::vrte::kLyricOffset));
        };
        if (version == 295) {
            EXPECT_EQ(lyricOf(0), "\x0D" "ba");
            continue;
        }
        // In verse 0 this chord gives its code 14 to the first chord and receives the one of the
        // third, so it looks unchanged.
        EXPECT_EQ(lyricOf(1), "\x0E" "na" "\x0E" "la");  // verse 1 has no later syllable to look at
        EXPECT_EQ(lyricOf(2), "\x0D" "na");             // the last syllable before a plain one
        EXPECT_EQ(lyricOf(3), "\x1D" "end");
        // The first chord had no verse 1: it gets one, in a new entry in the lyric style.
        EXPECT_EQ(lyricOf(0), "\x0E" "ba" "\x0E");
        EXPECT_EQ(PoolStyle(GetField(RecordAt(18), rec::vrte::kLyricOffset)), 1);
    }
}

TEST_F(VovOldVersionTest, TheDrumPlanOfOlderFiles) {
    constexpr std::int32_t kOpen = DrumSegmentList::kOpenEnd;
    struct Case {
        int version;
        std::vector<std::string> plan;
        std::vector<DrumSegment> expected;
    };
    // Before 296 the file holds one style name, which starts at the second
    // measure; from 296 on every segment with its range (the writer of
    // these files gives the n-th name measures 8n .. 8n + 7, the last open).
    const Case cases[] = {
        {291, {"Rock"}, {{"", 0, kOpen}}},
        {292, {"Rock"}, {{"", 0, 0}, {"Rock", 1, kOpen}}},
        {295, {}, {{"", 0, kOpen}}},
        {296, {"Rock", "Waltz"}, {{"Rock", 0, 7}, {"Waltz", 8, kOpen}}},
    };
    for (const Case& c : cases) {
        VovTestFile file(c.version);
        file.Styles(2);
        file.ScoreData(1, c.plan);
        file.PartHead(1, 1);
        file.PageHead(1);
        file.SystemHead(1, 1);
        file.Staff({file.Sbeg(), file.Send()}, PoolImage{});
        DrumSegmentList plan;
        // An entry that is already in the list must be gone after the read, also where the file
        // brings no plan of its own.
        plan.InsertFrom("left over", 0);
        ASSERT_EQ(Read(file.Bytes(), &plan), 1) << c.version;
        EXPECT_EQ(plan.Entries(), c.expected) << c.version;
    }
}

// The larger id comes first, so the counter must follow the highest id, 40, and not the last one
// read, 12. The next id is then 41 and can't join a new group to an old one.
TEST_F(VovOldVersionTest, GroupIdsOfOlderFilesRaiseTheCounter) {
    VovTestFile file(290);
    const auto bytes = OneSystemFile(file, {{file.Sbeg(), file.Rept(40), file.Rept(12), file.Send()}}, {});
    EmfSetCurrentId(0);
    ASSERT_EQ(Read(bytes), 1);
    EXPECT_EQ(Target().NextGroupId(), 41);
}

// Counted by their length bytes, the records take 934 bytes, and with 44 + 4 more they fit into
// 1024. In memory they take 1044, which makes 1092, so the staff has to grow while it is being
// read.
TEST_F(VovOldVersionTest, RecordsLargerInMemoryGrowTheStaff) {
    // Version 284: clefs stored with 16 bytes take 18 in memory.
    VovTestFile file(284);
    std::vector<FileRecord> records = {file.Sbeg()};
    for (int i = 0; i < 55; ++i) records.push_back(file.Record("clef", 18, {1, 0}, 16));
    // A length byte with bit 7 set counts only its low 7 bits.
    records.push_back(file.Record("clef", 18, {2, 0}, 0x80 | 18));
    records.push_back(file.Send());
    const auto bytes = OneSystemFile(file, {records}, {});
    ASSERT_EQ(Read(bytes), 1) << Texts().front();
    auto staffBytes = ReadStaff();
    const int used = 18 + 56 * 18 + 18;
    EXPECT_EQ(staffBytes.size(), 2048u);
    EXPECT_EQ(fld::U16(staffBytes, staff::kAllocated), 2048);
    EXPECT_EQ(fld::U16(staffBytes, staff::kUsed), used);
    // The offset of the closing record must be counted in memory sizes too: 1044 - 18 = 1026.
    EXPECT_EQ(fld::U16(staffBytes, staff::kSendOffset), used - 18);
    EXPECT_EQ(fld::U16(staffBytes, staff::kFree), 2048 - 44 - used - 4);
    EXPECT_EQ(RecordAt(18 + 55 * 18)[4], 18);
}

TEST_F(VovOldVersionTest, AStaffThatCannotGrowAnyMoreStopsTheRead) {
    VovTestFile file(284);
    std::vector<FileRecord> records = {file.Sbeg()};
    // As many clefs of 16 bytes as fit beside the opening and closing records, which take 36: 2042
    // of them. At 18 bytes each they need 36756, more than the whole 32768.
    const int clefs = (32768 - 44 - 4 - 36) / 16;
    for (int i = 0; i < clefs; ++i) records.push_back(file.Record("clef", 18, {1, 0}, 16));
    records.push_back(file.Send());
    StaffOptions options;
    options.allocated = 32768;
    const auto bytes = OneSystemFile(file, {records}, {}, options);
    EXPECT_EQ(Read(bytes), 0);
    ASSERT_EQ(Texts(), std::vector<std::string>{"This is an old VOV file version. Problems detected in the score (score part 1, "
                                         "page 1, system 1, staff 1): a staff holds more records than a staff can "
                                         "take."});
    // A refused version shows the stop icon, but damage found during the read shows this one, and
    // its text names the place, counted from 1.
    EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Exclamation);
}

}  // namespace
}  // namespace lyr
