// The import of a NIFF file's structure into a fresh store-built score: the
// limits checked before anything is made, resolutions, instruments, titles,
// text styles, staff types, part numbers, groups, pages that grow, and the
// Overlap Notes option put back.
#include <gtest/gtest.h>

#include <string>

#include "model/score/DocumentOptions.h"
#include "model/score/DocumentSettings.h"
#include "model/score/EMFScore.h"
#include "model/score/FrameWords.h"
#include "model/score/InstrumentTable.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "model/score/VoiceTable.h"
#include "store/blocks/BlockFields.h"
#include "niff/import/NiffImporter.h"
#include "tests/niff/NiffTestFiles.h"
#include "tests/niff/import/ImportFixture.h"

namespace lyr {
namespace {

using nifftest::File;

// Each case takes a sound file and breaks one limit, so a refusal can come from that limit alone.
// The three cases share one score with no Reset between them, which works because a refused import
// leaves no part and no instrument behind for the next case to trip over.
TEST_F(NiffImportFixture, AFileOutOfRangeIsRefusedBeforeAnythingIsMade) {
    const struct {
        const char* name;
        File file;
    } cases[] = {
        {"65 pages",
         [] {
             File file = nifftest::OnePageFile(1, 1);
             file.pages.assign(65, nifftest::RegularPage(1, 1));
             return file;
         }()},
        {"a staff of four lines",
         [] {
             File file = nifftest::OnePageFile(2, 2);
             // The short staff stands in the second system, so a check that looked at the first
             // system alone would let this file through.
             file.pages[0].systems[1].staves[0].lines = 4;
             return file;
         }()},
        {"37 staves",
         [] {
             File file = nifftest::OnePageFile(1, 1);
             file.pages[0].systems[0].staves.assign(37, file.pages[0].systems[0].staves[0]);
             return file;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The score may hold instruments before any import, so the count is compared with its own
        // earlier value and not with zero.
        const int instruments = CInstrumentTable(score->GetInstrumentTable()).Count();
        EXPECT_FALSE(Import(c.file));
        ASSERT_EQ(messages.Messages().size(), 1U);
        EXPECT_EQ(messages.Messages()[0].text, "Not supported number of pages/systems/staves/staff lines.");
        EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Information);
        EXPECT_EQ(score->GetPartCount(kEditRow), 0);
        EXPECT_EQ(CInstrumentTable(score->GetInstrumentTable()).Count(), instruments);
        // The size check above expects exactly one message, so the last case's message has to go
        // before the next import.
        messages.Clear();
    }
}

// A row gives the file's two unit values, the resolution the frame must end with, and the factor
// for its lengths as a fraction. Despite the test's name, 360 is kept: that row expects 360 and a
// factor of 1/1, while 600 comes down to 300 and halves its lengths.
TEST_F(NiffImportFixture, PagesAtOtherResolutionsAreScaledTo300) {
    const struct {
        int standardUnits, absoluteUnits;
        int resolution;
        int numerator, denominator;
    } cases[] = {{1, 300, 300, 1, 1}, {1, 360, 360, 1, 1}, {1, 600, 300, 1, 2}, {3, 1, 300, 300, 72}, {2, 118, 300, 300, 299}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.standardUnits) + "/" + std::to_string(c.absoluteUnits));
        File file = nifftest::OnePageFile(2, 1);
        file.standardUnits = c.standardUnits;
        file.absoluteUnits = c.absoluteUnits;
        ASSERT_TRUE(Import(file));
        // Integer scaling that rounds to the nearest unit, by adding half the denominator before
        // dividing. With 300/299, a width of 2480 gives (744000 + 149) / 299 = 2488; with 1/1 the
        // half is 0 and the value stays as it is. It suits the positive lengths used here.
        auto scaled = [&](int value) { return (value * c.numerator + c.denominator / 2) / c.denominator; };
        ASSERT_TRUE(SeekLast());
        const auto frame = score->GetFrameInfo(kEditRow);
        EXPECT_EQ(FrameWord(frame, layout::frame::kResolution), c.resolution);
        EXPECT_EQ(FrameWord(frame, layout::frame::kWidth), scaled(2480));
        // A lower bound, unlike the exact width: an import may make a page taller to hold its
        // staves, as StavesStackedBelowThePageMakeItGrow shows.
        EXPECT_GE(FrameWord(frame, layout::frame::kHeight), scaled(3508));
        EXPECT_EQ(FrameWord(frame, layout::frame::kMarginTop), scaled(200));
        EXPECT_EQ(FrameWord(frame, layout::frame::kMarginLeft), scaled(150));
        ASSERT_TRUE(score->SeekSystem(kEditRow, 1));
        ASSERT_TRUE(score->SeekStaff(kEditRow, 0));
        RECT staff{};
        score->GetStaffRect(kEditRow, &staff);
        EXPECT_EQ(staff.top, scaled(700));
        EXPECT_EQ(staff.left, scaled(150));
        Reset();
    }
}

TEST_F(NiffImportFixture, PartsBecomeInstrumentsAndInfoTextsTitles) {
    File file = nifftest::OnePageFile(1, 2);
    // A part is given as its ID, name, abbreviation and transposition. The first one's texts are
    // too long on purpose: the 30 characters of the name come back as 25, and the 12 of the
    // abbreviation as 11.
    file.parts = {{0, "A part name of thirty letters.", "Abbreviation", -3}, {1, "Violin", "Vln.", 2}};
    file.title = "Air";
    // The artist becomes the score's subtitle, which keeps 47 of these 60 characters.
    file.artist = std::string(60, 'c');
    const int before = CInstrumentTable(score->GetInstrumentTable()).Count();
    ASSERT_TRUE(Import(file));
    const CInstrumentTable instruments(score->GetInstrumentTable());
    ASSERT_EQ(instruments.Count(), before + 2);
    EXPECT_EQ(instruments.Name(before), "A part name of thirty let");
    EXPECT_EQ(instruments.Abbreviation(before), "Abbreviatio");
    EXPECT_EQ(instruments.Transposition(before), -3);
    EXPECT_EQ(instruments.Name(before + 1), "Violin");
    EXPECT_EQ(instruments.Transposition(before + 1), 2);
    EXPECT_EQ(score->GetTitle(), "Air");
    EXPECT_EQ(score->GetSubtitle(), std::string(47, 'c'));
    ASSERT_TRUE(SeekLast());
    const auto part = score->GetRowPartBlock(kEditRow);
    EXPECT_EQ(part[layout::part::kFlags], 1);
    EXPECT_EQ(part[layout::part::kShowFlags], 3);
    EXPECT_EQ(part[layout::part::kTemplateByte] & 0x10, 0);
    // The staves' parts name the instruments their part IDs stand for.
    const CVoiceTable parts(score->GetRowVoiceTable(kEditRow));
    EXPECT_EQ(parts.Staves().Count(), 2);
    EXPECT_EQ(parts.Staves().Instrument(1, 0), before + 1);
    // The part's name record starts with a 16-bit instrument index. It must agree with the staff
    // table's index checked just above, as the same link is kept in both places.
    EXPECT_EQ(fld::I16(parts.NameRecord(1), 0), before + 1);
}

TEST_F(NiffImportFixture, EqualFontsShareATextStyle) {
    File file = nifftest::OnePageFile(1, 1);
    // Four fonts make three styles. The second repeats the first and shares its style; "times"
    // gets its own because face names are compared with case; the last ends at the same height as
    // the first but is italic, so it stays apart too.
    file.fonts = {{"Times", 240, 1}, {"Times", 240, 1}, {"times", 240, 1}, {"Times", 250, 2}};
    const int before = score->TextStyles().GetSize();
    ASSERT_TRUE(Import(file));
    const CTextStyleLib& styles = score->TextStyles();
    ASSERT_EQ(styles.GetSize(), before + 3);
    const TextStyle& times = styles.GetAt(before);
    EXPECT_EQ(times.FaceName(), "Times");
    EXPECT_EQ(times.Name(), "Times");
    // The file's 240 x -0.05 gives -12.
    EXPECT_EQ(times.Height(), -12);
    EXPECT_EQ(times.Weight(), 700);
    EXPECT_EQ(styles.GetAt(before + 1).FaceName(), "times");
    EXPECT_EQ(styles.GetAt(before + 2).Height(), -12);  // 250 x -0.05 toward zero
    EXPECT_TRUE(styles.GetAt(before + 2).Italic());
    // The map has one entry for each font of the file, duplicates included, so a font's index in
    // the file leads straight to its style's index in the score.
    EXPECT_EQ(importer->FontMap(), (std::vector<int>{before, before, before + 1, before + 2}));
}

// Staff types are matched with a tolerance. The first staff adds a type of size 100; the second,
// 102 high, is near enough to share it; the third, 106 high, is not and adds a type of its own.
TEST_F(NiffImportFixture, AStaffNearAStaffTypeUsesItAndAnotherAddsOne) {
    // This table object is made before the import and read after it, so it has to show the score's
    // live table and not a copy.
    CStaffTypeTable types(score->GetStaffTypeTable());
    const int before = types.Count();
    File file = nifftest::OnePageFile(1, 3);
    // The reader's rectangles are inclusive: a height tag of 101 is a staff 100 high.
    file.pages[0].systems[0].staves[0].height = 101;
    file.pages[0].systems[0].staves[1].height = 103;  // 2 % taller
    file.pages[0].systems[0].staves[2].height = 107;  // 6 % taller
    ASSERT_TRUE(Import(file));
    ASSERT_EQ(types.Count(), before + 2);
    EXPECT_EQ(types.Size(before), 100);
    EXPECT_EQ(types.Lines(before), 5);
    EXPECT_EQ(types.Size(before + 1), 106);
    ASSERT_TRUE(SeekLast());
    ASSERT_TRUE(score->SeekSystem(kEditRow, 0));
    const CStaffTable system(score->GetVoiceTable(kEditRow));
    EXPECT_EQ(system.StaffType(0), before);
    EXPECT_EQ(system.StaffType(1), before);
    EXPECT_EQ(system.StaffType(2), before + 1);
}

// With the table at its maximum no type can be added. The import still succeeds, and the staff
// falls back to type 0, an index the table is sure to have.
TEST_F(NiffImportFixture, AFullStaffTypeTableNeverGivesATypePastIt) {
    CStaffTypeTable types(score->GetStaffTypeTable());
    for (int i = 0; i < CStaffTypeTable::kMaxTypes; ++i) types.SetEntry(i, 4, 50 + i, 0);
    types.SetCount(CStaffTypeTable::kMaxTypes);
    ASSERT_TRUE(Import(nifftest::OnePageFile(1, 1)));
    ASSERT_TRUE(SeekLast());
    ASSERT_TRUE(score->SeekSystem(kEditRow, 0));
    EXPECT_EQ(CStaffTable(score->GetVoiceTable(kEditRow)).StaffType(0), 0);
}

// A usable staff ID becomes the part number as it stands; otherwise the staff's position in the
// system is used. The fallback does not look for a free number: staff 0 has ID 2 and staff 2 falls
// back to position 2, so both end with 2.
TEST_F(NiffImportFixture, AStaffIdOutsideThePartsGivesThePosition) {
    File file = nifftest::OnePageFile(1, 3);
    auto& staves = file.pages[0].systems[0].staves;
    staves[0].id = 2;
    staves[1].id = -1;     // none
    staves[2].id = 40;     // not a part number
    staves[2].partId = 7;  // no part chunk has it: the low byte stands
    ASSERT_TRUE(Import(file));
    ASSERT_TRUE(SeekLast());
    ASSERT_TRUE(score->SeekSystem(kEditRow, 0));
    const CStaffTable system(score->GetVoiceTable(kEditRow));
    EXPECT_EQ(system.PartNumber(0), 2);
    EXPECT_EQ(system.PartNumber(1), 1);
    EXPECT_EQ(system.PartNumber(2), 2);
    EXPECT_EQ(system.Instrument(2, 3), 7);
}

TEST_F(NiffImportFixture, GroupingsAndBarlinesMarkTheirParts) {
    File file = nifftest::OnePageFile(2, 3);
    file.pages[0].systems[0].groups = {{3, 0, 2}, {2, 1, 2}, {3, 0, 9}};  // the last names a staff the system lacks
    file.pages[0].systems[0].staves[1].barlines = {{1, 2, 2}};             // over staves 1 and 2, not 3
    ASSERT_TRUE(Import(file));
    ASSERT_TRUE(SeekLast());
    const CStaffTable parts = CVoiceTable(score->GetRowVoiceTable(kEditRow)).Staves();
    // The mask keeps three bits in each of three digits: 1 for a member, 3 for the first staff, 5
    // for the last. Read down the staves, the middle digit is 3, 1, 5 for the group over staves 0
    // to 2, the high digit 0, 3, 5 for the group over 1 and 2, and the low digit 0, 3, 5 for the
    // barline over 1 and 2. The group reaching to staff 9 changes nothing.
    EXPECT_EQ(parts.GroupFlags(0) & 0x777, 0x030);
    EXPECT_EQ(parts.GroupFlags(1) & 0x777, 0x313);
    EXPECT_EQ(parts.GroupFlags(2) & 0x777, 0x555);
    // Every system carries them.
    for (int system = 0; system < 2; ++system) {
        ASSERT_TRUE(score->SeekSystem(kEditRow, system));
        const CStaffTable table(score->GetVoiceTable(kEditRow));
        // The file marks its first system alone, so the second system's flags can have come only
        // from the part.
        for (int staff = 0; staff < 3; ++staff) EXPECT_EQ(table.GroupFlags(staff) & 0x777, parts.GroupFlags(staff) & 0x777);
    }
}

TEST_F(NiffImportFixture, ABarlineToTheNextStaffStopsAtTheSystemsLastStaff) {
    File file = nifftest::OnePageFile(1, 2);
    file.pages[0].systems[0].staves[0].barlines = {{1, 2, 2}};  // two staves and on to the next: there is none
    ASSERT_TRUE(Import(file));
    ASSERT_TRUE(SeekLast());
    const CStaffTable parts = CVoiceTable(score->GetRowVoiceTable(kEditRow)).Staves();
    EXPECT_EQ(parts.Count(), 2);
    // In the barline digit, 3 opens the span on staff 0 and 5 closes it on staff 1, the last one
    // there is.
    EXPECT_EQ(parts.GroupFlags(0) & 0x777, 0x003);
    EXPECT_EQ(parts.GroupFlags(1) & 0x777, 0x005);
}

// A staff takes its type's height and not its own, so the imported staves can need more room than
// the file's page gives. The order of the staves counts: the tallest comes first and makes the
// type, and the later two are near enough to be raised from 100 to 105.
TEST_F(NiffImportFixture, StavesStackedBelowThePageMakeItGrow) {
    File file = nifftest::OnePageFile(1, 3);
    auto& page = file.pages[0];
    page.width = 3000;  // not square: the reader does not turn it
    page.height = 1100;
    // The first staff makes a type 105 high, which the two 100 high then take: 10 more than the page has.
    page.systems[0].staves[0].height = 106;
    ASSERT_TRUE(Import(file));
    ASSERT_TRUE(SeekLast());
    EXPECT_EQ(FrameWord(score->GetFrameInfo(kEditRow), layout::frame::kHeight), 1109);
}

TEST_F(NiffImportFixture, OverlapNotesIsPutBackWhateverHappens) {
    // Both starting values are tried, since an import that simply left the option off, or on,
    // would pass with one of them.
    for (const bool on : {false, true}) {
        const std::uint16_t word = DocumentSettings().Word(docoption::kPlaybackWord);
        DocumentSettings().SetWord(docoption::kPlaybackWord,
                                   static_cast<std::uint16_t>(on ? word | docoption::kOverlapNotes : word & ~docoption::kOverlapNotes));
        const std::uint16_t expected = DocumentSettings().Word(docoption::kPlaybackWord);
        File bad = nifftest::OnePageFile(1, 1);
        bad.pages[0].systems[0].staves[0].lines = 6;
        // The refused import and the successful one below leave the importer by different paths,
        // and both must restore the option.
        EXPECT_FALSE(Import(bad));
        EXPECT_EQ(DocumentSettings().Word(docoption::kPlaybackWord), expected);
        Reset();
        EXPECT_TRUE(Import(nifftest::OnePageFile(1, 1)));
        EXPECT_EQ(DocumentSettings().Word(docoption::kPlaybackWord), expected);
        Reset();
        // The settings do not belong to this test's score, so the word found at the start is put
        // back. The checks in this loop are EXPECT and not ASSERT, so a failed one still lets
        // control reach this line.
        DocumentSettings().SetWord(docoption::kPlaybackWord, word);
    }
}

TEST_F(NiffImportFixture, StavesWithoutSizesAreImportedWhereTheLayoutPassPutThem) {
    File file = nifftest::OnePageFile(2, 2);
    for (auto& system : file.pages[0].systems) {
        for (auto& staff : system.staves) {
            staff.sized = false;
            // The measure widths add up to 500 + 700 + 400 = 1600, the staff width expected at the
            // end. With no size in the file, the measures are what the width comes from.
            staff.measures = {{500, 100}, {700, 100, 1}, {400, 100}};
        }
    }
    ASSERT_TRUE(Import(file));
    // The expected place is asked of the importer's own reader, so the test checks that score and
    // reader agree without fixing the layout's numbers.
    const NiffRect laidOut = importer->Reader().GetStaffRect(0, 1, 1);
    ASSERT_TRUE(SeekLast());
    ASSERT_TRUE(score->SeekSystem(kEditRow, 1));
    ASSERT_TRUE(score->SeekStaff(kEditRow, 1));
    RECT staff{};
    score->GetStaffRect(kEditRow, &staff);
    EXPECT_EQ(staff.top, laidOut.top);
    EXPECT_EQ(staff.left, laidOut.left);
    EXPECT_EQ(staff.right - staff.left, 1600);
}

TEST_F(NiffImportFixture, ADamagedFileAddsNothing) {
    NiffBytes bytes = nifftest::Write(nifftest::OnePageFile(1, 2));
    // Dropping the last three bytes leaves a file that breaks off before its end.
    bytes.resize(bytes.size() - 3);
    const int instruments = CInstrumentTable(score->GetInstrumentTable()).Count();
    // The importer is made here by hand because the bytes have to be damaged after writing, while
    // the fixture's Import takes an undamaged File.
    importer = std::make_unique<CNiffImporter>(*score);
    EXPECT_FALSE(importer->ImportBytes(bytes, "x.nif"));
    EXPECT_EQ(messages.Messages().size(), 1U);
    EXPECT_EQ(score->GetPartCount(kEditRow), 0);
    EXPECT_EQ(CInstrumentTable(score->GetInstrumentTable()).Count(), instruments);
}

}  // namespace
}  // namespace lyr
