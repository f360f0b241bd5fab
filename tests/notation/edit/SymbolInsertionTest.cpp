// Notes and rests put in by the note tools, the dispatch of a click by tool
// and mode, and the area the view repaints; on the editing fixture.

#include <gtest/gtest.h>

#include "model/elements/StaffScans.h"
#include "notation/edit/records/EditModes.h"
#include "model/elements/ElementScoreLink.h"
#include "model/score/ScoreCompanions.h"
#include "model/score/ViewSettings.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/tools/InsertionTools.h"
#include "notation/edit/tools/NoteEditing.h"
#include "notation/edit/tools/NoteInsertion.h"
#include "notation/edit/operations/ScoreApi.h"
#include "notation/edit/tools/SymbolInsertion.h"
#include "platform/core/KeyState.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "tests/notation/support/EditingFixture.h"
#include "tests/notation/support/TextEditFixture.h"

namespace lyr::test {
namespace {

// Drives the note, rest, clef, accidental and articulation tools through the entry points a click
// uses, with the tool buttons, the keys and some tool routines replaced by test objects.
// NoteToolSetupFor turns a tool number, the mode and the checked buttons into a setup; the
// insertion calls act on the score and answer with a repaint code, which ClickInsert turns into an
// area. Tests set tools.state to an edit mode before each call, since the same tool inserts,
// changes or deletes by it. The replacements sit in global slots and are put back when the fixture
// goes.
constexpr int kEighthTool = 16404, kSixteenthTool = 16405, kQuarterTool = 16403, kHalfTool = 16402;

int g_keys = 0;
// The hook takes a plain function that can carry no state, so the answer lives in a global. Keys
// other than the left button are always reported as up.
int Keys(int key) { return key == kVkLButton ? g_keys : 0; }

// Routines of the editing tools, answering what the test asks.
class ScriptedTools : public InsertionTools {
public:
    // Inserts nothing: it keeps what it was called with and returns the scripted answer, so a test
    // can choose the repaint code the dispatcher receives. The other routines stay as the base
    // class has them.
    int InsertClef(CEMFEditScore&, int tool, const RECT& rect) override {
        clefTool = tool;
        clefRect = rect;
        return answer;
    }
    int answer = 0;
    int clefTool = 0;
    RECT clefRect{};
};

class NoteToolSetupTest : public ::testing::Test {
protected:
    FakeToolState tools;
    ScopedHook<ToolStateHooks> hook{ToolStateSlot(), &tools};
    // A refused tool fails the test here but still returns the setup, so the caller's own checks
    // run on its default values.
    NoteToolSetup For(int tool, int editMode = editmode::kInsert, bool down = false) {
        NoteToolSetup setup;
        EXPECT_TRUE(NoteToolSetupFor(tool, editMode, down, setup)) << tool;
        return setup;
    }
};

// The mask holds the number of beams to the right in its low four bits and to the left in its high
// four. An eighth has one, a sixteenth two and a 128th five, so Middle Beam gives 0x11, 0x22 and
// 0x55. The mask alone does not say that a note is beamed: a sixteenth without a beam tool has
// 0x02 but carries the own-flags bit. Left Beam gives both sides in Change mode and only the left
// one in Insert mode.
TEST_F(NoteToolSetupTest, TheBeamToolsAndTheValueGiveTheBeamMaskAndStemFlags) {
    constexpr int kUp = rec::stem::kStemUp, kDown = rec::stem::kStemDown;
    constexpr int kBeamed = rec::stem::kBeamFollows, kFlag = rec::stem::kOwnFlags;
    struct Case {
        const char* name;
        int beamTool;  // checked (with Left Beam enabled); 0 none, -1 Left Beam not even enabled
        int tool, editMode;
        bool down;
        int mask, flags;
    } const cases[] = {
        {"eighth, Middle Beam", tool::kMiddleBeam, kEighthTool, editmode::kInsert, false, 0x11, kUp | kBeamed},
        {"sixteenth, Middle Beam", tool::kMiddleBeam, kSixteenthTool, editmode::kInsert, true, 0x22, kDown | kBeamed},
        {"sixteenth, no beam tool", -1, kSixteenthTool, editmode::kInsert, false, 0x02, kUp | kFlag},
        {"eighth, Right Beam", tool::kRightBeam, kEighthTool, editmode::kInsert, false, 0x01, kUp | kBeamed},
        {"eighth, Left Beam", tool::kLeftBeam, kEighthTool, editmode::kInsert, false, 0x10, kUp | kBeamed},
        {"eighth, Left Beam, Change", tool::kLeftBeam, kEighthTool, editmode::kChange, false, 0x11, kUp | kBeamed},
        {"quarter, Middle Beam: never beamed", tool::kMiddleBeam, kQuarterTool, editmode::kInsert, false, 0, kUp | kFlag},
        {"quarter, no beam tool", -1, kQuarterTool, editmode::kInsert, false, 0, kUp | kFlag},
        {"half, Middle Beam", tool::kMiddleBeam, kHalfTool, editmode::kInsert, false, 0, kUp | kFlag},
        {"128th, Middle Beam", tool::kMiddleBeam, 16408, editmode::kInsert, false, 0x55, kUp | kBeamed},
    };
    for (const Case& c : cases) {
        // Buttons stay as the last case left them, so they are cleared first. The bit 0x40 enables
        // Left Beam without checking it.
        tools.flags.clear();
        if (c.beamTool >= 0) tools.flags[tool::kLeftBeam] = 0x40;
        if (c.beamTool > 0) tools.TurnOn(c.beamTool);
        const NoteToolSetup setup = For(c.tool, c.editMode, c.down);
        EXPECT_EQ(setup.beamMask, c.mask) << c.name;
        EXPECT_EQ(setup.stemFlags, c.flags) << c.name;
    }
}

// The code counts note values from the double whole at 1, which makes a half 3. Rests take codes
// from the same scale but other glyphs, and they get no beam mask.
TEST_F(NoteToolSetupTest, ValuesGlyphsDotsGraceAndTheMultiMeasureRest) {
    EXPECT_EQ(For(16400).code, 1);
    EXPECT_EQ(For(16400).glyph, 10);
    EXPECT_EQ(For(16402).glyph, 12);
    EXPECT_EQ(For(16406).glyph, 13);
    EXPECT_EQ(For(16400).stemFlags, 0) << "no stem for a double whole";
    const NoteToolSetup rest = For(16425);
    EXPECT_FALSE(rest.note);
    EXPECT_EQ(rest.code, 4);
    EXPECT_EQ(rest.glyph, 46);
    EXPECT_EQ(rest.beamMask, 0);

    // The count has its top bit set on purpose: only the low 7 bits, here 5, go into the code, and
    // 0x80 is added again as the mark of a multi-measure rest.
    tools.multiRestCount = 0x85;
    const NoteToolSetup multi = For(tool::kMultiRest);
    EXPECT_TRUE(multi.multiRest);
    EXPECT_EQ(multi.code, 0x85) << "0x80 with the count's low 7 bits";
    EXPECT_EQ(multi.glyph, 91);

    tools.TurnOn(tool::kDoubleDot);
    EXPECT_EQ(For(kQuarterTool).dots, 2);
    // Double Dot is still on at this point, so both are checked and the result shows which one
    // wins.
    tools.TurnOn(tool::kDot);
    EXPECT_EQ(For(kQuarterTool).dots, 1) << "Dot before Double Dot";
    // The bit 0x20 is the check mark alone. A button counts only when it is enabled as well.
    tools.flags[tool::kGraceNote] = 0x20;
    EXPECT_FALSE(For(kQuarterTool).grace) << "checked but not enabled";
    tools.TurnOn(tool::kGraceNote);
    EXPECT_TRUE(For(kQuarterTool).grace);

    // A tool that is neither a note nor a rest is refused by the return value, which callers have
    // to test before using the setup.
    NoteToolSetup other;
    EXPECT_FALSE(NoteToolSetupFor(tool::kTie, editmode::kInsert, false, other));
}

// Each hook is declared after the object it points to, so it is taken off before that object is
// destroyed. The hooks are still in place while TearDown runs.
class SymbolInsertionTest : public EditingFixture {
protected:
    ScopedHook<ScoreApiHooks> api{ScoreApiSlot(), &EditingScoreApiCalls()};
    FakeToolState tools;
    ScopedHook<ToolStateHooks> toolHook{ToolStateSlot(), &tools};
    ScopedHook<KeyStateFunction> keys{KeyStateSlot(), &Keys};
    ScriptedTools routines;
    ScopedHook<InsertionTools> routineHook{InsertionToolsSlot(), &routines};

