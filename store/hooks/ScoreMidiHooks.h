#pragma once
// Calls the store (and the layers above it) make into score playback: the
// MIDI rendering of a score, its anchor events, the playback settings new
// records copy and the cross-measure beams kept with playback. Until one is
// installed every call answers as if no MIDI link existed and the
// cross-measure beam option were off.

#include <cstdint>
#include <span>

#include "platform/core/HookSlot.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

// A MIDI anchor event for a boundary record (barline, system begin or end).
struct MidiAnchorRequest {
    ScoreHeader header;
    ScoreData data;
    int repeatStart = 0;
    int repeatEnd = 0;
    int endingCount = 0;
    int endingNumbers = 0;
    int endEnding = 0;
    int part = 0;
    int page = 0;
    int system = 0;
    int recordOffset = 0;
    int partNumber = 0;
    std::uint32_t time = 0;
    int nextAnchor = 0;
    int staffIndex = 0;
};

// One staff line of a part between two records, for a MIDI update of what
// lies between them. A negative start offset (the offset negated) marks the
// place of a record that was just deleted; an end offset of -1 means the
// span runs to the end of the score part.
struct MidiSpanRequest {
    int row = kScratchRow;
    int staff = 0;
    int startOffset = 0;
    int startSystem = 0;
    int startPage = 0;
    int startPart = 0;
    int endOffset = -1;
    int endSystem = -1;
    int endPage = -1;
    int endPart = -1;
};

// A measure number that a renumbering changed, keyed by the barline's anchor id.
struct MeasureRenumber {
    std::uint16_t anchorId = 0;
    int oldNumber = 0;
    int newNumber = 0;
};

class ScoreMidiHooks {
public:
    virtual ~ScoreMidiHooks() = default;
    virtual int EnableSync(int /*on*/) { return 0; }
    virtual void RenderStaffFrom(ScoreData, int /*row*/, int /*offset*/) {}
    virtual int RegisterStaffPart(ScoreHeader, ScoreData, int /*part*/, int /*partNumber*/) { return 0; }
    virtual std::uint16_t AddEvent(const MidiAnchorRequest&) { return 0; }
    virtual void RebuildLink(ScoreHeader, ScoreData) {}
    // Positions the row on the staff and renders it again.
    virtual void RenderStaff(ScoreData, int /*row*/, int /*staff*/, int /*system*/, int /*page*/, int /*part*/) {}
    // Renders the score again (scope 0 or 16: all of it; 32 the row's score
    // part, 64 its page, 128 its system; 256: from the row's system on). The
    // score document passes 1 in place of the row, with scope 256, for a
    // full rendering that also rebuilds the tempo and the drum track.
    virtual void Rebuild(ScoreData, int /*row*/, int /*scope*/) {}
    // The output device a MIDI port plays through, and the port of a device
    // (without a playback layer ports and devices are numbered alike).
    virtual int MidiPortToOutDevice(int port) { return port; }
    virtual int OutDeviceToMidiPort(int device) { return device; }
    // Removes and adds again the events of one staff line between two records.
    virtual void UpdateSpan(ScoreData, const MidiSpanRequest&) {}
    // Updates the repeat and ending flags of a barline's anchor event.
    virtual void SetNoteFlags(const MidiAnchorRequest&, std::uint16_t /*anchorId*/) {}
    // 1 when the anchor event was found and removed, 0 without a link or event.
    virtual int RemoveAnchor(ScoreHeader, ScoreData, int /*part*/, int /*partNumber*/, std::uint16_t /*anchorId*/,
                             int /*staffIndex*/) {
        return 0;
    }
    // MIDI time of an anchor event plus its length; -1 without a link or event.
    virtual std::int32_t AnchorTime(ScoreHeader, ScoreData, int /*part*/, int /*partNumber*/,
                                    std::uint16_t /*anchorId*/) {
        return -1;
    }
    // The playback byte that new slurs and hairpins copy.
    virtual int SlurOption() { return 0; }
    // The playback bytes that new tenuto, staccato, fermata and accent marks
    // copy into their stem.
    virtual int TenutoOption() { return 0; }
    virtual int StaccatoOption() { return 0; }
    virtual int FermataOption() { return 0; }
    virtual int AccentOption() { return 0; }
    // MIDI velocity of a dynamic level, tempo value of a tempo code.
    virtual int DynamicVelocity(int /*level*/) { return 85; }
    virtual std::int32_t TempoValue(int /*code*/) { return 120; }
    // Controller points keyed by measure follow a renumbering of barlines.
    virtual void RekeyControllerMeasures(ScoreData, std::span<const MeasureRenumber>) {}
    // Cross-measure beams: with the option on, joins the beams of the row's
    // staff across its barlines; non-zero when something was joined. The
    // second call then does the same on the header's active score.
    virtual int UpdateCrossMeasureBeams(ScoreData, int /*row*/) { return 0; }
    virtual void UpdateCrossMeasureBeamsActive(ScoreData, int /*row*/) {}
    // Splits every beam of the row's staff that crosses a barline into one
    // beam per measure; 0.
    virtual int SplitCrossMeasureBeams(ScoreData, int /*row*/) { return 0; }
    // Lays out again the chords of the row's staff whose stems continue a
    // beam from the previous measure; 1 (0 when the walk met a record of
    // unknown type).
    virtual int RelayoutCrossMeasureBeams(ScoreData, int /*row*/) { return 1; }
    // The mark playback sets when a recognised score's third or fourth
    // voice had notes dropped; cleared before a recognition.
    virtual void ClearDroppedVoices() {}
    virtual bool GetDroppedVoices() { return false; }
    // Whether stems whose beams the rendering changed are marked for a
    // re-layout (off while a recognition builds a score); rendering goes on.
    virtual void SetRenderingEnabled(bool /*on*/) {}
    // Articulation-free rendering, for MIDI files meant for notation programs.
    virtual void SetNoArticulations(bool /*on*/) {}
    virtual bool GetNoArticulations() { return false; }
    // Voice groups: the chord stem under the page point of row 0's staff
    // (`stem`, where the caller's hit found it) goes to voice 1..4, another
    // stem of its chord in that voice takes its old one, the ties leaving
    // them follow and the measure renders again; the chord offset, 0xFFFF in
    // the low half when no chord stem is there. Without score playback the
    // stem alone takes the voice (its offset is answered).
    virtual std::int32_t SetGroupVoice(ScoreData data, std::int32_t pagePoint, int stem, int voice);
    // Playback options score playback keeps itself. The score document
    // passes the copy its settings keep, which is the answer while no
    // playback layer is installed.
    enum PlaybackOptionKind { kLockToTimeSignature, kSwingPlayback, kGraceNotesBeforeBeat, kTrillsUpward };
    virtual int PlaybackOption(int /*kind*/, int stored) { return stored; }
    // Sets one and renders the whole score into its MIDI document again.
    virtual void SetPlaybackOption(ScoreData, int /*kind*/, int /*value*/) {}
};

HookSlot<ScoreMidiHooks>& ScoreMidiSlot();
// Installs a layer's hooks (nullptr: back to the silent defaults); answers the previous ones.
inline ScoreMidiHooks* SetScoreMidiHooks(ScoreMidiHooks* hooks) { return ScoreMidiSlot().Set(hooks); }
inline ScoreMidiHooks& ScoreMidiCalls() { return *ScoreMidiSlot().Get(); }

}  // namespace lyr
