/*
 * Changes MIDI fields of voices and keeps voices on the same port and channel in agreement. A
 * setter turns its voice argument into a bit mask, edits each chosen entry in place and then
 * passes the entry's settings on to the other voices of its pair. The active flag takes its own
 * path, because it is not shared but counted in the channel-use table. Whole-part and default pans
 * skip the mask and go through all four voices of a part.
 */
#include "store/parts/VoiceSetters.h"

#include <cstdint>

#include "store/parts/MidiState.h"
#include "store/parts/PartTables.h"
#include "store/parts/VoiceLayout.h"

namespace lyr {

using namespace layout;
using parts::Bytes;

namespace {

// Applies `change` to each voice the setter names and shares the result.
template <typename Change>
int SetShared(ScoreData data, int row, int part, int voice, Change change) {
    Bytes table = parts::PartTableOfRow(data, row);
    // Bit v of the mask stands for voice v, so binary 0101 changes voices 0 and 2. An empty mask
    // means arguments out of range, and nothing is written.
    const unsigned voices = parts::SetterVoices(table, part, voice);
    if (voices == 0) return 0;
    Bytes dataBytes = parts::DataBytesOf(data);
    for (int v = 0; v < kVoicesPerPart; ++v) {
        if ((voices & (1u << v)) == 0) continue;
        Bytes entry = parts::VoiceEntry(table, part, v);
        change(dataBytes, entry);
        // Sharing comes after the change, since it copies the entry as it now stands; done earlier
        // it would spread the old settings.
        parts::ShareSettings(dataBytes, table, entry);
    }
    return 1;
}

// A setter that stores one byte.
int SetSharedField(ScoreData data, int row, int part, int voice, std::size_t field, int value) {
    // Only the low byte is kept: -30 is stored as 226, and 300 would become 44.
    return SetShared(data, row, part, voice,
                     [&](Bytes, Bytes entry) { entry[field] = static_cast<std::uint8_t>(value); });
}

void SetPartPanIn(Bytes dataBytes, Bytes table, int part, int value) {
    for (int v = 0; v < kVoicesPerPart; ++v) {
        Bytes entry = parts::VoiceEntry(table, part, v);
        entry[voiceentry::kPan] = static_cast<std::uint8_t>(value);
        // Carries the pan to voices of other parts on the same pair too, so when two parts share a
        // channel the part set last decides.
        parts::ShareSettings(dataBytes, table, entry);
    }
}

}  // namespace

int EmfSetVoiceMidiFlag(ScoreData data, int row, int part, int voice, int value) {
    Bytes table = parts::PartTableOfRow(data, row);
    const unsigned voices = parts::SetterVoices(table, part, voice);
    if (voices == 0) return 0;
    Bytes dataBytes = parts::DataBytesOf(data);
    const bool active = value != 0;
    for (int v = 0; v < kVoicesPerPart; ++v) {
        if ((voices & (1u << v)) == 0) continue;
        Bytes entry = parts::VoiceEntry(table, part, v);
        const int port = entry[voiceentry::kPort];
        const int channel = entry[voiceentry::kChannel];
        // Skipping voices already in the wanted state keeps the use count balanced: activating a
        // voice twice counts it once. A voice without a countable pair is passed over, yet the
        // call still returns 1.
        if (!parts::IsCountedPair(port, channel) || (entry[voiceentry::kActive] != 0) == active) continue;
        entry[voiceentry::kActive] = active ? 1 : 0;
        parts::CountUse(dataBytes, port, channel, active);
    }
    return 1;
}

int EmfSetVoiceMidiKey(ScoreData data, int row, int part, int voice, int value) {
    return SetShared(data, row, part, voice, [&](Bytes, Bytes entry) {
        entry[voiceentry::kProgram] = static_cast<std::uint8_t>(value);
        // While this byte is set the program comes from the instrument, and the value just stored
        // would have no effect.
        entry[voiceentry::kProgramFromInstrument] = 0;
    });
}

int EmfSetVoiceMidiValue(ScoreData data, int row, int part, int voice, int value) {
    return SetShared(data, row, part, voice, [&](Bytes dataBytes, Bytes entry) {
        entry[voiceentry::kMute] = value != 0 ? 1 : 0;
        // Solo belongs to a port and channel, not to a voice, so the test uses the voice's pair.
        // Unmuting leaves the solo mark as it is.
        if (value != 0 && parts::IsSoloPair(dataBytes, entry[voiceentry::kPort], entry[voiceentry::kChannel])) {
            parts::ClearSolo(dataBytes);
        }
    });
}

int EmfSetVoiceMidiByte6(ScoreData data, int row, int part, int voice, int value) {
    return SetSharedField(data, row, part, voice, voiceentry::kVolume, value);
}

int EmfSetVoiceMidiByte7(ScoreData data, int row, int part, int voice, int value) {
    return SetSharedField(data, row, part, voice, voiceentry::kPan, value);
}

int EmfSetVoiceMidiByte9(ScoreData data, int row, int part, int voice, int value) {
    return SetShared(data, row, part, voice, [&](Bytes, Bytes entry) {
        entry[voiceentry::kTransposition] = static_cast<std::uint8_t>(value);
        // Ends the use of the instrument's transposition, which would otherwise hide the stored
        // value.
        entry[voiceentry::kTransposeFromInstrument] = 0;
    });
}

int EmfSetPartPan(ScoreData data, int row, int part, int value) {
    Bytes table = parts::PartTableOfRow(data, row);
    if (!parts::VoicePartInRange(table, part)) return 0;
    SetPartPanIn(parts::DataBytesOf(data), table, part, value);
    return 1;
}

int EmfSetDefaultPans(ScoreData data) {
    Bytes dataBytes = parts::DataBytesOf(data);
    if (dataBytes.empty()) return 0;
    parts::ForEachScorePart(dataBytes, [&](Bytes table) {
        // Score parts with one part, or with more than three, keep their pans.
        const int count = parts::PartCount(table);
        if (count == 2) {
            SetPartPanIn(dataBytes, table, 0, 64);
            SetPartPanIn(dataBytes, table, 1, -64);
        } else if (count == 3) {
            SetPartPanIn(dataBytes, table, 0, 0);
            SetPartPanIn(dataBytes, table, 1, 64);
            SetPartPanIn(dataBytes, table, 2, -64);
        }
        return true;
    });
    return 1;
}

}  // namespace lyr
