// The bytes a copy writes: the style table, a kind-1 chunk, the heads of
// kinds 3 and 5.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/clipboard/ClipCopy.h"
#include "model/clipboard/ClipFormat.h"
#include "model/elements/ChordElements.h"
#include "model/elements/TaggedElements.h"
#include "tests/model/clipboard/ClipFixture.h"

namespace lyr::test {
namespace {

using namespace layout;
using namespace clip;

// Reads four bytes at a plain byte offset. The copied bytes have no alignment to rely on, since
// strings of any length sit between the records.
std::uint32_t Long(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return fld::U32(std::span<const std::uint8_t>(bytes), at);
}
// Reads a signed word, so an x left of the reference would come out negative.
int Word(const std::vector<std::uint8_t>& bytes, std::size_t at) { return fld::I16(std::span<const std::uint8_t>(bytes), at); }

// Works on the fixture's source score and leaves the target unbuilt.
class ClipCopyTest : public ClipFixture {
protected:
    // Two systems of two staves. Build ends with cursor row 0 on the first staff of the first
    // system, where Note and SelectStaff work.
    void SetUp() override {
        ClipFixture::SetUp();
        source->Build(2, 2);
    }
    std::vector<std::uint8_t> Copy() {
        std::vector<std::uint8_t> bytes;
        EmfCopySelection(*source->score, bytes);
        return bytes;
    }
    // Offset of the first chunk: the count word, then one fixed-size entry per style. It reads the
    // score's present style count, so call it with the styles the copy was made with.
    std::size_t Styles() const { return 2 + kStyleSize * static_cast<std::size_t>(source->score->TextStyles().GetSize()); }
};

TEST_F(ClipCopyTest, ATinyChunkHoldsItsStaffsHeadTheRecordsWithTheirStringsAndClosingZeros) {
    const int chord = source->Note(200, 132);
    // The chord's offset stays good for the later BoxAt, because the text goes in further right
    // and so behind it in the stream.
    CVrteElement(source->score.get(), 0, chord).SetLyric("la");
    CTextElement text(source->score.get(), 0, -1);
    const CShortRect rect = source->StaffRect();
    ASSERT_GT(text.InsertText(RECT{rect.left + 300, rect.top - 30, rect.left + 360, rect.top - 10}, "Allegro"), 0);
    text.SetStyle(2);
    // Selects up to the stream's present end, so every record must be in place by now.
    source->SelectStaff();
    // Relative to the staff's left edge, like the 300 given to the text: with a chord box starting
    // at 195, the text's x would be written as 105.
    const int reference = source->View().BoxAt(chord).left;

    const std::vector<std::uint8_t> bytes = Copy();
    const std::size_t styles = Styles();
    ASSERT_GT(bytes.size(), styles);
    EXPECT_EQ(Word(bytes, 0), 5);
    ASSERT_EQ(bytes[styles], kKindRecords);
    EXPECT_EQ(Word(bytes, styles + kChunkHeight), 40);
    EXPECT_EQ(Long(bytes, styles + kChunkClef), 1u) << "no clef: treble";
    EXPECT_EQ(Long(bytes, styles + kChunkKey), 0u);

    // Walks the records by their written lengths, without padding: 24 + 3 for the chord and "la"
    // with its zero, 36 for the stem, 18 for the note. The text thus starts 81 bytes past the
    // chunk head.
    std::size_t at = styles + kChunkHead;
    ASSERT_EQ(Long(bytes, at), MakeTag("vrte"));
    EXPECT_EQ(Word(bytes, at + 8), 0) << "the leftmost record is the reference x";
    EXPECT_EQ(bytes[at + 5] & 1, 0) << "not selected";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + at + 24)), "la");
    at += 24 + 3;
    ASSERT_EQ(Long(bytes, at), MakeTag("stem"));
    at += 36;
    ASSERT_EQ(Long(bytes, at), MakeTag("not~"));
    at += 18;
    ASSERT_EQ(Long(bytes, at), MakeTag("text"));
    EXPECT_EQ(Word(bytes, at + 8), 300 - reference);
    EXPECT_EQ(Word(bytes, at + 20), 2) << "the style index follows the record";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + at + 22)), "Allegro");
    // "Allegro" and its closing zero take 8 bytes.
    at += 22 + 8;
    for (std::size_t i = 0; i < kChunkTail; ++i) EXPECT_EQ(bytes[at + i], 0) << i;
    at += kChunkTail;
    ASSERT_EQ(bytes.size(), at + 1) << "one chunk, then the terminator";
    EXPECT_EQ(bytes[at], 0);
    // The text's style is marked as used in the table, the others not.
    EXPECT_EQ(Long(bytes, 2 + kStyleSize * 2 + kStyleFlags) & kStyleUsed, kStyleUsed);
    EXPECT_EQ(Long(bytes, 2 + kStyleSize * 1 + kStyleFlags) & kStyleUsed, 0u);
    EXPECT_EQ(EmfCheckClipData(bytes), kKindRecords);
}

