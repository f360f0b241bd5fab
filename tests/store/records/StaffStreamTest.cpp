/*
 * Exercises the record stream inside a staff block: creating a staff, finding and walking records,
 * measuring chord groups, inserting and deleting bytes, and growing the block. The score tests
 * work on cursor row 0 of the fixture's score: they append records, place the row with SetCurrent,
 * call one stream function and then check its answer, the row's entries and the block's counters.
 * Offsets are counted from the start of the stream, so an insert or delete shifts those behind it.
 * The group length tests need no score and read byte vectors made by BuildStream. Id counter and
 * playback hooks live outside the score, so the tests that touch them put them back.
 */
#include "store/records/StaffStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/MemBlock.h"
#include "store/hooks/StoreHooks.h"
#include "tests/store/records/StaffStreamFixture.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

using namespace layout;

// Takes a snapshot that owns its bytes, so it still holds the old content after the block has been
// changed, moved or resized. The "nothing changed" checks compare two such snapshots byte for
// byte.
std::vector<std::uint8_t> Copy(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

class StaffStreamTest : public StaffStreamFixture {};

// ---- A new staff ----

TEST_F(StaffStreamTest, NewStaffHoldsSbegAndSendWithEmptyPool) {
    ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{50, 200, 2400, 240}), 1);
    auto block = Block();
    ASSERT_EQ(block.size(), 1024u);
    auto stream = Stream();
    EXPECT_EQ(EmfRecordType(stream.data()), kTypeSbeg);
    EXPECT_EQ(EmfRecordLength(stream.data()), 18);
    EXPECT_EQ(EmfRecordType(stream.data() + 18), kTypeSend);
    EXPECT_EQ(Send(), 18);
    EXPECT_EQ(Used(), 36);
    // The block is made up of a 44 byte header, the stream, the free space and the text pool at
    // the very end: 1024 - 44 - 36 - 4 = 940.
    EXPECT_EQ(Free(), 940);
    EXPECT_EQ(Field(staff::kAllocated), 1024);
    EXPECT_EQ(Field(staff::kPoolSize), 4);
    EXPECT_EQ(fld::U32(block, 1020), 0u);
    // The row of a new staff stands at the used length, just past the "send", which is no record
    // start. An insert is refused there, so callers have to set the current record first.
    EXPECT_EQ(EmfCurRecordOffset(data, 0), 36);

    // Snap distance 4 at 300 dpi, left margin 100, staff type size 40, page width 2400.
    EXPECT_EQ(ReadRect16(stream, 8), (CShortRect{-99, 0, -98, kStaffSize}));
    // The "send" starts at 18 and a box lies 8 bytes into its record, hence 26.
    EXPECT_EQ(ReadRect16(stream, 26), (CShortRect{kPageWidth - 1, 0, kPageWidth, kStaffSize}));
}

TEST_F(StaffStreamTest, SbegBoxStaysLeftOfTheSnapDistanceWithASmallMargin) {
    fld::SetU16(EmfCurrentFrameInfo(data, 0), frame::kMarginLeft, 0);
    ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{50, 200, 2400, 240}), 1);
    // With margin 100 the left edge was -99. With margin 0 it stops at -9, so the box still lies
    // further left of 0 than the snap distance of 4.
    EXPECT_EQ(ReadRect16(Stream(), 8), (CShortRect{-9, 0, -8, kStaffSize}));
}

TEST_F(StaffStreamTest, IdentityTakesTheLowestSlotFreeOnThePage) {
    // Reads the staff the row stands on, which after an insert is the new one, and also checks
    // that a new staff starts with identity and identity base equal.
    auto identityOfNewStaff = [&] {
        EXPECT_EQ(Field(staff::kIdentity), Field(staff::kIdentityBase));
        return Field(staff::kIdentityBase);
    };
    EXPECT_EQ(identityOfNewStaff(), 0);
    ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{50, 200, 2400, 240}), 1);
    EXPECT_EQ(identityOfNewStaff(), 1024);
    ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{50, 300, 2400, 340}), 1);
    EXPECT_EQ(identityOfNewStaff(), 2048);

    // Another system of the same page counts the first system's staves.
    EmfReleaseStaff(data, 0);
    // Releasing the staff has only taken the row up to the system; the three staves still exist.
    // Their slots 0, 1024 and 2048 stay taken, so the staff in the new system gets 3072.
    ASSERT_EQ(EmfInsertSystem(header, data, kSeekNext, CShortRect{50, 500, 2400, 800}), 1);
    ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{50, 500, 2400, 540}), 1);
    EXPECT_EQ(identityOfNewStaff(), 3072);

    // A slot given back by a freed staff is taken again.
    ASSERT_EQ(SeekTo(0, 0, 0, 0, 1), kDepthStaff);
    // Staff 1 of the first system held 1024. Freeing it leaves 0, 2048 and 3072 in use on the
    // page, so the lowest gap is 1024 and not the next number, 4096.
    ASSERT_EQ(EmfFreeStaff(header, data), 1);
    ASSERT_EQ(EmfInsertStaff(data, 0, CShortRect{50, 600, 2400, 640}), 1);
    EXPECT_EQ(identityOfNewStaff(), 1024);

    // The slots belong to a page.
    EmfReleaseSystem(data, 0);
    ASSERT_EQ(EmfInsertPage(header, data, kSeekNext), 1);
    ASSERT_EQ(EmfInsertSystem(header, data, kSeekNext, CShortRect{50, 100, 2400, 400}), 1);
    ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{50, 100, 2400, 140}), 1);
    // The new page has no staves yet, so counting starts again at 0 although the first page still
    // uses that slot.
    EXPECT_EQ(identityOfNewStaff(), 0);
}

// Stands in for playback and writes down each call in order. It installs itself for as long as it
// lives, so a test declares it just before the calls it wants to see. The destructor has to take
// it out again, or later tests would call into a destroyed object.
class RecordingMidiHooks : public ScoreMidiHooks {
public:
    RecordingMidiHooks() { SetScoreMidiHooks(this); }
    ~RecordingMidiHooks() override { SetScoreMidiHooks(nullptr); }

