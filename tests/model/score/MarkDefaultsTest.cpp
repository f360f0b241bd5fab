// The playback defaults new marks copy from the document settings: the
// velocity of each dynamic level, the tempo of each tempo index and the
// articulation values, as built in and as set.

#include <gtest/gtest.h>

#include "model/score/DocumentSettings.h"

namespace lyr::test {
namespace {

TEST(MarkDefaultsTest, TheBuiltInTablesAreTheDefaultsOfAFreshBlock) {
    // The same sixteen numbers are asked of a fresh block and of the static getter, so the bytes
    // of the block and the built-in answers cannot drift apart unnoticed.
    const VovDocumentSettings fresh = VovDocumentSettings::BuiltIn();
    // Level: none, cresc., decresc., ppp, pp, p, mp, mf, f, ff, fff, sforzato, sforzando, pppp, ffff, fp.
    const int velocities[] = {0, 0, 0, 45, 55, 65, 75, 85, 95, 105, 115, 110, 110, 35, 125, 80};
    for (int level = 0; level < 16; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(fresh.DynamicVelocity(level), velocities[level]);
        EXPECT_EQ(VovDocumentSettings::GetDefaultDynamicVelocity(level), velocities[level]);
    }
    for (int index = 1; index <= 8; ++index) {
        SCOPED_TRACE(index);
        // The tempo table is a straight line, so the expected value is computed: index 1 gives 30,
        // index 4 gives 120 and index 8 gives 240. Indices count from 1; what 0 answers is covered
        // by the next test.
        EXPECT_EQ(fresh.TempoValue(index), 30 * index);
        EXPECT_EQ(VovDocumentSettings::GetDefaultTempoValue(index), 30 * index);
    }
    EXPECT_EQ(fresh.GetDefaultSlurValue(), 25);
    EXPECT_EQ(fresh.GetDefaultStaccatoLength(), 72);
    EXPECT_EQ(fresh.GetDefaultTenutoValue(), 25);
    EXPECT_EQ(fresh.GetDefaultFermataValue(), 50);
    EXPECT_EQ(fresh.GetDefaultAccentValue(), 25);
    // The block read at start-up, in force until settings are loaded.
    EXPECT_EQ(DocumentSettings().DynamicVelocity(7), 85) << "mf";
    EXPECT_EQ(DocumentSettings().TempoValue(4), 120);
}

TEST(MarkDefaultsTest, LevelsAndIndicesOutsideTheTablesAnswer85And120) {
    VovDocumentSettings block = VovDocumentSettings::BuiltIn();
    // Whatever the bytes round the tables hold.
    block.SetWord(markdefaults::kTempoEntryZero, 999);
    // Eight tempi of two bytes fill 16 bytes, so this word lies right behind the last one. With
    // 999 on both sides, a getter that read the block for index 0 or 9 without a range check would
    // answer 999 instead of 120.
    block.SetWord(markdefaults::kTempi + 16, 999);
    for (int level : {-1, 16, 20, 255}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(block.DynamicVelocity(level), 85);
        EXPECT_EQ(VovDocumentSettings::GetDefaultDynamicVelocity(level), 85);
    }
    for (int index : {-1, 0, 9, 255}) {
        SCOPED_TRACE(index);
        // The answer is a fixed 120, the same number that index 4 holds, so a caller cannot tell
        // from the value alone that its index was out of range.
        EXPECT_EQ(block.TempoValue(index), 120);
        EXPECT_EQ(VovDocumentSettings::GetDefaultTempoValue(index), 120);
    }
}

TEST(MarkDefaultsTest, SettersStoreInsideTheTablesOnlyAndLeaveTheBuiltInValues) {
    const VovDocumentSettings fresh = VovDocumentSettings::BuiltIn();
    struct Case {
        const char* name;
        bool velocity;  // else tempo
        int at;
        int value;
        bool stored;
    } const cases[] = {
        {"mf", true, 7, 90, true},         {"level 0", true, 0, 12, true},
        {"level 16", true, 16, 90, false}, {"level 20", true, 20, 90, false},
        {"level -1", true, -1, 90, false}, {"index 1", false, 1, 44, true},
        {"index 8", false, 8, 300, true},  {"index 0", false, 0, 77, false},
        {"index 9", false, 9, 77, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case keeps a value stored by one case out of the byte comparison of
        // the next.
        VovDocumentSettings block = fresh;
        // The setters return the level or index they were given whether or not they stored
        // anything, so the return value says nothing about success and the block itself has to be
        // examined.
        const int answer = c.velocity ? block.SetDynamicVelocity(c.at, c.value) : block.SetTempoValue(c.at, c.value);
        EXPECT_EQ(answer, c.at) << "the level or index comes back";
        if (!c.stored) {
            // Comparing the whole block, not just the getter, also catches a write that lands
            // beside the table, where the getter would still answer its fixed value.
            EXPECT_EQ(block.bytes, fresh.bytes) << "nothing changed";
            continue;
        }
        EXPECT_EQ(c.velocity ? block.DynamicVelocity(c.at) : block.TempoValue(c.at), c.value);
        EXPECT_EQ(c.velocity ? VovDocumentSettings::GetDefaultDynamicVelocity(c.at)
                             : VovDocumentSettings::GetDefaultTempoValue(c.at),
                  c.velocity ? fresh.DynamicVelocity(c.at) : fresh.TempoValue(c.at))
            << "the built-in value stays";
    }
}

TEST(MarkDefaultsTest, LevelFifteenSharesItsByteWithTempoEntryZero) {
    VovDocumentSettings block = VovDocumentSettings::BuiltIn();
    block.SetWord(markdefaults::kTempoEntryZero, 0x1234);
    block.SetDynamicVelocity(15, 99);
    // The velocity takes the low byte of the word and the high byte stays: 0x1234 becomes 0x1263,
    // as 99 is 0x63.
    EXPECT_EQ(block.Word(markdefaults::kTempoEntryZero), 0x1200 | 99);
    EXPECT_EQ(block.DynamicVelocity(15), 99);
    // The shared word belongs to index 0, which the getter does not read, so the eight real tempi
    // must come through the write unchanged.
    for (int index = 1; index <= 8; ++index) EXPECT_EQ(block.TempoValue(index), 30 * index) << index;
}

}  // namespace
}  // namespace lyr::test
