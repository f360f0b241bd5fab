#pragma once
// Rendering a score, or a score part, page or system of it, into its linked
// MIDI document, and the playback options whose change renders the score
// again.

#include <string_view>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The progress text of a full rendering, and the measure count from which
// it shows.
inline constexpr std::string_view kMidiCreationMessage = "MIDI creation, please wait...";
inline constexpr int kProgressMeasures = 20;

// Renders the whole score into its linked document, the song emptied
// first: 1 when every score part rendered, 0 with synchronisation off. The
// cursor rows are put back.
int ScoreMidi_Rebuild(ScoreHeader header, ScoreData data, int row, std::string_view message = kMidiCreationMessage);

// The document's refresh from its score (Refresh MIDI): the whole score
// rendered again as the rebuild does, the row's per-staff record offsets
// kept. 1 when every score part rendered.
int ScoreMidi_Refresh(ScoreHeader header, ScoreData data, int row);

// The playback console's Default for a score: voices with notes and no
// channel get free ones, every voice's other settings go back to their
// defaults (port, channel and whether it plays kept), and the whole score
// renders again on the scratch row. The rebuild's result.
int ScoreMidi_ResetVoiceSettings(ScoreHeader header, ScoreData data);

// Every page of a score part, every system of a page, every staff of a
// system (then the staff above each staff with notes written across to it).
// 0 with synchronisation off, for a missing index or when a staff failed;
// a score out of sync is brought back in sync instead (1).
int ScoreMidi_RenderPart(ScoreHeader header, ScoreData data, int row, int scorePart);
int ScoreMidi_RenderPage(ScoreHeader header, ScoreData data, int row, int page, int scorePart);
int ScoreMidi_RenderSystem(ScoreHeader header, ScoreData data, int row, int system, int page, int scorePart);

// The playback options. A value equal to the stored one: 0. Else it is
// stored and, for a score (a header given), the score rendered again (the
// rebuild's result); without one 0.
int ScoreMidi_SetLockToTimeSignature(int value, ScoreHeader header, ScoreData data, int row);
int ScoreMidi_SetGraceNotePlayback(int value, ScoreHeader header, ScoreData data, int row);
int ScoreMidi_SetSwingPlayback(int value, ScoreHeader header, ScoreData data, int row);
int ScoreMidi_SetTrillPlayback(int value, ScoreHeader header, ScoreData data, int row);

}  // namespace lyr
