// The transposition over the program's hooks: the Transpose sheet behind
// Edit > Transpose, the run behind the command (a key past seven and a
// cancel are both taken back with their messages), the paste adaptation
// behind the clipboard and a first start's options.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScrollBar>

#include "app/AppHooks.h"
#include "app/CompositionRoot.h"
#include "document/ScoreToolDialogs.h"
#include "document/WholeScoreCommands.h"
#include "model/clipboard/ClipCopy.h"
#include "model/clipboard/ClipPaste.h"
#include "model/clipboard/PasteHooks.h"
#include "platform/core/Progress.h"
#include "store/edits/Barlines.h"
#include "store/edits/KeySignatures.h"
#include "store/records/RecordTags.h"
#include "tests/app/NewScoreClickFixture.h"
#include "tests/model/clipboard/ClipFixture.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"
#include "tools/dialogs/TransposeSheet.h"
#include "tools/transpose/TransposeOptions.h"

namespace lyr::test {
namespace {

// The block is filled by the installed hook and then checked two ways: as the raw flags word, and
// as the options that Load reads from it.
TEST(TransposeWiringTest, TheProgramInstallsTheSheetThePasteAdaptationAndTheFirstStartOptions) {
    auto hooks = InstallProgramHooks();
    EXPECT_TRUE(ScoreToolDialog().Has(ScoreToolDialogs::Kind::Transpose));
    EXPECT_TRUE(ClefRepitcherSlot().IsInstalled());
    // The last byte starts at 0x33 and is compared again at the end, so a call that cleared or
    // filled the whole block would be caught.
    std::array<std::uint8_t, 8> block{0x00, 0x80, 0, 0, 0, 0, 0, 0x33};
    AppShellCalls().ApplyDefaultTransposeOptions(block);
    TranspBlock packed;
    // The bytes are copied after the call, since the hook writes into the plain array and Load
    // takes a TranspBlock.
    packed.bytes = block;
    TransposeOptions options;
    options.Load(packed);
    EXPECT_EQ(packed.Word(transpblock::kFlags), transpblock::kTransposeSymbols);
    EXPECT_EQ(options.mode, 1);
    EXPECT_EQ(options.direction, 2);
    EXPECT_EQ(options.strategy, 1);
    EXPECT_EQ(block[7], 0x33);
}

TEST(TransposeWiringTest, AGClefCopyPastedOntoAnFClefStaffKeepsItsPitches) {
    QtTestApp qt;
    // The hooks come after the Qt application and go before it. The scores live in the inner
    // block, so they are destroyed while the hooks are still in place.
    auto hooks = InstallProgramHooks();
    {
        ClipScore source;
        ClipScore target;
        source.Build(1);
        target.Build(1);
        ASSERT_TRUE(target.On(0, 0, 0));
        const int clef = target.Put(kTypeClef, CShortRect{10, 0, 30, 40});
        // The bass clef on the target is what makes the two staves differ; with equal clefs the
        // paste would have nothing to adapt and the step would tell nothing.
        SetField(target.Record(clef), rec::clef::kKind, rec::clef::kBass);
        ASSERT_TRUE(source.On(0, 0, 0));
        source.Note(200, 126);  // middle C on its ledger line below the G clef
        source.SelectStaff();
        ASSERT_GT(EmfCopyToClipboard(source.data), 0);
        std::optional<std::vector<std::uint8_t>> data = EmfClipboardData();
        ASSERT_TRUE(data.has_value());
        ASSERT_TRUE(target.On(0, 0, 0));
        ClipPasteRequest request;
        const CShortRect rect = target.StaffRect();
        request.point = PackStaffPoint(rect.left + 800, (rect.top + rect.bottom) / 2);
        EmfPasteClipData(*target.score, *data, request, nullptr);
        ASSERT_TRUE(target.On(0, 0, 0));
        // A higher step is a higher place on the staff. Middle C is six steps below the middle
        // line (132) under a G clef, at 126, and six above it under an F clef, at 138, so the same
        // pitch has to move by 12.
        EXPECT_EQ(target.Steps(), std::vector<int>{138});  // on its ledger line above the F clef
    }
    hooks.reset();
}

// A progress dialog whose Cancel is pressed at the third staff.
class CancelAtThirdStaff : public ProgressSink {
public:
    void Begin(std::string_view) override {}
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    // The count goes up before the comparison: calls one and two answer true (1 < 3, 2 < 3), the
    // third answers false, and so does a call after it. SetPos answers true, so the cancel can
    // come from StepIt alone.
    bool StepIt() override { return ++m_steps < 3; }
    bool SetPos(int) override { return true; }
    void End() override {}

private:
    int m_steps = 0;
};

// Drives the transposition through its real sheet on a freshly made score. The transposition
// settings outlive a single test, so they are saved, set to the defaults and put back, which keeps
// one test's key or mode out of the next.
class TransposeCommandTest : public NewScoreClickFixture {
protected:
    void SetUp() override {
        NewScoreClickFixture::SetUp();
        // A failed ASSERT in the base SetUp just leaves that function, so it has to be asked for
        // here before going on.
        if (HasFatalFailure()) return;
        // Saved before the defaults are packed over the same block; the other way round the old
        // settings would be lost.
        saved = TranspSettings();
        PackDefaultTransposeOptions(TranspSettings());
    }
    void TearDown() override {
        TranspSettings() = saved;
        NewScoreClickFixture::TearDown();
    }
    // Runs Edit > Transpose with the sheet set to `key` in Key mode, then OK.
    void TransposeTo(int key) {
        // Registered before the command runs, because the sheet is modal and TransposeScore does
        // not come back until it is closed.
        QtTestApp::WhenModalShown([key](QWidget& modal) {
            auto* sheet = dynamic_cast<CTransposeSheet*>(&modal);
            // Another dialog in the sheet's place is rejected, so the test fails on its
            // expectations and does not wait for a user.
            if (sheet == nullptr) return static_cast<void>(static_cast<QDialog&>(modal).reject());
            sheet->TypePage().ModeButton(1)->click();
            // The bar runs against the key: key 2 is set as -2, key -7 as 7.
            sheet->TypePage().Bar()->setValue(-key);
            sheet->accept();
        });
        TransposeScore(*doc);
    }
    std::vector<int> Steps() const {
        std::vector<int> steps;
        const ScoreData data = doc->GetScore()->GetData();
        // The returned rectangle is dropped; the call is made for its effect on the cursor, ahead
        // of reading the scratch row.
        FirstPageStaffRect(*doc, 0);
        const StaffStreamView view = EmfStaffStreamView(data, kScratchRow);
        // Walks the records by their offsets until NextRecord answers a negative one.
        for (int at = 0; at >= 0; at = view.NextRecord(at)) {
            // The step is byte 9 of a note record, counted from the record's own offset.
            if (view.TagAt(at) == tag::kNote) steps.push_back(EmfStaffRecords(data, kScratchRow)[at + 9]);
        }
        return steps;
    }
    // Puts row 0 on the first staff of the first page.
    ScoreData OnFirstStaff() {
        // The score is made current and the row reset before the seeks, which then narrow from
        // part to page, system and staff.
        SetCurrentScore(doc->GetHeader());
        const ScoreData data = doc->GetScore()->GetData();
        EmfResetCursor(data, kEditRow);
        EmfSeekPart(data, kEditRow, 0);
        EmfSeekPage(data, kEditRow, 0);
        EmfSeekSystem(data, kEditRow, 0);
        EmfSeekStaff(data, kEditRow, 0);
        return data;
    }
    TranspBlock saved;
};

TEST_F(TransposeCommandTest, KeyDClosestMovesTheNotesATonUpAndUndoRestoresTheBytes) {
    for (const int x : {600, 900}) ClickAt(POINT{left + x, middle});
    ASSERT_EQ(Steps(), (std::vector<int>{132, 132}));
    // Taken after the clicks, so the undo must bring back the score with both notes in it, not the
    // empty one.
    const auto before = Bytes(*doc);
    TransposeTo(2);
    EXPECT_EQ(Steps(), (std::vector<int>{133, 133}));  // B to C sharp, the key's sharp
    EXPECT_GE(Count(tag::kKysg), 1);
    EXPECT_TRUE(doc->IsModified());
    doc->OnEditUndo();
    EXPECT_EQ(Bytes(*doc), before);
}

TEST_F(TransposeCommandTest, AKeyPastSevenOrACancelIsTakenBackAndSaidSo) {
    for (const int x : {600, 1400}) ClickAt(POINT{left + x, middle});
    const ScoreData data = OnFirstStaff();
    // A low word of 0xFFFF means that nothing was inserted, here and for the two signatures.
    ASSERT_NE(EmfInsertBarlineAtPoint(data, PackStaffPoint(left + 1000, middle), rec::barl::kSingle) & 0xFFFF, 0xFFFF);
    ASSERT_NE(EmfInsertKeySignature(data, 150, rec::kysg::kSharps, 7) & 0xFFFF, 0xFFFF);
    // The barline at 1000 parts the two keys: the note at 600 stands under seven sharps, the one
    // at 1400 under six flats. Going from C sharp to C flat is two semitones down, which takes G
    // flat to F flat, and that key has eight flats.
    ASSERT_NE(EmfInsertKeySignature(data, 1100, rec::kysg::kFlats, 6) & 0xFFFF, 0xFFFF);
    const auto before = Bytes(*doc);
    RecordingMessageSink messages;
    // C sharp major to C flat major: G flat major further on would need eight flats.
    TransposeTo(-7);
    EXPECT_EQ(Bytes(*doc), before);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "Transposition failed. Try to unify signatures first and then try again.");

    CancelAtThirdStaff cancel;
    {
        // The inner block takes the sink out of its slot again before the checks, while the object
        // it points to still exists.
        const ScopedHook<ProgressSink> install(ProgressSinkSlot(), &cancel);
        // This key alone would succeed: C sharp to D is a semitone up and takes G flat to G, one
        // sharp. So the cancel is what stops the run.
        TransposeTo(2);
    }
    EXPECT_EQ(Bytes(*doc), before);
    // The sink keeps the message of the first run, so the one about the cancel is the second.
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[1].text, "The transposition was cancelled: the score is as it was.");
}

}  // namespace
}  // namespace lyr::test
