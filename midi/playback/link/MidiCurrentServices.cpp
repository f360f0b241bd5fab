/*
 * Previews notes on the current MIDI document and pauses, resumes or queries it. Callers pass no
 * score: the functions that need a document take the current one from the link table and answer 0
 * or an empty value when there is none. Pause and resume go to its recorder first, then to its
 * player.
 */
#include "midi/playback/link/MidiCurrentServices.h"

#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiRecording.h"
#include "platform/midi/TimerEntries.h"

namespace lyr {

int MidiStartNote(std::uint8_t channel, std::uint8_t key, std::uint8_t velocity) {
    LinkedMidiDoc* doc = MidiLink_Current();
    if (!doc) return 0;
    const std::uint32_t devices = doc->OutputDevices();
    // Keeps the lowest set bit, so the preview goes to one device: a mask of 6 (binary 110) gives
    // 2, and a mask of 0 stays 0.
    const std::uint32_t lowest = devices & (~devices + 1);
    StartNote(channel, key, velocity, lowest);
    return 1;
}

// Asks for no current document, so the stop is sent even when none is left.
void MidiStopNote(std::uint8_t channel, std::uint8_t key) { StopNote(channel, key, 0); }

int MidiPauseCurrent() {
    LinkedMidiDoc* doc = MidiLink_Current();
    if (!doc) return 0;
    // Recorder and player are tested separately, so one call can pause both.
    int paused = 0;
    MidiRecording& recorder = doc->Recorder();
    if (recorder.IsRecording() && !recorder.IsPaused()) {
        recorder.Pause();
        paused = 1;
    }
    CMidiPlayer& player = doc->Player();
    if (player.IsPlaying() && !player.IsPaused()) {
        player.Pause();
        paused = 1;
    }
    return paused;
}

int MidiResumeCurrent() {
    LinkedMidiDoc* doc = MidiLink_Current();
    if (!doc) return 0;
    int resumed = 0;
    MidiRecording& recorder = doc->Recorder();
    if (recorder.IsRecording() && recorder.IsPaused()) {
        recorder.Resume();
        resumed = 1;
    }
    CMidiPlayer& player = doc->Player();
    if (player.IsPlaying() && player.IsPaused()) {
        player.Resume();
        resumed = 1;
    }
    return resumed;
}

int MidiIsCurrentRunning() {
    LinkedMidiDoc* doc = MidiLink_Current();
    return doc && (doc->Player().IsPlaying() || doc->Recorder().IsRecording()) ? 1 : 0;
}

ScoreData MidiCurrentScoreData() {
    LinkedMidiDoc* doc = MidiLink_Current();
    return doc ? doc->LinkedData() : ScoreData{};
}

}  // namespace lyr
