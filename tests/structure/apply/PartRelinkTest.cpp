/*
 * Checks relinking, which gives the staves of a system to other parts. The first tests work on
 * bare staff table images: the count message, the relink of one table and the comparison of two.
 * The score tests build a small score, let ChoiceAt copy its tables as the dialog would, run
 * ApplyRelink and read the links of all four systems back. Throughout, a choice must name one
 * existing part for each staff, or nothing changes.
 */
#include "structure/apply/PartRelink.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "model/score/EMFScore.h"
#include "model/score/InstrumentTable.h"
#include "model/score/VoiceTable.h"
#include "model/setup/PartNameStrings.h"
#include "store/parts/PartNames.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr {
namespace {

using Parts = std::vector<int>;

// The voice template a part's voice has in the fixtures: 10 x part + voice.
int TemplateOf(int part, int voice) { return 10 * part + voice; }

// Fills a part table's staves so that part n has number n and four different voice templates. Part
// 2, for example, gets 20, 21, 22 and 23, so a template found on a staff later tells both the part
// and the voice it came from.
void FillPartStaves(const CStaffTable& staves, int count) {
    staves.SetCount(count);
    for (int part = 0; part < count; ++part) {
        staves.InitEntry(part, part);
        staves.SetPartNumber(part, part);
        for (int voice = 0; voice < 4; ++voice) {
            // The bytes are written one by one because SetInstruments takes a single template for
            // the whole staff, which would make the voices indistinguishable.
            staves.EntryBytes(part)[layout::stafftable::kInstruments + static_cast<std::size_t>(voice)] =
                static_cast<std::uint8_t>(TemplateOf(part, voice));
        }
    }
}

// A system's staves linked to `parts`, each staff with fields of its own.
void LinkStaves(const CStaffTable& table, const Parts& parts) {
    table.SetCount(static_cast<int>(parts.size()));
    for (int staff = 0; staff < table.Count(); ++staff) {
        const int part = parts[static_cast<std::size_t>(staff)];
        table.InitEntry(staff, 20 + staff);
        table.SetPartNumber(staff, part);
        // The staff starts with one template for its voices, 10 for part 1, so finding 20 to 23
        // after a relink to part 2 shows that each voice's template was copied.
        table.SetInstruments(staff, TemplateOf(part, 0));
        table.SetKind(staff, staff == 1 ? 1 : 0);
        table.SetStaffType(staff, staff % 2);
        table.SetDistance(staff, 100 + staff);
    }
}

Parts PartNumbers(const CStaffTable& table) {
    Parts parts;
    for (int staff = 0; staff < table.Count(); ++staff) parts.push_back(table.PartNumber(staff));
    return parts;
}

TEST(PartRelinkTest, TheTickCountMustMatchTheStaves) {
    struct Case {
        int ticked;
        int staves;
        const char* message;
    };
    // The number in the message is the difference between ticked parts and staves: 2 ticked for 3
    // staves asks for 1 more, 4 ticked for 3 asks for 1 fewer. Equal counts give an empty message,
    // which lets the relink go on.
    const Case cases[] = {
        {2, 3, "You cannot change number of parts in system.\nPlease check 1 part(s)."},
        {4, 3, "You cannot change number of parts in system.\nPlease uncheck 1 part(s)."},
        {0, 3, "You cannot change number of parts in system.\nPlease check 3 part(s)."},
        {3, 3, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RelinkCountMessage(c.ticked, c.staves), c.message) << c.ticked << " for " << c.staves;
    const std::array<bool, 5> ticked{true, false, true, true, false};
    EXPECT_EQ(ChosenParts(ticked), (Parts{0, 2, 3}));
}

TEST(PartRelinkTest, StavesTakeTheChosenPartsAndTheirTemplatesKeepingTheRest) {
    StaffTableImage partImage{};
    const CStaffTable partStaves(partImage);
    FillPartStaves(partStaves, 4);
    StaffTableImage image{};
    const CStaffTable table(image);
    LinkStaves(table, {0, 1, 2});
    const std::array<std::uint16_t, 3> groups{0x0103, 0, 0x0005};
    for (int staff = 0; staff < 3; ++staff) table.SetGroupFlags(staff, groups[static_cast<std::size_t>(staff)]);
    // The whole image is kept, so that the comparison after the refusals also catches a change in
    // a field that no accessor here reads.
    const StaffTableImage before = image;

    // Refused choices change nothing.
    EXPECT_FALSE(RelinkStaffTable(table, Parts{0, 2}, partStaves));
    // The count fits here, but the part table holds only parts 0 to 3, so part 4 is refused. The
    // choice before it fails by its count, two parts for three staves.
    EXPECT_FALSE(RelinkStaffTable(table, Parts{0, 2, 4}, partStaves));
    EXPECT_EQ(image, before);

    ASSERT_TRUE(RelinkStaffTable(table, Parts{0, 2, 3}, partStaves));
    EXPECT_EQ(PartNumbers(table), (Parts{0, 2, 3}));
    for (int staff = 0; staff < 3; ++staff) {
        const int part = PartNumbers(table)[static_cast<std::size_t>(staff)];
        for (int voice = 0; voice < 4; ++voice) EXPECT_EQ(table.Instrument(staff, voice), TemplateOf(part, voice));
        // Entry number, kind, staff type, distance and group flags belong to the staff and not to
        // the part, so they keep the values LinkStaves and the group loop gave them.
        EXPECT_EQ(table.EntryNumber(staff), 20 + staff);
        EXPECT_EQ(table.Kind(staff), staff == 1 ? 1 : 0) << "the drum flag stays with the staff";
        EXPECT_EQ(table.StaffType(staff), staff % 2);
        EXPECT_EQ(table.Distance(staff), 100 + staff);
        EXPECT_EQ(table.GroupFlags(staff), groups[static_cast<std::size_t>(staff)]);
    }

    StaffTableImage otherImage{};
    const CStaffTable other(otherImage);
    LinkStaves(other, {0, 2, 3});
    // The tables count as alike although the templates of voices 1 to 3 and the group flags differ
    // between them. A different part number or a different number of staves makes them unlike, as
    // the next checks show.
    EXPECT_TRUE(LinkedAlike(other, table));
    other.SetPartNumber(2, 1);
    EXPECT_FALSE(LinkedAlike(other, table));
    LinkStaves(other, {0, 2});
    EXPECT_FALSE(LinkedAlike(other, table));
}

// One score part of four parts on two pages of two systems of three staves;
// every system linked to parts 0, 1, 2 except the first of page 2 (0, 1, 3).
class PartRelinkScoreTest : public test::ScoreFixture {
protected:
    void SetUp() override {
        ScoreFixture::SetUp();
        ASSERT_TRUE(test::SetTestPageFormat(data, 40, 10));
        EmfResetCursor(data, kEditRow);
        ASSERT_EQ(EmfInsertPart(header, data, kSeekNext, "Score", "S"), 1);
        score = std::make_unique<CEMFScore>(header, data);
        // The part table gets four parts while the systems have three staves, so there is a part
        // left over to relink to.
        FillPartStaves(CVoiceTable(score->GetRowVoiceTable(kEditRow)).Staves(), 4);
        for (int part = 0; part < 4; ++part) {
            const std::string name = "Part " + std::to_string(part);
            ASSERT_EQ(EmfSetPartName(data, kEditRow, part, name.c_str(), "P"), 1);
        }
        for (int page = 0; page < 2; ++page) {
            ASSERT_EQ(EmfInsertPage(header, data, kSeekNext), 1);
            for (int system = 0; system < 2; ++system) {
                // The systems start at 100 and 400 and are 250 high. Their staves lie 80 apart and
                // are 40 high, so the last one ends 200 below the top, inside the system.
                const auto top = static_cast<std::int16_t>(100 + 300 * system);
                ASSERT_EQ(EmfInsertSystem(header, data, kSeekNext, CShortRect{50, top, 2400, static_cast<std::int16_t>(top + 250)}), 1);
                for (int staff = 0; staff < 3; ++staff) {
                    const auto y = static_cast<std::int16_t>(top + 80 * staff);
                    ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{50, y, 2400, static_cast<std::int16_t>(y + 40)}), 1);
                }
                EmfReleaseStaff(data, kEditRow);
                LinkStaves(CStaffTable(EmfCurrentStaffTable(data, kEditRow)), page == 1 && system == 0 ? Parts{0, 1, 3} : Parts{0, 1, 2});
            }
            EmfReleaseSystem(data, kEditRow);
        }
    }
    void TearDown() override {
        // The score was built over the base fixture's header and data, so it goes before they do.
        score.reset();
        ScoreFixture::TearDown();
    }

