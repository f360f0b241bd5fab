// The music of small NIFF files written chunk by chunk: what each staff's
// walk makes in the store, damaged chunks included.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "notation/edit/EditingHooks.h"
#include "notation/edit/operations/ScoreApi.h"
#include "platform/core/ByteFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/StaffWalk.h"
#include "store/hooks/NotationLayoutHooks.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "tests/niff/import/ImportFixture.h"

namespace lyr {
namespace {

using nifftest::Content;

std::vector<int> Word(int value) { return {(value >> 8) & 0xFF, value & 0xFF}; }
std::vector<int> Point(int x, int y) {
    std::vector<int> bytes = Word(x);
    const std::vector<int> low = Word(y);
    bytes.insert(bytes.end(), low.begin(), low.end());
    return bytes;
}

Content Slice(int type, int x) { return {"tmsl", {type, 0, 0, 0, 1}, {{1, Point(x, 100)}}}; }
Content Stem(std::vector<std::pair<int, std::vector<int>>> tags = {}) {
    tags.insert(tags.begin(), {22, {0, 1, 0}});  // stem up
    return {"stem", {}, tags};
}
Content Note(int shape, int step) { return {"note", {shape, step, 0, 1, 0, 4}, {}}; }
Content Chunk(const char* id, std::vector<int> data = {}, std::vector<std::pair<int, std::vector<int>>> tags = {}) {
    return {id, std::move(data), std::move(tags)};
}

struct Record {
    std::uint32_t tag;
    std::vector<std::uint8_t> bytes;
};

class NiffStaffWalkTest : public NiffImportFixture {
protected:
    ScopedHook<ElementLayoutHooks> elementLayout{ElementLayoutSlot(), &EditingElementLayoutHooks()};
    ScopedHook<NotationLayoutHooks> storeLayout{NotationLayoutSlot(), &EditingStoreLayoutHooks()};
    ScopedHook<ScoreApiHooks> api{ScoreApiSlot(), &EditingScoreApiCalls()};

    // One page, one system of `staves` staves, each staff's content as given.
    bool ImportStaves(const std::vector<std::vector<Content>>& content) {
        nifftest::File file;
        file.pages.push_back(nifftest::RegularPage(1, static_cast<int>(content.size())));
        for (std::size_t i = 0; i < content.size(); ++i) {
            file.pages[0].systems[0].staves[i].content = content[i];
        }
        return Import(file);
    }
    bool ImportStaff(std::vector<Content> content) { return ImportStaves({std::move(content)}); }

