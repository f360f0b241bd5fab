/*
 * Holds the dialog's logic as plain functions over the fields record, free of any widget. The
 * setters change one choice and fill in or clear the number that belongs to it; those that concern
 * the jump finish with UpdateJump, which brings the dependent fields back in line. JumpEnablingOf
 * is used both there, to drop flags, and by the dialog, to enable checks, so the two cannot
 * disagree.
 */
#include "midi/views/dialogs/MeasureSettingsRules.h"

namespace lyr {
namespace {

constexpr int kNoTargetMeasure = 65535;

}  // namespace

// These ranges also decide visibility through IsShown. Passes and OnPass start at 1, so 0 hides
// them; Target starts at 0, so its hidden value has to be negative or above 10000.
NumberBounds UpDownRange(MeasureNumber number) {
    switch (number) {
        case MeasureNumber::Passes: return {1, 100};
        case MeasureNumber::OnPass: return {1, 5};
        case MeasureNumber::Target: return {0, 10000};
    }
    return {0, 0};
}

// Differs from the up-down range only for Target, where 0 can be reached by stepping but not by
// typing.
NumberBounds TypedBounds(MeasureNumber number) {
    return number == MeasureNumber::Target ? NumberBounds{1, 10000} : UpDownRange(number);
}

int NumberOf(const MeasureSettingsFields& fields, MeasureNumber number) {
    switch (number) {
        case MeasureNumber::Passes: return fields.passes;
        case MeasureNumber::OnPass: return fields.onPassNumber;
        case MeasureNumber::Target: return fields.targetMeasure;
    }
    return 0;
}

void SetNumber(MeasureSettingsFields& fields, MeasureNumber number, int value) {
    switch (number) {
        case MeasureNumber::Passes: fields.passes = value; break;
        case MeasureNumber::OnPass: fields.onPassNumber = value; break;
        case MeasureNumber::Target: fields.targetMeasure = value; break;
    }
}

bool IsShown(const MeasureSettingsFields& fields, MeasureNumber number) {
    const NumberBounds range = UpDownRange(number);
    const int value = NumberOf(fields, number);
    return value >= range.minimum && value <= range.maximum;
}

// The "al" flags look at the kind alone. They still go off with the jump, because UpdateJump sets
// the kind to kNoJump before it asks.
JumpEnabling JumpEnablingOf(const MeasureSettingsFields& fields) {
    JumpEnabling enabling;
    enabling.onPass = fields.jump;
    enabling.kinds = fields.jump;
    const int kind = fields.jumpKind;
    enabling.alFine = kind == MeasureSettingsFields::kDaCapo || kind == MeasureSettingsFields::kDalSegno ||
                      kind == MeasureSettingsFields::kDalCoda;
    enabling.alSegno = kind == MeasureSettingsFields::kDaCapo;
    enabling.alCoda = kind == MeasureSettingsFields::kDalCoda;
    return enabling;
}

void SetRepeatStart(MeasureSettingsFields& fields, bool on) {
    fields.repeatStart = on;
    // A count already present survives, so 4 stays 4 and only 0 becomes 2. Switching off stores 0,
    // which hides the number.
    fields.passes = on ? (fields.passes != 0 ? fields.passes : 2) : 0;
}

void SetEndingStart(MeasureSettingsFields& fields, bool on) {
    fields.endingStart = on;
    fields.passesMask = on ? (fields.passesMask != 0 ? fields.passesMask : 1u) : 0u;
}

void SetJump(MeasureSettingsFields& fields, bool on) {
    fields.jump = on;
    UpdateJump(fields);
}

void SetOnPass(MeasureSettingsFields& fields, bool on) {
    fields.onPass = on;
    // UpdateJump clears this again if there is no jump to carry the pass.
    fields.onPassNumber = on ? (fields.onPassNumber != 0 ? fields.onPassNumber : 1) : 0;
    UpdateJump(fields);
}

void SetJumpKind(MeasureSettingsFields& fields, int kind) {
    fields.jumpKind = kind;
    UpdateJump(fields);
}

void SetAlTarget(MeasureSettingsFields& fields, AlTarget target, bool on) {
    // Clearing all three first keeps at most one set. Switching one off leaves the other two
    // alone.
    if (on) fields.alFine = fields.alSegno = fields.alCoda = false;
    switch (target) {
        case AlTarget::Fine: fields.alFine = on; break;
        case AlTarget::Segno: fields.alSegno = on; break;
        case AlTarget::Coda: fields.alCoda = on; break;
    }
    UpdateJump(fields);
}

// The order matters: the kind must be settled before JumpEnablingOf reads it, and the target
// follows from the kind. Changing d. c. al segno to d. s. drops alSegno; turning on a jump without
// a kind gives kToMeasure and moves a target of -1 to 1.
void UpdateJump(MeasureSettingsFields& fields) {
    fields.onPass = fields.onPass && fields.jump;
    if (!fields.onPass) fields.onPassNumber = 0;
    if (!fields.jump) {
        fields.jumpKind = MeasureSettingsFields::kNoJump;
    } else if (fields.jumpKind == MeasureSettingsFields::kNoJump) {
        fields.jumpKind = MeasureSettingsFields::kToMeasure;
    }
    const JumpEnabling enabling = JumpEnablingOf(fields);
    fields.alFine = fields.alFine && enabling.alFine;
    fields.alSegno = fields.alSegno && enabling.alSegno;
    fields.alCoda = fields.alCoda && enabling.alCoda;
    if (fields.jumpKind == MeasureSettingsFields::kToMeasure) {
        if (fields.targetMeasure <= 0) fields.targetMeasure = 1;
    } else {
        // The old number is not remembered: going from measure 12 to d. c. and back to a measure
        // gives 1.
        fields.targetMeasure = -1;
    }
}

int TargetOnOk(int targetMeasure) { return targetMeasure <= 0 ? kNoTargetMeasure : targetMeasure; }

}  // namespace lyr
