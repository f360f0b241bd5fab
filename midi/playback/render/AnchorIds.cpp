/*
 * Looks up an anchor by its id in a part track and returns its list node, or kNoNode when any step
 * fails.
 */
#include "midi/playback/render/AnchorIds.h"

#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {

MidiNode ScoreMidi_AnchorNode(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t id) {
    LinkedRender render(header, data);
    if (!render) return kNoNode;
    const CScoreAnchor* anchor = AnchorById(PartTrackOf(render.Doc(), scorePart, part), id);
    return anchor ? anchor->m_nNode : kNoNode;
}

}  // namespace lyr
