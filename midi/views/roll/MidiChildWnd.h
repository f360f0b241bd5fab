#pragma once
// The window of a MIDI view (overview, event list, karaoke; the piano roll's
// is MidiChildSplitterWnd): an MDI child whose caption the MIDI document
// sets (its title and the track's label), not the framework.

#include "platform/ui/MDIChildWnd.h"

namespace lyr {

class CMidiChildWnd : public CMDIChildWnd {
public:
    // The main frame's title follows; the caption stays the document's.
    void OnUpdateFrameTitle(bool bAddToTitle) override;

protected:
    // Closing one of the document's windows asks nothing and leaves the
    // document as modified as it was; closing its last asks to save.
    void OnClose() override;
};

}  // namespace lyr
