#pragma once
// Ctrl+click on a symbol of the score: the palette tool that inserts that
// symbol becomes the current tool, with its modifier tools (beam, dot,
// grace note) and its values (a multi-measure rest's count, a custom time
// signature, a custom rhythmic group), and the editor switches to Insert
// mode so that the next click inserts one more of the same kind.

#include "platform/core/Geometry.h"

namespace lyr {

class CEMFEditScore;
class CStaffGeometry;

// The press at a page point on the row's staff (`geometry`: that staff's;
// null measures it). 1 when a known symbol was hit, whether or not a tool
// could be chosen (the edit mode is then Insert); 0 when nothing was hit or
// the symbol's kind has no tool, the mode unchanged.
int ClickSymbol(CEMFEditScore& score, int row, POINT point, const CStaffGeometry* geometry);

// The lookups of the pick-up: the note-value tool of a value code, the
// accidental tool of an accidental code (0 for the parenthesised ones and
// unknown codes), the tool of a time signature or a tuplet (0 for one
// without a tool of its own).
int NoteValueTool(int code);
int AccidentalTool(int code);
int TimeSignatureToolOf(int numerator, int denominator);
int TupletToolOf(int tuplet, int normal);

}  // namespace lyr
