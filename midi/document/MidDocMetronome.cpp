// The MIDI document's metronome settings: the dialog starts from the
// recorder's switches and the process-wide sounds, and on OK only what
// changed is kept and sent to the timer module as its command words.

#include <cstdint>

#include "midi/document/MetronomeSounds.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiDeviceDialogs.h"
#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiRecording.h"
#include "platform/midi/TimerEvent.h"

namespace lyr {
namespace {

// Runs the metronome dialog on a copy of the current settings and, after OK, sends the timer
// module a 32-bit word for each changed sound or lead-in value. Such a word holds the command in
// its top byte and the value's low 16 bits above an empty low byte: command 0x12 with value 5
// gives 0x12000500. The sounds and the lead-in are shared by the whole process, while the switches
// belong to one document's recorder. Cancelling changes nothing.
std::uint32_t SettingWord(std::uint8_t command, int value) {
    return static_cast<std::uint32_t>(command) << 24 | (static_cast<std::uint32_t>(value) & 0xFFFFu) << 8;
}

}  // namespace

// The object is made at the first call and handed out by reference, so what one document's dialog
// changes is what the next one shows.
MetronomeSounds& ProcessMetronomeSounds() {
    static MetronomeSounds sounds;
    return sounds;
}

bool CMidDoc::OnMetronomeSettings() {
    MidiRecording& recorder = m_pTransport->Recorder();
    MetronomeSounds& sounds = ProcessMetronomeSounds();
    MetronomeFields fields;
    fields.metronomeOn = recorder.m_bMetronome;
    fields.primaryOn = recorder.m_bPrimaryBeat;
    fields.secondaryOn = recorder.m_bSecondaryBeat;
    fields.synchroOn = recorder.m_bSynchroStart;
    fields.stepOn = recorder.IsStepMode();
    fields.leadIn = CMidiPlayer::s_leadInMeasures;
    fields.primaryVolume = sounds.primaryVolume;
    fields.secondaryVolume = sounds.secondaryVolume;
    fields.channel = sounds.channel;
    fields.port = sounds.port;
    fields.primaryKey = sounds.primaryKey;
    fields.secondaryKey = sounds.secondaryKey;
    if (!MidiDeviceDialog().MetronomeSettings(fields)) return false;

    namespace word = timer_word;
    // Writes through the reference it is given and sends the word only if the value differs.
    const auto update = [this](int& kept, int chosen, std::uint8_t command) {
        if (kept == chosen) return;
        kept = chosen;
        TimerMidiMessage(SettingWord(command, chosen), 0);
    };
    // The lead-in is stored as a byte but update needs an int to refer to, so it passes through a
    // local. The mask keeps the comparison within a byte.
    int leadIn = CMidiPlayer::s_leadInMeasures;
    update(leadIn, fields.leadIn & 0xFF, word::kLeadIn);
    CMidiPlayer::s_leadInMeasures = static_cast<std::uint8_t>(leadIn);
    update(sounds.primaryVolume, fields.primaryVolume, word::kPrimaryVolume);
    update(sounds.secondaryVolume, fields.secondaryVolume, word::kSecondaryVolume);
    update(sounds.channel, fields.channel, word::kMetronomeChannel);
    update(sounds.port, fields.port, word::kMetronomePort);
    update(sounds.primaryKey, fields.primaryKey, word::kPrimaryPitch);
    update(sounds.secondaryKey, fields.secondaryKey, word::kSecondaryPitch);

    if (fields.metronomeOn != recorder.m_bMetronome || fields.primaryOn != recorder.m_bPrimaryBeat ||
        fields.secondaryOn != recorder.m_bSecondaryBeat) {
        recorder.m_bMetronome = fields.metronomeOn;
        recorder.m_bPrimaryBeat = fields.primaryOn;
        recorder.m_bSecondaryBeat = fields.secondaryOn;
        const std::uint32_t beats = CMidiPlayer::kPrimaryBeatFlag | CMidiPlayer::kSecondaryBeatFlag;
        // Both beat flags are cleared before the chosen ones are set, or a beat just switched off
        // would keep its flag. With the metronome off the second word sets none, though the
        // recorder still remembers both beat switches.
        TimerMidiMessage(SettingWord(word::kClearPlayFlags, static_cast<int>(beats)), 0);
        const int on = fields.metronomeOn ? (fields.primaryOn ? CMidiPlayer::kPrimaryBeatFlag : 0) |
                                                (fields.secondaryOn ? CMidiPlayer::kSecondaryBeatFlag : 0)
                                          : 0;
        TimerMidiMessage(SettingWord(word::kSetPlayFlags, on), 0);
    }
    // Waiting for the first external message leaves no room for a count-in.
    recorder.m_bSynchroStart = fields.synchroOn && fields.leadIn == 0;
    recorder.SetStepMode(fields.stepOn);
    return true;
}

}  // namespace lyr
