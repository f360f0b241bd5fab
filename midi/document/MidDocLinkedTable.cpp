// The MIDI document as the link table uses it: transport commands and
// states, follow acknowledgements, refresh, views, names, devices.

#include "midi/document/MidDoc.h"
#include "midi/document/MidDocLinked.h"
#include "midi/document/MidiDeviceTables.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/sequencer/items/MidiView.h"

namespace lyr {

// Carries requests from the linked score over to one MIDI document, m_doc, and to the transport,
// player and recorder reached through it. Playback actions and questions about playback state
// share one entry, Command, which answers with an int. Other methods write settings straight into
// the document's fields, such as the playback option and the transposition, or pass the call on to
// the document. Device volumes are the exception: they go into the MIDI device tables and not into
// m_doc.
MidiSequencerHooks& MidDocLinked::Sequencer() { return m_doc; }

MidiPlayerHost& MidDocLinked::PlayerHost() { return m_doc; }

CMidiPlayer& MidDocLinked::Player() { return m_doc.Transport().Player(); }

MidiRecording& MidDocLinked::Recorder() { return m_doc.Transport().Recorder(); }

// Plain actions answer 1 once they have been called, whatever came of them, and state questions
// answer 1 or 0. ToggleSolo and the two settings dialogs pass on the result of the call instead.
// The argument matters only to TogglePlay, SetLoop, the two console commands that read it and
// VirtualDrumKit.
int MidDocLinked::Command(LinkedCommand command, int argument) {
    MidiTransport& transport = m_doc.Transport();
    switch (command) {
        case LinkedCommand::StartPlay: transport.StartPlayOrRecord(); return 1;
        case LinkedCommand::TogglePlay:
            // A zero argument can only halt: it acts on a transport that is running and not
            // paused, and leaves a paused or stopped one as it is, where TogglePlay could start
            // it.
            if (argument != 0) transport.TogglePlay();
            else if (transport.IsRunningUnpaused()) transport.PauseOrStop();
            return 1;
        case LinkedCommand::CanStartPlayback: return transport.CanStartPlayback() ? 1 : 0;
        case LinkedCommand::IsPlayEnabled: return transport.IsPlayEnabled() ? 1 : 0;
        case LinkedCommand::IsRunning: return transport.IsRunning() ? 1 : 0;
        case LinkedCommand::Rewind: transport.Rewind(); return 1;
        case LinkedCommand::CanRewind: return transport.CanRewind() ? 1 : 0;
        case LinkedCommand::PauseOrStop: transport.PauseOrStop(); return 1;
        case LinkedCommand::Stop: transport.OnRealtimeStop(); return 1;
        case LinkedCommand::ToggleSolo: return transport.ToggleSolo() ? 1 : 0;
        case LinkedCommand::CanToggleSolo: return transport.CanToggleSolo() ? 1 : 0;
        case LinkedCommand::IsSoloOn: return transport.IsSoloOn() ? 1 : 0;
        case LinkedCommand::CanToggleLoop: return transport.CanToggleLoop() ? 1 : 0;
        case LinkedCommand::IsLoopOn: return transport.IsLoopOn() ? 1 : 0;
        case LinkedCommand::SetLoop:
            // ToggleLoop only flips, so the comparison turns it into a set: asking for a loop that
            // is already on does nothing. Any nonzero argument means on.
            if (transport.IsLoopOn() != (argument != 0)) transport.ToggleLoop();
            return 1;
        case LinkedCommand::ToggleConsole: transport.OnTogglePlaybackConsole(argument != 0); return 1;
        case LinkedCommand::CanShowConsole: return transport.CanShowConsole() ? 1 : 0;
        case LinkedCommand::IsConsoleShown: return transport.IsConsoleShown(argument != 0) ? 1 : 0;
        case LinkedCommand::StepTimeRecord: transport.OnStepTimeRecord(); return 1;
        case LinkedCommand::CanRecord: return transport.CanRecord() ? 1 : 0;
        case LinkedCommand::ValidateTrackPorts: m_doc.ValidateTrackPorts(); return 1;
        case LinkedCommand::RunDevicesDialog: return m_doc.OnMidiDevices() ? 1 : 0;
        case LinkedCommand::InstrumentSettings: return m_doc.DoInstrumentSettings(nullptr, 127, -1) ? 1 : 0;
        case LinkedCommand::VirtualDrumKit: m_doc.OnVirtualDrumKit(argument); return 1;
        case LinkedCommand::VirtualDrumKitDefinition: m_doc.OnVirtualDrumKitDefinition(); return 1;
        case LinkedCommand::IsDrumKitActive: return MidiDocumentCalls().IsDrumKeyMapActive(m_doc) ? 1 : 0;
        case LinkedCommand::Reinitialise:
            // Both are stopped before the refresh, so neither is still working on the song while
            // it is replaced. The channel settings and the console tempo follow the refresh
            // because they belong to the new contents.
            transport.StopRecorderAndPlayer();
            // Edited MIDI data is asked about before the score replaces it.
            m_doc.RefreshMidi(true, true);
            m_doc.ResetChannelSettings(true);
            m_doc.RefreshConsoleTempo();
            return 1;
    }
    // A value outside the cases above ends here; the caller cannot tell this 0 from a "no" to a
    // state question.
    return 0;
}

bool MidDocLinked::FollowAnswered() { return m_doc.Transport().FollowAnswered(); }

void MidDocLinked::SetFollowWindow(CWnd* window) { m_doc.SetFollowWindow(window); }

int MidDocLinked::RefreshFromScore(bool ask, bool closing) { return m_doc.RefreshMidi(ask, closing); }

int MidDocLinked::PlaybackOption() const { return m_doc.m_nPlaybackOption; }

void MidDocLinked::SetPlaybackOption(int value) { m_doc.m_nPlaybackOption = value; }

// Returns the earlier setting so that a caller can switch recording off for a while and put it
// back afterwards.
bool MidDocLinked::SetUndoRecording(bool on) {
    const bool previous = m_doc.m_bUndoOn;
    m_doc.m_bUndoOn = on;
    CMidiSong& song = m_doc.m_Song;
    // Both lists are emptied whichever way the switch goes, even when it keeps its value. Steps
    // recorded before a stretch of unrecorded edits would otherwise be applied to a song they no
    // longer describe.
    if (!song.m_undoList.IsEmpty() || !song.m_redoList.IsEmpty()) {
        song.m_undoList.Clear();
        song.m_redoList.Clear();
    }
    return previous;
}

bool MidDocLinked::OpenView(int kind, int track) {
    // Until the New View dialog chooses the kind, a new view is a piano roll.
    constexpr int kPianoRoll = 1;
    // A part the rendering has not reached yet: the window shows no track.
    if (m_doc.m_Song.GetTrack(track) == nullptr) track = MidiView::kNoTrack;
    return m_doc.OpenView(kind == 0 ? kPianoRoll : kind, track);
}

bool MidDocLinked::WriteSong(const std::string& path, int mode) {
    m_doc.MakeCurrent();
    // Any nonzero result of WriteFile counts as success.
    return m_doc.m_Song.WriteFile(path, mode) != 0;
}

void CMidDoc::SetNames(const std::string& path, const std::string& title) {
    // Not through SetPathName: the score's MIDI name is no recent file.
    m_strPathName = path;
    SetTitle(title);
    // Comes last, so that the frames are refreshed when both the path and the title are already
    // the new ones.
    RefreshFrameTitles();
}

void MidDocLinked::SetNames(const std::string& path, const std::string& title) { m_doc.SetNames(path, title); }

std::string MidDocLinked::PathName() const { return m_doc.GetPathName(); }

std::string MidDocLinked::Title() const { return m_doc.GetTitle(); }

std::uint32_t MidDocLinked::OutputDevices() { return m_doc.OutputDeviceMask(); }

// A device without an entry in the table is ignored. The volume should lie in 0 to 255, since only
// its low byte is kept: 100 stores 100 in both device bytes, but 300 would store 44.
void MidDocLinked::SetDeviceVolume(int device, int volume) {
    MidiDeviceTables& tables = MutableMidiDeviceTables();
    if (device < 0 || static_cast<std::size_t>(device) >= tables.outputSettings.size()) return;
    const auto byte = static_cast<std::uint8_t>(volume);
    tables.outputSettings[static_cast<std::size_t>(device)].m_deviceBytes = {byte, byte};
}

void MidDocLinked::SetGeneralTransposition(int halftones) { m_doc.m_nGeneralTransposition = halftones; }

void MidDocLinked::RefreshConsoleTempo() { m_doc.RefreshConsoleTempo(); }

}  // namespace lyr
