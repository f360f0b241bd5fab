// The editing tools' insertion routines on the editing fixture: clefs with
// the drum-clef rule, repeat signs, tempo words, dynamics, signatures,
// trills, hairpins and slurs by edit mode, and the undo step they leave.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "model/score/DocumentSettings.h"
#include "model/score/EditScoreHost.h"
#include "model/score/ScoreCompanions.h"
#include "model/score/ViewSettings.h"
#include "model/vov/ScoreTempFiles.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/operations/NewScoreNotation.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolDrawing.h"
#include "notation/layout/SymbolMetrics.h"
#include "platform/core/MessageSink.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/edits/StaffEditRow.h"
#include "store/edits/StaffRecordRemoval.h"
#include "store/hooks/ScoreFileHooks.h"
#include "store/undo/UndoRing.h"
#include "tests/notation/support/EditingFixture.h"
#include "tests/notation/support/TextEditFixture.h"

namespace lyr::test {
namespace {

// Runs the editing tools' insertion routines on a score of two systems with two staves each, with
// the tool state, the message sink and the view link replaced by fakes. A test sets tools.state to
// an edit mode, picks a staff with OnStaff, hands over a page rectangle and checks the repaint
// code (0 when no change stands) and the staff's records. Edits can move records and the current
// staff, so tests call OnStaff and look offsets up again between steps. Derived fixtures add a
// count of controller refreshes and a recording undo ring.
constexpr int kTrebleTool = 16447, kOttavaAltaTool = 16454, kDrumClefTool = 16553;
constexpr int kRepeatLastMeasureTool = 16473, kSegnoTool = 16467;
constexpr int kThreeFourTool = 16478, kForteTool = 16513, kDecrescendoTool = 16505;

// The notice's check box ticked or not, as the test says.
class TickingSink : public MessageSink {
public:
    MsgAnswer Show(const lyr::Message& message) override {
        shown.push_back(message);
        // The pointer may be null, so it is tested before the answer is written through it.
        if (message.checkBoxTicked) *message.checkBoxTicked = tick;
        return MsgAnswer::Ok;
    }
    bool tick = false;
    std::vector<lyr::Message> shown;
};

class MKeyHost : public EditScoreViewLink {
public:
    int MKeyPlacementFlag() const override { return held; }
    int held = 0;
};

class InsertionRoutinesTest : public EditingFixture {
protected:
    // Each fake is declared ahead of the hook that takes its address. Members are destroyed in
    // reverse order, so a hook goes while its fake still exists.
    FakeToolState tools;
    ScopedHook<ToolStateHooks> toolHook{ToolStateSlot(), &tools};
    TickingSink sink;
    ScopedMessageSink sinkHook{&sink};
    EditingInsertionTools routines;
    MKeyHost host;

