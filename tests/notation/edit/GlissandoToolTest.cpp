// The palette's Glissando tool through the symbol dispatch on the editing
// fixture: the glissando marks on two stems of a voice (0x80 where it
// starts, 0xC0 where it ends), their removal, the undo step each leaves, and
// the line the renderer draws between the heads.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "model/vov/ScoreTempFiles.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/tools/SymbolInsertion.h"
#include "notation/layout/ChordDrawing.h"
#include "notation/layout/StaffGeometry.h"
#include "platform/gfx/RecordingDC.h"
#include "store/hooks/ScoreFileHooks.h"
#include "store/undo/UndoRing.h"
#include "tests/notation/support/EditingFixture.h"
#include "tests/notation/support/TextEditFixture.h"

namespace lyr::test {
namespace {

// A stem of the fixture: its staff and its place among the staff's stems
// (staff 1 of system 0 holds F's voice-1 and voice-0 stems, then G and H).
struct StemPlace {
    int system, staff, n;
};
constexpr StemPlace kF{0, 1, 1}, kG{0, 1, 2}, kH{0, 1, 3}, kK{1, 1, 0}, kL{1, 1, 1};
constexpr StemPlace kE{0, 0, 4}, kI{1, 0, 0}, kJ{1, 0, 1};

class GlissandoToolTest : public EditingFixture {
protected:
    FakeToolState tools;
    ScopedHook<ToolStateHooks> toolHook{ToolStateSlot(), &tools};
    EditingInsertionTools routines;
    ScopedHook<InsertionTools> routineHook{InsertionToolsSlot(), &routines};
    ScopedHook<ScoreFileHooks> files{ScoreFileSlot(), &ScoreTempFileHooks()};

    void SetUp() override {
        EditingFixture::SetUp();
        if (HasFatalFailure()) return;
        tools.state = editmode::kInsert;
        ASSERT_EQ(EmfTakeUndoBaseline(score->GetHeader()), 1);
    }
    void TearDown() override {
        EmfClearUndoRing(score->GetHeader());
        EditingFixture::TearDown();
        DeleteUndoTempFiles();
    }

