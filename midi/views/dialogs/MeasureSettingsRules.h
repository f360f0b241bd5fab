#pragma once
// The rules that keep the Measure Settings dialog consistent, over the
// measure's fields as the dialog holds them: a repeat's passes, an ending's
// passes, and a jump with its kind, "al" target, pass and target measure.

#include "midi/document/MidiDialogs.h"

namespace lyr {

// The three numbers the dialog offers only when they apply.
enum class MeasureNumber { Passes, OnPass, Target };

struct NumberBounds {
    int minimum;
    int maximum;
};

// The up-down control's range (what a number outside of it hides) and the
// values a typed number must lie in.
NumberBounds UpDownRange(MeasureNumber number);
NumberBounds TypedBounds(MeasureNumber number);
int NumberOf(const MeasureSettingsFields& fields, MeasureNumber number);
void SetNumber(MeasureSettingsFields& fields, MeasureNumber number, int value);
// Shown (and enabled) only while the value lies in the up-down range.
bool IsShown(const MeasureSettingsFields& fields, MeasureNumber number);

// Which jump controls can be used.
struct JumpEnabling {
    bool onPass = false;
    bool kinds = false;
    bool alFine = false;
    bool alSegno = false;
    bool alCoda = false;
};
JumpEnabling JumpEnablingOf(const MeasureSettingsFields& fields);

// A repeat starting here plays twice unless told otherwise.
void SetRepeatStart(MeasureSettingsFields& fields, bool on);
// An ending starting here plays on the first pass unless told otherwise.
void SetEndingStart(MeasureSettingsFields& fields, bool on);
void SetJump(MeasureSettingsFields& fields, bool on);
void SetOnPass(MeasureSettingsFields& fields, bool on);
void SetJumpKind(MeasureSettingsFields& fields, int kind);
// "al fine", "al segno" and "al coda" exclude one another.
enum class AlTarget { Fine, Segno, Coda };
void SetAlTarget(MeasureSettingsFields& fields, AlTarget target, bool on);
// Brings the jump's pass, kind, targets and measure in line with its switch
// and kind: a jump without a kind goes to a measure (the first), d. c. takes
// al fine or al segno, d. s. al fine, d. coda al fine or al coda.
void UpdateJump(MeasureSettingsFields& fields);
// The target measure handed back: 65535 when there is none.
int TargetOnOk(int targetMeasure);

}  // namespace lyr
