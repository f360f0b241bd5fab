// The score's tempo curve: its stored records, the points a staff's marks
// and spans stand for, the renderer's walk over a measure range, pulling
// towards the middle and the points following renumbered measures.

#include <gtest/gtest.h>

#include <vector>

#include "midi/views/controllers/TempoBuffer.h"
#include "platform/core/MemBlock.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "tests/store/support/ScoreFixture.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr {
namespace {

using Kind = TempoStaffKind;

// Left and right get the same x, so the item has no width and a test needs to give one place only.
TempoStaffItem At(Kind kind, int x, int value = 0, std::uint16_t id = 0) {
    TempoStaffItem item;
    item.kind = kind;
    item.left = item.right = x;
    item.value = value;
    item.id = id;
    return item;
}
TempoStaffItem Bar(int measure, int x, std::uint32_t length = 384) {
    TempoStaffItem item = At(Kind::Barline, x);
    item.measure = measure;
    item.length = length;
    return item;
}
// The time counts from the start of the measure, not of the score: the chord at 96 behind a second
// barline is 96 ticks into that measure.
TempoStaffItem Chord(std::uint32_t time, int x) {
    TempoStaffItem item = At(Kind::Chord, x);
    item.time = time;
    return item;
}

// Keeps the buffer's own order, so comparing the result also checks how the points are sorted.
std::vector<int> Values(const TempoBuffer& buffer) {
    std::vector<int> values;
    for (const GrCtTempoPoint& point : buffer.Points()) values.push_back(point.nValue);
    return values;
}

TEST(TempoPointRecordsTest, RecordsAreTenLittleEndianBytes) {
    // A record holds the measure in 2 bytes, the offset in 4, the value in 2 and the flags in 2.
    // The measure is signed: -2 is stored as 0xFE 0xFF and must come back as -2.
    const std::vector<GrCtTempoPoint> points = {{3, 0x01020304, 96, 0}, {-2, 7, 200, 0x12}};
    const std::vector<std::uint8_t> bytes = StoredTempoBytes(points);
    const std::vector<std::uint8_t> expected = {3, 0, 4, 3, 2, 1, 96, 0, 0, 0, 0xFE, 0xFF, 7, 0, 0, 0, 200, 0, 0x12, 0};
    EXPECT_EQ(bytes, expected);
    const auto back = ReadStoredTempoPoints(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, points);
}

TEST(TempoPointRecordsTest, ABlockOfNoWholeRecordsOrTooLargeIsRefused) {
    struct Case {
        std::size_t size;
        bool read;
    };
    // An empty block is valid and means no points. 15 is no multiple of 10; 32760 is 3276 records,
    // the largest size accepted here, and one record more is refused.
    const Case cases[] = {{0, true}, {10, true}, {15, false}, {32760, true}, {32770, false}};
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes(c.size);
        EXPECT_EQ(ReadStoredTempoPoints(bytes).has_value(), c.read) << c.size;
    }
}

class TempoBufferStoreTest : public test::ScoreFixture {
protected:
    // Puts raw bytes into the score's data, past TempoBuffer, so that damaged blocks can be stored
    // too. The old block is freed first because its handle is overwritten. The new one stays
    // locked and is entered as both handle and locked handle. The size field has 16 bits, so the
    // bytes must number less than 65536.
    void Store(std::span<const std::uint8_t> bytes) {
        EmfFreeControllerBlock(data);
        const MemBlock block = MemBlock::Alloc(bytes.size());
        block.Lock();
        std::copy(bytes.begin(), bytes.end(), block.Bytes().begin());
        fld::SetHandle(data.Bytes(), layout::data::kCtrlHandle, block);
        fld::SetHandle(data.Bytes(), layout::data::kCtrlLocked, block);
        fld::SetU16(data.Bytes(), layout::data::kCtrlSize, static_cast<std::uint16_t>(bytes.size()));
    }
    std::size_t StoredSize() const { return fld::U16(data.Bytes(), layout::data::kCtrlSize); }
    // The controller block hangs on the score's data, so it has to go before the base class takes
    // the score down.
    void TearDown() override {
        EmfFreeControllerBlock(data);
        ScoreFixture::TearDown();
    }
};

