#pragma once
// The editor's answers to the text and lyric tools of notation layout: an
// in-place edit committed into the score, the syllable codes of the lyric
// verses of a staff kept consistent, the verses counted, and a style put on
// the selected texts. The composition root installs them.

#include "notation/layout/TextEditHooks.h"

namespace lyr {

class EditingTextServices : public TextEditServices {
public:
    // At least 1, also for a staff without lyrics.
    int MaxLyricVerses(CEMFScore& score, int row) override;
    // The block's text into the chord's lyric or the text record (an
    // emptied text record is deleted and leaves no undo step).
    int EndTextEdit(CEMFEditScore& score) override;
    // Continuation codes (12, 15) on a verse give the chords back to the
    // last syllable empty lines of their code; a hyphen (14) before them
    // becomes a word end (13). The first chord's markers get bit 0x10.
    void FixLyricHyphens(CEMFEditScore& score, int row) override;
    void ApplyToSelectedTexts(CEMFEditScore& score, int style) override;
};
EditingTextServices& EditingTextServiceCalls();

// The verse codes of the row's staff made consistent (see FixLyricHyphens);
// also for score objects without an editor (files read, systems merged).
void FixLyricHyphensOfStaff(CEMFScore& score, int row);

}  // namespace lyr
