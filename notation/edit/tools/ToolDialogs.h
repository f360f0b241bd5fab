#pragma once
// The property dialogs the editing tools open: the value dialog of spanners
// and marks (a start and an end slider, or one), the Tempo dialog of
// metronome marks, the trill, arpeggio, tuplet and Note Properties dialogs
// and the guitar chord's property editing. The program installs the real
// dialogs; without them every dialog is cancelled.

#include <string>

#include "platform/core/HookSlot.h"
#include "tools/properties/NoteProperties.h"
#include "tools/properties/SliderCoupling.h"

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
    bool hasLegato = false;     // slurs: the "None" box shown
    bool legato = false;        // in and out: "None" (the slur adds no legato)
    SliderCoupling coupling = SliderCoupling::None;  // how the two sliders are tied
    int defaultStart = 0, defaultEnd = 0;  // what "Back to default" shows
    bool defaultLegato = false;
    int factoryStart = 0, factoryEnd = 0;  // what "Reset Defaults" restores
};

struct TempoValues {
    int beatUnit = 4;
    int bpm = 120;
};

// The trill dialog: its mode (TrillMode: 0 fixed duration, 1 variable
// duration, 2 fixed number of divisions) and its permutation value. The
// dialog keeps the default of new trills itself.
struct TrillValues {
    int mode = 0;
    int number = 0;
    bool applyToAll = false;  // out
};

// The arpeggio dialog: its kind (the setting byte).
struct ArpeggioValues {
    int kind = 0;
    int defaultKind = 0;             // what "Back to default" shows
    bool rememberAsDefault = false;  // out
    bool resetPressed = false;       // out: "Reset Defaults" was pressed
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
    // Note Properties: the playback of a stem's marks and its beam side. The
    // dialog keeps the defaults of new marks itself.
    virtual bool NoteProperties(NoteValues& /*values*/) { return false; }
    // The guitar chord's property editing on the chord's record.
    virtual bool GuitarChord(CGuitarChordElement& /*chord*/) { return false; }
};

HookSlot<ToolDialogs>& ToolDialogsSlot();
inline ToolDialogs& ToolDialog() { return *ToolDialogsSlot().Get(); }

}  // namespace lyr