    int RegisterStaffPart(ScoreHeader h, ScoreData d, int part, int partNumber) override {
        calls.push_back("register " + std::to_string(part) + " " + std::to_string(partNumber));
        header = h;
        data = d;
        return 0;
    }
    // Hands out ids from 700 upwards. A test can then find a particular answer again in the record
    // it was stored in.
    std::uint16_t AddEvent(const MidiAnchorRequest& request) override {
        calls.push_back("event " + std::to_string(request.recordOffset));
        events.push_back(request);
        return nextId++;
    }
    void RebuildLink(ScoreHeader, ScoreData) override { calls.push_back("rebuild"); }

    std::vector<std::string> calls;
    std::vector<MidiAnchorRequest> events;
    ScoreHeader header;
    ScoreData data;
    std::uint16_t nextId = 700;
};

TEST_F(StaffStreamTest, NewStaffIsAnnouncedToPlayback) {
    // The system's own table is in force; staff 1 belongs to part number 5.
    auto table = EmfCurrentStaffTable(data, 0);
    // The part number has to be in the table before the staff is inserted, because the insert
    // itself passes it on to the hooks.
    fld::SetU8(table, stafftable::Entry(1) + stafftable::kPartNumber, 5);
    RecordingMidiHooks hooks;
    ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{50, 200, 2400, 240}), 1);

    // The order counts: the part is registered first, then one event each is requested for the
    // "sbeg" at 0 and the "send" at 18, and the link is rebuilt once at the end.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"register 0 5", "event 0", "event 18", "rebuild"}));
    EXPECT_EQ(hooks.header, header);
    EXPECT_EQ(hooks.data, data);
    ASSERT_EQ(hooks.events.size(), 2u);
    for (const MidiAnchorRequest& event : hooks.events) {
        EXPECT_EQ(event.header, header);
        EXPECT_EQ(event.data, data);
        EXPECT_EQ(event.part, 0);
        EXPECT_EQ(event.page, 0);
        EXPECT_EQ(event.system, 0);
        EXPECT_EQ(event.staffIndex, 1);
        EXPECT_EQ(event.partNumber, 5);
        EXPECT_EQ(event.time, 0u);
    }
    // The first id handed out goes to the "sbeg", the second to the "send". Both records keep it
    // at the same place, so the sbeg field offset serves for the "send" too.
    EXPECT_EQ(GetField(Record(0), rec::sbeg::kEventId), 700);
    EXPECT_EQ(GetField(Record(18), rec::sbeg::kEventId), 701);
}

// A staff taking a copy of another staff's block (a pasted or assembled
// staff) would share that staff's identity and anchor events: it keeps its own.
TEST_F(StaffStreamTest, AStaffTakingAnotherStaffsBlockKeepsItsOwnIdentityAndAnchors) {
    RecordingMidiHooks hooks;
    ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{50, 200, 2400, 240}), 1);
    // The copied staff's stream is longer than a new one's, its block larger.
    CursorRow(data, 0).SetCurrentRecord(18);
    // The clef moves the copied staff's "send" from 18 to 36. The adopting staff has its own at
    // 18, so its end event id has to be written to a different offset from the one it was read at.
    ASSERT_NE(EmfInsertRecord(data, 0, TypeSize(kTypeClef), kTypeClef), nullptr);
    ASSERT_EQ(EmfGrowStaffBlock(data, 0), 2048);
    const std::vector<std::uint8_t> image = Copy(Block());
    ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{50, 300, 2400, 340}), 1);
    const int identity = Field(staff::kIdentity);
    const int begin = GetField(Record(0), rec::sbeg::kEventId);
    const int end = GetField(Record(18), rec::sbeg::kEventId);
    // Inserting the two staves has already filled the list; from here on it shows only what the
    // adoption itself triggers.
    hooks.calls.clear();

    ASSERT_EQ(EmfAdoptStaffImage(data, image), 1);
    EXPECT_EQ(Block().size(), 2048u);
    EXPECT_EQ(Send(), 36);
    EXPECT_EQ(EmfRecordType(Stream().data() + 18), kTypeClef);
    EXPECT_EQ(Field(staff::kIdentity), identity);
    EXPECT_NE(identity, fld::U16(image, staff::kIdentity));
    EXPECT_EQ(GetField(Record(0), rec::sbeg::kEventId), begin);
    // The id read at 18 before the adoption now stands in the "send" at 36, while the rest of the
    // stream comes from the image.
    EXPECT_EQ(GetField(Record(36), rec::sbeg::kEventId), end);
    EXPECT_EQ(Free(), 2048 - 44 - 54 - 4);
    EXPECT_TRUE(hooks.calls.empty()) << "no events of its own beyond those it was given";

    std::vector<std::uint8_t> broken = image;
    // The image's clef covers 18 to 35, so 20 points into the middle of it and no "send" starts
    // there. Such an image is refused with 0.
    fld::SetU16(broken, staff::kSendOffset, 20);
    EXPECT_EQ(EmfAdoptStaffImage(data, broken), 0);
    EmfReleaseStaff(data, 0);
    EXPECT_EQ(EmfAdoptStaffImage(data, image), 0) << "no staff";
}

TEST_F(StaffStreamTest, PartOfStaffFallsBackToTheStaffIndexFrom37) {
    // The row now stands on staff index 1, so a fallback to the index shows as 1 and can't be
    // mistaken for a stored 0.
    ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{50, 200, 2400, 240}), 1);
    auto table = EmfCurrentStaffTable(data, 0);
    for (auto [stored, expected] : {std::pair{0, 0}, {5, 5}, {36, 36}, {37, 1}, {255, 1}}) {
        fld::SetU8(table, stafftable::Entry(1) + stafftable::kPartNumber, static_cast<std::uint8_t>(stored));
        // EmfPartOfStaff takes stored values up to 36 as they are and answers the staff index from
        // 37 on, while EmfStaffPartNumber hands back the raw byte. Code that needs a usable part
        // has to ask the former.
        EXPECT_EQ(EmfPartOfStaff(data, 0), expected) << "stored " << stored;
        EXPECT_EQ(EmfStaffPartNumber(data, 0, 1), stored) << "the byte as stored";
    }
    EXPECT_EQ(EmfStaffPartNumber(data, 0, EmfStaffCount(data, 0)), -1) << "past the system's staves";
    EXPECT_EQ(EmfStaffPartNumber(data, 0, -1), -1);
    // Takes the row up level by level until it holds neither system, page nor part. Then even
    // index 0, which had an entry before, answers -1.
    EmfReleaseSystem(data, 0);
    EmfReleasePage(data, 0);
    EmfReleasePart(data, 0);
    EXPECT_EQ(EmfStaffPartNumber(data, 0, 0), -1) << "no staff table held";
}

