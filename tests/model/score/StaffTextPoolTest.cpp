/*
 * Checks the text pool that grows down from the end of a staff block, where an entry is named by
 * its distance from that end. An entry is a four-byte head holding length and style, with its
 * zero-terminated string just below, so each new text costs its letters plus five bytes. Removing
 * an entry closes the gap, which shifts the offsets beyond it, and the pool then corrects the
 * references kept in text and chord records. Lookups and additions answer null or 0 when the pool
 * can't be used.
 */
#include "model/score/StaffTextPool.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/score/EMFScore.h"
#include "tests/model/support/StaffScoreFixture.h"

namespace lyr {
namespace {

using namespace layout;

class StaffTextPoolTest : public test::StaffScoreFixture {
protected:
    // Reads the block afresh on each call, so the size is right even after Add has made the block
    // grow.
    int Size() const { return static_cast<int>(Block().size()); }
    int Pool() const { return Field(staff::kPoolSize); }
};

TEST_F(StaffTextPoolTest, EntriesGoBelowEachOtherAtTheBlockEnd) {
    CStaffTextPool pool(score.get(), 0);
    ASSERT_EQ(Pool(), 4);
    EXPECT_EQ(pool.FirstEntry(), 0);
    const int freeBefore = Free();
    EXPECT_EQ(pool.Add("abc"), 4);
    EXPECT_EQ(Pool(), 12);
    // Entries use up the block's free space: three letters, a zero and the four-byte head make 8.
    EXPECT_EQ(Free(), freeBefore - 8);
    auto block = Block();
    const int s = Size();
    EXPECT_EQ(fld::U16(block, static_cast<std::size_t>(s - 4)), 8);      // length
    EXPECT_EQ(fld::U16(block, static_cast<std::size_t>(s - 2)), 0);      // style
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[static_cast<std::size_t>(s - 8)])), "abc");
    EXPECT_EQ(block[static_cast<std::size_t>(s - 5)], 0);
    EXPECT_STREQ(pool.StringAt(4), "abc");

    // NextEntry moves the offset it is given and sets it to 0 after the last entry, so a non-null
    // result with next at 0 means the end, not a failure.
    int next = 4;
    EXPECT_NE(pool.NextEntry(next), nullptr);
    EXPECT_EQ(next, 0);  // the only entry
    EXPECT_EQ(pool.Add("de"), 12);
    next = 4;
    pool.NextEntry(next);
    EXPECT_EQ(next, 12);
    EXPECT_STREQ(pool.StringAt(12), "de");
    EXPECT_EQ(pool.StringAt(13), nullptr);  // no entry there
    EXPECT_EQ(pool.EntryAt(Pool() + 1), nullptr);
}

TEST_F(StaffTextPoolTest, RemovingRenumbersTheRecordsAfterIt) {
    CStaffTextPool pool(score.get(), 0);
    pool.Add("abc");
    pool.Add("de");
    const int text = Append(kTypeText, 10, 40);
    const int chord = Append(kTypeVrte, 50, 60);
    const int other = Append(kTypeText, 70, 90);
    // The word at 16 in a text record and at 22 in a chord record holds a pool offset.
    fld::SetI16(Record(text), 16, 12);
    fld::SetI16(Record(chord), 22, 12);
    fld::SetI16(Record(other), 16, 4);
    // The result is the number of bytes freed, which is also what references beyond the entry
    // lose: 12 - 8 = 4.
    EXPECT_EQ(pool.Remove(4), 8);
    EXPECT_STREQ(pool.StringAt(4), "de");
    EXPECT_EQ(fld::I16(Record(text), 16), 4);
    EXPECT_EQ(fld::I16(Record(chord), 22), 4);
    EXPECT_EQ(fld::I16(Record(other), 16), 4);  // pointed at the removed entry: the caller's to clear
    EXPECT_EQ(Pool(), 4 + 7);  // the terminator and "de"
    EXPECT_EQ(pool.Remove(0), 0);
}

TEST_F(StaffTextPoolTest, ReplacingKeepsTheOffsetOnlyForTheSameLength) {
    CStaffTextPool pool(score.get(), 0);
    pool.Add("abc");
    ASSERT_EQ(pool.SetStyle(4, 2), 2);
    EXPECT_EQ(pool.Replace(4, "xyz"), 4);
    EXPECT_STREQ(pool.StringAt(4), "xyz");
    EXPECT_EQ(pool.Replace(4, "wxyz"), 4);  // removed and added again, at the pool size after removal
    EXPECT_STREQ(pool.StringAt(4), "wxyz");
    EXPECT_EQ(pool.GetStyle(4, true), 2);  // the style goes with it
    EXPECT_EQ(pool.Replace(4, nullptr), 0);
    EXPECT_EQ(Pool(), 4);
    EXPECT_EQ(pool.Replace(0, "x"), 0);
}

TEST_F(StaffTextPoolTest, StylesAreCheckedAgainstTheScoresLibrary) {
    CStaffTextPool pool(score.get(), 0);
    const int o = pool.Add("la");
    const int count = score->TextStyles().GetSize();
    // Valid styles run from 0 to count - 1. A refusal gives 0, which is a style index too, so the
    // result alone doesn't tell them apart.
    EXPECT_EQ(pool.SetStyle(o, count), 0);
    EXPECT_EQ(pool.GetStyle(o, false), 0);
    // This lookup ignores case, though the leading space belongs to the name.
    EXPECT_EQ(pool.SetStyleByName(o, " LYRIC"), 1);
    EXPECT_EQ(pool.GetStyleRecord(o)->Name(), " Lyric");
    EXPECT_EQ(pool.SetStyleByName(o, "nothing"), 0);
    TextStyle mine;
    mine.SetName("Mine");
    EXPECT_EQ(pool.AddStyle(mine), count);
    EXPECT_EQ(pool.SetStyle(o, count), count);
}

TEST_F(StaffTextPoolTest, AddingGrowsTheBlockAndDamagedPoolsReadAsEmpty) {
    CStaffTextPool pool(score.get(), 0);
    const std::string verse(600, 'a');
    EXPECT_EQ(pool.Add(verse), 4);
    // 600 letters, a zero and the head take 605 bytes.
    EXPECT_EQ(pool.Add(verse), 4 + 605);
    EXPECT_EQ(Size(), 2048);
    EXPECT_EQ(std::string(pool.StringAt(4 + 605)), verse);

    fld::SetU16(Block(), staff::kPoolSize, 0xFFF0);  // a pool larger than its block
    EXPECT_EQ(pool.StringAt(4), nullptr);
    EXPECT_EQ(pool.Add("x"), 0);
    EXPECT_EQ(CStaffTextPool(nullptr, 0).Add("x"), 0);
    EXPECT_EQ(CStaffTextPool(score.get(), 4).FirstEntry(), 0);
}

}  // namespace
}  // namespace lyr
