#pragma once
// The editor's answers to the text and lyric tools of notation layout: an
// in-place edit committed into the score, the syllable codes of the lyric
// verses of a staff kept consistent, the verses counted, and a style put on
// the selected texts. The composition root installs them.

#include "notation/layout/PageDrawing.h"
#include "notation/layout/TextEditHooks.h"

namespace lyr {

class EditingTextServices : public TextEditServices {
public:
    // The style's height in page units of the row's frame resolution for the
    // device's dots per inch (96 for a printer, whose page units the frame
    // already holds), then zoomed; a height of 0 becomes -1.
    FontDesc ScaleLogFont(const TextStyle& style, int row, DeviceContext* dc, const ZoomRatio* zoom) override;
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

// A text style's font: its height taken in the device's dots per inch (96
// without a device or for a printer) and converted to the row's frame
// resolution, then zoomed with its width; a height of 0 becomes -1.
FontDesc ScaleStyleFont(const CEMFScore* score, int row, const TextStyle& style, const DeviceContext* dc,
                        const ZoomRatio* zoom);

// The same scaling for page, system and guitar-chord drawing.
class EditingScoreFonts : public ScoreFontHooks {
public:
    FontDesc ScaleLogFont(CEMFScore& score, int row, const TextStyle& style, const ZoomRatio& zoom) override;
};
EditingScoreFonts& EditingScoreFontCalls();

// The verse codes of the row's staff made consistent (see FixLyricHyphens);
// also for score objects without an editor (files read, systems merged).
void FixLyricHyphensOfStaff(CEMFScore& score, int row);

}  // namespace lyr
