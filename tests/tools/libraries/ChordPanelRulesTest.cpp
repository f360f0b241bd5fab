// The chord label panel's rules and the mouse on the chord diagram.

#include <gtest/gtest.h>

#include "store/records/RecordLayouts.h"
#include "tools/libraries/ChordDiagramEdits.h"
#include "tools/libraries/ChordLabelRules.h"

namespace lyr {
namespace {

// Checks the rules that turn the chord panel's controls and mouse actions into the contents of a
// guitar chord element. Each test works on a fresh, emptied element and calls the free rule
// functions on it. Results are read back as raw record fields, as string words or through the
// matching read function, so both the stored form and the displayed form are pinned. The diagram
// tests also take the grid geometry from the element itself, so the clicks land where it draws.
struct Chord {
    Chord() {
        chord.CreatePrivate();
        chord.ResetToEmpty();
    }
    // The span is a live view of the element's own record: a test may take it once, change the
    // element and read the new value through it.
    std::span<std::uint8_t> Record() { return RecordSpanOf(chord.GetGuitarChord()); }
    CGuitarChordElement chord;
};

TEST(ChordLabelRulesTest, TheControlsAreWrittenIntoTheLabel) {
    struct Case {
        const char* what;
        ChordLabelFields fields;
        int root, bass;
        const char *tonality, *extension, *augmentation, *label;
    };
    // Root items count from 0 but are stored from 1, while bass item 0 means no bass. Sharp adds
    // 0x40 and flat 0x80, so root item 3 with a sharp gives 4 | 0x40 = 0x44 and bass item 2 with a
    // flat gives 0x82. Without a root the sharp is dropped. Tonality is stored short, yet the
    // label shows the long form while the short-form flag is clear.
    const Case cases[] = {
        {"maj is stored short", {.root = 0, .tonality = "maj"}, 1, 0, "M", "", "", "Cmaj"},
        {"min is stored short", {.root = 5, .tonality = "min", .extension = "7"}, 6, 0, "m", "7", "", "Amin7"},
        {"ma and mi too", {.root = 1, .tonality = "mi"}, 2, 0, "m", "", "", "Dmin"},
        {"dim stays", {.root = 1, .tonality = "dim"}, 2, 0, "dim", "", "", "Ddim"},
        {"accidentals and bass", {.root = 3, .rootSharp = true, .bass = 2, .bassFlat = true}, 0x44, 0x82, "", "", "",
         "F#/Db"},
        {"no root, no accidental", {.root = -1, .rootSharp = true}, 0, 0, "", "", "", " "},
        {"texts cut to 3, 5 and 9",
         {.root = 4, .tonality = "augx", .extension = "add13x", .augmentation = "(add13)(b5)"},
         5, 0, "aug", "add13", "(add13)(b", "Gaugadd13(add13)(b"},
    };
    for (const Case& c : cases) {
        Chord chord;
        EXPECT_TRUE(StoreChordLabel(c.fields, chord.chord)) << c.what;
        const auto record = chord.Record();
        EXPECT_EQ(GetField(record, rec::guch::kRoot), c.root) << c.what;
        EXPECT_EQ(GetField(record, rec::guch::kBass), c.bass) << c.what;
        EXPECT_EQ(GetText(record, rec::guch::kKindText), c.tonality) << c.what;
        EXPECT_EQ(GetText(record, rec::guch::kSuffix), c.extension) << c.what;
        EXPECT_EQ(GetText(record, rec::guch::kSuffix2), c.augmentation) << c.what;
        EXPECT_EQ(ChordLabelText(chord.chord), c.label) << c.what;
        EXPECT_FALSE(StoreChordLabel(c.fields, chord.chord)) << c.what << ": nothing changes the second time";
    }
}

TEST(ChordLabelRulesTest, FillingTheControlsReadsTheLabelBackInItsDisplayForm) {
    Chord chord;
    const ChordLabelFields typed{.root = 6, .rootFlat = true, .bass = 5, .bassSharp = true, .tonality = "min",
                                 .extension = "7", .augmentation = "(b5)", .longForm = true};
    StoreChordLabel(typed, chord.chord);
    EXPECT_EQ(ChordLabelOf(chord.chord), typed);

    // Only the display flag changes here; the stored label stays, so the different tonality text
    // comes from reading it under the flag.
    chord.chord.SetDisplayFlags(CGuitarChordElement::kShortKinds, CGuitarChordElement::kShortKinds);
    ChordLabelFields shortForm = typed;
    shortForm.tonality = "m";
    shortForm.longForm = false;
    EXPECT_EQ(ChordLabelOf(chord.chord), shortForm);
}

TEST(ChordLabelRulesTest, AnAccidentalClearsTheOtherOfItsOwnNoteOnly) {
    ChordLabelFields fields{.root = 0, .rootSharp = true, .bass = 1, .bassSharp = true};
    // Each note may carry one accidental at most, so checking one has to uncheck its opposite.
    CheckChordAccidental(fields, ChordAccidental::kRootFlat, true);
    EXPECT_TRUE(fields.rootFlat);
    EXPECT_FALSE(fields.rootSharp);
    EXPECT_TRUE(fields.bassSharp) << "the bass keeps its sharp";
    CheckChordAccidental(fields, ChordAccidental::kBassFlat, true);
    EXPECT_TRUE(fields.bassFlat);
    EXPECT_FALSE(fields.bassSharp);
    CheckChordAccidental(fields, ChordAccidental::kBassFlat, false);
    EXPECT_FALSE(fields.bassFlat);
    EXPECT_FALSE(fields.bassSharp) << "unchecking checks nothing";
}

TEST(ChordLabelRulesTest, LongTonalityFormFlipsTheShortFormFlagAndTheList) {
    Chord chord;
    chord.chord.SetDisplay(0x03 | 0x100, 90);
    ChordLabelFields fields{.root = 0, .tonality = "maj"};
    // The flag means short form, so passing false for the long form sets it: 0x103 | 0x10 = 0x113.
    // The tonality in the controls is rewritten too, which keeps it one of the list's items.
    SetLongTonalityForm(fields, chord.chord, false);
    EXPECT_EQ(chord.chord.DisplayFlags(), 0x113) << "bit 4 set, the others kept";
    EXPECT_EQ(fields.tonality, "M");
    EXPECT_EQ(ChordTonalityItems(chord.chord.DisplayFlags()), (std::vector<std::string>{"", "M", "m", "dim", "aug"}));
    SetLongTonalityForm(fields, chord.chord, true);
    EXPECT_EQ(chord.chord.DisplayFlags(), 0x103);
    EXPECT_EQ(fields.tonality, "maj");
    EXPECT_EQ(ChordTonalityItems(chord.chord.DisplayFlags()),
              (std::vector<std::string>{"", "maj", "min", "dim", "aug"}));
}

// A 6-string, 5-line diagram at 90 % in a 200 × 200 preview.
class ChordDiagramClickTest : public ::testing::Test {
protected:
    ChordDiagramClickTest() {
        RECT area = ChordDiagramArea(chord.chord, kClient);
        // ComputeGrid fills in the cell sizes, and the rectangle is kept as it stands after the
        // call, so At() starts from the grid's corner.
        chord.chord.ComputeGrid(area, width, height);
        grid = area;
    }
    // The middle of a string's cell on a fret row (row 0: above the nut).
    POINT At(int string, int row) const {
        // Strings lie at multiples of the width; a row's middle is half a cell above its lower
        // line. With a height of 20, row 3 gives 60 - 10 = 50 below the top.
        return POINT{grid.left + string * width, row == 0 ? grid.top - height / 4 : grid.top + row * height - height / 2};
    }
    // A string's word holds the dot's row in its low four bits, 0x10 for a dot and 0x20 for a
    // mute. A barre adds 0x80, its row from bit 8 and its last string from bit 12.
    int Word(int string) const { return chord.chord.StringWord(string); }

