/*
 * Maps each editing tool's property request to the dialog that edits its values. Five of them
 * share the RunToolDialog template, which is given the dialog class; Tempo and Guitar Chord go
 * through runners of their own. The shared set is created on first use and keeps no data between
 * calls.
 */
#include "app/ToolDialogCalls.h"

#include "app/GuitarChordDialogCalls.h"
#include "app/TempoCalls.h"
#include "document/palettes/ToolDialogs.h"
#include "tools/dialogs/ArpeggioPropDlg.h"
#include "tools/dialogs/PlaybackRangeDlg.h"
#include "tools/dialogs/StemPropDlg.h"
#include "tools/dialogs/TrillPropDlg.h"
#include "tools/dialogs/TupletDlg.h"

namespace lyr {

bool ProgramToolDialogs::SpannerValue(SpannerValues& values) { return RunToolDialog<CPlaybackRangeDlg>(values); }
bool ProgramToolDialogs::Trill(TrillValues& values) { return RunToolDialog<CTrillPropDlg>(values); }
bool ProgramToolDialogs::Arpeggio(ArpeggioValues& values) { return RunToolDialog<CArpeggioPropDlg>(values); }
// The tuplet passes its two numbers separately instead of in a values struct.
bool ProgramToolDialogs::Tuplet(int& count, int& inTimeOf) { return RunToolDialog<CTupletDlg>(count, inTimeOf); }
bool ProgramToolDialogs::NoteProperties(NoteValues& values) { return RunToolDialog<CStemPropDlg>(values); }
bool ProgramToolDialogs::Tempo(TempoValues& values) { return RunTempoToolDialog(values); }
bool ProgramToolDialogs::GuitarChord(CGuitarChordElement& chord) { return RunGuitarChordToolDialog(chord); }

ToolDialogs& ProgramToolDialogSet() {
    static ProgramToolDialogs dialogs;
    return dialogs;
}

}  // namespace lyr