    void SetUp() override {
        EditingFixture::SetUp();
        score->m_pViewLink = &host;
        // Inserting is the starting mode; tests of changing, deleting or dragging set their own
        // state.
        tools.state = editmode::kInsert;
    }
    // A press without movement is a rectangle of no size, both corners on the point.
    static RECT Click(POINT p) { return RECT{p.x, p.y, p.x, p.y}; }
    static RECT Drag(POINT from, POINT to) { return RECT{from.x, from.y, to.x, to.y}; }
    // The box is in staff coordinates and the offset is taken in the current staff, so OnStaff has
    // to come first. PagePoint turns the result back into a point to click on.
    RECT Box(int offset) { return BoxRect(RowRecord(*score, 0, offset)); }
    CStaffGeometry Geometry() {
        CStaffGeometry g;
        EXPECT_TRUE(g.Init(score.get(), 0, nullptr));
        return g;
    }
    // Picks chords by their index on the top staff of the system. The flag is ORed in, so the
    // record's other flags stay as they are.
    void SelectChords(std::initializer_list<int> chords, int system = 0) {
        for (int n : chords) RecordAt(At(system, 0, tag::kVrte, n))[5] |= rec::hdr::kRecordSelected;
    }
    // The score part's marks are not bound to selected chords.
    void MarksAsDrawn() {
        // Only one bit of the part's flag byte is added. The slur tests need it so that the drawn
        // rectangle decides which chords are meant.
        const auto part = CursorRow(data, 0).LevelBytes(layout::kLevelPart);
        fld::SetU8(part, layout::part::kFlags, static_cast<std::uint8_t>(fld::U8(part, layout::part::kFlags) | kFlagsLooseMarks));
    }
    int Count(int system, int staff, std::uint32_t tag) const {
        return static_cast<int>(AllOf(system, staff, tag).size());
    }
};

// The same tool is used at two places: at x = 10 the code is stored as 8, at x = 800 as 8 with bit
// 7 added, 136.
TEST_F(InsertionRoutinesTest, TheOttavaAltaToolWritesItsCodeWithItsGlyphRaisedBySpacing) {
    const CStaffGeometry g = Geometry();
    const SymbolMetrics metrics(&g);
    struct Case {
        const char* name;
        int x;
        int code;  // as stored: a clef inside the staff has bit 7
    } const cases[] = {{"at the staff start", 10, 8}, {"inside the staff", 800, 8 | rec::clef::kNotAtStaffStart}};
    for (const Case& c : cases) {
        OnStaff(0, 0);
        EXPECT_EQ(routines.InsertClef(*score, kOttavaAltaTool, Click(PagePoint(0, 0, c.x, 20))), repaint::kSystem)
            << c.name;
        OnStaff(0, 0);
        int clef = -1;
        // The staff has other clefs too, so the new one is found by its stored code; the start
        // value -1 makes a missing clef fail the assertion below.
        for (int at : AllOf(0, 0, tag::kClef)) {
            if (RecordAt(at)[16] == c.code) clef = at;
        }
        ASSERT_GE(clef, 0) << c.name;
        const ClefGlyph glyph = ClefGlyphOf(c.code);
        const RECT box = Box(clef);
        // Adding 50 before dividing by 100 rounds to the nearest unit: a height of 40 at 33
        // percent gives 1370 / 100 = 13. One staff spacing is then taken off, which raises the
        // glyph.
        EXPECT_EQ(box.top, (g.m_nHeight * glyph.offsetPercent + 50) / 100 - g.m_nSpacing) << c.name;
        EXPECT_EQ(box.right - box.left, metrics.GlyphMetricX(glyph.glyph, 0)) << c.name;
    }
    // The widths above come from the same glyph table the expectation uses; this line pins the
    // table itself to a fixed glyph.
    EXPECT_EQ(ClefGlyphOf(8).glyph, 25);
}

TEST_F(InsertionRoutinesTest, ADrumClefOnlyNearTheStartOfTheFirstStaffOfItsVoice) {
    // Staff 40 high: the tolerance is 2 x 40 = 80. The notice is wanted.
    const std::uint32_t flags = AppSettingsBlock().DWord(0);
    // The bit is set whatever the settings held, since the notice is shown only while it is on.
    // The saved flags go back at the end.
    AppSettingsBlock().SetDWord(0, flags | 0x20);
    const int clefs = Count(0, 0, tag::kClef);
    EXPECT_EQ(routines.InsertClef(*score, kDrumClefTool, Click(PagePoint(0, 0, 90, 20))), 0) << "90 right of the start";
    EXPECT_EQ(Count(0, 0, tag::kClef), clefs);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].caption, "Lyrandelle");
    EXPECT_EQ(sink.shown[0].checkBox, "Do not display this information in the future");
    EXPECT_EQ(sink.shown[0].icon, MsgIcon::Information);

    OnStaff(1, 0);
    int drum = 0;
    // The function gives two answers: its result says whether the clef may go in, and the pointer
    // receives whether the code is a drum clef. Here x = 10 is well within the tolerance, so the
    // voice alone causes the refusal, and drum is still set to 1.
    EXPECT_EQ(CheckDrumClefRule(*score, editmode::kInsert, 10, PagePoint(1, 0, 10, 20), &drum), 0)
        << "the voice already has a staff in system 0";
    EXPECT_EQ(drum, 1);
    OnStaff(0, 0);
    // At 70 the click is inside the tolerance of 80; the 90 tried above was outside.
    EXPECT_EQ(CheckDrumClefRule(*score, editmode::kInsert, 10, PagePoint(0, 0, 70, 20), &drum), 1);
    EXPECT_EQ(CheckDrumClefRule(*score, editmode::kInsert, 1, PagePoint(0, 0, 900, 20), &drum), 1) << "not a drum clef";
    EXPECT_EQ(drum, 0);

    // Ticking the box keeps the notice away from then on.
    sink.shown.clear();
    sink.tick = true;
    OnStaff(1, 0);
    EXPECT_EQ(CheckDrumClefRule(*score, editmode::kInsert, 10, PagePoint(1, 0, 10, 20), &drum), 0);
    // The second refusal is silent: the first one showed the notice, the sink ticked its box, and
    // that cleared the settings bit.
    EXPECT_EQ(CheckDrumClefRule(*score, editmode::kInsert, 10, PagePoint(1, 0, 10, 20), &drum), 0);
    EXPECT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(AppSettingsBlock().DWord(0) & 0x20, 0u) << "the settings remember the answer";
    AppSettingsBlock().SetDWord(0, flags);
}