TEST_F(TempoBufferStoreTest, StoredPointsLoadInOrderAndTheScoresTempoIsTheDefault) {
    // A negative stored tempo counts by its magnitude: -96 gives the default 96.
    fld::SetI16(data.Bytes(), layout::data::kTempo, -96);
    // Stored out of order on purpose: measure 2 must come first with 100, and of the two records
    // at measure 5 the 90 remains.
    Store(StoredTempoBytes(std::vector<GrCtTempoPoint>{{5, 0, 80, 0}, {2, 96, 100, 0}, {5, 0, 90, 0}}));
    TempoBuffer buffer;
    buffer.SetData(data, 0);
    EXPECT_EQ(buffer.DefaultValue(), 96);
    EXPECT_EQ(Values(buffer), (std::vector<int>{100, 90})) << "the later record at a place replaces the earlier";
}

TEST_F(TempoBufferStoreTest, ADamagedStoredBlockGivesNoPoints) {
    Store(std::vector<std::uint8_t>(15, 1));
    TempoBuffer buffer;
    buffer.SetData(data, 1);
    EXPECT_FALSE(buffer.HasPoints());
}

TEST_F(TempoBufferStoreTest, OnlyUserPointsAreStoredAndAtMostWhatTheScoreKeeps) {
    test::RecordingMessageSink sink;
    TempoBuffer buffer;
    buffer.SetData(data, 0);
    // Four points to a measure, each at a place of its own, so none replaces another. The 3277
    // points are just one more than the 3276 that fit into 32760 bytes.
    for (int i = 0; i < 3277; ++i) buffer.AddPoint(1 + i / 4, static_cast<std::uint32_t>(96 * (i % 4)), 100);
    // Lies near the front of the order, where it would take a user point's room if it were stored.
    // The kinds read back below show that it is not.
    buffer.InsertPoint({1, 10, 60, TempoFlags(kTempoMarkPoint, 2)});
    buffer.Rebuild();
    EXPECT_EQ(StoredSize(), 32760u);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_NE(sink.Messages()[0].text.find("3,276"), std::string::npos);
    buffer.Rebuild();
    EXPECT_EQ(sink.Messages().size(), 1u) << "warned once";

    TempoBuffer reread;
    reread.SetData(data, 0);
    EXPECT_EQ(reread.Points().size(), 3276u);
    for (const GrCtTempoPoint& point : reread.Points()) ASSERT_EQ(TempoPointKind(point), kTempoUserPoint);

    // Rebuilding with no points left frees the stored block as well, rather than keeping an empty
    // one.
    buffer.FreePoints();
    buffer.Rebuild();
    EXPECT_EQ(StoredSize(), 0u);
    EXPECT_FALSE(fld::Handle(data.Bytes(), layout::data::kCtrlHandle));
}

TEST(TempoBufferTest, NextPointWalksAMeasureRange) {
    TempoBuffer buffer;
    int cursor = -1;
    std::uint32_t offset = 0;
    int value = 0;
    EXPECT_EQ(buffer.NextPoint(0, 1, 5, cursor, offset, value, true), 0) << "no points: not even the default";

    buffer.SetDefaultValue(110);
    buffer.AddPoint(2, 96, 90);
    buffer.InsertPoint({3, 0, 70, TempoFlags(kTempoMarkPoint, 1)});
    buffer.InsertPoint({3, 48, 75, TempoFlags(kTempoMarkPoint, 2)});
    buffer.AddPoint(4, 0, 60);
    // With true as the last argument the call asks for the tempo in force at the range's start.
    // Points exist, but none lies so early, so the default 110 is given. The cursor stays at -1,
    // because no point has been used up and the walk can still begin at the first.
    EXPECT_EQ(buffer.NextPoint(2, 1, 5, cursor, offset, value, true), 1);
    EXPECT_EQ(value, 110) << "the first point lies after measure 1's start";
    EXPECT_EQ(cursor, -1);

    struct Step {
        int measure;
        std::uint32_t offset;
        int value;
    };
    std::vector<Step> steps;
    // The cursor carries the walk from call to call, so a new walk must begin at -1; offset and
    // value are just filled in.
    cursor = -1;
    while (buffer.NextPoint(2, 3, 5, cursor, offset, value, false) == 1) steps.push_back({0, offset, value});
    ASSERT_EQ(steps.size(), 2u) << "measure 2 lies before the range, voice 1's point is not ours";
    EXPECT_EQ(steps[0].value, 75);
    EXPECT_EQ(steps[0].offset, 48u);
    // A point added without a voice is given to voice 2 as well.
    EXPECT_EQ(steps[1].value, 60);

    TempoBuffer atStart;
    atStart.AddPoint(1, 0, 88);
    cursor = -1;
    // Here a point lies exactly on the start, so it supplies the opening tempo and the cursor
    // moves onto it. The next call goes on behind it and finds nothing.
    EXPECT_EQ(atStart.NextPoint(0, 1, 2, cursor, offset, value, true), 1);
    EXPECT_EQ(value, 88);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(atStart.NextPoint(0, 1, 2, cursor, offset, value, false), 0) << "the opening point is not sent twice";
}