    // Row 0 on a system, and the dialog's copies taken there.
    RelinkChoice ChoiceAt(int page, int system, Parts chosen, bool following) {
        EXPECT_GT(SeekTo(kEditRow, 0, page, system, 0), 0);
        const auto area = score->GetRowVoiceTable(kEditRow);
        // The choice refers to these vectors and holds no copies of the tables, so a test can edit
        // them after this call and the edit still reaches ApplyRelink.
        partTable.assign(area.begin(), area.end());
        const auto table = EmfCurrentStaffTable(data, kEditRow);
        systemTable.assign(table.begin(), table.end());
        const auto instrumentArea = score->GetInstrumentTable();
        instruments.assign(instrumentArea.begin(), instrumentArea.end());
        return RelinkChoice{partTable, instruments, systemTable, std::move(chosen), following};
    }
    Parts LinksOf(int page, int system) {
        // The scratch row does the reading, so row 0 stays on the system that the choice was made
        // for.
        EXPECT_GT(SeekTo(kScratchRow, 0, page, system), 0);
        return PartNumbers(CStaffTable(EmfCurrentStaffTable(data, kScratchRow)));
    }
    std::vector<Parts> AllLinks() { return {LinksOf(0, 0), LinksOf(0, 1), LinksOf(1, 0), LinksOf(1, 1)}; }

