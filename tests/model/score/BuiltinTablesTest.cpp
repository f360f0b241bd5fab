/*
 * Checks the built-in staff templates, from raw resources found by id to the tables loaded from
 * them. There are 17 templates in two sets; for each, one resource holds staff types and another
 * the staves that refer to them by index. The table objects work on images owned by the test, so
 * stale bytes can be planted before a load and looked for afterwards. The later tests compare the
 * loaded staves with the ensembles of the New Score dialog and check that both halves of a
 * template fit together.
 */
#include "model/score/BuiltinTables.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "tests/model/score/StaffTableSamples.h"

namespace lyr {
namespace {

using test::FlagsOf;
using test::InstrumentsOf;

TEST(BuiltinTablesTest, ResourcesAreFoundByTheirIds) {
    EXPECT_EQ(BuiltinResource(140).size(), 3596u);
    for (int n = 0; n < 17; ++n) {
        // The two sets start 20 apart, so staff types take ids 160 to 176 and 180 to 196, and the
        // staff tables follow the same pattern from 200 and 220.
        for (int base : {160, 180}) {
            const auto types = BuiltinResource(base + n);
            ASSERT_FALSE(types.empty()) << base + n;
            // Byte 0 counts the staff types: 2 header bytes, then 6 per type.
            EXPECT_EQ(types.size(), 2u + 6u * types[0]) << base + n;
        }
        for (int base : {200, 220}) {
            const auto table = BuiltinResource(base + n);
            EXPECT_GE(table.size(), 20u) << base + n;
            EXPECT_LE(table.size(), 200u) << base + n;
            // Byte 6 counts the staves: 8 header bytes, then 12 per staff. One staff gives the
            // minimum of 20 bytes, sixteen give the maximum of 200.
            EXPECT_EQ(table.size(), 8u + 12u * table[6]) << base + n;
        }
    }
    // Mostly the ids just before and just after each block, where an off-by-one in the lookup
    // would show, plus zero and a negative id.
    for (int id : {0, 139, 141, 159, 177, 179, 197, 199, 217, 219, 237, -160}) {
        EXPECT_TRUE(BuiltinResource(id).empty()) << id;
    }
}

TEST(BuiltinTablesTest, StaffTypeTemplatesHoldTheirSizesPerSet) {
    // The sets differ just in templates 6 to 11.
    const int set1[] = {100, 95, 70, 70, 95, 70, 85, 65, 87, 85, 85, 65, 90, 75, 100, 100};
    const int set2[] = {100, 95, 70, 70, 95, 70, 87, 70, 89, 89, 87, 67, 90, 75, 100, 100};
    StaffTypeTableImage image{};
    CStaffTypeTable types(image);
    for (int n = 0; n < 16; ++n) {
        for (int set : {1, 2}) {
            ASSERT_EQ(LoadStaffTemplateResource(types, n, set), 1);
            // The same table is reused for each load, so a count of 1 also shows that loading
            // replaces the rows rather than appending to them.
            ASSERT_EQ(types.Count(), 1);
            EXPECT_EQ(types.Lines(0), 5);
            EXPECT_EQ(types.Size(0), set == 1 ? set1[n] : set2[n]) << n << " set " << set;
            EXPECT_EQ(types.Spacing(0), 0);
        }
    }
    ASSERT_EQ(LoadStaffTemplateResource(types, 16, 1), 1);
    ASSERT_EQ(types.Count(), 2);
    // This template has two types: asking for five lines finds the first, asking for three finds
    // the second.
    EXPECT_EQ(types.FindWild(5, 100, 0), 0);
    EXPECT_EQ(types.FindWild(3, 100, 20), 1);
    // Any set but 2 is the first set.
    LoadStaffTemplateResource(types, 6, 0);
    // Template 6 tells the sets apart: 85 in the first, 87 in the second.
    EXPECT_EQ(types.Size(0), 85);
}

TEST(BuiltinTablesTest, LoadingClearsTheTableFirst) {
    StaffTypeTableImage typeImage{};
    // A non-zero fill makes leftovers visible. The row after the last one and the final byte of
    // the image must both read 0 after the load.
    typeImage.fill(0x5A);
    CStaffTypeTable types(typeImage);
    ASSERT_EQ(LoadStaffTemplateResource(types, 0, 1), 1);
    EXPECT_EQ(types.Size(1), 0);
    EXPECT_EQ(typeImage.back(), 0);

    StaffTableImage tableImage{};
    tableImage.fill(0x5A);
    CStaffTable table(tableImage);
    ASSERT_EQ(LoadStaffTableTemplate(table, 0, 2), 1);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.GroupFlags(1), 0);
    EXPECT_EQ(tableImage.back(), 0);

