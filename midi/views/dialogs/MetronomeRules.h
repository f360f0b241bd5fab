#pragma once
// The rules of the METRONOME SETTINGS dialog: the metronome and step mode
// are never both on, synchro start leaves no count-in, and the count-in and
// the volumes stay within 0 to 127.

#include "midi/document/MidiDeviceDialogs.h"

namespace lyr {

inline constexpr int kHighestMetronomeValue = 127;

void SwitchMetronome(MetronomeFields& fields, bool on);
void SwitchStep(MetronomeFields& fields, bool on);
void SwitchSynchro(MetronomeFields& fields, bool on);
// A count-in above 0 switches synchro start off.
void SetLeadIn(MetronomeFields& fields, int measures);
// A count-in or volume one step up or down, within 0 to 127.
int Stepped(int value, bool up);

}  // namespace lyr