TEST_F(ClipCopyTest, AScoreWithoutStylesWritesATwoByteTableAndNothingSelectedCopiesNothing) {
    // Without a selection not even the style table is written.
    EXPECT_TRUE(Copy().empty());
    source->score->TextStyles().SetSize(0);
    source->Note(200, 132);
    source->SelectStaff();
    const std::vector<std::uint8_t> bytes = Copy();
    ASSERT_GT(bytes.size(), 3u);
    EXPECT_EQ(Word(bytes, 0), 0);
    EXPECT_EQ(bytes[2], kKindRecords);
}

TEST_F(ClipCopyTest, SelectedSystemsAndAWholeScorePartWriteTheirHeads) {
    source->Note(200, 132);
    // The second system of the page.
    ASSERT_TRUE(source->On(0, 1, 0));
    // The system and the page holding it are both marked, through the cursor that On has just
    // placed.
    CursorRow(source->data, 0).LevelBytes(kLevelSystem)[system::kFlags] |= kBlockSelected;
    CursorRow(source->data, 0).LevelBytes(kLevelPage)[page::kFlags] |= kPageHoldsSelectedSystems;
    std::vector<std::uint8_t> bytes = Copy();
    const std::size_t styles = Styles();
    ASSERT_GT(bytes.size(), styles + kSystemsHead + kTablesSize + system::kSize);
    EXPECT_EQ(bytes[styles], kKindSystems);
    EXPECT_EQ(Word(bytes, styles + 1), 1) << "one system";
    // The kind byte comes again after the count word.
    EXPECT_EQ(bytes[styles + 3], kKindSystems);
    const std::size_t image = styles + kSystemsHead + kTablesSize;
    EXPECT_EQ(bytes[image + system::kFlags] & kBlockSelected, 0) << "the image's mark is cleared";
    EXPECT_EQ(bytes[image + system::kSize], kKindStaff);
    EXPECT_EQ(EmfCheckClipData(bytes), kKindSystems);

    // Each staff is a part of its own here, so both must be selected to make up the whole score
    // part. The system's mark is not taken off first, yet the copy is headed as a part.
    ASSERT_EQ(source->score->SetPartSelected(0, 0), 1);
    ASSERT_EQ(source->score->SetPartSelected(0, 1), 1);
    bytes = Copy();
    ASSERT_GT(bytes.size(), styles + 1 + kTablesSize + part::kSize + 1 + page::kSize);
    EXPECT_EQ(bytes[styles], kKindPart);
    // Inside a part the page and the system each follow their kind byte directly, with no count
    // word or tables between.
    const std::size_t pageAt = styles + 1 + kTablesSize + part::kSize;
    EXPECT_EQ(bytes[pageAt], kKindPage);
    EXPECT_EQ(bytes[pageAt + 1 + page::kSize], kKindSystems);
    EXPECT_EQ(bytes[pageAt + 1 + page::kSize + 1 + system::kSize], kKindStaff);
    EXPECT_EQ(EmfCheckClipData(bytes), kKindPart);
}

}  // namespace
}  // namespace lyr::test