TEST(TempoBufferTest, NormalizePullsTowardsTheMiddleWithinTheRange) {
    struct Case {
        const char* name;
        std::vector<int> values;
        double fraction;
        bool changed;
        std::vector<int> expected;
    };
    // The middle is halfway between the lowest and highest value, not the mean: 70 for 40, 60 and
    // 100. The results fit a move of (middle - value) * fraction + 0.5, cut towards zero. For 140
    // that is -40 * 0.5 + 0.5 = -19.5, cut to -19, giving 121; for 60 it is 20.5, cut to 20,
    // giving 80. In the last case 300 would reach 271 and is held at 200.
    const Case cases[] = {
        {"halfway, rounded towards zero", {60, 100, 140}, 0.5, true, {80, 100, 121}},
        {"forty percent", {40, 60, 100}, 0.4, true, {52, 64, 89}},
        {"all equal", {90, 90}, 0.5, false, {90, 90}},
        {"fraction 1 is refused", {60, 140}, 1.0, false, {60, 140}},
        {"values beyond the range come back into it", {10, 300}, 0.2, true, {39, 200}},
    };
    for (const Case& c : cases) {
        TempoBuffer buffer;
        for (std::size_t i = 0; i < c.values.size(); ++i) buffer.AddPoint(static_cast<int>(i) + 1, 0, c.values[i]);
        EXPECT_EQ(buffer.Normalize(c.fraction), c.changed) << c.name;
        EXPECT_EQ(Values(buffer), c.expected) << c.name;
    }
}

TEST(TempoBufferTest, PointsFollowTheirRenumberedMeasures) {
    struct Case {
        const char* name;
        std::vector<MeasureRenumber> changes;
        std::vector<int> measures;  // of the points at 3, 4, 5 (values 3, 4, 5)
    };
    // Changes are looked up by the measure a point had at first. Applied one after the other, the
    // chain would carry the point at 3 on to 6. In the second case the point from 4 passes the one
    // at 5, so the points must be sorted again.
    const Case cases[] = {
        {"a chain moves each point once", {{1, 3, 4}, {2, 4, 5}, {3, 5, 6}}, {4, 5, 6}},
        {"each staff reports the same change", {{1, 4, 6}, {9, 4, 6}}, {3, 5, 6}},
        {"a measure number 0 is no measure", {{1, 3, 0}, {2, 0, 4}}, {3, 4, 5}},
    };
    for (const Case& c : cases) {
        TempoBuffer buffer;
        for (int m : {3, 4, 5}) buffer.AddPoint(m, 0, m);
        buffer.RenumberMeasures(c.changes);
        std::vector<int> measures;
        for (const GrCtTempoPoint& point : buffer.Points()) measures.push_back(point.nMeasure);
        EXPECT_EQ(measures, c.measures) << c.name;
    }
    TempoBuffer merged;
    merged.AddPoint(4, 0, 40);
    merged.AddPoint(5, 0, 50);
    merged.RenumberMeasures(std::vector<MeasureRenumber>{{1, 5, 4}});
    EXPECT_EQ(Values(merged), (std::vector<int>{50})) << "the moved point takes the place";
    // The opposite direction: the point moved from 4 onto 5 wins again, so it is the move that
    // decides and not which point comes later.
    TempoBuffer movedFirst;
    movedFirst.AddPoint(4, 0, 40);
    movedFirst.AddPoint(5, 0, 50);
    movedFirst.RenumberMeasures(std::vector<MeasureRenumber>{{1, 4, 5}});
    EXPECT_EQ(Values(movedFirst), (std::vector<int>{40}));
}

