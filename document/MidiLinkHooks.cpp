/*
 * Holds the playback link slot, which starts with the do-nothing base object.
 */
#include "document/MidiLinkHooks.h"

namespace lyr {

HookSlot<MidiLinkHooks>& MidiLinkSlot() {
    static MidiLinkHooks noLink;
    static HookSlot<MidiLinkHooks> slot(&noLink);
    return slot;
}

}  // namespace lyr
