/*
 * Holds the renderer's single state object and the switches that change it. A measure render does
 * not read the options from there directly: ScoreMidi_RenderContext copies them into a context and
 * adds the lane limit of the row's score part, so a switch changed later affects only contexts
 * built afterwards.
 */
#include "midi/playback/render/RendererState.h"

#include "midi/playback/link/MidiLinkTable.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"

namespace lyr {

ScoreMidiState& ScoreMidi_State() {
    static ScoreMidiState state;
    return state;
}

// The link table's lock is set together with the flag, so the two agree after each call. The
// returned value lets a caller switch synchronisation off for a while and then put back what it
// found.
int ScoreMidi_EnableSync(int on) {
    ScoreMidiState& state = ScoreMidi_State();
    const int wasOn = state.syncOff ? 0 : 1;
    state.syncOff = on == 0;
    MidiLink_SetLock(state.syncOff);
    return wasOn;
}

bool ScoreMidi_IsSyncOff() { return ScoreMidi_State().syncOff; }

void ScoreMidi_SetPlain() { ScoreMidi_State().plain = true; }
void ScoreMidi_ClearPlain() { ScoreMidi_State().plain = false; }
int ScoreMidi_IsPlain() { return ScoreMidi_State().plain ? 1 : 0; }

void ScoreMidi_EnableRelayoutMarks() { ScoreMidi_State().relayoutMarks = true; }
void ScoreMidi_DisableRelayoutMarks() { ScoreMidi_State().relayoutMarks = false; }

int ScoreMidi_GetLockToTimeSignature() { return ScoreMidi_State().lockToTimeSignature ? 1 : 0; }
int ScoreMidi_GetGraceNotePlayback() { return ScoreMidi_State().graceBeforeBeat ? 1 : 0; }
int ScoreMidi_GetSwingPlayback() { return ScoreMidi_State().swing ? 1 : 0; }
int ScoreMidi_GetTrillPlayback() { return ScoreMidi_State().trillsUp ? 1 : 0; }

ScoreMidiContext ScoreMidi_RenderContext(ScoreHeader header, ScoreData data, int row) {
    const ScoreMidiState& state = ScoreMidi_State();
    ScoreMidiContext ctx{header, data};
    ctx.plain = state.plain;
    ctx.lockToTimeSignature = state.lockToTimeSignature;
    ctx.graceBeforeBeat = state.graceBeforeBeat;
    ctx.swing = state.swing;
    ctx.trillsUp = state.trillsUp;
    // A score part that limits its voices limits the lanes of its measures.
    const auto part = CursorRow(data, row).LevelBytes(layout::kLevelPart);
    // The limit counts only when flag bit 0x08 is set, and its top bit is ignored: 0x83 gives 3
    // lanes. A limit of 0 or above 4 leaves the context's default.
    if (!part.empty() && (fld::U8(part, layout::part::kFlags) & 0x08) != 0) {
        const int limit = fld::U8(part, layout::part::kLimit) & 0x7F;
        if (limit >= 1 && limit <= 4) ctx.laneLimit = limit;
    }
    return ctx;
}

}  // namespace lyr
