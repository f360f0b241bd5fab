/*
 * Checks the calls that change a property across a whole score, then the unit conversion and
 * display names used with them. The tests append records to a staff, apply a setting and read the
 * raw fields to see which records took it. Spans such as slurs and hairpins consist of a start and
 * an end record tied by a common link number, and a setting reaches them only as a pair. The
 * remaining tests cover the part mark, the measure offset and the system indent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/score/ConvertResolution.h"
#include "model/score/EMFScore.h"
#include "model/score/ProgramNames.h"
#include "store/blocks/BlockFields.h"
#include "store/clipboard/SelectionMarks.h"
#include "tests/model/support/StaffScoreFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class WholeScorePropertiesTest : public StaffScoreFixture {
protected:
    // Appends a start and an end record with the same link. The start keeps it at 16, while the
    // end keeps it at endLink, which differs by type. A filterAt below 0 leaves the start without
    // a value to filter on.
    int Span(int startType, int endType, int link, std::size_t endLink, int filterAt = -1, int filter = 0) {
        const int start = Append(startType, 100, 120);
        fld::SetU16(Record(start), 16, static_cast<std::uint16_t>(link));
        if (filterAt >= 0) fld::SetU8(Record(start), static_cast<std::size_t>(filterAt), static_cast<std::uint8_t>(filter));
        const int end = Append(endType, 300, 320);
        fld::SetU16(Record(end), endLink, static_cast<std::uint16_t>(link));
        return start;
    }
    // Byte 4 of a record is its length, so this finds the record directly behind the start. It
    // works because Span appends the two in a row.
    int EndOf(int start) const { return start + Record(start)[4]; }
    int Byte(int at, std::size_t field) const { return fld::U8(Record(at), field); }
    int Word(int at, std::size_t field) const { return fld::U16(Record(at), field); }
};

TEST_F(WholeScorePropertiesTest, HairpinVelocitiesGoOnlyToTheOpeningOnes) {
    // The byte at 18 tells the two hairpins apart: the last argument of the call, 1, selects the
    // one that opens.
    const int opening = Span(kTypeDyna, kTypeDynEnd, 5, 16, 18, 1);
    const int closing = Span(kTypeDyna, kTypeDynEnd, 6, 16, 18, 0);
    EXPECT_EQ(score->ApplyHairpinVelocities(60, 100, 1), 0);
    EXPECT_EQ(Byte(opening, 19), 60);
    EXPECT_EQ(Byte(EndOf(opening), 19), 100);
    EXPECT_EQ(Byte(closing, 19), 0);
    EXPECT_EQ(Byte(EndOf(closing), 19), 0);
}

TEST_F(WholeScorePropertiesTest, SpanValuesLandInStartAndEndRecords) {
    const int crescendo = Span(kTypeCres, kTypeCreEnd, 7, 10, 20, 1);
    const int deceleration = Span(kTypeAcct, kTypeAccEnd, 8, 10, 20, 0x08);
    const int ritenuto = Span(kTypeRitt, kTypeRitEnd, 9, 10);
    const int slur = Span(kTypeSlur, kTypeSluEnd, 10, 16);

    // The velocities are cut to a byte before they are stored in a word: 300 - 256 = 44 and 301 -
    // 256 = 45. The start takes its value at 22 and the end at 16.
    score->ApplyCrescendoVelocities(300, 301, 1);
    EXPECT_EQ(Word(crescendo, 22), 44) << "the low 8 bits of 300";
    EXPECT_EQ(Word(EndOf(crescendo), 16), 45);
    // The last argument 1 selects decelerations, marked here by 0x08 at 20, and 0 selects
    // accelerandos.
    score->ApplyAccelerandoRange(90, 70, 1);
    EXPECT_EQ(Word(deceleration, 22), 90);
    EXPECT_EQ(Word(EndOf(deceleration), 16), 70);
    score->ApplyAccelerandoRange(50, 40, 0);
    EXPECT_EQ(Word(deceleration, 22), 90) << "an accelerando leaves decelerations alone";
    score->ApplyRitenutoRange(100, 60);
    EXPECT_EQ(Word(ritenuto, 22), 100);
    EXPECT_EQ(Word(EndOf(ritenuto), 16), 60);
    // With 0 as the second argument the top bit is set on the value: 0x80 + 30 = 0x9E. With 1 the
    // value is stored plain.
    score->ApplySlurLegato(30, 0);
    EXPECT_EQ(Byte(slur, 19), 0x9E);
    EXPECT_EQ(Byte(EndOf(slur), 19), 0x9E);
    score->ApplySlurLegato(30, 1);
    EXPECT_EQ(Byte(slur, 19), 30);
}

TEST_F(WholeScorePropertiesTest, AStartWithoutItsEndLeavesTheStaffsLaterSpansToChange) {
    const int lonely = Append(kTypeSlur, 50, 60);
    // No end record carries link 1, so this slur stays unchanged, but the search must go on to the
    // pair with link 2.
    fld::SetU16(Record(lonely), 16, 1);
    const int paired = Span(kTypeSlur, kTypeSluEnd, 2, 16);
    score->ApplySlurLegato(40, 1);
    EXPECT_EQ(Byte(lonely, 19), 0);
    EXPECT_EQ(Byte(paired, 19), 40);
    EXPECT_EQ(Byte(EndOf(paired), 19), 40);
}

TEST_F(WholeScorePropertiesTest, SingleRecordsTakeTheirSettingByKind) {
    const int trill = Append(kTypeTril, 10, 20);
    const int tempo = Append(kTypeTemp, 30, 40);
    fld::SetU8(Record(tempo), 16, 2);
    const int otherTempo = Append(kTypeTemp, 50, 60);
    fld::SetU8(Record(otherTempo), 16, 3);
    const int forte = Append(kTypeDyns, 70, 80);
    fld::SetU8(Record(forte), 16, 9);
    const int arpeggio = Append(kTypeArpg, 90, 95);

    score->ApplyTrillSetting(0x21);
    // Tempo and dynamic records are chosen by the byte at 16, so only the tempo of kind 2 changes.
    // The value needs 32 bits, as 96000 does not fit in a word.
    score->ApplyTempo(96000, 2);
    score->ApplyDynamicVolume(110, 9);
    score->ApplyArpeggioSetting(0x43);
    EXPECT_EQ(Byte(trill, 19), 0x21);
    EXPECT_EQ(fld::I32(Record(tempo), 18), 96000);
    EXPECT_EQ(fld::I32(Record(otherTempo), 18), 0);
    EXPECT_EQ(Byte(forte, 17), 110);
    EXPECT_EQ(Byte(arpeggio, 22), 0x43);
}

TEST_F(WholeScorePropertiesTest, ThePartMarkReachesPagesAndSystemsButNotStaves) {
    EXPECT_EQ(score->SetPartSelected(0, 1), 1);
    // The row is read again after each call, so it shows the current mark bytes. Masking limits
    // the check to the one bit.
    const CursorRow row(data, 0);
    EXPECT_EQ(row.LevelBytes(kLevelPart)[0] & kBlockSelected, kBlockSelected);
    EXPECT_EQ(row.LevelBytes(kLevelPage)[0] & kBlockSelected, kBlockSelected);
    EXPECT_EQ(row.LevelBytes(kLevelSystem)[0] & kBlockSelected, kBlockSelected);
    EXPECT_EQ(row.LevelBytes(kLevelStaff)[0] & kBlockSelected, 0);
    EXPECT_EQ(score->SetPartSelected(0, 0), 1);
    EXPECT_EQ(row.LevelBytes(kLevelSystem)[0] & kBlockSelected, 0);
    // Resetting the cursor leaves row 1 with no score part to mark.
    EmfResetCursor(data, 1);
    EXPECT_EQ(score->SetPartSelected(1, 1), 0) << "a row without a score part";
}

TEST_F(WholeScorePropertiesTest, TheMeasureNumberOffsetIsAddedAndTakenOff) {
    // The offset is added on the way out and taken off on the way back: 1 + 24 = 25 and 25 - 24 =
    // 1.
    fld::SetI16(data.Bytes(), data::kMeasureOffset, 24);
    EXPECT_EQ(score->AddOffset(1), 25);
    EXPECT_EQ(score->SubOffset(25), 1);
    // Without data there is no offset to read, so numbers pass through unchanged.
    const CEMFScore empty(header, {});
    EXPECT_EQ(empty.AddOffset(1), 1);
    EXPECT_EQ(empty.SubOffset(1), 1);
}

TEST_F(WholeScorePropertiesTest, TheIndentConvertsAtTheFramesResolution) {
    // The resolution has to be in place before the indent is set, since it turns inches into
    // device units: 0.5 * 300 = 150.
    fld::SetI16(score->GetFrameInfo(0), frame::kResolution, 300);
    score->SetSystemIndent(0.5);
    RECT system{};
    score->GetSystemRect(0, &system);
    EXPECT_EQ(system.left, kMarginLeft + 150);
    RECT staffRect{};
    score->GetStaffRect(0, &staffRect);
    // The staff moves with its system, so both left edges stay the same.
    EXPECT_EQ(staffRect.left, kMarginLeft + 150);
    EXPECT_DOUBLE_EQ(score->GetSystemIndent(0), 0.5);
    EXPECT_DOUBLE_EQ(score->GetFirstSystemIndent(0), 0.5);

    score->SetFirstSystemIndent(kDepthScore, 1.0);
    EXPECT_DOUBLE_EQ(score->GetFirstSystemIndent(0), 1.0);
    EXPECT_EQ(EmfCurStaff(data, 0), 0) << "row 0 goes back to its staff";
}

TEST(ConvertResolutionTest, LengthsConvertBetweenTheThreeUnits) {
    struct Case {
        double value;
        int from, to, dpi;
        double expected;
    };
    // Inches lie between the other two units: 600 dots at 300 per inch are 2 inches, or 0.0508
    // metres. The dpi matters only when device units are involved, and a dpi of 0 then gives 0
    // instead of a division by zero. An unknown unit such as 5 gives 0 as well, and equal units
    // return the value as it is.
    for (const Case c : {Case{300, kUnitDevice, kUnitInches, 300, 1.0}, Case{0.5, kUnitInches, kUnitDevice, 200, 100},
                         Case{2, kUnitInches, kUnitMetres, 0, 0.0508}, Case{1, kUnitMetres, kUnitInches, 0, 39.37007874},
                         Case{600, kUnitDevice, kUnitMetres, 300, 0.0508},
                         Case{0.0254, kUnitMetres, kUnitDevice, 300, 300.0 * 0.0254 * 39.37007874},
                         Case{7, kUnitInches, kUnitInches, 0, 7}, Case{7, kUnitInches, 5, 300, 0},
                         Case{300, kUnitDevice, kUnitInches, 0, 0}}) {
        EXPECT_NEAR(ConvertResolution(c.value, c.from, c.to, c.dpi), c.expected, 1e-9);
    }
}

// Stands in for the source of names and logs each request, so a test can check which numbers were
// passed on.
class ScriptedNames : public ProgramNameHooks {
public:
    std::string InstrumentName(int program, int system) override {
        asked.push_back({program, system});
        // Program 0 has a name too long to show in full, program 4 has none, and the others share
        // one.
        return program == 0 ? std::string(80, 'p') : program == 4 ? "" : "Flute";
    }
    std::string DrumSoundName(int key, int system) override {
        asked.push_back({key, system});
        return key == 36 ? "Bass Drum" : "";
    }
    std::vector<std::pair<int, int>> asked;
};

TEST(ProgramNamesTest, EmptyNamesShowTheNumberAndLongOnesAreCut) {
    std::string out;
    // Numbers are shown counting from 1, so program 4 reads as 5.
    EXPECT_EQ(GetProgramDisplayName(out, 4, 0), "- 5 -") << "nothing installed";
    ScriptedNames names;
    // The names object is declared first and so outlives the hook that points to it.
    const ScopedHook<ProgramNameHooks> installed(ProgramNameSlot(), &names);
    EXPECT_EQ(GetProgramDisplayName(out, 73, 2), "Flute");
    EXPECT_EQ(GetProgramDisplayName(out, 4, 2), "- 5 -");
    // The 80 letters are cut to 64.
    EXPECT_EQ(GetProgramDisplayName(out, 0, 2).size(), 64u);
    EXPECT_EQ(GetDrumDisplayName(out, 36, 3), "Bass Drum");
    EXPECT_EQ(GetDrumDisplayName(out, 37, 9), "- 38 -");
    // The call made before the hook was installed is not in the log. For drums, system 3 arrives
    // as 7, while 9 is passed on unchanged.
    EXPECT_EQ(names.asked, (std::vector<std::pair<int, int>>{{73, 2}, {4, 2}, {0, 2}, {36, 7}, {37, 9}}));
}

}  // namespace
}  // namespace lyr::test