TEST_F(InsertionRoutinesTest, RepeatLastMeasureIsCentredBetweenItsBarlines) {
    // Barlines at 600 and 800 make an empty measure behind E.
    for (int x : {600, 800}) {
        OnStaff(0, 0);
        const POINT p = PagePoint(0, 0, x, 20);
        // 0xFFFF in the low half of the result means no barline went in. The test stops there, as
        // the centre is worked out from both barlines.
        ASSERT_NE(EmfInsertBarlineAtPoint(data, PackStaffPoint(p.x, p.y), rec::barl::kSingle) & 0xFFFF, 0xFFFF);
    }
    OnStaff(0, 0);
    const std::vector<int> bars = AllOf(0, 0, tag::kBarl);
    const auto centre = [&](int n) {
        const RECT b = Box(bars[static_cast<std::size_t>(n)]);
        return (b.left + b.right) / 2;
    };
    // Barlines 1 and 2 bound the clicked measure. With them at 600 and 800 the sign belongs at
    // 700, not at the clicked 650.
    const int expected = (centre(1) + centre(2)) / 2;
    EXPECT_EQ(routines.InsertRepeatSign(*score, kRepeatLastMeasureTool, Click(PagePoint(0, 0, 650, 20))),
              repaint::kRecord);
    OnStaff(0, 0);
    ASSERT_EQ(Count(0, 0, tag::kRepe), 1);
    const RECT sign = Box(At(0, 0, tag::kRepe));
    // One unit of play, because the halves are cut to whole numbers.
    EXPECT_NEAR((sign.left + sign.right) / 2, expected, 1);
    const CStaffGeometry g = Geometry();
    EXPECT_NEAR((sign.top + sign.bottom) / 2, g.m_nHeight / 2, 1) << "centred on the staff";

    // Other signs need a barline under the click and the system's first staff.
    EXPECT_EQ(routines.InsertRepeatSign(*score, kSegnoTool, Click(PagePoint(0, 0, 700, 20))), 0);
    OnStaff(0, 1);
    EXPECT_EQ(routines.InsertRepeatSign(*score, kSegnoTool, Click(PagePoint(0, 1, 450, 20))), 0);
}

// The hidden bit is combined with the insert mode. The three routines share one signature, so a
// table of member pointers can run them all.
TEST_F(InsertionRoutinesTest, HideModeHidesEveryInsert) {
    tools.state = editmode::kInsert | editmode::kHiddenSymbols;
    struct Case {
        const char* name;
        std::uint32_t tag;
        int (EditingInsertionTools::*routine)(CEMFEditScore&, int, const RECT&);
        int tool, x;
    } const cases[] = {
        {"clef", tag::kClef, &EditingInsertionTools::InsertClef, kTrebleTool, 900},
        {"tempo", tag::kTemp, &EditingInsertionTools::InsertTempo, tool::kLento, 1000},
        {"dynamic", tag::kDyns, &EditingInsertionTools::InsertDynamic, kForteTool, 1100},
    };
    for (const Case& c : cases) {
        OnStaff(0, 0);
        // Offsets from before the insert tell the new record from the old ones. This works because
        // the new record goes in behind them and leaves their offsets alone.
        const std::vector<int> before = AllOf(0, 0, c.tag);
        EXPECT_NE((routines.*c.routine)(*score, c.tool, Click(PagePoint(0, 0, c.x, -30))), 0) << c.name;
        OnStaff(0, 0);
        for (int at : AllOf(0, 0, c.tag)) {
            if (std::find(before.begin(), before.end(), at) != before.end()) continue;
            EXPECT_TRUE(Flags(at) & rec::hdr::kRecordHidden) << c.name;
        }
        // Without this count the loop above would pass even if nothing had been inserted.
        EXPECT_EQ(AllOf(0, 0, c.tag).size(), before.size() + 1) << c.name;
    }
}

// One routine inserts, changes or deletes by tools.state alone. An insert answers with a record
// repaint, a change or a deletion with a staff repaint.
TEST_F(InsertionRoutinesTest, TempoAndDynamicsByEditMode) {
    const POINT p = PagePoint(0, 0, 1000, -30);
    EXPECT_EQ(routines.InsertTempo(*score, tool::kLento, Click(p)), repaint::kRecord);
    OnStaff(0, 0);
    ASSERT_EQ(Count(0, 0, tag::kTemp), 1);
    const RECT box = Box(At(0, 0, tag::kTemp));
    tools.state = editmode::kChange;
    // One unit inside the top left corner, so the click surely lands on the tempo word.
    const POINT inside{PagePoint(0, 0, box.left + 1, box.top + 1)};
    EXPECT_EQ(routines.InsertTempo(*score, tool::kLento + 3, Click(inside)), repaint::kStaff);
    OnStaff(0, 0);
    // The stored code is one more than the tool's distance from kLento: kLento + 3 is stored as 4.
    EXPECT_EQ(RecordAt(At(0, 0, tag::kTemp))[16], 4);
    tools.state = editmode::kDeleteGroup;
    EXPECT_EQ(routines.InsertTempo(*score, tool::kLento, Click(inside)), repaint::kStaff);
    EXPECT_EQ(Count(0, 0, tag::kTemp), 0);
    // The same click in the same mode, now with no record under it, has to give 0 instead of a
    // repaint.
    EXPECT_EQ(routines.InsertTempo(*score, tool::kLento, Click(inside)), 0) << "nothing left to delete";

    tools.state = editmode::kInsert;
    OnStaff(0, 0);
    EXPECT_EQ(routines.InsertDynamic(*score, kForteTool, Click(PagePoint(0, 0, 1200, 60))), repaint::kRecord);
    OnStaff(0, 0);
    ASSERT_EQ(Count(0, 0, tag::kDyns), 1);
    EXPECT_EQ(RecordAt(At(0, 0, tag::kDyns))[16], 8);
    EXPECT_EQ(routines.InsertDynamic(*score, 16516, Click(PagePoint(0, 0, 1300, 60))), 0)
        << "a sforzato needs a stem under the point";
}

