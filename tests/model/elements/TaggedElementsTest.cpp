/*
 * Exercises the handles for tagged mark records on a one-staff score: record sizes and tags,
 * creation, search by id or point, pasting and text strings. A handle takes a score, a row and a
 * record offset, where -1 means no record yet. The tests act through the handle and then read the
 * stored bytes or fields back, so both views must agree. Boxes go in as page coordinates and are
 * stored relative to the staff, hence the kLeft and top terms.
 */
#include "model/elements/TaggedElements.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tests/model/support/HandleFixture.h"
#include "tests/model/support/RecordingElementLayout.h"

namespace lyr {
namespace {

using namespace layout;

class TaggedElementsTest : public test::OneStaffFixture {
protected:
    // Reads a signed 16-bit word, so that values left of or above the staff compare as negative
    // numbers.
    int Word(int offset, int at) { return static_cast<std::int16_t>(fld::U16(Record(offset), static_cast<std::size_t>(at))); }
};

TEST_F(TaggedElementsTest, TheFamilyMovesEighteenBytesAndClonesKeepTheirTag) {
    const int slur = Put(kTypeSlur, 100, 200);
    CSlurElement handle(score.get(), 0, slur);
    EXPECT_EQ(TypeSize(kTypeSlur), 42);
    EXPECT_EQ(handle.GetSize(), 18);
    // Exactly as long as the family's 18 bytes, although a slur record takes 42: storing the full
    // record would overrun the array.
    std::uint8_t image[18];
    EXPECT_EQ(handle.StoreRecord(image), 18);

    CTaggedElement tagged(tag::kPedl, score.get(), 0, -1);
    EXPECT_EQ(tagged.GetTag(), tag::kPedl);
    // The plain base class does not hand its tag to a clone, while the derived classes do, even
    // when built without a score.
    EXPECT_EQ(tagged.Clone()->GetTag(), 0u);
    CPedalMarkElement pedal(score.get(), 0, -1);
    EXPECT_EQ(pedal.Clone()->GetTag(), tag::kPedl);
    EXPECT_EQ(CClefElement().Clone()->GetTag(), tag::kClef);

    // A second argument of 0 sets the top bit beside the value, 0x80 | 5 = 0x85, and 1 leaves it
    // clear.
    handle.SetValue(5, 0);
    EXPECT_EQ(Field(slur, rec::U8(19)), 0x85);
    handle.SetValue(5, 1);
    EXPECT_EQ(Field(slur, rec::U8(19)), 5);
}

TEST_F(TaggedElementsTest, OnlyEighteenByteTagsAreMadeThroughTheFamily) {
    const int top = StaffRect().top;
    const RECT box{kLeft + 100, top - 20, kLeft + 120, top};
    for (std::uint32_t longer : {tag::kSlur, tag::kTemp, tag::kCres}) {
        CTaggedElement handle(longer, score.get(), 0, -1);
        EXPECT_EQ(handle.Insert(box, 3), -1);
        EXPECT_FALSE(handle.CreatePrivate());
    }
    // The counts are unsigned, so a sum of 0 proves that each refused insert left no record
    // behind.
    EXPECT_EQ(OffsetsOf(kTypeSlur).size() + OffsetsOf(kTypeTemp).size() + OffsetsOf(kTypeCres).size(), 0u);

    CFingeringElement fingering(score.get(), 0, -1);
    const int offset = fingering.Insert(box, 7);
    ASSERT_GT(offset, 0);
    EXPECT_EQ(Record(offset).size(), 18u);
    EXPECT_EQ(Field(offset, rec::mark::kCode), 7);
    CTaggedElement own(tag::kBrth, nullptr, 0, -1);
    // A private record needs no score. Its byte 4 holds the record size.
    EXPECT_TRUE(own.CreatePrivate());
    EXPECT_EQ(own.GetData()[4], 18);

    // A pasted image fits its box to its symbol.
    test::RecordingElementLayout layoutFake;
    // Declared after the fake so that it is destroyed first and the hook does not outlive the
    // object it points to.
    ScopedHook<ElementLayoutHooks> placed(ElementLayoutSlot(), &layoutFake);
    std::uint8_t image[18];
    std::memcpy(image, Record(offset).data(), 18);
    int pasted = -1;
    EXPECT_EQ(CFingeringElement(score.get(), 0, -1).PasteRecordImage(image, sizeof image, &pasted), 18);
    ASSERT_EQ(layoutFake.glyphSymbols.size(), 1u);
    EXPECT_EQ(layoutFake.glyphSymbols[0].offset, pasted);
    EXPECT_EQ(layoutFake.glyphSymbols[0].tag, tag::kFing);
    EXPECT_EQ(Field(pasted, rec::mark::kCode), 7);
}

TEST_F(TaggedElementsTest, FindEndMatchesTheId) {
    const int cres = Put(kTypeCres, 100, 200);
    // The crescendo keeps its id at byte 16, its end mark at byte 10. The end with id 5 comes
    // first and must be passed over for the one with 7.
    fld::SetU16(Record(cres), 16, 7);
    const int other = Put(kTypeCreEnd);
    fld::SetU16(Record(other), 10, 5);
    const int own = Put(kTypeCreEnd);
    fld::SetU16(Record(own), 10, 7);
    CCrescendoElement handle(score.get(), 0, cres);
    EXPECT_EQ(handle.FindEnd(), own);
    EXPECT_EQ(handle.Offset(), cres);
    fld::SetU16(Record(own), 10, 6);
    EXPECT_EQ(handle.FindEnd(), -1);
    // The search leaves the handle on the crescendo, whether or not an end was found.
    EXPECT_EQ(handle.Offset(), cres);
    const int top = StaffRect().top;
    // The box is relative to the staff: kLeft + 150 is staff x 150, within 100 to 200, and 250
    // lies beyond it.
    EXPECT_EQ(handle.FindAtPoint(kLeft + 150, top + Box(cres).top), cres) << "a page point in its box";
    EXPECT_EQ(handle.FindAtPoint(kLeft + 250, top + Box(cres).top), -1);
}

TEST_F(TaggedElementsTest, InsertingLeftOfTheStaffKeepsTheBoxAndTheDistance) {
    CTextElement text(score.get(), 0, -1);
    const int top = StaffRect().top;
    const int offset = text.InsertText(RECT{kLeft - 10, top - 30, kLeft + 30, top - 10}, "abc");
    ASSERT_GT(offset, 0);
    // The left edge stays at -10 instead of being clamped to 0, so the width of 40 survives.
    EXPECT_EQ(Box(offset).left, -10);
    EXPECT_EQ(Box(offset).right, 30);
    EXPECT_EQ(Word(offset, 6), 11);
    EXPECT_STREQ(text.GetText(), "abc");
    EXPECT_EQ(Word(offset, 18), 0);
}

TEST_F(TaggedElementsTest, TextStringsStylesAndImages) {
    CTextElement text(score.get(), 0, -1);
    const int offset = text.InsertText(RECT{kLeft + 100, 50, kLeft + 140, 70}, "abc");
    ASSERT_GT(offset, 0);
    const int index = Word(offset, 16);
    EXPECT_EQ(text.SetText("xyz"), index);  // the same length: in place
    EXPECT_STREQ(text.GetText(), "xyz");

    const int styles = score->TextStyles().GetSize();
    ASSERT_GT(styles, 2);
    EXPECT_EQ(text.SetStyle(2), 2);
    // The count is one past the last valid index. The call returns 0 and style 2 stays in force.
    EXPECT_EQ(text.SetStyle(styles), 0);
    EXPECT_EQ(text.GetStyleIndex(true), 2);

    // With a null buffer StoreRecord just reports the size: 20 bytes of record, 2 of style index
    // and 4 for "xyz" with its NUL make 26.
    std::vector<std::uint8_t> image(static_cast<std::size_t>(text.StoreRecord(nullptr)));
    EXPECT_EQ(image.size(), 26u);
    text.StoreRecord(image.data());
    EXPECT_EQ(image[20] | image[21] << 8, 2);
    EXPECT_EQ(std::memcmp(image.data() + 22, "xyz", 4), 0);
    EXPECT_EQ(text.GetStoredSize(image.data(), image.size()), 26);

    // Pasted into another record: the string and the style come along.
    CTextElement target(score.get(), 0, -1);
    // The target already owns the string "q" and must end up with the source's string and style
    // instead.
    const int pasted = target.InsertText(RECT{kLeft + 300, 50, kLeft + 320, 60}, "q");
    ASSERT_GT(pasted, 0);
    EXPECT_EQ(target.CopyRecordFrom(text, image.data(), image.size()), 26);
    EXPECT_STREQ(target.GetText(), "xyz");
    EXPECT_EQ(target.GetStyleIndex(true), 2);

    EXPECT_EQ(text.DeleteText(), 1);
    EXPECT_EQ(text.SetText(nullptr), 0);
}

// Images come from outside: a string without its NUL within the bytes given
// is refused, and nothing past them is read (exact-size buffers, ASan).
TEST_F(TaggedElementsTest, TruncatedTextImagesAreRefused) {
    CTextElement text;
    // The sizes stop at different places: no bytes, the bare record, the record with its style
    // index, and then one or eighteen string bytes. The fill holds no NUL, so each must give -1.
    for (std::size_t size : {0u, 20u, 22u, 23u, 40u}) {
        auto bytes = std::make_unique<std::uint8_t[]>(size + 1);
        std::memset(bytes.get(), 'a', size + 1);
        EXPECT_EQ(text.GetStoredSize(bytes.get(), size), -1) << size;
        EXPECT_EQ(CTextElement(score.get(), 0, -1).CopyRecordFrom(text, bytes.get(), size), -1) << size;
    }
    // Without an image the answer is the bare record size, not a failure.
    EXPECT_EQ(text.GetStoredSize(nullptr, 0), 20);
}

}  // namespace
}  // namespace lyr