// ---- Table, record functions and ids ----

TEST(StaffStreamTable, TypesTagsAndStamps) {
    // The filler shows how far a stamp reaches: four tag bytes and one length byte, so byte 5 is
    // the first that must keep its 0xEE.
    std::array<std::uint8_t, 72> record{};
    for (int type = 0; type < kRecordTypeCount; ++type) {
        record.fill(0xEE);
        EmfStampRecord(record.data(), type);
        EXPECT_EQ(EmfRecordType(record.data()), type);
        EXPECT_EQ(EmfRecordLength(record.data()), TypeSize(type));
        EXPECT_EQ(record[5], 0xEE) << "only tag and length are stamped";
        EXPECT_EQ(EmfTypeTag(type), TypeTagValue(type));
    }
    const std::array<std::uint8_t, 5> creEnd = {'c', 'r', 'e', '^', 20};
    EXPECT_EQ(EmfRecordType(creEnd.data()), kTypeCreEnd);
    // One differing letter makes the tag unknown. The answer is then -1, since 0 is itself a valid
    // type number.
    const std::array<std::uint8_t, 5> unknown = {'c', 'r', 'e', 'x', 20};
    EXPECT_EQ(EmfRecordType(unknown.data()), -1);
    EXPECT_EQ(EmfRecordType(nullptr), -1);
    EXPECT_EQ(EmfTypeTag(-1), 0u);
    EXPECT_EQ(EmfTypeTag(kRecordTypeCount), 0u);
}

TEST(StaffStreamIds, CountUpAndWrapPastZeroToOne) {
    // The counter belongs to no score and outlives the test, so its value is saved here and
    // restored at the end.
    const std::uint16_t saved = EmfCurrentId();
    EmfSetCurrentId(65534);
    EXPECT_EQ(EmfNextId(), 65535);
    // The 16 bit counter would go from 65535 to 0, but 0 is left out as an id and counting goes on
    // at 1.
    EXPECT_EQ(EmfNextId(), 1);
    EXPECT_EQ(EmfCurrentId(), 1);
    EXPECT_EQ(EmfNextId(), 2);
    EmfSetCurrentId(saved);
}

TEST_F(StaffStreamTest, PositionsOfBoxedMemberAndEndRecords) {
    const int dyns = Append(kTypeDyns, 200, 230, 7);
    const int note = Append(kTypeNote);
    // Stands before the real start on purpose. A search that compared only the id 77 would stop
    // here and give 150 + 150 = 300 for the end record instead of 550.
    const int decoy = Append(kTypeSfzd, 150, 160);  // same id, other spanner kind
    SetField(Record(decoy), rec::line::kGroupId, 77);
    const int start = Append(kTypeAll8, 400, 600);
    SetField(Record(start), rec::line::kGroupId, 77);
    const int end = Append(kTypeAllEnd);
    SetField(Record(end), rec::lineEnd::kDistance, 150);
    SetField(Record(end), rec::lineEnd::kStartId, 77);
    const int orphan = Append(kTypeAllEnd);
    SetField(Record(orphan), rec::lineEnd::kDistance, 150);
    SetField(Record(orphan), rec::lineEnd::kStartId, 78);

    // A boxed record's position is its left edge plus its anchor, 200 + 7.
    EXPECT_EQ(EmfRecordPosition(Record(dyns).data()), 207);
    EXPECT_EQ(EmfRecordPosition(Record(note).data()), -1);
    // An end record holds only a distance from its start record. Given nothing but the record
    // itself, the function can't look up that start and answers -1; EmfRecordPositionAt has the
    // whole stream and can.
    EXPECT_EQ(EmfRecordPosition(Record(end).data()), -1);
    EXPECT_EQ(EmfRecordPositionAt(data, 0, dyns), 207);
    EXPECT_EQ(EmfRecordPositionAt(data, 0, note), -1);
    // The start record with group id 77 begins at 400 and the end lies 150 further on, giving 550.
    // The orphan asks for id 78, which no start record carries, and gets -1.
    EXPECT_EQ(EmfRecordPositionAt(data, 0, end), 550);
    EXPECT_EQ(EmfRecordPositionAt(data, 0, orphan), -1);
    EXPECT_EQ(EmfRecordPositionAt(data, 0, dyns + 1), -1) << "not a record";
    // The tag of the start or of the end record may be given; "all^" leads to the "all8" record at
    // 400.
    EXPECT_EQ(EmfSpanStartX(Block(), MakeTag("all^"), 77), 400);
    EXPECT_EQ(EmfSpanStartX(Block(), MakeTag("sfzd"), 77), 150);
    EXPECT_EQ(EmfSpanStartX(Block(), MakeTag("all8"), 78), -1);
}

// ---- Chord, stem and note extents ----

struct GroupCase {
    const char* name;
    std::vector<std::pair<int, int>> records;  // type and stem note count
    // The function under test; it gets the whole stream and the offset 0, where the group starts.
    int (*length)(std::span<const std::uint8_t>, int);
    int expected;
    std::size_t cut = 0;  // bytes taken off the end of the stream
    int zeroLengthAt = -1;  // record index whose length byte is 0
};

// Lays out stamped records back to back, with no "sbeg" or "send" around them. The damage comes
// last: a zero length byte overwrites the stamped one, and the cut shortens the final record.
std::vector<std::uint8_t> BuildStream(const GroupCase& c) {
    std::vector<std::uint8_t> bytes;
    int index = 0;
    for (auto [type, notes] : c.records) {
        const std::size_t at = bytes.size();
        bytes.resize(at + static_cast<std::size_t>(TypeSize(type)));
        EmfStampRecord(bytes.data() + at, type);
        // The upper four bits of byte 18 hold the stem's note count, so a count of 2 is stored as
        // 0x20.
        if (type == kTypeStem) bytes[at + 18] = static_cast<std::uint8_t>(notes << 4);
        if (index++ == c.zeroLengthAt) bytes[at + 4] = 0;
    }
    bytes.resize(bytes.size() - c.cut);
    return bytes;
}

