/*
 * Reads and writes the notation state held by one anchor of a part track. Each call opens a
 * LinkedRender, looks the anchor up by its id and returns 0 when that fails, so no pointer is kept
 * between calls. Most of the state lives on the part's anchor alone; clef, key, meter and marks
 * also go to its copy in the staff track. The setters for attributes, voice arrays and mark flags
 * call UndoRecordChange on an object before its first write, an order that must hold for undo to
 * get the old values.
 */
#include "midi/playback/render/AnchorAttributes.h"

#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {

namespace {

// An anchor of a part track with its track and the score's document.
struct FoundAnchor {
    CMidiTrack* track = nullptr;
    CScoreAnchor* anchor = nullptr;
    // Dereferences both pointers, so the caller has to test `anchor` first.
    CScoreAnchor* Copy(LinkedMidiDoc& doc, int scorePart) const {
        return CopyOf(*track, *anchor, StaffTrackOf(doc, scorePart));
    }
};

// Callers test only the anchor: an empty result stands for a missing link as well as an unknown
// id.
FoundAnchor FindAnchor(const LinkedRender& render, int scorePart, int part, std::uint16_t anchor) {
    if (!render) return {};
    CMidiTrack* track = PartTrackOf(render.Doc(), scorePart, part);
    return {track, AnchorById(track, anchor)};
}

// Clef, key and time signature by the rules of AnchorAttributeChange.
void SetClefKeyMeter(CScoreAnchor& anchor, const AnchorAttributeChange& change) {
    if (change.clef != 0) {
        // The clef shares its byte with the crescendo and grace bits, which have to survive: 0xA3
        // with clef 2 becomes 0xA2.
        anchor.m_byMode = static_cast<std::uint8_t>((anchor.m_byMode & ~kAnchorClefMask) | (change.clef & kAnchorClefMask));
    }
    // Flats are negative and wrap in the byte, so -3 is stored as 0xFD; the getter's signed cast
    // turns it back into -3.
    if (change.key != 127) anchor.m_byKeySig = static_cast<std::uint8_t>(change.key);
    if (change.beats != 0 && change.exponent != 0) {
        anchor.SetMeter(static_cast<std::uint8_t>(change.beats), static_cast<std::uint8_t>(change.exponent));
    }
}

void SetModeBit(CScoreAnchor& anchor, std::uint8_t bit, bool on) {
    anchor.m_byMode = static_cast<std::uint8_t>(on ? anchor.m_byMode | bit : anchor.m_byMode & ~bit);
}

}  // namespace

int ScoreMidi_GetAnchorAttributes(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                                  AnchorAttributes& attributes) {
    LinkedRender render(header, data);
    const CScoreAnchor* a = FindAnchor(render, scorePart, part, anchor).anchor;
    if (!a) return 0;
    attributes.clef = a->m_byMode & kAnchorClefMask;
    attributes.key = static_cast<std::int8_t>(a->m_byKeySig);
    attributes.beats = a->m_byMeterNum;
    attributes.exponent = a->m_byMeterDen;
    attributes.hairpinVoices = a->m_bySpanBits;
    attributes.crescendoText = (a->m_byMode & kAnchorCrescendoText) != 0;
    attributes.runningState = a->m_abyBytes[0];
    // The same byte is returned again as `voices.lastByte`, so a caller can use either structure
    // alone.
    attributes.lastByte = a->m_abyBytes[1];
    attributes.continuation = (a->m_byState & kAnchorContinuation) != 0;
    attributes.slurs = {a->m_placement4, a->m_placement16};
    attributes.voices.first = a->m_abyVoiceA;
    attributes.voices.second = a->m_abyVoiceB;
    for (std::size_t v = 0; v < 4; ++v) {
        attributes.voices.words[v] = a->m_anVoiceC[v];
        // The setter narrows to a signed byte, where 200 becomes -56; this cast gives 200 again.
        attributes.voices.bytes[v] = static_cast<std::uint8_t>(a->m_anVoiceD[v]);
    }
    attributes.voices.lastByte = a->m_abyBytes[1];
    return 1;
}

int ScoreMidi_SetAnchorAttributes(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                                  const AnchorAttributeChange& change) {
    LinkedRender render(header, data);
    const FoundAnchor found = FindAnchor(render, scorePart, part, anchor);
    if (!found.anchor) return 0;
    CScoreAnchor& a = *found.anchor;
    a.UndoRecordChange(nullptr);
    SetClefKeyMeter(a, change);
    // The hairpin bits, the two single bytes and the slurs have no value that means keep: a
    // default-built change sets them all to 0. Callers must fill in the current values to preserve
    // them.
    a.m_bySpanBits = static_cast<std::uint8_t>(change.hairpinVoices);
    if (change.crescendoText == 0 || change.crescendoText == 1)
        SetModeBit(a, kAnchorCrescendoText, change.crescendoText == 1);
    a.m_abyBytes[0] = change.runningState;
    a.m_abyBytes[1] = change.lastByte;
    a.m_placement4 = change.slurs.depths;
    a.m_placement16 = change.slurs.stacks;
    // The part's anchor has been changed by now, so a 0 from here on means only that the copy did
    // not follow.
    CScoreAnchor* copy = found.Copy(render.Doc(), scorePart);
    if (!copy) return 0;
    copy->UndoRecordChange(nullptr);
    SetClefKeyMeter(*copy, change);
    return 1;
}

