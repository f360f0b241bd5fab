#pragma once
// The MIDI document as score playback's linked document (LinkedMidiDoc).
// A face of its own rather than a base of CMidDoc: the transport's Song()
// answers a pointer where score playback's answers a reference. Each
// concern of score playback implements its block in a file of its own
// (MidDocLinkedCore.cpp, MidDocLinkedTable.cpp, ...).

#include "midi/playback/link/LinkedMidiDoc.h"

namespace lyr {

class CMidDoc;

class MidDocLinked final : public LinkedMidiDoc {
public:
    explicit MidDocLinked(CMidDoc& doc) : m_doc(doc) {}
    CMidDoc& Document() const { return m_doc; }

    CMidiSong& Song() override;
    int TicksPerWhole() const override;
    int TrackFromStaffVoice(int scorePart, int part) override;
    ScoreHeader LinkedHeader() const override;
    ScoreData LinkedData() const override;
    void SetLinkedScore(ScoreHeader header, ScoreData data) override;
    int BusyCount() const override;
    void RaiseBusy() override;
    void LowerBusy() override;
    bool InSync() const override;
    void SetInSync(bool inSync) override;
    bool MeasureRebuildSuppressed() const override;
    void SetMeasureRebuildSuppressed(bool suppressed) override;
    void RebuildMeasureTable() override;
    void Hint(int code, const MidiHint& hint) override;
    void NotifyTransport(int code, int kind, int value) override;
    void MarkModified(bool modified) override;

    // Measure structure.
    int PartCount(int scorePart) const override;
    void StopPlayer() override;

    // Channel events.
    int ColorMode() override;
    MidiChannelEntry* ChannelEntry(int key) override;
    std::uint16_t SoloKey() const override;
    void SoloChannel(std::uint16_t key) override;
    void EndSolo() override;
    void ConsoleUpdateRows(int key, int firstColumn, int lastColumn) override;
    void WriteNoteVelocityToScore(const CMidiEvent& note) override;
    bool PreviewNote(std::uint16_t key, std::uint8_t pitch, std::uint8_t velocity, std::int32_t ticks) override;

    // Link table.
    void MakeCurrent() override;
    void SendTimeBase() override;
    void CloseAndDelete() override;
    MidiSequencerHooks& Sequencer() override;
    MidiPlayerHost& PlayerHost() override;
    CMidiPlayer& Player() override;
    MidiRecording& Recorder() override;
    int Command(LinkedCommand command, int argument) override;
    bool FollowAnswered() override;
    void SetFollowWindow(CWnd* window) override;
    int RefreshFromScore(bool ask, bool closing) override;
    int PlaybackOption() const override;
    void SetPlaybackOption(int value) override;
    bool SetUndoRecording(bool on) override;
    bool OpenView(int kind, int track) override;
    bool WriteSong(const std::string& path, int mode) override;
    void SetNames(const std::string& path, const std::string& title) override;
    std::string PathName() const override;
    std::string Title() const override;
    std::uint32_t OutputDevices() override;
    void SetDeviceVolume(int device, int volume) override;
    void SetGeneralTransposition(int halftones) override;
    void RefreshConsoleTempo() override;

private:
    CMidDoc& m_doc;
};

}  // namespace lyr