TEST(StaffStreamGroupLengths, CoverTheRecordsThatBelongToTheGroup) {
    // Each expected length is a sum of record sizes. A note takes the ties behind it: 18 + 42 +
    // 42. A stem takes records up to its counted notes, so an arpeggio in between is included: 36
    // + 24 + 18. Damage ends the group before the bad record: with one byte cut off, the note has
    // 17 of its 18 bytes and the chord stops at 24 + 36, and a stem with length 0 leaves the chord
    // its own 24.
    const GroupCase cases[] = {
        {"note with tie start and end", {{kTypeNote, 0}, {kTypeTieb, 0}, {kTypeTieEnd, 0}, {kTypeDyns, 0}},
         EmfNoteLength, 18 + 42 + 42},
        {"note stops at the next note", {{kTypeNote, 0}, {kTypeTieb, 0}, {kTypeNote, 0}}, EmfNoteLength, 60},
        {"note length of a stem", {{kTypeStem, 1}, {kTypeNote, 0}}, EmfNoteLength, 0},
        {"stem with members and notes",
         {{kTypeStem, 2}, {kTypeBeam, 0}, {kTypeBeaMember, 0}, {kTypeTupl, 0}, {kTypeTupMember, 0},
          {kTypeNote, 0}, {kTypeNote, 0}, {kTypeTieb, 0}, {kTypeDyns, 0}},
         EmfStemGroupLength, 36 + 24 + 12 + 30 + 16 + 18 + 18 + 42},
        {"stem passes over other records to its notes",
         {{kTypeStem, 1}, {kTypeArpg, 0}, {kTypeNote, 0}}, EmfStemGroupLength, 36 + 24 + 18},
        {"stem without a note count", {{kTypeStem, 0}, {kTypeNote, 0}}, EmfStemGroupLength, 36},
        {"stem does not take the next stem's notes", {{kTypeStem, 1}, {kTypeStem, 1}, {kTypeNote, 0}},
         EmfStemGroupLength, 36},
        {"chord with arpeggio and two stems",
         {{kTypeVrte, 0}, {kTypeArpg, 0}, {kTypeStem, 1}, {kTypeNote, 0}, {kTypeStem, 1}, {kTypeNote, 0},
          {kTypeDyns, 0}},
         EmfChordGroupLength, 24 + 24 + 36 + 18 + 36 + 18},
        {"grace chord", {{kTypeGrcn, 0}, {kTypeStem, 1}, {kTypeNote, 0}, {kTypeClef, 0}}, EmfChordGroupLength,
         24 + 36 + 18},
        {"chord without stems stops at the next chord", {{kTypeVrte, 0}, {kTypeVrte, 0}, {kTypeStem, 1}},
         EmfChordGroupLength, 24},
        {"chord length of a stem", {{kTypeStem, 1}, {kTypeNote, 0}}, EmfChordGroupLength, 0},
        {"note cut by the stream end", {{kTypeVrte, 0}, {kTypeStem, 1}, {kTypeNote, 0}}, EmfChordGroupLength,
         24 + 36, 1},
        {"note with a zero length byte", {{kTypeVrte, 0}, {kTypeStem, 1}, {kTypeNote, 0}, {kTypeNote, 0}},
         EmfChordGroupLength, 24 + 36, 0, 2},
        {"stem with a zero length byte", {{kTypeVrte, 0}, {kTypeStem, 1}, {kTypeNote, 0}}, EmfChordGroupLength,
         24, 0, 1},
    };
    for (const GroupCase& c : cases) {
        const std::vector<std::uint8_t> stream = BuildStream(c);
        EXPECT_EQ(c.length(stream, 0), c.expected) << c.name;
    }
}

TEST(StaffStreamGroupLengths, ElementLengthIsTheChordExtentOrTheRecordLength) {
    const GroupCase chord{"", {{kTypeVrte, 0}, {kTypeStem, 1}, {kTypeNote, 0}, {kTypeDyns, 0}}, nullptr, 0};
    const std::vector<std::uint8_t> stream = BuildStream(chord);
    EXPECT_EQ(EmfElementLength(stream, 0), 24 + 36 + 18);
    // A stem is measured as a single record here, 36, and not with its note as EmfStemGroupLength
    // would, 36 + 18. Only a chord stands for its whole group.
    EXPECT_EQ(EmfElementLength(stream, 24), 36);
    EXPECT_EQ(EmfElementLength(stream, 78), 18);
    // The stream is 24 + 36 + 18 + 18 = 96 bytes long, so from 94 only two bytes are left, too few
    // for a tag and a length.
    EXPECT_EQ(EmfElementLength(stream, 94), 0) << "outside the stream";
    EXPECT_EQ(EmfChordGroupLength(stream, -3), 0);
}

// ---- Walking ----

// sbeg 0, clef 18, vrte 36, arpg 60, stem 84, not~ 120, tieb 138, not~ 180, dyns 198, send 216.
class StaffStreamWalkTest : public StaffStreamFixture {
protected:
    void SetUp() override {
        StaffStreamFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so this one has to stop by
        // itself before it uses a staff that may not be there.
        if (HasFatalFailure()) return;
        Append(kTypeClef, 100, 120);
        Append(kTypeVrte, 300, 340);
        Append(kTypeArpg, 290, 300);
        // 0x20 is a count of two notes. It makes the stem reach over the tie to the second note at
        // 180, so the chord ends at 198.
        SetField(Record(Append(kTypeStem, 300, 340)), rec::stem::kStemBits, 0x20);
        Append(kTypeNote);
        Append(kTypeTieb, 300, 400);
        Append(kTypeNote);
        Append(kTypeDyns, 500, 520);
        // The tests below use the offsets as plain numbers. If a record size changes, this stops
        // them here instead of letting them fail in confusing ways.
        ASSERT_EQ(Send(), 216);
    }
};

