/*
 * Each setter clears the rival field only when its own is switched on or goes above 0, so
 * switching one off never turns the other on.
 */
#include "midi/views/dialogs/MetronomeRules.h"

#include <algorithm>

namespace lyr {

void SwitchMetronome(MetronomeFields& fields, bool on) {
    fields.metronomeOn = on;
    if (on) fields.stepOn = false;
}

void SwitchStep(MetronomeFields& fields, bool on) {
    fields.stepOn = on;
    if (on) fields.metronomeOn = false;
}

void SwitchSynchro(MetronomeFields& fields, bool on) {
    fields.synchroOn = on;
    if (on) fields.leadIn = 0;
}

void SetLeadIn(MetronomeFields& fields, int measures) {
    fields.leadIn = std::clamp(measures, 0, kHighestMetronomeValue);
    if (fields.leadIn > 0) fields.synchroOn = false;
}

// A step down from 0 stays at 0, and one up from 127 stays at 127.
int Stepped(int value, bool up) { return std::clamp(value + (up ? 1 : -1), 0, kHighestMetronomeValue); }

}  // namespace lyr
