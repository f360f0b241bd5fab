/*
 * Reads and edits voice MIDI settings in a part table the caller hands over, with no cursor row or
 * score data involved. Getters narrow the voice argument to one voice, the setters that take a
 * voice turn it into a bit mask, and refused arguments answer 0 before a byte is written. After a
 * change the sharing helpers get empty data bytes, which confines them to this table.
 */
#include "store/parts/PartTableForms.h"

#include "store/parts/PartTables.h"
#include "store/parts/VoiceLayout.h"

namespace lyr {

using namespace layout;
using parts::Bytes;

int EmfPartProgramOf(int part, int voice, Bytes instruments, Bytes partTable) {
    const int v = parts::GetterVoice(partTable, part, voice);
    return v < 0 ? 0 : parts::VoiceProgram(instruments, partTable, part, v);
}

int EmfSetPartProgramOf(int part, int voice, int program, Bytes partTable) {
    const unsigned voices = parts::SetterVoices(partTable, part, voice);
    if (voices == 0) return 0;
    for (int v = 0; v < kVoicesPerPart; ++v) {
        if ((voices & (1u << v)) == 0) continue;
        Bytes entry = parts::VoiceEntry(partTable, part, v);
        entry[voiceentry::kProgram] = static_cast<std::uint8_t>(program);
        entry[voiceentry::kProgramFromInstrument] = 0;
        // Copies the whole settings range, so voices on the same pair also take this entry's
        // volume, pan and mute.
        parts::ShareSettings({}, partTable, entry);
    }
    return 1;
}

int EmfIsDrumVoiceOf(int part, int voice, Bytes partTable) {
    const int v = parts::GetterVoice(partTable, part, voice);
    return v >= 0 && parts::VoiceEntry(partTable, part, v)[voiceentry::kChannel] == kDrumChannel ? 1 : 0;
}

int EmfUseInstrumentDefaultsOf(int part, int voice, Bytes partTable) {
    const unsigned voices = parts::SetterVoices(partTable, part, voice);
    if (voices == 0) return 0;
    for (int v = 0; v < kVoicesPerPart; ++v) {
        if ((voices & (1u << v)) == 0) continue;
        Bytes entry = parts::VoiceEntry(partTable, part, v);
        // One flag at 0 is enough to rewrite both and share again.
        if (entry[voiceentry::kProgramFromInstrument] != 0 && entry[voiceentry::kTransposeFromInstrument] != 0) {
            continue;
        }
        entry[voiceentry::kProgramFromInstrument] = 1;
        entry[voiceentry::kTransposeFromInstrument] = 1;
        parts::ShareSettings({}, partTable, entry);
    }
    return 1;
}

int EmfCopyVoiceChannelsOf(int sourcePart, int targetPart, Bytes partTable) {
    if (!parts::VoicePartInRange(partTable, sourcePart) || !parts::VoicePartInRange(partTable, targetPart)) return 0;
    for (int v = 0; v < kVoicesPerPart; ++v) {
        Bytes source = parts::VoiceEntry(partTable, sourcePart, v);
        Bytes target = parts::VoiceEntry(partTable, targetPart, v);
        if (source[voiceentry::kPort] == target[voiceentry::kPort] &&
            source[voiceentry::kChannel] == target[voiceentry::kChannel]) {
            continue;
        }
        target[voiceentry::kPort] = source[voiceentry::kPort];
        target[voiceentry::kChannel] = source[voiceentry::kChannel];
        // The pair must be stored first, because the search matches on it. The source voice itself
        // sits on that pair, so a donor exists unless port or channel is unassigned.
        parts::TakeSharedSettings({}, partTable, target);
    }
    return 1;
}

}  // namespace lyr