TEST_F(StaffStreamWalkTest, NextRecordVisitsEveryRecordAndStopsAtSend) {
    // The last Append left the row on the dyns at 198, so the walk has to be started at the "sbeg"
    // explicitly. That record is not among the visited ones, as each step moves on before it
    // answers.
    ASSERT_EQ(EmfFirstRecord(data, 0), Stream().data());
    std::vector<int> visited;
    while (std::uint8_t* record = EmfNextRecord(data, 0)) {
        const int offset = EmfCurRecordOffset(data, 0);
        EXPECT_EQ(record, Stream().data() + offset);
        EXPECT_EQ(Entry(cursor::kPrevRecord), visited.empty() ? 0 : visited.back());
        // This entry counts from the start of the block, the current record offset from the start
        // of the stream; they differ by the header length.
        EXPECT_EQ(Entry(cursor::kRecordPos), static_cast<int>(staff::kStream) + offset);
        visited.push_back(offset);
    }
    EXPECT_EQ(visited, (std::vector<int>{18, 36, 60, 84, 120, 138, 180, 198, 216}));
    EXPECT_EQ(EmfCurRecordOffset(data, 0), 216) << "the send stays current";

    // The two forms of the step end differently: EmfNextRecord answers null and leaves the row on
    // the "send", EmfNextRecordOffset answers -1 and puts it back on the "sbeg". A loop that goes
    // on calling the latter would start over.
    EXPECT_EQ(EmfNextRecordOffset(data, 0), -1);
    EXPECT_EQ(EmfCurRecordOffset(data, 0), 0) << "back on the sbeg";
    EXPECT_EQ(EmfNextRecordOffset(data, 0), 18);
}

TEST_F(StaffStreamWalkTest, NextElementSkipsTheChordExtent) {
    EmfFirstRecord(data, 0);
    // 5 is no record start, so no step could have written it; finding it unchanged shows that
    // element steps don't touch this entry.
    CursorRow(data, 0).SetCurEntry(cursor::kPrevRecord, 5);
    std::vector<int> visited;
    while (EmfNextElement(data, 0)) {
        const int offset = EmfCurRecordOffset(data, 0);
        EXPECT_EQ(Entry(cursor::kCurElement), offset);
        EXPECT_EQ(Entry(cursor::kPrevElement), visited.empty() ? 0 : visited.back());
        EXPECT_EQ(Entry(cursor::kPrevRecord), 5) << "left alone";
        visited.push_back(offset);
    }
    // The chord at 36 extends over 24 + 24 + 36 + 18 + 42 + 18 = 162 bytes, so the next element is
    // at 198 and the stem, notes and tie are never visited.
    EXPECT_EQ(visited, (std::vector<int>{18, 36, 198, 216}));

    // Stem and note belong to the element left behind.
    ASSERT_EQ(EmfSetChordNote(data, 0, 36, 84, 120), 36);
    EXPECT_EQ(EmfNextElementOffset(data, 0), 198);
    EXPECT_EQ(Entry(cursor::kPrevElement), 36);
    EXPECT_EQ(Entry(cursor::kCurStem), 0);
    EXPECT_EQ(Entry(cursor::kCurNote), 0);
    EXPECT_EQ(EmfNextElementOffset(data, 0), 216);
    EXPECT_EQ(EmfNextElementOffset(data, 0), -1);
    EXPECT_EQ(EmfCurRecordOffset(data, 0), 216) << "the end leaves the row where it was";
}

TEST_F(StaffStreamWalkTest, DamagedLengthBytesNeitherHangNorOverrun) {
    // Length 0: the walk steps on byte by byte to the next known tag.
    Stream()[18 + 4] = 0;
    // The clef's own length can't be used, so the search runs on from 18 to the tag at 36. The row
    // is set again for the second call, because the first has moved it.
    SetCurrent(18);
    EXPECT_EQ(EmfNextRecordOffset(data, 0), 36);
    SetCurrent(18);
    EXPECT_EQ(EmfNextElementOffset(data, 0), 36);

    // A length past the send: nothing follows.
    Stream()[18 + 4] = 250;
    // 18 + 250 = 268 lies beyond the "send" at 216. EmfNextRecord just answers null, while
    // EmfNextRecordOffset also takes the row back to the "sbeg".
    SetCurrent(18);
    EXPECT_EQ(EmfNextRecord(data, 0), nullptr);
    EXPECT_EQ(Entry(cursor::kPrevRecord), 18);
    SetCurrent(18);
    EXPECT_EQ(EmfNextRecordOffset(data, 0), -1);
    EXPECT_EQ(EmfCurRecordOffset(data, 0), 0);
}

TEST_F(StaffStreamWalkTest, UnknownCurrentRecordFallsBackToTheFirst) {
    for (int (*step)(ScoreData, int) : {EmfNextRecordOffset, EmfNextElementOffset}) {
        // 37 is one byte into the chord at 36. The element entry is set to 36 so that its reset to
        // 0 can be seen.
        SetCurrent(37);
        CursorRow(data, 0).SetCurEntry(cursor::kCurElement, 36);
        EXPECT_EQ(step(data, 0), -1);
        EXPECT_EQ(EmfCurRecordOffset(data, 0), 0);
        EXPECT_EQ(Entry(cursor::kCurElement), 0);
    }
    SetCurrent(37);
    // 36 is a proper record start, yet the seek fails, because the row's current record has to be
    // valid before it can be moved.
    EXPECT_EQ(EmfSeekRecordAtOffset(data, 0, 36), -1);
    EXPECT_EQ(EmfCurRecordOffset(data, 0), 0);
}

TEST_F(StaffStreamWalkTest, SeekRecordAtOffset) {
    EmfFirstRecord(data, 0);
    EXPECT_EQ(EmfSeekRecordAtOffset(data, 0, 84), 84);
    EXPECT_EQ(EmfCurRecordOffset(data, 0), 84);
    // A seek sets the previous record to the target itself and not to the record before it, which
    // would be 60. Code that needs the real predecessor has to step there.
    EXPECT_EQ(Entry(cursor::kPrevRecord), 84);
    EXPECT_EQ(EmfCurRecord(data, 0), Stream().data() + 84);

    // An offset inside a record, a negative one and one past the stream are treated alike: -1, and
    // the row goes to the "sbeg" instead of staying at 84.
    for (int offset : {85, -1, 5000}) {
        SetCurrent(84);
        EXPECT_EQ(EmfSeekRecordAtOffset(data, 0, offset), -1) << offset;
        EXPECT_EQ(EmfCurRecordOffset(data, 0), 0);
    }
}

