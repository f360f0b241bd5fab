#pragma once
// The layout a MIDI view had on each track (its mapping block, keyboard
// width and ruler height), kept by the document so that a view switched back
// to a track, or a new view of it, shows it as it was left.

#include <cstdint>
#include <map>

#include "midi/sequencer/items/CoordMap.h"

namespace lyr {

// Ten values in the views' order: the mapping block, KeybWidth, AxesWidth.
struct MidiViewLayout : MappingBlock {
    std::int32_t KeybWidth = 0;
    std::int32_t AxesWidth = 0;
};

class MidiViewStates {
public:
    // Stores the track's record; null forgets it.
    void Set(int track, const MidiViewLayout* record) {
        if (record)
            m_states[track] = *record;
        else
            m_states.erase(track);
    }
    // False when the track has none.
    bool Get(int track, MidiViewLayout& out) const {
        const auto found = m_states.find(track);
        if (found == m_states.end()) return false;
        out = found->second;
        return true;
    }
    void Clear() { m_states.clear(); }

private:
    std::map<int, MidiViewLayout> m_states;
};

}  // namespace lyr