TEST_F(InsertionRoutinesTest, ATempoChangeWarnsWhileTheTempoLaneIsShown) {
    // The byte is changed below to bring up the lane and is put back at the end, so the view
    // settings leave the test as they came.
    const std::uint8_t display = ViewSettings().Byte(vovviewblock::kControllers);
    OnStaff(0, 0);
    EXPECT_EQ(routines.InsertTempo(*score, tool::kLento, Click(PagePoint(0, 0, 1000, -30))), repaint::kRecord);
    EXPECT_TRUE(sink.shown.empty()) << "no controller lanes shown";
    ViewSettings().SetByte(vovviewblock::kControllers, 0x21);
    OnStaff(0, 0);
    EXPECT_EQ(routines.InsertTempo(*score, tool::kLento, Click(PagePoint(0, 0, 1300, -30))), repaint::kRecord);
    ASSERT_EQ(sink.shown.size(), 1u);
    // rfind from position 0 matches only at the start, so just the opening sentence is fixed and
    // the rest of the text may vary.
    EXPECT_EQ(sink.shown[0].text.rfind("Graphical controller of tempo in background may need update.", 0), 0u);
    EXPECT_EQ(sink.shown[0].checkBox, "Do not display this information in the future");
    sink.tick = true;
    OnStaff(0, 0);
    routines.InsertTempo(*score, tool::kLento, Click(PagePoint(0, 0, 1600, -30)));
    OnStaff(0, 0);
    routines.InsertTempo(*score, tool::kLento, Click(PagePoint(0, 0, 1900, -30)));
    // One notice from the insert at 1300 and one from 1600, where the box is ticked; the insert at
    // 1900 adds none.
    EXPECT_EQ(sink.shown.size(), 2u) << "not again once the box was ticked";
    ViewSettings().SetByte(vovviewblock::kControllers, display);
}

TEST_F(InsertionRoutinesTest, ATimeSignatureGoesOnEveryStaffOfTheSystem) {
    // The click is on the upper staff only, yet the lower one must get its signature as well.
    EXPECT_EQ(routines.InsertTimeSignature(*score, kThreeFourTool, Click(PagePoint(0, 0, 470, 20))), repaint::kAll);
    for (int staff : {0, 1}) {
        ASSERT_EQ(Count(0, staff, tag::kTmsg), 1) << staff;
    }
    OnStaff(0, 0);
    const std::uint8_t* record = RecordAt(At(0, 0, tag::kTmsg));
    // Only the low four bits are compared; the high ones are masked off and may hold anything.
    EXPECT_EQ(record[18] & 0x0F, 3);
}

// An inserted column numbers the endings again when one stands from its
// system on, and leaves those before it alone (they stand as numbered).
TEST_F(InsertionRoutinesTest, AnInsertedBarlineNumbersOnlyTheEndingsFromItsSystemOn) {
    RecordingMidi midi;
    ScopedHook<ScoreMidiHooks> midiGuard(ScoreMidiSlot(), &midi);
    // Writes the field on the first barline of both staves, so the whole column carries the same
    // endings.
    const auto setEndings = [&](int system, int endings) {
        for (int staff : {0, 1}) {
            OnStaff(system, staff);
            SetField(RowRecord(*score, 0, At(system, staff, tag::kBarl)), rec::barl::kEndings, endings);
        }
    };
    const auto endingsAt = [&](int system) {
        OnStaff(system, 0);
        return GetField(RowRecord(*score, 0, At(system, 0, tag::kBarl)), rec::barl::kEndings);
    };

    setEndings(0, 0x01);
    // Cleared just before the insert, so that what is flagged afterwards comes from the insert
    // alone.
    midi.flagged.clear();
    OnStaff(1, 0);
    EXPECT_EQ(routines.InsertBarline(*score, 16456, Click(PagePoint(1, 0, 700, 20))), repaint::kAll);
    // This is the telling check: an ending of 0x01 would read 0x01 even if it had been numbered
    // again.
    EXPECT_TRUE(midi.flagged.empty()) << "the ending before the column is not numbered again";
    EXPECT_EQ(endingsAt(0), 0x01);

    // A start numbered 5 in the column's system is numbered 1 again.
    setEndings(1, 0x05);
    OnStaff(1, 0);
    EXPECT_EQ(routines.InsertBarline(*score, 16456, Click(PagePoint(1, 0, 1400, 20))), repaint::kAll);
    // From 5 back to 1, although the system before it still holds an ending 1: the count starts
    // afresh at the column's system.
    EXPECT_EQ(endingsAt(1), 0x01);
    EXPECT_FALSE(midi.flagged.empty());
}