TEST_F(StaffStreamWalkTest, NearestRecordStart) {
    const int used = Used();
    // The search goes both ways and the nearer start wins: from 20 it is 2 back to 18, from 30 it
    // is 6 on to 36 against 12 back. From the last used byte, 233, the end is one step forward,
    // which gives 0 although the "send" at 216 lies behind. Offsets outside the used bytes come
    // back unchanged.
    const std::pair<int, int> cases[] = {
        {18, 18}, {20, 18}, {30, 36}, {27, 36} /* equally far: forward wins */, {5, 0},
        {used - 1, 0} /* forward reaches the end first */, {used, used}, {used + 7, used + 7}, {-4, -4},
    };
    for (auto [offset, expected] : cases) EXPECT_EQ(EmfNearestRecordStart(data, 0, offset), expected) << offset;
}

TEST_F(StaffStreamWalkTest, ChordOfStemLooksBackForAVrte) {
    EXPECT_EQ(EmfChordOfStem(data, 0, 84), 36);
    // Only a stem has an answer; the chord itself and a note both give -1.
    EXPECT_EQ(EmfChordOfStem(data, 0, 36), -1);
    EXPECT_EQ(EmfChordOfStem(data, 0, 120), -1);
    const int grace = Append(kTypeGrcn, 600, 640);
    const int graceStem = Append(kTypeStem, 600, 640);
    // Append answers -1 when an insert is refused, so this makes sure that the grace stem really
    // stands behind its chord.
    ASSERT_GT(graceStem, grace);
    EXPECT_EQ(EmfChordOfStem(data, 0, graceStem), 36) << "grace chords are passed over";
}

TEST_F(StaffStreamWalkTest, SetChordNoteKeepsOnlyRightlyTaggedOffsets) {
    struct Case {
        int chord, stem, note, result, element, stemOut, noteOut;
    };
    // The offsets are checked in the order chord, stem, note, and the first wrong tag clears that
    // entry and those after it. With the arpeggio at 60 given as stem, even the proper note at 120
    // is dropped. The result is the chord offset only if all three fit, otherwise 0.
    const Case cases[] = {
        {36, 84, 120, 36, 36, 84, 120},
        {36, 84, 138, 0, 36, 84, 0},   // a tie is no note
        {36, 60, 120, 0, 36, 0, 0},    // an arpeggio is no stem
        {18, 84, 120, 0, 0, 0, 0},     // a clef is no chord
    };
    for (const Case& c : cases) {
        SetCurrent(18);
        for (std::size_t field : {cursor::kCurElement, cursor::kCurStem, cursor::kCurNote}) {
            // 1 is neither a cleared entry nor one of the expected offsets, so a field that was
            // not written would show.
            CursorRow(data, 0).SetCurEntry(field, 1);
        }
        EXPECT_EQ(EmfSetChordNote(data, 0, c.chord, c.stem, c.note), c.result) << c.chord << " " << c.stem;
        EXPECT_EQ(EmfCurRecordOffset(data, 0), c.chord);
        EXPECT_EQ(Entry(cursor::kCurElement), c.element);
        EXPECT_EQ(Entry(cursor::kCurStem), c.stemOut);
        EXPECT_EQ(Entry(cursor::kCurNote), c.noteOut);
        // Inside the row 0 means "none"; the query functions turn that into -1.
        EXPECT_EQ(EmfCurChordOffset(data, 0), c.element ? c.element : -1);
        EXPECT_EQ(EmfCurStemOffset(data, 0), c.stemOut ? c.stemOut : -1);
        EXPECT_EQ(EmfCurNoteOffset(data, 0), c.noteOut ? c.noteOut : -1);
    }
    SetCurrent(37);
    // -1 tells an unknown current record apart from the 0 for a wrongly tagged offset.
    EXPECT_EQ(EmfSetChordNote(data, 0, 36, 84, 120), -1) << "current record unknown";
}

TEST_F(StaffStreamWalkTest, BelowStaffDepthNothingAnswersOrChanges) {
    // Only the row lets go of the staff; its block stays in the score, which the seek at the end
    // relies on.
    ASSERT_EQ(EmfReleaseStaff(data, 0), kDepthSystem);
    EXPECT_EQ(EmfStaffRecords(data, 0), nullptr);
    EXPECT_TRUE(EmfCurrentStaffBlock(data, 0).empty());
    EXPECT_FALSE(EmfStaffStreamView(data, 0));
    EXPECT_EQ(EmfCurRecord(data, 0), nullptr);
    EXPECT_EQ(EmfFirstRecord(data, 0), nullptr);
    EXPECT_EQ(EmfNextRecord(data, 0), nullptr);
    EXPECT_EQ(EmfNextElement(data, 0), nullptr);
    // Without a staff, offset queries answer -1, pointer functions null, and sizes, clef and
    // signature length 0. Callers have to test for the value that fits the function.
    for (int (*query)(ScoreData, int) : {EmfNextRecordOffset, EmfNextElementOffset, EmfCurRecordOffset,
                                         EmfCurChordOffset, EmfCurStemOffset, EmfCurNoteOffset, EmfPartOfStaff}) {
        EXPECT_EQ(query(data, 0), -1);
    }
    for (int (*query)(ScoreData, int, int) : {EmfSeekRecordAtOffset, EmfNearestRecordStart, EmfChordOfStem,
                                              EmfRecordPositionAt}) {
        EXPECT_EQ(query(data, 0, 18), -1);
    }
    EXPECT_EQ(EmfSetChordNote(data, 0, 36, 84, 120), -1);
    EXPECT_EQ(EmfReserveRecordSpace(data, 0, 18), nullptr);
    EXPECT_EQ(EmfInsertRecord(data, 0, 18, kTypeClef), nullptr);
    EXPECT_EQ(EmfDeleteRecordBytes(data, 0, 18), nullptr);
    EXPECT_EQ(EmfGrowStaffBlock(data, 0), 0);
    EXPECT_EQ(EmfSeekRecordAtX(data, 0, 300), nullptr);
    EXPECT_EQ(EmfFindChordNearX(data, 0, 300), nullptr);
    int x = 350;
    EXPECT_EQ(EmfSeekChordAtX(data, 0, x), 0);
    EXPECT_EQ(EmfRecordAtPoint(data, 0, PackStaffPoint(310, 10)), nullptr);
    EXPECT_EQ(EmfRecordOfTypeAtPoint(data, 0, PackStaffPoint(310, 10), 99), nullptr);
    EXPECT_EQ(EmfStartClef(data, 0), 0);
    EXPECT_EQ(EmfStartSignatureLength(data, 0), 0);
    // None of the calls above has taken the row back down to the staff by itself.
    EXPECT_EQ(EmfCursorDepth(data, 0), kDepthSystem);

    ASSERT_EQ(EmfSeekStaff(data, 0, 0), kDepthStaff);
    EXPECT_EQ(Send(), 216) << "the stream is as it was";
}

