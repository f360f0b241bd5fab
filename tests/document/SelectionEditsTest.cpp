// Edit > Delete, Cut and Paste of the score document: a score part, whole
// systems or the records in staves, protected by one undo step or a work
// copy; clipboard data of the wrong kind or corrupt changes nothing.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "document/SelectionEdits.h"
#include "document/SystemCommands.h"
#include "model/clipboard/ClipCopy.h"
#include "model/clipboard/ClipFormat.h"
#include "model/clipboard/ClipboardPort.h"
#include "document/ScoreToolDialogs.h"
#include "model/clipboard/PasteState.h"
#include "model/elements/StaffScans.h"
#include "notation/edit/EditingHooks.h"
#include "notation/edit/operations/ScoreApi.h"
#include "notation/edit/operations/TieLinking.h"
#include "model/elements/ChordElements.h"
#include "model/elements/ElementLayoutHooks.h"
#include "store/blocks/BlockLayouts.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/CursorRow.h"
#include "store/edits/NotesAtPoint.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "tests/document/ScoreDocFixture.h"

namespace lyr::test {
namespace {

// Keeps the clipboard's bytes in a plain vector, which the tests read, overwrite with broken data
// or clear directly. An empty vector means that nothing is on the clipboard, so putting zero bytes
// has the same effect as clearing it.
class MemoryClipboard : public ClipboardPort {
public:
    unsigned Format() override { return 0xC0DE; }
    bool Put(std::span<const std::uint8_t> bytes) override {
        held.assign(bytes.begin(), bytes.end());
        return true;
    }
    bool Holds() override { return !held.empty(); }
    std::optional<std::vector<std::uint8_t>> Get() override {
        if (held.empty()) return std::nullopt;
        return held;
    }
    std::vector<std::uint8_t> held;
};

// Works on one score document through the cursor of row 0, which On moves and the other helpers
// read. The member data is a copy taken in SetUp that does not follow the score, so tests fetch it
// again after a delete, paste or undo before they look at the result.
class SelectionEditsTest : public ScoreDocFixture {
protected:
    void SetUp() override {
        ScoreDocFixture::SetUp();
        doc = &NewScoreDoc();
        score = doc->GetScore();
        data = score->GetData();
        SetCurrentScore(doc->GetHeader());
    }
    // Starts from a reset cursor and goes down level by level, always in the first part and page.
    // StaffRect, Note, Select and Count then work on the staff reached here.
    void On(int system, int staff) {
        EmfResetCursor(data, 0);
        ASSERT_TRUE(EmfSeekPart(data, 0, 0) && EmfSeekPage(data, 0, 0) && EmfSeekSystem(data, 0, system) &&
                    EmfSeekStaff(data, 0, staff));
    }
    RECT StaffRect() const {
        RECT rect{};
        score->GetStaffRect(0, &rect);
        return rect;
    }
    // A quarter note on row 0's staff at x (staff-relative) and y below its top; its chord offset.
    int Note(int x, int y = 20) {
        const RECT staff = StaffRect();
        // The point is absolute, so the staff's left and top are added to the relative x and y.
        // The low word of the result is the chord's offset in the stream, and 0xFFFF there means
        // that no note was placed.
        const int chord = EmfPutNoteAtPoint(data, PackStaffPoint(staff.left + x, staff.top + y), 4, 0,
                                            rec::stem::kStemUp | rec::stem::kOwnFlags, 1, 0, kPlaceByPitch, 0);
        EXPECT_NE(chord & 0xFFFF, 0xFFFF);
        return chord & 0xFFFF;
    }
    // Selects the chord with its stem and note, and marks its staff.
    void Select(int chord) {
        const StaffStreamView view(EmfCurrentStaffBlock(data, 0));
        auto stream = EmfCurrentStaffBlock(data, 0).subspan(layout::staff::kStream);
        // The walk takes the chord itself, then goes on while stems or notes follow, so it stops
        // at the next chord or any other record. A negative offset is the end of the stream.
        for (int at = chord; at >= 0 && (at == chord || view.TagAt(at) == tag::kStem || view.TagAt(at) == tag::kNote);
             at = view.NextRecord(at)) {
            stream[static_cast<std::size_t>(at) + 5] |= rec::hdr::kRecordSelected;
            // The count must agree with the marks, since both are set by hand here: a chord with
            // one stem and one note adds 3.
            ++score->m_nSelected;
        }
        // Marking the records is not enough: the staff carries a mark of its own in the top bit of
        // its first level byte.
        CursorRow(data, 0).LevelBytes(layout::kLevelStaff)[0] |= 0x80;
    }
    int Chords() const { return static_cast<int>(Count(tag::kVrte)); }
    std::size_t Count(std::uint32_t tag) const {
        const StaffStreamView view(EmfCurrentStaffBlock(data, 0));
        std::size_t n = 0;
        for (int at = 0; at >= 0; at = view.NextRecord(at)) n += view.TagAt(at) == tag ? 1 : 0;
        return n;
    }
    void LeaveOneSystem() {
        // Deletes whatever system has ordinal 1 until there is none, so just the first stays. The
        // cursor is then set anew, because the deletions have moved it.
        On(0, 0);
        while (EmfGotoSystemOrdinal(data, 1)) ASSERT_NE(score->DeleteSystem(), 0);
        On(0, 0);
    }
    // Looks for exactly one message with this text; other messages do not matter.
    bool SaidOnce(const std::string& text) const {
        int said = 0;
        for (const Message& m : sink.Messages()) said += m.text == text ? 1 : 0;
        return said == 1;
    }