// One barline goes through insert, change, drag and delete. Each step works on what the one before
// left, so their order matters.
TEST_F(InsertionRoutinesTest, BarlinesGoInAsAColumnChangeKindAndGoBackWhenDroppedOutside) {
    OnStaff(1, 0);
    const POINT p = PagePoint(1, 0, 700, 20);
    EXPECT_EQ(routines.InsertBarline(*score, 16456, Click(p)), repaint::kAll);
    // Three after the insert means two before it; the deletion at the end has to come back to two
    // on both staves.
    EXPECT_EQ(Count(1, 0, tag::kBarl), 3);
    EXPECT_EQ(Count(1, 1, tag::kBarl), 3) << "a column over the system";
    OnStaff(1, 0);
    // The new barline at 700 stands between the two that were there, so its index is 1.
    const int barline = At(1, 0, tag::kBarl, 1);
    const RECT box = Box(barline);
    EXPECT_LE(box.left, 700);
    EXPECT_GE(box.right, 700);

    tools.state = editmode::kChange;
    OnStaff(1, 0);
    EXPECT_EQ(routines.InsertBarline(*score, 16457, Click(p)), repaint::kAll);
    OnStaff(1, 0);
    EXPECT_EQ(RecordAt(At(1, 0, tag::kBarl, 1))[22], 131);

    // Dropped past the staff's end: back where the drag began.
    tools.state = editmode::kEditShape;
    OnStaff(1, 0);
    const int dragged = At(1, 0, tag::kBarl, 1);
    const RECT start = Box(dragged);
    // In this mode the routine works from the dragged record and its saved box held in the score,
    // so both are filled in as a drag would leave them.
    score->m_nDragRecord = dragged;
    score->m_dragSavedBox = {static_cast<std::int16_t>(start.left), static_cast<std::int16_t>(start.top),
                             static_cast<std::int16_t>(start.right), static_cast<std::int16_t>(start.bottom)};
    // The box is moved to x = 5000 with its width kept, far past the end of the staff.
    SetRecordBoxValues(RowRecord(*score, 0, dragged), 5000, start.top, 5000 + start.right - start.left, start.bottom);
    EXPECT_EQ(routines.InsertBarline(*score, 16457, Click(p)), repaint::kAll);
    EXPECT_EQ(Box(dragged).left, start.left);
    // -1 stands for no drag; the routine must cope with it and still asks for a full repaint.
    score->m_nDragRecord = -1;
    EXPECT_EQ(routines.InsertBarline(*score, 16457, Click(p)), repaint::kAll) << "nothing dragged";

    tools.state = editmode::kDeleteGroup;
    OnStaff(1, 0);
    // The click at 700 finds the barline again only because the failed drop put it back.
    EXPECT_EQ(routines.InsertBarline(*score, 16456, Click(p)), repaint::kAll);
    EXPECT_EQ(Count(1, 0, tag::kBarl), 2);
    EXPECT_EQ(Count(1, 1, tag::kBarl), 2);
}

TEST_F(InsertionRoutinesTest, AnArpeggioGoesOnTheSelectedChordAndIsDeletedByGroup) {
    // The arpeggio is bound to the selected chord, so the selection has to be made before the tool
    // is used.
    SelectChordF();
    const POINT p = PagePoint(0, 1, 80, 0), q = PagePoint(0, 1, 90, 40);
    EXPECT_EQ(routines.ArpeggioTool(*score, tool::kArpeggio, Drag(p, q)), repaint::kStaff);
    ASSERT_EQ(Count(0, 1, tag::kArpg), 1);

    tools.state = editmode::kDeleteGroup;
    OnStaff(0, 1);
    const RECT box = Box(At(0, 1, tag::kArpg));
    // Deletion goes by what lies under the click, so the point is taken from the arpeggio's own
    // box, not from the drag that made it.
    const POINT on = PagePoint(0, 1, box.left + 1, box.top + 1);
    EXPECT_EQ(routines.ArpeggioTool(*score, tool::kArpeggio, Click(on)), repaint::kStaff);
    EXPECT_EQ(Count(0, 1, tag::kArpg), 0);
    OnStaff(0, 1);
    EXPECT_EQ(routines.ArpeggioTool(*score, tool::kArpeggio, Click(on)), 0) << "none left";
}