// ---- Inserting and deleting ----

TEST_F(StaffStreamTest, InsertOpensTheRecordBeforeTheSend) {
    // An insert goes in at the current record and pushes everything from there on back. Standing
    // on the "send" therefore adds to the end of the stream.
    SetCurrent(18);
    std::uint8_t* record = EmfInsertRecord(data, 0, 18, kTypeClef);
    ASSERT_EQ(record, Stream().data() + 18);
    EXPECT_EQ(EmfRecordType(record), kTypeClef);
    EXPECT_EQ(EmfRecordLength(record), 18);
    // Tag and length fill the first five bytes; the rest must be zero and not what the shifted
    // "send" left there.
    for (int i = 5; i < 18; ++i) EXPECT_EQ(record[i], 0) << i;
    EXPECT_EQ(EmfRecordType(Stream().data() + 36), kTypeSend);
    EXPECT_EQ(ReadRect16(Stream(), 36 + 8), (CShortRect{kPageWidth - 1, 0, kPageWidth, kStaffSize}));
    EXPECT_EQ(Send(), 36);
    EXPECT_EQ(Used(), 54);
    EXPECT_EQ(Free(), 922);
    EXPECT_EQ(EmfCurRecordOffset(data, 0), 18);
    EXPECT_EQ(Entry(cursor::kRecordPos), static_cast<int>(staff::kStream) + 18);

    // A second insert at the same place goes before the first.
    ASSERT_NE(EmfInsertRecord(data, 0, 18, kTypeDyns), nullptr);
    EXPECT_EQ(EmfRecordType(Stream().data() + 18), kTypeDyns);
    EXPECT_EQ(EmfRecordType(Stream().data() + 36), kTypeClef);
    EXPECT_EQ(Send(), 54);
}

TEST_F(StaffStreamTest, InsertIsRefusedOutsideTheStreamInterior) {
    const std::vector<std::uint8_t> before = Copy(Block());
    // Before or inside the sbeg, after the send, or a nonsense size or type.
    for (int current : {0, 5, 17, 19, 36, -1}) {
        SetCurrent(current);
        EXPECT_EQ(EmfInsertRecord(data, 0, 18, kTypeClef), nullptr) << current;
        EXPECT_EQ(EmfReserveRecordSpace(data, 0, 18), nullptr) << current;
    }
    SetCurrent(18);
    EXPECT_EQ(EmfReserveRecordSpace(data, 0, 0), nullptr);
    EXPECT_EQ(EmfReserveRecordSpace(data, 0, -4), nullptr);
    // 941 is one more than the 940 free bytes. Reserving space never enlarges the block;
    // EmfInsertRecord is the one that grows it.
    EXPECT_EQ(EmfReserveRecordSpace(data, 0, 941), nullptr) << "more than the block holds";
    EXPECT_EQ(EmfInsertRecord(data, 0, 17, kTypeClef), nullptr) << "shorter than the type";
    EXPECT_EQ(EmfInsertRecord(data, 0, 18, kRecordTypeCount), nullptr);
    EXPECT_EQ(EmfInsertRecord(data, 0, 18, -1), nullptr);
    EXPECT_EQ(Copy(Block()), before);
}

TEST_F(StaffStreamTest, DeleteRemovesBytesBetweenSbegAndSend) {
    const int clef = Append(kTypeClef, 100, 120);
    const int dyns = Append(kTypeDyns, 200, 220);
    ASSERT_EQ(Send(), 54);
    SetCurrent(clef);
    // The count is in bytes, and what follows moves up to the current offset. The row stays at 18,
    // now on the dyns, so the second delete below needs no new SetCurrent.
    std::uint8_t* record = EmfDeleteRecordBytes(data, 0, 18);
    ASSERT_EQ(record, Stream().data() + clef);
    EXPECT_EQ(EmfRecordType(record), kTypeDyns);
    EXPECT_EQ(EmfRecordPositionAt(data, 0, clef), 200);
    EXPECT_EQ(Send(), dyns);
    EXPECT_EQ(Used(), 54);
    EXPECT_EQ(Free(), 940 - 18);
    EXPECT_EQ(EmfRecordType(Stream().data() + 36), kTypeSend);
    // The stream was 72 bytes long and is now 54; the tail must not keep an old copy of the
    // "send".
    for (int i = 54; i < 72; ++i) EXPECT_EQ(Stream()[static_cast<std::size_t>(i)], 0) << "left bytes are cleared";

    // Right up to the send.
    ASSERT_NE(EmfDeleteRecordBytes(data, 0, 18), nullptr);
    EXPECT_EQ(Send(), 18);
    EXPECT_EQ(Used(), 36);
    EXPECT_EQ(Free(), 940);
}

TEST_F(StaffStreamTest, DeleteNeverTakesTheSbegOrTheSend) {
    Append(kTypeClef, 100, 120);
    ASSERT_EQ(Send(), 36);
    const std::vector<std::uint8_t> before = Copy(Block());
    // The clef at 18 to 35 is all that may go. Starts inside the "sbeg", at or behind the "send"
    // and below 0 are refused, as are counts of 0 or less. {18, 19} would reach one byte into the
    // "send", and 18 + 0x7FFFFFFF doesn't fit an int, so a limit check must not rely on that sum.
    const std::pair<int, int> refused[] = {
        {0, 18}, {0, 1}, {10, 4}, {-2, 2}, {36, 18}, {40, 2}, {18, 19}, {18, 0}, {18, -1}, {18, 0x7FFFFFFF},
    };
    for (auto [current, n] : refused) {
        SetCurrent(current);
        EXPECT_EQ(EmfDeleteRecordBytes(data, 0, n), nullptr) << current << " " << n;
    }
    EXPECT_EQ(Copy(Block()), before);
}

