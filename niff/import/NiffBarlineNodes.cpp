/*
 * Gathers barlines through a small state machine fed in file order. An event closes the current
 * node and clears pending dots and endings; the first barline after it opens a node with whatever
 * has gathered since. Dots or endings that come later change the open node directly, so chunks
 * must arrive in their stream order, as thin then thick gives 2 + 16 = 18.
 */
#include "niff/import/NiffBarlineNodes.h"

#include "niff/import/NiffCodes.h"
#include "niff/import/NiffWords.h"

namespace lyr {

void NiffBarlineNodes::Event(int x) {
    m_x = x;
    m_open = false;
    m_repeatBefore = false;
    m_endingFlags = m_endingCount = 0;
}

void NiffBarlineNodes::Barline(int type) {
    if (!m_open) {
        NiffBarlineNode node;
        node.x = m_x;
        node.code = m_repeatBefore ? kNiffRepeatBefore : 0;
        node.endingFlags = m_endingFlags;
        node.endingCount = m_endingCount;
        m_nodes.push_back(node);
        m_open = true;
    }
    NiffBarlineNode& node = m_nodes.back();
    node.code += NiffBarlineValue(node.chunks, type);
    ++node.chunks;
}

void NiffBarlineNodes::RepeatDots() {
    if (m_open) m_nodes.back().code += kNiffRepeatAfter;
    else m_repeatBefore = true;
}

void NiffBarlineNodes::Ending(int type, std::string_view text) {
    m_endingFlags = NiffEndingFlags(type);
    const NiffEnding ending = NiffEndingNumbers(text);
    m_endingCount = static_cast<std::uint8_t>(ending.count);
    if (m_open) {
        m_nodes.back().endingFlags = m_endingFlags;
        m_nodes.back().endingCount = m_endingCount;
    }
}

}  // namespace lyr
