#pragma once
// The colour each record and stem is drawn in, from the score views' options
// ("VOVView"): the normal colour, voice or instrument colours, the hidden
// colours in hide mode, the filter colour, grey for the staves other than
// the active one, magenta for the selection, the controller-mode colour.
// Each step below overrides the ones before it.

#include "platform/gfx/GdiTypes.h"

namespace lyr {

class CEMFScore;
class CStaffGeometry;

inline constexpr COLORREF kFilteredColour = 0x466AB5;

// The record at `offset` of the row's staff; `geometry` is that staff's
// (null: the staff counts as the active one).
COLORREF GetRecordColor(CEMFScore& score, int row, int offset, const CStaffGeometry* geometry);
// The same for the "stem" at `offset`, in the colour of its voice.
COLORREF GetStemColor(CEMFScore& score, int row, int offset, const CStaffGeometry* geometry);
// The colour of a voice (-1: none) by the colour mode: the voice's own
// colour, the colour of its instrument (`instrument` -1: the one the row's
// staff gives the voice) or, without either mode, `fallback`.
COLORREF GetVoiceColor(CEMFScore& score, int row, int voice, COLORREF fallback, int instrument);

}  // namespace lyr
