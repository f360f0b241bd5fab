// Deleting notes with the mouse over the program's hooks: Delete Any and
// Delete by Group clicks on a new score's notes, tied ones among them, and
// Delete Any on the tied notes of a recognised page.

#include <gtest/gtest.h>

#include "document/DocumentShell.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/layout/NotePlacement.h"
#include "notation/layout/StaffGeometry.h"
#include "document/recognition/RecognitionDialogs.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"
#include "tests/app/NewScoreClickFixture.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {
namespace {

class NoteDeletionTest : public NewScoreClickFixture {};

// Delete Any takes what lies under the click whatever tool is checked;
// Delete by Group only what the tool's group holds: a note tool deletes a
// note of any value, a rest or clef tool leaves it.
TEST_F(NoteDeletionTest, DeleteAnyTakesTheNoteWithAnyToolDeleteByGroupWithANoteTool) {
    struct Case {
        const char* name;
        UINT mode;
        int tool;  // 0: none checked
        bool deleted;
    } const cases[] = {
        {"Delete Any, quarter note", scorecmd::kDeleteAnyMode, tool::kQuarterNote, true},
        {"Delete Any, eighth note", scorecmd::kDeleteAnyMode, tool::kEighthNote, true},
        {"Delete Any, no tool", scorecmd::kDeleteAnyMode, 0, true},
        {"Delete Any, treble clef", scorecmd::kDeleteAnyMode, 16447, true},
        {"Delete by Group, quarter note", scorecmd::kDeleteGroupMode, tool::kQuarterNote, true},
        {"Delete by Group, half note", scorecmd::kDeleteGroupMode, tool::kHalfNote, true},
        {"Delete by Group, quarter rest", scorecmd::kDeleteGroupMode, 16425, false},
        {"Delete by Group, treble clef", scorecmd::kDeleteGroupMode, 16447, false},
    };
    const POINT at{left + 600, middle};
    for (const Case& c : cases) {
        Mode(scorecmd::kInsertMode);
        PaletteManager().ResetToolFlags(true);
        PaletteManager().SelectTool(tool::kQuarterNote);
        if (Count(tag::kVrte) == 0) ClickAt(at);
        ASSERT_EQ(Count(tag::kVrte), 1) << c.name;
        Mode(c.mode);
        PaletteManager().ResetToolFlags(true);
        if (c.tool != 0) PaletteManager().SelectTool(c.tool);
        ClickAt(HeadOf(at));
        EXPECT_EQ(Count(tag::kVrte), c.deleted ? 0 : 1) << c.name;
    }
}

// Two quarter notes tied with the Tie tool: a click on either deletes it
// with its tie in both delete modes; the other note stays, untied.
TEST_F(NoteDeletionTest, ATiedNoteGoesWithItsTieInBothDeleteModes) {
    struct Case {
        const char* name;
        UINT mode;
        int clicked;  // 0 the tie's start, 1 its end
    } const cases[] = {
        {"Delete Any, start", scorecmd::kDeleteAnyMode, 0},
        {"Delete Any, end", scorecmd::kDeleteAnyMode, 1},
        {"Delete by Group, start", scorecmd::kDeleteGroupMode, 0},
        {"Delete by Group, end", scorecmd::kDeleteGroupMode, 1},
    };
    const POINT notes[2] = {{left + 1300, middle}, {left + 1500, middle}};
    for (const Case& c : cases) {
        Mode(scorecmd::kDeleteAnyMode);
        while (Count(tag::kVrte) > 0) {
            const int before = Count(tag::kVrte);
            for (const POINT& note : notes) ClickAt(HeadOf(note));
            ASSERT_LT(Count(tag::kVrte), before) << "the score is cleared between the cases";
        }
        Mode(scorecmd::kInsertMode);
        PaletteManager().ResetToolFlags(true);
        PaletteManager().SelectTool(tool::kQuarterNote);
        for (const POINT& note : notes) ClickAt(note);
        PaletteManager().SelectTool(16414);  // Tie
        ClickAt(HeadOf(notes[0]));
        ASSERT_EQ(Count(tag::kTieb), 1) << c.name;
        ASSERT_EQ(Count(tag::kVrte), 2) << c.name;

        Mode(c.mode);
        PaletteManager().SelectTool(tool::kQuarterNote);
        doc->SetModifiedFlag(false);
        ClickAt(HeadOf(notes[c.clicked]));
        EXPECT_EQ(Count(tag::kVrte), 1) << c.name;
        EXPECT_EQ(Count(tag::kTieb), 0) << c.name;
        EXPECT_EQ(Count(tag::kTieEnd), 0) << c.name;
        EXPECT_TRUE(doc->IsModified()) << c.name;
    }
}

// The Recognition Options of a handed-over file, confirmed.
class ConfirmedOptions : public RecognitionDialogs {
public:
    bool RecognitionOptions() override { return true; }
};

// A stem of a recognised page with a tied note: where its head is drawn.
struct TiedHead {
    int system = 0;
    int staff = 0;
    POINT head{};
};

std::vector<TiedHead> TiedHeads(CEMFEditScore& score) {
    std::vector<TiedHead> heads;
    const ScoreData data = score.GetData();
    EmfResetCursor(data, 3);
    EmfSeekPart(data, 3, 0);
    EmfSeekPage(data, 3, 0);
    for (int system = 0; score.SeekSystem(3, system); ++system) {
        for (int staff = 0; score.SeekStaff(3, staff); ++staff) {
            CStaffGeometry geometry;
            geometry.Init(&score, 3, nullptr);
            const StaffStreamView view = EmfStaffStreamView(data, 3);
            const auto stream = view.Stream();
            int stem = -1;
            for (int at = 0; at >= 0; at = view.NextRecord(at)) {
                if (view.TagAt(at) == tag::kStem) stem = at;
                if (view.TagAt(at) != tag::kNote || stem < 0 || stream[at + rec::note::kTies.offset] == 0) continue;
                const POINT centre = NoteheadAnchor(RecordBytes(stream.data() + at, TypeSize(kTypeNote)),
                                                    RecordBytes(stream.data() + stem, TypeSize(kTypeStem)), geometry);
                heads.push_back({system, staff, POINT{geometry.m_nLeft + centre.x, geometry.m_nTop + centre.y}});
                stem = -1;
            }
        }
    }
    return heads;
}

// marks.ly ties g2~g4 and a2~a8 under and beside its slurs: Delete Any on
// each tied note of the recognised page deletes it.
TEST_F(NoteDeletionTest, DeleteAnyTakesTheTiedNotesOfARecognisedPage) {
    ConfirmedOptions options;
    ScopedHook<RecognitionDialogs> optionsHook{RecognitionDialogsSlot(), &options};
    ImageFileToRecognize() = (SourcePath("tests/data/recognition/corpus") / "marks.tif").string();
    app->m_nAppFlags |= appflag::kFromRecognition;
    auto* recognised = dynamic_cast<CEMFDoc*>(score->OpenDocumentFile({}));
    ASSERT_NE(recognised, nullptr);
    CEMFEditScore& page = *recognised->GetScore();
    const std::vector<TiedHead> heads = TiedHeads(page);
    ASSERT_GE(heads.size(), 4u) << "two ties of two notes";
    const ScoreData data = page.GetData();
    PaletteManager().SetToolBits(0x30BFF8, 0x80);
    // From the last, so that the heads still to come keep their places.
    for (auto head = heads.rbegin(); head != heads.rend(); ++head) {
        page.SelectContext();
        EmfResetCursor(data, 0);
        EmfSeekPart(data, 0, 0);
        EmfSeekPage(data, 0, 0);
        page.SeekSystem(0, head->system);
        page.SeekStaff(0, head->staff);
        const int notes = CountOfTag(data, tag::kNote);
        EXPECT_EQ(EditingInsertionRoutines().DeleteAnyAt(page, head->head.x, head->head.y), 4);
        EXPECT_LT(CountOfTag(data, tag::kNote), notes) << "the tied note at " << head->head.x << ", " << head->head.y;
    }
    EXPECT_EQ(CountOfTag(data, tag::kTieb), 0);
    recognised->SetModifiedFlag(false);
}

}  // namespace
}  // namespace lyr::test