    // The records of a staff of the imported score part.
    std::vector<Record> Records(int staff = 0) const {
        std::vector<Record> records;
        const int part = score->GetPartCount(kEditRow) - 1;
        ForEachStaff(score->GetData(), [&](const StaffPlace& place, MemBlock block) {
            if (place.part != part || place.staff != staff) return true;
            const StaffStreamView view(block.Bytes());
            for (int at = 0; at >= 0; at = view.NextRecord(at)) {
                const auto stream = view.Stream().subspan(static_cast<std::size_t>(at));
                const std::size_t size = std::min<std::size_t>(stream[4], stream.size());
                records.push_back({view.TagAt(at), {stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(size)}});
            }
            return false;
        });
        return records;
    }
    std::vector<Record> Of(std::uint32_t tag, int staff = 0) const {
        std::vector<Record> found;
        for (Record& record : Records(staff)) {
            if (record.tag == tag) found.push_back(std::move(record));
        }
        return found;
    }
};

TEST_F(NiffStaffWalkTest, NotesTakeTheirValueFromHeadBeamsAndFlags) {
    ASSERT_TRUE(ImportStaff({
        Slice(2, 100), Stem({{27, {2}}}), Note(4, 4),                              // filled head, two flags
        Slice(2, 300), Stem(), Note(3, 2),                                         // half
        Slice(2, 500), Stem(), Note(2, 0),                                         // whole
        Slice(2, 700), Stem(), Chunk("beam", {1, 2}, {{18, Word(1)}}), Note(4, 6),  // beamed 1 | 2
        Slice(2, 900), Stem(), Note(7, 3),                                         // an unknown head: a quarter
    }));
    const std::vector<Record> stems = Of(tag::kStem);
    ASSERT_EQ(stems.size(), 5U);
    const struct {
        int value, flags;
    } expected[] = {{6, 9}, {3, 9}, {2, 0}, {6, 10}, {4, 9}};
    for (std::size_t i = 0; i < stems.size(); ++i) {
        EXPECT_EQ(stems[i].bytes[16] & 0x0F, expected[i].value) << "stem " << i;
        EXPECT_EQ(stems[i].bytes[18] & 0x0F, expected[i].flags) << "stem " << i;
    }
    EXPECT_EQ(stems[3].bytes[20], 0x12);
    const std::vector<Record> notes = Of(tag::kNote);
    ASSERT_EQ(notes.size(), 5U);
    EXPECT_EQ(notes[0].bytes[9], 132);
    EXPECT_EQ(notes[4].bytes[9], 131);
}

TEST_F(NiffStaffWalkTest, DamagedVoicesDotsArpeggiosAndAccidentalsStayInRange) {
    std::vector<Content> content{Slice(2, 100), Stem({{47, Word(0xFFFF)}}), Note(4, 4)};
    for (int i = 0; i < 20; ++i) content.push_back(Chunk("augd"));
    content.push_back(Chunk("arpg", {1}));                       // no ID: nothing to join or end
    content.push_back(Chunk("acdl", {4}, {{3, {'o', 'r', 'n', 'm'}}}));  // anchored elsewhere: not the note's
    content.push_back(Slice(2, 400));
    content.push_back(Stem());
    content.push_back(Note(4, 2));
    content.push_back(Chunk("acdl", {2}));
    content.push_back(Chunk("pren", {7}));
    ASSERT_TRUE(ImportStaff(content));
    const std::vector<Record> stems = Of(tag::kStem);
    ASSERT_EQ(stems.size(), 2U);
    EXPECT_EQ(stems[0].bytes[19] & 0x03, 3) << "voice -1 is voice 3";
    EXPECT_EQ(stems[0].bytes[17] & 0x0F, 15) << "the dot count stops at 15";
    EXPECT_EQ(stems[0].bytes[27] & 0x80, 0);
    EXPECT_TRUE(Of(tag::kArpg).empty());
    const std::vector<Record> notes = Of(tag::kNote);
    ASSERT_EQ(notes.size(), 2U);
    EXPECT_EQ(notes[0].bytes[12] & 0xFC, 0);
    EXPECT_EQ(notes[1].bytes[12] & 0xFC, 0x20 | 0x04) << "a flat in parentheses";
}

TEST_F(NiffStaffWalkTest, ATupletOfThreeNodesMarksThreeStemsAndNoFourth) {
    const std::vector<int> triplet{0, 3, 0, 8, 0, 2, 0, 8, 0, 0};
    std::vector<Content> content{Chunk("tupl", {}, {{18, Word(7)}, {28, Word(3)}, {45, triplet}})};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) content.push_back(Chunk("tupl", {}, {{18, Word(7)}}));
        content.push_back(Slice(2, 100 + 150 * i));
        content.push_back(Stem());
        content.push_back(Note(4, 4));
    }
    ASSERT_TRUE(ImportStaff(content));
    const std::vector<Record> starts = Of(tag::kTupl);
    ASSERT_EQ(starts.size(), 1U);
    EXPECT_EQ(starts[0].bytes[24], 3);
    EXPECT_EQ(starts[0].bytes[25], 2);
    EXPECT_EQ(Of(tag::kTupMember).size(), 2U);
}

TEST_F(NiffStaffWalkTest, ArpeggiosOfOneIdOnTwoStavesBecomeOneSpanningPair) {
    // Chords of two notes: an arpeggio by a single note of one staff is dropped by the chord's layout.
    const std::vector<Content> upper{Slice(2, 100), Stem(), Note(4, 4), Chunk("arpg", {1}, {{18, Word(9)}}), Note(4, 6),
                                     Chunk("arpg", {1}, {{18, Word(9)}})};
    const std::vector<Content> lower{Slice(2, 100), Stem(), Note(4, 4), Chunk("arpg", {1}, {{18, Word(9)}}), Note(4, 6)};
    ASSERT_TRUE(ImportStaves({upper, lower}));
    const std::vector<Record> top = Of(tag::kArpg, 0), bottom = Of(tag::kArpg, 1);
    ASSERT_EQ(top.size(), 1U) << "a second chunk at one chord makes no second arpeggio";
    ASSERT_EQ(bottom.size(), 1U);
    for (const Record& record : {top[0], bottom[0]}) {
        EXPECT_EQ(record.bytes[16] | record.bytes[17] << 8, 9);
        EXPECT_EQ(record.bytes[18], 0);
        EXPECT_EQ(record.bytes[19], 1);
    }
    EXPECT_EQ(top[0].bytes[8], bottom[0].bytes[8]) << "one left for both";
    EXPECT_NE(Of(tag::kStem, 0)[0].bytes[27] & 0x80, 0);
}