// The document's tempo value follows the first time signature into and out of 2/4.
class TempoStore : public EditScoreDocLink {
public:
    // Only notes the value: the document's own tempo field is left at 120, so each change is
    // worked out from 120 again.
    void StoreTempo(int tempo, int /*hint*/) override { stored.push_back(tempo); }
    std::vector<int> stored;
};

TEST_F(InsertionRoutinesTest, EnteringTwoFourHalvesTheTempoValueAndLeavingItDoublesIt) {
    TempoStore store;
    score->m_pDocLink = &store;
    fld::SetI16(data.Bytes(), layout::data::kTempo, 120);
    AddEndBarlinesToPart(*score);  // a start barline gives the first time signature its place
    OnStaff(0, 0);
    const POINT start = PagePoint(0, 0, 40, 0);
    EXPECT_NE(routines.InsertTimeSignature(*score, 16477, Click(start)), 0);
    EXPECT_EQ(store.stored, std::vector<int>{60}) << "2/4 is now the first";
    store.stored.clear();
    OnStaff(1, 0);
    // A signature in the second system is not the score's first, so no tempo may be stored.
    EXPECT_NE(routines.InsertTimeSignature(*score, 16478, Click(PagePoint(1, 0, 450, 20))), 0);
    EXPECT_TRUE(store.stored.empty()) << "not the first time signature";
    tools.state = editmode::kChange;
    OnStaff(0, 0);
    const RECT first = Box(At(0, 0, tag::kTmsg));
    EXPECT_NE(routines.InsertTimeSignature(*score, 16478, Click(PagePoint(0, 0, first.left + 1, first.top + 1))), 0);
    // Doubling starts from the untouched 120 and gives 240; had the 60 been written back, it would
    // be 120.
    EXPECT_EQ(store.stored, std::vector<int>{240}) << "leaving 2/4 (the document keeps the value: 120 here)";
    // The store is local to the test, so the score must let go of it before it is destroyed.
    score->m_pDocLink = nullptr;
}

// The tie tool gets its edit mode as an argument and does not go by tools.state, unlike the
// routines above.
TEST_F(InsertionRoutinesTest, AStemOfOneNoteIsTiedToTheNextAndOneOfTwoNotesIsNot) {
    OnStaff(0, 1);
    // The third stem of the lower staff is G's, with H next to it as the other end of the tie.
    const int stemG = AllOf(0, 1, tag::kStem)[2];
    const RECT g = Box(stemG);
    const POINT onG = PagePoint(0, 1, g.left + 1, g.top + 1);
    EXPECT_EQ(StemTieTool(*score, editmode::kInsert, Click(onG)), repaint::kStaff) << "G to H in the same system";
    OnStaff(0, 1);
    // Byte 28 of the stem carries the tie: 0x80 once it is set, 0 after it is deleted.
    EXPECT_EQ(RecordAt(AllOf(0, 1, tag::kStem)[2])[28], 0x80);
    EXPECT_EQ(StemTieTool(*score, editmode::kDeleteGroup, Click(onG)), repaint::kStaff);
    OnStaff(0, 1);
    EXPECT_EQ(RecordAt(AllOf(0, 1, tag::kStem)[2])[28], 0);

    // A second note on G's stem: no tie.
    OnStaff(0, 1);
    const POINT second = PagePoint(0, 1, 302, YOfStep(128));
    ASSERT_NE(EmfAddNoteToChordAtPoint(data, PackStaffPoint(second.x, second.y), 0) & 0xFFFF, 0xFFFF);
    OnStaff(0, 1);
    // The note joins G's chord without a stem of its own, so index 2 still finds G; its box is
    // read anew because the chord has changed.
    const RECT both = Box(AllOf(0, 1, tag::kStem)[2]);
    EXPECT_EQ(StemTieTool(*score, editmode::kInsert, Click(PagePoint(0, 1, both.left + 1, both.top + 1))), 0);
    EXPECT_EQ(StemTieTool(*score, editmode::kInsert, Click(PagePoint(0, 1, 1800, -100))), 0) << "no stem";
}

