#pragma once
// The rendering state of a score's MIDI document, as the renderer and the
// score document use it: in sync or edited on its own, the playback
// options, undo recording, the song reset before a full rendering and the
// steps after one, and the views opened on it.

#include <string>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// 1 while locked; else the document's in-sync flag; 0 without a link.
int MidiLink_IsInSync(ScoreHeader header, ScoreData data);
int MidiLink_SetInSync(ScoreHeader header, ScoreData data, int inSync);
// Out of sync: back in, after rendering the score again (asking first when
// the document was changed). 1 when linked.
int MidiLink_ResumeSync(ScoreHeader header, ScoreData data);
// Renders the score again, asking first when the document was changed;
// `closing` makes Refresh the default answer. 1 when rendered.
int MidiLink_AskRefresh(ScoreHeader header, ScoreData data, bool closing);
// With neither header nor data: the option word new documents get (0).
// Else a changed word is stored and the score rendered again; then the
// document is in sync (1).
int MidiLink_SetPlaybackOption(ScoreHeader header, ScoreData data, int value);
int MidiLink_GetPlaybackOption(ScoreHeader header, ScoreData data);
// The option word new documents start with.
int MidiLink_DefaultPlaybackOption();
// Undo recording switched (the lists emptied, a sounding preview stopped);
// the previous state, 0 without a link.
int MidiLink_SetUndoRecording(ScoreHeader header, ScoreData data, int on);
// The song emptied before a full rendering (the link made when missing).
int MidiLink_ResetSong(ScoreHeader header, ScoreData data);
// After a full rendering: measures, views, transport, console tempo; the
// document unmodified (the link made when missing).
int MidiLink_FinishRender(ScoreHeader header, ScoreData data);
// A window of a view kind on the document (the link made when missing);
// `track` 127 for none.
int MidiLink_NewView(ScoreHeader header, ScoreData data, int kind, int track);
// The song track of a part of a score part, as the rendering numbers them;
// 127 without a link or when the rendering has made no track for the part.
int MidiLink_PartTrack(ScoreHeader header, ScoreData data, int scorePart, int part);
// The song as a Standard MIDI File of the format given (mode: format + 1);
// on success the document is unmodified. 1 or 0.
int MidiLink_SaveAsMidi(ScoreHeader header, ScoreData data, const std::string& path, int mode);

}  // namespace lyr