TEST_F(NiffStaffWalkTest, ASlurBeforeItsStemsFirstNoteIsAttached) {
    ASSERT_TRUE(ImportStaff({
        Slice(2, 100), Stem(), Chunk("slur", {}, {{18, Word(4)}, {28, Word(2)}}), Note(4, 4),
        Slice(2, 400), Stem(), Note(4, 5), Chunk("slur", {}, {{18, Word(4)}}),
    }));
    EXPECT_EQ(Of(tag::kSlur).size(), 1U);
    EXPECT_EQ(Of(tag::kSluEnd).size(), 1U);
}

TEST_F(NiffStaffWalkTest, BarlineChunksAtOneTimeSliceMakeOneBarlineOfTheirKind) {
    const Content thin = Chunk("barl", {1, 1, 0, 1});
    const Content thick = Chunk("barl", {2, 1, 0, 1});
    ASSERT_TRUE(ImportStaff({
        Slice(2, 300), thin,                                                 // 2: single
        Slice(2, 600), thin, thick,                                          // 18: final
        Slice(2, 900), Chunk("rept", {0, 10, 2}), thin, thick,                // 19: end repeat
        Slice(2, 1200), thin, thin, thin,                                    // 42
        Slice(2, 1500), Chunk("altg", {1, 0xFF, 0xFF}), thin,                // an ending's start
        Slice(2, 2600), thin,                                                // past the staff's end
    }));
    const std::vector<Record> barlines = Of(tag::kBarl);
    ASSERT_EQ(barlines.size(), 6U);
    const int kinds[] = {0x81, 0x84, 0x89, 0x92, 0x81, 0x81};
    for (std::size_t i = 0; i < barlines.size(); ++i) EXPECT_EQ(barlines[i].bytes[22], kinds[i]) << "barline " << i;
    EXPECT_EQ(barlines[4].bytes[24], 0x01);
    EXPECT_EQ(barlines[4].bytes[25], 1);
    RECT staff{};
    ASSERT_TRUE(SeekLast() && score->SeekSystem(kEditRow, 0) && score->SeekStaff(kEditRow, 0));
    score->GetStaffRect(kEditRow, &staff);
    const int lastX = static_cast<std::int16_t>(barlines[5].bytes[6] | barlines[5].bytes[7] << 8) +
                      static_cast<std::int16_t>(barlines[5].bytes[8] | barlines[5].bytes[9] << 8);
    EXPECT_LE(lastX, staff.right - staff.left);
    EXPECT_GT(lastX, static_cast<std::int16_t>(barlines[4].bytes[8] | barlines[4].bytes[9] << 8));
}

TEST_F(NiffStaffWalkTest, ClefsKeysAndTimesAndTheDamagedOnesThatMakeNothing) {
    // A time signature stands behind a barline, clef or key on every staff.
    const std::vector<Content> upper{Slice(1, 0), Chunk("clef", {1, 2, 0}), Slice(2, 700), Chunk("barl", {1, 1, 0, 1})};
    ASSERT_TRUE(ImportStaves({upper, {
        Slice(1, 0),
        Chunk("clef", {9, 2, 0}),  // no clef of ours
        Chunk("clef", {2, 6, 0}),
        Chunk("keys", {10}),
        Chunk("keys", {0xFF}),
        Chunk("time", {3, 0}),  // a measure over 0
        Chunk("time", {255, 4}),
        Slice(2, 800), Chunk("keys", {3}),
        Chunk("time", {6, 8}),
    }}));
    EXPECT_EQ(Of(tag::kClef, 0).size(), 1U);
    const std::vector<Record> clefs = Of(tag::kClef, 1);
    ASSERT_EQ(clefs.size(), 1U);
    EXPECT_EQ(clefs[0].bytes[16] & 0x7F, 2);
    const std::vector<Record> keys = Of(tag::kKysg, 1);
    ASSERT_EQ(keys.size(), 2U);
    EXPECT_EQ(keys[0].bytes[20], 1);
    EXPECT_EQ(keys[0].bytes[21], 3);
    EXPECT_EQ(keys[1].bytes[20], 16);
    EXPECT_EQ(keys[1].bytes[21], 3);
    // Times go in on the last staff, onto every staff.
    for (int staff = 0; staff < 2; ++staff) {
        const std::vector<Record> times = Of(tag::kTmsg, staff);
        ASSERT_EQ(times.size(), 2U) << "staff " << staff;
        EXPECT_EQ(times[0].bytes[18], 0);
        EXPECT_EQ(times[0].bytes[19], 4);
        EXPECT_EQ(times[1].bytes[18], 6);
        EXPECT_EQ(times[1].bytes[19], 8);
    }
}

