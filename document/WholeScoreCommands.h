#pragma once
// Commands that open a dialog of another subsystem and apply its result to
// the whole score: transposition, the score header (title, composer, part
// name), the automatic drum track of the MIDI rendering, and the MIDI
// windows that show the score's linked MIDI document.

#include <string>

#include "model/score/TitleBlockSpace.h"

namespace lyr {

class CEMFDoc;
class CTextStyleLib;

namespace cmd {
inline constexpr int kTranspose = 32851;
inline constexpr int kScoreHeader = 32888;
inline constexpr int kAutomaticDrumTrack = 33174;
}  // namespace cmd

inline constexpr int kNoTrack = 127;

void TransposeScore(CEMFDoc& doc);
void EditScoreHeader(CEMFDoc& doc);
void AutomaticDrumTrack(CEMFDoc& doc);

// Closes every other score document (after one question and each one's
// own save prompt) and answers the song track that plays the part of row
// 0's staff, or 127 for none; `cancelled` says whether the user stopped it.
int PrepareMidiView(CEMFDoc& doc, bool* cancelled);
void NewMidiView(CEMFDoc& doc);
// scorecmd::kMidiViewFirst to kMidiViewLast.
void MidiWindow(CEMFDoc& doc, int id);

// Styles 2 and 3 (composer and title) are read from the score's library; a
// library of fewer than 4 styles is completed from the built-in ones first.
void CompleteTitleStyles(CTextStyleLib& styles);

}  // namespace lyr
