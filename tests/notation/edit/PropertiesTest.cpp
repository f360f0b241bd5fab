// The Properties click with scripted dialogs: the value dialog of a mark or
// spanner applied to it or to every one of its kind, the remembered
// defaults, Cancel; and the metronome-mark tool's Tempo dialog.

#include <gtest/gtest.h>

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

class ScriptedDialogs : public ToolDialogs {
public:
    bool SpannerValue(SpannerValues& values) override {
        shown = values;
        ++opened;
        if (!ok) return false;
        values.start = start;
        values.end = end;
        values.applyToAll = all;
        values.future = future;
        values.resetPressed = reset;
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
        count = 5;
        inTimeOf = 4;
        return true;
    }
    int shownCount = -1;
    bool GuitarChord(CGuitarChordElement& chord) override {
        ++opened;
        edited = chord.Offset();
        if (!ok) return false;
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
    EXPECT_EQ(routines.PropertiesAt(*score, first.x, first.y), repaint::kAll);
    EXPECT_EQ(TempoOf(0), 144u);
    EXPECT_EQ(TempoOf(1), 144u);
    EXPECT_EQ(DocumentSettings().Word(74), 144) << "remembered for future files";

    dialogs.future = false;
    dialogs.reset = true;
    EXPECT_EQ(routines.PropertiesAt(*score, first.x, first.y), repaint::kAll);
    EXPECT_EQ(DocumentSettings().Word(74), 30) << "the factory value";
    EXPECT_EQ(score->PendingUndoLevel(), 0);
}

TEST_F(PropertiesTest, DynamicsTempoWordsAndSlursRememberTheirDefaultsInTheTables) {
    DocumentSettings() = VovDocumentSettings::BuiltIn();
    const auto propertiesOf = [&](int offset) {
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
    RecordAt(trill)[19] = 0x45;  // the second accidental, number 5
    const RECT box = BoxRect(RowRecord(*score, 0, trill));
    const POINT on = PagePoint(0, 0, box.left + 1, box.top + 1);
    dialogs.trill = TrillValues{1, 3, false};
    EXPECT_EQ(routines.PropertiesAt(*score, on.x, on.y), repaint::kRecord);
    EXPECT_EQ(dialogs.shownTrill.accidental, 2);
    EXPECT_EQ(dialogs.shownTrill.number, 5);
    OnStaff(0, 0);
    EXPECT_EQ(RecordAt(At(0, 0, tag::kTril))[19], 0x83);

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
    EXPECT_EQ(routines.InsertGuitarChord(*score, tool::kGuitarChord, RECT{on.x, on.y, on.x, on.y}), repaint::kAll);
    EXPECT_EQ(dialogs.opened, 1);
    EXPECT_EQ(dialogs.edited, chord);
    EXPECT_EQ(AllOf(1, 0, tag::kGuch).size(), 1u) << "edited, not a second chord";
    EXPECT_EQ(score->m_guitarChord[16], 2) << "the edited chord is remembered";

    tools.state = editmode::kDeleteGroup;
    OnStaff(1, 0);
    EXPECT_EQ(routines.InsertGuitarChord(*score, tool::kGuitarChord, RECT{on.x, on.y, on.x, on.y}), repaint::kAll);
    EXPECT_EQ(At(1, 0, tag::kGuch), -1);
}

TEST_F(PropertiesTest, TheTupletDialogWritesItsTwoNumbers) {
    PutAtStaffStart(kTypeTupl, 100);
    OnStaff(0, 0);
    const int tuplet = At(0, 0, tag::kTupl);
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
    EXPECT_EQ(dialogs.shownTempo.bpm, 96);
    OnStaff(1, 0);
    EXPECT_EQ(GetField(RowRecord(*score, 0, At(1, 0, tag::kTemk)), rec::temk::kBeatsPerMinute), 132);
}

}  // namespace
}  // namespace lyr::test
