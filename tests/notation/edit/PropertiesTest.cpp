// The Properties click with scripted dialogs: the value dialog of a mark or
// spanner applied to it or to every one of its kind, the remembered
// defaults, Cancel; and the metronome-mark tool's Tempo dialog.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "model/elements/GuitarChordElement.h"
#include "model/score/DocumentSettings.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/tools/ToolDialogs.h"
#include "tests/notation/support/EditingFixture.h"
#include "tests/notation/support/TextEditFixture.h"

namespace lyr::test {
namespace {

// Clicks on marks, lines, slurs, stems, tuplets and chords of the fixture score and checks which
// dialog opens, what it is shown and where its answer goes. ScriptedDialogs stands in for the
// user: each call counts the opening, records what it was given, returns false for Cancel when ok
// is off and otherwise fills in its scripted answer. PropertiesTest installs it through a hook,
// and the tests then read the record bytes and the document settings. The script keeps its flags
// from one click to the next, so a test resets those that must not carry over.
class ScriptedDialogs : public ToolDialogs {
public:
    bool SpannerValue(SpannerValues& values) override {
        // The copy is taken before the answer overwrites the same struct, so shown holds what the
        // dialog opened with, also on Cancel.
        shown = values;
        ++opened;
        if (!ok) return false;
        values.start = start;
        values.end = end;
        values.applyToAll = all;
        values.future = future;
        values.resetPressed = reset;
        // A kind without the legato box keeps the field as it came, whatever the script holds.
        if (values.hasLegato) values.legato = legato;
        return true;
    }
    bool Tempo(TempoValues& values) override {
        shownTempo = values;
        ++opened;
        if (!ok) return false;
        values = tempo;
        return true;
    }
    bool Trill(TrillValues& values) override {
        shownTrill = values;
        ++opened;
        if (!ok) return false;
        values = trill;
        return true;
    }
    bool Tuplet(int& count, int& inTimeOf) override {
        ++opened;
        shownCount = count;
        if (!ok) return false;
        // The answer is fixed at 5 and 4, so a test has to start from other numbers to see a
        // change.
        count = 5;
        inTimeOf = 4;
        return true;
    }
    int shownCount = -1;
    bool Arpeggio(ArpeggioValues& values) override {
        shownArpeggio = values;
        ++opened;
        if (!ok) return false;
        values.kind = arpeggio;
        values.resetPressed = reset;
        values.rememberAsDefault = future;
        return true;
    }
    bool NoteProperties(NoteValues& values) override {
        shownNote = values;
        ++opened;
        if (!ok) return false;
        // Three fields are answered; the kinds marked present stay as the caller filled them.
        values.playback = note.playback;
        values.beamSide = note.beamSide;
        values.applyToAll = note.applyToAll;
        return true;
    }
    ArpeggioValues shownArpeggio;
    int arpeggio = 0;
    NoteValues note, shownNote;
    bool GuitarChord(CGuitarChordElement& chord) override {
        ++opened;
        edited = chord.Offset();
        if (!ok) return false;
        // The chord is edited in place through its handle. The first argument, 2, is the root that
        // the guitar chord test later finds in byte 16.
        chord.SetName(2, -1, nullptr, nullptr, nullptr);
        return true;
    }
    bool ok = true, all = false, future = false, reset = false, legato = false;
    int edited = -1;
    TrillValues trill, shownTrill;
    int start = 0, end = 0, opened = 0;
    TempoValues tempo{4, 96};
    SpannerValues shown;
    TempoValues shownTempo;
};

class PropertiesTest : public EditingFixture {
protected:
    FakeToolState tools;
    ScopedHook<ToolStateHooks> toolHook{ToolStateSlot(), &tools};
    ScriptedDialogs dialogs;
    ScopedHook<ToolDialogs> dialogHook{ToolDialogsSlot(), &dialogs};
    EditingInsertionTools routines;
    // Copied when the fixture is constructed, before a test body changes the settings, and written
    // back in TearDown.
    VovDocumentSettings saved = DocumentSettings();

