#pragma once
// The program's score-playback calls of the score store (ScoreMidiHooks):
// a staff's part gets its track in the score's linked MIDI document, every
// barline its measure anchor, named in the barline record by a 16-bit id,
// the measure table's repeats follow the anchors, MIDI ports map onto the
// enabled output devices, and new marks take their playback values from the
// document settings. What the store asks beyond that still answers the
// silent defaults.

#include "store/hooks/ScoreMidiHooks.h"

namespace lyr {

struct BarlineAnchor;

class PlaybackScoreMidi : public ScoreMidiHooks {
public:
    // Makes the part's track in a score that has a MIDI document; 0 for a
    // score without one (none is made here).
    int RegisterStaffPart(ScoreHeader header, ScoreData data, int part, int partNumber) override;
    std::uint16_t AddEvent(const MidiAnchorRequest& request) override;
    void RebuildLink(ScoreHeader header, ScoreData data) override;
    void SetNoteFlags(const MidiAnchorRequest& request, std::uint16_t anchorId) override;
    int RemoveAnchor(ScoreHeader header, ScoreData data, int part, int partNumber, std::uint16_t anchorId,
                     int staffIndex) override;
    std::int32_t AnchorTime(ScoreHeader header, ScoreData data, int part, int partNumber,
                            std::uint16_t anchorId) override;
    // Ports number the enabled output devices from 0 (the current MIDI
    // document's; the MIDI Mapper alone without one); 255: none.
    int MidiPortToOutDevice(int port) override;
    int OutDeviceToMidiPort(int device) override;

    // What new marks copy: the document settings' playback defaults.
    int SlurOption() override;
    int TenutoOption() override;
    int StaccatoOption() override;
    int FermataOption() override;
    int AccentOption() override;
    int DynamicVelocity(int level) override;
    std::int32_t TempoValue(int index) override;
    // The tempo curve's points follow their renumbered measures.
    void RekeyControllerMeasures(ScoreData data, std::span<const MeasureRenumber> changes) override;

    // Rendering (PlaybackRendering.cpp): the score's MIDI document follows
    // its edits, measure by measure, staff by staff or in full.
    int EnableSync(int on) override;
    void RenderStaffFrom(ScoreData data, int row, int offset) override;
    void RenderStaff(ScoreData data, int row, int staff, int system, int page, int part) override;
    void Rebuild(ScoreData data, int row, int scope) override;
    void SetRenderingEnabled(bool on) override;
    void SetNoArticulations(bool on) override;
    bool GetNoArticulations() override;
    int PlaybackOption(int kind, int stored) override;
    void SetPlaybackOption(ScoreData data, int kind, int value) override;
    // The span update: an edit that runs on past its measure renders the
    // measures of its staff line up to where its effect ends.
    void UpdateSpan(ScoreData data, const MidiSpanRequest& span) override;

    // Dropped voices: the lane assignment's notice that a stem found no
    // lane within its score part's voice limit.
    bool GetDroppedVoices() override;
    void ClearDroppedVoices() override;

    // Cross-measure beams: joined while the score views' Do Not Break
    // option is on ("VOVView" flags bit 7), split and laid out again.
    int UpdateCrossMeasureBeams(ScoreData data, int row) override;
    void UpdateCrossMeasureBeamsActive(ScoreData data, int row) override;
    int SplitCrossMeasureBeams(ScoreData data, int row) override;
    int RelayoutCrossMeasureBeams(ScoreData data, int row) override;

    // Voice groups (PlaybackGroupVoice.cpp): a stem moved to another voice
    // swaps with the stem of its chord in that voice, ties follow.
    std::int32_t SetGroupVoice(ScoreData data, std::int32_t pagePoint, int stem, int voice) override;
};

// The request of the store in the event builder's terms.
BarlineAnchor BarlineOf(const MidiAnchorRequest& request);

// The one the program installs.
PlaybackScoreMidi& ProgramScoreMidi();

}  // namespace lyr
