#pragma once
// The property dialogs the editing tools open: the value dialog of spanners
// and marks (a start and an end slider, or one), the Tempo dialog of
// metronome marks, the trill and arpeggio dialogs and the guitar chord's
// property editing. The score tools install the real dialogs; until then
// every dialog is cancelled.

#include <string>

#include "platform/core/HookSlot.h"

namespace lyr {

// What the value dialog shows and hands back.
struct SpannerValues {
    std::string title;
    std::string startLabel;  // empty: one value (the start slider hidden)
    std::string endLabel;
    int low = 0, high = 0;  // the sliders' range
    int start = 0, end = 0;  // in and out
    std::string question;    // the apply-to-all box's label
    bool applyToAll = false;  // ticked at opening; out: the answer
    bool future = false;      // out: "Apply these settings in for all future files?"
    bool resetPressed = false;  // out: "Reset Defaults" was pressed
    bool hasLegato = false;     // slurs: the legato box shown
    bool legato = false;        // in and out
    int defaultStart = 0, defaultEnd = 0;  // what "Back to default" shows
    int factoryStart = 0, factoryEnd = 0;  // what "Reset Defaults" restores
};

struct TempoValues {
    int beatUnit = 4;
    int bpm = 120;
};

// The trill dialog: the accidental over the trill (0 none, 1 the first, 2 the
// second kind) and its number.
struct TrillValues {
    int accidental = 0;
    int number = 0;
    bool applyToAll = false;  // out
};

// The arpeggio dialog: its kind.
struct ArpeggioValues {
    int kind = 0;
    bool rememberAsDefault = false;  // out
    bool applyToAll = false;         // out
};

class CGuitarChordElement;

class ToolDialogs {
public:
    virtual ~ToolDialogs() = default;
    // False on Cancel.
    virtual bool SpannerValue(SpannerValues& /*values*/) { return false; }
    virtual bool Tempo(TempoValues& /*values*/) { return false; }
    virtual bool Trill(TrillValues& /*values*/) { return false; }
    virtual bool Arpeggio(ArpeggioValues& /*values*/) { return false; }
    // The tuplet dialog: its two numbers (so many in the time of so many).
    virtual bool Tuplet(int& /*count*/, int& /*inTimeOf*/) { return false; }
    // The guitar chord's property editing on the chord's record.
    virtual bool GuitarChord(CGuitarChordElement& /*chord*/) { return false; }
};

HookSlot<ToolDialogs>& ToolDialogsSlot();
inline ToolDialogs& ToolDialog() { return *ToolDialogsSlot().Get(); }

}  // namespace lyr
