#include "model/elements/GuitarChordElement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/elements/GuitarChordDialogHooks.h"
#include "tests/model/support/HandleFixture.h"
#include "tests/model/support/RecordingElementLayout.h"

namespace lyr {
namespace {

using namespace layout;

constexpr int kRootC = 1, kRootD = 2, kRootE = 3;
// The accidental is or-ed onto the letter in the same byte: E flat is 3 | 0x80 = 0x83, C sharp is
// 1 | 0x40 = 0x41.
constexpr int kSharp = 0x40, kFlat = 0x80;

// A chord record of our own with the default diagram.
class GuitarChordRecord {
public:
    GuitarChordRecord() { chord.ResetToEmpty(); }
    // Must stay declared before chord: members are initialised in declaration order, and the
    // element is handed a pointer to these bytes.
    std::array<std::uint8_t, 72> bytes{};
    CGuitarChordElement chord{bytes.data(), CGuitarChordElement::kDefaultFlags, 90};
};

// A library entry of the given root and frets (strings 0..5), first fret `first`.
GuitarChordEntry Entry(int root, std::vector<int> frets, int first = 1) {
    GuitarChordRecord record;
    record.chord.SetName(root, 0, nullptr, nullptr, nullptr);
    for (std::size_t i = 0; i < frets.size(); ++i) record.chord.SetStringMarker(static_cast<int>(i), frets[i], 0);
    // The first fret is written straight into byte 39 of the buffer; it ends up at entry index 23.
    record.bytes[39] = static_cast<std::uint8_t>(first);
    GuitarChordEntry entry{};
    // Skips the 16 bytes in front of the root, so box and header play no part in library matching.
    std::memcpy(entry.data(), record.bytes.data() + 16, entry.size());
    return entry;
}

TEST(GuitarChordNames, KindTextsAndNames) {
    // The second argument picks the direction: 16 turns the long text into the short one, 0 the
    // short into the long. A text without a counterpart comes back as it was.
    EXPECT_EQ(MapChordSuffixText("maj", 16), "M");
    EXPECT_EQ(MapChordSuffixText("M", 0), "maj");
    EXPECT_EQ(MapChordSuffixText("mi", 16), "m");
    EXPECT_EQ(MapChordSuffixText("m", 0), "min");
    EXPECT_EQ(MapChordSuffixText("Maj", 16), "Maj") << "case counts";
    EXPECT_EQ(MapChordSuffixText("dim", 0), "dim");
    EXPECT_EQ(MapChordSuffixText("", 16), "");

    GuitarChordRecord record;
    CGuitarChordElement& chord = record.chord;
    EXPECT_TRUE(chord.SetName(kRootE | kFlat, kRootC | kSharp, "maj", "7", "add9"));
    EXPECT_EQ(GetText(record.bytes, rec::guch::kKindText), "M") << "stored short";
    // A bass of -1 and a null text leave those parts alone, and "M" is what is stored already, so
    // no change is reported. The name formatted next still has its 7 and its C# bass.
    EXPECT_FALSE(chord.SetName(kRootE | kFlat, -1, "M", nullptr, "add9")) << "nothing new";
    std::string name;
    const int length = chord.FormatName(name);
    EXPECT_EQ(length, static_cast<int>(name.size()));
    EXPECT_EQ(name, "Ebmaj7add9/C#") << "shown long with flag 16 clear";
    chord.SetDisplayFlags(CGuitarChordElement::kShortKinds, CGuitarChordElement::kShortKinds);
    chord.FormatName(name);
    EXPECT_EQ(name, "EbM7add9/C#");

    // Unlike -1 and null, zero and empty strings do overwrite: the bass with its slash and both
    // suffix texts disappear from the name.
    chord.SetName(0, 0, "m", "", "");
    chord.FormatName(name);
    EXPECT_EQ(name, " m") << "root 0 is a space";
    EXPECT_TRUE(chord.SetName(-1, -1, nullptr, "abcdefgh", nullptr));
    EXPECT_EQ(GetText(record.bytes, rec::guch::kSuffix), "abcde") << "five characters fit";

    // SetScale answers the scale that was set before, here the 90 given to the constructor. New
    // values are held within 1 to 100, so 0 becomes 1 and 250 becomes 100.
    EXPECT_EQ(chord.SetScale(0), 90);
    EXPECT_EQ(chord.Scale(), 1);
    chord.SetScale(250);
    EXPECT_EQ(chord.Scale(), 100);
}

TEST(GuitarChordDiagrams, EditsAreClampedIntoTheDiagram) {
    GuitarChordRecord record;
    CGuitarChordElement& chord = record.chord;
    EXPECT_EQ(chord.StringCount(), 6);
    EXPECT_EQ(chord.FretLines(), 5);
    // String 9 is clamped to 5, the last of six, and marker 9 to 4, one less than the five fret
    // lines.
    chord.SetStringMarker(9, 9, CGuitarChordElement::kDotMarker);
    EXPECT_EQ(chord.StringWord(5), 4 | CGuitarChordElement::kDotMarker);
    chord.SetBarreFret(9, 2);
    // A barre cannot start on the last string, so 9 becomes 4 here and not 5. The fret sits from
    // bit 8 up and the end string from bit 12 up: fret 2 gives 0x280, and end string 5 makes it
    // 0x5280.
    EXPECT_EQ(chord.StringWord(4), 0x80 | 2 << 8);
    chord.SetBarre(4, 9);
    EXPECT_EQ(chord.StringWord(4), 0x80 | 2 << 8 | 5 << 12);
    chord.SetBarre(4, 2);
    EXPECT_EQ(chord.StringWord(4) >> 12, 0) << "an end left of the start clears it";
    // Only the marker part of the word is replaced, so 0x280 becomes 0x283.
    chord.SetStringMarker(4, 3, 0);
    EXPECT_EQ(chord.StringWord(4), 3 | 0x80 | 2 << 8) << "the barre stays";
    // The barre on string 4 has a fret but no end string, so it is dropped and 0x283 shrinks to
    // the bare marker 3.
    chord.DropOpenBarres();
    EXPECT_EQ(chord.StringWord(4), 3);
    chord.ClearString(6);
    EXPECT_EQ(chord.StringWord(4), 0) << "beyond the strings: the last but one";
}

TEST(GuitarChordLibrary, ShapesMatchUpTheNeck) {
    GuitarChordRecord record;
    for (int s = 0; s < 6; ++s) record.chord.SetStringMarker(s, std::vector<int>{0, 4, 4, 3, 0, 0}[s], 0);
    // Entry frets count from the entry's first fret: 2 with first fret 3 is 2 + 3 - 1 = 4, and 1
    // becomes 3. Open strings stay 0 and are not shifted.
    EXPECT_TRUE(record.chord.MatchesShape(Entry(kRootE, {0, 2, 2, 1, 0, 0}, 3)));
    EXPECT_FALSE(record.chord.MatchesShape(Entry(kRootE, {0, 2, 2, 1, 0, 0}, 1))) << "the entry lies lower";
    // One string differs: 3 + 3 - 1 = 5, where the shape has 4.
    EXPECT_FALSE(record.chord.MatchesShape(Entry(kRootE, {0, 2, 3, 1, 0, 0}, 3)));
    GuitarChordEntry fourStrings = Entry(kRootE, {0, 2, 2, 1, 0, 0}, 3);
    // Index 22 is record byte 38, the diagram size. The frets are those that matched above, so the
    // size alone causes the refusal.
    fourStrings[22] = 0x45;
    EXPECT_FALSE(record.chord.MatchesShape(fourStrings));

    // The first two entries have the same frets and differ only in spelling, so which root is
    // taken shows how the sharp and flat preferences work.
    const std::vector<GuitarChordEntry> library = {
        Entry(kRootC | kSharp, {0, 1, 1, 0}), Entry(kRootD | kFlat, {0, 1, 1, 0}), Entry(kRootD, {0, 2, 3, 0})};
    struct Case {
        bool sharp, flat;
        // A yes or no answer, not an index: it is 1 for entry 0 as well as for entry 1.
        int found, root;
    } const cases[] = {
        {false, false, 1, kRootC | kSharp},
        {false, true, 1, kRootD | kFlat},
        {true, false, 1, kRootC | kSharp},
    };
    for (const Case& c : cases) {
        GuitarChordRecord shape;
        for (int s = 0; s < 4; ++s) shape.chord.SetStringMarker(s, std::vector<int>{0, 1, 1, 0}[s], 0);
        EXPECT_EQ(shape.chord.FindInLibrary(library, c.sharp, c.flat), c.found);
        EXPECT_EQ(shape.bytes[16], c.root) << "sharp " << c.sharp << " flat " << c.flat;
        EXPECT_EQ(shape.bytes[38], rec::guch::kDefaultDiagramSize) << "the size byte stays";
    }
    GuitarChordRecord none;
    none.chord.SetStringMarker(1, 4, 0);
    EXPECT_EQ(none.chord.FindInLibrary(library, false, false), 0);
    // Sharps preferred, only a flat one matches: taken, but the search goes on to the end.
    GuitarChordRecord flatOnly;
    for (int s = 0; s < 4; ++s) flatOnly.chord.SetStringMarker(s, std::vector<int>{0, 1, 1, 0}[s], 0);
    EXPECT_EQ(flatOnly.chord.FindInLibrary(std::vector<GuitarChordEntry>{library[1]}, true, false), 0);
    // The root was written although the call answered 0, so a result of 0 does not mean that the
    // record is unchanged.
    EXPECT_EQ(flatOnly.bytes[16], kRootD | kFlat);
}

// The dialog and library of the score tools, recorded.
class RecordingGuitarChordDialog : public GuitarChordDialogHooks {
public:
    bool RunDialog(GuitarChordEdit& edit, bool lookup) override {
        runs.push_back(lookup);
        // Copied before the edits below, so that tests see what the caller passed in and not what
        // the dialog made of it.
        seen = edit;
        if (!accept) return false;
        edit.record[16] = kRootD;
        edit.record[8] = 0x77;  // the dialog's box is not taken
        edit.flags = 1;
        edit.chosen = lookup ? 5 : -1;
        return true;
    }
    int LibrarySize() override { return 10; }
    int FindExact(std::span<const std::uint8_t>) override { return exact; }
    int FindSameChord(std::span<const std::uint8_t>, int) override { return same; }
    bool GetEntry(int index, std::span<std::uint8_t> record) override {
        // Uses the index as the root, so the root stored in the score afterwards tells which entry
        // was loaded.
        record[16] = static_cast<std::uint8_t>(index);
        return true;
    }
    bool accept = true;
    int exact = -1;
    int same = -1;
    std::vector<bool> runs;
    GuitarChordEdit seen;
};

class GuitarChordTest : public test::OneStaffFixture {
protected:
    RecordingGuitarChordDialog dialog;
    // Declared after dialog and therefore destroyed before it, while the object the slot was
    // pointed at still exists.
    ScopedHook<GuitarChordDialogHooks> installed{GuitarChordDialogSlot(), &dialog};
};

TEST_F(GuitarChordTest, TheDialogEditsInsertsAndLooksUp) {
    const int top = StaffRect().top;
    CGuitarChordElement chord(score.get(), 0, -1);
    // The rectangle is given in page coordinates; the stored box is relative to the staff, hence
    // left 100 without kLeft.
    const int offset = chord.InsertViaDialog(RECT{kLeft + 100, top - 80, kLeft + 170, top - 10});
    ASSERT_GE(offset, 0);
    EXPECT_EQ(Field(offset, rec::guch::kRoot), kRootD);
    EXPECT_EQ(Box(offset).left, 100);
    EXPECT_EQ(chord.DisplayFlags(), 1);
    EXPECT_EQ(dialog.seen.record[16], kRootC) << "a new chord starts empty";

    dialog.accept = false;
    EXPECT_EQ(chord.EditProperties(), nullptr);
    EXPECT_EQ(chord.InsertViaDialog(RECT{kLeft + 300, top - 80, kLeft + 370, top - 10}), -1);
    EXPECT_EQ(OffsetsOf(kTypeGuch).size(), 1u) << "cancelled: nothing deleted";

    // Library: the same chord found and loaded; mode 1 opens no dialog then.
    CGuitarChordElement found(score.get(), 0, offset);
    dialog.runs.clear();
    dialog.same = 3;
    // No exact match is scripted, so the search falls back to the same chord at index 3, and that
    // entry is loaded into the record.
    EXPECT_EQ(found.LookupInLibrary(1), 3);
    EXPECT_TRUE(dialog.runs.empty());
    EXPECT_EQ(Field(offset, rec::guch::kRoot), 3);
    // Mode 2 always asks; OK answers the index chosen.
    dialog.accept = true;
    dialog.exact = 4;
    // The answer is the dialog's choice 5, not the exact match 4.
    EXPECT_EQ(found.LookupInLibrary(2), 5);
    EXPECT_EQ(dialog.runs, std::vector<bool>{true});
    EXPECT_EQ(Field(offset, rec::guch::kRoot), 3) << "an exact match stores nothing";
    EXPECT_EQ(Box(offset).left, 100);
}

TEST_F(GuitarChordTest, APastedChordKeepsItsX) {
    test::RecordingElementLayout layoutFake;
    ScopedHook<ElementLayoutHooks> placed(ElementLayoutSlot(), &layoutFake);
    GuitarChordRecord image;
    WriteRect16(image.bytes, rec::hdr::kBoxOffset, {120, -80, 190, -10});
    int offset = -1;
    CGuitarChordElement target(score.get(), 0, -1);
    // A paste answers the number of bytes it used, the full 72 of this record.
    EXPECT_EQ(target.PasteRecordImage(image.bytes.data(), image.bytes.size(), &offset), 72);
    ASSERT_GE(offset, 0);
    ASSERT_EQ(layoutFake.guitarChords.size(), 1u);
    const auto& call = layoutFake.guitarChords[0];
    EXPECT_EQ(call.offset, offset);
    EXPECT_EQ(call.x, 120);
    EXPECT_TRUE(call.flagA) << "no shift";
    EXPECT_FALSE(call.flagB) << "the stored left is staff-relative already";

    CGuitarChordElement centred(score.get(), 0, offset);
    centred.PlaceCentred();
    // The middle of the stored box: (120 + 190) / 2 = 155.
    EXPECT_EQ(layoutFake.guitarChords.back().x, 155);
    EXPECT_FALSE(layoutFake.guitarChords.back().flagA);
    EXPECT_EQ(centred.FindAtStaffPoint(POINT{kLeft + 150, StaffRect().top - 50}), offset);
    EXPECT_EQ(centred.DeleteAtPoint(POINT{kLeft + 150, StaffRect().top - 50}), 1);
    EXPECT_TRUE(OffsetsOf(kTypeGuch).empty());
}

}  // namespace
}  // namespace lyr