int ScoreMidi_SetAnchorArrays(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                              const AnchorVoiceArrays& arrays) {
    LinkedRender render(header, data);
    CScoreAnchor* a = FindAnchor(render, scorePart, part, anchor).anchor;
    if (!a) return 0;
    a->UndoRecordChange(nullptr);
    a->m_abyVoiceA = arrays.first;
    a->m_abyVoiceB = arrays.second;
    for (std::size_t v = 0; v < 4; ++v) {
        // Values outside the 16-bit range do not survive: 40000 is stored as -25536.
        a->m_anVoiceC[v] = static_cast<std::int16_t>(arrays.words[v]);
        a->m_anVoiceD[v] = static_cast<std::int8_t>(arrays.bytes[v]);
    }
    // This is the byte SetAnchorAttributes writes from its own `lastByte`, so the later of the two
    // calls decides its value.
    a->m_abyBytes[1] = arrays.lastByte;
    return 1;
}

int ScoreMidi_SetAnchorMarks(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                             int marks, int measureCount) {
    LinkedRender render(header, data);
    const FoundAnchor found = FindAnchor(render, scorePart, part, anchor);
    if (!found.anchor) return 0;
    CScoreAnchor& a = *found.anchor;
    // Needed twice after the anchor has been overwritten: to tell which of the copy's marks came
    // from this anchor, and to detect a change for the result.
    const std::uint16_t before = a.GetMarkFlags();
    if (marks != 255) {
        a.UndoRecordChange(nullptr);
        a.SetMarkFlags(static_cast<std::uint16_t>(marks));
    }
    if (CScoreAnchor* copy = found.Copy(render.Doc(), scorePart)) {
        copy->UndoRecordChange(nullptr);
        if (marks != 255) {
            // The part's anchor keeps only the replay mark; the copy, where
            // the measure table derives the repeats and jumps, takes them all.
            const std::uint16_t kept = copy->GetMarkFlags() & static_cast<std::uint16_t>(~before);
            // With 0x01 on the anchor before, 0x05 on the copy and 0x02 as the new marks, 0x04 is
            // kept and the copy ends with 0x06.
            copy->SetMarkFlags(static_cast<std::uint16_t>(kept | static_cast<std::uint16_t>(marks)));
        }
        // Passed on even when `marks` is 255, so the measure count can be set without touching the
        // marks.
        copy->SetMeasureCount(measureCount);
    }
    // Compares what the anchor reads back, not what was asked for: a mark that went only to the
    // copy gives 0.
    return a.GetMarkFlags() != before ? 1 : 0;
}

int ScoreMidi_SetAnchorValue(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                             std::int32_t value) {
    LinkedRender render(header, data);
    CScoreAnchor* a = FindAnchor(render, scorePart, part, anchor).anchor;
    if (!a) return 0;
    a->m_nValue = value;
    return 1;
}

int ScoreMidi_GetMark(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor, bool chain) {
    LinkedRender render(header, data);
    const CScoreAnchor* a = FindAnchor(render, scorePart, part, anchor).anchor;
    if (!a) return 0;
    return (a->m_byMode & (chain ? kAnchorGraceLeadIn : kAnchorGraceAtStart)) != 0 ? 1 : 0;
}

int ScoreMidi_SetMark(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor, bool on,
                      bool chain) {
    LinkedRender render(header, data);
    CScoreAnchor* a = FindAnchor(render, scorePart, part, anchor).anchor;
    if (!a) return 0;
    // Without `chain` only the named anchor changes; its followers keep their bits.
    if (!chain) {
        SetModeBit(*a, kAnchorGraceAtStart, on);
        return 1;
    }
    for (CScoreAnchor* at = a; at; at = at->m_pNextAnchor) {
        SetModeBit(*at, kAnchorGraceLeadIn, on);
        // Tested after the bit is set, so the anchor that ends the run is included: with distances
        // 0, 0 and 480, three anchors are changed. Clearing walks the same way.
        if (at->GetNeighbourDistance(false) != 0) break;
    }
    return 1;
}

std::uint16_t ScoreMidi_FindMarkedAnchor(ScoreHeader header, ScoreData data, int scorePart, int part,
                                         std::uint16_t anchor) {
    LinkedRender render(header, data);
    // The search starts with the named anchor itself. One that has the bit but stands at distance
    // 0 is passed over.
    for (const CScoreAnchor* a = FindAnchor(render, scorePart, part, anchor).anchor; a; a = a->m_pNextAnchor) {
        if ((a->m_byMode & kAnchorGraceAtStart) != 0 && a->GetNeighbourDistance(false) != 0) return a->m_wAnchorId;
    }
    return 0;
}

int ScoreMidi_ClearContinuation(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor) {
    LinkedRender render(header, data);
    CScoreAnchor* a = FindAnchor(render, scorePart, part, anchor).anchor;
    if (!a) return 0;
    const std::int32_t tick = a->GetAbsTime();
    // Several anchors can share a tick, and the bit may sit on a later one of them. The walk ends
    // at the first anchor with another time.
    for (CScoreAnchor* at = a; at && at->GetAbsTime() == tick; at = at->m_pNextAnchor) {
        if ((at->m_byState & kAnchorContinuation) != 0) {
            at->m_byState = static_cast<std::uint8_t>(at->m_byState & ~kAnchorContinuation);
            // One call clears one bit; a 0 means that no anchor from this one on at the tick had
            // it.
            return 1;
        }
    }
    return 0;
}

}  // namespace lyr