    std::unique_ptr<CEMFScore> score;
    std::vector<std::uint8_t> partTable, systemTable, instruments;
};

TEST_F(PartRelinkScoreTest, OneSystemOrTheFollowingOnesLinkedAlike) {
    struct Case {
        int page, system;
        bool following;
        int relinked;
        std::vector<Parts> links;
    };
    const Parts same{0, 1, 2}, other{0, 1, 3}, relinked{0, 2, 3};
    // The links are listed in the order of AllLinks. Following systems are relinked only if they
    // were linked like the starting one: from the first system, 3 change, and the unlike one on
    // page 2 is passed over without ending the walk. Starting from the second system leaves the
    // first as it was.
    const Case cases[] = {
        {0, 0, false, 1, {relinked, same, other, same}},
        {0, 0, true, 3, {relinked, relinked, other, relinked}},
        {0, 1, true, 2, {same, relinked, other, relinked}},
    };
    bool first = true;
    for (const Case& c : cases) {
        // A relink stays in the score, so each later case needs a fresh one. The test framework
        // has already run SetUp for the first case.
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        EXPECT_EQ(ApplyRelink(*score, ChoiceAt(c.page, c.system, relinked, c.following)), c.relinked);
        EXPECT_EQ(EmfCurPage(data, kEditRow), c.page) << "row 0 stays on the system";
        EXPECT_EQ(EmfCurSystem(data, kEditRow), c.system);
        EXPECT_EQ(AllLinks(), c.links) << c.page << "/" << c.system << (c.following ? " and following" : "");
        ASSERT_GT(SeekTo(kScratchRow, 0, c.page, c.system), 0);
        const CStaffTable table(EmfCurrentStaffTable(data, kScratchRow));
        // Staff 1 has moved from part 1 to part 2, so its voice 3 has template 23, while its kind
        // and the distance of staff 2 stay as LinkStaves set them.
        EXPECT_EQ(table.Instrument(1, 3), TemplateOf(2, 3));
        EXPECT_EQ(table.Kind(1), 1);
        EXPECT_EQ(table.Distance(2), 102);
    }
}

TEST_F(PartRelinkScoreTest, TheDialogsPartAndInstrumentTablesReachTheScore) {
    // The chosen parts are the ones already linked, so what changes in the score must come from
    // the two edited tables.
    RelinkChoice choice = ChoiceAt(0, 0, {0, 1, 2}, false);
    ASSERT_EQ(EmfSetPartNameOf(partTable, instruments, 2, "Viola da gamba", "Vdg."), 1);
    ASSERT_EQ(CInstrumentTable(instruments).Add(), 0);
    EXPECT_EQ(ApplyRelink(*score, choice), 1);
    const CInstrumentTable written(score->GetInstrumentTable());
    EXPECT_EQ(written.Count(), 1);
    EXPECT_EQ(PartNameToCString(score->GetRowVoiceTable(kEditRow), 2, written), "Viola da gamba");
}

TEST_F(PartRelinkScoreTest, AChoiceThatDoesNotFitChangesNothing) {
    const auto area = score->GetRowVoiceTable(kEditRow);
    // The choices fail in turn by too few parts, too many parts, and a part 7 that is not among
    // the four.
    for (Parts chosen : {Parts{0, 2}, Parts{0, 2, 3, 1}, Parts{0, 2, 7}}) {
        RelinkChoice choice = ChoiceAt(0, 0, chosen, true);
        const std::vector<std::uint8_t> before(area.begin(), area.end());
        // The new name is only in the dialog's copy. A refused choice must not write even that to
        // the score.
        ASSERT_EQ(EmfSetPartNameOf(partTable, instruments, 2, "Lost", "L."), 1);
        EXPECT_EQ(ApplyRelink(*score, choice), -1);
        EXPECT_TRUE(std::ranges::equal(score->GetRowVoiceTable(kEditRow), before));
        EXPECT_EQ(AllLinks(), (std::vector<Parts>{{0, 1, 2}, {0, 1, 2}, {0, 1, 3}, {0, 1, 2}}));
    }
}

}  // namespace
}  // namespace lyr
