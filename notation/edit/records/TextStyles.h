#pragma once
// Text styles applied to the selected texts of the score, and a style of the
// score's library deleted with the texts that use it renumbered.

namespace lyr {

class CEMFScore;

// Every "text" record of the score that is selected, or whose score part,
// page, system or staff is selected whole, takes the style. 1 when at least
// one text qualified; with `testOnly` nothing changes and the first one
// found answers. Cursor row 3 walks and is put back.
int ApplyToSelectedTexts(CEMFScore& score, int style, bool testOnly);

// Removes style `index` from the library (the five standard styles and
// indices past the end are refused: 0); texts of a later style take the one
// before it, texts of the deleted style the first. 1 when removed.
int DeleteTextStyle(CEMFScore& score, int index);

}  // namespace lyr