    CEMFDoc* doc = nullptr;
    CEMFEditScore* score = nullptr;
    ScoreData data{};
    MemoryClipboard clipboard;
    ScopedHook<ClipboardPort> clipboardGuard{ClipboardPortSlot(), &clipboard};
    ScopedHook<ElementLayoutHooks> layoutGuard{ElementLayoutSlot(), &EditingElementLayoutHooks()};
    const ClipStateScope clipState;
};

TEST_F(SelectionEditsTest, TheLastSystemOfAPartIsNotDeleted) {
    LeaveOneSystem();
    CursorRow(data, 0).LevelBytes(layout::kLevelSystem)[0] |= 0x80;
    // The system mark and the count are set by hand and have to agree, as they do in Select.
    score->m_nSelected = 1;
    const std::vector<std::uint8_t> before = Bytes(*doc);
    EXPECT_EQ(doc->DeleteSelection(true, nullptr), 0);
    EXPECT_TRUE(SaidOnce("Last system cannot be deleted."));
    EXPECT_EQ(Bytes(*doc), before);
    // The refusal leaves the score's bytes as they were, yet the selection count drops to 0.
    EXPECT_EQ(score->GetSelectedCount(), 0);
}

TEST_F(SelectionEditsTest, SelectedSystemsGoInOneWorkCopy) {
    On(0, 0);
    const int systems = EmfSystemCount(data, 0);
    ASSERT_GE(systems, 2);
    CursorRow(data, 0).LevelBytes(layout::kLevelSystem)[0] |= 0x80;
    score->m_nSelected = 1;
    // The result tells what was deleted: 3 for systems and 1 for records, the same numbers
    // EmfCheckClipData gives for these kinds on the clipboard. 0 means nothing was deleted.
    EXPECT_EQ(doc->DeleteSelection(true, nullptr), 3);
    data = score->GetData();
    On(0, 0);
    EXPECT_EQ(EmfSystemCount(data, 0), systems - 1);
    doc->OnEditUndo();
    data = score->GetData();
    On(0, 0);
    EXPECT_EQ(EmfSystemCount(data, 0), systems);
}

TEST_F(SelectionEditsTest, RecordsInTwoStavesGoInOneUndoStep) {
    On(0, 0);
    const int first = Note(300);
    Note(600);
    Select(first);
    On(0, 1);
    Select(Note(300));
    // The cursor stands on the first staff when the deletion starts, so the chord in the second
    // one can be found only through that staff's mark.
    On(0, 0);
    EXPECT_EQ(doc->DeleteSelection(true, nullptr), 1);
    data = score->GetData();
    On(0, 0);
    EXPECT_EQ(Chords(), 1) << "the unselected chord stays";
    On(0, 1);
    EXPECT_EQ(Chords(), 0);
    doc->OnEditUndo();
    data = score->GetData();
    // One step brings both staves back (the selection marks stay cleared).
    On(0, 0);
    EXPECT_EQ(Chords(), 2);
    On(0, 1);
    EXPECT_EQ(Chords(), 1);
    EXPECT_FALSE(doc->CanUndo()) << "one step held both staves";
}

TEST_F(SelectionEditsTest, AGlissandoIntoTheNextSystemAsksForAWholeScoreStep) {
    ScopedHook<ScoreApiHooks> api{ScoreApiSlot(), &EditingScoreApiCalls()};
    On(0, 0);
    const int chord = Note(2200);
    // Starts as true so that the false expected below must have been written by the call.
    bool withPrevious = true;
    EXPECT_EQ(SelectionDeleteUndoLevel(*score, withPrevious), 128) << "no glissando: the store's level";
    EXPECT_FALSE(withPrevious);
    On(1, 0);
    Note(200);
    On(0, 0);
    // A tie between the notes leaves the level alone: the tie is the notes' own.
    const CStemScan left(score, 0, chord);
    CStemScan right;
    ASSERT_EQ(LinkStems(*score, left, right, 1, nullptr, 0), 1);
    On(0, 0);
    EXPECT_EQ(SelectionDeleteUndoLevel(*score, withPrevious), 128);
    CStemElement stem(score, 0, left.m_nStem);
    // The level changes from 128 to 32 only now, after AddTie reports a tie into the next system;
    // the link made above did not change it.
    ASSERT_EQ(stem.AddTie(), kTieNextSystem);
    On(0, 0);
    EXPECT_EQ(SelectionDeleteUndoLevel(*score, withPrevious), 32);
}

TEST_F(SelectionEditsTest, PastedDataOfAnotherKindOrCorruptChangesNothing) {
    // Systems on the clipboard, records selected.
    On(0, 0);
    CursorRow(data, 0).LevelBytes(layout::kLevelSystem)[0] |= 0x80;
    // For the copy, the page is marked as holding selected systems in addition to the system's own
    // mark. Both are taken back below, so that only the records chosen next are selected.
    CursorRow(data, 0).LevelBytes(layout::kLevelPage)[0] |= kPageHoldsSelectedSystems;
    score->m_nSelected = 1;
    ASSERT_GT(EmfCopyToClipboard(data), 0);
    ASSERT_EQ(EmfCheckClipData(*clip::ClipBodyOf(clipboard.held)), 3);
    CursorRow(data, 0).LevelBytes(layout::kLevelSystem)[0] &= 0x7F;
    CursorRow(data, 0).LevelBytes(layout::kLevelPage)[0] &= static_cast<std::uint8_t>(~kPageHoldsSelectedSystems);
    score->m_nSelected = 0;
    Select(Note(300));
    const std::vector<std::uint8_t> before = Bytes(*doc);
    EXPECT_EQ(doc->PasteFromClipboard(nullptr, false), 0);
    EXPECT_EQ(Bytes(*doc), before);

    // Bytes that are no "EMFD" data, and a header over a broken body.
    const std::int32_t point = PackStaffPoint(StaffRect().left + 900, StaffRect().top + 20);
    // The body is broken but wrapped properly, so the data gets past the check of the header and
    // has to be refused for its content. The other sample has the four letters and just three
    // bytes after them.
    std::vector<std::uint8_t> broken = clip::WrapClipBody(std::vector<std::uint8_t>{1, 0, 7, 7, 7, 7, 7, 7});
    for (const std::vector<std::uint8_t>& bytes : {std::vector<std::uint8_t>{'E', 'M', 'F', 'D', 1, 2, 3}, broken}) {
        clipboard.held = bytes;
        // A valid point is given this time, so the refusal comes from the data and not from a
        // missing place to paste.
        EXPECT_EQ(doc->PasteFromClipboard(&point, false), 0);
        EXPECT_EQ(Bytes(*doc), before);
    }
    clipboard.held.clear();
    EXPECT_EQ(doc->PasteFromClipboard(&point, false), 0) << "nothing on the clipboard";
    EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(SelectionEditsTest, RecordsPastedWithReplaceTakeThePlaceOfWhatStandsThere) {
    On(0, 0);
    Select(Note(300));
    // The two notes need different steps, or the comparison below could not tell the pasted note
    // from the one it replaces.
    Note(600, 0);  // on the top line: another step
    ASSERT_GT(EmfCopyToClipboard(data), 0);
    ASSERT_EQ(EmfCheckClipData(*clip::ClipBodyOf(clipboard.held)), 1);
    EmfSetSelectionBelow(data, 128, 0);
    score->m_nSelected = 0;
    // Lists the step byte of each note on the first staff in stream order. It also moves the
    // cursor back to that staff, which the StaffRect calls after it rely on.
    const auto steps = [&] {
        std::vector<int> found;
        On(0, 0);
        const StaffStreamView view(EmfCurrentStaffBlock(data, 0));
        for (int at = 0; at >= 0; at = view.NextRecord(at)) {
            if (view.TagAt(at) == tag::kNote) found.push_back(view.Stream()[static_cast<std::size_t>(at) + 9]);
        }
        return found;
    };
    const std::vector<int> before = steps();
    ASSERT_EQ(before.size(), 2u);
    ASSERT_NE(before[0], before[1]);
    // The point is 2 to the left of the note at 600, so replacing does not need an exact hit. The
    // expected list holds the first note's step twice: the original and its pasted copy.
    const std::int32_t at600 = PackStaffPoint(StaffRect().left + 598, StaffRect().top + 20);
    EXPECT_EQ(doc->PasteFromClipboard(&at600, true), 1);
    data = score->GetData();
    EXPECT_EQ(steps(), (std::vector<int>{before[0], before[0]})) << "the note at 600 made room for the pasted one";
    const std::int32_t at900 = PackStaffPoint(StaffRect().left + 898, StaffRect().top + 20);
    EXPECT_EQ(doc->PasteFromClipboard(&at900, false), 1);
    data = score->GetData();
    EXPECT_EQ(steps().size(), 3u) << "without replace nothing makes room";
}

TEST_F(SelectionEditsTest, APastedScorePartGoesAfterTheCurrentOneWithoutThePastePartDialog) {
    On(0, 0);
    ASSERT_EQ(score->SetPartSelected(0, 1), 1);
    ASSERT_GT(EmfCopyToClipboard(data), 0);
    ASSERT_EQ(EmfCheckClipData(*clip::ClipBodyOf(clipboard.held)), 5);
    // The part is deselected again, so the pastes below start with no part selected.
    ASSERT_EQ(score->SetPartSelected(0, 0), 1);
    const std::int32_t point = PackStaffPoint(StaffRect().left + 300, StaffRect().top + 20);
    // With the dialog, its Cancel pastes nothing.
    struct CancelledPastePart : ScoreToolDialogs {
        bool Has(Kind dialog) const override { return dialog == Kind::PastePart; }
        PastePlace PastePart() override { return PastePlace::kCancel; }
    } cancelled;
    {
        // The guard ends with this block, so the cancelled paste meets the dialog and the second
        // one, with the same clipboard and point, goes ahead without it.
        ScopedHook<ScoreToolDialogs> guard(ScoreToolDialogsSlot(), &cancelled);
        EXPECT_EQ(doc->PasteFromClipboard(&point, false), 0);
        EXPECT_EQ(EmfPartCount(doc->GetScore()->GetData(), 0), 1);
    }
    EXPECT_EQ(doc->PasteFromClipboard(&point, false), 5);
    EXPECT_EQ(EmfPartCount(doc->GetScore()->GetData(), 0), 2);
}

TEST_F(SelectionEditsTest, CuttingASelectedPartCopiesItAndAsksTheStructureCommand) {
    int removals = 0;
    // The document does not remove a part itself but sends this command. The handler only counts,
    // so the part stays in the score and the test sees just the request.
    doc->MapCommand(cmd::kRemovePart, [&] { ++removals; });
    On(0, 0);
    ASSERT_EQ(score->SetPartSelected(0, 1), 1);
    EXPECT_EQ(doc->DeleteSelection(true, nullptr), 0) << "the only part";
    EXPECT_TRUE(SaidOnce("Last part cannot be deleted."));
    EXPECT_EQ(removals, 0);

    // A second part, then the first cut.
    EmfResetCursor(data, 0);
    ASSERT_TRUE(EmfSeekPart(data, 0, 0));
    ASSERT_EQ(EmfInsertPart(doc->GetHeader(), data, kSeekNext, "Second", "S"), 1);
    On(0, 0);
    // The part is selected anew, because the refused deletion and the insertion lie in between and
    // the earlier selection cannot be relied on.
    ASSERT_EQ(score->SetPartSelected(0, 1), 1);
    EXPECT_EQ(doc->CutSelection(), 5);
    EXPECT_EQ(removals, 1);
    // Checked with ASSERT because the next line dereferences the optional.
    ASSERT_TRUE(clip::ClipBodyOf(clipboard.held).has_value());
    EXPECT_EQ(EmfCheckClipData(*clip::ClipBodyOf(clipboard.held)), 5) << "the part is on the clipboard";
}

}  // namespace
}  // namespace lyr::test
