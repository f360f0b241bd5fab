#pragma once
// The hint records of the MIDI views themselves (the document's own travel
// as CMidiHintObject, midi/document/MidDoc.h): a tick to show or to play at,
// and a view's horizontal mapping for the other views to take over.

#include <cstdint>

#include "platform/ui/Object.h"

namespace lyr {

// Codes of the views' own hints.
inline constexpr int kHintSyncOn = 1;        // a view switched Synchronize on (CMidiRangeHint)
inline constexpr int kHintSyncScroll = 2;    // a view scrolled while synchronised (CMidiRangeHint)
inline constexpr int kHintShowTick = 4;      // the event list's top row moved (CMidiTimeHint)
inline constexpr int kHintSetXExtent = 5;    // every view takes a horizontal extent (CMidiRangeHint's WindXExt)
inline constexpr int kHintTimeFormat = 8;    // time or velocity format changed
inline constexpr int kHintInstrument = 9;    // a track's instrument changed
inline constexpr int kHintInstrumentSettings = 10;
inline constexpr int kHintKeyboards = 11;    // keyboard columns to redraw
inline constexpr int kHintController = 29;   // a track's controller data stored
inline constexpr int kHintLinkedScroll = 30; // a piano roll's scroll range changed (its linked view, directly)
inline constexpr int kHintLyricLines = 32;

class CMidiTimeHint : public CObject {
public:
    explicit CMidiTimeHint(std::int32_t tick = 0) : m_tick(tick) {}
    std::int32_t m_tick;
};

// The sending view's WindXOrg (the time hint's tick), WindXExt, ViewXOrg,
// ViewXExt and KeybWidth.
class CMidiRangeHint : public CMidiTimeHint {
public:
    CMidiRangeHint(std::int32_t windXOrg, std::int32_t windXExt, std::int32_t viewXOrg, std::int32_t viewXExt,
                   std::int32_t keybWidth)
        : CMidiTimeHint(windXOrg), m_windXExt(windXExt), m_viewXOrg(viewXOrg), m_viewXExt(viewXExt),
          m_keybWidth(keybWidth) {}
    std::int32_t m_windXExt;
    std::int32_t m_viewXOrg;
    std::int32_t m_viewXExt;
    std::int32_t m_keybWidth;
};

}  // namespace lyr
