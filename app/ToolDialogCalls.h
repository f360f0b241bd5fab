#pragma once
// The program's property dialogs of the editing tools: the value dialog of
// spanners and marks, the trill, arpeggio, tuplet and Note Properties
// dialogs, the Tempo dialog of metronome marks and the Guitar Chord dialog
// of the chord tool (tools/dialogs).

#include "notation/edit/tools/ToolDialogs.h"

namespace lyr {

class ProgramToolDialogs final : public ToolDialogs {
public:
    bool SpannerValue(SpannerValues& values) override;
    bool Trill(TrillValues& values) override;
    bool Arpeggio(ArpeggioValues& values) override;
    bool Tuplet(int& count, int& inTimeOf) override;
    bool NoteProperties(NoteValues& values) override;
    // The Tempo dialog (app/TempoCalls.cpp) and the Guitar Chord dialog
    // (app/GuitarChordDialogCalls.cpp), which the score tools open too.
    bool Tempo(TempoValues& values) override;
    bool GuitarChord(CGuitarChordElement& chord) override;
};

ToolDialogs& ProgramToolDialogSet();

}  // namespace lyr
