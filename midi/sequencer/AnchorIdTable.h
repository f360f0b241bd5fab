#pragma once
// The 16-bit ids of a track's score anchors. Score records keep an anchor by
// a 16-bit field, while track nodes are 32-bit (docs/midi-nodes.md): a track
// of more than 65,535 objects has anchors whose nodes do not fit the field.
// So each anchor gets an id of its own when it enters its track, handed out
// by the track's table and given back when the anchor leaves; records keep
// the id and the table turns it back into the anchor's node.
//
// Ids run from 1 to kMaxId; 0 is "no anchor" and 0xFFFF, which records also
// use for "none", is never handed out. A freed id is handed out again, the
// one freed last first.

#include <cstdint>
#include <vector>

#include "midi/sequencer/HandleList.h"

namespace lyr {

class AnchorIdTable {
public:
    static constexpr std::uint16_t kNoId = 0;
    static constexpr std::uint16_t kMaxId = 0xFFFE;

    // A free id bound to the node; kNoId when every id is taken.
    std::uint16_t Claim(MidiNode node);
    // Binds this id to the node when it is free (an anchor put back by undo
    // keeps its id); false when it is taken or out of range.
    bool ClaimId(std::uint16_t id, MidiNode node);
    // Frees the id when it is bound to the node (a copy of an anchor, such
    // as the saved state of undo, frees nothing).
    void Release(std::uint16_t id, MidiNode node);
    // The node bound to the id; kNoNode when none.
    MidiNode NodeOf(std::uint16_t id) const;
    // Ids bound now.
    std::uint32_t Count() const { return m_count; }

private:
    // Entry id: the node bound to it (kNoNode: free or never handed out).
    std::vector<MidiNode> m_nodes{kNoNode};
    // Freed ids below the top, the one freed last at the back.
    std::vector<std::uint16_t> m_free;
    std::uint32_t m_count = 0;
};

}  // namespace lyr