TEST_F(InsertionRoutinesTest, ATrillDrawnWithTheMKeyHeldKeepsItsLeftEdge) {
    OnStaff(0, 0);
    const RECT stem = Box(At(0, 0, tag::kStem));
    const CStaffGeometry g = Geometry();
    // The drag has to begin on a stem. The refusal at the end of the test starts at 1500, where
    // there is none.
    const POINT from = PagePoint(0, 0, stem.left + 1, stem.top + 1);
    const POINT to{from.x + 200, from.y + 10};
    host.held = 1;
    EXPECT_EQ(routines.InsertTrill(*score, tool::kTrill, Drag(from, to)), repaint::kRecord);
    OnStaff(0, 0);
    ASSERT_EQ(Count(0, 0, tag::kTril), 1);
    const std::uint8_t* trill = RecordAt(At(0, 0, tag::kTril));
    // The press is a page point and the box is in staff coordinates, so the staff's left is taken
    // off. With the key held the trill begins exactly where the drag did.
    EXPECT_EQ(Box(At(0, 0, tag::kTril)).left, from.x - g.m_nLeft);
    EXPECT_EQ(trill[19], DocumentSettings().Byte(98)) << "the remembered trill kind";
    EXPECT_EQ(trill[18], 1) << "the plain trill sign, which the drawing shows";

    EXPECT_EQ(routines.InsertTrill(*score, tool::kTrill, Drag(PagePoint(0, 0, 1500, -50), PagePoint(0, 0, 1600, -40))),
              0)
        << "no stem at the corner";
}

TEST_F(InsertionRoutinesTest, AHairpinDroppedWithoutItsEndGetsItsSavedBoxBack) {
    // Hairpins are bound to the selected chords: B and E.
    OnStaff(0, 0);
    // Chords are counted from 0, so 1 and 4 are the second and the fifth of the staff.
    SelectChords({1, 4});
    const POINT from = PagePoint(0, 0, 200, 60), to = PagePoint(0, 0, 560, 75);
    ASSERT_EQ(routines.InsertHairpin(*score, kDecrescendoTool, Drag(from, to)), repaint::kRecord);
    OnStaff(0, 0);
    const int start = At(0, 0, tag::kDyna);
    ASSERT_GE(start, 0);
    EXPECT_EQ(RecordAt(start)[19], DocumentSettings().Byte(52)) << "a decrescendo starts from the fourth";
    EXPECT_EQ(RecordAt(At(0, 0, tag::kDynEnd))[19], DocumentSettings().Byte(51));

    const RECT saved = Box(start);
    // Taking out the end record leaves the hairpin's start without a partner, so it cannot be
    // shaped and the routine has to fall back on the saved box.
    ASSERT_GT(EmfDeleteRecordAt(EmfCurrentStaffBlock(data, 0), At(0, 0, tag::kDynEnd)), 0);
    OnStaff(0, 0);
    const int dragged = At(0, 0, tag::kDyna);
    score->m_nDragRecord = dragged;
    score->m_dragSavedBox = {static_cast<std::int16_t>(saved.left), static_cast<std::int16_t>(saved.top),
                             static_cast<std::int16_t>(saved.right), static_cast<std::int16_t>(saved.bottom)};
    // Both edges move by 100, so the two checks below fail unless the whole box is put back.
    SetRecordBoxValues(RowRecord(*score, 0, dragged), saved.left + 100, saved.top, saved.right + 100, saved.bottom);
    tools.state = editmode::kEditShape;
    EXPECT_EQ(routines.InsertHairpin(*score, kDecrescendoTool, Click(from)), repaint::kStaff);
    EXPECT_EQ(Box(dragged).left, saved.left);
    EXPECT_EQ(Box(dragged).right, saved.right);
}

TEST_F(InsertionRoutinesTest, ASlurThatCannotBeShapedIsTakenOutAgain) {
    // Marks taken as drawn: only chord J lies under the rectangle, no two
    // chords to shape the slur between.
    OnStaff(1, 0);
    MarksAsDrawn();
    const int slurs = Count(1, 0, tag::kSlur);
    EXPECT_EQ(routines.InsertSlur(*score, tool::kLegato,
                                  Drag(PagePoint(1, 0, 480, -20), PagePoint(1, 0, 700, -10))),
              0);
    EXPECT_EQ(Count(1, 0, tag::kSlur), slurs);
    // A slur is a start and an end record; both must be gone, or half a slur would stay behind.
    EXPECT_EQ(Count(1, 0, tag::kSluEnd), 0);
}

// The controller manager every score object is made with, counting the
// refreshes of its velocity and tempo graphs.
class CountingManager : public CGrCtManager {
public:
    // Holds a reference to the factory's counter, so the factory must live at least as long as the
    // managers it makes.
    explicit CountingManager(int& refreshes) : m_refreshes(refreshes) {}
    // The comma counts the refresh first and then returns 0.
    int Refresh() override { return ++m_refreshes, 0; }
private:
    int& m_refreshes;
};

class CountingControllers : public ControllerFactory {
public:
    // All managers share the one counter, so it gives the total however many score objects are
    // made.
    std::unique_ptr<CGrCtManager> MakeManager(CEMFScore&) override { return std::make_unique<CountingManager>(refreshes); }
    int refreshes = 0;
};

class ControllerRefreshTest : public InsertionRoutinesTest {
protected:
    // Members are built before SetUp runs, so the counting factory is already hooked in by then.
    CountingControllers controllers;
    ScopedHook<ControllerFactory> factory{ControllerFactorySlot(), &controllers};
};

