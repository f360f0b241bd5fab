#pragma once
// Where the channel events of a score's rendering go in a part track: each
// hangs on the measure anchor of its barline, at the anchor's tick plus an
// offset, with the offset of its score record, and lies in the track
// before the anchors that follow it.

#include <cstdint>

#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/sequencer/HandleList.h"

namespace lyr {

class CMidiEvent;
class CMidiTrack;
class CScoreAnchor;

// What a channel event of a part works on: the linked document (busy while
// this lives), the part's track and the anchor of an id (none for id 0: the
// ticks count from 0).
class PartAnchor {
public:
    PartAnchor(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchorId);
    // False without a link or track, or for an id that names no anchor.
    explicit operator bool() const { return m_found; }
    LinkedMidiDoc& Doc() const { return m_render.Doc(); }
    CMidiTrack& Track() const { return *m_track; }
    CScoreAnchor* Anchor() const { return m_anchor; }

private:
    LinkedRender m_render;
    CMidiTrack* m_track = nullptr;
    CScoreAnchor* m_anchor = nullptr;
    bool m_found = false;
};

// The node before which an object at the tick goes: the first anchor after
// `anchor` whose tick is the tick or later; kEndNode when none follows (or
// without anchor).
MidiNode NodeAfterAnchor(const CScoreAnchor* anchor, std::int32_t tick);

// Inserts a copy of `event` at (anchor tick + offset, at least 0), or at the
// offset without anchor, hung on the anchor with the record offset; with
// `replace` an object setting the same at that tick under the same anchor
// takes its content instead. The object in the track, null when nothing
// could be inserted.
CMidiEvent* PlaceOnAnchor(CMidiTrack& track, CMidiEvent& event, CScoreAnchor* anchor, std::int32_t offset,
                          std::uint16_t recordOffset, bool replace);

}  // namespace lyr