TEST(TempoBufferTest, PositionsBetweenTwoAnchors) {
    struct Case {
        const char* name;
        TempoAnchor before, after;
        std::uint32_t length;
        int x;
        int measure;
        std::uint32_t offset;
    };
    // An anchor is a measure, an offset, the measure's length and an x. Across the barline the
    // distance is 384 - 288 = 96 ticks, and x 250 is three quarters of the way: 288 + 72 = 360.
    // With the later anchor at 96 it is 192 ticks; x 275 gives 288 + 168 = 456, which is 72 into
    // measure 3. The last three cases have no usable distance and fall back to the first anchor.
    const Case cases[] = {
        {"same measure, halfway", {2, 0, 384, 100}, {2, 96, 384, 300}, 384, 200, 2, 48},
        {"left of the anchor counts as at it", {2, 0, 384, 100}, {2, 96, 384, 300}, 384, 50, 2, 0},
        {"across a barline", {2, 288, 384, 100}, {3, 0, 768, 300}, 384, 250, 2, 360},
        {"into the next measure", {2, 288, 384, 100}, {3, 96, 768, 300}, 384, 275, 3, 72},
        {"anchor after not later", {3, 0, 768, 100}, {2, 96, 384, 300}, 384, 200, 3, 0},
        {"anchors at one x", {2, 0, 384, 100}, {2, 96, 384, 100}, 384, 100, 2, 0},
        {"no measure length", {2, 288, 384, 100}, {3, 0, 768, 300}, 0, 250, 2, 288},
    };
    for (const Case& c : cases) {
        const auto [measure, offset] = TempoPosFromX(c.before, c.after, c.length, c.x);
        EXPECT_EQ(measure, c.measure) << c.name;
        EXPECT_EQ(offset, c.offset) << c.name;
    }
}

// Measure 1 of 384 from x 0: chords at 0 (x 100) and 192 (x 500), measure 2 at x 900.
TempoStaff OneMeasure(std::vector<TempoStaffItem> marks) {
    TempoStaff staff;
    staff.width = 1000;
    staff.items = {Bar(1, 0), Chord(0, 100)};
    // The first mark goes between the two chords and the rest behind the second, so a span's start
    // and end follow the chords at their x. With no marks both insertions are empty.
    const auto middle = marks.begin() + (marks.empty() ? 0 : 1);
    staff.items.insert(staff.items.end(), marks.begin(), middle);
    staff.items.push_back(Chord(192, 500));
    staff.items.insert(staff.items.end(), middle, marks.end());
    staff.items.push_back(Bar(2, 900));
    staff.items.push_back(At(Kind::StaffEnd, 1000));
    return staff;
}

TEST(TempoBufferTest, ARitardandoFallsInTenStepsAndTheTempoReturnsAtItsEnd) {
    TempoBuffer buffer;
    buffer.SetDefaultValue(120);
    buffer.DeriveStaff(OneMeasure({At(Kind::RitardandoStart, 100, 100, 7), At(Kind::RitardandoEnd, 500, 50, 7)}), 3,
                       -1, -1);
    // The end mark's 50 works as a percentage of the 120 in force, so the goal is 60. Ten values
    // run there in nine intervals of -60 / 9, with the move rounded as in Normalize: the last is
    // -60 + 0.5, cut to -59, giving 61. The eleventh point brings the 120 back.
    EXPECT_EQ(Values(buffer), (std::vector<int>{120, 114, 108, 101, 94, 88, 81, 74, 68, 61, 120}));
    const std::vector<GrCtTempoPoint>& points = buffer.Points();
    ASSERT_EQ(points.size(), 11u);
    // The span lasts 192 ticks, so a step is 19.2 ticks, cut to 19 for the second point.
    EXPECT_EQ(points[1].dX, 19u);
    EXPECT_EQ(TempoPointKind(points[0]), kTempoRampPoint);
    EXPECT_EQ(TempoPointVoice(points[0]), 3);
    EXPECT_EQ(points[10].nMeasure, 1);
    EXPECT_EQ(points[10].dX, 192u);
    EXPECT_EQ(TempoPointKind(points[10]), kTempoMarkPoint);
}

TEST(TempoBufferTest, AnAccelerandoCrossingABarlineStepsIntoTheNextMeasure) {
    TempoStaff staff;
    staff.width = 1000;
    staff.items = {Bar(1, 0), Chord(0, 100), At(Kind::AccelerandoStart, 100, 100, 4), Chord(192, 500),
                   Bar(2, 900), Chord(96, 950), At(Kind::AccelerandoEnd, 950, 150, 4), At(Kind::StaffEnd, 1000)};
    TempoBuffer buffer;
    buffer.SetDefaultValue(100);
    buffer.DeriveStaff(staff, 0, -1, -1);
    const std::vector<GrCtTempoPoint>& points = buffer.Points();
    ASSERT_EQ(points.size(), 11u);
    EXPECT_EQ(points[9].nMeasure, 2) << "480 ticks in ten steps of 48";
    // The tenth point lies 9 * 48 = 432 ticks from the start, which is 432 - 384 = 48 into measure
    // 2. It already has the full 150; the eleventh only restores 100.
    EXPECT_EQ(points[9].dX, 48u);
    EXPECT_EQ(points[9].nValue, 150);
    EXPECT_EQ(points[10].nValue, 100);
}