    int StemOffset(StemPlace s) const { return AllOf(s.system, s.staff, tag::kStem)[static_cast<std::size_t>(s.n)]; }
    int Role(StemPlace s) {
        OnStaff(s.system, s.staff);
        return RecordAt(StemOffset(s))[28];
    }
    // Every stem's role byte, staff by staff.
    std::vector<int> Roles() {
        std::vector<int> roles;
        for (int system : {0, 1}) {
            for (int staff : {0, 1}) {
                OnStaff(system, staff);
                for (int stem : AllOf(system, staff, tag::kStem)) roles.push_back(RecordAt(stem)[28]);
            }
        }
        return roles;
    }
    // The centre of the stem's first note head, on the page.
    POINT HeadOf(StemPlace s) {
        OnStaff(s.system, s.staff);
        const int stem = StemOffset(s);
        const int step = RecordAt(stem + RecordAt(stem)[4])[9];
        const RECT box = RecordBoxRect(RecordAt(stem));
        return PagePoint(s.system, s.staff, (box.left + box.right) / 2, YOfStep(step));
    }
    // The tool clicked on the stem's head, with row 0 on its staff as the view leaves it.
    int ClickOn(StemPlace s, int editMode = editmode::kInsert) {
        tools.state = editMode;
        const POINT head = HeadOf(s);
        OnStaff(s.system, s.staff);
        RECT rect{head.x, head.y, head.x, head.y};
        return InsertByTool(*score, tool::kGlissando, &rect, nullptr);
    }
    int UndoSteps() const { return EmfCanUndo(score->GetHeader()); }
};

TEST_F(GlissandoToolTest, AClickOnAHeadMarksAGlissandoToTheNextStemOfItsVoice) {
    struct Case {
        const char* name;
        StemPlace from, to;
        int repaint;
    } const cases[] = {
        {"within a measure", kF, kG, repaint::kStaff},
        {"across a barline", kG, kH, repaint::kStaff},
        {"across the system break", kH, kK, repaint::kAll},
        {"across the break on the upper staff", kE, kI, repaint::kAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> before = Roles();
        EXPECT_EQ(ClickOn(c.from), c.repaint);
        EXPECT_EQ(Role(c.from), kTieStartMark);
        EXPECT_EQ(Role(c.to), kTieEndMark);
        // Nothing else changed; Undo takes the step back whole.
        const std::vector<int> after = Roles();
        int changed = 0;
        for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i];
        EXPECT_EQ(changed, 2);
        Undo();
        if (HasFatalFailure()) return;
        EXPECT_EQ(Roles(), before);
    }
}

TEST_F(GlissandoToolTest, WithoutAFollowingStemNothingChangesAndNoUndoStepIsLeft) {
    const std::vector<int> before = Roles();
    const int steps = UndoSteps();
    EXPECT_EQ(ClickOn(kL), repaint::kNothing) << "the last stem of its voice";
    EXPECT_EQ(ClickOn(kJ), repaint::kNothing) << "the last stem of the upper staff";
    tools.state = editmode::kInsert;
    OnStaff(0, 1);
    const POINT empty = PagePoint(0, 1, 1500, 20);
    RECT rect{empty.x, empty.y, empty.x, empty.y};
    EXPECT_EQ(InsertByTool(*score, tool::kGlissando, &rect, nullptr), repaint::kNothing) << "no chord there";
    EXPECT_EQ(Roles(), before);
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(score->PendingUndoLevel(), 0);
}

TEST_F(GlissandoToolTest, DeleteByGroupOnEitherEndClearsBothAndUndoBringsThemBack) {
    struct Case {
        const char* name;
        StemPlace from, to, clicked;
        int repaint;
    } const cases[] = {
        {"the start, one system", kG, kH, kG, repaint::kStaff},
        {"the end, one system", kG, kH, kH, repaint::kStaff},
        {"the start, across the break", kH, kK, kH, repaint::kAll},
        {"the end, on the next system", kH, kK, kK, repaint::kAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(ClickOn(c.from), repaint::kNothing);
        const std::vector<int> marked = Roles();
        EXPECT_EQ(ClickOn(c.clicked, editmode::kDeleteGroup), c.repaint);
        EXPECT_EQ(Role(c.from), 0);
        EXPECT_EQ(Role(c.to), 0);
        Undo();
        if (HasFatalFailure()) return;
        EXPECT_EQ(Roles(), marked) << "the glissando is back";
        ASSERT_NE(ClickOn(c.from, editmode::kDeleteGroup), repaint::kNothing);
    }
    const int steps = UndoSteps();
    EXPECT_EQ(ClickOn(kG, editmode::kDeleteGroup), repaint::kNothing) << "no glissando there";
    EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(GlissandoToolTest, ANewGlissandoFromAnEndReplacesTheOneEndingThereInOneStep) {
    struct Case {
        const char* name;
        StemPlace earlier, clicked, next;  // a glissando from `earlier` ends at `clicked`
    } const cases[] = {
        {"the new one reaches the next system", kG, kH, kK},
        {"the old one came from the previous system", kH, kK, kL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(ClickOn(c.earlier), repaint::kNothing);
        const std::vector<int> before = Roles();
        EXPECT_EQ(ClickOn(c.clicked), repaint::kAll) << "one of the two crosses the break";
        EXPECT_EQ(Role(c.earlier), 0);
        EXPECT_EQ(Role(c.clicked), kTieStartMark);
        EXPECT_EQ(Role(c.next), kTieEndMark);
        Undo();
        if (HasFatalFailure()) return;
        EXPECT_EQ(Roles(), before);
    }
}

// The staff's chords drawn into the recording DC; the glissando is the one
// line (MoveTo, LineTo) of the staff.
class GlissandoDrawingTest : public GlissandoToolTest {
protected:
    struct Line {
        POINT from, to;
    };
    std::vector<Line> LinesOf(int system, int staff) {
        OnStaff(system, staff);
        CStaffGeometry geometry;
        EXPECT_EQ(geometry.Init(score.get(), 0, nullptr), 1);
        RecordingDC dc;
        for (int stem : AllOf(system, staff, tag::kStem)) DrawStem(score.get(), 0, &dc, stem, geometry, 0, 0);
        std::vector<Line> lines;
        POINT at{};
        for (const std::string& call : dc.Calls()) {
            int x = 0, y = 0;
            if (std::sscanf(call.c_str(), "MoveTo(%d,%d)", &x, &y) == 2) at = POINT{x, y};
            if (std::sscanf(call.c_str(), "LineTo(%d,%d)", &x, &y) == 2) lines.push_back({at, POINT{x, y}});
        }
        return lines;
    }
};

TEST_F(GlissandoDrawingTest, ALineRunsFromHeadToHeadOrToTheStaffEndAcrossABreak) {
    EXPECT_TRUE(LinesOf(0, 1).empty()) << "no glissando yet";
    // F's voice-0 stem is down, G's up: the line meets each head at its middle.
    ASSERT_EQ(ClickOn(kF), repaint::kStaff);
    const POINT f = HeadOf(kF), g = HeadOf(kG);
    std::vector<Line> lines = LinesOf(0, 1);
    ASSERT_FALSE(lines.empty());
    for (Line line : lines) {
        if (line.from.x > line.to.x) std::swap(line.from, line.to);
        EXPECT_GT(line.from.x, f.x) << "right of F's head centre";
        EXPECT_LT(line.to.x, g.x) << "left of G's head centre";
        EXPECT_NEAR(line.from.y, f.y, 1) << "at the middle of F's head, off the staff lines";
        EXPECT_NEAR(line.to.y, g.y, 1) << "at the middle of G's head";
    }

    // Across the break: to the end of the staff line, and on from the start
    // of the next one past its clef, halfway to the other head's height (H
    // and K: the same).
    ASSERT_EQ(ClickOn(kF, editmode::kDeleteGroup), repaint::kStaff);
    OnStaff(1, 1);
    PutAtStaffStart(kTypeClef, 80);
    ASSERT_EQ(ClickOn(kH), repaint::kAll);
    const POINT h = HeadOf(kH), k = HeadOf(kK);
    RECT first{};
    OnStaff(0, 1);
    score->GetStaffRect(0, &first);
    lines = LinesOf(0, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_GT(lines[0].from.x, h.x);
    EXPECT_NEAR(lines[0].from.y, h.y, 1);
    EXPECT_GT(lines[0].to.x, lines[0].from.x + 1000) << "to the staff line's right end";
    EXPECT_LE(lines[0].to.x, first.right);
    EXPECT_NEAR(lines[0].to.y, h.y, 1);
    lines = LinesOf(1, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].from.x, PagePoint(1, 1, 80 + 10, 0).x) << "a line spacing after the clef";
    EXPECT_NEAR(lines[0].from.y, k.y, 1);
    EXPECT_LT(lines[0].to.x, k.x);
    EXPECT_NEAR(lines[0].to.y, k.y, 1);
}

}  // namespace
}  // namespace lyr::test