    static constexpr RECT kClient{0, 0, 200, 200};
    Chord chord;
    RECT grid{};
    int width = 0, height = 0;
};

TEST_F(ChordDiagramClickTest, PointsMapToTheStringsAndRowsTheGridDraws) {
    // With a zero cell size all points would fall together, so the test stops here instead of
    // going on.
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    EXPECT_EQ(HitChordDiagram(chord.chord, kClient, At(0, 0)), (DiagramCell{0, 0}));
    EXPECT_EQ(HitChordDiagram(chord.chord, kClient, At(5, 4)), (DiagramCell{5, 4}));
    EXPECT_EQ(HitChordDiagram(chord.chord, kClient, At(2, 3)), (DiagramCell{2, 3}));
    EXPECT_EQ(HitChordDiagram(chord.chord, kClient, POINT{199, 199}), (DiagramCell{5, 4})) << "held to the grid";
    EXPECT_EQ(HitChordDiagram(chord.chord, kClient, POINT{1, 1}), (DiagramCell{0, 0}));
    // The preview's right edge is exclusive: x = 199 still hits, x = 200 does not.
    EXPECT_FALSE(HitChordDiagram(chord.chord, kClient, POINT{200, 10})) << "outside the preview";
    chord.chord.ClearDiagram();
    EXPECT_FALSE(HitChordDiagram(chord.chord, kClient, At(1, 1))) << "no grid";
}

TEST_F(ChordDiagramClickTest, TheDotAndMuteToolsMarkAString) {
    chord.chord.SetBarreFret(1, 2);
    // The mask drops the low seven bits, the marker, and keeps the barre bits from 0x80 upwards.
    const int barre = Word(1) & 0xFF80;
    EXPECT_EQ(ClickChordDiagram(chord.chord, DiagramTool::kDot, {1, 3}), DiagramTool::kDot);
    EXPECT_EQ(Word(1), barre | (16 + 3)) << "the barre bits stay";
    // The answer is the tool really applied, which can differ from the one asked for: a mute fits
    // only row 0.
    EXPECT_EQ(ClickChordDiagram(chord.chord, DiagramTool::kMute, {2, 2}), DiagramTool::kDot) << "a dot on a fret row";
    EXPECT_EQ(Word(2), 16 + 2);
    EXPECT_EQ(ClickChordDiagram(chord.chord, DiagramTool::kMute, {3, 0}), DiagramTool::kMute);
    EXPECT_EQ(Word(3), 32);
    EXPECT_EQ(ClickChordDiagram(chord.chord, DiagramTool::kDot, {4, 0}), DiagramTool::kDot);
    EXPECT_EQ(Word(4), 16) << "an open string";
    // Clearing takes the barre as well as the dot, since string 1 carried both.
    chord.chord.ClearString(1);
    EXPECT_EQ(Word(1), 0) << "the right click";
}

TEST_F(ChordDiagramClickTest, ABarreNeedsADragToAStringRightOfItsStart) {
    StartChordBarre(chord.chord, {1, 2});
    EXPECT_EQ(Word(1), 0x80 | 2 << 8);
    // A fresh barre has no last string yet, and neither a string to the left nor the start itself
    // gives it one.
    EXPECT_FALSE(DragChordBarre(chord.chord, 1, 0)) << "left of the start";
    EXPECT_FALSE(DragChordBarre(chord.chord, 1, 1));
    EXPECT_TRUE(DragChordBarre(chord.chord, 1, 4));
    EXPECT_EQ(Word(1), 0x80 | 2 << 8 | 4 << 12);
    EXPECT_TRUE(DragChordBarre(chord.chord, 1, 9)) << "held to the last string";
    EXPECT_EQ(Word(1), 0x80 | 2 << 8 | 5 << 12);
    // The same call was refused above; now it pulls an existing end back from string 5. The barre
    // is dropped only when the drag ends.
    EXPECT_TRUE(DragChordBarre(chord.chord, 1, 1)) << "back on its start";
    EndChordBarre(chord.chord);
    EXPECT_EQ(Word(1), 0) << "released on its own string: no barre";

    chord.chord.SetStringMarker(0, 1, CGuitarChordElement::kDotMarker);
    StartChordBarre(chord.chord, {0, 1});
    DragChordBarre(chord.chord, 0, 5);
    EndChordBarre(chord.chord);
    // The parts add up to 0x5191: a dot on row 1 and a barre on row 1 reaching string 5.
    EXPECT_EQ(Word(0), 0x11 | 0x80 | 1 << 8 | 5 << 12) << "kept, with its dot";
}

TEST(ChordDiagramListsTest, SizesAndPositionsMapToTheirBytes) {
    // The size byte has the strings in its high half and the fret lines in its low half, one more
    // than the frets: 4 strings and 6 frets give 0x47.
    EXPECT_EQ(DiagramSizeOfItem(5), 0x47) << "4 strings, 6 frets";
    EXPECT_EQ(kDiagramSizeItems[5].text, "4 \u00d7 6");
    EXPECT_EQ(DiagramSizeOfItem(-1), 0x65) << "no selection";
    EXPECT_EQ(DiagramSizeItemOf(0x87), 14);
    EXPECT_EQ(DiagramSizeItemOf(0x64), -1);
    EXPECT_EQ(DiagramPositionOfItem(0), 1);
    EXPECT_EQ(DiagramPositionOfItem(10), 12);
    EXPECT_EQ(DiagramPositionText(10), "12 Fr");
    // The position list has no entry for 11, which is why item 10 stands for 12.
    EXPECT_EQ(DiagramPositionItemOf(11), -1);

    Chord chord;
    const auto record = chord.Record();
    // The high half holds flags and the low half the position, so going from 1 to 12 turns 0x91
    // into 0x9C.
    SetField(record, rec::guch::kFretInfo, 0x91);
    SetChordDiagramPosition(chord.chord, 12);
    EXPECT_EQ(GetField(record, rec::guch::kFretInfo), 0x9C) << "the flag bits stay";
    SetChordDiagramSize(chord.chord, 0x47);
    // The dot gives the clearing something to remove; size and position must outlast it.
    chord.chord.SetStringMarker(2, 3, CGuitarChordElement::kDotMarker);
    ClearChordDiagramMarks(chord.chord);
    EXPECT_EQ(chord.chord.StringWord(2), 0);
    EXPECT_EQ(ChordDiagramSize(chord.chord), 0x47);
    EXPECT_EQ(GetField(record, rec::guch::kFretInfo), 0x9C);
    EXPECT_EQ(chord.chord.StringCount(), 4);
    EXPECT_EQ(chord.chord.FretLines(), 7);
}

}  // namespace
}  // namespace lyr