TEST(TempoBufferTest, TempoTextsAreKeptWithinTheirRangeAndMarksGiveTheirTempo) {
    struct Case {
        TempoStaffItem mark;
        int value;
    };
    // A text is held between 20 and 400, a wider range than the 200 at which Normalize stops.
    const Case cases[] = {{At(Kind::TempoText, 100, 500), 400}, {At(Kind::TempoText, 100, 5), 20},
                          {At(Kind::TempoMark, 300, 72), 72}};
    for (const Case& c : cases) {
        TempoBuffer buffer;
        // The two -1 set no limit on the measures; the last block of this test passes a real
        // range.
        buffer.DeriveStaff(OneMeasure({c.mark}), 1, -1, -1);
        ASSERT_EQ(buffer.Points().size(), 1u);
        EXPECT_EQ(buffer.Points()[0].nValue, c.value);
        EXPECT_EQ(buffer.Points()[0].nMeasure, 1);
    }
    TempoBuffer outside;
    outside.DeriveStaff(OneMeasure({At(Kind::TempoMark, 300, 72)}), 1, 2, 5);
    EXPECT_FALSE(outside.HasPoints()) << "measure 1 lies outside [2, 5)";
}

TEST(TempoBufferTest, BarRangeOfAStaff) {
    struct Case {
        const char* name;
        std::vector<TempoStaffItem> items;
        int first, last;
    };
    // The last number is the end of the range and is not itself part of it: barlines 4, 5 and 6
    // enclose measures 4 and 5. A chord before barline 4 belongs to measure 3, so the range starts
    // there. A chord behind barline 5 shows that measure 5 has content, so the end moves to 6.
    const Case cases[] = {
        {"barlines only", {Bar(4, 0), Bar(5, 100), Bar(6, 200)}, 4, 6},
        {"a chord first", {Chord(0, 10), Bar(4, 100), Bar(5, 200)}, 3, 5},
        {"a chord after the last barline", {Bar(4, 0), Chord(0, 10), Bar(5, 100), Chord(0, 110)}, 4, 6},
        {"a closing barline counts as its number", {Bar(-4, 0), Bar(5, 100)}, 4, 5},
        {"no barline", {Chord(0, 10)}, -1, -1},
    };
    for (const Case& c : cases) {
        TempoStaff staff;
        for (TempoStaffItem item : c.items) {
            if (item.kind == Kind::Barline) item.measure = std::abs(item.measure);
            staff.items.push_back(item);
        }
        const TempoBarRange range = StaffBarRange(staff);
        EXPECT_EQ(range.first, c.first) << c.name;
        EXPECT_EQ(range.last, c.last) << c.name;
    }
}

TEST(TempoBufferTest, AStaffProjectsItsPointsAndTakesAnEditedCurveBack) {
    TempoBuffer buffer;
    buffer.SetDefaultValue(100);
    // Three points, one before the staff's measure, one in it and one after, to show that the
    // outer two survive the exchange.
    buffer.AddPoint(0, 0, 77);
    buffer.AddPoint(1, 96, 90);
    buffer.AddPoint(5, 0, 60);
    const TempoStaff staff = OneMeasure({});
    buffer.SetStaff(staff, StaffBarRange(staff));
    EXPECT_EQ(buffer.FirstBarLine(), 1);
    EXPECT_EQ(buffer.LastBarLine(), 2);
    const CGrCtCurve& curve = buffer.Curve();
    ASSERT_EQ(curve.Count(), 1);
    EXPECT_DOUBLE_EQ(curve.XAt(0), 300) << "offset 96 lies halfway between the chords at 0 and 192";
    // The point in measure 0 is nearer than the buffer's own default, so 77 is taken and not 100.
    EXPECT_EQ(curve.m_nDefault, 77) << "the tempo in force before the staff";

    CGrCtCurve edited;
    edited.SetRanges(0, 1000, 30, 200);
    edited.Put(500, 140, kPointEdited);
    // The edited curve replaces what the buffer had in the staff's measures: the 90 at offset 96
    // goes, and x 500, where the second chord stands, becomes offset 192.
    buffer.WriteBack(edited);
    EXPECT_EQ(buffer.FirstBarLine(), -1) << "the staff is released";
    ASSERT_EQ(buffer.Points().size(), 3u);
    EXPECT_EQ(buffer.Points()[1].nMeasure, 1);
    EXPECT_EQ(buffer.Points()[1].dX, 192u);
    EXPECT_EQ(buffer.Points()[1].nValue, 140);
    EXPECT_EQ(buffer.Points()[1].bFlags, 0) << "the edited mark is not stored";
}

}  // namespace
}  // namespace lyr
