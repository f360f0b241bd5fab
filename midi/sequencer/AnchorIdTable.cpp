/*
 * Binds ids to nodes through a vector indexed by id, with a stack of freed ids beside it. The
 * vector alone decides whether an id is taken. The stack may still hold ids that were bound again,
 * so each popped one is checked before use.
 */
#include "midi/sequencer/AnchorIdTable.h"

namespace lyr {

std::uint16_t AnchorIdTable::Claim(MidiNode node) {
    if (!node) return kNoId;
    while (!m_free.empty()) {
        const std::uint16_t id = m_free.back();
        m_free.pop_back();
        // An id taken back by ClaimId meanwhile is no longer free.
        if (id < m_nodes.size() && !m_nodes[id]) {
            m_nodes[id] = node;
            ++m_count;
            return id;
        }
    }
    // Entry 0 is reserved, so the next new id equals the vector's size; growth stops before that
    // would be 0xFFFF.
    if (m_nodes.size() > kMaxId) return kNoId;
    m_nodes.push_back(node);
    ++m_count;
    return static_cast<std::uint16_t>(m_nodes.size() - 1);
}

bool AnchorIdTable::ClaimId(std::uint16_t id, MidiNode node) {
    if (id == kNoId || id > kMaxId || !node) return false;
    if (id < m_nodes.size()) {
        if (m_nodes[id]) return false;
    } else {
        // The ids between the top and this one become free.
        for (auto skipped = static_cast<std::uint32_t>(m_nodes.size()); skipped < id; ++skipped)
            m_free.push_back(static_cast<std::uint16_t>(skipped));
        // With a size of 4, claiming id 7 frees 4, 5 and 6 and grows the table to 8 entries.
        m_nodes.resize(std::size_t{id} + 1, kNoNode);
    }
    m_nodes[id] = node;
    ++m_count;
    return true;
}

void AnchorIdTable::Release(std::uint16_t id, MidiNode node) {
    if (id == kNoId || id >= m_nodes.size() || !m_nodes[id] || m_nodes[id] != node) return;
    m_nodes[id] = kNoNode;
    --m_count;
    m_free.push_back(id);
}

MidiNode AnchorIdTable::NodeOf(std::uint16_t id) const { return id < m_nodes.size() ? m_nodes[id] : kNoNode; }

}  // namespace lyr