// Dynamics and hairpins change how loud the notes play: the graphs of the
// velocities are refreshed after every change, and only then.
TEST_F(ControllerRefreshTest, DynamicsAndHairpinEditsRefreshTheControllers) {
    struct Case {
        const char* name;
        int mode;
        std::function<int()> edit;
        bool changed;
    };
    const POINT forte = PagePoint(0, 0, 1200, 60);
    // The rows are steps of one story: the change needs the dynamic inserted in the first row, and
    // the last deletion of a dynamic fails because the row before it took it out.
    const std::vector<Case> cases = {
        {"a dynamic inserted", editmode::kInsert, [&] { return routines.InsertDynamic(*score, kForteTool, Click(forte)); }, true},
        {"a sforzato without a stem", editmode::kInsert,
         [&] { return routines.InsertDynamic(*score, 16516, Click(PagePoint(0, 0, 1300, 60))); }, false},
        {"the dynamic changed", editmode::kChange,
         [&] {
             // Looked up when the row runs; the dynamic does not exist yet while the table is
             // being built.
             const RECT box = Box(At(0, 0, tag::kDyns));
             return routines.InsertDynamic(*score, kForteTool + 1, Click(PagePoint(0, 0, box.left + 1, box.top + 1)));
         },
         true},
        {"the dynamic deleted", editmode::kDeleteGroup,
         [&] {
             const RECT box = Box(At(0, 0, tag::kDyns));
             return routines.InsertDynamic(*score, kForteTool, Click(PagePoint(0, 0, box.left + 1, box.top + 1)));
         },
         true},
        {"nothing left to delete", editmode::kDeleteGroup,
         [&] { return routines.InsertDynamic(*score, kForteTool, Click(forte)); }, false},
        {"a hairpin drawn", editmode::kInsert,
         [&] {
             SelectChords({1, 4});
             return routines.InsertHairpin(*score, kDecrescendoTool,
                                           Drag(PagePoint(0, 0, 200, 60), PagePoint(0, 0, 560, 75)));
         },
         true},
        {"the hairpin deleted", editmode::kDeleteGroup,
         [&] {
             const RECT box = Box(At(0, 0, tag::kDyna));
             const POINT in = PagePoint(0, 0, box.left + 1, box.top + 1);
             return routines.InsertHairpin(*score, kDecrescendoTool, Click(in));
         },
         true},
    };
    for (const Case& c : cases) {
        tools.state = c.mode;
        OnStaff(0, 0);
        const int before = controllers.refreshes;
        const int result = c.edit();
        EXPECT_EQ(result != 0, c.changed) << c.name;
        // Exactly one refresh for each change and none after a refusal. The difference is compared
        // because the counter runs on through all rows.
        EXPECT_EQ(controllers.refreshes - before, c.changed ? 1 : 0) << c.name;
    }
}

// A routine that wrote before a later step failed leaves a step Undo can
// take back (the slur went in and out again); one that changed nothing
// leaves none.
class InsertionUndoTest : public InsertionRoutinesTest {
protected:
    ScopedHook<ScoreFileHooks> files{ScoreFileSlot(), &ScoreTempFileHooks()};
    void SetUp() override {
        InsertionRoutinesTest::SetUp();
        EmfSetWord4(score->GetHeader(), 1);  // the ring records
    }
    void TearDown() override {
        // The ring is reached through the score's header, so it is cleared before the base fixture
        // is taken down; the temporary files go last.
        EmfClearUndoRing(score->GetHeader());
        InsertionRoutinesTest::TearDown();
        DeleteUndoTempFiles();
    }
};

TEST_F(InsertionUndoTest, TheStepIsKeptWhenSomethingWasWritten) {
    OnStaff(1, 0);
    MarksAsDrawn();
    const int before = EmfCanUndo(score->GetHeader());
    EXPECT_EQ(routines.InsertSlur(*score, tool::kLegato,
                                  Drag(PagePoint(1, 0, 480, -20), PagePoint(1, 0, 700, -10))),
              0);
    EXPECT_EQ(Count(1, 0, tag::kSlur), 0);
    // The routine returned 0 and the slur count is back where it was, yet the step must stay: 0
    // does not mean that nothing was written.
    EXPECT_GT(EmfCanUndo(score->GetHeader()), before) << "the slur was written before its shaping failed";
    const int after = EmfCanUndo(score->GetHeader());
    tools.state = editmode::kDeleteGroup;
    OnStaff(1, 0);
    EXPECT_EQ(routines.InsertTempo(*score, tool::kLento, Click(PagePoint(1, 0, 1000, -30))), 0);
    // Nothing lay under the click, so nothing was written and the count must stay the same.
    EXPECT_EQ(EmfCanUndo(score->GetHeader()), after);
    // No step may be left open, whichever way the routines returned.
    EXPECT_EQ(score->PendingUndoLevel(), 0);
}

}  // namespace
}  // namespace lyr::test
