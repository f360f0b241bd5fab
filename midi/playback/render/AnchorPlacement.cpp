// Placing a channel event of a score's rendering under its measure anchor.

#include "midi/playback/render/AnchorPlacement.h"

#include <algorithm>

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {

PartAnchor::PartAnchor(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchorId)
    : m_render(header, data) {
    m_track = m_render ? PartTrackOf(m_render.Doc(), scorePart, part) : nullptr;
    if (!m_track) return;
    m_anchor = AnchorById(m_track, anchorId);
    m_found = m_anchor || anchorId == 0;
}

MidiNode NodeAfterAnchor(const CScoreAnchor* anchor, std::int32_t tick) {
    for (const CScoreAnchor* next = anchor ? anchor->m_pNextAnchor : nullptr; next; next = next->m_pNextAnchor)
        if (next->GetAbsTime() >= tick) return next->m_nNode;
    return kEndNode;
}

CMidiEvent* PlaceOnAnchor(CMidiTrack& track, CMidiEvent& event, CScoreAnchor* anchor, std::int32_t offset,
                          std::uint16_t recordOffset, bool replace) {
    const std::int32_t base = anchor ? anchor->GetAbsTime() : 0;
    const auto tick = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{base} + offset, 0, CMidiEvent::kMaxTime));
    event.m_pParent = anchor;
    event.m_nOffset = tick - base;
    event.SetAbsScoreOffset(recordOffset);
    // Backward from the next anchor: after what lies at the tick under this
    // anchor, and a replacement looks no further back than the anchor.
    const MidiNode node = event.InsertIntoTrack(track, false, replace, NodeAfterAnchor(anchor, tick), false, true);
    CMidiEvent* placed = node ? track.EventAt(node) : nullptr;
    if (!placed) return nullptr;
    // A replaced object keeps its own parent and record; the new ones count.
    placed->SetParent(anchor, false, true);
    placed->SetAbsScoreOffset(recordOffset);
    return placed;
}

}  // namespace lyr