    void TearDown() override {
        // The global outlives the test, so a button left pressed would reach the next one.
        g_keys = 0;
        EditingFixture::TearDown();
    }
    // Gives a page point for a step, and hides the fixture's own At, which finds records. Tests
    // that need the latter have to write EditingFixture::At.
    POINT At(int system, int staff, int x, int step) const { return PagePoint(system, staff, x, YOfStep(step)); }
    int Insert(int tool, POINT p) { return InsertNoteOrRest(*score, tool, p.x, p.y); }
    // Asks which undo level an insertion would need without inserting anything. The withPrevious
    // answer is dropped.
    int Level(int tool, POINT p, int editMode = editmode::kInsert) {
        NoteToolSetup setup;
        EXPECT_TRUE(NoteToolSetupFor(tool, editMode, false, setup));
        bool withPrevious = false;
        return NoteUndoLevel(*score, setup, editMode, p.x, p.y, withPrevious);
    }
};

// The staff's lines run from step 128 to 136, so the lowest step allowed is 128 - 11 = 117 and the
// highest 136 + 11 = 147. The cases lie just inside and just outside both limits.
TEST_F(SymbolInsertionTest, ANoteGoesInOnlyWithinElevenStepsOfTheStaff) {
    tools.state = editmode::kInsert;
    OnStaff(0, 1);
    struct Case {
        int step, x;
        bool inserted;
    } const cases[] = {{116, 700, false}, {117, 800, true}, {147, 900, true}, {148, 1000, false}};
    // Each case has its own x, further right than the last, so every inserted note starts a chord
    // of its own and is the last note of the staff.
    for (const Case& c : cases) {
        const std::size_t before = AllOf(0, 1, tag::kVrte).size();
        const int result = Insert(kQuarterTool, At(0, 1, c.x, c.step));
        EXPECT_EQ(result, c.inserted ? repaint::kSystem : 0) << c.step;
        EXPECT_EQ(AllOf(0, 1, tag::kVrte).size(), before + (c.inserted ? 1 : 0)) << c.step;
        if (c.inserted) {
            EXPECT_EQ(RecordAt(AllOf(0, 1, tag::kNote).back())[9], c.step);
        }
    }
    EXPECT_EQ(score->PendingUndoLevel(), 0) << "every step closed";
}

TEST_F(SymbolInsertionTest, OnAOneLineStaffANoteGoesOnlyOnItsLine) {
    tools.state = editmode::kInsert;
    OnStaff(0, 1);
    auto types = EmfStaffTypeTable(data);
    // The staff is turned into a one-line staff by hand: a second staff type with a single line is
    // written to the table, then the current staff's entry is pointed at it.
    fld::SetU16(types, layout::stafftypes::kCount, 2);
    const std::size_t type = layout::stafftypes::Entry(1);
    fld::SetU16(types, type + layout::stafftypes::kLines, 1);
    fld::SetU16(types, type + layout::stafftypes::kTypeSize, 100);
    auto table = EmfCurrentStaffTable(data, 0);
    const std::size_t entry = layout::stafftable::Entry(static_cast<std::size_t>(score->GetCurStaff(0)));
    fld::SetU8(table, entry + layout::stafftable::kStaffType, 1);
    fld::SetU8(table, entry + layout::stafftable::kKindByte, 1);
    CStaffGeometry geometry;
    // The geometry is read back first, so that a slip in the table setup shows here and not as a
    // puzzling insertion result.
    ASSERT_EQ(geometry.Init(score.get(), 0, nullptr), 1);
    ASSERT_EQ(geometry.m_bOneLine, 1);
    ASSERT_EQ(geometry.m_nLines, 1);
    // The line is the staff's top: step 136.
    const POINT off{geometry.m_nLeft + 800, geometry.m_nTop + geometry.m_nHeight / 4};
    // A quarter of the staff's height below the line is not pulled onto it; the click is refused
    // with 0. A click exactly on the line is accepted.
    EXPECT_EQ(InsertNoteOrRest(*score, kQuarterTool, off.x, off.y), 0);
    EXPECT_EQ(InsertNoteOrRest(*score, kQuarterTool, geometry.m_nLeft + 900, geometry.m_nTop), repaint::kSystem);
}

TEST_F(SymbolInsertionTest, TheUndoLevelFollowsTiesMultiRestsAndTheResult) {
    tools.state = editmode::kInsert;
    OnStaff(0, 1);
    // The level is the smallest part of the score that the undo step has to save: the staff for a
    // plain note, the system for a multi-measure rest, which concerns all its staves.
    EXPECT_EQ(Level(kQuarterTool, At(0, 1, 800, 132)), undo::kStaff) << "no tie on the staff";
    EXPECT_EQ(Level(tool::kMultiRest, At(0, 1, 800, 132)), undo::kSystem);
    // A glissando from E into system 1's I.
    OnStaff(1, 0);
    // Both ends are marked, the end on the first stem of system 1 and the start on E in system 0,
    // so that the line crosses from one system to the next.
    RecordAt(AllOf(1, 0, tag::kStem)[0])[28] = kTieEndMark;
    OnStaff(0, 0);
    RecordAt(AllOf(0, 0, tag::kStem)[4])[28] = kTieStartMark;
    EXPECT_EQ(Level(kQuarterTool, At(0, 0, 800, 132)), undo::kScore) << "E's glissando reaches into the next system";
    EXPECT_EQ(Insert(kQuarterTool, At(0, 0, 800, 132)), repaint::kAll) << "a whole-score step repaints everything";
}

TEST_F(SymbolInsertionTest, ChangeAndDeleteByGroupWorkOnTheStemUnderThePoint) {
    OnStaff(0, 1);
    const int g = AllOf(0, 1, tag::kNote)[2];
    // The scan supplies the page position of G's head, so the click lands on the note wherever
    // layout has put it.
    const CStemScan scan(score.get(), 0, g);
    tools.state = editmode::kChange;
    EXPECT_EQ(InsertNoteOrRest(*score, kHalfTool, scan.m_nX, scan.m_nY), repaint::kSystem);
    // Scanned again, because the change may have moved the note or its records. The next click
    // uses the new position.
    const CStemScan changed(score.get(), 0, AllOf(0, 1, tag::kNote)[2]);
    EXPECT_EQ(RecordAt(changed.m_nStem)[16], 3) << "the stem is a half note now";

    tools.state = editmode::kDeleteGroup;
    const std::size_t notes = AllOf(0, 1, tag::kNote).size();
    // In this mode the tool's value plays no part: the half tool only leads to the note routine,
    // and the mode makes it delete.
    EXPECT_EQ(InsertNoteOrRest(*score, kHalfTool, changed.m_nX, changed.m_nY), repaint::kSystem);
    EXPECT_EQ(AllOf(0, 1, tag::kNote).size(), notes - 1);
    EXPECT_EQ(InsertNoteOrRest(*score, kHalfTool, PagePoint(0, 1, 1500, 20).x, PagePoint(0, 1, 1500, 20).y), 0)
        << "nothing there";
    // A tool that the routine does not know gets kNotHandled, which is distinct from the 0 for a
    // click that finds nothing.
    EXPECT_EQ(InsertNoteOrRest(*score, tool::kTie, 0, 0), repaint::kNotHandled);
}

// The answers widen the area step by step: 1 the current record, 2 the staff, 3 the system, 4
// everything, given as an empty rectangle. With 0 or less nothing was done, so the result is 0 and
// the rectangle keeps the click point.
TEST_F(SymbolInsertionTest, ClickInsertRepaintsByTheRoutinesResult) {
    tools.state = editmode::kInsert;
    OnStaff(0, 1);
    RECT staff{}, system{};
    score->GetStaffRect(0, &staff);
    score->GetSystemRect(0, &system);
    // The staff and system areas are widened by twice the staff's height on each side, the
    // system's too.
    const int h = staff.bottom - staff.top;
    const POINT click = At(0, 1, 300, 132);

    struct Case {
        int answer;
        int result;
        RECT area;
    } const cases[] = {
        {2, 1, RECT{staff.left - 2 * h, staff.top - 2 * h, staff.right + 2 * h, staff.bottom + 2 * h}},
        {3, 1, RECT{system.left - 2 * h, system.top - 2 * h, system.right + 2 * h, system.bottom + 2 * h}},
        {4, 1, RECT{}},
        {0, 0, RECT{click.x, click.y, click.x, click.y}},
        {-1, 0, RECT{click.x, click.y, click.x, click.y}},
    };
    for (const Case& c : cases) {
        routines.answer = c.answer;
        RECT rect{click.x, click.y, click.x, click.y};
        EXPECT_EQ(ClickInsert(*score, tool::kTrebleClef, &rect, nullptr), c.result) << c.answer;
        EXPECT_EQ(rect, c.area) << c.answer;
        EXPECT_EQ(routines.clefTool, tool::kTrebleClef);
    }

    // The current record's box, inflated by a line spacing.
    const int chord = AllOf(0, 1, tag::kVrte)[1];
    // Answer 1 repaints whatever record the cursor stands on. The scripted routine moves nothing,
    // so the test places the cursor itself.
    CursorRow(data, 0).SetCurrentRecord(chord);
    const RECT box = RecordBoxRect(RecordAt(chord));
    routines.answer = 1;
    RECT rect{click.x, click.y, click.x, click.y};
    EXPECT_EQ(ClickInsert(*score, tool::kTrebleClef, &rect, nullptr), 1);
    // Record boxes are relative to the staff, so the staff's corner is added; 10 is the line
    // spacing here.
    EXPECT_EQ(rect, (RECT{staff.left + box.left - 10, staff.top + box.top - 10, staff.left + box.right + 10,
                          staff.top + box.bottom + 10}));
    // A successful insertion also stores the cursor's packed position as the last place of
    // insertion.
    EXPECT_EQ(score->m_dwLastInsertPos, score->GetPackedPos(0));
}

// Without a tool and with the button up, InsertByTool reports kNotHandled and ClickInsert turns
// that into 0. With the button down on a note, the same call lays the chord out again and asks for
// a full repaint.
TEST_F(SymbolInsertionTest, AClickWithoutAToolNeedsTheLeftButton) {
    tools.state = editmode::kInsert;
    OnStaff(0, 1);
    const POINT click = At(0, 1, 300, 132);
    RECT rect{click.x, click.y, click.x, click.y};
    EXPECT_EQ(InsertByTool(*score, 0, &rect, nullptr), repaint::kNotHandled);
    EXPECT_EQ(ClickInsert(*score, 0, &rect, nullptr), 0);
    g_keys = kKeyDownBit;
    const CStemScan g(score.get(), 0, AllOf(0, 1, tag::kNote)[2]);
    RECT onG{g.m_nX, g.m_nY, g.m_nX, g.m_nY};
    EXPECT_EQ(InsertByTool(*score, 0, &onG, nullptr), repaint::kAll) << "the chord laid out again";
    EXPECT_EQ(score->PendingUndoLevel(), 0);
}

TEST_F(SymbolInsertionTest, AccidentalsAndArticulationsGoOnTheChordUnderThePoint) {
    OnStaff(0, 1);
    const int g = AllOf(0, 1, tag::kNote)[2];
    const CStemScan scan(score.get(), 0, g);
    tools.state = editmode::kInsert;
    tools.TurnOn(tool::kParenthesis);
    EXPECT_EQ(InsertAccidental(*score, 16418, scan.m_nX, scan.m_nY), repaint::kStaff);
    // Byte 12 of a note holds the accidental, 32 for a flat, and the parentheses add 4.
    EXPECT_EQ(RecordAt(g)[12], 32 + 4) << "a flat in parentheses";
    tools.state = editmode::kDeleteGroup;
    // The parenthesis button is still on. Deleting clears the byte to 0, so the parentheses go
    // with the flat.
    EXPECT_EQ(InsertAccidental(*score, 16418, scan.m_nX, scan.m_nY), repaint::kStaff);
    EXPECT_EQ(RecordAt(g)[12], 0);

    tools.state = editmode::kInsert;
    const std::vector<std::uint8_t> before = StaffBytes(0, 1);
    EXPECT_EQ(InsertArticulation(*score, 16434, scan.m_nX, scan.m_nY), repaint::kStaff);
    EXPECT_NE(StaffBytes(0, 1), before) << "the staccato is in the stem";
    tools.state = editmode::kDeleteGroup;
    EXPECT_EQ(InsertArticulation(*score, 16434, scan.m_nX, scan.m_nY), repaint::kStaff);
    tools.state = editmode::kEditShape;
    // A mode without an articulation edit answers 0, while a tool that is no articulation answers
    // kNotHandled further down.
    EXPECT_EQ(InsertArticulation(*score, 16434, scan.m_nX, scan.m_nY), 0) << "no edit in that mode";
    EXPECT_EQ(score->PendingUndoLevel(), 0);
    EXPECT_EQ(InsertArticulation(*score, tool::kTie, scan.m_nX, scan.m_nY), repaint::kNotHandled);
}

// An accidental tool that finds no note at its point: a trill there takes
// the accidental as its sign, else the note whose head lies nearest does;
// Delete by Group has no such fall-back.
TEST_F(SymbolInsertionTest, AnAccidentalWithoutANoteAtItsPointGoesToATrillThereOrTheNearestNote) {
    // The hooked routines insert no trill, so the editing tools are called directly to make one
    // from G to 200 further right.
    EditingInsertionTools editing;
    tools.state = editmode::kInsert;
    OnStaff(0, 1);
    const CStemScan g(score.get(), 0, AllOf(0, 1, tag::kNote)[2]);
    ASSERT_GT(editing.InsertTrill(*score, tool::kTrill, RECT{g.m_nX, g.m_nY, g.m_nX + 200, g.m_nY}), 0);
    OnStaff(0, 1);
    const int trill = EditingFixture::At(0, 1, tag::kTril);
    const RECT box = RecordBoxRect(RecordAt(trill));
    // The middle of the trill's box serves as a click point on the trill.
    const POINT onTrill = PagePoint(0, 1, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    const int trillEnd = EditingFixture::At(0, 1, tag::kTriEnd);
    struct TrillCase {
        // In all three cases the sign is the tool number less 16414, with or without the
        // parenthesis button: 16416 gives 2 and 16420 gives 6.
        int tool;
        bool parenthesis;
        int sign;  // the trill's byte 18
    } const trillCases[] = {{16416, false, 2}, {16418, false, 4}, {16420, true, 6}};
    for (const TrillCase& c : trillCases) {
        tools.flags.erase(tool::kParenthesis);
        if (c.parenthesis) tools.TurnOn(tool::kParenthesis);
        OnStaff(0, 1);
        EXPECT_EQ(InsertAccidental(*score, c.tool, onTrill.x, onTrill.y), repaint::kStaff) << c.tool;
        EXPECT_EQ(RecordAt(trill)[18], c.sign) << c.tool;
        // The sign is stored twice, in the trill and in its end record, and the two have to agree.
        EXPECT_EQ(RecordAt(trillEnd)[18], c.sign) << "its end alike, " << c.tool;
    }
    tools.flags.erase(tool::kParenthesis);

    // Far below the staff under H, clear of every record: H's head is the nearest.
    const std::vector<int> notes = AllOf(0, 1, tag::kNote);
    const CStemScan h(score.get(), 0, notes.back());
    // The accidentals of all notes are kept, so that the last check can show that H alone was
    // changed.
    const std::vector<std::uint8_t> accidentals = [&] {
        std::vector<std::uint8_t> bytes;
        for (const int note : notes) bytes.push_back(RecordAt(note)[12]);
        return bytes;
    }();
    const POINT below{h.m_nX, PagePoint(0, 1, 0, 140).y};
    // Deleting is tried first, while no note has been touched, so an unchanged byte proves that
    // the fall-back was not taken.
    tools.state = editmode::kDeleteGroup;
    OnStaff(0, 1);
    EXPECT_EQ(InsertAccidental(*score, 16418, below.x, below.y), repaint::kNothing) << "no fall-back when deleting";
    EXPECT_EQ(RecordAt(notes.back())[12], accidentals.back());
    tools.state = editmode::kChange;
    OnStaff(0, 1);
    EXPECT_EQ(InsertAccidental(*score, 16418, below.x, below.y), repaint::kStaff);
    for (std::size_t i = 0; i + 1 < notes.size(); ++i) EXPECT_EQ(RecordAt(notes[i])[12], accidentals[i]) << i;
    EXPECT_EQ(RecordAt(notes.back())[12], 32) << "H is flat";
    // The fall-back also moves the cursor's current note to the one it chose.
    EXPECT_EQ(CursorRow(data, 0).CurEntry(layout::cursor::kCurNote), notes.back()) << "the cursor on H";
    EXPECT_EQ(score->PendingUndoLevel(), 0);
}

// Controller managers that note the points taken away.
class RecordingControllers : public ControllerFactory {
public:
    class Manager : public CGrCtManager {
    public:
        // The list belongs to the factory and is held by reference, so a test reads the noted
        // points there without reaching for the manager.
        explicit Manager(std::vector<std::uint32_t>& removed) : m_removed(removed) {}
        void InvalidateStaff(std::uint32_t packed) override { m_removed.push_back(packed); }
        int Refresh() override {
            ++refreshes;
            return 0;
        }
        int refreshes = 0;

    private:
        std::vector<std::uint32_t>& m_removed;
    };
    std::unique_ptr<CGrCtManager> MakeManager(CEMFScore&) override { return std::make_unique<Manager>(removed); }
    // The cast is valid only while this factory is hooked in, since the score's manager must be
    // one that MakeManager built.
    static int Refreshes(CEMFScore& score) { return static_cast<Manager&>(score.ControllerManager()).refreshes; }
    std::vector<std::uint32_t> removed;
};

// Adds recorded controller managers to the insertion tests and saves the controller byte of the
// view settings. Those settings outlive a test, so TearDown writes the saved byte back before the
// rest is taken down.
class NoteEditingTest : public SymbolInsertionTest {
protected:
    RecordingControllers controllers;
    ScopedHook<ControllerFactory> controllerHook{ControllerFactorySlot(), &controllers};
    // The store finds the note under a point through the element handles.
    ScopedHook<ScoreObjectHooks> objects{ScoreObjectSlot(), &ElementScoreObjects()};
    void TearDown() override {
        ViewSettings().SetByte(vovviewblock::kControllers, savedControllers);
        SymbolInsertionTest::TearDown();
    }
    std::uint8_t savedControllers = ViewSettings().Byte(vovviewblock::kControllers);
};

TEST_F(NoteEditingTest, ANoteIsAddedToTheStemChangedAroundAndRemoved) {
    OnStaff(0, 1);
    const CStemScan g(score.get(), 0, AllOf(0, 1, tag::kNote)[2]);
    const int y = PagePoint(0, 1, 0, YOfStep(136)).y;
    const std::size_t notes = AllOf(0, 1, tag::kNote).size();
    RECT click{g.m_nX, y, g.m_nX, y};

    tools.state = editmode::kInsert | editmode::kNoteEdit;
    // No tool is chosen and the left button is up, yet the click is handled: the note-edit bit in
    // the mode is enough.
    EXPECT_EQ(InsertByTool(*score, 0, &click, nullptr), repaint::kStaff);
    EXPECT_EQ(AllOf(0, 1, tag::kNote).size(), notes + 1);

    tools.state = editmode::kChange | editmode::kNoteEdit;
    EXPECT_EQ(EditNoteAtPoint(*score, g.m_nX, y), repaint::kStaff);
    EXPECT_FALSE(RecordAt(AllOf(0, 1, tag::kVrte)[2])[5] & rec::hdr::kRecordSelected) << "its selection is put back";

    // The controller lanes are switched on just before the delete, so the list of removed points
    // starts empty.
    ViewSettings().SetByte(vovviewblock::kControllers, 0x11);
    tools.state = editmode::kDeleteGroup | editmode::kNoteEdit;
    // The click is at the point where the note was added, so that note goes and the count returns
    // to its first value.
    EXPECT_EQ(EditNoteAtPoint(*score, g.m_nX, y), repaint::kStaff);
    EXPECT_EQ(AllOf(0, 1, tag::kNote).size(), notes);
    EXPECT_EQ(controllers.removed, std::vector<std::uint32_t>{score->GetPackedPos(0)});
    EXPECT_EQ(EditNoteAtPoint(*score, PagePoint(0, 1, 1500, 20).x, PagePoint(0, 1, 1500, 20).y), 0);
    EXPECT_EQ(controllers.removed.size(), 1u) << "nothing done, nothing removed";
}

// Both halves of the settings byte matter. Only 0x11 refreshes; changing either the low digit, as
// in 0x12, or the high one, as in 0x01 and 0x21, stops it.
TEST_F(NoteEditingTest, ANewNoteRefreshesControllerLanesThatFollowTheNotes) {
    tools.state = editmode::kInsert;
    OnStaff(0, 1);
    struct Case {
        std::uint8_t byte;
        int x;
        bool refreshed;
    } const cases[] = {{0x11, 700, true}, {0x12, 800, false}, {0x01, 900, false}, {0x21, 1000, false}};
    for (const Case& c : cases) {
        ViewSettings().SetByte(vovviewblock::kControllers, c.byte);
        const int before = RecordingControllers::Refreshes(*score);
        // The insertion has to succeed in every case, otherwise a missing refresh would prove
        // nothing. Refreshes are counted as a difference because the manager keeps its total
        // across the cases.
        ASSERT_EQ(Insert(kQuarterTool, At(0, 1, c.x, 132)), repaint::kSystem);
        EXPECT_EQ(RecordingControllers::Refreshes(*score) - before, c.refreshed ? 1 : 0) << int{c.byte};
    }
}

TEST_F(SymbolInsertionTest, ModesBeforeToolsAndUnbuiltRoutinesAnswerNotHandled) {
    OnStaff(0, 1);
    RECT rect{PagePoint(0, 1, 300, 20).x, PagePoint(0, 1, 300, 20).y, 0, 0};
    // The rectangle is shrunk to its corner, as a click gives a point and no area.
    rect.right = rect.left;
    rect.bottom = rect.top;
    tools.state = editmode::kDeleteAny;
    // The mode is looked at before the tool: the quarter tool would insert a note here, but Delete
    // Any goes to its own routine, which the base class leaves unhandled.
    EXPECT_EQ(InsertByTool(*score, kQuarterTool, &rect, nullptr), repaint::kNotHandled) << "Delete Any's routine";
    EXPECT_EQ(routines.clefTool, 0);
    tools.state = editmode::kInsert;
    EXPECT_EQ(InsertByTool(*score, 16456, &rect, nullptr), repaint::kNotHandled) << "the barline routine";
    EXPECT_EQ(InsertByTool(*score, 16572, &rect, nullptr), repaint::kNotHandled) << "a tool of no list";
}

}  // namespace
}  // namespace lyr::test