// ---- Growth ----

TEST_F(StaffStreamTest, InsertGrowsTheBlockBelow256FreeBytes) {
    // The limit is fixed and has nothing to do with the record's size: a 42 byte tie would fit
    // into 255 bytes, but the block grows first. With 256 free it stays, leaving 256 - 42 = 214.
    // The block keeps its size between cases, so each expected size starts from the present one.
    for (auto [freeBefore, grows] : {std::pair{255, true}, {256, false}, {100, true}}) {
        SCOPED_TRACE(freeBefore);
        SetCurrent(Send());
        // Uses up the free space to the exact byte without making the block grow; from a new
        // staff's 940 the first case reserves 685.
        ASSERT_NE(EmfReserveRecordSpace(data, 0, Free() - freeBefore), nullptr);
        ASSERT_EQ(Free(), freeBefore);
        const int size = static_cast<int>(Block().size()) + (grows ? 1024 : 0);
        const int send = Send();
        const int tie = Append(kTypeTieb, 10, 20);
        EXPECT_EQ(tie, send);
        EXPECT_EQ(Block().size(), static_cast<std::size_t>(size));
        EXPECT_EQ(Field(staff::kAllocated), size);
        EXPECT_EQ(Free(), freeBefore + (grows ? 1024 : 0) - 42);
        EXPECT_EQ(EmfRecordType(Stream().data() + Send()), kTypeSend);
        // Back to a fresh staff for the next case.
        SetCurrent(18);
        ASSERT_NE(EmfDeleteRecordBytes(data, 0, Send() - 18), nullptr);
    }
}

TEST_F(StaffStreamTest, GrowthKeepsTheHandleAndMovesTheTextPool) {
    Append(kTypeClef, 100, 120);
    SetCurrent(18);
    ASSERT_EQ(SeekTo(1, 0, 0, 0, 0), kDepthStaff);  // another row on the same staff
    // Both rows refer to the block through its handle. Growth has to resize it behind the same
    // handle, or row 1 would be left with the old block.
    const MemBlock handle = CursorRow(data, 0).Handle(kLevelStaff);
    const std::vector<std::uint8_t> stream = Copy(Stream().first(static_cast<std::size_t>(Used())));
    const std::uint8_t pool[4] = {'p', 'o', 'o', 'l'};
    // Marks the four pool bytes at 1020. The pool belongs at the block's end, so they have to turn
    // up at 2044 after the growth.
    std::copy(std::begin(pool), std::end(pool), Block().end() - 4);

    ASSERT_EQ(EmfGrowStaffBlock(data, 0), 2048);
    EXPECT_EQ(CursorRow(data, 0).Handle(kLevelStaff), handle);
    // Fetched anew after the growth, since a span taken earlier may point to memory the block no
    // longer occupies.
    auto block = Block();
    ASSERT_EQ(block.size(), 2048u);
    EXPECT_EQ(Copy(block.last(4)), Copy(pool));
    EXPECT_EQ(Copy(block.subspan(1020, 4)), std::vector<std::uint8_t>(4, 0)) << "the old pool place is cleared";
    EXPECT_EQ(Field(staff::kAllocated), 2048);
    // One clef had left 940 - 18 = 922 bytes, and the whole step of 1024 is added to the free
    // space.
    EXPECT_EQ(Free(), 922 + 1024);
    EXPECT_EQ(Copy(Stream().first(stream.size())), stream);
    EXPECT_EQ(EmfCurRecordOffset(data, 0), 18);
    EXPECT_EQ(EmfCurRecord(data, 0), block.data() + staff::kStream + 18);
    EXPECT_EQ(EmfCurrentStaffBlock(data, 1).data(), block.data()) << "the other row sees the grown block";
    EXPECT_EQ(EmfCurrentStaffBlock(data, 1).size(), 2048u);
}

TEST_F(StaffStreamTest, FailedGrowthChangesNothingAndShowsNoMessage) {
    RecordingMessageSink messages;
    SetCurrent(Send());
    // Leaves 200 free bytes, below the limit of 256, so the insert has to try to grow although its
    // 18 bytes would fit. When the growth fails, the insert is refused as well.
    ASSERT_NE(EmfReserveRecordSpace(data, 0, Free() - 200), nullptr);
    // The reserved bytes were put in front of the "send", so its offset has to be read again.
    SetCurrent(Send());
    const std::vector<std::uint8_t> before = Copy(Block());

    MemFailNextAllocations(1);
    EXPECT_EQ(EmfInsertRecord(data, 0, 18, kTypeClef), nullptr);
    // Switches the simulated failure off again, so that it can't reach a later allocation if the
    // insert made none.
    MemFailNextAllocations(0);
    EXPECT_EQ(Copy(Block()), before);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(StaffStreamTest, GrowthStopsAtTheLargestStaffBlock) {
    const MemBlock handle = CursorRow(data, 0).Handle(kLevelStaff);
    // The block size the memory manager reports decides the new size.
    ASSERT_TRUE(handle.Resize(staff::kMaxSize - staff::kGrowStep));
    EXPECT_EQ(EmfGrowStaffBlock(data, 0), static_cast<int>(staff::kMaxSize));
    EXPECT_EQ(Field(staff::kAllocated), static_cast<int>(staff::kMaxSize));

    ASSERT_TRUE(handle.Resize(staff::kMaxSize - staff::kGrowStep + 1));
    // One byte more and a full step would pass the maximum. The stored size is set to match the
    // real one, so both describe the same block, and the refusal must answer 0 and leave every
    // byte alone.
    fld::SetU16(Block(), staff::kAllocated, static_cast<std::uint16_t>(staff::kMaxSize - staff::kGrowStep + 1));
    const std::vector<std::uint8_t> before = Copy(Block());
    EXPECT_EQ(EmfGrowStaffBlock(data, 0), 0);
    EXPECT_EQ(Copy(Block()), before);
}

}  // namespace
}  // namespace lyr::test
