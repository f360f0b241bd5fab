// Deleting notes with the mouse over the program's hooks: Delete Any and
// Delete by Group clicks on a new score's notes, tied ones among them, and
// Delete Any on the tied notes of a recognised page.

#include <gtest/gtest.h>

#include <QTest>

#include "app/CompositionRoot.h"
#include "document/DocumentShell.h"
#include "document/ScoreCommandIds.h"
#include "document/palettes/PaletteManager.h"
#include "notation/edit/InsertionRoutines.h"
#include "notation/layout/NotePlacement.h"
#include "notation/layout/StaffGeometry.h"
#include "recognition/analysis/ImageFileRecognition.h"
#include "recognition/analysis/RecognitionJobHooks.h"
#include "store/blocks/StaffWalk.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/document/view/ScoreWindowFixture.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {
namespace {

// The records of a tag on every staff of a score.
int CountOfTag(ScoreData data, std::uint32_t tag) {
    int n = 0;
    ForEachStaff(data, [&](const StaffPlace&, MemBlock block) {
        const StaffStreamView stream(block.Bytes());
        for (int at = 0; at >= 0; at = stream.NextRecord(at)) n += stream.TagAt(at) == tag ? 1 : 0;
        return true;
    });
    return n;
}

class NoteDeletionTest : public ScoreWindowFixture {
protected:
    void SetUp() override {
        hooks = InstallProgramHooks();
        ScoreWindowFixture::SetUp();
        view = OpenNewScore();
        ASSERT_NE(view, nullptr);
        doc = view->ScoreDocument();
        PaletteManager().ResetToolFlags(true);
        Mode(scorecmd::kInsertMode);
        PaletteManager().SelectTool(tool::kQuarterNote);
        const RECT staff = FirstPageStaffRect(*doc, 0);
        middle = (staff.top + staff.bottom) / 2;
        left = staff.left;
    }
    void TearDown() override {
        PaletteManager().SetToolBits(0xFFFFFFFF, 0x10);
        ScoreWindowFixture::TearDown();
        hooks.reset();
    }

    void Mode(UINT command) { view->OnCommand(command); }
    // A click as the mouse makes it, at a page point.
    void ClickAt(POINT page) {
        const POINT scroll = view->GetPixelScrollPos();
        const QPoint client(view->Zoom().Scale(page.x) - scroll.x, view->Zoom().Scale(page.y) - scroll.y);
        QTest::mouseMove(view->viewport(), client);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, client);
        QCoreApplication::processEvents();
    }
    // A quarter note's head: the note tool puts the stem's box at the click, the head half a head right of it.
    static POINT HeadOf(POINT click) { return POINT{click.x + 16, click.y}; }
    int Count(std::uint32_t tag) const { return CountOfTag(doc->GetScore()->GetData(), tag); }

    std::unique_ptr<ProgramHooks> hooks;
    CEMFView* view = nullptr;
    CEMFDoc* doc = nullptr;
    int middle = 0;
    int left = 0;
};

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

// The recognition job with the file handed over and its options confirmed.
class HandedPageJob : public RecognitionJobHooks {
public:
    int RecognizeImageFiles(ScoreHeader header, RecognitionPageSource& source) override {
        return lyr::RecognizeImageFiles(header, source);
    }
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
    HandedPageJob job;
    ScopedHook<RecognitionJobHooks> jobHook{RecognitionJobSlot(), &job};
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