    // No such template: the table is left cleared and the load reports failure.
    tableImage.fill(0x5A);
    // Templates run from 0 to 16, so 17 is the first number past the end.
    EXPECT_EQ(LoadStaffTableTemplate(table, 17, 1), 0);
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(LoadStaffTemplateResource(types, -1, 1), 0);
    // The earlier load left one type here, so 0 shows that the failed load cleared it.
    EXPECT_EQ(types.Count(), 0);
}

TEST(BuiltinTablesTest, StaffTableTemplatesMatchTheNewScoreDialog) {
    StaffTableImage image{};
    CStaffTable table(image);
    for (int set : {1, 2}) {
        ASSERT_EQ(LoadStaffTableTemplate(table, 0, set), 1);
        EXPECT_EQ(table.InForce(), 8);
        EXPECT_EQ(InstrumentsOf(table), std::vector<int>{49});
        EXPECT_EQ(table.Distance(0), 205);
        EXPECT_EQ(FlagsOf(table), std::vector<std::uint16_t>{7});

        ASSERT_EQ(LoadStaffTableTemplate(table, 1, set), 1);
        EXPECT_EQ(table.InForce(), 5);
        EXPECT_EQ(InstrumentsOf(table), (std::vector<int>{0, 1}));
        EXPECT_EQ(table.Distance(0), 150);
        EXPECT_EQ(table.Distance(1), 220);
        // Joined barlines and a brace, as over every keyboard's two staves.
        EXPECT_EQ(FlagsOf(table), (std::vector<std::uint16_t>{0x303, 0x505}));

        ASSERT_EQ(LoadStaffTableTemplate(table, 6, set), 1);
        EXPECT_EQ(InstrumentsOf(table), (std::vector<int>{60, 61, 62, 63}));
        // The three upper staves stand evenly, and the last one has the larger distance below the
        // group.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(table.Distance(i), i < 3 ? 107 : 200);

        ASSERT_EQ(LoadStaffTableTemplate(table, 12, set), 1);
        ASSERT_EQ(table.Count(), 11);
        int families = 0, pairs = 0;
        for (std::uint16_t f : FlagsOf(table)) {
            families += (f & 0x020) ? 1 : 0;
            // Counts a staff with 0x200 but without 0x400. In the piano flags above that fits the
            // upper staff, 0x303, and not the lower, 0x505, so each pair counts once.
            pairs += (f & 0x200) && (f & 0x400) == 0 ? 1 : 0;
        }
        EXPECT_EQ(families, 3);
        EXPECT_EQ(pairs, 1);

        ASSERT_EQ(LoadStaffTableTemplate(table, 13, set), 1);
        EXPECT_EQ(table.Count(), 16);
    }
}

// Template n is what the New Score dialog's system type n names: "Organ"
// builds an organ, not another ensemble.
TEST(BuiltinTablesTest, EachSystemTypeGetsTheEnsembleItNames) {
    // The instrument order is the staff order from the top. Combined types repeat the numbers of
    // their parts: 60 to 63 for the voices, then 0 and 1 for the piano staves.
    const struct {
        int type;
        const char* name;
        std::vector<int> instruments;
    } cases[] = {
        {0, "Solo / Part", {49}},
        {1, "Piano", {0, 1}},
        {2, "Vocal, Piano", {60, 0, 1}},
        {3, "Solo, Piano", {49, 0, 1}},
        {4, "SA, TB", {60, 63}},
        {5, "SA, TB, Piano", {60, 63, 0, 1}},
        {6, "S, A, T, B", {60, 61, 62, 63}},
        {7, "S, A, T, B, Piano", {60, 61, 62, 63, 0, 1}},
        {8, "Duet", {21, 28}},
        {9, "Organ", {4, 5, 6}},
        {10, "Quartet", {49, 50, 51, 52}},
        {11, "Quintet", {21, 24, 28, 34, 31}},
        {15, "Piano (Voices)", {0, 1}},
    };
    StaffTableImage image{};
    CStaffTable table(image);
    for (int set : {1, 2}) {
        for (const auto& c : cases) {
            ASSERT_EQ(LoadStaffTableTemplate(table, c.type, set), 1);
            EXPECT_EQ(InstrumentsOf(table), c.instruments) << c.name << ", set " << set;
        }
        // The two orchestras are checked by their number of staves alone.
        ASSERT_EQ(LoadStaffTableTemplate(table, 12, set), 1);
        EXPECT_EQ(table.Count(), 11) << "Small Orchestra";
        ASSERT_EQ(LoadStaffTableTemplate(table, 13, set), 1);
        EXPECT_EQ(table.Count(), 16) << "Orchestra";
    }
}

TEST(BuiltinTablesTest, EveryTemplateFitsItsStaffTypesAndInstruments) {
    StaffTableImage image{};
    CStaffTable table(image);
    StaffTypeTableImage typeImage{};
    CStaffTypeTable types(typeImage);
    for (int set : {1, 2}) {
        for (int n = 0; n < 17; ++n) {
            ASSERT_EQ(LoadStaffTableTemplate(table, n, set), 1);
            // Both halves must come from the same template and set, because the staves hold
            // indices into this type table.
            ASSERT_EQ(LoadStaffTemplateResource(types, n, set), 1);
            EXPECT_GE(table.InForce(), 1) << n;
            EXPECT_LE(table.InForce(), 8) << n;
            for (int i = 0; i < table.Count(); ++i) {
                // An index at or past the count would name a staff type that the template does not
                // define.
                EXPECT_LT(table.StaffType(i), types.Count()) << n;
                EXPECT_LT(table.Instrument(i, 0), 69) << n;
                // A fresh template numbers its entries and parts in staff order, starting from 0.
                EXPECT_EQ(table.EntryNumber(i), i) << n;
                EXPECT_EQ(table.PartNumber(i), i) << n;
            }
        }
    }
}

}  // namespace
}  // namespace lyr
