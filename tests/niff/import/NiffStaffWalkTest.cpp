// The music of small NIFF files written chunk by chunk: what each staff's
// walk makes in the store, damaged chunks included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/elements/ScoreElement.h"
#include "notation/edit/EditingHooks.h"
#include "notation/edit/operations/ScoreApi.h"
#include "platform/core/ByteFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/StaffWalk.h"
#include "store/hooks/NotationLayoutHooks.h"
#include "store/parts/PartNames.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "tests/niff/import/ImportFixture.h"

namespace lyr {
namespace {

using nifftest::Content;

// Describes small files as lists of chunks, imports them and checks the raw bytes of the records
// that the import stored. The helpers build chunk data in the file's big-endian order,
// ImportStaves sets one list per staff into a one-system page, and Records or Of then copies that
// staff's records out of the store. A chunk takes its horizontal place from the time slice before
// it, so the slices set where the symbols are expected. The expected bytes are those of the
// store's own layout, low byte first where two bytes make a number.
std::vector<int> Word(int value) { return {(value >> 8) & 0xFF, value & 0xFF}; }
// Horizontal first, then vertical, each as two bytes. Negative offsets come out in two's
// complement: -60 becomes 0xFF 0xC4.
std::vector<int> Point(int x, int y) {
    std::vector<int> bytes = Word(x);
    const std::vector<int> low = Word(y);
    bytes.insert(bytes.end(), low.begin(), low.end());
    return bytes;
}

// Tag 1 holds the slice's place, with a fixed y of 100. Chunk places are relative to it: a point
// of (0, 150) after a slice at 200 ends up at 200, 250.
Content Slice(int type, int x) { return {"tmsl", {type, 0, 0, 0, 1}, {{1, Point(x, 100)}}}; }
Content Stem(std::vector<std::pair<int, std::vector<int>>> tags = {}) {
    // Goes in front of the caller's tags, so each stem made here points up.
    tags.insert(tags.begin(), {22, {0, 1, 0}});  // stem up
    return {"stem", {}, tags};
}
// The last four bytes are the fraction 1/4 whatever the head, so a value other than a quarter in a
// test comes from the head, flags or beams. The step is stored with 128 added: step 4 is read back
// as 132.
Content Note(int shape, int step) { return {"note", {shape, step, 0, 1, 0, 4}, {}}; }
Content Chunk(const char* id, std::vector<int> data = {}, std::vector<std::pair<int, std::vector<int>>> tags = {}) {
    return {id, std::move(data), std::move(tags), {}};
}
// A chunk whose data holds the offset of `text` (16-bit offsets) from byte `at`.
Content Texted(const char* id, const std::string& text, std::vector<int> data,
               std::vector<std::pair<int, std::vector<int>>> tags = {}, int at = 0) {
    // Two zero bytes keep room for the offset, and the last field tells the file writer where the
    // real one belongs. For a grid, data 5, 6 with at = 2 becomes 5, 6, 0, 0.
    data.insert(data.begin() + at, {0, 0});
    return {id, std::move(data), std::move(tags), {{at, text}}};
}
// Tag 3 naming the chunk type `id`.
std::pair<int, std::vector<int>> AnchorTo(const char (&id)[5]) { return {3, {id[0], id[1], id[2], id[3]}}; }
const std::pair<int, std::vector<int>> kInvisible{19, {}};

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
        // The import's part is taken to be the last one in the score.
        const int part = score->GetPartCount(kEditRow) - 1;
        ForEachStaff(score->GetData(), [&](const StaffPlace& place, MemBlock block) {
            // True carries the walk on to the next staff; the false further down ends it once the
            // wanted staff has been copied, so a staff on a later system would not be added.
            if (place.part != part || place.staff != staff) return true;
            const StaffStreamView view(block.Bytes());
            for (int at = 0; at >= 0; at = view.NextRecord(at)) {
                const auto stream = view.Stream().subspan(static_cast<std::size_t>(at));
                // Byte 4 of a record is its length. It is limited to what is left of the stream,
                // so a length of 40 with 30 bytes left copies 30.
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
    // The low half of byte 16 counts up from whole 2 and half 3 to quarter 4, and each flag or
    // beam adds one: two flags give 4 + 2 = 6. The beamed stem has 1 beam on its left and 2 on its
    // right and takes the larger, again 6. The unknown head falls back to 4.
    const struct {
        int value, flags;
    } expected[] = {{6, 9}, {3, 9}, {2, 0}, {6, 10}, {4, 9}};
    for (std::size_t i = 0; i < stems.size(); ++i) {
        EXPECT_EQ(stems[i].bytes[16] & 0x0F, expected[i].value) << "stem " << i;
        EXPECT_EQ(stems[i].bytes[18] & 0x0F, expected[i].flags) << "stem " << i;
    }
    // The beams of both sides share a byte, left in the high half and right in the low: 1 and 2
    // give 0x12.
    EXPECT_EQ(stems[3].bytes[20], 0x12);
    const std::vector<Record> notes = Of(tag::kNote);
    ASSERT_EQ(notes.size(), 5U);
    EXPECT_EQ(notes[0].bytes[9], 132);
    EXPECT_EQ(notes[4].bytes[9], 131);
}

TEST_F(NiffStaffWalkTest, DamagedVoicesDotsArpeggiosAndAccidentalsStayInRange) {
    // The voice of 0xFFFF is read as -1, and its two lowest bits make voice 3.
    std::vector<Content> content{Slice(2, 100), Stem({{47, Word(0xFFFF)}}), Note(4, 4)};
    // More dots than the four bits of the count can hold: without a limit, 20 would leave 4 in
    // them.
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
    // The mask leaves out the two lowest bits and keeps those for the accidental and its
    // parentheses. The first note shows that an accidental anchored to an ornament is not given to
    // the note.
    EXPECT_EQ(notes[0].bytes[12] & 0xFC, 0);
    EXPECT_EQ(notes[1].bytes[12] & 0xFC, 0x20 | 0x04) << "a flat in parentheses";
}

TEST_F(NiffStaffWalkTest, ATupletOfThreeNodesMarksThreeStemsAndNoFourth) {
    // Five words: 3, 8, 2, 8 and 0, read as 3/8 in the time of 2/8. The record keeps the 3 and the
    // 2 in bytes 24 and 25.
    const std::vector<int> triplet{0, 3, 0, 8, 0, 2, 0, 8, 0, 0};
    std::vector<Content> content{Chunk("tupl", {}, {{18, Word(7)}, {28, Word(3)}, {45, triplet}})};
    for (int i = 0; i < 4; ++i) {
        // The first node is the chunk that opens the tuplet before the loop; later ones repeat
        // only ID 7. With i = 3 that makes a fourth node where tag 28 announced three, so the last
        // stem gets no record: one start and two members.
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

// Between its stem and the first note the slur has no note to hang on yet, so it must be kept
// until the note comes. ID 4 ties the second chunk to the first, and tag 28 says that two nodes
// make it complete.
TEST_F(NiffStaffWalkTest, ASlurBeforeItsStemsFirstNoteIsAttached) {
    ASSERT_TRUE(ImportStaff({
        Slice(2, 100), Stem(), Chunk("slur", {}, {{18, Word(4)}, {28, Word(2)}}), Note(4, 4),
        Slice(2, 400), Stem(), Note(4, 5), Chunk("slur", {}, {{18, Word(4)}}),
    }));
    EXPECT_EQ(Of(tag::kSlur).size(), 1U);
    EXPECT_EQ(Of(tag::kSluEnd).size(), 1U);
}

TEST_F(NiffStaffWalkTest, BarlineChunksAtOneTimeSliceMakeOneBarlineOfTheirKind) {
    // Thin is 1 and thick is 2. Each chunk at a slice is shifted to its own two bits, the first by
    // 1, the next by 3, the third by 5: thin and thick give 2 + 16 = 18, three thin ones 2 + 8 +
    // 32 = 42, and dots before them add 1, so 19.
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
    // A barline's place is the sum of two signed 16-bit fields, low byte first. The last one,
    // written at 2600, must be drawn back to the staff's width yet stay right of the one at 1500.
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
    // Key codes 1 to 7 are sharps and 8 to 14 flats, so 10 is three flats and 3 is three sharps.
    // Byte 20 tells flats (1) from sharps (16) and byte 21 holds the count; 0xFF makes no record.
    EXPECT_EQ(keys[0].bytes[20], 1);
    EXPECT_EQ(keys[0].bytes[21], 3);
    EXPECT_EQ(keys[1].bytes[20], 16);
    EXPECT_EQ(keys[1].bytes[21], 3);
    // Times go in on the last staff, onto every staff.
    for (int staff = 0; staff < 2; ++staff) {
        const std::vector<Record> times = Of(tag::kTmsg, staff);
        ASSERT_EQ(times.size(), 2U) << "staff " << staff;
        // A top number of 255 is stored as 0, and the signature over 0 left no record, so the 255
        // one comes first.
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
    // A beat of 3/8 is 1.5 quarters, so 60 beats make 90 quarters. The later mark of 100 must not
    // replace it.
    ASSERT_TRUE(ImportStaff({Slice(1, 0), metronome(3, 8, 60), metronome(1, 4, 100)}));
    EXPECT_EQ(tempo(), 90) << "60 dotted quarters are 90 quarters";
    EXPECT_EQ(ReadLE<std::uint16_t>(score->GetData().Bytes(), layout::data::kTempoUnit).value_or(0), 260);
}

// Both stems stand at one time slice. The first is a grace stem through tag 14, with the value
// 1/8, and has its own place 60 to the left, at 240; the second is the chord.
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
    // The store numbers dynamics its own way: shape 5 becomes 6 and shape 16 becomes 1.
    EXPECT_EQ(dynamics[0].bytes[16], 6);
    EXPECT_EQ(dynamics[1].bytes[16], 1);
}

TEST_F(NiffStaffWalkTest, ATimeOnTheFirstOfTwoStavesMakesNothing) {
    // Both staves get a clef, so the time signature would have a place to stand; it is dropped
    // only because times are taken from the last staff.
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
    // Compared letter by letter, doubled quotes and the blank before the full stop included.
    EXPECT_EQ(messages.Messages()[0].text, "File \"\"x.nif\"\" has not enough graphical data .");
}


// Box of a record in staff units.
RECT BoxOf(const Record& record) { return RecordBoxRect(record.bytes.data()); }

std::string TextAt(const Record& record, std::size_t at, std::size_t size) {
    std::string text;
    // Ends at the first zero, after size bytes or at the end of the record, whichever comes first,
    // so a full field needs no zero.
    for (std::size_t i = at; i < at + size && i < record.bytes.size() && record.bytes[i] != 0; ++i) {
        text += static_cast<char>(record.bytes[i]);
    }
    return text;
}

TEST_F(NiffStaffWalkTest, PedalMarksAndPedalLinesWithTheirChanges) {
    ASSERT_TRUE(ImportStaff({
        Slice(1, 0), Slice(2, 200),
        Chunk("pdlp", {1}, {{1, Point(0, 150)}}),    // "Ped."
        Chunk("pdlp", {2}, {{1, Point(300, 150)}}),  // its release
        // A line of three nodes that changes at its second.
        Chunk("pdlp", {5}, {{18, Word(3)}, {28, Word(3)}, {17, Word(20)}, {1, Point(0, 140)}}),
        Slice(2, 600), Chunk("pdlp", {8}, {{18, Word(3)}, {1, Point(0, 140)}}),
        Slice(2, 1000), Chunk("pdlp", {4}, {{18, Word(3)}, {1, Point(0, 140)}}),
        // A line that never gets a second node, and one without an ID: nothing.
        Chunk("pdlp", {7}, {{18, Word(4)}, {28, Word(2)}, {1, Point(0, 140)}, kInvisible}),
        Chunk("pdlp", {5}, {{28, Word(2)}, {1, Point(0, 140)}}),
    }));
    const std::vector<Record> marks = Of(tag::kPedl);
    ASSERT_EQ(marks.size(), 2U);
    EXPECT_EQ(marks[0].bytes[16], 1);
    EXPECT_EQ(marks[1].bytes[16], 0);
    // Not centred: the box's left and bottom at the chunk's place.
    EXPECT_NEAR(BoxOf(marks[0]).left, 200, 1);
    EXPECT_NEAR(BoxOf(marks[0]).bottom, 250, 2);
    EXPECT_GT(BoxOf(marks[0]).right, BoxOf(marks[0]).left);

    const std::vector<Record> lines = Of(tag::kPedd);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(GetField(std::span<const std::uint8_t>(lines[0].bytes), rec::pedd::kStyle), 16);
    const RECT line = BoxOf(lines[0]);
    EXPECT_NEAR(line.left, 200, 1);
    EXPECT_NEAR(line.right, 1000, 1);
    EXPECT_NEAR(line.bottom - line.top, 20, 1);
    std::vector<int> distances;
    // Both distances count from the start of the line at 200, not from the node before: 600 - 200
    // = 400 and 1000 - 200 = 800.
    for (const Record& mark : Of(tag::kPedEnd)) distances.push_back(GetField(std::span<const std::uint8_t>(mark.bytes), rec::pedEnd::kDistance));
    ASSERT_EQ(distances.size(), 2U) << "the change and the end";
    EXPECT_NEAR(distances[0], 400, 1);
    EXPECT_NEAR(distances[1], 800, 1);
}

TEST_F(NiffStaffWalkTest, GuitarGridsAndChordNames) {
    ASSERT_TRUE(ImportStaff({
        Slice(1, 0), Slice(2, 200),
        Texted("chrd", "C", {}, {AnchorTo("gtgr")}),  // names a grid before there is one: nothing
        // Five fret lines, six strings: 'Z' no fret, '7' and 'A' past the diagram, '0' open, '3', '2'.
        Texted("gtgr", "Z7A032", {5, 6}, {{1, Point(0, -40)}}, 2),
        Texted("chrd", "F#m7b5/C", {}, {AnchorTo("gtgr")}),
        Slice(2, 600),
        Texted("chrd", "B@maj9", {}, {AnchorTo("tmsl"), {1, Point(0, -40)}}),  // a name alone
        Texted("chrd", "G", {}, {{1, Point(0, -40)}}),                            // anchored nowhere: nothing
    }));
    const std::vector<Record> chords = Of(tag::kGuch);
    ASSERT_EQ(chords.size(), 2U);
    const Record& grid = chords[0];
    EXPECT_EQ(grid.bytes[38], 0x65);
    std::vector<int> frets;
    for (std::size_t string = 0; string < 6; ++string) frets.push_back(grid.bytes[40 + 2 * string] | grid.bytes[41 + 2 * string] << 8);
    // A fingered string is stored as 0x10 plus its fret, two bytes for each string from byte 40
    // on. No fret, an open string and a fret past the diagram are all 0 here.
    EXPECT_EQ(frets, (std::vector<int>{0, 0, 0, 0, 0x13, 0x12}));
    // The root counts from C as 1, so F is 4 and B is 7. A sharp adds 0x40 and the flat sign @
    // adds 0x80; the bass note C in byte 17 is 1.
    EXPECT_EQ(grid.bytes[16], 4 + 0x40);
    EXPECT_EQ(grid.bytes[17], 1);
    EXPECT_EQ(TextAt(grid, 18, 4), "m");
    EXPECT_EQ(TextAt(grid, 22, 6), "7");
    EXPECT_EQ(TextAt(grid, 28, 10), "b5");
    EXPECT_NEAR(BoxOf(grid).left, 200, 1);
    EXPECT_NEAR(BoxOf(grid).bottom, 60, 1);

    const Record& name = chords[1];
    EXPECT_EQ(name.bytes[38], 0) << "no diagram";
    EXPECT_EQ(name.bytes[16], 7 + 0x80);
    EXPECT_EQ(TextAt(name, 22, 6), "9");
    EXPECT_NEAR(BoxOf(name).left, 600, 1);
    EXPECT_NEAR(BoxOf(name).bottom, 60, 1);
}

TEST_F(NiffStaffWalkTest, FingeringsBowingsAndBreathMarksOfTheirTimeSlice) {
    ASSERT_TRUE(ImportStaff({
        Slice(1, 0), Slice(2, 200),
        Chunk("fing", {3}, {AnchorTo("tmsl"), {1, Point(0, -30)}}),
        Chunk("fing", {3}, {{1, Point(0, -30)}}),                     // a note's fingering: no staff symbol
        Chunk("fing", {11}, {AnchorTo("tmsl"), {1, Point(0, -30)}}),  // no such finger
        Chunk("artc", {0, 5}, {AnchorTo("tmsl"), {1, Point(100, -30)}}),              // up bow
        Chunk("artc", {0, 6}, {AnchorTo("tmsl"), {1, Point(300, -30)}, kInvisible}),  // down bow, hidden
        Chunk("artc", {0, 6}, {AnchorTo("tmsl")}),                                     // nowhere placed
        Chunk("rest", {14, 8, 0, 1, 0, 4}, {{1, Point(500, -20)}}),                              // a breath mark
        Chunk("rest", {14, 8, 0, 1, 0, 4}),
    }));
    const std::vector<Record> fingerings = Of(tag::kFing);
    ASSERT_EQ(fingerings.size(), 1U);
    EXPECT_EQ(fingerings[0].bytes[16], 3);
    // A fingering is placed by its left and bottom, here 200 and 100 - 30 = 70, while the bowings
    // below are placed by their middle.
    const RECT finger = BoxOf(fingerings[0]);
    EXPECT_NEAR(finger.left, 200, 1);
    EXPECT_NEAR(finger.bottom, 70, 1);
    EXPECT_GT(finger.right, finger.left);

    const std::vector<Record> bowings = Of(tag::kBowg);
    ASSERT_EQ(bowings.size(), 2U);
    // Code 5, up bow, is stored as 1 and code 6, down bow, as 0. The third bowing has no place and
    // leaves no record.
    EXPECT_EQ(bowings[0].bytes[16], 1);
    EXPECT_EQ(bowings[1].bytes[16], 0);
    EXPECT_EQ(bowings[0].bytes[5] & 0x02, 0);
    EXPECT_EQ(bowings[1].bytes[5] & 0x02, 0x02);
    // Centred on their place.
    EXPECT_NEAR((BoxOf(bowings[0]).left + BoxOf(bowings[0]).right) / 2, 300, 1);
    EXPECT_NEAR((BoxOf(bowings[0]).top + BoxOf(bowings[0]).bottom) / 2, 70, 2);

    const std::vector<Record> breaths = Of(tag::kBrth);
    ASSERT_EQ(breaths.size(), 1U);
    // 200 + 500 = 700. The second breath mark has no place and is dropped, and neither turns into
    // a stem.
    EXPECT_NEAR((BoxOf(breaths[0]).left + BoxOf(breaths[0]).right) / 2, 700, 1);
    EXPECT_TRUE(Of(tag::kStem).empty()) << "a breath mark is no rest";
}

TEST_F(NiffStaffWalkTest, ShortAndLongTrillsOverTheirNotes) {
    ASSERT_TRUE(ImportStaff({
        Slice(1, 0),
        Slice(2, 200), Stem(), Note(4, 4), Chunk("ornm", {0, 7}), Chunk("acdl", {4}, {AnchorTo("ornm")}),  // short, sharp
        Slice(2, 500), Stem(), Note(4, 4), Chunk("ornm", {0, 10}, {{18, Word(9)}, {28, Word(2)}}),          // opens
        Slice(2, 900), Stem(), Note(4, 4), Chunk("ornm", {0, 10}, {{18, Word(9)}}),                         // closes
        Slice(2, 1200), Stem(), Note(4, 4), Chunk("ornm", {0, 10}, {{28, Word(2)}, {48, Word(300)}, kInvisible}),
        Chunk("ornm", {0, 10}, {{18, Word(5)}, {28, Word(2)}}),  // never closed: nothing
    }));
    const std::vector<Record> trills = Of(tag::kTril);
    // One short trill, one from 500 to 900 joined by ID 9, and one alone with its width in tag 48.
    // The one with ID 5 gets no second node and leaves nothing.
    ASSERT_EQ(trills.size(), 3U);
    EXPECT_EQ(trills[0].bytes[18], 2) << "with a sharp";
    EXPECT_EQ(trills[1].bytes[18], 1);
    EXPECT_NEAR(BoxOf(trills[1]).right - BoxOf(trills[1]).left, 400, 2) << "from its note to the closing note";
    EXPECT_NEAR(BoxOf(trills[2]).right - BoxOf(trills[2]).left, 300, 2) << "as wide as the chunk says";
    EXPECT_EQ(trills[2].bytes[5] & 0x02, 0x02);
    for (const Record& trill : trills) {
        EXPECT_LE(BoxOf(trill).bottom, -25) << "a quarter staff height above the staff";
        EXPECT_GT(BoxOf(trill).right, BoxOf(trill).left);
    }
    EXPECT_EQ(Of(tag::kTriEnd).size(), 3U);
}

// Same layout as a Texted tempo chunk, with 0xFFFF where the text offset would be: 3, 8, 60
// becomes FF FF 00 03 00 08 00 3C.
Content Metronome(int numerator, int denominator, int bpm, std::vector<std::pair<int, std::vector<int>>> tags = {}) {
    std::vector<int> data{0xFF, 0xFF};  // no text
    for (int value : {numerator, denominator, bpm}) {
        const std::vector<int> word = Word(value);
        data.insert(data.end(), word.begin(), word.end());
    }
    return Chunk("tmpo", data, std::move(tags));
}

TEST_F(NiffStaffWalkTest, TempoLinesAndMetronomeMarksAfterTheInitialTempo) {
    const std::vector<int> none(6, 0);
    ASSERT_TRUE(ImportStaff({
        Slice(1, 0), Metronome(1, 4, 100),  // the score's tempo
        Slice(2, 200),
        Texted("tmpo", "rit.", none, {{1, Point(0, -20)}}),
        Texted("tmpo", " Accelerando", none, {{1, Point(300, -20)}}),
        Texted("tmpo", "Decel.", none, {{1, Point(600, -20)}, kInvisible}),
        Texted("tmpo", "Fine", none, {{1, Point(900, -20)}}),  // no tempo word
        Slice(2, 1200),
        Metronome(3, 8, 60, {{1, Point(0, -20)}}),
        Metronome(1, 4, 240, {{1, Point(300, -20)}}),  // out of range
    }));
    // The first mark sets the tempo and leaves no mark of its own, which is why only one is
    // expected below.
    EXPECT_EQ(ReadLE<std::int16_t>(score->GetData().Bytes(), layout::data::kTempo).value_or(0), 100);
    const std::vector<Record> ritardandos = Of(tag::kRitt);
    ASSERT_EQ(ritardandos.size(), 1U);
    EXPECT_EQ(GetField(std::span<const std::uint8_t>(ritardandos[0].bytes), rec::line::kStyle), 16);
    EXPECT_NEAR(BoxOf(ritardandos[0]).left, 200, 1);
    const std::vector<Record> accelerandos = Of(tag::kAcct);
    // Decel. is kept under the same tag as the accelerando and differs in its style, 8 against 4.
    // The leading blank and the capital A do not matter.
    ASSERT_EQ(accelerandos.size(), 2U);
    EXPECT_EQ(GetField(std::span<const std::uint8_t>(accelerandos[0].bytes), rec::line::kStyle), 4);
    EXPECT_EQ(GetField(std::span<const std::uint8_t>(accelerandos[1].bytes), rec::line::kStyle), 8);
    EXPECT_EQ(accelerandos[1].bytes[5] & 0x02, 0x02);
    const std::vector<Record> marks = Of(tag::kTemk);
    ASSERT_EQ(marks.size(), 1U);
    // The mark keeps its own beat and its 60, unlike the initial tempo, which is turned into
    // quarters.
    EXPECT_EQ(GetField(std::span<const std::uint8_t>(marks[0].bytes), rec::temk::kBeatUnit), 260);
    EXPECT_EQ(GetField(std::span<const std::uint8_t>(marks[0].bytes), rec::temk::kBeatsPerMinute), 60);
    EXPECT_NEAR(BoxOf(marks[0]).left, 1200, 1);
    EXPECT_NEAR(BoxOf(marks[0]).bottom, 80, 1);
}

TEST_F(NiffStaffWalkTest, AStaffNameRenamesThePartItShows) {
    // Reads the part at the row's cursor, so SeekLast must come before each call.
    auto name = [&] {
        std::span<std::uint8_t> field, abbreviation;
        EmfPartNameOf(score->GetRowVoiceTable(kEditRow), score->GetInstrumentTable(), 0, &field, &abbreviation);
        const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
        const auto shortEnd = std::find(abbreviation.begin(), abbreviation.end(), std::uint8_t{0});
        return std::string(field.begin(), end) + "|" + std::string(abbreviation.begin(), shortEnd);
    };
    ASSERT_TRUE(ImportStaff({Texted("text", "", {}, {{41, {}}}), Slice(1, 0)}));
    ASSERT_TRUE(SeekLast());
    EXPECT_EQ(name(), "Piano|Pno.") << "an empty name changes nothing";
    Reset();
    ASSERT_TRUE(ImportStaff({Texted("text", "Violin", {}, {{41, {}}}), Slice(1, 0)}));
    ASSERT_TRUE(SeekLast());
    // A staff name chunk holds one text, which goes into the name and the abbreviation alike.
    EXPECT_EQ(name(), "Violin|Violin");
    EXPECT_TRUE(Of(tag::kText).empty()) << "a staff name is not placed";
}
}  // namespace
}  // namespace lyr
