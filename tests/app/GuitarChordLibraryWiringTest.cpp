// The program's guitar-chord library behind the score tools' library calls
// and the guitar-chord handle's look-ups: a recognised chord gets its name
// from the library, spelled with the key before it, and a chord looked up by
// name takes the library's diagram.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "app/GuitarChordDialogCalls.h"
#include "app/GuitarChordLibraryCalls.h"
#include "app/ScoreToolDialogCalls.h"
#include "document/EMFDoc.h"
#include "document/ScoreToolDialogs.h"
#include "model/elements/GuitarChordDialogHooks.h"
#include "model/elements/GuitarChordElement.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "tests/app/ProgramScoreWindow.h"
#include "tests/document/ScoreSourceFakes.h"
#include "tests/support/ScopedDataHome.h"
#include <QSlider>

#include "tests/support/QtTestApp.h"
#include "tools/dialogs/GuitarChordDlg.h"
#include "tools/libraries/ChordOrder.h"
#include "tools/libraries/GuchLibrary.h"

namespace lyr::test {
namespace {

constexpr std::uint8_t kC = 1, kD = 2, kSharp = 0x40, kFlat = 0x80;
constexpr std::size_t kPayload = 16;

// A library entry of six strings and five fret rows: its name's root and
// kind, its position and the fret row of each string (-1 muted).
GuitarChordEntry Entry(std::uint8_t root, const char* kind, int position, std::array<int, 6> rows) {
    GuitarChordEntry entry{};
    entry[chord_entry::kRoot] = root;
    std::strncpy(reinterpret_cast<char*>(&entry[chord_entry::kTonality]), kind, 3);
    entry[chord_entry::kDiagramSize] = 0x65;
    entry[chord_entry::kPosition] = static_cast<std::uint8_t>(position);
    for (int string = 0; string < 6; ++string)
        SetStringItem(entry, string, static_cast<std::uint16_t>(rows[string] < 0 ? 0x20 : 0x10 | rows[string]));
    return entry;
}

// A chord diagram as recognition writes it: no name, six strings, four fret
// lines, a dot a stopped string.
void WriteRecognisedDiagram(std::span<std::uint8_t> record, std::array<int, 6> rows) {
    std::fill(record.begin() + kPayload, record.end(), 0);
    record[kPayload + chord_entry::kDiagramSize] = 0x64;
    for (int string = 0; string < 6; ++string) {
        const int item = rows[string] > 0 ? 0x10 | rows[string] : 0;
        record[kPayload + chord_entry::kStrings + 2 * static_cast<std::size_t>(string)] = static_cast<std::uint8_t>(item);
    }
}

// A "guch" record of its own, as a chord handle over a buffer reads it.
std::array<std::uint8_t, 72> ChordRecord(std::array<int, 6> rows) {
    std::array<std::uint8_t, 72> record{};
    CGuitarChordElement(record.data(), CGuitarChordElement::kDefaultFlags, 90).Clear();
    WriteRecognisedDiagram(record, rows);
    return record;
}

std::string NameOf(std::span<std::uint8_t> record) {
    CGuitarChordElement chord(record.data(), CGuitarChordElement::kShowName, 90);
    std::string name;
    chord.FormatName(name);
    return name;
}

const std::array<int, 6> kOpenC = {-1, 3, 2, 0, 1, 0};
const std::array<int, 6> kBarre = {-1, 1, 3, 3, 3, 1};

class GuitarChordLibraryWiringTest : public ProgramScoreWindow {
protected:
    void SetUp() override {
        ProgramScoreWindow::SetUp();
        // The user's library: C, then C# and Db on one barre shape.
        CGuchLibrary library;
        for (const GuitarChordEntry& entry :
             {Entry(kC, "", 1, kOpenC), Entry(kC | kSharp, "", 4, kBarre), Entry(kD | kFlat, "", 4, kBarre),
              Entry(kD, "m", 1, {-1, -1, 0, 2, 3, 1})}) {
            std::array<std::uint8_t, 72> record{};
            std::memcpy(record.data() + kPayload, entry.data(), entry.size());
            library.AddEntry(record);
        }
        ASSERT_TRUE(library.SaveToFile(GetGuchLibraryPath()));
    }

