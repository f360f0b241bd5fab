// The editing tools' property dialogs at start-up: each call of the
// program's table opens its own dialog, the metronome mark's Tempo call the
// score tools' Tempo dialog.

#include <gtest/gtest.h>

#include <QDialog>

#include "app/CompositionRoot.h"
#include "model/score/DocumentSettings.h"
#include "notation/edit/tools/ToolDialogs.h"
#include "tests/support/QtTestApp.h"
#include "tools/dialogs/ArpeggioPropDlg.h"
#include "tools/dialogs/PlaybackRangeDlg.h"
#include "tools/dialogs/StemPropDlg.h"
#include "tools/dialogs/TempoDlg.h"
#include "tools/dialogs/TrillPropDlg.h"
#include "tools/dialogs/TupletDlg.h"

namespace lyr::test {
namespace {

// Answers the next modal dialog with OK when it is a `Dialog`.
template <class Dialog>
void AcceptWhenShown(bool& seen) {
    // The handler keeps a reference, so the caller's flag must live until the dialog has been
    // shown. A dialog of another type is accepted too: the test then fails on the flag and does
    // not hang in the modal loop.
    QtTestApp::WhenModalShown([&seen](QWidget& shown) {
        seen = dynamic_cast<Dialog*>(&shown) != nullptr;
        if (auto* dialog = dynamic_cast<QDialog*>(&shown)) dialog->accept();
    });
}

TEST(ToolDialogWiringTest, EachPropertyCallOpensItsDialog) {
    QtTestApp qt;
    // The dialogs run against settings shared by the whole process, so a copy is taken here and
    // written back at the end.
    const VovDocumentSettings saved = DocumentSettings();
    NoteValues untouched;
    // This has to come before the hooks are installed: with no dialog behind it, the call answers
    // false, as a cancel would.
    EXPECT_FALSE(ToolDialog().NoteProperties(untouched)) << "without the program: cancelled";
    auto hooks = InstallProgramHooks();
    EXPECT_TRUE(ToolDialogsSlot().IsInstalled());

    bool seen = false;
    SpannerValues range;
    range.title = "Slur Properties";
    // The end value 30 lies within the range 10 to 50, so OK has nothing to refuse.
    range.low = 10, range.high = 50, range.end = 30;
    AcceptWhenShown<CPlaybackRangeDlg>(seen);
    EXPECT_TRUE(ToolDialog().SpannerValue(range));
    EXPECT_TRUE(seen);

    TrillValues trill{1, 4, false};
    // The assignment yields the variable itself, so this clears the flag left by the previous
    // dialog and passes the same flag on by reference.
    AcceptWhenShown<CTrillPropDlg>(seen = false);
    EXPECT_TRUE(ToolDialog().Trill(trill));
    EXPECT_TRUE(seen);

    ArpeggioValues arpeggio;
    arpeggio.kind = 128;
    AcceptWhenShown<CArpeggioPropDlg>(seen = false);
    EXPECT_TRUE(ToolDialog().Arpeggio(arpeggio));
    EXPECT_TRUE(seen);
    // OK without a change must hand back the kind that was passed in.
    EXPECT_EQ(arpeggio.kind, 128);

    int count = 5, inTimeOf = 4;
    AcceptWhenShown<CTupletDlg>(seen = false);
    EXPECT_TRUE(ToolDialog().Tuplet(count, inTimeOf));
    EXPECT_TRUE(seen);
    EXPECT_EQ(count, 5);

    NoteValues note;
    note.present[kNoteStaccato] = true;
    // Only staccato is marked present, and its entry is the 60. The check below expects that value
    // to come through an untouched OK.
    note.playback = {60, 25, 50, 25};
    AcceptWhenShown<CStemPropDlg>(seen = false);
    EXPECT_TRUE(ToolDialog().NoteProperties(note));
    EXPECT_TRUE(seen);
    EXPECT_EQ(note.playback[kNoteStaccato], 60);

    TempoValues tempo;
    AcceptWhenShown<CTempoDlg>(seen = false);
    EXPECT_TRUE(ToolDialog().Tempo(tempo));
    EXPECT_TRUE(seen) << "the metronome mark's properties open the Tempo dialog";
    DocumentSettings() = saved;
}

}  // namespace
}  // namespace lyr::test
