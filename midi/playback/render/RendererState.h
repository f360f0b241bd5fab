#pragma once
// The renderer's process-wide state: synchronisation on or off, the four
// playback options (kept with the document settings' flag byte), the plain
// rendering of MIDI saves, and the switches the render levels hand to each
// other (bulk, finalise after render, voice tracks per staff, relayout marks
// of stems). Plain globals, user-interface thread only.

#include "midi/playback/render/ScoreMidiContext.h"

namespace lyr {

struct ScoreMidiState {
    bool syncOff = false;
    bool lockToTimeSignature = true;
    bool graceBeforeBeat = true;
    bool swing = false;
    bool trillsUp = true;
    bool plain = false;
    bool bulk = false;            // a render walking several staves is running
    bool finalise = true;         // the outermost render finishes the link once
    bool voiceTracks = true;      // the staff-from render sets up its staff's voice tracks
    bool relayoutMarks = true;    // stems whose beams changed are marked for a re-layout
    int markedStems = 0;
};

// The one state of the process.
ScoreMidiState& ScoreMidi_State();

// Synchronisation: 0 switches it off (every render answers 0 and the link
// table finds no document), anything else on. The previous on state.
int ScoreMidi_EnableSync(int on);
bool ScoreMidi_IsSyncOff();

// Plain rendering: no staccato shortening, tenuto lengthening or ornaments.
void ScoreMidi_SetPlain();
void ScoreMidi_ClearPlain();
int ScoreMidi_IsPlain();

// The relayout-marks switch (off while a recognition builds a score).
void ScoreMidi_EnableRelayoutMarks();
void ScoreMidi_DisableRelayoutMarks();

int ScoreMidi_GetLockToTimeSignature();
int ScoreMidi_GetGraceNotePlayback();
int ScoreMidi_GetSwingPlayback();
int ScoreMidi_GetTrillPlayback();

// The settings of a measure render of the row's staff: the options as they
// stand, the lane limit from the row's score part.
ScoreMidiContext ScoreMidi_RenderContext(ScoreHeader header, ScoreData data, int row);

}  // namespace lyr