    void SetUp() override {
        EditingFixture::SetUp();
        tools.state = editmode::kInsert;
    }
    void TearDown() override {
        DocumentSettings() = saved;
        EditingFixture::TearDown();
    }
    // A tempo word (Lento, code 1) at staff x on system 0, staff 0; a page
    // point inside it.
    POINT Tempo(int x) {
        OnStaff(0, 0);
        const POINT p = PagePoint(0, 0, x, -30);
        EXPECT_EQ(routines.InsertTempo(*score, tool::kLento, RECT{p.x, p.y, p.x, p.y}), repaint::kRecord);
        OnStaff(0, 0);
        // back() takes the last tempo record for the new one; the one test that adds two adds them
        // from left to right.
        const RECT box = BoxRect(RowRecord(*score, 0, AllOf(0, 0, tag::kTemp).back()));
        return PagePoint(0, 0, box.left + 1, box.top + 1);
    }
    std::uint32_t TempoOf(int n) {
        OnStaff(0, 0);
        return static_cast<std::uint32_t>(GetField(RowRecord(*score, 0, At(0, 0, tag::kTemp, n)), rec::temp::kValue));
    }
};

TEST_F(PropertiesTest, CancelChangesNothing) {
    const POINT at = Tempo(1000);
    const std::vector<std::uint8_t> before = StaffBytes(0, 0);
    dialogs.ok = false;
    // Word 74 holds the remembered tempo of Lento. 77 differs from the factory 30, so the two
    // fields shown to the dialog can be told apart.
    DocumentSettings().SetWord(74, 77);
    EXPECT_EQ(routines.PropertiesAt(*score, at.x, at.y), 0);
    EXPECT_EQ(dialogs.opened, 1);
    EXPECT_EQ(dialogs.shown.title, "Tempo Marking Properties");
    EXPECT_TRUE(dialogs.shown.applyToAll) << "ticked at opening";
    EXPECT_EQ(dialogs.shown.defaultEnd, 77) << "the remembered tempo of Lento";
    EXPECT_EQ(dialogs.shown.factoryEnd, 30);
    EXPECT_EQ(StaffBytes(0, 0), before);
    EXPECT_EQ(DocumentSettings().Word(74), 77);
    EXPECT_EQ(score->PendingUndoLevel(), 0);

    const POINT empty = PagePoint(0, 0, 1800, -150);
    EXPECT_EQ(routines.PropertiesAt(*score, empty.x, empty.y), 0);
    EXPECT_EQ(dialogs.opened, 1) << "nothing under the click";
}

TEST_F(PropertiesTest, OneMarkOrEveryMarkOfItsKind) {
    const POINT first = Tempo(1000);
    Tempo(1400);
    dialogs.end = 90;
    EXPECT_EQ(routines.PropertiesAt(*score, first.x, first.y), repaint::kRecord);
    EXPECT_EQ(TempoOf(0), 90u);
    EXPECT_NE(TempoOf(1), 90u);

    dialogs.all = true;
    dialogs.end = 144;
    dialogs.future = true;
    // With apply-to-all ticked the repaint widens from the record to everything, since the second
    // mark changed too.
    EXPECT_EQ(routines.PropertiesAt(*score, first.x, first.y), repaint::kAll);
    EXPECT_EQ(TempoOf(0), 144u);
    EXPECT_EQ(TempoOf(1), 144u);
    EXPECT_EQ(DocumentSettings().Word(74), 144) << "remembered for future files";

    // Reset stores the factory 30 in the settings although the script still answers 144.
    dialogs.future = false;
    dialogs.reset = true;
    EXPECT_EQ(routines.PropertiesAt(*score, first.x, first.y), repaint::kAll);
    EXPECT_EQ(DocumentSettings().Word(74), 30) << "the factory value";
    EXPECT_EQ(score->PendingUndoLevel(), 0);
}

TEST_F(PropertiesTest, DynamicsTempoWordsAndSlursRememberTheirDefaultsInTheTables) {
    DocumentSettings() = VovDocumentSettings::BuiltIn();
    const auto propertiesOf = [&](int offset) {
        // The lambda selects the staff again before reading the box and after the click, so the
        // caller can go on with offsets of that staff.
        OnStaff(0, 0);
        const RECT box = BoxRect(RowRecord(*score, 0, offset));
        const POINT on = PagePoint(0, 0, box.left + 1, box.top + 1);
        EXPECT_NE(routines.PropertiesAt(*score, on.x, on.y), 0);
        OnStaff(0, 0);
    };
    dialogs.future = true;

    // mf: shown with the table's and the built-in velocity, remembered in its level.
    OnStaff(0, 0);
    const POINT low = PagePoint(0, 0, 1200, 70);
    ASSERT_EQ(routines.InsertDynamic(*score, tool::kDynamicPpp + 4, RECT{low.x, low.y, low.x, low.y}), repaint::kRecord);
    OnStaff(0, 0);
    // 88 is neither the built-in 85 nor the 100 answered below, so each of the three checks
    // identifies its own source.
    DocumentSettings().SetDynamicVelocity(7, 88);
    dialogs.end = 100;
    propertiesOf(At(0, 0, tag::kDyns));
    EXPECT_EQ(dialogs.shown.defaultEnd, 88);
    EXPECT_EQ(dialogs.shown.factoryEnd, 85);
    EXPECT_EQ(DocumentSettings().DynamicVelocity(7), 100);

    // A tempo word of index 0 has no entry: nothing is remembered.
    const VovDocumentSettings before = DocumentSettings();
    Tempo(1000);
    OnStaff(0, 0);
    const int tempo = AllOf(0, 0, tag::kTemp).back();
    // Byte 16 is the tempo's index. With 0 the dialog shows 120 as both default and factory value,
    // and the future box has no entry to write.
    RecordAt(tempo)[16] = 0;
    dialogs.end = 77;
    propertiesOf(tempo);
    EXPECT_EQ(dialogs.shown.defaultEnd, 120);
    EXPECT_EQ(dialogs.shown.factoryEnd, 120);
    EXPECT_TRUE(DocumentSettings().bytes == before.bytes) << "no tempo index takes it";

    // A slur with the no-value box ticked keeps it in the default.
    dialogs.end = 40;
    dialogs.legato = true;
    propertiesOf(At(0, 0, tag::kSlur));
    EXPECT_EQ(DocumentSettings().GetDefaultSlurValue(), 0x80 | 40);
}

TEST_F(PropertiesTest, TheCrescendoLineShowsItsDirectionAndPair) {
    OnStaff(0, 0);
    const RECT box = BoxRect(RowRecord(*score, 0, At(0, 0, tag::kCres)));
    const POINT on = PagePoint(0, 0, box.left + 1, box.top + 1);
    dialogs.start = 40;
    dialogs.end = 110;
    EXPECT_EQ(routines.PropertiesAt(*score, on.x, on.y), repaint::kRecord);
    EXPECT_EQ(dialogs.shown.title, "Crescendo Properties");
    EXPECT_EQ(dialogs.shown.low, 10);
    EXPECT_EQ(dialogs.shown.high, 127);
    OnStaff(0, 0);
    const RecordBytes begin = RowRecord(*score, 0, At(0, 0, tag::kCres));
    // The start value is a 16-bit number in bytes 22 and 23, low byte first: 40 is stored as 40
    // and 0.
    EXPECT_EQ(begin[22] | (begin[23] << 8), 40);
}

TEST_F(PropertiesTest, TheTrillDialogWritesItsAccidentalAndNumber) {
    OnStaff(0, 0);
    const RECT stem = BoxRect(RowRecord(*score, 0, At(0, 0, tag::kStem)));
    const POINT from = PagePoint(0, 0, stem.left + 1, stem.top + 1);
    ASSERT_EQ(routines.InsertTrill(*score, tool::kTrill, RECT{from.x, from.y, from.x + 200, from.y + 10}),
              repaint::kRecord);
    OnStaff(0, 0);
    const int trill = At(0, 0, tag::kTril);
    // Byte 19 packs both answers: the low bits hold the number, 0x80 stands for mode 1 and 0x40
    // for mode 2. So 0x45 opens as mode 2 with number 5, and mode 1 with number 3 is written as
    // 0x80 | 3 = 0x83.
    RecordAt(trill)[19] = 0x45;  // the second accidental, number 5
    const RECT box = BoxRect(RowRecord(*score, 0, trill));
    const POINT on = PagePoint(0, 0, box.left + 1, box.top + 1);
    dialogs.trill = TrillValues{1, 3, false};
    EXPECT_EQ(routines.PropertiesAt(*score, on.x, on.y), repaint::kRecord);
    EXPECT_EQ(dialogs.shownTrill.mode, 2);
    EXPECT_EQ(dialogs.shownTrill.number, 5);
    OnStaff(0, 0);
    EXPECT_EQ(RecordAt(At(0, 0, tag::kTril))[19], 0x83);

    // Mode 0 sets neither high bit, so the byte is just the number 2. The third value asks for
    // every trill, hence the full repaint.
    dialogs.trill = TrillValues{0, 2, true};
    OnStaff(0, 0);
    EXPECT_EQ(routines.PropertiesAt(*score, on.x, on.y), repaint::kAll);
    OnStaff(0, 0);
    EXPECT_EQ(RecordAt(At(0, 0, tag::kTril))[19], 2);
    dialogs.ok = false;
    OnStaff(0, 0);
    EXPECT_EQ(routines.PropertiesAt(*score, on.x, on.y), 0);
}

TEST_F(PropertiesTest, AGuitarChordGoesInRememberedAndIsEditedWhereOneStands) {
    OnStaff(1, 0);
    const POINT p = PagePoint(1, 0, 900, -60);
    // The click inserts the chord remembered in the score without asking. Byte 16 is the root both
    // there and in the record, so 5 must turn up in the new chord.
    score->m_guitarChord[16] = 5;  // the remembered chord's root
    EXPECT_EQ(routines.InsertGuitarChord(*score, tool::kGuitarChord, RECT{p.x, p.y, p.x, p.y}), repaint::kAll);
    OnStaff(1, 0);
    const int chord = At(1, 0, tag::kGuch);
    ASSERT_GE(chord, 0);
    EXPECT_EQ(RecordAt(chord)[16], 5);
    EXPECT_EQ(dialogs.opened, 0) << "no dialog for a new chord";

    const RECT box = BoxRect(RowRecord(*score, 0, chord));
    const POINT on = PagePoint(1, 0, box.left + 1, box.top + 1);
    OnStaff(1, 0);
    // The same tool on a standing chord opens the dialog instead of inserting; the scripted root 2
    // then replaces 5 in the remembered chord.
    EXPECT_EQ(routines.InsertGuitarChord(*score, tool::kGuitarChord, RECT{on.x, on.y, on.x, on.y}), repaint::kAll);
    EXPECT_EQ(dialogs.opened, 1);
    EXPECT_EQ(dialogs.edited, chord);
    EXPECT_EQ(AllOf(1, 0, tag::kGuch).size(), 1u) << "edited, not a second chord";
    EXPECT_EQ(score->m_guitarChord[16], 2) << "the edited chord is remembered";

    // In the group delete mode the same click removes the chord, and At answers -1 because no such
    // record remains on the staff.
    tools.state = editmode::kDeleteGroup;
    OnStaff(1, 0);
    EXPECT_EQ(routines.InsertGuitarChord(*score, tool::kGuitarChord, RECT{on.x, on.y, on.x, on.y}), repaint::kAll);
    EXPECT_EQ(At(1, 0, tag::kGuch), -1);
}

TEST_F(PropertiesTest, TheTupletDialogWritesItsTwoNumbers) {
    PutAtStaffStart(kTypeTupl, 100);
    OnStaff(0, 0);
    const int tuplet = At(0, 0, tag::kTupl);
    // The tuplet just put in gets a box of its own, 1500 to 1700 by -60 to -40, so that the click
    // at 1510, -50 falls inside it.
    SetRecordBoxValues(RecordSpanOf(RecordAt(tuplet)), 1500, -60, 1700, -40);
    RecordAt(tuplet)[24] = 3;
    RecordAt(tuplet)[25] = 2;
    const POINT on = PagePoint(0, 0, 1510, -50);
    EXPECT_EQ(routines.PropertiesAt(*score, on.x, on.y), repaint::kRecord);
    EXPECT_EQ(dialogs.shownCount, 3);
    EXPECT_EQ(RecordAt(tuplet)[24], 5);
    EXPECT_EQ(RecordAt(tuplet)[25], 4);
}

TEST_F(PropertiesTest, TheTempoDialogInsertsAMetronomeMarkOrNothing) {
    OnStaff(1, 0);
    const POINT p = PagePoint(1, 0, 900, -40);
    dialogs.ok = false;
    // Cancel ends the tool before it touches the staff: no mark and no open undo level.
    EXPECT_EQ(routines.MetronomeMarkTool(*score, tool::kMetronomeMark, RECT{p.x, p.y, p.x, p.y}), 0);
    EXPECT_EQ(At(1, 0, tag::kTemk), -1);
    EXPECT_EQ(score->PendingUndoLevel(), 0);

    dialogs.ok = true;
    OnStaff(1, 0);
    EXPECT_EQ(routines.MetronomeMarkTool(*score, tool::kMetronomeMark, RECT{p.x, p.y, p.x, p.y}), repaint::kRecord);
    OnStaff(1, 0);
    const int mark = At(1, 0, tag::kTemk);
    ASSERT_GE(mark, 0);
    EXPECT_EQ(GetField(RowRecord(*score, 0, mark), rec::temk::kBeatsPerMinute), 96);

    // A Properties click on it opens the Tempo dialog on its values.
    const RECT box = BoxRect(RowRecord(*score, 0, mark));
    const POINT on = PagePoint(1, 0, box.left + 1, box.top + 1);
    dialogs.tempo = TempoValues{8, 132};
    OnStaff(1, 0);
    EXPECT_EQ(routines.PropertiesAt(*score, on.x, on.y), repaint::kRecord);
    // The dialog opens on the mark's own 96, not on the script's next answer of 132; the latter
    // reaches the record on OK.
    EXPECT_EQ(dialogs.shownTempo.bpm, 96);
    OnStaff(1, 0);
    EXPECT_EQ(GetField(RowRecord(*score, 0, At(1, 0, tag::kTemk)), rec::temk::kBeatsPerMinute), 132);
}

// Every kind of the value dialog: what it is shown (range, factory pair, how
// its sliders are tied, the remembered pair read from its own bytes) and
// where OK with the future-files box, then "Reset Defaults", keep the pair.
TEST_F(PropertiesTest, EachValueDialogKindReadsAndKeepsItsOwnDefaults) {
    DocumentSettings() = VovDocumentSettings::BuiltIn();
    constexpr int kAccelerandoTool = 16527, kRitenutoTool = 16526;
    // A hairpin under I..J, a ritenuto and an accelerando above system 1's first staff.
    OnStaff(1, 0);
    RecordAt(At(1, 0, tag::kVrte, 0))[5] |= rec::hdr::kRecordSelected;
    RecordAt(At(1, 0, tag::kVrte, 1))[5] |= rec::hdr::kRecordSelected;
    const POINT from = PagePoint(1, 0, 100, 60), to = PagePoint(1, 0, 520, 75);
    ASSERT_EQ(routines.InsertHairpin(*score, tool::kCrescendo, RECT{from.x, from.y, to.x, to.y}), repaint::kRecord);
    const auto line = [&](int tool, int x0, int x1) {
        OnStaff(1, 0);
        const POINT a = PagePoint(1, 0, x0, -60), b = PagePoint(1, 0, x1, -40);
        ASSERT_NE(routines.LineSymbolTool(*score, tool, RECT{a.x, a.y, b.x, b.y}), 0);
    };
    line(kRitenutoTool, 600, 900);
    line(kAccelerandoTool, 1000, 1300);
    Tempo(1000);
    OnStaff(0, 0);
    const POINT low = PagePoint(0, 0, 1200, 70);
    ASSERT_EQ(routines.InsertDynamic(*score, tool::kDynamicPpp + 4, RECT{low.x, low.y, low.x, low.y}), repaint::kRecord);
    OnStaff(0, 0);
    // The dynamic's level decides which settings byte its row below uses: level 7 is kept in byte
    // 57 + 7 = 64.
    const int level = RecordAt(At(0, 0, tag::kDyns))[16];

    using C = SliderCoupling;
    // Two rows share one record where a direction bit tells them apart: with bit 0x01 of byte 18
    // set the hairpin offers 50 to 105 and may not end below its start, with it cleared 105 to 50
    // and the reverse. Remembered tempo values are words, so the offsets of a pair lie two apart,
    // as in 90 and 92; velocities are single bytes. A startAt of -1 marks a kind with one value.
    const struct Row {
        const char* title;
        int system;
        std::uint32_t tag;
        std::size_t bitAt;  // the direction bit: set or cleared for the row
        std::uint8_t bit;
        bool set;
        int low, high, factoryStart, factoryEnd;
        C coupling;
        int startAt, endAt;  // the remembered pair in the settings (-1: none)
        bool words;
        bool allTicked;
    } rows[] = {
        {"Hairpin Properties", 1, tag::kDyna, 18, 0x01, true, 10, 127, 50, 105, C::EndNotBelowStart, 49, 50, false, false},
        {"Hairpin Properties", 1, tag::kDyna, 18, 0x01, false, 10, 127, 105, 50, C::StartNotBelowEnd, 52, 51, false, false},
        {"Crescendo Properties", 0, tag::kCres, 20, 0x01, true, 10, 127, 50, 105, C::EndNotBelowStart, 53, 54, false, false},
        {"Decrescendo Properties", 0, tag::kCres, 20, 0x01, false, 10, 127, 105, 50, C::StartNotBelowEnd, 56, 55, false, false},
        {"Accelerando Properties", 1, tag::kAcct, 20, 0x08, false, 100, 400, 100, 150, C::EndNotBelowStart, 90, 92, true, false},
        {"Descelerando Properties", 1, tag::kAcct, 20, 0x08, true, 35, 100, 100, 35, C::StartNotBelowEnd, 94, 96, true, false},
        {"Ritenuto Properties", 1, tag::kRitt, 20, 0x00, true, 35, 100, 100, 35, C::StartNotBelowEnd, 100, 102, true, false},
        {"Tempo Marking Properties", 0, tag::kTemp, 0, 0x00, true, 20, 400, 0, 30, C::None, -1, 74, true, true},
        {"Dynamic Marking Properties", 0, tag::kDyns, 0, 0x00, true, 10, 127, 0, VovDocumentSettings::GetDefaultDynamicVelocity(level),
         C::None, -1, 57 + level, false, true},
        {"Slur Properties", 0, tag::kSlur, 0, 0x00, true, 10, 50, 0, 25, C::None, -1, 99, false, true},
    };
    // Reads a remembered value at the width its row gives; a byte read of a word entry would drop
    // the upper half.
    const auto setting = [](int at, bool words) {
        return words ? DocumentSettings().Word(static_cast<std::size_t>(at)) : DocumentSettings().Byte(static_cast<std::size_t>(at));
    };
    const auto put = [](int at, bool words, int value) {
        if (words) {
            DocumentSettings().SetWord(static_cast<std::size_t>(at), static_cast<std::uint16_t>(value));
        } else {
            DocumentSettings().SetByte(static_cast<std::size_t>(at), static_cast<std::uint8_t>(value));
        }
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        OnStaff(row.system, 0);
        const int offset = At(row.system, 0, row.tag);
        ASSERT_GE(offset, 0);
        std::uint8_t* record = RecordAt(offset);
        // A row whose bit is 0 has one direction, and its record is left alone.
        if (row.bit != 0) record[row.bitAt] = static_cast<std::uint8_t>(row.set ? record[row.bitAt] | row.bit : record[row.bitAt] & ~row.bit);
        const RECT box = BoxRect(RowRecord(*score, 0, offset));
        const POINT on = PagePoint(row.system, 0, box.left + 1, box.top + 1);
        // Remembered values of the row's own bytes, inside its range.
        if (row.startAt >= 0) put(row.startAt, row.words, row.low + 1);
        // Each stage uses its own values, so a mixed-up source shows. For the hairpin's first row
        // 11 and 12 are remembered and must be shown, 13 and 14 are answered and must be kept, and
        // the reset must bring back 50 and 105.
        put(row.endAt, row.words, row.low + 2);

        // All four flags are set again because the row before left reset on.
        dialogs.future = true, dialogs.reset = false, dialogs.all = false, dialogs.legato = false;
        dialogs.start = row.low + 3, dialogs.end = row.low + 4;
        OnStaff(row.system, 0);
        EXPECT_EQ(routines.PropertiesAt(*score, on.x, on.y), repaint::kRecord);
        const SpannerValues& shown = dialogs.shown;
        EXPECT_EQ(shown.title, row.title);
        EXPECT_EQ(shown.low, row.low);
        EXPECT_EQ(shown.high, row.high);
        EXPECT_EQ(shown.coupling, row.coupling);
        EXPECT_EQ(shown.applyToAll, row.allTicked) << "the apply-to-all box at opening";
        EXPECT_EQ(shown.factoryEnd, row.factoryEnd);
        EXPECT_EQ(shown.defaultEnd, row.low + 2);
        if (row.startAt >= 0) {
            EXPECT_EQ(shown.factoryStart, row.factoryStart);
            EXPECT_EQ(shown.defaultStart, row.low + 1);
            EXPECT_EQ(setting(row.startAt, row.words), row.low + 3);
        }
        EXPECT_EQ(setting(row.endAt, row.words), row.low + 4) << "kept for future files";

        // Future is off for the second click, so the change in the settings comes from the reset
        // alone.
        dialogs.future = false, dialogs.reset = true;
        OnStaff(row.system, 0);
        EXPECT_EQ(routines.PropertiesAt(*score, on.x, on.y), repaint::kRecord);
        if (row.startAt >= 0) {
            EXPECT_EQ(setting(row.startAt, row.words), row.factoryStart);
        }
        EXPECT_EQ(setting(row.endAt, row.words), row.factoryEnd) << "the factory pair";
    }
}

TEST_F(PropertiesTest, ResettingTheSlurKeepsItsFactoryLegatoNotTheAnswer) {
    // The remembered slur is 30 with the no-value bit. The dialog must be shown both parts, and
    // the reset must replace the byte by a plain 25.
    DocumentSettings().SetByte(99, 0x80 | 30);
    OnStaff(0, 0);
    const RECT box = BoxRect(RowRecord(*score, 0, At(0, 0, tag::kSlur)));
    const POINT on = PagePoint(0, 0, box.left + 1, box.top + 1);
    dialogs.reset = true, dialogs.legato = true, dialogs.end = 40;
    EXPECT_EQ(routines.PropertiesAt(*score, on.x, on.y), repaint::kRecord);
    EXPECT_TRUE(dialogs.shown.defaultLegato) << "\"Back to default\" shows the remembered None";
    EXPECT_EQ(dialogs.shown.defaultEnd, 30);
    EXPECT_EQ(DocumentSettings().Byte(99), 25) << "the factory slur has its legato";
    OnStaff(0, 0);
    // Reset reaches the settings and not the record: the slur gets 40 with the bit, 168.
    EXPECT_EQ(RecordAt(At(0, 0, tag::kSlur))[19], 0x80 | 40) << "the slur itself takes the answer";
}

TEST_F(PropertiesTest, TheArpeggioDefaultChangesOnOkOnly) {
    OnStaff(0, 1);
    SelectChordF();
    const POINT p = PagePoint(0, 1, 80, 0), q = PagePoint(0, 1, 90, 40);
    ASSERT_EQ(routines.ArpeggioTool(*score, tool::kArpeggio, RECT{p.x, p.y, q.x, q.y}), repaint::kStaff);
    OnStaff(0, 1);
    const int arpeggio = At(0, 1, tag::kArpg);
    ASSERT_GE(arpeggio, 0);
    const RECT box = BoxRect(RowRecord(*score, 0, arpeggio));
    const POINT on = PagePoint(0, 1, box.left + 1, box.top + 1);
    // 96 differs from the factory 64 and from every scripted kind, so an unchanged default is
    // recognisable.
    DocumentSettings().SetByte(109, 96);
    // The default survives Cancel even with reset pressed (96), takes the factory 64 on OK with
    // reset although the kind answered is 128, and takes the answered 32 when it is to be
    // remembered. The cases run in order on the same arpeggio, so the third dialog opens on the 64
    // the second one left.
    const struct {
        bool ok, reset, future;
        int kind;
        int wantDefault;
    } cases[] = {{false, true, false, 128, 96}, {true, true, false, 128, 64}, {true, false, true, 32, 32}};
    for (const auto& c : cases) {
        dialogs.ok = c.ok, dialogs.reset = c.reset, dialogs.future = c.future, dialogs.arpeggio = c.kind;
        OnStaff(0, 1);
        routines.PropertiesAt(*score, on.x, on.y);
        EXPECT_EQ(DocumentSettings().Byte(109), c.wantDefault) << c.ok << c.reset << c.future;
    }
    EXPECT_EQ(dialogs.shownArpeggio.defaultKind, 64) << "\"Back to default\" shows the default in force";
    OnStaff(0, 1);
    EXPECT_EQ(RecordAt(At(0, 1, tag::kArpg))[22], 32);
}

// Note Properties on stem A (system 0, staff 0).
class NotePropertiesClickTest : public PropertiesTest {
protected:
    int StemA() {
        OnStaff(0, 0);
        return At(0, 0, tag::kStem);
    }
    int Click(int stem) {
        OnStaff(0, 0);
        const RECT box = BoxRect(RowRecord(*score, 0, stem));
        const POINT on = PagePoint(0, 0, box.left + 1, box.top + 1);
        OnStaff(0, 0);
        return routines.PropertiesAt(*score, on.x, on.y);
    }
    // Byte `at` of every stem of the score.
    std::vector<int> EveryStem(std::size_t at) {
        std::vector<int> bytes;
        // The order is system, then staff, then record, so element 0 is stem A.
        for (int system = 0; system < 2; ++system) {
            for (int staff = 0; staff < 2; ++staff) {
                OnStaff(system, staff);
                for (const int stem : AllOf(system, staff, tag::kStem)) bytes.push_back(RecordAt(stem)[at]);
            }
        }
        return bytes;
    }
};

TEST_F(NotePropertiesClickTest, OpensOnTheKindsTheStemCarries) {
    using Kinds = std::array<bool, kNoteKinds>;
    // Byte 21 carries the first two kinds as 0xA0, byte 25 the third and byte 20 the beams. The
    // beam case 0x13 has unequal halves, 1 and 3. A stem with none of them must not open the
    // dialog at all.
    const struct {
        std::uint8_t marks, fermata, beams;
        Kinds kinds;
    } cases[] = {
        {0x00, 0x02, 0x00, {false, false, true, false, false}},
        {0x00, 0x00, 0x00, {}},
        {0xA0, 0x00, 0x00, {true, true, false, false, false}},
        {0x00, 0x00, 0x13, {false, false, false, false, true}},
    };
    dialogs.ok = false;
    for (const auto& c : cases) {
        const int stem = StemA();
        std::uint8_t* record = RecordAt(stem);
        record[21] = c.marks, record[25] = c.fermata, record[20] = c.beams;
        const int before = dialogs.opened;
        // Cleared before each click, or the case that opens no dialog would still see the kinds of
        // the case before it.
        dialogs.shownNote = NoteValues{};
        EXPECT_EQ(Click(stem), 0);
        EXPECT_EQ(dialogs.opened - before, c.kinds == Kinds{} ? 0 : 1) << int{c.marks};
        EXPECT_EQ(dialogs.shownNote.present, c.kinds) << int{c.marks};
    }
    EXPECT_EQ(score->PendingUndoLevel(), 0);
}

TEST_F(NotePropertiesClickTest, OneStemOrTheMarksOfEveryStem) {
    int stem = StemA();
    RecordAt(stem)[21] = 0xA0;  // staccato and tenuto
    const std::vector<int> tenutos = EveryStem(33);
    // The first two playback entries land in bytes 32 and 33 of the stem, staccato and tenuto;
    // 0x80 | 30 is 158.
    dialogs.note.playback = {40, 0x80 | 30, 50, 25};
    EXPECT_EQ(Click(stem), repaint::kRecord);
    stem = StemA();
    EXPECT_EQ(RecordAt(stem)[32], 40);
    EXPECT_EQ(RecordAt(stem)[33], 0x80 | 30);
    std::vector<int> staccatos = EveryStem(32);
    EXPECT_EQ(std::count(staccatos.begin(), staccatos.end(), 40), 1) << "only the clicked stem";

    dialogs.note.playback = {55, 0x80 | 30, 50, 25};
    // Staccato alone is asked for everywhere, though the answer also carries a tenuto.
    dialogs.note.applyToAll[kNoteStaccato] = true;
    EXPECT_EQ(Click(StemA()), repaint::kAll);
    staccatos = EveryStem(32);
    EXPECT_EQ(std::count(staccatos.begin(), staccatos.end(), 55), static_cast<long>(staccatos.size()));
    std::vector<int> afterTenutos = EveryStem(33);
    // Stem A did take the answered tenuto, so its old value is put back before comparing; a
    // difference left in the list would be on another stem.
    afterTenutos[0] = tenutos[0];
    EXPECT_EQ(afterTenutos, tenutos) << "the tenuto not asked for stays on the other stems";
    EXPECT_EQ(score->PendingUndoLevel(), 0) << "the score-wide step is closed";
}

TEST_F(NotePropertiesClickTest, TheBeamSideTakesTheLargerCount) {
    OnStaff(0, 0);
    const int c = At(0, 0, tag::kStem, 2);
    // The two halves of byte 20 count the beams on the left and the right. 0x21 has 2 left and 1
    // right, so the dialog opens on the left side; choosing the right swaps them to 0x12.
    RecordAt(c)[20] = 0x21;
    dialogs.note.beamSide = kRightBeam;
    EXPECT_EQ(Click(c), repaint::kRecord);
    EXPECT_EQ(dialogs.shownNote.beamSide, kLeftBeam);
    OnStaff(0, 0);
    EXPECT_EQ(RecordAt(At(0, 0, tag::kStem, 2))[20], 0x12);
}

}  // namespace
}  // namespace lyr::test
