#pragma once
// The score document's calls about its MIDI rendering, answered by score
// playback's link table: every score gets a MIDI document of its own, made
// when the score is, closed with it, named after it and played through it.

#include "document/MidiLinkHooks.h"

namespace lyr {

class ProgramMidiLink : public MidiLinkHooks {
public:
    // A null score document makes a MIDI document of no score (New MIDI).
    CDocument* Create(CEMFDoc* doc, ScoreData data) override;
    void CloseScore(ScoreHeader header) override;
    CDocument* GetDoc(ScoreHeader header, ScoreData data) override;
    int MatchTrackNames(ScoreHeader header, ScoreData data, const std::string& path, const std::string& title) override;
    int Update(ScoreHeader header, ScoreData data) override;
    int SetModifiedFlag(ScoreHeader header, ScoreData data, bool modified) override;
    void RefreshDoc(ScoreHeader header, ScoreData data, bool fromCommand) override;
    bool WriteSong(ScoreHeader header, ScoreData data, const std::string& path, int mode) override;
    void PrepareImport(ScoreHeader header, ScoreData data) override;
    int SetTempo(ScoreHeader header, ScoreData data, int bpm) override;
    void OpenView(ScoreHeader header, ScoreData data, int kind, int track) override;
    bool CanOpenView(int kind) override;
    int PartTrack(ScoreHeader header, ScoreData data, int scorePart, int part) override;
    bool CanRefresh() override;
    bool CanEditDrumKit() override;
    void ToggleDrumKitRecording(ScoreHeader header, ScoreData data, int track) override;
    void EditDrumKit(ScoreHeader header, ScoreData data) override;
    void GetDrumKitState(ScoreHeader header, ScoreData data, bool* enabled, bool* checked) override;
    void Stop(ScoreHeader header, ScoreData data) override;
    void Rewind(ScoreHeader header, ScoreData data) override;
    bool CanRewind(ScoreHeader header, ScoreData data) override;
    bool IsBusy(ScoreHeader header, ScoreData data) override;
    bool CanPlayPause(ScoreHeader header, ScoreData data) override;
    void ToggleConsole(ScoreHeader header, ScoreData data, int which) override;
    bool CanShowConsole(ScoreHeader header, ScoreData data) override;
    bool IsConsoleShown(ScoreHeader header, ScoreData data, int which) override;
    void SetPlayRange(ScoreHeader header, ScoreData data, int from, int to) override;
    bool IsLoopOn(ScoreHeader header, ScoreData data) override;
    void SetLoop(ScoreHeader header, ScoreData data, bool on) override;
    void Reinitialise(ScoreHeader header, ScoreData data) override;
    void ShowDevicesDialog(ScoreHeader header, ScoreData data) override;
    // The Midi devices dialog is there and nothing plays or records unpaused.
    bool CanChangeDevices(ScoreHeader header, ScoreData data) override;
    void OpenScoreInstrumentSettings(ScoreHeader header, ScoreData data) override;
    void StepTimeRecord() override;
    bool CanPlay(ScoreHeader header, ScoreData data) override;
    void SetFollowWindow(ScoreHeader header, ScoreData data, CWnd* window) override;
    bool IsRunning(ScoreHeader header, ScoreData data) override;
    void Play(ScoreHeader header, ScoreData data, int play) override;
    int AckPlayerMessage(ScoreHeader header, ScoreData data, unsigned message) override;
    // Convert MIDI to VOV on the current MIDI document (MidiConversionCalls.cpp).
    MidiConversionNames ConversionNames() override;
    bool ConvertMidiToScore(CEMFDoc* doc, ScoreData data) override;
    bool CanConvertMidi() override;
};

ProgramMidiLink& ProgramMidiLinkCalls();

// A score document's graphical controllers and views show what a MIDI
// track wrote back into its score; nothing for another document.
void MidiLink_RefreshScoreViews(CDocument* score);

}  // namespace lyr
