#pragma once
// What the MIDI document asks of layers that do not exist yet, each with a
// silent fallback: the MIDI views (which track a view shows), the real-time
// module's devices, the score link and the channel table's held values.

#include <string>
#include <vector>

#include "platform/core/HookSlot.h"

namespace lyr {

class CMidDoc;
class CView;

class MidiDocumentSeams {
public:
    virtual ~MidiDocumentSeams() = default;

    // The track a view of the document shows when it is a piano roll, a
    // controller view or an event list; 127 for every other view.
    virtual int TrackViewTrack(const CView& /*view*/) { return 127; }

    // The names of the real-time module's MIDI outputs and inputs.
    virtual std::vector<std::string> OutputDevices() { return {}; }
    virtual std::vector<std::string> InputDevices() { return {}; }

    // The score document linked to this MIDI document: its title and path;
    // false when none is open.
    virtual bool LinkedScore(const CMidDoc& /*document*/, std::string& /*title*/, std::string& /*path*/) {
        return false;
    }
};

HookSlot<MidiDocumentSeams>& MidiDocumentSeamSlot();
inline MidiDocumentSeams& MidiDocumentCalls() { return *MidiDocumentSeamSlot().Get(); }

class ScopedMidiDocumentSeams : public ScopedHook<MidiDocumentSeams> {
public:
    explicit ScopedMidiDocumentSeams(MidiDocumentSeams* seams) : ScopedHook(MidiDocumentSeamSlot(), seams) {}
};

}  // namespace lyr