TEST_F(NiffStaffWalkTest, TheFirstMetronomeMarkInRangeIsTheInitialTempo) {
    auto metronome = [](int numerator, int denominator, int bpm) {
        std::vector<int> data{0xFF, 0xFF};  // no text
        for (int value : {numerator, denominator, bpm}) {
            const std::vector<int> word = Word(value);
            data.insert(data.end(), word.begin(), word.end());
        }
        return Chunk("tmpo", data);
    };
    const auto tempo = [&] { return ReadLE<std::int16_t>(score->GetData().Bytes(), layout::data::kTempo).value_or(0); };
    const int before = tempo();
    ASSERT_TRUE(ImportStaff({Slice(1, 0), metronome(1, 4, 240)}));
    EXPECT_EQ(tempo(), before) << "240 a minute is out of range";
    Reset();
    ASSERT_TRUE(ImportStaff({Slice(1, 0), metronome(3, 8, 60), metronome(1, 4, 100)}));
    EXPECT_EQ(tempo(), 90) << "60 dotted quarters are 90 quarters";
    EXPECT_EQ(ReadLE<std::uint16_t>(score->GetData().Bytes(), layout::data::kTempoUnit).value_or(0), 260);
}

TEST_F(NiffStaffWalkTest, GraceStemsMakeAGraceChordBeforeTheirChord) {
    ASSERT_TRUE(ImportStaff({
        Slice(2, 300), Stem({{14, {0, 1, 0, 8}}, {27, {1}}, {1, Point(-60, 0)}}), Note(4, 6),  // a grace eighth before
        Stem(), Note(4, 4),                                                // the chord it leads to
    }));
    const std::vector<Record> records = Records();
    std::vector<std::uint32_t> order;
    for (const Record& record : records) {
        if (record.tag == tag::kGrcn || record.tag == tag::kVrte) order.push_back(record.tag);
    }
    EXPECT_EQ(order, (std::vector<std::uint32_t>{tag::kGrcn, tag::kVrte}));
    const std::vector<Record> notes = Of(tag::kNote);
    ASSERT_EQ(notes.size(), 2U);
    EXPECT_EQ(notes[0].bytes[9], 134) << "the grace note first";
    EXPECT_EQ(notes[1].bytes[9], 132);
}

TEST_F(NiffStaffWalkTest, DynamicsByTheirShape) {
    ASSERT_TRUE(ImportStaff({Slice(2, 200), Chunk("dynm", {5}, {{1, Point(0, 150)}}), Slice(2, 600),
                             Chunk("dynm", {11}, {{1, Point(0, 150)}}), Chunk("dynm", {16}, {{1, Point(0, 150)}})}));
    const std::vector<Record> dynamics = Of(tag::kDyns);
    ASSERT_EQ(dynamics.size(), 2U) << "shape 11 is none of ours";
    EXPECT_EQ(dynamics[0].bytes[16], 6);
    EXPECT_EQ(dynamics[1].bytes[16], 1);
}

TEST_F(NiffStaffWalkTest, ATimeOnTheFirstOfTwoStavesMakesNothing) {
    const std::vector<Content> clef{Slice(1, 0), Chunk("clef", {1, 2, 0})};
    std::vector<Content> upper = clef;
    upper.push_back(Chunk("time", {3, 4}));
    ASSERT_TRUE(ImportStaves({upper, clef}));
    EXPECT_TRUE(Of(tag::kTmsg, 0).empty());
    EXPECT_TRUE(Of(tag::kTmsg, 1).empty());
}

TEST_F(NiffStaffWalkTest, ATimeSliceWithoutItsPlaceOnTheFirstStaffStopsTheImport) {
    EXPECT_FALSE(ImportStaff({Chunk("tmsl", {2, 0, 0, 0, 1})}));
    ASSERT_EQ(messages.Messages().size(), 1U);
    EXPECT_EQ(messages.Messages()[0].text, "File \"\"x.nif\"\" has not enough graphical data .");
}

}  // namespace
}  // namespace lyr
