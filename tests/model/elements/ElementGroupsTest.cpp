/*
 * Checks the groups that tie several staff records into one line, beam, pedal or pair. A group
 * opened on a record looks up its partners by the id they share and keeps their offsets by index,
 * with the begin record at index 0. Groups made for a score start without a record and gain their
 * members through Insert or PasteRecords. Inserting or deleting records can shift others in the
 * stream, so the tests read ids beforehand or look offsets up again afterwards. Refused edits are
 * checked by comparing the stream before and after.
 */
#include "model/elements/ElementGroups.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/MemBlock.h"
#include "tests/model/support/HandleFixture.h"
#include "tests/model/support/RecordingElementLayout.h"

namespace lyr {
namespace {

using namespace layout;

// Adds linked begin and end records to the one-staff fixture, and Tags() for comparing the
// sequence of record types. Such a comparison notices added, lost or reordered records but not
// changed fields, so tests that need more compare the bytes of the stream.
class ElementGroupsTest : public test::OneStaffFixture {
protected:
    int Top() const { return StaffRect().top; }
    // A page rectangle over staff x `left` to `right`.
    RECT Span(int left, int right) const { return RECT{kLeft + left, Top() - 20, kLeft + right, Top() - 5}; }
    // A line begin and its end, linked by `id`.
    int PutLine(int type, int endType, int left, int right, int id, int count = 2) {
        const int begin = Put(type, left, right);
        Set(begin, rec::line::kGroupId, id);
        // The count includes the begin record. One end is put below, so a count above 2 describes
        // a line with members missing.
        Set(begin, rec::line::kMemberCount, count);
        // The end goes in straight after the 26-byte begin record, so it lies at begin + 26, which
        // the tests use to find it.
        const int end = Put(endType);
        Set(end, rec::lineEnd::kStartId, id);
        Set(end, rec::lineEnd::kMemberIndex, 1);
        return begin;
    }
    std::vector<int> Tags() const {
        std::vector<int> types;
        const StaffStreamView view(Block());
        for (int at = view.NextRecord(0); at >= 0 && at < Send(); at = view.NextRecord(at)) {
            types.push_back(view.TypeAt(at));
        }
        return types;
    }
    // Leaves between 256 and 281 bytes free: the next 26-byte insert fits, the one after must grow the block.
    void FillBlock() {
        while (fld::U16(Block(), staff::kFree) >= 282) Put(kTypeDyns, 2000, 2010);
    }
};

TEST_F(ElementGroupsTest, AnEndRecordLeadsToItsBegin) {
    // A line with another id stands first in the stream, so a search that took the first begin of
    // the right type would find the wrong one.
    const int other = PutLine(kTypeAcct, kTypeAccEnd, 50, 90, 4);
    const int begin = PutLine(kTypeAcct, kTypeAccEnd, 100, 200, 5);
    const int end = begin + 26;

    CSpannerGroup fromEnd(tag::kAccEnd, score.get(), 0, end);
    ASSERT_EQ(fromEnd.GetCount(), 2);
    EXPECT_EQ(fromEnd.GetMemberOffset(0), begin);
    EXPECT_EQ(fromEnd.GetMemberOffset(1), end);
    EXPECT_EQ(fromEnd.BeginTag(), tag::kAcct);

    EXPECT_TRUE(CSpannerGroup(tag::kAcct, score.get(), 0, end).IsEmpty()) << "the begin tag on an end record";
    EXPECT_TRUE(CSpannerGroup(tag::kCres, score.get(), 0, begin).IsEmpty()) << "another tag";
    EXPECT_EQ(CSpannerGroup(tag::kAcct, score.get(), 0, other).GetMemberOffset(1), other + 26);
}

TEST_F(ElementGroupsTest, MembersTheStaffLacksStayDetached) {
    const int begin = PutLine(kTypeCres, kTypeCreEnd, 100, 200, 7, 3);
    CElementGroup group(score.get(), 0, begin, tag::kCres);
    // The count comes from the begin record, while CollectMembers returns how many records were
    // found: three promised, two present.
    EXPECT_EQ(group.GetCount(), 3);
    EXPECT_EQ(group.CollectMembers(), 2);
    EXPECT_EQ(group.GetMemberOffset(1), begin + 26);
    EXPECT_EQ(group.GetMemberOffset(2), -1);
    EXPECT_EQ(group.GetMemberData(2), nullptr);
    // GetMember serves the members after the begin, here indexes 1 and 2. Index 0 and the count
    // itself give null, although GetMemberOffset(0) is valid.
    EXPECT_EQ(group.GetMember(0), nullptr);
    EXPECT_EQ(group.GetMember(3), nullptr);
    EXPECT_EQ(group.GetMemberSize(1), 20);

    // Linking writes through the members that have records only.
    EXPECT_EQ(group.LinkMembers(), 3);
    EXPECT_EQ(Field(begin, rec::line::kMemberCount), 3);
}

TEST_F(ElementGroupsTest, BeamGroupsStartFromTheirStemsOrTheBeam) {
    const int first = PutChord(100, 110);
    // The beam record follows the first chord's stem, and the member record with the same id
    // follows the second chord's. A group opened on either stem finds the beam through the record
    // behind that stem.
    const int beam = Put(kTypeBeam, 100, 160);
    Set(beam, rec::beam::kBeamId, 9);
    Set(beam, rec::beam::kMemberCount, 2);
    const int second = PutChord(150, 160);
    const int member = Put(kTypeBeaMember);
    Set(member, rec::beaMember::kBeamId, 9);
    Set(member, rec::beaMember::kPosition, 1);
    // Put last, so no beam or member record comes after its stem.
    const int lone = PutChord(300, 310);

    CBeamGroup fromStem(score.get(), 0, StemOf(first), tag::kBeam);
    ASSERT_EQ(fromStem.GetCount(), 2);
    EXPECT_EQ(fromStem.GetMemberOffset(0), beam);
    EXPECT_EQ(fromStem.GetMemberOffset(1), member);
    EXPECT_EQ(CBeamGroup(score.get(), 0, StemOf(second), tag::kBeam).GetMemberOffset(0), beam) << "through the member";
    EXPECT_TRUE(CBeamGroup(score.get(), 0, StemOf(lone), tag::kBeam).IsEmpty()) << "no beam after the stem";
    EXPECT_TRUE(CBeamGroup(score.get(), 0, member, tag::kBeam).IsEmpty()) << "on the member itself";
    EXPECT_TRUE(CBeamGroup(score.get(), 0, beam, tag::kAcct).IsEmpty());

    // Spoils the stored position on purpose; LinkMembers must number the member again from its
    // place in the group.
    Set(member, rec::beaMember::kPosition, 0);
    EXPECT_EQ(fromStem.LinkMembers(), 2);
    EXPECT_EQ(Field(member, rec::beaMember::kPosition), 1);
    EXPECT_EQ(Field(beam, rec::beam::kMemberCount), 2);

    // Declared before the hook, so it is destroyed after it and the hook never outlives the object
    // it points to.
    test::RecordingElementLayout layoutFake;
    ScopedHook<ElementLayoutHooks> installed(ElementLayoutSlot(), &layoutFake);
    // The call goes to the chords that own the stems, in group order, and passes its argument on
    // as x. The result is the number of chords reached.
    EXPECT_EQ(fromStem.RelayoutChords(3), 2);
    ASSERT_EQ(layoutFake.chords.size(), 2u);
    EXPECT_EQ(layoutFake.chords[0].offset, first);
    EXPECT_EQ(layoutFake.chords[1].offset, second);
    EXPECT_EQ(layoutFake.chords[1].x, 3);

    EXPECT_EQ(fromStem.SetStemsHidden(1), 0);
    EXPECT_EQ(Field(StemOf(first), rec::hdr::kFlags) & 2, 2);
    EXPECT_EQ(Field(StemOf(second), rec::hdr::kFlags) & 2, 2);
}

TEST_F(ElementGroupsTest, FlippingTurnsTheStemsOfTheMembersWithoutBox) {
    const int first = PutChord(100, 110, 2);
    Set(StemOf(first), rec::stem::kStemBits, 2 << 4 | rec::stem::kStemUp);
    Set(NoteOf(first, 1), rec::note::kHead, rec::note::kHeadLeft);
    // Left equals right, which makes the box empty. That is what selects this stem for flipping,
    // while the second stem keeps the box it was put with.
    WriteRect16(Record(StemOf(first)), rec::hdr::kBoxOffset, {100, 0, 100, 0});
    const int beam = Put(kTypeBeam, 100, 160);
    Set(beam, rec::beam::kBeamId, 9);
    Set(beam, rec::beam::kMemberCount, 2);
    const int second = PutChord(150, 160);
    Set(StemOf(second), rec::stem::kStemBits, 1 << 4 | rec::stem::kStemUp);
    const int member = Put(kTypeBeaMember);
    Set(member, rec::beaMember::kBeamId, 9);

    CBeamGroup group(score.get(), 0, beam, tag::kBeam);
    ASSERT_EQ(group.GetCount(), 2);
    EXPECT_EQ(group.FlipStems(), 1) << "the second stem has a box";
    // The direction changes and the note count of 2 in the upper bits must survive.
    EXPECT_EQ(Field(StemOf(first), rec::stem::kStemBits), 2 << 4 | rec::stem::kStemDown);
    EXPECT_EQ(Field(StemOf(first), rec::stem::kFlagSide), rec::stem::kFlagSideBit);
    // The note left as it was put ends with both side bits, while the one set to kHeadLeft ends
    // with kHeadRight alone.
    EXPECT_EQ(Field(NoteOf(first, 0), rec::note::kHead), rec::note::kHeadLeft | rec::note::kHeadRight);
    EXPECT_EQ(Field(NoteOf(first, 1), rec::note::kHead), rec::note::kHeadRight);
    EXPECT_EQ(Field(StemOf(second), rec::stem::kStemBits), 1 << 4 | rec::stem::kStemUp);
}

TEST_F(ElementGroupsTest, AFreshLineTakesTheCounterAndKeepsItsId) {
    // Reading the counter also advances it, so the line inserted next gets before + 1.
    const std::uint16_t before = score->NextGroupId();
    CSpannerGroup line = CSpannerGroup::CSpannerGroupForScore(score.get(), 0);
    const RECT box = Span(100, 200);
    const int begin = line.Insert(tag::kRitt, 0, -1, &box);
    ASSERT_GE(begin, 0);
    EXPECT_EQ(Field(begin, rec::line::kGroupId), before + 1);
    // Linking again must not draw another id: the begin keeps before + 1, and the next read of the
    // counter gives before + 2.
    EXPECT_EQ(line.LinkMembers(), 2);
    EXPECT_EQ(Field(begin, rec::line::kGroupId), before + 1);
    EXPECT_EQ(score->NextGroupId(), before + 2);
    const int end = line.GetMemberOffset(1);
    EXPECT_EQ(Field(end, rec::lineEnd::kStartId), before + 1);
    EXPECT_EQ(Field(end, rec::lineEnd::kMemberIndex), 1);
    // The distance is measured from the left edge of the line: 200 - 100.
    EXPECT_EQ(Field(end, rec::lineEnd::kDistance), 100);
}

TEST_F(ElementGroupsTest, InsertRefusesNarrowRectanglesAndAnEmptySelection) {
    const std::vector<int> before = Tags();
    CSpannerGroup line = CSpannerGroup::CSpannerGroupForScore(score.get(), 0);
    // Four units wide is refused and five, further down, is accepted, which pins the limit from
    // both sides.
    const RECT narrow = Span(100, 104);
    EXPECT_EQ(line.Insert(tag::kCres, 1, 0, &narrow), -1);
    EXPECT_EQ(line.Insert(tag::kCres, 1, 0, nullptr), -1) << "no rectangle and no selected stem";
    CPedalGroup pedal = CPedalGroup::CPedalGroupForScore(score.get(), 0);
    EXPECT_EQ(pedal.Insert(narrow, 16), -1);
    // Has to come before the accepted insert, which changes the sequence.
    EXPECT_EQ(Tags(), before);
    const RECT wide = Span(100, 105);
    EXPECT_GE(line.Insert(tag::kCres, 1, 0, &wide), 0);
}

TEST_F(ElementGroupsTest, StemsOfTwoVoicesGiveALineWithoutVoice) {
    const int a = PutChord(100, 110, 1, 1);
    const int b = PutChord(200, 210, 1, 2);
    // Without a rectangle, Insert takes its extent from the selected stems, so both are marked
    // here.
    for (int chord : {a, b}) Set(StemOf(chord), rec::hdr::kFlags, rec::hdr::kRecordSelected);
    CSpannerGroup line = CSpannerGroup::CSpannerGroupForScore(score.get(), 0);
    // The voice argument of 3 is overruled: the stems disagree, so the line gets -1. Once both
    // stems are in voice 1, the second insert stores 1.
    const int begin = line.Insert(tag::kCres, 1, 3, nullptr);
    ASSERT_GE(begin, 0);
    EXPECT_EQ(Field(begin, rec::line::kVoice), -1);
    EXPECT_EQ(Field(line.GetMemberOffset(1), rec::lineEnd::kVoice), -1);
    // Around the stems, a quarter of the staff height wider on each side.
    EXPECT_EQ(Box(begin).left, 100 - kHeight / 4);

    // Looked up again because the insert may have shifted the offsets taken before it.
    Set(OffsetsOf(kTypeStem).back(), rec::stem::kVoice, 1);
    CSpannerGroup same = CSpannerGroup::CSpannerGroupForScore(score.get(), 0);
    const int oneVoice = same.Insert(tag::kCres, 1, 3, nullptr);
    ASSERT_GE(oneVoice, 0);
    EXPECT_EQ(Field(oneVoice, rec::line::kVoice), 1);
}

TEST_F(ElementGroupsTest, NewLinesTakeTheirValuesByTagAndStyle) {
    // Each case inserts with voice 3. The expected voice shows which tags keep it and which store
    // -1 for a line that belongs to no voice.
    struct Case {
        std::uint32_t tag;
        int style;
        int start, end, voice;
    } const cases[] = {
        {tag::kCres, 1, 50, 105, 3},   // crescendo
        {tag::kCres, 2, 105, 50, 3},   // diminuendo
        {tag::kAcct, 4, 100, 150, -1},  // accelerando
        {tag::kAcct, 8, 100, 35, -1},   // slowing
        {tag::kAcct, 9, 100, 35, -1},   // the start wants 8 exactly, the end bit 3
        {tag::kRitt, 0, 100, 35, -1},
        {tag::kAll8, 0, 0, 0, 3},
        {tag::kSfzd, 0, 0, 0, -1},
    };
    int left = 100;
    for (const Case& c : cases) {
        CSpannerGroup line = CSpannerGroup::CSpannerGroupForScore(score.get(), 0);
        const RECT box = Span(left, left + 50);
        // Each line is 50 wide and starts 100 after the last one, so the boxes (100 to 150, 200 to
        // 250 and so on) never overlap.
        left += 100;
        const int begin = line.Insert(c.tag, c.style, 3, &box);
        ASSERT_GE(begin, 0);
        const int end = line.GetMemberOffset(1);
        SCOPED_TRACE(testing::Message() << "style " << c.style << " begin at " << begin);
        EXPECT_EQ(Field(begin, rec::line::kStyle), c.style);
        EXPECT_EQ(Field(end, rec::lineEnd::kStyle), c.style);
        EXPECT_EQ(Field(begin, rec::line::kStartValue), c.start);
        EXPECT_EQ(Field(end, rec::lineEnd::kEndValue), c.end);
        EXPECT_EQ(Field(begin, rec::line::kVoice), c.voice);
        EXPECT_EQ(Field(end, rec::lineEnd::kVoice), c.voice);
    }
}

TEST_F(ElementGroupsTest, PedalChangeMarks) {
    CPedalGroup pedal = CPedalGroup::CPedalGroupForScore(score.get(), 0);
    // Style 16 is the one that takes change marks here; after the style is set to 1 further down,
    // a mark inside the same pedal is refused.
    ASSERT_GE(pedal.Insert(Span(100, 300), 16), 0);
    const int y = Top() - 10;
    // Added right to left; the distances still grow along the stream.
    EXPECT_GE(CPedalGroup::CPedalGroupForScore(score.get(), 0).InsertChangeMark(POINT{kLeft + 250, y}), 0);
    EXPECT_GE(CPedalGroup::CPedalGroupForScore(score.get(), 0).InsertChangeMark(POINT{kLeft + 150, y}), 0);

    // Opened afresh because the first group was filled before the marks went in. Its four members
    // are the begin, two marks and the end.
    CPedalGroup whole(score.get(), 0, OffsetsOf(kTypePedd).front());
    ASSERT_EQ(whole.GetCount(), 4);
    std::vector<int> distances;
    for (int n = 1; n < 4; ++n) distances.push_back(Field(whole.GetMemberOffset(n), rec::pedEnd::kDistance));
    // Distances count from the pedal's left edge at 100: the marks at 150 and 250 give 50 and 150,
    // the end at 300 gives 200.
    EXPECT_EQ(distances, (std::vector<int>{50, 150, 200}));
    for (int n = 1; n < 4; ++n) EXPECT_EQ(Field(whole.GetMemberOffset(n), rec::pedEnd::kMarkIndex), n);

    // A pedal of another style takes no change marks.
    Set(whole.GetMemberOffset(0), rec::pedd::kStyle, 1);
    const std::vector<int> before = Tags();
    EXPECT_EQ(CPedalGroup::CPedalGroupForScore(score.get(), 0).InsertChangeMark(POINT{kLeft + 200, y}), -1);
    EXPECT_EQ(Tags(), before);
}

TEST_F(ElementGroupsTest, PastedPedalsAreClampedToTheStaff) {
    CPedalGroup pedal = CPedalGroup::CPedalGroupForScore(score.get(), 0);
    const int begin = pedal.Insert(Span(2000, 2340), 16);
    ASSERT_GE(begin, 0);
    CPedalGroup::CPedalGroupForScore(score.get(), 0).InsertChangeMark(POINT{kLeft + 2100, Top() - 10});
    CPedalGroup::CPedalGroupForScore(score.get(), 0).InsertChangeMark(POINT{kLeft + 2300, Top() - 10});
    CPedalGroup source(score.get(), 0, OffsetsOf(kTypePedd).front());
    ASSERT_EQ(source.GetCount(), 4);
    // A null target only measures, so the buffer can be sized before the second call fills it with
    // 22 bytes for the begin and 16 for each of the three records after it.
    std::vector<std::uint8_t> stored(static_cast<std::size_t>(source.CopyRecords(nullptr)));
    ASSERT_EQ(source.CopyRecords(stored.data()), 22 + 3 * 16);
    EXPECT_EQ(source.GetRecordsSize(stored.data(), stored.size()), 22 + 3 * 16);
    // Ten bytes do not even hold the begin record, so the size is refused rather than read past
    // the end.
    EXPECT_EQ(source.GetRecordsSize(stored.data(), 10), -1);
    source.DeleteRecords();
    ASSERT_TRUE(OffsetsOf(kTypePedd).empty());

    // Stored box 2000..2340 moved right: it ends at the staff's width and the mark at 300 lies beyond.
    fld::SetU16(stored, 8, 2100);
    // Both edges move by 100 and the distances stay, as they are relative to the left edge. The
    // mark at 100 now falls on 2200, which still fits; the one at 300 falls on 2400, past the
    // staff.
    fld::SetU16(stored, 12, 2440);
    CPedalGroup paste = CPedalGroup::CPedalGroupForScore(score.get(), 0);
    // One mark fewer than was stored: the dropped one is not counted in the returned size.
    EXPECT_EQ(paste.PasteRecords(stored.data(), stored.size()), 22 + 2 * 16);
    const int pasted = OffsetsOf(kTypePedd).front();
    EXPECT_EQ(Box(pasted).left, 2100);
    EXPECT_EQ(Box(pasted).right, kWidth);
    CPedalGroup result(score.get(), 0, pasted);
    ASSERT_EQ(result.GetCount(), 3);
    EXPECT_EQ(Field(result.GetMemberOffset(1), rec::pedEnd::kDistance), 100);
    // The end is not dropped like the mark but pulled in, so its distance shrinks from 340 to the
    // clamped width.
    EXPECT_EQ(Field(result.GetMemberOffset(2), rec::pedEnd::kDistance), kWidth - 2100);

    EXPECT_EQ(CPedalGroup(score.get(), 0, -1).PasteRecords(stored.data() + 22, stored.size() - 22), 0) << "no pedd";
    CElementGroup measure;
    EXPECT_EQ(measure.GetRecordsSize(nullptr, 0), 0);
}

TEST_F(ElementGroupsTest, PastedLinesKeepTheirValuesAndTakeANewId) {
    CSpannerGroup line = CSpannerGroup::CSpannerGroupForScore(score.get(), 0);
    const RECT box = Span(100, 200);
    const int begin = line.Insert(tag::kCres, 1, 2, &box);
    ASSERT_GE(begin, 0);
    const int end = line.GetMemberOffset(1);
    // Values unlike those Insert chooses for this tag and style, so the checks can tell copied
    // values from defaults.
    Set(begin, rec::line::kStartValue, 33);
    Set(end, rec::lineEnd::kEndValue, 44);
    std::vector<std::uint8_t> stored(static_cast<std::size_t>(line.CopyRecords(nullptr)));
    line.CopyRecords(stored.data());
    // Read before the paste, which may shift the record that begin points to.
    const int id = Field(begin, rec::line::kGroupId);

    CSpannerGroup paste = CSpannerGroup::CSpannerGroupForScore(score.get(), 0);
    // 26 bytes for the begin and 20 for the end.
    EXPECT_EQ(paste.PasteRecords(stored.data(), stored.size()), 46);
    const int copy = paste.GetMemberOffset(0);
    const int copyEnd = paste.GetMemberOffset(1);
    ASSERT_GE(copy, 0);
    EXPECT_NE(Field(copy, rec::line::kGroupId), id);
    EXPECT_EQ(Field(copyEnd, rec::lineEnd::kStartId), Field(copy, rec::line::kGroupId));
    EXPECT_EQ(Field(copy, rec::line::kStartValue), 33);
    EXPECT_EQ(Field(copyEnd, rec::lineEnd::kEndValue), 44);
    EXPECT_EQ(Field(copy, rec::line::kVoice), 2);
    EXPECT_EQ(Field(copyEnd, rec::lineEnd::kVoice), 2);

    // 30 bytes cover the begin and 4 of the end's 20 bytes, so the whole paste is refused.
    EXPECT_EQ(paste.PasteRecords(stored.data(), 30), -1) << "the end lies outside the buffer";
    COttavaGroup ottava(score.get(), 0);
    // A group made without an offset already reports two members.
    EXPECT_EQ(ottava.GetCount(), 2);
}

TEST_F(ElementGroupsTest, MovingALineInsertsFirst) {
    CSpannerGroup line = CSpannerGroup::CSpannerGroupForScore(score.get(), 0);
    const RECT box = Span(100, 200);
    ASSERT_GE(line.Insert(tag::kAcct, 8, -1, &box), 0);
    // The id is kept for comparison because the move puts new records into the stream; they must
    // carry the old id, not a fresh one.
    const int id = Field(line.GetMemberOffset(0), rec::line::kGroupId);
    EXPECT_EQ(line.MoveTo(tag::kAcct, Span(400, 600)), 2);
    const int begin = line.GetMemberOffset(0);
    EXPECT_EQ(Box(begin).left, 400);
    EXPECT_EQ(Field(begin, rec::line::kGroupId), id);
    EXPECT_EQ(Field(begin, rec::line::kStyle), 8);
    // The values that came from style 8 travel with the line, while the distance is worked out
    // anew from the target: 600 - 400.
    EXPECT_EQ(Field(begin, rec::line::kStartValue), 100);
    EXPECT_EQ(Field(line.GetMemberOffset(1), rec::lineEnd::kEndValue), 35);
    EXPECT_EQ(Field(line.GetMemberOffset(1), rec::lineEnd::kDistance), 200);
    // One begin record left shows that the old line was deleted after the new one went in.
    EXPECT_EQ(OffsetsOf(kTypeAcct).size(), 1u);

    // A block that cannot grow: the end does not go in, the line stays where it was.
    FillBlock();
    // Copies the used bytes rather than the types, so that a begin left behind or a changed field
    // would both show.
    const std::vector<std::uint8_t> before(Stream().begin(), Stream().begin() + Used());
    MemFailNextAllocations(1);
    EXPECT_EQ(line.MoveTo(tag::kAcct, Span(800, 900)), -1);
    // Switches the forced failure off again, so that it cannot hit a later allocation.
    MemFailNextAllocations(0);
    EXPECT_EQ(std::vector<std::uint8_t>(Stream().begin(), Stream().begin() + Used()), before);
}

TEST_F(ElementGroupsTest, MovingAPedalInsertsFirst) {
    CPedalGroup pedal = CPedalGroup::CPedalGroupForScore(score.get(), 0);
    ASSERT_GE(pedal.Insert(Span(100, 300), 16), 0);
    CPedalGroup::CPedalGroupForScore(score.get(), 0).InsertChangeMark(POINT{kLeft + 200, Top() - 10});
    CPedalGroup whole(score.get(), 0, OffsetsOf(kTypePedd).front());
    // Three records move: the begin, one mark and the end. The target is as wide as the old box,
    // so the distances stay 100 and 200.
    EXPECT_EQ(whole.MoveTo(Span(500, 700)), 3);
    EXPECT_EQ(OffsetsOf(kTypePedd).size(), 1u);
    EXPECT_EQ(Box(whole.GetMemberOffset(0)).left, 500);
    EXPECT_EQ(Field(whole.GetMemberOffset(1), rec::pedEnd::kDistance), 100);
    EXPECT_EQ(Field(whole.GetMemberOffset(2), rec::pedEnd::kDistance), 200);

    // As in the line test, the block is filled first so that the move needs an allocation, which
    // then fails; the pedal must remain byte for byte.
    FillBlock();
    const std::vector<std::uint8_t> before(Stream().begin(), Stream().begin() + Used());
    MemFailNextAllocations(1);
    EXPECT_EQ(whole.MoveTo(Span(800, 1000)), -1);
    MemFailNextAllocations(0);
    EXPECT_EQ(std::vector<std::uint8_t>(Stream().begin(), Stream().begin() + Used()), before);
}

TEST_F(ElementGroupsTest, WholeGroupsAreSelectedHiddenAndDeletedAtAPoint) {
    CSpannerGroup line = CSpannerGroup::CSpannerGroupForScore(score.get(), 0);
    const RECT box = Span(100, 200);
    ASSERT_GE(line.Insert(tag::kCres, 1, 0, &box), 0);
    // The result counts the members reached, and the flag is checked on the end record because the
    // begin alone would not prove that the group is treated as one.
    EXPECT_EQ(line.SetSelected(1), 2);
    EXPECT_EQ(Field(line.GetMemberOffset(1), rec::hdr::kFlags) & 1, 1);
    // SetHidden returns the former state. An argument of 2 on the hidden line returns 1 and leaves
    // the flag clear.
    EXPECT_EQ(line.SetHidden(1), 0);
    EXPECT_EQ(line.SetHidden(2), 1);
    EXPECT_EQ(Field(line.GetMemberOffset(1), rec::hdr::kFlags) & 2, 0);
    EXPECT_TRUE(line.SetVoice(5));
    EXPECT_EQ(Field(line.GetMemberOffset(1), rec::lineEnd::kVoice), 5);

    // The point lies at the right height but beyond the line's right edge of 200, so nothing is
    // deleted.
    EXPECT_FALSE(CSpannerGroup::CSpannerGroupForScore(score.get(), 0).DeleteAt(tag::kCres, kLeft + 500, Top() - 10));
    CSpannerGroup at = CSpannerGroup::CSpannerGroupForScore(score.get(), 0);
    EXPECT_TRUE(at.DeleteAt(tag::kCres, kLeft + 150, Top() - 10));
    EXPECT_TRUE(OffsetsOf(kTypeCres).empty());
    // The hit was on the begin's box, yet the end must go too, or it would stay behind with an id
    // that no begin carries.
    EXPECT_TRUE(OffsetsOf(kTypeCreEnd).empty());
}

TEST_F(ElementGroupsTest, PairsFindTheirPartnerById) {
    const int slur = Put(kTypeSlur, 100, 200);
    Set(slur, rec::curve::kLinkId, 3);
    // Lies between the slur and its partner and has the right type but another id, so the search
    // must pass over it.
    const int stranger = Put(kTypeSluEnd, 150, 160);
    Set(stranger, rec::curve::kLinkId, 4);
    const int partner = Put(kTypeSluEnd, 190, 200);
    Set(partner, rec::curve::kLinkId, 3);
    CElementPair pair(score.get(), 0, slur, tag::kSlur);
    EXPECT_EQ(pair.GetHandle(1)->Offset(), partner);
    // The result counts the records of the pair: 2 when the partner is found, 1 when just the
    // first is there, 0 when the record does not carry the wanted tag.
    EXPECT_EQ(pair.FindPartner(), 2);
    EXPECT_EQ(pair.SetHidden(1), 0);
    EXPECT_EQ(Field(partner, rec::hdr::kFlags) & 2, 2);
    // Breaks the link from the partner's side; the search runs again and must not keep the partner
    // it found earlier.
    Set(partner, rec::curve::kLinkId, 5);
    EXPECT_EQ(pair.FindPartner(), 1);
    EXPECT_EQ(CElementPair(score.get(), 0, slur, tag::kDyna).FindPartner(), 0);
}

}  // namespace
}  // namespace lyr