    ScopedDataHome dataHome;
};

TEST_F(GuitarChordLibraryWiringTest, RecognisedDiagramsAreNamedFromTheLibraryWithTheKeysSpelling) {
    EXPECT_TRUE(ScoreToolDialogsSlot().Installed() == &ProgramScoreToolDialogs());
    EXPECT_EQ(ScoreToolDialog().GuitarChordLibrary(), 4);
    struct Case {
        std::array<int, 6> rows;
        int keyFlags;
        const char* name;  // "": the record stays as it was
    };
    const Case cases[] = {
        {kOpenC, 0, "C"}, {kOpenC, 0x10, "C"}, {kBarre, 0, "C#"}, {kBarre, 0x01, "C#"}, {kBarre, 0x10, "Db"},
        {{0, 0, 0, 0, 0, 0}, 0, ""},  // no such diagram: left as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " key " << c.keyFlags);
        std::array<std::uint8_t, 72> record = ChordRecord(c.rows);
        const std::array<std::uint8_t, 72> before = record;
        ScoreToolDialog().ResolveGuitarChord(record, c.keyFlags);
        if (*c.name) {
            EXPECT_EQ(NameOf(record), c.name);
        } else {
            EXPECT_EQ(record, before);
        }
    }
}

TEST_F(GuitarChordLibraryWiringTest, TheTidyUpNamesTheScoresChordsInItsKey) {
    CEMFDoc& doc = *view->ScoreDocument();
    SetCurrentScore(doc.GetHeader());
    const ScoreData data = doc.GetScore()->GetData();
    const std::span<std::uint8_t> key = PutRecord(data, kTypeKysg);
    ASSERT_FALSE(key.empty());
    key[20] = 0x10;  // flats
    const std::span<std::uint8_t> barre = PutRecord(data, kTypeGuch);
    ASSERT_FALSE(barre.empty());
    WriteRecognisedDiagram(barre, kBarre);
    const std::span<std::uint8_t> c = PutRecord(data, kTypeGuch);
    ASSERT_FALSE(c.empty());
    WriteRecognisedDiagram(c, kOpenC);
    // The records move as others are put in: read them where they end up.
    EXPECT_TRUE(doc.ResolveGuitarChords());
    std::vector<std::string> names;
    EmfResetCursor(data, 0);
    ASSERT_TRUE(EmfSeekPart(data, 0, 0) && EmfSeekPage(data, 0, 0) && EmfSeekSystem(data, 0, 0) &&
                EmfSeekStaff(data, 0, 0));
    for (std::uint8_t* r = EmfFirstRecord(data, 0); r; r = EmfNextRecord(data, 0)) {
        if (EmfRecordType(r) == kTypeGuch) names.push_back(NameOf(std::span(r, 72)));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Db", "C"}));
}

TEST_F(GuitarChordLibraryWiringTest, LookingAChordUpByNameTakesTheLibrarysDiagramAndAnExactOneItsIndex) {
    EXPECT_TRUE(GuitarChordDialogSlot().Installed() == &ProgramGuitarChordDialogHooks());
    // D minor by name with another diagram: the library's entry comes in whole.
    std::array<std::uint8_t, 72> record = ChordRecord(kOpenC);
    record[kPayload + chord_entry::kRoot] = kD;
    record[kPayload + chord_entry::kTonality] = 'm';
    CGuitarChordElement byName(record.data(), CGuitarChordElement::kDefaultFlags, 90);
    EXPECT_EQ(byName.LookupInLibrary(0), 3);
    const GuitarChordEntry dMinor = Entry(kD, "m", 1, {-1, -1, 0, 2, 3, 1});
    EXPECT_EQ(0, std::memcmp(record.data() + kPayload, dMinor.data(), dMinor.size()));

    // C# exactly as the library has it: its index, the record as it was.
    const GuitarChordEntry cSharp = Entry(kC | kSharp, "", 4, kBarre);
    std::memcpy(record.data() + kPayload, cSharp.data(), cSharp.size());
    const std::array<std::uint8_t, 72> before = record;
    CGuitarChordElement exact(record.data(), CGuitarChordElement::kDefaultFlags, 90);
    EXPECT_EQ(exact.LookupInLibrary(0), 1);
    EXPECT_EQ(record, before);

    // A name the library lacks: the Guitar Chord dialog opens in its library
    // mode (to Change, which has no entry to change); Cancel finds nothing.
    record[kPayload + chord_entry::kRoot] = 5;  // G
    int openMode = 0;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto* dialog = dynamic_cast<CGuitarChordDlg*>(&modal);
        ASSERT_NE(dialog, nullptr);
        openMode = dialog->OpenMode();
        EXPECT_EQ(dialog->Current(), -1);
        dialog->reject();
    });
    EXPECT_EQ(exact.LookupInLibrary(1), -1);
    EXPECT_EQ(openMode, CGuitarChordDlg::kOpenToChange);
}

// A chord of the score edited in the dialog: OK writes the chosen chord into
// the record and keeps the record's own box and anchor word.
TEST_F(GuitarChordLibraryWiringTest, TheDialogsChordGoesIntoTheRecordKeepingItsBoxAndAnchor) {
    const RECT staff = OnStaff(0);
    CGuitarChordElement inserted(&Score(), 0, -1);
    bool sawDialog = false;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto* dialog = dynamic_cast<CGuitarChordDlg*>(&modal);
        ASSERT_NE(dialog, nullptr);
        sawDialog = true;
        EXPECT_EQ(dialog->OpenMode(), -1);
        dialog->Slider()->setValue(3);  // D minor
        dialog->accept();
    });
    const int offset = inserted.InsertViaDialog(RECT{staff.left + 100, staff.top - 80, staff.left + 170, staff.top - 10});
    ASSERT_GE(offset, 0);
    EXPECT_TRUE(sawDialog);
    std::string name;
    inserted.FormatName(name);
    EXPECT_EQ(name, "Dmin");

    std::uint8_t* record = inserted.GetGuitarChord();
    ASSERT_NE(record, nullptr);
    record[6] = 0x34;
    record[7] = 0x12;
    std::array<std::uint8_t, 16> head{};
    std::memcpy(head.data(), record, head.size());
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto* dialog = dynamic_cast<CGuitarChordDlg*>(&modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Current(), 3) << "opens on its own entry";
        dialog->Slider()->setValue(1);  // C#
        dialog->accept();
    });
    EXPECT_TRUE(RunGuitarChordToolDialog(inserted));
    record = inserted.GetGuitarChord();
    EXPECT_EQ(0, std::memcmp(record, head.data(), head.size())) << "box and word 6 kept";
    const GuitarChordEntry cSharp = Entry(kC | kSharp, "", 4, kBarre);
    EXPECT_EQ(0, std::memcmp(record + kPayload, cSharp.data(), cSharp.size()));
}

TEST_F(GuitarChordLibraryWiringTest, WithoutAFileTheBuiltInChordsAnswer) {
    std::filesystem::remove(GetGuchLibraryPath());
    const int builtIn = ScoreToolDialog().GuitarChordLibrary();
    EXPECT_GT(builtIn, 200);
    EXPECT_EQ(GuitarChordDialog().LibrarySize(), builtIn);
    std::array<std::uint8_t, 72> record = ChordRecord({3, 2, 0, 0, 0, 3});
    ScoreToolDialog().ResolveGuitarChord(record, 0);
    EXPECT_EQ(NameOf(record), "G");
}

}  // namespace
}  // namespace lyr::test
