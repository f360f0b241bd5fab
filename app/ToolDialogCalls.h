#pragma once
// The program's property dialogs of the editing tools: the value dialog of
// spanners and marks, the trill, arpeggio, tuplet and Note Properties
// dialogs (tools/dialogs). Calls not overridden keep the table's default
// (cancelled).

#include "notation/edit/tools/ToolDialogs.h"

namespace lyr {

class ProgramToolDialogs final : public ToolDialogs {
public:
    bool SpannerValue(SpannerValues& values) override;
    bool Trill(TrillValues& values) override;
    bool Arpeggio(ArpeggioValues& values) override;
    bool Tuplet(int& count, int& inTimeOf) override;
    bool NoteProperties(NoteValues& values) override;
};

ToolDialogs& ProgramToolDialogSet();

}  // namespace lyr
