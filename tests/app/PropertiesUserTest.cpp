// Properties clicks in the running program: in a new score with four
// quarters, a crescendo hairpin, a slur, a trill, a staccato, an arpeggio and
// a triplet, the Properties mode opens each one's dialog from a click on it;
// OK writes the answer into the record and Edit > Undo takes it back.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/MainFrame.h"
#include "document/EMFDoc.h"
#include "document/ScoreCommandIds.h"
#include "document/view/EMFView.h"
#include "model/score/DocumentSettings.h"
#include "model/score/EditScore.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/Menus.h"
#include "model/elements/RecordAccess.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/FirstPageStaff.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/app/ScoreUser.h"
#include "tests/support/QtTestApp.h"
#include "notation/edit/tools/TupletTool.h"
#include "tools/dialogs/ArpeggioPropDlg.h"
#include "tools/dialogs/PlaybackRangeDlg.h"
#include "tools/dialogs/PropertyDialogControls.h"
#include "tools/dialogs/StemPropDlg.h"
#include "tools/dialogs/TrillPropDlg.h"
#include "tools/dialogs/TupletDlg.h"

namespace lyr::test {
namespace {

// Row 0 on the first staff of the first page, as a click there puts it.
void OnFirstStaff(CEMFEditScore& score) { SeekFirstStaff(score, kEditRow); }

// Byte offsets into the staff's stream, in stream order. They are looked up again at each use,
// since inserting a record moves those behind it.
std::vector<int> OffsetsOf(CEMFEditScore& score, std::uint32_t tag) { return FirstStaffRecordOffsets(score, kEditRow, tag); }

// Gives 0 when the staff has no such record, so an expected value other than 0 also proves that
// the record exists.
std::uint8_t ByteOf(CEMFEditScore& score, std::uint32_t tag, std::size_t at) {
    const std::vector<int> offsets = OffsetsOf(score, tag);
    return offsets.empty() ? 0 : RowRecord(score, kEditRow, offsets.front())[at];
}

// A page point inside the record's box.
POINT InsideRecord(CEMFEditScore& score, const RECT& staff, int offset) {
    OnFirstStaff(score);
    // The box is relative to the staff, so the staff's corner is added, and 1 more in each
    // direction moves the point off the edge. With a staff at 100 and a box at 30, x becomes 131.
    const RECT box = BoxRect(RowRecord(score, kEditRow, offset));
    return POINT{staff.left + box.left + 1, staff.top + box.top + 1};
}

// The chords (with their stems) selected by their order on the staff, the others not.
void SelectChords(CEMFEditScore& score, std::vector<int> chords) {
    const std::vector<int> all = OffsetsOf(score, tag::kVrte);
    const std::vector<int> stems = OffsetsOf(score, tag::kStem);
    const auto select = [&](int offset, bool chosen) {
        // A reference into the record itself, so the assignment changes the score. Only the
        // selection bit is set or cleared; the other flags in the byte stay.
        std::uint8_t& flags = RowRecord(score, kEditRow, offset)[5];
        flags = static_cast<std::uint8_t>(chosen ? flags | rec::hdr::kRecordSelected : flags & ~rec::hdr::kRecordSelected);
    };
    for (std::size_t n = 0; n < all.size(); ++n) {
        // `chords` holds positions in staff order, 0 for the first chord, and not record offsets.
        const bool chosen = std::find(chords.begin(), chords.end(), static_cast<int>(n)) != chords.end();
        select(all[n], chosen);
        // A stem belongs to the chord it follows in the stream, up to the next chord. With chords
        // at 100 and 180, a stem at 140 goes with the first. The last chord has no successor, so
        // 0x7FFF serves as its upper limit.
        const int next = n + 1 < all.size() ? all[n + 1] : 0x7FFF;
        for (const int stem : stems) {
            if (stem > all[n] && stem < next) select(stem, chosen);
        }
    }
}

// A Properties click on the first record of `tag` on the first staff with
// `answer` given to the dialog it opens; false when no such dialog opened.
template <class Dialog>
bool PropertiesClick(ScoreUser& user, const RECT& staff, std::uint32_t tag, std::function<void(Dialog&)> answer) {
    // The handler is set up before the click, because a modal dialog runs its own event loop and
    // the click does not return until it is closed. For the same reason `answer` has to close the
    // dialog itself, as each caller does with accept().
    bool shown = false;
    QtTestApp::WhenModalShown([answer, &shown](QWidget& modal) {
        auto* dialog = dynamic_cast<Dialog*>(&modal);
        shown = dialog != nullptr;
        if (dialog != nullptr) {
            answer(*dialog);
        } else if (auto* other = dynamic_cast<QDialog*>(&modal)) {
            // An unexpected dialog is reported and dismissed; left open, it would block the click
            // and with it the whole run.
            ADD_FAILURE() << "another dialog: " << other->windowTitle().toStdString();
            other->reject();
        }
    });
    const std::vector<int> offsets = OffsetsOf(user.Score(), tag);
    if (offsets.empty()) return false;
    const POINT at = InsideRecord(user.Score(), staff, offsets.front());
    user.ClickAt(at.x, at.y);
    return shown;
}

TEST(PropertiesUserTest, APropertiesClickOpensTheDialogOfWhatItHitsAndOkWritesIt) {
    ScopedXdgFolders folders;
    ShownMessages messages;
    VirtualTimerModule timer;
    // The tool state and the document settings are shared by the whole test program, so both are
    // remembered here and put back after the run.
    const std::uint32_t toolState = PaletteManager().State();
    const VovDocumentSettings settings = DocumentSettings();
    RunProgramOnVirtualTimer(timer, messages, [&](CMainFrame& frame) {
        ScoreUser user{frame};
        FindMenuAction(frame.menuBar(), ID_FILE_NEW)->trigger();
        QTest::qWait(20);
        // The comma operator records the failure first and then closes the scores, so an early
        // exit leaves no unsaved score behind.
        if (!user.TakeActiveView()) return ADD_FAILURE() << "no score window", CloseScoresUnsaved();
        frame.OnCommand(scorecmd::kInsertMode);
        const RECT staff = FirstPageStaffRect(user.Doc(), 0);
        // Five lines enclose four spaces, so an eighth of the height is one staff position, a line
        // to the next space. With a height of 80 the step is 10, and the four notes climb from the
        // middle line at 40 to 30, 20 and 10.
        const int step = (staff.bottom - staff.top) / 8;
        if (!ScoreUser::ChooseTool(16403)) return ADD_FAILURE() << "no Note 1/4 tool", CloseScoresUnsaved();
        for (int beat = 0; beat < 4; ++beat) user.ClickAt(ScoreUser::NoteX(staff, beat), (staff.top + staff.bottom) / 2 - step * beat);

        // The marks, written as their tools write them.
        CEMFEditScore& score = user.Score();
        std::vector<int> chords = OffsetsOf(score, tag::kVrte);
        // The code below addresses the chords by index 0 to 3, so any other count has to stop the
        // test here.
        if (chords.size() != 4) return ADD_FAILURE() << chords.size() << " chords", CloseScoresUnsaved();
        // Finds the chord anew on each call, since every mark inserted in between can move the
        // records. The staff's left edge turns the box into a page coordinate.
        const auto chordX = [&](int n) {
            OnFirstStaff(score);
            return staff.left + BoxRect(RowRecord(score, kEditRow, OffsetsOf(score, tag::kVrte)[static_cast<std::size_t>(n)])).left;
        };
        EditingInsertionTools& tools = EditingInsertionRoutines();
        // The selected chords are the ones the rectangle below spans, and the slur is prepared in
        // the same way with the first two. The row is put back on the staff before each insertion,
        // because the lookups move it.
        SelectChords(score, {2, 3});
        OnFirstStaff(score);
        EXPECT_GT(tools.InsertHairpin(score, tool::kCrescendo,
                                      RECT{chordX(2) - 5, staff.bottom + 30, chordX(3) + 20, staff.bottom + 20}), 0);
        SelectChords(score, {0, 1});
        OnFirstStaff(score);
        EXPECT_GT(tools.InsertSlur(score, tool::kLegato, RECT{chordX(0) - 5, staff.top - 40, chordX(1) + 20, staff.top - 30}), 0);
        SelectChords(score, {});
        // Index 1 is the second stem; the trill's rectangle starts inside its box and runs 150
        // units to the right.
        const POINT stemB = InsideRecord(score, staff, OffsetsOf(score, tag::kStem)[1]);
        OnFirstStaff(score);
        EXPECT_GT(tools.InsertTrill(score, tool::kTrill, RECT{stemB.x, stemB.y, stemB.x + 150, stemB.y + 10}), 0);
        // An arpeggio before the first chord, as a file brings it (the tool
        // wants a chord of several notes).
        {
            // Record boxes count from the staff's corner, so the page coordinate is turned back.
            // The arpeggio's box then lies 14 to 4 units left of the chord and covers the staff's
            // height.
            const int left = chordX(0) - staff.left;
            OnFirstStaff(score);
            const int chord = OffsetsOf(score, tag::kVrte).front();
            OnFirstStaff(score);
            CursorRow(score.GetData(), kEditRow).SetCurrentRecord(RowStream(score, kEditRow).NextRecord(chord));
            // A null result leaves the arpeggio out, and the check for missing marks below then
            // ends the test.
            if (EmfInsertRecord(score.GetData(), kEditRow, TypeSize(kTypeArpg), kTypeArpg) != nullptr) {
                const RecordSpan arpeggio = RowRecord(score, kEditRow, OffsetsOf(score, tag::kArpg).front());
                SetRecordBox(arpeggio, RECT{left - 14, 0, left - 4, staff.bottom - staff.top});
                // Starts at 64 so that the dialog's later answer is a visible change.
                SetField(arpeggio, rec::arpg::kSetting, 64);
            }
        }
        SelectChords(score, {});
        OnFirstStaff(score);
        EXPECT_GT(TupletToolClick(score, tool::kTriplet, RECT{chordX(1) - 5, staff.top - 60, chordX(3) + 20, staff.top + 5}), 0);
        OnFirstStaff(score);
        // Set directly in the first stem, with an OR that keeps the other bits of the byte. This
        // is the stem the Note Properties click hits, as that click takes the first record of its
        // kind.
        RowRecord(score, kEditRow, OffsetsOf(score, tag::kStem)[0])[21] |= rec::stem::kStaccato;
        user.view->Invalidate();
        const std::vector<int> ends = OffsetsOf(score, tag::kDynEnd);
        const std::vector<int> slurs = OffsetsOf(score, tag::kSlur);
        const std::vector<int> trills = OffsetsOf(score, tag::kTril);
        const std::vector<int> arpeggios = OffsetsOf(score, tag::kArpg);
        const std::vector<int> tuplets = OffsetsOf(score, tag::kTupl);
        // Checked once here, so that a mark that was not inserted is reported as such and not as a
        // dialog that failed to open.
        if (ends.empty() || slurs.empty() || trills.empty() || arpeggios.empty() || tuplets.empty()) {
            return ADD_FAILURE() << "the marks are missing", CloseScoresUnsaved();
        }
        const std::uint8_t endBefore = ByteOf(score, tag::kDynEnd, 19);

        // Until this command the program is in insert mode, where a click writes a note; from here
        // on a click opens a dialog.
        frame.OnCommand(viewcmd::kPropertiesMode);

        // The crescendo: its end velocity to 120.
        EXPECT_TRUE(PropertiesClick<CPlaybackRangeDlg>(user, staff, tag::kDyna, [](CPlaybackRangeDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Hairpin Properties");
            dialog.EndSlider()->setValue(120);
            dialog.accept();
        })) << "the hairpin's dialog";
        // The click went to the hairpin's start record, but the end velocity is kept in the
        // separate end record, so that is the one read.
        EXPECT_EQ(ByteOf(user.Score(), tag::kDynEnd, 19), 120);
        FindMenuAction(frame.menuBar(), ID_EDIT_UNDO)->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(ByteOf(user.Score(), tag::kDynEnd, 19), endBefore) << "Edit > Undo";

        // The staccato stem: Note Properties on its one tab, the length
        // given to every stem in one step.
        const auto staccatos = [&] {
            std::vector<int> bytes;
            for (const int stem : OffsetsOf(user.Score(), tag::kStem))
                bytes.push_back(RowRecord(user.Score(), kEditRow, stem)[rec::stem::kStaccatoPlayback.offset]);
            return bytes;
        };
        // Taken for every stem, because the dialog's answer is applied to all of them and a single
        // undo has to bring back each old value.
        const std::vector<int> staccatosBefore = staccatos();
        EXPECT_TRUE(PropertiesClick<CStemPropDlg>(user, staff, tag::kStem, [](CStemPropDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Note Properties");
            EXPECT_EQ(dialog.Tabs()->count(), 1);
            EXPECT_EQ(dialog.Tabs()->tabText(dialog.Tabs()->currentIndex()).toStdString(), "Staccato");
            dialog.Slider()->setValue(40);
            // If the button were missing, nothing would be clicked and the comparison over all
            // stems would fail.
            if (auto* all = dynamic_cast<QAbstractButton*>(GetDlgItem(&dialog, propertyctl::kTabApplyToAll))) all->click();
            dialog.accept();
        })) << "Note Properties";
        EXPECT_EQ(staccatos(), std::vector<int>(staccatosBefore.size(), 40)) << "every stem";
        FindMenuAction(frame.menuBar(), ID_EDIT_UNDO)->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(staccatos(), staccatosBefore) << "one Edit > Undo";

        // The trill: a fixed number of divisions.
        EXPECT_TRUE(PropertiesClick<CTrillPropDlg>(user, staff, tag::kTril, [](CTrillPropDlg& dialog) {
            if (auto* divisions = dynamic_cast<QAbstractButton*>(GetDlgItem(&dialog, propertyctl::kThirdRadio))) divisions->click();
            dialog.accept();
        })) << "Trill Properties";
        // The top two bits hold the choice and the mask drops the lower six: 0x45 would pass as
        // 0x40, while 0x85 would give 0x80 and fail.
        EXPECT_EQ(ByteOf(user.Score(), tag::kTril, 19) & 0xC0, 0x40);

        // The slur: "None".
        EXPECT_TRUE(PropertiesClick<CPlaybackRangeDlg>(user, staff, tag::kSlur, [](CPlaybackRangeDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Slur Properties");
            if (auto* none = dynamic_cast<QAbstractButton*>(GetDlgItem(&dialog, propertyctl::kNone))) none->click();
            // Choosing "None" must disable the slider at once, before the dialog is accepted.
            EXPECT_FALSE(dialog.EndSlider()->isEnabled());
            dialog.accept();
        })) << "Slur Properties";
        // Only the top bit is compared, so the other bits may hold anything.
        EXPECT_EQ(ByteOf(user.Score(), tag::kSlur, 19) & 0x80, 0x80);

        // The arpeggio: the whole duration.
        EXPECT_TRUE(PropertiesClick<CArpeggioPropDlg>(user, staff, tag::kArpg, [](CArpeggioPropDlg& dialog) {
            dialog.Slider()->setValue(4);
            dialog.accept();
        })) << "Arpeggio properties";
        // The record holds 128 and not the slider's position 4.
        EXPECT_EQ(ByteOf(user.Score(), tag::kArpg, 22), 128);

        // The triplet becomes 5 in the time of 4.
        EXPECT_TRUE(PropertiesClick<CTupletDlg>(user, staff, tag::kTupl, [](CTupletDlg& dialog) {
            dialog.SpinBox(0)->setValue(5);
            dialog.SpinBox(1)->setValue(4);
            dialog.accept();
        })) << "the tuplet dialog";
        // The two spin boxes land in neighbouring bytes in the same order, 5 at 24 and 4 at 25;
        // different numbers would reveal a swap.
        EXPECT_EQ(ByteOf(user.Score(), tag::kTupl, 24), 5);
        EXPECT_EQ(ByteOf(user.Score(), tag::kTupl, 25), 4);

        CloseScoresUnsaved();
    });
    // DocumentSettings() returns a reference, so this assignment restores the shared settings for
    // the tests that follow.
    DocumentSettings() = settings;
    RestoreToolsAndReport(toolState, messages.shown);
}

}  // namespace
}  // namespace lyr::test
